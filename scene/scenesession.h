#pragma once

#include "model/session.h"

#include <QtQml/qqml.h>

class QJSEngine;
class QQmlEngine;

// The session (model/session.h) as the singleton Session of the import Meridax.Pages. Each engine
// gets the session its host published for it; an engine without a host (a page on its own) gets a
// session of its own without seams.
struct SceneSession {
    Q_GADGET
    QML_FOREIGN(Session)
    QML_NAMED_ELEMENT(Session)
    QML_SINGLETON
public:
    static Session* create(QQmlEngine* engine, QJSEngine* scriptEngine);
    // Makes session the one the engine's scenes see; call before the engine loads a scene.
    static void publish(QQmlEngine* engine, Session* session);
};

// The profile list reached through Session.profiles.
struct SceneProfileListModel {
    Q_GADGET
    QML_FOREIGN(ProfileListModel)
    QML_ANONYMOUS
};

// The lighting and DPI areas reached through Session.lighting and Session.dpi.
struct SceneLightingArea {
    Q_GADGET
    QML_FOREIGN(LightingArea)
    QML_ANONYMOUS
};

struct SceneDpiArea {
    Q_GADGET
    QML_FOREIGN(DpiArea)
    QML_ANONYMOUS
};

// The desktop pointer area reached through Session.pointer.
struct ScenePointerArea {
    Q_GADGET
    QML_FOREIGN(PointerArea)
    QML_ANONYMOUS
};
