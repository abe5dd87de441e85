/*
 * Holds the macro editor's rules without any widgets. Sizes come from MacroCode::encode, and
 * hasRoom gates record, which decides what a captured key event appends. The Insertion functions
 * give insert positions and the selection after an insert or delete. freeName, isValidName,
 * acceptsName and nameRefusal decide which names a macro may take, and repeatOf turns the Times
 * text into a repeat count.
 */
#include "buttons/macroediting.h"

#include "buttons/keycodestring.h"
#include "model/settingtable.h"
#include "store/inifiles.h"
#include "store/namelists.h"

#include <algorithm>

namespace MacroEditing {

namespace {

// Codes from this value up are recorded as mouse-button actions, lower ones as key actions.
constexpr int kFirstMouseCode = 0xF0;

bool hasSelection(int count, int selected)
{
    return selected >= 0 && selected < count;
}

// Inserted keys go to the end when the last action, or none, is selected.
bool appendsAtEnd(int count, int selected)
{
    return !hasSelection(count, selected) || selected == count - 1;
}

} // namespace

int encodedSize(const QList<Action>& actions)
{
    // Repeat 0 and the built-in key names are used because the repeat word and each key code take
    // fixed bytes, so neither changes the length.
    return int(MacroCode::encode(actions, 0).size());
}

bool hasRoom(const QList<Action>& actions)
{
    // Strictly below kBudget, so a full macro stops two bytes short of the 128-byte block.
    return encodedSize(actions) < kBudget;
}

int actionType(int usbCode, bool isDown)
{
    if (usbCode >= kFirstMouseCode)
        return isDown ? 3 : 4;
    return isDown ? 1 : 2;
}

// A press is the release type minus 1. A release with nothing held is ignored, so press, release,
// release, press still counts as held.
bool isHeld(const QList<Action>& actions, const QString& name, int releaseType)
{
    int held = 0;
    for (const Action& a : actions) {
        if (a.info != name)
            continue;
        if (a.type == releaseType - 1)
            ++held;
        else if (a.type == releaseType && held > 0)
            --held;
    }
    return held > 0;
}

Recorded record(const QList<Action>& actions, bool isDown, int usbCode, int ticks,
                bool recordDelays, const QStringList& keyNames)
{
    const QString name = KeyCodeString::keycodeTostr(usbCode, keyNames);
    // A code without a name is dropped without counting as full.
    if (name.isEmpty())
        return {};
    const Action action{actionType(usbCode, isDown), name};
    if (!hasRoom(actions)) {
        // Full; but the release of a key the macro holds down still goes in when it fits the
        // block, so that the macro does not end with the key held.
        if (isDown || !isHeld(actions, name, action.type))
            return {.append = {}, .resetTicks = false, .full = true};
        // A held key's release that would overflow the block is dropped too. Ticks are reset so
        // the next event does not carry the time spent waiting.
        if (encodedSize(actions + QList<Action>{action}) > kBlockBytes)
            return {.append = {}, .resetTicks = true, .full = true};
        return {{action}, true};
    }
    // The delay is the time since the last action, e.g. 7 ticks give a delay of "70" ms. An empty
    // macro gets no delay before its first action.
    if (!actions.isEmpty() && recordDelays)
        return {{Action{0, QString::number(ticks * kTickMs)}, action}, true};
    return {{action}, true};
}

Insertion delayInsertion(int count, int selected)
{
    const int at = hasSelection(count, selected) ? selected : count;
    return {at, at};
}

Insertion keyInsertion(int count, int selected)
{
    // Press and release go before the selected action, pushing it two places on. With 5 actions
    // and 2 selected, both go in at 2 and the old action, now at 4, stays selected.
    if (appendsAtEnd(count, selected))
        return {count, count + 1};
    return {selected, selected + 2};
}

Insertion mouseKeyInsertion(int count, int selected)
{
    // With 5 actions and 1 selected, the press goes to 2 and its release, at 3, is selected.
    const int at = appendsAtEnd(count, selected) ? count : selected + 1;
    return {at, at + 1};
}

int selectionAfterDelete(int count, int selected)
{
    // With no actions left this gives -1, so nothing is selected.
    return std::min(selected, count - 1);
}

bool canAddMacro(const QStringList& names)
{
    return names.size() < kMaxMacros;
}

QString freeName(const QStringList& names)
{
    return freeName(names, {});
}

QString freeName(const QStringList& names, const std::function<bool(const QString&)>& onDisk)
{
    const auto taken = [&](const QString& name) {
        return names.contains(name) || (onDisk && onDisk(name));
    };
    int i = 0;
    // The search stops at kMaxMacros, so with all of Macro_0 to Macro_99 taken it returns
    // Macro_100 even if that is taken too.
    while (i < kMaxMacros && taken(QString(kNamePrefix) + QString::number(i)))
        ++i;
    return QString(kNamePrefix) + QString::number(i);
}

bool isValidName(const QString& name)
{
    return !name.isEmpty() && name != NameLists::Sentinel && IniFiles::isPlainFileName(name);
}

bool acceptsName(const QStringList& names, const QString& text)
{
    return isValidName(text) && !names.contains(text);
}

NameRefusal nameRefusal(const QStringList& names, const QString& current, const QString& text)
{
    // The unchanged check comes first because the current name is in names and would otherwise
    // count as Taken; Taken is reported before Unusable.
    if (text == current)
        return NameRefusal::Unchanged;
    if (text.isEmpty())
        return NameRefusal::Empty;
    if (names.contains(text))
        return NameRefusal::Taken;
    if (!isValidName(text))
        return NameRefusal::Unusable;
    return NameRefusal::None;
}

int repeatOf(const QString& text)
{
    bool ok = false;
    const qlonglong n = text.trimmed().toLongLong(&ok);
    // Text that is not a number, 0 or a negative value gives 1; larger values are capped at
    // kMacroTimes.max.
    if (!ok || n < 1)
        return 1;
    return int(std::min<qlonglong>(n, settingtable::kMacroTimes.max));
}

} // namespace MacroEditing
