#pragma once

#include "buttons/macrocode.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The macro editor's rules, apart from how it looks: what recording appends, how much a macro may
// hold, where inserted actions go and which names a macro may take.
namespace MacroEditing {

using Action = MacroCode::Action;

constexpr int kMaxMacros = 100;
// A new action is taken while the encoding is shorter than this; the block itself holds 128.
constexpr int kBudget = 126;
constexpr int kBlockBytes = MacroCode::kBlockSize;
// Milliseconds of a delay the action menu inserts.
constexpr int kInsertedDelayMs = 50;
// The recording timer's tick.
constexpr int kTickMs = 10;
// What New and Import call a macro: the prefix and the first free number from 0 on.
constexpr QLatin1StringView kNamePrefix{"Macro_"};

// The encoded length of the actions in bytes (the repeat count and the key names do not change it).
int encodedSize(const QList<Action>& actions);
// Whether one more action may be added.
bool hasRoom(const QList<Action>& actions);

// The action type of a captured code: a key press or release (1, 2) below 0xF0, a mouse-button
// press or release (3, 4) from 0xF0 on.
int actionType(int usbCode, bool isDown);

// More presses than releases of the key name before the end (releaseType: 2 for a key, 4 for a
// mouse button).
bool isHeld(const QList<Action>& actions, const QString& name, int releaseType);

// What one captured key event does to the actions while recording.
struct Recorded {
    QList<Action> append; // appended in this order
    bool resetTicks = false;
    // The event was dropped, or not all of it taken, because the macro is full.
    bool full = false;
    friend bool operator==(const Recorded&, const Recorded&) = default;
};
// ticks: 10-ms ticks since the last recorded action; recordDelays: the Delay switch. A code
// without a name in keyNames is not recorded (it would be sent as no key). The first action comes
// without a delay; later ones after a delay of the ticks when the switch is set. Once the macro
// holds kBudget bytes, only the release of a key it holds down is still taken, without its delay,
// and only while the block has room for it. An event dropped for want of room says so (full).
Recorded record(const QList<Action>& actions, bool isDown, int usbCode, int ticks,
                bool recordDelays, const QStringList& keyNames);

// Where the action menu inserts, with count actions and the action selected (-1: none): at is the
// position of the first inserted action; select the action selected afterwards.
struct Insertion {
    int at = 0;
    int select = 0;
    friend bool operator==(const Insertion&, const Insertion&) = default;
};
// A delay: before the selected action, or at the end.
Insertion delayInsertion(int count, int selected);
// A key's press and release (Insert Key): at the end when the last action or none is selected,
// else before the selected action, which stays selected.
Insertion keyInsertion(int count, int selected);
// A mouse button's press and release: at the end when the last action or none is selected, else
// after the selected action; the release is selected.
Insertion mouseKeyInsertion(int count, int selected);
// The action selected after the selected one was deleted, count actions remaining.
int selectionAfterDelete(int count, int selected);

// Whether the list can take another macro.
bool canAddMacro(const QStringList& names);
// "Macro_" and the first number from 0 that no name in the list has ("Macro_100" when all are).
QString freeName(const QStringList& names);
// The same, skipping too the names onDisk says have a file: a file no list names may still be the
// user's macro.
QString freeName(const QStringList& names, const std::function<bool(const QString&)>& onDisk);
// A name the macro's file can carry and the name list keeps: not empty, not the name list's
// filler, and a plain file name (IniFiles::isPlainFileName).
bool isValidName(const QString& name);
// A rename to text is taken: a valid name that no macro in the list has (the unchanged name counts
// as taken).
bool acceptsName(const QStringList& names, const QString& text);

// Why a rename of the macro named current to text is not taken (None: it is). An unchanged name
// is no rename and refuses nothing the user has to be told.
enum class NameRefusal { None, Unchanged, Empty, Taken, Unusable };
NameRefusal nameRefusal(const QStringList& names, const QString& current, const QString& text);

// The repeat count the Times field keeps for a typed text: a macro runs at least once, so an
// empty field, 0 or no number is 1; at most 65535.
int repeatOf(const QString& text);

} // namespace MacroEditing
