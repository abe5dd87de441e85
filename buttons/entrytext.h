#pragma once

#include "buttons/keycodestring.h"
#include "buttons/keymatrix.h"

#include <QString>
#include <QStringList>

#include <array>
#include <span>

// What the key function panel and the key assignment dialog show for a key-matrix entry, and the
// dialog's fixed choices it is read back from. Texts are indexes into the dialog's language texts
// (group "keyAssigment").
namespace entrytext {

// The dialog's sections of fixed choices.
enum class Section { Mouse, Media, Dpi, Windows, Shortcut, Gun };

// One fixed choice: the entry it writes (scene form) and the index of its text.
struct Choice {
    Section section;
    int text;
    keymatrix::Entry entry;
};

// In the dialog's order within each section.
extern const std::array<Choice, 38> kChoices;

// The choices of one section, in order.
std::span<const Choice> choices(Section section);

// How an entry of a scene type is named from a section's choices: by the choice whose p2 (and,
// with matchP3, p3) equal the entry's; the text fallback when none does (-1: no text).
struct NameRule {
    int sceneType;
    Section section;
    bool matchP3;
    int fallback;
};
extern const std::array<NameRule, 6> kNameRules;

// The text of a mouse button entry that names no single button: Double Fire.
constexpr int kDoubleFireText = 7;

// The text of an entry (type, p1, p2, p3 as the scene holds them):
//   0x00 mouse button   the choice of that button (p2), Double Fire for any other value
//   0x01 fire key       the key's name (p1)
//   0x02 combination    the modifiers of the mask p1 in bit order, then keys p2 and p3 when not 0,
//                       by name, joined by "+"
//   0x03 media, 0x06 Windows, 0x07 shortcut   the choice whose p2 and p3 match ("" for none)
//   0x04 macro          macroName (the name stored for the slot p2)
//   0x05 DPI, 0x08 gun  the choice whose p2 matches ("" for none)
//   any other type      ""
// texts: the dialog's language texts (a missing index is ""); keyNames: the key names of the
// current language (KeyCodeString).
QString keyCodeToString(const std::array<int, 4>& entry, const QStringList& texts,
                        const QStringList& keyNames, const QString& macroName);

// A choice's entry as the dialog writes it: eight hexadecimal digits, two per byte ("0000F000").
QString hexOf(const keymatrix::Entry& entry);
// The entry of such a text (either case); all zeros for a text that is not eight hexadecimal
// digits.
keymatrix::Entry entryOf(const QString& hex);

} // namespace entrytext
