#pragma once

#include "buttons/keymatrix.h"

#include <QAbstractListModel>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <array>
#include <cstdint>
#include <functional>

class KeyMatrixArea;
class MouseModel;

// One button's assignment: the four codes in scene form (type, p1, p2, p3) and the text shown
// for it.
struct KeyEntry {
    std::array<int, 4> codes{};
    QString text;
};

// The 16 entries of a key matrix as a list model (roles keyCode0 … keyCode3, keyText), with the
// calls the screen makes on its rows. Edits go through the area, which keeps them consistent.
class KeyEntryModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count CONSTANT)
public:
    enum Role { Code0 = Qt::UserRole + 1, Code1, Code2, Code3, Text };

    KeyEntryModel(KeyMatrixArea& area, bool editable, QObject* parent);

    int count() const { return int(rows_.size()); }
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<KeyEntry>& rows() const { return rows_; }
    void setRows(const QList<KeyEntry>& rows);
    void setRow(int index, const KeyEntry& entry);

    // The entry at index as {keyCode0 … keyCode3, keyText}; empty for no such entry.
    Q_INVOKABLE QVariantMap get(int index) const;
    // Edits of the shown entries (the factory copy takes none): the codes of entry (keyCode0 …
    // keyCode3, each cut to a byte, missing ones 0) and its text when given.
    Q_INVOKABLE void set(int index, const QVariantMap& entry);
    // One role: "keyText" replaces the text, "keyCode0" … "keyCode3" one code.
    Q_INVOKABLE void setProperty(int index, const QString& role, const QVariant& value);
    // Stores and sends the shown entries (the area's save()).
    Q_INVOKABLE void saveData();

private:
    KeyMatrixArea& area_;
    bool editable_;
    QList<KeyEntry> rows_;
};

// The button assignment: the 16 entries shown and saved, the factory copy, and the fire periods of
// the slotted guns, which go out with the matrix. dirty is shown ≠ saved: an entry's codes differ
// (a macro entry's text too: two macros with the same run mode have the same codes), or the
// periods differ from those that went out last.
class KeyMatrixArea : public QObject {
    Q_OBJECT
    Q_PROPERTY(KeyEntryModel* entries READ entries CONSTANT)
    Q_PROPERTY(KeyEntryModel* factoryEntries READ factoryEntries CONSTANT)
    Q_PROPERTY(bool dirty READ dirty NOTIFY dirtyChanged)
    // The key assignment dialog's language texts and the key names of the language in use (the
    // built-in ones at first): the entries' texts are made from them.
    Q_PROPERTY(QStringList texts READ texts WRITE setTexts NOTIFY textsChanged)
    Q_PROPERTY(QStringList keyNames READ keyNames WRITE setKeyNames NOTIFY textsChanged)
    // The fire periods of the guns in gun slots 1 to 3, in milliseconds; missing ones are 0.
    Q_PROPERTY(
        QVariantList gunPeriods READ gunPeriodList WRITE setGunPeriodList NOTIFY gunPeriodsChanged)
public:
    // What the area asks of the store and the device layer. An empty seam does nothing (a read
    // gives an empty entry, a send counts as sent).
    struct Seams {
        // The stored entry of a button, as stored (the factory profile's when factory).
        std::function<QVariantList(int index, bool factory)> readEntry;
        // The 16 entries into the profile in use, entry n at 4n … 4n + 3.
        std::function<void(const QVariantList& values)> storeMatrix;
        // The matrix in scene form to the mouse with the gun periods; false when refused.
        std::function<bool(const keymatrix::Matrix& matrix, const std::array<uint8_t, 3>& periods)>
            sendMatrix;
        // The name the profile in use stores for a macro slot, and storing it.
        std::function<QString(int slot)> macroName;
        std::function<void(int slot, const QString& name)> storeMacroName;
        // The mouse was not sent a matrix without the left click: the user is told why.
        std::function<void()> refuseNoLeftClick;
    };
    // The seams over a model's store and button assignment (no refusal).
    static Seams seamsOf(MouseModel& model);

    explicit KeyMatrixArea(Seams seams = {}, QObject* parent = nullptr);

    KeyEntryModel* entries() { return &shown_; }
    KeyEntryModel* factoryEntries() { return &factory_; }
    bool dirty() const { return dirty_; }
    QStringList texts() const { return texts_; }
    void setTexts(const QStringList& texts);
    QStringList keyNames() const { return keyNames_; }
    void setKeyNames(const QStringList& names);
    QList<int> gunPeriods() const { return periods_; }
    void setGunPeriods(const QList<int>& periods);
    QVariantList gunPeriodList() const;
    void setGunPeriodList(const QVariantList& periods);

    // Shown = saved = the stored entries of the profile in use (the factory profile when
    // factory); the factory copy from the factory profile. Nothing is sent.
    Q_INVOKABLE void load(bool factory);
    // Stores the shown entries and sends them with the gun periods, as a re-send always did.
    Q_INVOKABLE void send();
    // As send(); saved = shown.
    Q_INVOKABLE void save();
    // What was saved did not reach the mouse: dirty until saved or read again.
    void setNotSent(bool notSent);
    bool notSent() const { return notSent_; }

    // Edits of the shown entries: the codes, each cut to a byte, with a text (made from the codes
    // when empty). Outside 0 … 15 nothing happens.
    Q_INVOKABLE void setEntry(int index, int code0, int code1, int code2, int code3,
                              const QString& text = QString());
    Q_INVOKABLE void setEntryText(int index, const QString& text);
    // Every button back to its factory entry. Each factory macro entry stores its name for its
    // slot and is announced (factoryMacroRestored), to go to the mouse at once.
    Q_INVOKABLE void restoreFactory();
    // Stores the name of the macro a macro slot runs.
    Q_INVOKABLE void storeMacroName(int slot, const QString& name);

    // True when button selected is the only one with the left click: it cannot be reassigned.
    Q_INVOKABLE bool checkOneLeftKey(int selected) const;
    // The text of an entry in the language in use; a macro entry shows the name stored for its
    // slot.
    Q_INVOKABLE QString keyCodeToString(int code0, int code1, int code2, int code3) const;

    // The shown entries as the store and the wire take them, entry n at 4n … 4n + 3.
    keymatrix::Matrix matrix() const;
    // A stored entry as four bytes: each value's leading whole number (as the scene always read
    // it) cut to a byte; missing or unreadable values are 0.
    static std::array<int, 4> entryOf(const QVariantList& stored);

signals:
    void dirtyChanged();
    void textsChanged();
    void gunPeriodsChanged();
    // The factory entry of a button runs the macro name in slot.
    void factoryMacroRestored(int slot, const QString& name);

private:
    KeyEntry entryWith(const std::array<int, 4>& codes, const QString& text = QString()) const;
    void retext();
    void sendShown();
    void updateDirty();

    Seams seams_;
    KeyEntryModel shown_;
    KeyEntryModel factory_;
    QList<KeyEntry> saved_;
    QStringList texts_;
    QStringList keyNames_;
    QList<int> periods_{0, 0, 0};
    QList<int> savedPeriods_{0, 0, 0};
    bool dirty_ = false;
    bool notSent_ = false;
    // Whether the entries were read or sent: until then the periods went nowhere.
    bool loaded_ = false;
};
