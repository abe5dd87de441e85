#include "scene/scenesession.h"

#include <QPointer>
#include <QQmlEngine>

namespace {
constexpr char kSessionProperty[] = "meridaxSession";
}

Session* SceneSession::create(QQmlEngine* engine, QJSEngine*)
{
    const QVariant published = engine->property(kSessionProperty);
    if (auto* session = qobject_cast<Session*>(published.value<QObject*>())) {
        QJSEngine::setObjectOwnership(session, QJSEngine::CppOwnership);
        return session;
    }
    return new Session; // the engine owns it
}

void SceneSession::publish(QQmlEngine* engine, Session* session)
{
    engine->setProperty(kSessionProperty, QVariant::fromValue<QObject*>(session));
}
