#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <array>
#include <optional>

#include "model/keymatrixarea.h"

// The edit of one button's entry in the key assignment dialog: the entry being built from fixed
// choices, a captured fire key with its rate and count, a captured key combination and a macro
// with its run mode. The controls' state stays between uses of the dialog; the entry is compared
// with the button's shown entry when the dialog closes.
class KeyEntryEditor : public QObject {
    Q_OBJECT
    // The shown entries and their factory copy (Session.keys.entries, .factoryEntries).
    Q_PROPERTY(KeyEntryModel* entries MEMBER entries_ NOTIFY changed)
    Q_PROPERTY(KeyEntryModel* factoryEntries MEMBER factoryEntries_ NOTIFY changed)
    // The key names of the language in use.
    Q_PROPERTY(QStringList keyNames MEMBER keyNames_ NOTIFY changed)

    // The button being edited and its entry.
    Q_PROPERTY(int keyIndex READ keyIndex NOTIFY changed)
    Q_PROPERTY(int keyCode0 READ keyCode0 NOTIFY changed)
    Q_PROPERTY(int keyCode1 READ keyCode1 NOTIFY changed)
    Q_PROPERTY(int keyCode2 READ keyCode2 NOTIFY changed)
    Q_PROPERTY(int keyCode3 READ keyCode3 NOTIFY changed)
    Q_PROPERTY(QString keyString READ keyString NOTIFY changed)
    // The last fixed choice as 8 hexadecimal digits, two per byte.
    Q_PROPERTY(QString keyCode READ keyCode NOTIFY changed)
    // The entry as 8 hexadecimal digits, as the fixed choices give theirs.
    Q_PROPERTY(QString entryHex READ entryHex NOTIFY changed)

    Q_PROPERTY(bool isFireInput READ isFireInput WRITE setFireInput NOTIFY changed)
    Q_PROPERTY(bool isComboInput READ isComboInput NOTIFY changed)
    // The captured fire key's name; "" until one is.
    Q_PROPERTY(QString fireText READ fireText NOTIFY changed)
    // The rate: the default until the slider moves; as shown, "<default>ms" then "<n>MS".
    Q_PROPERTY(int rate READ rate NOTIFY changed)
    Q_PROPERTY(QString rateText READ rateText NOTIFY changed)
    Q_PROPERTY(int times READ times NOTIFY changed)
    // The combination being captured: non-modifier keys taken (−1 idle), modifier mask, keys,
    // names.
    Q_PROPERTY(int comboCount READ comboCount NOTIFY changed)
    Q_PROPERTY(int comboMask READ comboMask NOTIFY changed)
    Q_PROPERTY(int comboKey1 READ comboKey1 NOTIFY changed)
    Q_PROPERTY(int comboKey2 READ comboKey2 NOTIFY changed)
    Q_PROPERTY(QString comboText READ comboText NOTIFY changed)
    Q_PROPERTY(int runMode READ runMode NOTIFY changed)
public:
    // Entry types the dialog builds.
    enum Type { FireKey = 0x01, Combination = 0x02, Macro = 0x04 };
    Q_ENUM(Type)

    explicit KeyEntryEditor(QObject* parent = nullptr);

    int keyIndex() const { return index_; }
    int keyCode0() const { return codes_[0]; }
    int keyCode1() const { return codes_[1]; }
    int keyCode2() const { return codes_[2]; }
    int keyCode3() const { return codes_[3]; }
    QString keyString() const { return text_; }
    QString keyCode() const { return hex_; }
    QString entryHex() const;
    bool isFireInput() const { return fireInput_; }
    void setFireInput(bool on);
    bool isComboInput() const { return comboInput_; }
    QString fireText() const { return fireText_; }
    int rate() const { return rate_; }
    QString rateText() const;
    int times() const { return times_; }
    int comboCount() const { return comboCount_; }
    int comboMask() const { return comboMask_; }
    int comboKey1() const { return comboKey1_; }
    int comboKey2() const { return comboKey2_; }
    QString comboText() const { return comboText_; }
    int runMode() const { return runMode_; }

    // Takes button index's shown entry.
    Q_INVOKABLE void show(int index);
    // The entry, each code cut to a byte, and its text.
    Q_INVOKABLE void setEntry(int code0, int code1, int code2, int code3, const QString& text);
    // A fixed choice: its hexadecimal entry ("0000F000") and its own text.
    Q_INVOKABLE void chooseCode(const QString& hex, const QString& text);
    // A key event: index 0 feeds the fire key, index 1 the combination; any other index only
    // follows the key that pressed a box (every key event comes here while the dialog shows).
    Q_INVOKABLE void detectKeyboard(bool isDown, int usbCode, int index);
    // byKey: the capture code of the key that pressed the box, −1 for the pointer.
    Q_INVOKABLE void startFireInput(int byKey);
    // Whether a press of the fire key's box (byKey as above) belongs to the capture rather than
    // starting one: a key pressed while it captures, or the press it has just taken.
    Q_INVOKABLE bool capturesPress(int byKey) const;
    Q_INVOKABLE void startComboInput(int byKey);
    // byKey as for startFireInput: Enter on the capturing box confirms; when the capture took
    // that Enter first, it is taken back out.
    Q_INVOKABLE void confirmCombo(int byKey);
    Q_INVOKABLE void cancelCombo();

    // The rate slider's knob position (rate − 1); a fire key takes the rate.
    Q_INVOKABLE void setRatePosition(double position);
    // The count as typed (its leading whole number, 0 when none); a fire key takes it.
    Q_INVOKABLE void setTimesText(const QString& text);
    // A macro entry takes the run mode.
    Q_INVOKABLE void setRunMode(int mode);
    // The macro of that name, in the run mode chosen, for the button edited; "" chooses none.
    Q_INVOKABLE void chooseMacro(const QString& name);

    // The entry when it differs from the button's shown one ({keyCode0 … keyCode3, keyText}), an
    // empty map when not. Another macro with the same run mode has the same codes: the name tells
    // them apart.
    Q_INVOKABLE QVariantMap edit() const;
    // The dialog closes: a changed entry is announced (edited), and a macro entry's macro
    // (macroChosen).
    Q_INVOKABLE void commit();
    // The button's factory entry into the edit, announced (edited) when it differed (codes or
    // text); the entry then, an empty map when not.
    Q_INVOKABLE QVariantMap restoreFactory();

signals:
    void changed();
    // Button index now has entry ({keyCode0 … keyCode3, keyText}).
    void edited(int index, const QVariantMap& entry);
    // Button's entry runs the macro name from slot.
    void macroChosen(int slot, const QString& name);

private:
    QString nameOf(int usbCode) const;

    QPointer<KeyEntryModel> entries_;
    QPointer<KeyEntryModel> factoryEntries_;
    QStringList keyNames_;

    int index_ = 0;
    std::array<int, 4> codes_{};
    QString text_;
    QString hex_ = QStringLiteral("00000000");

    bool fireInput_ = false;
    bool comboInput_ = false;
    QString fireText_;
    int rate_;
    bool rateMoved_ = false;
    int times_ = 0;
    int comboCount_ = -1;
    int comboMask_ = 0;
    int comboKey1_ = 0;
    int comboKey2_ = 0;
    QString comboText_;
    int runMode_ = 0;

    // The key that pressed a box, left out of its capture until released; −1 for none.
    int skipCode_ = -1;
    // The key the fire capture took on its press, until released: that press on the box is the
    // captured key, not a new start.
    int takenCode_ = -1;
    // The combination before its last key.
    struct ComboStep {
        int code;
        QString text;
        int count;
    };
    std::optional<ComboStep> beforeComboKey_;
};
