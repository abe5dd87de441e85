#pragma once

#include "model/mousecontext.h"
#include "model/profileblocks.h"

#include "buttons/buttonassignment.h"
#include "buttons/macrotransfer.h"
#include "device/family.h"
#include "sensor/deviceoptions.h"
#include "sensor/dpistages.h"
#include "sensor/gundata.h"
#include "sensor/lighting.h"
#include "store/langstrings.h"
#include "store/macrofiles.h"
#include "store/namelists.h"
#include "store/profiles.h"
#include "store/settingsstore.h"

#include <QString>

#include <functional>
#include <memory>

class FileDialogs;
class Hid_Thread;
class ImmediateSink;
class LinkSink;
class PointerOptions;
class PointerSettings;

// What the program knows and does about the mouse, without a display: the settings store, the
// host's copy of the 560 profile blocks, the context of the connected mouse and the feature
// operations of buttons/, sensor/ and store/. The main window owns it; the scene's bridge and the
// window's device watch share it.
class MouseModel {
public:
    // What a test or the demo may put in place of the production pieces. Null members take the
    // defaults: "./modules", no file dialogs (every dialog counts as cancelled) and the desktop's
    // pointer settings.
    struct Seams {
        QString modulesDir = QStringLiteral("./modules");
        FileDialogs* dialogs = nullptr;
        PointerSettings* pointerSettings = nullptr;
        // The per-user data folder (kept backups, the restore journal); empty: the user's.
        QString dataDir = QString();
    };

    explicit MouseModel(const Seams& seams);
    ~MouseModel();
    MouseModel(const MouseModel&) = delete;
    MouseModel& operator=(const MouseModel&) = delete;

    // The device link the device operations use, on the calling thread: each of their steps
    // runs at once. Null until the window sets it, and then they store what they store and send
    // nothing.
    void setDeviceLink(Hid_Thread* link);
    // The link set above; null when there is none, or when the steps go to a sink of their own.
    Hid_Thread* deviceLink() const { return link_; }
    // Where the device operations send their steps instead (a WorkerSink); borrowed. Null: none.
    void setLinkSink(LinkSink* sink);
    LinkSink* linkSink() const { return ctx_.link; }

    // The model traits read from the global file at start; never refreshed.
    Family family() const { return ctx_.family; }
    bool isGun() const { return ctx_.isGun; }
    bool isColorful() const { return ctx_.isColorful; }
    QString icType() const { return store_.icType(); }

    // The per-user data folder.
    QString dataDir() const { return dataDir_; }
    // Where the user chooses files to import, export, back up or restore.
    FileDialogs& dialogs() { return *dialogs_; }

    SettingsStore& store() { return store_; }
    const SettingsStore& store() const { return store_; }
    ProfileBlocks& profileBlocks() { return blocks_; }
    MouseContext& context() { return ctx_; }

    Profiles& profiles() { return profiles_; }
    NameLists& nameLists() { return nameLists_; }
    LangStrings& langStrings() { return langStrings_; }
    MacroFiles& macroFiles() { return macroFiles_; }
    ButtonAssignment& buttons() { return buttons_; }
    MacroTransfer& macroTransfer() { return macroTransfer_; }
    DpiStages& dpi() { return dpi_; }
    DeviceOptions& options() { return options_; }
    Lighting& lighting() { return lighting_; }
    GunData& guns() { return guns_; }
    // The desktop's settings are looked up at the first use, not at start: the system settings
    // page is rarely opened, and start-up time and memory matter more.
    PointerOptions& pointer();

    // What a connection reads before the pages are initialised: a 560 mouse's profile blocks
    // (blocks 0 and 1, and 2 to 4 on a gun mouse). Nothing for the 553 family or without a link.
    // Returns once the blocks are in.
    void readAtConnection();
    // The same, without waiting: done runs on the calling thread once the blocks are in (at once
    // when there is nothing to read).
    void readAtConnection(std::function<void()> done);

    // The tray texts that announce DPI-button changes, in a language (group "other").
    void loadNotificationTexts(const QString& langCode);
    const NotificationTexts& notificationTexts() const { return notificationTexts_; }

private:
    SettingsStore store_;
    ProfileBlocks blocks_;
    MouseContext ctx_;
    Hid_Thread* link_ = nullptr;
    std::unique_ptr<ImmediateSink> immediate_; // over link_
    NotificationTexts notificationTexts_;
    std::unique_ptr<FileDialogs> ownDialogs_;
    FileDialogs* dialogs_ = nullptr;
    QString dataDir_;
    PointerSettings* pointerSettings_ = nullptr;
    std::unique_ptr<PointerSettings> ownPointerSettings_;
    Profiles profiles_;
    NameLists nameLists_;
    LangStrings langStrings_;
    MacroFiles macroFiles_;
    ButtonAssignment buttons_;
    MacroTransfer macroTransfer_;
    DpiStages dpi_;
    DeviceOptions options_;
    Lighting lighting_;
    GunData guns_;
    std::unique_ptr<PointerOptions> pointer_;
};
