#pragma once

#include "store/backup.h"
#include "store/refusals.h"

#include <QPointer>
#include <QQuickWidget>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

class MacroKeys;
class Hid_Thread;
class MouseModel;
class Session;

// The scene host and the bridge: a widget that shows the scene and whose slots are the scene's
// whole API besides the raw device commands. Each slot converts its arguments and hands the work
// to the model (model/mousemodel.h), which the main window owns.
class myQQuickView : public QQuickWidget {
    Q_OBJECT
public:
    // sessionOwner, when given, owns the session (it then outlives this view and every engine);
    // otherwise this view does.
    myQQuickView(MouseModel& model, QWidget* parent, QObject* sessionOwner = nullptr);
    ~myQQuickView() override;

    // The scene exists only while it is needed: releaseScene destroys the root item, the engine
    // with its types and singletons, and every decoded image; buildScene loads the scene again
    // from the compiled module into a new engine, bound to the same session. The objects named
    // with setSceneObject are published to each engine.
    void buildScene();
    void releaseScene();
    bool hasScene() const { return hasScene_; }
    // Publishes object to the scene as a context property of that name (null withdraws it), now
    // and in every scene built later.
    void setSceneObject(const QString& name, QObject* object);

    // What the scene shows of the user's profiles and of the mouse, the singleton Session of its
    // scenes; the native side's requests to the scene go through it.
    Session& session() { return *session_; }

public slots:
    void clearHidBusy();
    void initUI();
    void runUI();
    void resetApconfig();
    bool loadMacroFile(QVariant macroFileName);
    void saveMacroFile(QVariant macroFileName);
    bool loadProfile(int profile);
    void saveProfile(int profile);
    void resetProfile(int profile);
    void copyProfile(int destprofile, int srcprofile);
    QStringList getLangStrings(QString typeStr, QString langCode);
    QVariant createMacroIni(QVariant name, QVariant macroIndex);
    QVariant updataNameList(QVariant type, QStringList nameList);
    QVariant modifyMacroNameUpdateProfile(QVariant oldname, QVariant newname);
    void deleteMacroUpdateProfile(QVariant macroName);
    QVariant deleteMacroIni(QVariant name);
    QVariantList getNameList(QVariant type);
    QVariant saveMacroIni(QVariant name, QStringList macros, QVariant repeat);
    QVariant mouseSendMacroData(QVariantList macroData, QVariant macroIndex);
    QStringList loadMacroIni(QVariant name);
    void mouseSaveGundata(QVariant index, QVariantList src6);
    void mouseSendGundata(int slot, QVariantList data);
    void modifyGundata(QVariant modifyType, QVariantList src6);
    QVariantList getGunData(QVariant name);
    QStringList getGunDataKey();
    QVariant getXYSensitive(QVariant index);
    QVariant getselectGun(QVariant index);
    void setXYSensitive(QVariant index, QVariant xyData);
    void setSelectGun(QVariant index, QVariant xyData);
    void setCurrentProfile(int profile);
    void mouseSetKeyboardoption(uchar byte1, uchar byte2, uchar byte3, uchar byte4);
    void mouseSetReportRate(uchar rate);
    void mouseSetCurrentDPI(uchar currentDPI);
    void mouseResetKeyMatrix();
    QVariant mouseGetCurrentDPI();
    void mouseSetKeyMatrix(QVariantList src64, bool isSendData, QVariantList otherParam);
    void mouseSetDpi(int dpiCount, QString sensorType, QVariantList dpiValueArray);
    void mouseSetRGBEffect(uchar effect, uchar option1, uchar option2);
    void mouseSetRGBColor(uchar type, QVariantList src24);
    void mouseSetProfile(uint profileNo);
    void mouseReadProfile(uint profileNo);
    QVariant mouseReadCurrentProfile();
    void mouseSwitchKeyMatrix(int indexNo);
    QVariantList GetKeyboardoption();
    void mouseSetCursorSpeed(uint cursorSpeed);
    void mouseSetVerticalScrollLines(uint lines);
    void mouseSetDoubleClickSpeed(uint speed);
    QVariantList mouseGetKeydefine(QVariant index, bool factory);
    void openUpdateExe();
    QVariant getData(QVariant key, bool isRecovery);
    QVariant getGlobalData(QVariant key);
    QVariantList getDataList(QVariant key, bool isRecovery);
    void setData(QVariant key, QVariant data);
    void setGlobalData(QVariant key, QVariant tmpdata);
    void setDataList(QVariant key, QVariantList datalist);
    void setBusy(int busyTime);
    void setCurrentDPI(int dpiValue);

signals:
    // A restore of the screen's menu has replaced the files.
    void restored();

public:
    // Not slots, for the slots are the specified bridge; the scene calls these as well.

    // Loads the texts the window announces DPI-button changes with (language group "other") in
    // the scene's language, once its language is known.
    Q_INVOKABLE void loadNotificationTexts(const QString& langCode);
    // The macro encoder for the scene's deCode and recordCount and for sending a macro: the bytes
    // of an action list (records with "type" and "info", or stored records "<type>,<info>") with a
    // repeat count, the key names being the scene's current ones.
    Q_INVOKABLE QVariantList macroDeCode(const QVariantList& actions, const QVariant& repeat,
                                         const QStringList& keyNames) const;
    // The name the editor shows for a key name stored in a macro file, keyNames being the scene's
    // current names: a name recorded under another language shows as the current one.
    Q_INVOKABLE QString macroKeyName(const QString& name, const QStringList& keyNames) const;
    // When the desktop takes a setting of the system settings page (0 pointer speed, 1 double-click
    // time, 2 wheel lines): 0 now, 1 at the next login, 2 never; 2 for any other number. The page
    // says so under the setting's row.
    Q_INVOKABLE int pointerSettingApplies(int setting);
    // Whether the last import (loadProfile, loadMacroFile) that returned false was refused rather
    // than cancelled: the macro editor makes an empty macro for a cancel only.
    Q_INVOKABLE bool lastImportRefused() const { return lastImportRefused_; }

    // Shows the one line that says why something was refused (the scene's showRefusal), in the
    // language of the global file; %1, %2 … take args.
    void refuse(Refusal refusal, const QStringList& args = {});

    // The names of a name list (getNameList's types), without the filler a list of one name is
    // stored with.
    Q_INVOKABLE QStringList nameList(uint type) const;
    // The text of a key-matrix entry (entrytext::keyCodeToString): texts are the key assignment
    // dialog's language texts, keyNames the current language's key names; a macro entry shows the
    // name the current profile stores for its slot.
    Q_INVOKABLE QString keyCodeToString(int code0, int code1, int code2, int code3,
                                        const QStringList& texts,
                                        const QStringList& keyNames) const;

    // The languages: every shipped language file as {code, name}, by its own name ("Deutsch",
    // "日本語"), ordered by name; the code of the language in use (common/language).
    Q_INVOKABLE QVariantList languages() const;
    Q_INVOKABLE QString language() const;
    // Whether a language is written right to left: the scene then lays itself out mirrored.
    Q_INVOKABLE bool isRightToLeft(const QString& code) const;
    // Switches the running program to a shipped language: stores the choice (common/language),
    // reloads the DPI notification texts, tells the window (languageSwitched: tray menu, balloons,
    // device notice) and asks the scene to reload the language (Session::reloadLanguage), which
    // reloads every page's texts and the key names. Sends nothing to the mouse. False, and nothing
    // changes, for a code that is not a shipped language.
    Q_INVOKABLE bool switchLanguage(const QString& code);

signals:
    void languageSwitched(const QString& code);

public:
    // One backup of everything the user made (store/backup.h), for the main screen's menu. Each
    // answers a map: "done" (bool), and "cancelled" (the dialog) or "reason" (a text in the
    // scene's language) when not done.
    // "Back up everything…": asks for a file and writes the backup there; also "file" and
    // "leftOut" (the files left out, "name: why").
    Q_INVOKABLE QVariantMap backupEverything();
    // "Restore…", first step: asks for a backup, checks it whole and answers "file" and
    // "changes", the preview: [{ kind: "file" | "key", name, action: "add" | "replace" |
    // "keep" }].
    Q_INVOKABLE QVariantMap chooseRestore();
    // Second step, once the preview is confirmed: restores that file (checked again), answers
    // "changes" and "kept" (where the state before is kept). The screen and the mouse then follow
    // (restored(), then Session::reloadAfterRestore()).
    Q_INVOKABLE QVariantMap restoreBackup(const QString& file);
    // The restore itself, for the bridge and the session-bus service alike.
    Backup::Restorer::Outcome restoreContents(const Backup::Contents& contents);
    // The refusal texts in the language of the global file.
    QStringList backupRefusalTexts() const;

signals:
    // The scene chose a profile (it wrote mouse/profileNo): a switch is under way.
    void profileChosen(int slot);
    // The scene wrote the list of profiles (one was added, renamed or deleted).
    void profileListWritten();

protected:
    void focusInEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void changeEvent(QEvent* event) override;

private:
    Hid_Thread* link() const;
    // Built at first use from the shipped language files.
    const MacroKeys& macroKeys() const;

    bool imported(const ImportResult& result);

    // Logs each control that takes the keyboard focus ("focus saveButton"), in mouse.scene's
    // debug output: what a keyboard-only session did can be read back from the log.
    void logFocus();

    MouseModel& model_;
    // Outlives every engine: the base class deletes its engine, releaseScene deletes it too.
    Session* session_ = nullptr;
    bool hasScene_ = false;
    // releaseScene dropped the render target (QQuickWidget's own slots, by name).
    bool targetDropped_ = false;
    QList<std::pair<QString, QPointer<QObject>>> sceneObjects_;
    bool lastImportRefused_ = false;
    // The scene had the keyboard when its input was blocked: it takes it back when unblocked.
    bool refocus_ = false;
    mutable std::unique_ptr<MacroKeys> macroKeys_;
};
