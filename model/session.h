#pragma once

#include "model/dpiarea.h"
#include "model/gunarea.h"
#include "model/keymatrixarea.h"
#include "model/languagearea.h"
#include "model/lightingarea.h"
#include "model/macroarea.h"
#include "model/notsent.h"
#include "model/pointerarea.h"
#include "model/profilelistmodel.h"

#include <QMetaMethod>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

// What the program knows about the mouse and the user's settings, held natively so that the scene
// only shows it: the profile list and the profile in use, one area per page (each with its shown
// and saved values), the report rate, and the sequences that work on them (Save, the profile
// switch, the re-send, the factory reset). The shell, the tray, the bus service and the automatic
// profiles make their requests here. Published to the scene as the singleton Session of the
// import Meridax.Pages; outlives the scene, which is built again whenever the window shows.
// Every change of the list writes the name list at once.
//
// Each entry carries a slot, allocated once, which names its profile file ("p<slot + 1>.bin").
// Every slot operation goes by that slot, never by the entry's position: positions shift when an
// entry before the last is deleted, slots do not, so an entry always reads, writes and sends its
// own file. A deleted entry's slot is free again; New and Import give it to the next entry together
// with a fresh file.
class Session : public QObject {
    Q_OBJECT
    Q_PROPERTY(ProfileListModel* profiles READ profiles CONSTANT)
    // The profile slot in use, −1 until init() has chosen it.
    Q_PROPERTY(int profileNo READ profileNo WRITE setProfileNo NOTIFY profileNoChanged)
    // The position of the profile in use in the list; −1 for none.
    Q_PROPERTY(int activePosition READ activePosition NOTIFY activePositionChanged)
    // The last position announced by selected(), for a page built after it.
    Q_PROPERTY(int selectedPosition READ selectedPosition NOTIFY selected)
    Q_PROPERTY(int maxEntries READ maxEntries CONSTANT)
    // ---- Lighting and DPI areas ----
    Q_PROPERTY(LightingArea* lighting READ lighting CONSTANT)
    Q_PROPERTY(DpiArea* dpi READ dpi CONSTANT)
    // Macros: the list of macros and the macro edited (its host gives it its seams).
    Q_PROPERTY(MacroArea* macros READ macros CONSTANT)
    // The button assignment (Session.keys).
    Q_PROPERTY(KeyMatrixArea* keys READ keys CONSTANT)
    // ---- Desktop pointer area ----
    Q_PROPERTY(PointerArea* pointer READ pointer CONSTANT)
    // The guns and gun slots (Session.guns); the slotted guns' periods feed Session.keys.
    Q_PROPERTY(GunArea* guns READ guns CONSTANT)
    // ---- Texts: the screen's language groups (Session.texts) ----
    Q_PROPERTY(LanguageArea* texts READ texts CONSTANT)
public:
    // Why a rename is refused: the positions of the texts in the language group "profile".
    enum RenameRefusal {
        Accepted = -1,
        Unchanged = -2,
        NameTaken = 6,
        NameEmpty = 7,
        NameNotAFileName = 8
    };
    Q_ENUM(RenameRefusal)

    // What the session asks of the store and the device layer. An empty seam does nothing (a
    // read gives an empty list, an import is refused).
    struct Seams {
        // The stored name list of profiles, as stored.
        std::function<QStringList()> readNames;
        std::function<void(const QStringList&)> writeNames;
        // The factory profile into a slot.
        std::function<void(int slot)> resetProfile;
        // A file the user picks replaces a slot's file; false when cancelled or refused.
        std::function<bool(int slot)> importProfile;
        std::function<void(int slot)> exportProfile;
        // The button assignment (Session.keys).
        KeyMatrixArea::Seams keys;
    };

    // The areas read, store and send through model; without one they only show.
    explicit Session(Seams seams = {}, QObject* parent = nullptr, MouseModel* model = nullptr);

    // ---- Lighting and DPI areas ----
    LightingArea* lighting() { return &lighting_; }
    DpiArea* dpi() { return &dpi_; }
    // ---- Desktop pointer area ----
    PointerArea* pointer() { return &pointer_; }

    ProfileListModel* profiles() { return &profiles_; }
    int profileNo() const { return profileNo_; }
    void setProfileNo(int slot);
    int activePosition() const;
    int selectedPosition() const { return selectedPosition_; }
    static int maxEntries() { return ProfileNames::kMaxProfiles; }
    MacroArea* macros() { return &macros_; }
    // The button assignment (Session.keys).
    KeyMatrixArea* keys() { return &keys_; }
    // The guns and gun slots (Session.guns).
    GunArea* guns() { return &guns_; }
    // ---- Texts ----
    LanguageArea* texts() { return &texts_; }

    // Reads the list; entry 0, the standard profile, takes standardName. The profile in use
    // becomes the entry whose slot storedSlot names (the stored text of the global setting), or
    // the first entry when none has it, so that no edit lands in a file the list does not show. A
    // list with entries left out is used as far as it goes but not rewritten: that would cut the
    // user's list for good.
    Q_INVOKABLE void init(const QString& standardName, const QVariant& storedSlot);
    // The standard entry's name in another language; the list is written.
    Q_INVOKABLE void setStandardName(const QString& name);
    Q_INVOKABLE void writeNameList();

    // The slot of the entry at a position; −1 when there is no such entry.
    Q_INVOKABLE int numberAt(int position) const;
    // The position of the entry with that slot; −1 when none has it.
    Q_INVOKABLE int positionOf(int slot) const;
    Q_INVOKABLE bool hasName(const QString& name) const;
    // Moves the list's selection to a position.
    Q_INVOKABLE void select(int position);
    // "profile_" and the smallest free index from 0 to 11 (12 when all are taken).
    Q_INVOKABLE QString freeName() const;
    // The smallest free slot (maxEntries when all are taken).
    Q_INVOKABLE int freeNumber() const;

    // Appends an entry and selects it; false when the list is full.
    Q_INVOKABLE bool addEntry(const QString& name, int slot);
    // New: an entry with a fresh copy of the factory profile in its slot; false when full.
    Q_INVOKABLE bool newProfile();
    // Import into a new entry, or into the entry at position when the list is full. The entry is
    // added once the import has replaced its file: a cancelled or refused import adds nothing and
    // changes no file. True when a file was imported.
    Q_INVOKABLE bool importProfile(int position);
    // Deletes the entry at a position, never the standard one nor the one in use; true when it
    // did. The slot's file is not touched.
    Q_INVOKABLE bool remove(int position);
    // Why renaming the entry at a position to text is refused (RenameRefusal). A name ends up in
    // the name list and may name an exported file: it must be a plain file name, as a macro's.
    Q_INVOKABLE int renameRefusal(int position, const QString& text) const;
    // Renames the entry at a position; false, with nothing changed, when refused.
    Q_INVOKABLE bool rename(int position, const QString& text);
    // Export: the file of the profile in use, whichever entry was asked for.
    Q_INVOKABLE void exportActive();

    // ---- Sequences: Save, the profile switch, the re-send and the factory reset ----
    // Each runs its device commands in the order the mouse expects them, with input blocked
    // (busyChanged) around them. What only the scene holds it asks through the signals below.
    //
    // Every sequence goes to the mouse through runJob and reacts to what became of it in its
    // continuation. When the mouse does not take a part, the notice line says what was not sent
    // and why, the later parts are not sent, and what the user changed stays: the profile file
    // keeps it and the area stays unsaved (marked not sent), so that Save sends it again. Without
    // a mouse (the device notice says so) everything is stored as it always was.

    // What became of a request's sequence: empty once the mouse took all of it (or there was no
    // mouse to send to), else the English line that says what was not sent.
    using Sent = std::function<void(const QString& notSent)>;

    // The seam between the sequences and the device link: build makes the feature calls of one
    // named part, done gets what became of them. done may come later than the return.
    void runJob(const QString& stepName, std::function<void()> build,
                std::function<void(const JobResult&)> done);

    // Save: key matrix, DPI stages, lighting, in that order, each only when it has changes; then
    // what a part or re-send that was not taken left out (the report rate; on a gun mouse the
    // matrix switch and reset).
    Q_INVOKABLE void saveAll();
    // The entry at position becomes the profile in use and all its settings go to the mouse;
    // false when it is in use already, or no entry.
    Q_INVOKABLE bool changeProfile(int position);
    // Every setting of the profile in use, as stored, to the mouse: key matrix, report rate, DPI
    // stages, lighting, desktop pointer; on a gun mouse then the matrix switch and reset. What the
    // areas held unsaved belonged to what they showed before.
    Q_INVOKABLE void sendCurrentProfile();
    // The factory settings and guns into the profile in use, all of them sent; stage 2 is made
    // the one in use.
    Q_INVOKABLE void resetProfile();
    // Makes stage 1 … 8 the one the mouse uses and the page shows.
    void useDpiStage(int stage);

    // The report rate: the index of the list shown (rateIndex), read from the profile in use and
    // sent. Rate byte = 1000 / rate in hertz; an index outside the list sends 1.
    static int rateByte(int index);
    Q_INVOKABLE void loadReportRate();
    Q_INVOKABLE void sendReportRate();
    // Choosing an entry of the list: shown, stored and sent.
    Q_INVOKABLE void storeReportRate(int index);
    // The report rate chosen was not sent: Save sends it.
    bool rateNotSent() const { return rateNotSent_; }
    // Save has work: an area's changes, or what the mouse did not take (the rate, a profile).
    Q_PROPERTY(bool unsaved READ unsaved NOTIFY unsavedChanged)
    bool unsaved() const;
    // Writes the slot in use into the global file, so that the program's other parts hear of it;
    // without one it is written through the model alone.
    void setProfileNoStore(std::function<void(int slot)> store)
    {
        storeProfileNo_ = std::move(store);
    }

signals:
    void unsavedChanged();
    // A sequence of device commands starts (true) or ends (false): input is blocked meanwhile.
    void busyChanged(bool busy);
    // Before a switch: a field still being typed in commits to the profile being left.
    void typedFieldCommitRequested();
    // ---- end of the sequences ----

    void profileNoChanged();
    void activePositionChanged();
    // The list's selection moves to this position: after the list was read, an entry added or
    // deleted.
    void selected(int position);
    // An import replaced the file of the profile in use: what the pages hold and what the mouse
    // has are older than the file now.
    void activeReplaced();

public:
    // ---- Requests: the native side asks, the session answers ------------------------------
    // The shell, the session-bus service, the automatic profiles and the tray ask for what the
    // screen does through these methods. What the session holds it does itself, scene or not: the
    // profile switch, the DPI stage, the report rate, the stage the mouse's button chose and the
    // sequence of the reload after a restore. What only the scene has (its texts and flags read at
    // initUI, the captured keys for the recorders, a field being typed, the refusal line, the busy
    // indicator) it takes from the signals and properties below. Nothing native calls the scene by
    // name or reads its properties.
    //
    // Queued requests run from the event loop once no device command is under way (the request
    // queue below), as the scene's work may send one; they may be made from any thread. Direct
    // ones run before the method returns, on the GUI thread. Each request is logged as debug in
    // mouse.scene ("setCurrentDPI(2) direct"), and as a warning when it needs a scene and none
    // takes it.

    // The screen has been set up for the mouse (initUI has run).
    Q_PROPERTY(bool ready READ ready WRITE setReady NOTIFY readyChanged)
    // The DPI stage in use, 1-based (0 for none), the stages in use and the index of the report
    // rate in the report-rate list (−1 for none): as the screen shows them. The stages follow
    // Session.dpi.
    Q_PROPERTY(int dpiStage READ dpiStage WRITE setDpiStage NOTIFY mouseStateChanged)
    Q_PROPERTY(int dpiStages READ dpiStages WRITE setDpiStages NOTIFY mouseStateChanged)
    Q_PROPERTY(int rateIndex READ rateIndex WRITE setRateIndex NOTIFY mouseStateChanged)
    // The window is on the screen, not in the tray: what animates runs only then, and a macro
    // recording ends as the window goes.
    Q_PROPERTY(bool windowShown READ windowShown WRITE setWindowShown NOTIFY windowChanged)
    // Closing the window ends the program (no tray to go to).
    Q_PROPERTY(bool closeQuits READ closeQuits WRITE setCloseQuits NOTIFY windowChanged)
    // The scene's palette and fonts, for what the window draws natively (the device notice).
    Q_PROPERTY(QObject* theme READ theme WRITE setTheme NOTIFY themeChanged)
    // The screen's flags, read from the global file at each set-up (readFlags): the model's
    // features, its button count (0 … 8) and the help address. A flag the file lacks, or holds in
    // a form not understood, keeps the value it had. The language is the stored one until a
    // switch (reloadLanguage) names another.
    Q_PROPERTY(bool isGun READ isGun NOTIFY flagsChanged)
    Q_PROPERTY(bool isColorful READ isColorful NOTIFY flagsChanged)
    Q_PROPERTY(QString icType READ icType NOTIFY flagsChanged)
    Q_PROPERTY(int keyCount READ keyCount NOTIFY flagsChanged)
    Q_PROPERTY(QString url READ url NOTIFY flagsChanged)
    Q_PROPERTY(QString language READ language NOTIFY flagsChanged)

    bool ready() const { return ready_; }
    void setReady(bool ready);
    int dpiStage() const { return dpiStage_; }
    void setDpiStage(int stage);
    int dpiStages() const { return dpiStages_; }
    void setDpiStages(int count);
    int rateIndex() const { return rateIndex_; }
    void setRateIndex(int index);
    bool windowShown() const { return windowShown_; }
    void setWindowShown(bool shown);
    bool closeQuits() const { return closeQuits_; }
    void setCloseQuits(bool quits);
    QObject* theme() const { return theme_; }
    void setTheme(QObject* theme);
    bool isGun() const { return flags_.isGun; }
    bool isColorful() const { return flags_.isColorful; }
    QString icType() const { return flags_.icType; }
    int keyCount() const { return flags_.keyCount; }
    QString url() const { return flags_.url; }
    QString language() const { return flags_.language; }

    // The screen's part of initUI, in three steps. readFlags: the flags, from the global file.
    // setUp, once the scene has read its texts: a 560 mouse made to use its on-board profile 1
    // (the program's profiles are realised by re-sending settings), the profile list with the
    // standard entry's name, the profile in use, every area read from it without sending, and the
    // stage the mouse uses; the screen is then ready. readStageInUse: only the stage the mouse
    // uses, for a screen set up already (the mouse connected again).
    Q_INVOKABLE void readFlags();
    Q_INVOKABLE void setUp(const QString& standardName);
    Q_INVOKABLE void readStageInUse();

    // The macro editor deleted, renamed or changed a macro: the buttons of the profile in use
    // assigned to it follow. Deleted: each such button takes its factory entry back (stored);
    // renamed: each keeps the macro under its new name; changed: the macro is sent again to each
    // such button's slot. The profiles' files then follow a delete or a rename.
    Q_INVOKABLE void macroDeleted(const QString& name);
    Q_INVOKABLE void macroRenamed(const QString& oldName, const QString& newName);
    Q_INVOKABLE void macroChanged(const QString& name);

    // Runs f once no device command is under way (Hid_Thread::afterTransfer); without one, queued
    // requests run straight from the event loop.
    using RequestQueue = std::function<void(std::function<void()>)>;
    void setRequestQueue(RequestQueue queue) { queue_ = std::move(queue); }
    // Called with each request's signal before it is made (the window lets the scene go while
    // hidden): it may build the scene, hidden, for the requests that need one; false when there is
    // no scene then. (A scene once let go may still count as connected to the signals it took.)
    using SceneBuilder = std::function<bool(const QMetaMethod& request)>;
    void setSceneBuilder(SceneBuilder build) { buildScene_ = std::move(build); }

    // Direct. The profile in that slot becomes the one in use, as choosing it on the title bar's
    // list does (changeProfile); true when it switched. Taken only while the screen is ready, for
    // a slot the list has that is not the one in use. sent, here and below, learns what became of
    // the sequence the request ran.
    bool switchProfile(int slot, Sent sent = {});
    // Direct. Makes stage 1 … 8 the one the mouse uses; stored nowhere.
    void chooseDpiStage(int stage, Sent sent = {});
    // Direct. Runs what choosing that entry of the report-rate list runs: shown, stored, sent.
    void chooseReportRate(int index, Sent sent = {});
    // After a restore replaced the files: the scene reads its flags and texts again, every area
    // reads the files again and the profile in use is sent, as a switch sends it. Nothing before
    // the screen has been set up (its first initUI reads the files). Queued, or direct for a
    // caller already between device commands.
    void reloadAfterRestore();
    void reloadAfterRestoreNow();
    // Direct. The language was switched: every text of the screen follows (reloadLanguage).
    void reloadLanguage(const QString& code);
    // Direct. A field being edited commits its edit, before the window hides or the program
    // quits (commitEdits).
    void commitEdits();
    // Direct. One short line saying why something was refused (showRefusal).
    void showRefusal(const QString& text);
    // Direct. Blocks input for that many milliseconds, showing that it is busy (setProtectUI).
    void protectUI(int busyTime);
    // Direct. The mouse's own DPI button moved to that stage, 1 … 8: Session.dpi shows it; 0
    // changes nothing.
    Q_INVOKABLE void showCurrentDpi(int stage);
    // Queued. The mouse is connected: the screen sets itself up for it (initUI); run.
    void initUI();
    void run();
    // Queued. A captured key or mouse button, for the recorders (detectKeyboard, detectMouse).
    void captureKey(bool isDown, int usbCode);
    void captureMouseButton(bool isDown, int buttonCode, int x, int y);

signals:
    void readyChanged();
    // Any of what the desktop's commands see changed: ready, the profile in use, the list, the
    // DPI stage or stages, the report rate.
    void mouseStateChanged();
    void windowChanged();
    void themeChanged();
    void flagsChanged();

    // The scene reads its flags and texts again (initPages), within the reload after a restore.
    void restoreReloadRequested();
    void languageReloadRequested(const QString& code);
    void editsCommitRequested();
    void refusalShown(const QString& text);
    void protectRequested(int busyTime);
    void initRequested();
    void runRequested();
    void keyCaptured(bool isDown, int usbCode);
    void mouseButtonCaptured(bool isDown, int buttonCode, int x, int y);

private:
    // Logs a request; false, with a warning, when no scene takes signal.
    bool taken(const QMetaMethod& signal, const QString& shown, bool queued) const;
    // Builds the scene where the request needs one; true when a scene takes signal.
    bool sceneTakes(const QMetaMethod& signal) const;
    void post(const QMetaMethod& signal, const QString& shown, std::function<void()> emitIt);
    void logged(const QString& shown, bool queued) const;
    // The stages the desktop's commands see follow the DPI area; the stored language.
    void setUpRequests();
    void restoreReload(const QString& shown);
    // The buttons assigned to the macro of that name, by position.
    QList<int> buttonsWithMacro(const QString& name);

    RequestQueue queue_;
    SceneBuilder buildScene_;
    bool ready_ = false;
    int dpiStage_ = 0;
    int dpiStages_ = 0;
    int rateIndex_ = -1;
    bool windowShown_ = true;
    bool closeQuits_ = false;
    QPointer<QObject> theme_;
    struct Flags {
        bool isGun = true;
        bool isColorful = false;
        QString icType = QStringLiteral("553-24");
        int keyCount = 8;
        QString url = QStringLiteral("https://www.example.com/");
        QString language;
        bool operator==(const Flags&) const = default;
    } flags_;
    // ---- end of the requests ----------------------------------------------------------------

private:
    Seams seams_;
    ProfileListModel profiles_;
    // The button assignment (Session.keys).
    KeyMatrixArea keys_;
    int profileNo_ = -1;
    int selectedPosition_ = 0;
    // ---- Lighting and DPI areas ----
    LightingArea lighting_;
    DpiArea dpi_;
    MacroArea macros_{{}, this};
    // ---- Desktop pointer area ----
    PointerArea pointer_;
    // The guns and gun slots (Session.guns).
    GunArea guns_;
    // ---- Sequences ----
    MouseModel* model_ = nullptr;
    std::function<void(int slot)> storeProfileNo_;
    // ---- Texts (after model_, which it reads through) ----
    LanguageArea texts_{model_, this};
    void setDpiStageInUse(int stage);
    // The feature calls of the re-send, and of Save's part n (0 … 4).
    void resendCalls();
    // The rest of the re-send: on a gun mouse the matrix switch and reset.
    void profileRestCalls();
    // Save's parts: key matrix, DPI, lighting, report rate (when not sent), the rest of the
    // profile (when a re-send was not taken).
    static constexpr int kSaveParts = 5;
    static NotSent::Part savePart(int part);
    bool partWaiting(int part) const;
    bool partNotSent(int part) const;
    void setPartNotSent(int part, bool notSent);
    void savePartCalls(int part);
    void saveFrom(int part);
    // Sends the profile in use whole as part, then runs then.
    void sendProfile(NotSent::Part part, std::function<void()> then);
    void sendRateNow();
    // Every area of the profile in use as not sent (a re-send that failed).
    // rest: what the profile send left out beyond Save's parts, for Save to send.
    void markProfileNotSent(std::function<void()> rest);
    // Tells what was not sent (the notice line, and the request the job answers); true when the
    // mouse took it all or there was no mouse to send to.
    bool reported(NotSent::Part part, const JobResult& result);
    QStringList notSentTexts() const;
    // There was no mouse to send to: none is connected (the device notice says so).
    bool noMouse(const JobResult& result) const;
    bool rateNotSent_ = false;
    std::function<void()> profileRest_;
    // The marks above change only through these, so that unsaved is told.
    void setRateNotSent(bool notSent);
    void setProfileRest(std::function<void()> rest);
    void updateUnsaved();
    bool unsaved_ = false;
    int jobDepth_ = 0; // runJob's build under way
    // The answer of the request under way, until a job it starts takes it.
    Sent requestSent_;
    // What the job ending now did not have taken, in English, for the request it answers.
    QString notSentLine_;
    class PendingRequest;
    // Holds sent while a request runs; answers it on return when it started no sequence.
    PendingRequest awaitSequence(Sent sent);
};

// A request's answer while it runs (Session::awaitSequence).
class Session::PendingRequest {
public:
    explicit PendingRequest(Session* session) : session_(session) {}
    PendingRequest(const PendingRequest&) = delete;
    PendingRequest& operator=(const PendingRequest&) = delete;
    ~PendingRequest();

private:
    QPointer<Session> session_;
};
