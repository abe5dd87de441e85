#include "scene/sceneroot.h"

#include "device/hid_thread.h"
#include "model/mousemodel.h"

#include <QLoggingCategory>
#include <QMetaMethod>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QStringList>

#include <array>

Q_LOGGING_CATEGORY(lcScene, "mouse.scene", QtWarningMsg)

namespace {

// "setCurrentDPI(2)": how a call shows in the log.
QString shown(const char* function, const QVariantList& args)
{
    QStringList texts;
    for (const QVariant& a : args)
        texts << a.toString();
    return QStringLiteral("%1(%2)").arg(QLatin1String(function), texts.join(QLatin1String(", ")));
}

void logCall(const char* function, const QVariantList& args, Qt::ConnectionType type)
{
    if (lcScene().isDebugEnabled())
        qCDebug(lcScene).noquote()
            << shown(function, args) << (type == Qt::QueuedConnection ? "queued" : "direct");
}

void notTaken(const char* function, const QVariantList& args, const QString& why)
{
    qCWarning(lcScene).noquote() << shown(function, args) << "not taken:" << why;
}

// The root's function of that name taking that many arguments; the most derived one first.
std::optional<QMetaMethod> findFunction(const QObject& root, const char* function, qsizetype argc)
{
    const QMetaObject* mo = root.metaObject();
    for (int i = mo->methodCount() - 1; i >= 0; --i) {
        const QMetaMethod m = mo->method(i);
        if (m.methodType() != QMetaMethod::Signal && m.name() == function &&
            m.parameterCount() == argc)
            return m;
    }
    return std::nullopt;
}

} // namespace

std::optional<QVariant> SceneRoot::callFunction(QObject* root, const char* function,
                                                const QVariantList& args)
{
    if (!root) {
        notTaken(function, args, QStringLiteral("there is no scene"));
        return std::nullopt;
    }
    if (args.size() > kMaxArgs) {
        qCWarning(lcScene) << function << "not called: more than" << kMaxArgs << "arguments";
        return std::nullopt;
    }
    const std::optional<QMetaMethod> method = findFunction(*root, function, args.size());
    if (!method) {
        notTaken(function, args,
                 QStringLiteral("the scene has no such function of %1 arguments").arg(args.size()));
        return std::nullopt;
    }

    // Untyped script parameters take the variant itself; typed ones the converted value.
    std::array<QVariant, kMaxArgs> values;
    std::array<QGenericArgument, kMaxArgs> a{};
    const QMetaType variantType = QMetaType::fromType<QVariant>();
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QMetaType type = method->parameterMetaType(int(i));
        const auto n = size_t(i);
        if (type == variantType) {
            values[n] = args[i];
            a[n] = QGenericArgument("QVariant", &values[n]);
            continue;
        }
        values[n] = args[i];
        if (!values[n].convert(type)) {
            notTaken(
                function, args,
                QStringLiteral("argument %1 is no %2").arg(i + 1).arg(QLatin1String(type.name())));
            return std::nullopt;
        }
        a[n] = QGenericArgument(type.name(), values[n].constData());
    }

    QVariant result;
    QGenericReturnArgument ret;
    const QMetaType returnType = method->returnMetaType();
    if (returnType == variantType) {
        ret = QGenericReturnArgument("QVariant", &result);
    } else if (returnType.isValid() && returnType.id() != QMetaType::Void) {
        result = QVariant(returnType);
        ret = QGenericReturnArgument(returnType.name(), result.data());
    }
    if (!method->invoke(root, Qt::DirectConnection, ret, a[0], a[1], a[2], a[3], a[4], a[5], a[6],
                        a[7], a[8], a[9])) {
        notTaken(function, args, QStringLiteral("the call failed"));
        return std::nullopt;
    }
    return result;
}

void SceneRoot::logFocus()
{
    QQuickWindow* window = host_.quickWindow();
    QObject::connect(window, &QQuickWindow::activeFocusItemChanged, &host_, [window] {
        if (!lcScene().isDebugEnabled())
            return;
        const QQuickItem* item = window->activeFocusItem();
        // A control's own name, or the nearest named item holding it (a field inside a control).
        while (item && item->objectName().isEmpty())
            item = item->parentItem();
        qCDebug(lcScene).noquote() << "focus" << (item ? item->objectName() : QStringLiteral("-"));
    });
}

void SceneRoot::post(const char* function, const QVariantList& args)
{
    logCall(function, args, Qt::QueuedConnection);
    // From the event loop, and only between device commands: a scene function may send one.
    QPointer<QQuickWidget> host(&host_);
    MouseModel* model = &model_;
    QMetaObject::invokeMethod(
        &host_,
        [host, model, name = QByteArray(function), args] {
            const auto call = [host, name, args] {
                if (host)
                    callFunction(host->rootObject(), name.constData(), args);
            };
            if (Hid_Thread* link = model->deviceLink())
                link->afterTransfer(call);
            else
                call();
        },
        Qt::QueuedConnection);
}

std::optional<QVariant> SceneRoot::call(const char* function, const QVariantList& args)
{
    logCall(function, args, Qt::DirectConnection);
    return callFunction(host_.rootObject(), function, args);
}
