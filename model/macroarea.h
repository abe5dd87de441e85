#pragma once

#include "buttons/macrocode.h"
#include "model/macrorecorder.h"

#include <QAbstractListModel>
#include <QByteArray>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <functional>

// The macros by name, one row per macro with the role textValue, in the order of the stored list.
class MacroNameModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role { TextValueRole = Qt::UserRole + 1 };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(names_.size()); }
    const QStringList& names() const { return names_; }
    // The name at a position; "" for no such row.
    QString name(int position) const { return names_.value(position); }

    // The row at a position as {textValue}; empty for no such row.
    Q_INVOKABLE QVariantMap get(int position) const;
    // Appends the row {textValue}; the stored list changes only with MacroArea::write().
    Q_INVOKABLE void append(const QVariantMap& row);

    void reset(const QStringList& names);
    void insert(int position, const QString& name);
    void remove(int position);
    void rename(int position, const QString& name);

signals:
    void countChanged();

private:
    QStringList names_;
};

// The macros: the list of their names (stored in the name list, each macro in a file of its own),
// the macro being edited with its actions and repeat count, recording it, and sending a macro to
// a macro slot of the mouse. Every edit of the macro being edited is saved to its file at once,
// and macroSaved() tells which macro changed, so that the buttons that run it get it again;
// dirty is true only while a recording has not yet been stopped.
class MacroArea : public QObject {
    Q_OBJECT
    Q_PROPERTY(MacroNameModel* names READ names CONSTANT)
    // The names as they were last read or written.
    Q_PROPERTY(QStringList nameList READ nameList NOTIFY nameListChanged)
    Q_PROPERTY(MacroActionModel* actions READ actions CONSTANT)
    Q_PROPERTY(MacroRecorder* recorder READ recorder CONSTANT)
    // The macro being edited, −1 for none, and its name ("" for none).
    Q_PROPERTY(int current READ current NOTIFY currentChanged)
    Q_PROPERTY(QString currentName READ currentName NOTIFY currentChanged)
    // The selected action, −1 for none.
    Q_PROPERTY(
        int selectedAction READ selectedAction WRITE setSelectedAction NOTIFY selectedActionChanged)
    Q_PROPERTY(int repeat READ repeat NOTIFY repeatChanged)
    Q_PROPERTY(bool dirty READ dirty NOTIFY dirtyChanged)
    // The current language's key names, by which actions are recorded and encoded.
    Q_PROPERTY(QStringList keyNames READ keyNames WRITE setKeyNames NOTIFY keyNamesChanged)
    // The editor's language group: a refusal is told with its text there (English where it has
    // none).
    Q_PROPERTY(QStringList texts READ texts WRITE setTexts NOTIFY textsChanged)
    // How a screen reader says an action: delay, press and release, each with %1 (see spoken()).
    Q_PROPERTY(QStringList spokenForms READ spokenForms WRITE setSpokenForms NOTIFY textsChanged)
    // The key the insert-key dialog shows; kept between uses.
    Q_PROPERTY(QString insertName READ insertName NOTIFY insertNameChanged)
public:
    using Action = MacroCode::Action;

    // Why something asked for was not done: the positions of the texts in the editor's language
    // group.
    enum Refusal {
        Accepted = -1,
        NameTaken = 20,
        NameEmpty,
        NameUnusable,
        FullNotRecorded,
        FullNotInserted,
        NoKey,
        TooManyMacros
    };
    Q_ENUM(Refusal)
    // What the action menu inserts.
    enum Insert { InsertDelay = 1, InsertLeftClick = 3, InsertMiddleClick, InsertRightClick };
    Q_ENUM(Insert)
    enum class ImportOutcome { Imported, Cancelled, Refused };

    // What the area asks of the store and the device layer. An empty seam does nothing (a read
    // gives an empty list, an import is cancelled); without encode the built-in key names encode.
    struct Seams {
        // The stored name list without its filler, and writing it.
        std::function<QStringList()> readNames;
        std::function<void(const QStringList&)> writeNames;
        // A macro's file: its records followed by its repeat count (empty when missing); saving
        // (false when the file is missing); creating an empty one; deleting it.
        std::function<QStringList(const QString&)> loadMacro;
        std::function<bool(const QString&, const QStringList&, int)> saveMacro;
        std::function<bool(const QString&)> createMacro;
        std::function<bool(const QString&)> deleteMacro;
        // A file the user picks becomes the macro's file; the user picks a target for a copy.
        std::function<ImportOutcome(const QString&)> importMacro;
        std::function<void(const QString&)> exportMacro;
        // The bytes of actions, with the key names of the current language.
        std::function<QByteArray(const QList<Action>&, int repeat, const QStringList& keyNames)>
            encode;
        // Encoded bytes to a macro slot of the mouse.
        std::function<void(const QByteArray&, quint64 slot)> sendBlock;
    };

    explicit MacroArea(Seams seams = {}, QObject* parent = nullptr);

    void setSeams(Seams seams) { seams_ = std::move(seams); }
    // How a macro goes to the mouse: the session runs send as a job and tells what was not sent.
    // Without one it is sent directly.
    void setSendRunner(std::function<void(std::function<void()> send)> run)
    {
        sendRunner_ = std::move(run);
    }

    MacroNameModel* names() { return &names_; }
    QStringList nameList() const { return nameList_; }
    MacroActionModel* actions() { return &actions_; }
    MacroRecorder* recorder() { return &recorder_; }
    int current() const { return current_; }
    QString currentName() const { return names_.name(current_); }
    int selectedAction() const { return selectedAction_; }
    void setSelectedAction(int position);
    int repeat() const { return repeat_; }
    bool dirty() const;
    QStringList keyNames() const { return keyNames_; }
    void setKeyNames(const QStringList& names);
    QStringList texts() const { return texts_; }
    void setTexts(const QStringList& texts);
    QStringList spokenForms() const { return spokenForms_; }
    void setSpokenForms(const QStringList& forms);
    QString insertName() const { return insertName_; }

    // ---- The list of macros ---------------------------------------------------------------

    // Reads the name list.
    Q_INVOKABLE void init();
    // Writes the name list as shown.
    Q_INVOKABLE void write();
    Q_INVOKABLE QStringList list() const { return names_.names(); }
    Q_INVOKABLE QString name(int position) const { return names_.name(position); }
    Q_INVOKABLE bool hasName(const QString& text) const { return names_.names().contains(text); }
    // Ends a recording and makes the macro at position the one edited; −1 for none. A position
    // past the list changes nothing.
    Q_INVOKABLE void select(int position);
    // A new empty macro after the others, selected and stored; its name, "" when the list is full.
    Q_INVOKABLE QString newMacro();
    // Deletes the selected macro and its file; the next one (or the one before) is selected.
    Q_INVOKABLE void deleteCurrent();
    // A macro from a file the user picks, before the selected one (or after all); a cancelled
    // import adds an empty macro, a refused one nothing.
    Q_INVOKABLE void importMacro();
    Q_INVOKABLE void exportCurrent();
    // The macro menu's entries: 0 Delete, 1 Import, 2 Export.
    Q_INVOKABLE void menuCommand(int entry);
    // Renames the macro at a position; false, saying why, when the name is not taken. A name
    // already in the list or on disk, an empty one and one that cannot be a file name are refused;
    // the unchanged name changes nothing and says nothing.
    Q_INVOKABLE bool rename(int position, const QString& text);

    // ---- The macro edited -----------------------------------------------------------------

    // Reads the selected macro's file: its actions and its repeat count. A missing file shows no
    // actions and keeps the repeat count.
    Q_INVOKABLE void load();
    // Stores the actions and the repeat count (a file removed behind the editor's back is written
    // again) and announces the macro with macroSaved().
    Q_INVOKABLE void save();
    // The bytes of the actions shown and the repeat count shown.
    Q_INVOKABLE int encodedSize() const;
    // Deletes the selected action.
    Q_INVOKABLE void removeAction();
    // Whether one more action fits; says why not.
    Q_INVOKABLE bool checkRoom();
    // Inserts a delay or a mouse button's press and release (Insert), where the selection says.
    Q_INVOKABLE void insertAction(int what);
    // Inserts a key's press and release; an empty name is refused.
    Q_INVOKABLE void insertKey(const QString& keyName);
    // The action menu's entries: 0 Delete, 2 Insert Key, the others as Insert. True when the
    // insert-key dialog is to open (there is room for one more action).
    Q_INVOKABLE bool actionCommand(int entry);
    // A key pressed while the insert-key dialog shows: keys only, no mouse buttons (their codes
    // are from the left button's on).
    Q_INVOKABLE void insertInput(int usbCode);
    // OK of the insert-key dialog: a press and a release of the key shown. byKeyCode is the
    // capture code of the key that pressed OK (−1 for the pointer): the capture saw it first and
    // may show it, but it is not the key to insert.
    Q_INVOKABLE void confirmInsert(int byKeyCode);
    // An action as a screen reader says it ("A down", "A up", "Delay 55 ms").
    Q_INVOKABLE QString spoken(int type, const QString& info) const;
    // The delay typed for the action at position (held to the delay's range); no number keeps the
    // delay.
    Q_INVOKABLE void setDelayText(int position, const QString& text);
    // The repeat count typed in Times (MacroEditing::repeatOf).
    Q_INVOKABLE void setRepeatText(const QString& text);

    // ---- Recording --------------------------------------------------------------------------

    // Starts a recording, or stops it when one runs; keyCode: the capture code of the key that
    // pressed the button (−1 for the pointer).
    Q_INVOKABLE void toggleRecord(int keyCode);
    // Ends a recording and saves what was recorded; nothing recorded keeps the macro as it was.
    Q_INVOKABLE void stopRecord(int stopKeyCode = -1);
    // A captured key while recording (MacroRecorder::key).
    Q_INVOKABLE int recordKey(bool isDown, int usbCode, int ticks);

    // ---- Sending ----------------------------------------------------------------------------

    // Bytes of a list of actions ({type, info} maps or "<type>,<info>" records; others are left
    // out) and of the actions shown; repeat: the count (held to 16 bits, no number: 0).
    Q_INVOKABLE QVariantList deCode(const QVariantList& actionList, const QVariant& repeat) const;
    Q_INVOKABLE QVariantList deCodeShown(const QVariant& repeat) const;
    // Loads the macro named macroName, encodes it and sends it as the macro of a slot. A macro
    // whose file is missing is not sent.
    Q_INVOKABLE void sendMacro(const QVariant& slot, const QString& macroName) const;

signals:
    void nameListChanged();
    void currentChanged();
    void selectedActionChanged();
    void repeatChanged();
    void dirtyChanged();
    void keyNamesChanged();
    void textsChanged();
    void insertNameChanged();
    void loaded();
    void refused(int refusal, const QString& english);
    // The same refusal in the language of texts.
    void refusedText(const QString& text);
    // The macro of that name was stored; renamed (before its file is); deleted with its file.
    void macroSaved(const QString& name);
    void macroRenamed(const QString& oldName, const QString& newName);
    void macroDeleted(const QString& name);

private:
    QByteArray encode(const QList<Action>& actions, int repeat) const;
    QVariantList numbers(const QList<Action>& actions, const QVariant& repeat) const;
    QStringList loadFile(const QString& name) const;
    bool onDisk(const QString& name) const { return !loadFile(name).isEmpty(); }
    QString freeName() const;
    void setCurrent(int position);
    void setRepeat(int repeat);
    void insertAt(int at, const QList<Action>& actions, int select);
    void refuse(Refusal why);
    void markSaved();
    void updateDirty();

    Seams seams_;
    MacroNameModel names_;
    QStringList nameList_;
    MacroActionModel actions_;
    MacroRecorder recorder_;
    QStringList keyNames_;
    QStringList texts_;
    QStringList spokenForms_{QStringLiteral("Delay %1 ms"), QStringLiteral("%1 down"),
                             QStringLiteral("%1 up")};
    QString insertName_;
    // The key the insert-key dialog showed last, and the name it showed before that key.
    int insertCode_ = -1;
    QString nameBeforeInsertCode_;
    int current_ = -1;
    int selectedAction_ = -1;
    int repeat_ = 1;
    QList<Action> savedActions_;
    int savedRepeat_ = 1;
    bool dirty_ = false;
    std::function<void(std::function<void()> send)> sendRunner_;
};
