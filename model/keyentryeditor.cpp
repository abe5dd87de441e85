/*
 * Edits one key entry of the button assignment, four byte codes plus a text, copied from the
 * entries_ row that show() picks. The setters build fire-key, combination and macro entries; keys
 * arrive through detectKeyboard() while a capture opened by startFireInput() or startComboInput()
 * is running. The rate slider, count text and run mode patch the current codes only when the entry
 * has the matching type. edited() is emitted only by commit() and restoreFactory(), with the codes
 * and text packed by mapOf().
 */
#include "model/keyentryeditor.h"

#include "buttons/entrytext.h"
#include "buttons/keycodestring.h"
#include "model/keymatrixarea.h"
#include "model/settingtable.h"

#include <algorithm>
#include <cmath>

namespace {

// The leading whole number of a text as the count was always read (blanks, sign, digits); 0 when
// there is none.
int leadingNumber(const QString& text)
{
    // " 12abc" reads as 12, "-7" as -7 and "abc" as 0; digits are taken only while the value is
    // below 1,000,000,000.
    const QString t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
        negative = t[i++] == u'-';
    qint64 value = 0;
    for (; i < t.size() && t[i] >= u'0' && t[i] <= u'9' && value < 1'000'000'000; ++i)
        value = value * 10 + (t[i].unicode() - u'0');
    return int(negative ? -value : value);
}

QVariantMap mapOf(const std::array<int, 4>& codes, const QString& text)
{
    return {{QStringLiteral("keyCode0"), codes[0]},
            {QStringLiteral("keyCode1"), codes[1]},
            {QStringLiteral("keyCode2"), codes[2]},
            {QStringLiteral("keyCode3"), codes[3]},
            {QStringLiteral("keyText"), text}};
}

// Each modifier code maps to one bit of the combination mask: 0xE2 sets bit 2, value 4.
constexpr int kFirstModifier = 0xE0;
constexpr int kLastModifier = 0xE7;

} // namespace

KeyEntryEditor::KeyEntryEditor(QObject* parent)
    : QObject(parent), rate_(settingtable::kKeyRate.defaultValue)
{}

void KeyEntryEditor::setFireInput(bool on)
{
    if (on == fireInput_)
        return;
    fireInput_ = on;
    emit changed();
}

QString KeyEntryEditor::rateText() const
{
    // The unit turns uppercase once setRatePosition() has run: "10ms" before, "10MS" after.
    return rateMoved_ ? QString::number(rate_) + QStringLiteral("MS")
                      : QString::number(rate_) + QStringLiteral("ms");
}

QString KeyEntryEditor::nameOf(int usbCode) const
{
    return keyNames_.isEmpty() ? KeyCodeString::keycodeTostr(usbCode)
                               : KeyCodeString::keycodeTostr(usbCode, keyNames_);
}

void KeyEntryEditor::show(int index)
{
    if (!entries_ || index < 0 || index >= entries_->count())
        return;
    const KeyEntry& key = entries_->rows()[index];
    index_ = index;
    codes_ = key.codes;
    text_ = key.text;
    emit changed();
}

void KeyEntryEditor::setEntry(int code0, int code1, int code2, int code3, const QString& text)
{
    // Each code is cut to a byte, so a rate or count above 255 wraps: 300 is stored as 44.
    codes_ = {code0 & 0xFF, code1 & 0xFF, code2 & 0xFF, code3 & 0xFF};
    text_ = text;
    emit changed();
}

void KeyEntryEditor::chooseCode(const QString& hex, const QString& text)
{
    hex_ = hex;
    // hex_ keeps the chosen text; the codes come from parsing it.
    const keymatrix::Entry e = entrytext::entryOf(hex);
    setEntry(e[0], e[1], e[2], e[3], text);
}

QString KeyEntryEditor::entryHex() const
{
    return entrytext::hexOf(
        {uint8_t(codes_[0]), uint8_t(codes_[1]), uint8_t(codes_[2]), uint8_t(codes_[3])});
}

void KeyEntryEditor::detectKeyboard(bool isDown, int usbCode, int index)
{
    // The key that pressed a box is not captured, up to its release.
    if (usbCode == skipCode_) {
        // The skip ends on that key's release, and the release itself is swallowed too.
        if (!isDown)
            skipCode_ = -1;
        return;
    }
    // Releasing the key the fire capture took ends capturesPress() for it.
    if (usbCode == takenCode_ && !isDown)
        takenCode_ = -1;
    const QString name = nameOf(usbCode);
    // A code the name table does not know would assign no key.
    if (name.isEmpty())
        return;
    // Box 0 is the fire capture: the first named key closes it and becomes the entry with the
    // current rate and count.
    if (index == 0) {
        if (!fireInput_)
            return;
        fireInput_ = false;
        if (isDown)
            takenCode_ = usbCode;
        fireText_ = name;
        setEntry(FireKey, usbCode, rate_, times_, name);
    } else if (index == 1) {
        // Box 1 builds a combination from presses only.
        if (!comboInput_ || !isDown)
            return;
        // Modifiers only set mask bits and are not counted, so any number may be added.
        if (usbCode >= kFirstModifier && usbCode <= kLastModifier) {
            comboMask_ |= 1 << (usbCode - kFirstModifier);
        } else {
            // Past two ordinary keys, further keys are ignored and not added to the text.
            if (comboCount_ >= 2)
                return;
            // The state before this key is saved so that confirmCombo() can take it back if this
            // key is the one that confirms.
            beforeComboKey_ = ComboStep{usbCode, comboText_, comboCount_};
            if (comboCount_ <= 0)
                comboKey1_ = usbCode;
            else
                comboKey2_ = usbCode;
            // comboCount_ is -1 outside a capture, so max() makes the first key count 1.
            comboCount_ = std::max(0, comboCount_) + 1;
        }
        comboText_ = comboText_.isEmpty() ? name : comboText_ + QStringLiteral(" + ") + name;
        emit changed();
    }
}

void KeyEntryEditor::startFireInput(int byKey)
{
    skipCode_ = byKey;
    // One capture at a time.
    if (comboInput_)
        cancelCombo();
    fireText_.clear();
    fireInput_ = true;
    emit changed();
}

bool KeyEntryEditor::capturesPress(int byKey) const
{
    return byKey >= 0 && (fireInput_ || byKey == takenCode_);
}

void KeyEntryEditor::startComboInput(int byKey)
{
    skipCode_ = byKey;
    beforeComboKey_.reset();
    fireInput_ = false;
    comboText_.clear();
    comboCount_ = 0;
    comboMask_ = 0;
    comboKey1_ = 0;
    comboKey2_ = 0;
    comboInput_ = true;
    emit changed();
}

void KeyEntryEditor::confirmCombo(int byKey)
{
    // When the confirming key was captured as the last ordinary key, its text, count and code slot
    // are undone: keys A then Enter, confirmed by Enter, leave only A.
    if (byKey >= 0 && beforeComboKey_ && beforeComboKey_->code == byKey) {
        comboText_ = beforeComboKey_->text;
        comboCount_ = beforeComboKey_->count;
        if (comboCount_ <= 0)
            comboKey1_ = 0;
        else
            comboKey2_ = 0;
    }
    beforeComboKey_.reset();
    comboInput_ = false;
    comboCount_ = -1;
    emit changed();
    // A combination with no captured text leaves the entry as it was.
    if (!comboText_.isEmpty())
        setEntry(Combination, comboMask_, comboKey1_, comboKey2_, comboText_);
}

void KeyEntryEditor::cancelCombo()
{
    comboInput_ = false;
    comboCount_ = -1;
    comboText_.clear();
    emit changed();
}

void KeyEntryEditor::setRatePosition(double position)
{
    // Half-way positions round up, as the slider always rounded them.
    const double rounded = std::floor(position + 0.5) + 1;
    // Position 2.5 gives floor(3.0) + 1 = 4 and position 0 gives 1, before clamping to kKeyRate.
    rate_ = int(std::clamp(rounded, double(settingtable::kKeyRate.min),
                           double(settingtable::kKeyRate.max)));
    rateMoved_ = true;
    // Only a fire entry takes the new rate at once; otherwise rate_ keeps it for the next fire
    // capture.
    if (codes_[0] == FireKey)
        codes_[2] = rate_;
    emit changed();
}

void KeyEntryEditor::setTimesText(const QString& text)
{
    // Text without a leading number gives 0; a fire entry stores the count's low byte.
    times_ = leadingNumber(text);
    if (codes_[0] == FireKey)
        codes_[3] = times_ & 0xFF;
    emit changed();
}

void KeyEntryEditor::setRunMode(int mode)
{
    runMode_ = mode;
    if (codes_[0] == Macro)
        codes_[1] = mode & 0xFF;
    emit changed();
}

void KeyEntryEditor::chooseMacro(const QString& name)
{
    if (name.isEmpty())
        return;
    // The third code holds this entry's own index, cut to a byte; commit() emits it with the name
    // through macroChosen.
    setEntry(Macro, runMode_, index_, 0x00, name);
}

QVariantMap KeyEntryEditor::edit() const
{
    if (!entries_ || index_ < 0 || index_ >= entries_->count())
        return {};
    const KeyEntry& key = entries_->rows()[index_];
    // Two macros at the same entry and run mode have equal codes, so a changed name alone also
    // counts as an edit.
    const bool otherMacro = codes_[0] == Macro && key.text != text_;
    if (key.codes == codes_ && !otherMacro)
        return {};
    return mapOf(codes_, text_);
}

void KeyEntryEditor::commit()
{
    const QVariantMap entry = edit();
    if (entry.isEmpty())
        return;
    emit edited(index_, entry);
    if (codes_[0] == Macro)
        emit macroChosen(codes_[2], text_);
}

QVariantMap KeyEntryEditor::restoreFactory()
{
    if (!factoryEntries_ || index_ < 0 || index_ >= factoryEntries_->count())
        return {};
    const KeyEntry factory = factoryEntries_->rows()[index_];
    // Entries of the same text can differ (a fire key's rate or count): the codes decide.
    if (factory.codes == codes_ && factory.text == text_)
        return {};
    // Unlike commit(), this emits edited directly and returns the map; an entry already at factory
    // returns an empty map and emits nothing.
    setEntry(factory.codes[0], factory.codes[1], factory.codes[2], factory.codes[3], factory.text);
    const QVariantMap entry = mapOf(codes_, text_);
    emit edited(index_, entry);
    return entry;
}
