/*
 * Drives the macro page. A list model holds the macro names, and an area edits one macro at a
 * time, compares it with its saved copy, records keys into it and encodes it for the mouse. File
 * and device work goes through the seams callbacks; each may be absent and is then skipped.
 * Selecting, adding, importing or deleting a macro stops recording, moves current_, reloads the
 * actions with load and writes the name list back. Every edit of the actions is saved at once, and
 * dirty compares the shown actions and repeat count with what load or save last recorded.
 */
#include "model/macroarea.h"

#include "buttons/keycodestring.h"
#include "buttons/macroediting.h"
#include "model/settingtable.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// The leading whole number of a text, as the editor always read typed and stored numbers: "7x" is
// 7, "x" none.
std::optional<qlonglong> leadingNumber(const QString& text)
{
    // At most 18 digits are taken, so toLongLong cannot overflow a qlonglong; a longer run is read
    // as its first 18 digits. Example: "  -12ms" gives -12.
    static const QRegularExpression leading(QStringLiteral("^\\s*([+-]?\\d{1,18})"));
    const QRegularExpressionMatch m = leading.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1).toLongLong();
}

bool sameActions(const QList<MacroCode::Action>& a, const QList<MacroCode::Action>& b)
{
    // The four-iterator std::equal also compares lengths, so lists of different sizes differ.
    return std::equal(a.cbegin(), a.cend(), b.cbegin(), b.cend(),
                      [](const MacroCode::Action& x, const MacroCode::Action& y) {
                          // Only type and info are compared.
                          return x.type == y.type && x.info == y.info;
                      });
}

// An action given by the scene: a {type, info} map or a stored record.
std::optional<MacroCode::Action> actionOf(const QVariant& v)
{
    // A map needs a type readable as an int, or the action is dropped; a missing info becomes an
    // empty text.
    if (v.typeId() == QMetaType::QVariantMap) {
        const QVariantMap m = v.toMap();
        bool ok = false;
        const int type = m.value(QStringLiteral("type")).toInt(&ok);
        if (!ok)
            return std::nullopt;
        return MacroCode::Action{type, m.value(QStringLiteral("info")).toString()};
    }
    // A string goes through the stored-record parser; any other kind of variant is dropped.
    if (v.typeId() == QMetaType::QString)
        return MacroCode::parseRecord(v.toString());
    return std::nullopt;
}

} // namespace

// ---- MacroNameModel -----------------------------------------------------------------------------

int MacroNameModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: a valid parent has no child rows.
    return parent.isValid() ? 0 : count();
}

QVariant MacroNameModel::data(const QModelIndex& index, int role) const
{
    // Only the textValue role carries data.
    if (!index.isValid() || index.row() >= count() || role != TextValueRole)
        return {};
    return names_.at(index.row());
}

QHash<int, QByteArray> MacroNameModel::roleNames() const
{
    return {{TextValueRole, "textValue"}};
}

QVariantMap MacroNameModel::get(int position) const
{
    if (position < 0 || position >= count())
        return {};
    // Uses the same role name as roleNames, so the scene reads a row the same way by either route.
    return {{QStringLiteral("textValue"), names_.at(position)}};
}

void MacroNameModel::append(const QVariantMap& row)
{
    // Appends at the end; a row without textValue adds an empty name.
    insert(count(), row.value(QStringLiteral("textValue")).toString());
}

void MacroNameModel::reset(const QStringList& names)
{
    // After a reset, countChanged fires only when the size differs; a list of the same length only
    // resets the view.
    const bool countChanges = names.size() != names_.size();
    beginResetModel();
    names_ = names;
    endResetModel();
    if (countChanges)
        emit countChanged();
}

void MacroNameModel::insert(int position, const QString& name)
{
    // A position beyond either end is clamped, so insert always adds a row.
    position = std::clamp(position, 0, count());
    beginInsertRows({}, position, position);
    names_.insert(position, name);
    endInsertRows();
    emit countChanged();
}

void MacroNameModel::remove(int position)
{
    if (position < 0 || position >= count())
        return;
    beginRemoveRows({}, position, position);
    names_.removeAt(position);
    endRemoveRows();
    emit countChanged();
}

void MacroNameModel::rename(int position, const QString& name)
{
    if (position < 0 || position >= count())
        return;
    // The row count is unchanged, so only dataChanged for that index is emitted.
    names_[position] = name;
    const QModelIndex at = index(position);
    emit dataChanged(at, at, {TextValueRole});
}

// ---- MacroArea ----------------------------------------------------------------------------------

MacroArea::MacroArea(Seams seams, QObject* parent)
    : QObject(parent), seams_(std::move(seams)), names_(this), actions_(this),
      recorder_(actions_, this), keyNames_(KeyCodeString::builtInNames())
{
    // Every change of the action model rechecks dirty.
    connect(&actions_, &MacroActionModel::changed, this, &MacroArea::updateDirty);
    connect(&names_, &MacroNameModel::countChanged, this, [this] {
        // Rows added behind the area's back leave the selection where it was.
        if (current_ >= names_.count())
            setCurrent(-1);
    });
    // A full recorder is reported as a refusal.
    connect(&recorder_, &MacroRecorder::full, this, [this] { refuse(FullNotRecorded); });
}

void MacroArea::setSelectedAction(int position)
{
    // The keys walk past the ends of the list, an empty one too: no such action is selected.
    position = std::clamp(position, -1, actions_.count() - 1);
    // Example: with three actions, position 5 becomes 2 and -4 becomes -1; with none, both bounds
    // are -1, so every position becomes -1.
    if (position == selectedAction_)
        return;
    selectedAction_ = position;
    emit selectedActionChanged();
}

bool MacroArea::dirty() const
{
    return dirty_;
}

void MacroArea::setKeyNames(const QStringList& names)
{
    // New names also go to the recorder, so keys recorded from now on use them.
    if (names == keyNames_)
        return;
    keyNames_ = names;
    recorder_.setKeyNames(names);
    emit keyNamesChanged();
}

void MacroArea::setTexts(const QStringList& texts)
{
    if (texts == texts_)
        return;
    texts_ = texts;
    emit textsChanged();
}

void MacroArea::setSpokenForms(const QStringList& forms)
{
    if (forms == spokenForms_)
        return;
    // Spoken forms share textsChanged with the refusal texts.
    spokenForms_ = forms;
    emit textsChanged();
}

QString MacroArea::spoken(int type, const QString& info) const
{
    // Type 0 takes form 0, types 1 and 3 take form 1, and every other type takes form 2; a missing
    // form gives an empty template.
    const int form = type == 0 ? 0 : (type == 1 || type == 3 ? 1 : 2);
    return spokenForms_.value(form).arg(info);
}

// ---- The list of macros -------------------------------------------------------------------------

void MacroArea::init()
{
    // Without a reader the list empties.
    const QStringList read = seams_.readNames ? seams_.readNames() : QStringList{};
    names_.reset(read);
    // The current position survives a reload when it still exists; load is not called here, so the
    // shown actions stay as they were.
    setCurrent(current_ < names_.count() ? current_ : -1);
    // nameList_ holds the list as last read or written, separate from names_, which edits change
    // first.
    nameList_ = read;
    emit nameListChanged();
}

void MacroArea::write()
{
    // Taken from the model, so write publishes every insertion, removal and rename made so far.
    nameList_ = names_.names();
    if (seams_.writeNames)
        seams_.writeNames(nameList_);
    emit nameListChanged();
}

void MacroArea::select(int position)
{
    // A position no macro has (Up on an empty list) selects nothing new.
    if (position == current_ || position < -1 || position >= names_.count())
        return;
    // Recording stops before the switch, so a stop that saves writes to the macro being left.
    stopRecord();
    setCurrent(position);
    load();
}

QString MacroArea::freeName() const
{
    // Free in the list and on disk: a file no list names may still be the user's macro.
    return MacroEditing::freeName(names_.names(),
                                  [this](const QString& name) { return onDisk(name); });
}

QString MacroArea::newMacro()
{
    // Refused before a name is chosen, so a full list creates nothing.
    if (!MacroEditing::canAddMacro(names_.names())) {
        refuse(TooManyMacros);
        return {};
    }
    // The name enters the list and becomes current before load, so load reads the file just
    // created.
    const QString name = freeName();
    stopRecord();
    names_.insert(names_.count(), name);
    setCurrent(names_.count() - 1);
    if (seams_.createMacro)
        seams_.createMacro(name);
    load();
    write();
    return name;
}

void MacroArea::deleteCurrent()
{
    if (current_ < 0)
        return;
    stopRecord();
    const int position = current_;
    // The name is taken before the row goes; deleteMacro and macroDeleted both use it.
    const QString name = currentName();
    if (seams_.deleteMacro)
        seams_.deleteMacro(name);
    actions_.reset({});
    emit macroDeleted(name);
    names_.remove(position);
    // Example: deleting position 4 of 5 selects the new last row, 3; deleting the only macro
    // selects none, -1.
    setCurrent(names_.count() == 0 ? -1 : std::min(position, names_.count() - 1));
    load();
    write();
}

void MacroArea::importMacro()
{
    if (!MacroEditing::canAddMacro(names_.names())) {
        refuse(TooManyMacros);
        return;
    }
    stopRecord();
    const QString name = freeName();
    // The import lands at the current position, pushing the current macro down, or at the end when
    // none is selected.
    const int position = current_ >= 0 ? current_ : names_.count();
    const ImportOutcome outcome =
        seams_.importMacro ? seams_.importMacro(name) : ImportOutcome::Cancelled;
    // Cancelled: an empty macro of that name. Refused: nothing at all.
    if (outcome == ImportOutcome::Refused)
        return;
    // Without an import seam the outcome is Cancelled, so an empty macro is created when
    // createMacro exists.
    if (outcome == ImportOutcome::Cancelled && seams_.createMacro)
        seams_.createMacro(name);
    names_.insert(position, name);
    setCurrent(position);
    load();
    write();
}

void MacroArea::exportCurrent()
{
    if (current_ >= 0 && seams_.exportMacro)
        seams_.exportMacro(currentName());
}

void MacroArea::menuCommand(int entry)
{
    // Menu entries are 0, 1 and 2; any other entry does nothing.
    if (entry == 0)
        deleteCurrent();
    else if (entry == 1)
        importMacro();
    else if (entry == 2)
        exportCurrent();
}

bool MacroArea::rename(int position, const QString& text)
{
    if (position < 0 || position >= names_.count())
        return false;
    const QString old = names_.name(position);
    MacroEditing::NameRefusal refusal = MacroEditing::nameRefusal(names_.names(), old, text);
    // Looked up only for a usable name: the name becomes a path.
    if (refusal == MacroEditing::NameRefusal::None && onDisk(text))
        refusal = MacroEditing::NameRefusal::Taken;
    // Every refusal except Unchanged shows a message; Unchanged returns quietly.
    switch (refusal) {
    case MacroEditing::NameRefusal::None:
        break;
    case MacroEditing::NameRefusal::Unchanged:
        return false;
    case MacroEditing::NameRefusal::Empty:
        refuse(NameEmpty);
        return false;
    case MacroEditing::NameRefusal::Taken:
        refuse(NameTaken);
        return false;
    case MacroEditing::NameRefusal::Unusable:
        refuse(NameUnusable);
        return false;
    }
    // macroRenamed carries the old and new names and is emitted before the row changes.
    emit macroRenamed(old, text);
    names_.rename(position, text);
    // currentChanged is emitted by hand because current_ keeps its position while its name
    // changes.
    if (position == current_)
        emit currentChanged();
    write();
    return true;
}

// ---- The macro edited ---------------------------------------------------------------------------

QStringList MacroArea::loadFile(const QString& name) const
{
    // Without a loader every macro reads as a missing file.
    return seams_.loadMacro ? seams_.loadMacro(name) : QStringList{};
}

void MacroArea::load()
{
    setSelectedAction(-1);
    const QStringList stored = current_ >= 0 ? loadFile(currentName()) : QStringList{};
    QList<Action> shown;
    // Every line except the last is an action record, and the last holds the repeat count.
    // Example: {"1,a", "2,a", "5"} gives two actions and repeat 5.
    for (qsizetype i = 0; i + 1 < stored.size(); ++i) {
        // Records the editor cannot show are left out.
        const std::optional<Action> a = MacroCode::parseRecord(stored.at(i));
        // A record the parser rejects, or one with a type outside 0 to 4, is dropped.
        if (a && a->type >= 0 && a->type <= 4)
            shown << *a;
    }
    // A missing file: no actions, and the repeat count stays as it is.
    int repeat = repeat_;
    if (!stored.isEmpty()) {
        const std::optional<qlonglong> r = leadingNumber(stored.last());
        constexpr settingtable::Range times = settingtable::kMacroTimes;
        // An unreadable count becomes 0, not the previous count; a readable one is clamped into
        // kMacroTimes.
        repeat = r ? int(std::clamp<qlonglong>(*r, times.min, times.max)) : 0;
    }
    // What was read is what is saved before it is shown: dirty does not blink on the way.
    savedActions_ = shown;
    savedRepeat_ = repeat;
    actions_.reset(shown);
    setRepeat(repeat);
    updateDirty();
    emit loaded();
}

void MacroArea::save()
{
    if (current_ < 0)
        return;
    const QString name = currentName();
    QStringList records;
    records.reserve(actions_.count());
    // Each record is the type, a comma and the info, the form parseRecord reads back.
    for (const Action& a : actions_.actions())
        records << QString::number(a.type) + QLatin1Char(',') + a.info;
    // A file removed behind the editor's back is written again rather than losing the edit.
    if (seams_.saveMacro && !seams_.saveMacro(name, records, repeat_) && seams_.createMacro &&
        seams_.createMacro(name))
        seams_.saveMacro(name, records, repeat_);
    // markSaved runs whatever saveMacro returned.
    markSaved();
    emit macroSaved(name);
}

int MacroArea::encodedSize() const
{
    // The size of the shown macro as it would be sent, using the same encoder as sending.
    return int(encode(actions_.actions(), repeat_).size());
}

void MacroArea::removeAction()
{
    const int at = selectedAction_;
    // With no selection, or one past the list, nothing is removed and nothing is saved.
    if (at < 0 || at >= actions_.count())
        return;
    actions_.remove(at);
    // The remaining count and the old position choose the next selection; the removal is saved at
    // once.
    setSelectedAction(MacroEditing::selectionAfterDelete(actions_.count(), at));
    save();
}

bool MacroArea::checkRoom()
{
    if (MacroEditing::hasRoom(actions_.actions()))
        return true;
    refuse(FullNotInserted);
    return false;
}

void MacroArea::insertAt(int at, const QList<Action>& actions, int select)
{
    actions_.insert(at, actions);
    setSelectedAction(select);
    save();
}

void MacroArea::insertAction(int what)
{
    // A delay keeps click at 0, which it never uses.
    uint8_t click = 0;
    switch (what) {
    case InsertDelay:
        break;
    case InsertLeftClick:
        click = settingtable::kLeftClick;
        break;
    case InsertMiddleClick:
        click = settingtable::kMiddleClick;
        break;
    case InsertRightClick:
        click = settingtable::kRightClick;
        break;
    default:
        // Unknown kinds return before the room check, so they raise no refusal.
        return;
    }
    if (!checkRoom())
        return;
    const int count = actions_.count();
    if (what == InsertDelay) {
        const MacroEditing::Insertion place = MacroEditing::delayInsertion(count, selectedAction_);
        // A delay is one type-0 action whose info is the delay in milliseconds.
        insertAt(place.at, {Action{0, QString::number(MacroEditing::kInsertedDelayMs)}},
                 place.select);
        return;
    }
    const QString name = KeyCodeString::keycodeTostr(click, keyNames_);
    const MacroEditing::Insertion place = MacroEditing::mouseKeyInsertion(count, selectedAction_);
    // A mouse key becomes a press and release pair, types 3 and 4, named through the key-name
    // list.
    insertAt(place.at, {Action{3, name}, Action{4, name}}, place.select);
}

void MacroArea::insertKey(const QString& keyName)
{
    // No room check happens here; actionCommand checks room before key capture starts.
    if (keyName.isEmpty()) {
        refuse(NoKey);
        return;
    }
    const MacroEditing::Insertion place =
        MacroEditing::keyInsertion(actions_.count(), selectedAction_);
    // Types 1 and 2: the key's press, then its release.
    insertAt(place.at, {Action{1, keyName}, Action{2, keyName}}, place.select);
}

bool MacroArea::actionCommand(int entry)
{
    // Entry 0 removes, entry 2 starts key capture, and any other entry is passed to insertAction
    // as its insertion kind.
    if (entry == 0) {
        removeAction();
        return false;
    }
    if (entry != 2) {
        insertAction(entry);
        return false;
    }
    if (!checkRoom())
        return false;
    // Capture starts with no key code, so the first input records the name to fall back to.
    insertCode_ = -1;
    return true;
}

void MacroArea::insertInput(int usbCode)
{
    // Codes from the left-click code up are mouse buttons and give no name, as does a code with no
    // key name.
    const QString name = usbCode < settingtable::kLeftClick
                             ? KeyCodeString::keycodeTostr(usbCode, keyNames_)
                             : QString();
    if (name.isEmpty())
        return;
    // On a new code the name shown so far is remembered, so confirmInsert can return to it.
    if (usbCode != insertCode_) {
        insertCode_ = usbCode;
        nameBeforeInsertCode_ = insertName_;
    }
    if (name == insertName_)
        return;
    insertName_ = name;
    emit insertNameChanged();
}

void MacroArea::confirmInsert(int byKeyCode)
{
    // When the confirming key is the last code captured, its name is undone. Example: capture A,
    // then Enter; confirming with Enter's code inserts A, not Enter.
    if (insertCode_ >= 0 && insertCode_ == byKeyCode && insertName_ != nameBeforeInsertCode_) {
        insertName_ = nameBeforeInsertCode_;
        emit insertNameChanged();
    }
    insertKey(insertName_);
}

void MacroArea::setDelayText(int position, const QString& text)
{
    if (position < 0 || position >= actions_.count())
        return;
    // An unreadable text leaves the delay as it was but still saves; a readable one is clamped
    // into kMacroDelay, so a huge value becomes the range maximum.
    if (const std::optional<qlonglong> value = leadingNumber(text)) {
        constexpr settingtable::Range delay = settingtable::kMacroDelay;
        actions_.setInfo(position,
                         QString::number(std::clamp<qlonglong>(*value, delay.min, delay.max)));
    }
    save();
}

void MacroArea::setRepeatText(const QString& text)
{
    // setRepeat rechecks dirty before the save marks the new count as saved.
    setRepeat(MacroEditing::repeatOf(text));
    save();
}

// ---- Recording ----------------------------------------------------------------------------------

void MacroArea::toggleRecord(int keyCode)
{
    // The same key both starts and stops recording.
    if (recorder_.recording()) {
        stopRecord(keyCode);
        return;
    }
    recorder_.start(keyCode);
    setSelectedAction(-1);
}

void MacroArea::stopRecord(int stopKeyCode)
{
    if (!recorder_.recording())
        return;
    // Saves only when stop reports true.
    if (recorder_.stop(stopKeyCode))
        save();
}

int MacroArea::recordKey(bool isDown, int usbCode, int ticks)
{
    return recorder_.key(isDown, usbCode, ticks);
}

// ---- Sending ------------------------------------------------------------------------------------

QByteArray MacroArea::encode(const QList<Action>& actions, int repeat) const
{
    // An encode seam replaces the MacroCode encoder for sizing and sending alike.
    if (seams_.encode)
        return seams_.encode(actions, repeat, keyNames_);
    return MacroCode::encode(actions, repeat, keyNames_);
}

QVariantList MacroArea::numbers(const QList<Action>& actions, const QVariant& repeat) const
{
    bool ok = false;
    const qlonglong r = repeat.toLongLong(&ok);
    QVariantList out;
    // The repeat is clamped to 0 to 0xFFFF, and an unreadable one counts as 0. Each byte goes
    // through uint8_t, so bytes above 127 come out as 128 to 255 rather than negative.
    for (char b : encode(actions, ok ? int(std::clamp<qlonglong>(r, 0, 0xFFFF)) : 0))
        out << int(uint8_t(b));
    return out;
}

QVariantList MacroArea::deCode(const QVariantList& actionList, const QVariant& repeat) const
{
    QList<Action> actions;
    for (const QVariant& v : actionList) {
        // Items actionOf cannot read are skipped; the rest keep their order.
        if (const std::optional<Action> a = actionOf(v))
            actions << *a;
    }
    return numbers(actions, repeat);
}

QVariantList MacroArea::deCodeShown(const QVariant& repeat) const
{
    return numbers(actions_.actions(), repeat);
}

void MacroArea::sendMacro(const QVariant& slot, const QString& macroName) const
{
    const QStringList stored = loadFile(macroName);
    // An empty or missing file sends nothing.
    if (stored.isEmpty())
        return;
    QList<Action> actions;
    // Unlike load, every parsed record is sent, whatever its type.
    for (qsizetype i = 0; i + 1 < stored.size(); ++i) {
        if (const std::optional<Action> a = MacroCode::parseRecord(stored.at(i)))
            actions << *a;
    }
    bool ok = false;
    // The count is read as a plain number through QVariant, not by leadingNumber, so "5x" counts
    // as 0 here.
    const qlonglong r = QVariant(stored.last()).toLongLong(&ok);
    const QByteArray bytes = encode(actions, ok ? int(std::clamp<qlonglong>(r, 0, 0xFFFF)) : 0);
    // The whole number names the slot, not its low byte; an unreadable one names none.
    const qulonglong to = slot.toULongLong(&ok);
    if (!ok || !seams_.sendBlock)
        return;
    // The lambda holds its own copies of the callback, the bytes and the slot, so a runner may
    // call it later.
    const auto send = [sendBlock = seams_.sendBlock, bytes, to] { sendBlock(bytes, to); };
    // When a send runner is set, it decides when the send runs; otherwise the send runs at once.
    if (sendRunner_)
        sendRunner_(send);
    else
        send();
}

// ---- Private ------------------------------------------------------------------------------------

void MacroArea::setCurrent(int position)
{
    if (position == current_)
        return;
    current_ = position;
    emit currentChanged();
}

void MacroArea::setRepeat(int repeat)
{
    // An equal count emits nothing; a change rechecks dirty.
    if (repeat == repeat_)
        return;
    repeat_ = repeat;
    emit repeatChanged();
    updateDirty();
}

void MacroArea::refuse(Refusal why)
{
    // These English texts go out with refused and are the fallback for refusedText.
    static const QHash<int, QString> english{
        {NameTaken, QStringLiteral("Not renamed: a macro of that name exists already.")},
        {NameEmpty, QStringLiteral("Not renamed: the name is empty.")},
        {NameUnusable, QStringLiteral("Not renamed: that name cannot be a file name.")},
        {FullNotRecorded, QStringLiteral("Not recorded: the macro is full.")},
        {FullNotInserted, QStringLiteral("Not inserted: the macro is full.")},
        {NoKey, QStringLiteral("Not inserted: no key was pressed.")},
        {TooManyMacros, QStringLiteral("Not added: there are 100 macros already.")},
    };
    emit refused(why, english.value(why));
    const QString own = texts_.value(why);
    // A text from texts_, indexed by the refusal value, is used when it is not empty.
    emit refusedText(own.isEmpty() ? english.value(why) : own);
}

void MacroArea::markSaved()
{
    savedActions_ = actions_.actions();
    savedRepeat_ = repeat_;
    updateDirty();
}

void MacroArea::updateDirty()
{
    // Dirty when the repeat count, or any action's type or info, differs from the last saved copy;
    // dirtyChanged fires only when that result flips.
    const bool now = repeat_ != savedRepeat_ || !sameActions(actions_.actions(), savedActions_);
    if (now == dirty_)
        return;
    dirty_ = now;
    emit dirtyChanged();
}
