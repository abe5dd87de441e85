/*
 * Keeps a mouse's 16 button assignments as two list models: the shown entries, which can be
 * edited, and a read-only factory copy. Alongside them it holds a saved snapshot, the gun fire
 * periods and a dirty flag for shown against saved. Screen edits go from KeyEntryModel::set and
 * setProperty into KeyMatrixArea::setEntry and setEntryText, which rebuild the row and recompute
 * dirty. load reads every entry through the seams, while send and save pack the rows into a byte
 * matrix for the store and device seams. Entry texts are remade from the codes whenever the
 * language texts or key names change.
 */
#include "model/keymatrixarea.h"

#include "buttons/entrytext.h"
#include "buttons/keycodestring.h"
#include "model/mousemodel.h"
#include "model/settingtable.h"

#include <algorithm>

using keymatrix::kEntries;

namespace {

// Before the first load: the assignments every model ships with.
constexpr std::array<std::array<int, 4>, kEntries> kDefaults{{
    {0x00, 0x00, 0xF0, 0x00},
    {0x00, 0x00, 0xF1, 0x00},
    {0x00, 0x00, 0xF2, 0x00},
    {0x00, 0x00, 0xF4, 0x00},
    {0x00, 0x00, 0xF3, 0x00},
    {0x05, 0x00, 0x01, 0x00},
    {0x05, 0x00, 0x02, 0x00},
    {0x00, 0xF0, 0x1E, 0x02},
    {},
    {},
    {},
    {},
    {},
    {},
    {0xFF, 0x00, 0x01, 0x00},
    {0xFF, 0x00, 0x02, 0x00},
}};

// Names in Role order: roleNames, get, set and setProperty index this array by role − Code0 or by
// code position, so its order must match the Role enum.
const char* const kRoleNames[] = {"keyCode0", "keyCode1", "keyCode2", "keyCode3", "keyText"};

// The leading whole number of a stored value, cut to a byte as the scene's bit operations always
// cut it: optional blanks and sign, then digits; anything else is 0.
int leadingByte(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    int value = 0;
    bool digits = false;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        // Reducing modulo 256 after each digit keeps value in 0…255 without overflow on long digit
        // runs and gives the full number's low byte: "300" goes 3, 30, 300 % 256 = 44.
        value = (value * 10 + (text[i].unicode() - u'0')) % 256;
        digits = true;
    }
    // A sign or blanks with no digits after them, or text that is not a number, read as 0.
    if (!digits)
        return 0;
    // A negative number becomes its two's-complement byte: "-1" gives 255, "-256" gives value 0
    // and so 0.
    return negative ? (256 - value) % 256 : value;
}

// The macro entries' text tells apart macros with the same run mode; for every other entry the
// text follows from the codes.
bool sameEntry(const KeyEntry& a, const KeyEntry& b)
{
    // The four codes are compared as a whole; the text counts only when the type code is the macro
    // type.
    return a.codes == b.codes && (a.codes[0] != keymatrix::kMacroType || a.text == b.text);
}

} // namespace

// ---- KeyEntryModel --------------------------------------------------------------------------

KeyEntryModel::KeyEntryModel(KeyMatrixArea& area, bool editable, QObject* parent)
    : QAbstractListModel(parent), area_(area), editable_(editable)
{}

int KeyEntryModel::rowCount(const QModelIndex& parent) const
{
    // Flat list: only the invisible root has rows.
    return parent.isValid() ? 0 : count();
}

QVariant KeyEntryModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    const KeyEntry& e = rows_[index.row()];
    // The code roles are consecutive, so role − Code0 picks the code, e.g. Code2 reads codes[2].
    if (role >= Code0 && role <= Code3)
        return e.codes[size_t(role - Code0)];
    if (role == Text)
        return e.text;
    return {};
}

QHash<int, QByteArray> KeyEntryModel::roleNames() const
{
    QHash<int, QByteArray> names;
    for (int r = Code0; r <= Text; ++r)
        names.insert(r, kRoleNames[r - Code0]);
    return names;
}

void KeyEntryModel::setRows(const QList<KeyEntry>& rows)
{
    // A different row count needs a model reset so views rebuild their items; with the same count
    // only dataChanged over all rows is sent.
    if (rows.size() != rows_.size()) {
        beginResetModel();
        rows_ = rows;
        endResetModel();
        return;
    }
    rows_ = rows;
    // An empty list sends nothing, since index(count() − 1) would be invalid.
    if (!rows_.isEmpty())
        emit dataChanged(QAbstractListModel::index(0), QAbstractListModel::index(count() - 1));
}

void KeyEntryModel::setRow(int index, const KeyEntry& entry)
{
    if (index < 0 || index >= count())
        return;
    rows_[index] = entry;
    emit dataChanged(QAbstractListModel::index(index), QAbstractListModel::index(index));
}

QVariantMap KeyEntryModel::get(int index) const
{
    if (index < 0 || index >= count())
        return {};
    const KeyEntry& e = rows_[index];
    QVariantMap m;
    for (int k = 0; k < 4; ++k)
        m.insert(QLatin1String(kRoleNames[k]), e.codes[size_t(k)]);
    m.insert(QStringLiteral("keyText"), e.text);
    return m;
}

void KeyEntryModel::set(int index, const QVariantMap& entry)
{
    // Edits through the factory copy are ignored.
    if (!editable_)
        return;
    // Missing keys read as 0; the area cuts each code to a byte and makes the text from the codes
    // when keyText is absent or empty.
    std::array<int, 4> c{};
    for (int k = 0; k < 4; ++k)
        c[size_t(k)] = entry.value(QLatin1String(kRoleNames[k])).toInt();
    area_.setEntry(index, c[0], c[1], c[2], c[3],
                   entry.value(QStringLiteral("keyText")).toString());
}

void KeyEntryModel::setProperty(int index, const QString& role, const QVariant& value)
{
    if (!editable_ || index < 0 || index >= count())
        return;
    if (role == QLatin1String("keyText")) {
        area_.setEntryText(index, value.toString());
        return;
    }
    for (int k = 0; k < 4; ++k) {
        if (role == QLatin1String(kRoleNames[k])) {
            // Only the named code changes and the others come from the current row; with no text
            // passed, setEntry remakes the text from the new codes. An unknown role matches
            // nothing and does nothing.
            std::array<int, 4> c = rows_[index].codes;
            c[size_t(k)] = value.toInt();
            area_.setEntry(index, c[0], c[1], c[2], c[3]);
        }
    }
}

void KeyEntryModel::saveData()
{
    if (editable_)
        area_.save();
}

// ---- KeyMatrixArea ---------------------------------------------------------------------------

KeyMatrixArea::Seams KeyMatrixArea::seamsOf(MouseModel& model)
{
    // Every seam captures the model by reference, so the model must outlive any area built on
    // these seams.
    return {
        .readEntry =
            [&model](int index, bool factory) {
                return model.buttons().mouseGetKeydefine(QString::number(index), factory);
            },
        .storeMatrix =
            [&model](const QVariantList& values) { model.buttons().storeKeyMatrix(values); },
        .sendMatrix =
            [&model](const keymatrix::Matrix& m, const std::array<uint8_t, 3>& periods) {
                return model.buttons().sendKeyMatrix(m, periods);
            },
        .macroName = [&model](int slot) { return model.buttons().macroName(slot); },
        .storeMacroName =
            [&model](int slot, const QString& name) {
                model.store().setData(QStringLiteral("mouseMacroKey/%1").arg(slot), name);
            },
        .refuseNoLeftClick = {},
    };
}

// shown_ and factory_ only keep the reference to this area here; keyNames_ is set before the
// body's entryWith calls use it.
KeyMatrixArea::KeyMatrixArea(Seams seams, QObject* parent)
    : QObject(parent), seams_(std::move(seams)), shown_(*this, true, this),
      factory_(*this, false, this), keyNames_(KeyCodeString::builtInNames())
{
    // Before any load, shown, factory and saved all hold the built-in defaults, so dirty starts
    // false.
    QList<KeyEntry> rows;
    for (const auto& codes : kDefaults)
        rows.append(entryWith(codes));
    shown_.setRows(rows);
    factory_.setRows(rows);
    saved_ = rows;
}

std::array<int, 4> KeyMatrixArea::entryOf(const QVariantList& stored)
{
    std::array<int, 4> codes{};
    // With fewer than four stored values the rest stay 0; values past the fourth are ignored.
    for (qsizetype k = 0; k < 4 && k < stored.size(); ++k)
        codes[size_t(k)] = leadingByte(stored[k].toString());
    return codes;
}

QString KeyMatrixArea::keyCodeToString(int code0, int code1, int code2, int code3) const
{
    // Only a macro entry asks for a name, using code2 as the slot; without the seam the name is
    // empty.
    const QString macro =
        code0 == keymatrix::kMacroType && seams_.macroName ? seams_.macroName(code2) : QString();
    return entrytext::keyCodeToString({code0, code1, code2, code3}, texts_, keyNames_, macro);
}

KeyEntry KeyMatrixArea::entryWith(const std::array<int, 4>& codes, const QString& text) const
{
    // A given text is kept; an empty one means the text is made from the codes.
    return {codes, text.isEmpty() ? keyCodeToString(codes[0], codes[1], codes[2], codes[3]) : text};
}

void KeyMatrixArea::setTexts(const QStringList& texts)
{
    if (texts == texts_)
        return;
    texts_ = texts;
    retext();
}

void KeyMatrixArea::setKeyNames(const QStringList& names)
{
    if (names == keyNames_)
        return;
    keyNames_ = names;
    retext();
}

// Every text in the language now in use; what is unsaved stays unsaved.
void KeyMatrixArea::retext()
{
    // Each row keeps its codes but gets the text made from them, so a custom text is replaced.
    // saved_ gets the same treatment, so updateDirty's macro text comparison sets like against
    // like.
    const auto retexted = [this](QList<KeyEntry> rows) {
        for (KeyEntry& e : rows)
            e = entryWith(e.codes);
        return rows;
    };
    shown_.setRows(retexted(shown_.rows()));
    factory_.setRows(retexted(factory_.rows()));
    saved_ = retexted(saved_);
    emit textsChanged();
    updateDirty();
}

QVariantList KeyMatrixArea::gunPeriodList() const
{
    return QVariantList(periods_.cbegin(), periods_.cend());
}

void KeyMatrixArea::setGunPeriodList(const QVariantList& periods)
{
    QList<int> p;
    // Positions missing from the list become 0; anything past the third is dropped.
    for (qsizetype g = 0; g < 3; ++g)
        p.append(g < periods.size() ? periods[g].toInt() : 0);
    setGunPeriods(p);
}

void KeyMatrixArea::setGunPeriods(const QList<int>& periods)
{
    // Cut to three and padded with zeros: {5} becomes {5, 0, 0}.
    QList<int> p = periods.mid(0, 3);
    while (p.size() < 3)
        p.append(0);
    if (p == periods_)
        return;
    periods_ = p;
    // Until the matrix was first read, nothing went out that they could differ from.
    if (!loaded_)
        savedPeriods_ = p;
    emit gunPeriodsChanged();
    updateDirty();
}

void KeyMatrixArea::load(bool factory)
{
    QList<KeyEntry> shown;
    QList<KeyEntry> factoryRows;
    // Each button is read twice, from the chosen profile for shown and from the factory profile
    // for the copy; with factory true both reads are the same. Without readEntry every code is 0.
    for (int j = 0; j < kEntries; ++j) {
        const QVariantList stored =
            seams_.readEntry ? seams_.readEntry(j, factory) : QVariantList();
        const QVariantList fw = seams_.readEntry ? seams_.readEntry(j, true) : QVariantList();
        shown.append(entryWith(entryOf(stored)));
        factoryRows.append(entryWith(entryOf(fw)));
    }
    shown_.setRows(shown);
    factory_.setRows(factoryRows);
    // With saved equal to shown, periods matched and notSent cleared, updateDirty finds dirty
    // false after a load.
    saved_ = shown;
    savedPeriods_ = periods_;
    loaded_ = true;
    notSent_ = false;
    updateDirty();
}

keymatrix::Matrix KeyMatrixArea::matrix() const
{
    keymatrix::Matrix m{};
    const QList<KeyEntry>& rows = shown_.rows();
    // Entry n's code k goes to byte 4n + k, e.g. entry 2's code 3 to byte 11, each masked to its
    // low byte.
    for (int n = 0; n < kEntries && n < rows.size(); ++n)
        for (int k = 0; k < 4; ++k)
            m[size_t(4 * n + k)] = uint8_t(rows[n].codes[size_t(k)] & 0xFF);
    return m;
}

void KeyMatrixArea::sendShown()
{
    const keymatrix::Matrix m = matrix();
    // The stored matrix is the same one sent next.
    if (seams_.storeMatrix) {
        QVariantList values;
        for (uint8_t b : m)
            values.append(int(b));
        seams_.storeMatrix(values);
    }
    std::array<uint8_t, 3> periods{};
    for (size_t g = 0; g < 3; ++g)
        periods[g] = uint8_t(periods_[qsizetype(g)] & 0xFF);
    // A refusal is reported only when sendMatrix exists and returns false and a refuseNoLeftClick
    // seam is set; either way the periods count as gone out below.
    if (seams_.sendMatrix && !seams_.sendMatrix(m, periods) && seams_.refuseNoLeftClick)
        seams_.refuseNoLeftClick();
    savedPeriods_ = periods_;
    loaded_ = true;
}

void KeyMatrixArea::send()
{
    sendShown();
    updateDirty();
}

void KeyMatrixArea::save()
{
    // A refused send still stored the entries: what is saved is what the profile holds.
    sendShown();
    // saved_ takes the shown rows even after a refused send.
    saved_ = shown_.rows();
    notSent_ = false;
    updateDirty();
}

void KeyMatrixArea::setNotSent(bool notSent)
{
    // While set, dirty stays true whatever the entries and periods hold.
    notSent_ = notSent;
    updateDirty();
}

void KeyMatrixArea::setEntry(int index, int code0, int code1, int code2, int code3,
                             const QString& text)
{
    if (index < 0 || index >= shown_.count())
        return;
    // Codes are masked to bytes, e.g. 0x1F0 is stored as 0xF0.
    shown_.setRow(index, entryWith({code0 & 0xFF, code1 & 0xFF, code2 & 0xFF, code3 & 0xFF}, text));
    updateDirty();
}

void KeyMatrixArea::setEntryText(int index, const QString& text)
{
    if (index < 0 || index >= shown_.count())
        return;
    // Only the text changes; the codes are kept, so dirty moves only for a macro entry.
    KeyEntry e = shown_.rows()[index];
    e.text = text;
    shown_.setRow(index, e);
    updateDirty();
}

void KeyMatrixArea::restoreFactory()
{
    const QList<KeyEntry> factory = factory_.rows();
    // Bounded by all three counts, so a short factory list restores only its rows.
    for (int j = 0; j < kEntries && j < factory.size() && j < shown_.count(); ++j) {
        const KeyEntry& e = factory[j];
        shown_.setRow(j, e);
        // A macro entry's text serves as the macro name, stored under its code2 slot after the
        // signal.
        if (e.codes[0] == keymatrix::kMacroType) {
            emit factoryMacroRestored(e.codes[2], e.text);
            storeMacroName(e.codes[2], e.text);
        }
    }
    updateDirty();
}

void KeyMatrixArea::storeMacroName(int slot, const QString& name)
{
    if (seams_.storeMacroName)
        seams_.storeMacroName(slot, name);
}

bool KeyMatrixArea::checkOneLeftKey(int selected) const
{
    int lefts = 0;
    int leftKey = -1;
    const QList<KeyEntry>& rows = shown_.rows();
    for (int n = 0; n < rows.size(); ++n) {
        // A left-click button is a type 0x00 entry whose code2 is the left-click code; the last
        // one found is remembered.
        if (rows[n].codes[0] == 0x00 && rows[n].codes[2] == settingtable::kLeftClick) {
            ++lefts;
            leftKey = n;
        }
    }
    // Needs exactly one such button: with two left clicks it is false for every button, e.g. rows
    // 0 and 5 both left click give lefts 2.
    return lefts == 1 && selected == leftKey;
}

void KeyMatrixArea::updateDirty()
{
    const QList<KeyEntry>& shown = shown_.rows();
    // notSent, a size mismatch or changed periods make dirty without comparing rows; the loop
    // stops at the first differing entry.
    bool dirty = notSent_ || shown.size() != saved_.size() || periods_ != savedPeriods_;
    for (qsizetype n = 0; !dirty && n < shown.size(); ++n)
        dirty = !sameEntry(shown[n], saved_[n]);
    // dirtyChanged fires only when the value actually flips.
    if (dirty == dirty_)
        return;
    dirty_ = dirty;
    emit dirtyChanged();
}
