#pragma once

#include "model/keyentryeditor.h"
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

// The macros reached through Session.macros, with their lists and recorder.
struct SceneMacroArea {
    Q_GADGET
    QML_FOREIGN(MacroArea)
    QML_NAMED_ELEMENT(MacroArea)
    QML_UNCREATABLE("The macros are Session.macros.")
};

struct SceneMacroNameModel {
    Q_GADGET
    QML_FOREIGN(MacroNameModel)
    QML_ANONYMOUS
};

struct SceneMacroActionModel {
    Q_GADGET
    QML_FOREIGN(MacroActionModel)
    QML_ANONYMOUS
};

struct SceneMacroRecorder {
    Q_GADGET
    QML_FOREIGN(MacroRecorder)
    QML_ANONYMOUS
};

// The button assignment reached through Session.keys, and its lists of entries.
struct SceneKeyMatrixArea {
    Q_GADGET
    QML_FOREIGN(KeyMatrixArea)
    QML_ANONYMOUS
};
struct SceneKeyEntryModel {
    Q_GADGET
    QML_FOREIGN(KeyEntryModel)
    QML_ANONYMOUS
};
// The key assignment dialog's edit of an entry, made by the dialog.
struct SceneKeyEntryEditor {
    Q_GADGET
    QML_FOREIGN(KeyEntryEditor)
    QML_NAMED_ELEMENT(KeyEntryEditor)
};
// The desktop pointer area reached through Session.pointer.
struct ScenePointerArea {
    Q_GADGET
    QML_FOREIGN(PointerArea)
    QML_ANONYMOUS
};

// The screen's texts reached through Session.texts.
struct SceneLanguageArea {
    Q_GADGET
    QML_FOREIGN(LanguageArea)
    QML_ANONYMOUS
};

// The guns and gun slots reached through Session.guns, and their list of guns.
struct SceneGunArea {
    Q_GADGET
    QML_FOREIGN(GunArea)
    QML_ANONYMOUS
};
struct SceneGunRowModel {
    Q_GADGET
    QML_FOREIGN(GunRowModel)
    QML_ANONYMOUS
};
