/*
 * Builds the text a key-matrix entry is shown with, and turns a choice's entry into eight-digit
 * hexadecimal text and back. kChoices holds each section's fixed choices as one run in dialog
 * order, and choices() cuts a section's run out of it as a span. keyCodeToString names key,
 * combination and macro entries directly. For other types it takes the kNameRules row of the
 * entry's type and looks for a choice in that row's section whose bytes match the entry's. textAt
 * turns a text index into a string, so a -1 fallback or an index past the language list gives "".
 */
#include "buttons/entrytext.h"

#include <algorithm>

namespace entrytext {

namespace {

// Keeps the table rows short; the four bytes go into the entry in order (type, p1, p2, p3).
constexpr keymatrix::Entry e(uint8_t type, uint8_t p1, uint8_t p2, uint8_t p3)
{
    return {type, p1, p2, p3};
}

// Any negative index, such as a rule's -1 fallback, or an index past the end gives an empty string
// rather than reading out of range.
QString textAt(const QStringList& texts, int index)
{
    return index >= 0 && index < texts.size() ? texts[index] : QString();
}

} // namespace

// The choices of a section must stay next to each other: choices() returns only the first unbroken
// run of a section, so a choice placed after another section's run would never be found.
const std::array<Choice, 38> kChoices = {{
    {Section::Mouse, 2, e(0x00, 0x00, 0xF0, 0x00)},     // Left Key
    {Section::Mouse, 3, e(0x00, 0x00, 0xF2, 0x00)},     // Middle Key
    {Section::Mouse, 4, e(0x00, 0x00, 0xF1, 0x00)},     // Right Key
    {Section::Mouse, 5, e(0x00, 0x00, 0xF4, 0x00)},     // Forward Key
    {Section::Mouse, 6, e(0x00, 0x00, 0xF3, 0x00)},     // Back Key
    {Section::Mouse, 7, e(0x00, 0xF0, 0x1E, 0x02)},     // Double Fire
    {Section::Media, 27, e(0x03, 0x00, 0x83, 0x01)},    // Player
    {Section::Media, 28, e(0x03, 0x00, 0xB5, 0x00)},    // Next
    {Section::Media, 29, e(0x03, 0x00, 0xB6, 0x00)},    // Previous
    {Section::Media, 30, e(0x03, 0x00, 0xB7, 0x00)},    // Stop
    {Section::Media, 31, e(0x03, 0x00, 0xE2, 0x00)},    // Mute
    {Section::Media, 32, e(0x03, 0x00, 0xCD, 0x00)},    // Play/Pause
    {Section::Media, 33, e(0x03, 0x00, 0xE9, 0x00)},    // Volume+
    {Section::Media, 34, e(0x03, 0x00, 0xEA, 0x00)},    // Volume-
    {Section::Dpi, 22, e(0x05, 0x00, 0x01, 0x00)},      // DPI+
    {Section::Dpi, 23, e(0x05, 0x00, 0x02, 0x00)},      // DPI-
    {Section::Dpi, 24, e(0x05, 0x00, 0x03, 0x00)},      // DPI LOOP
    {Section::Dpi, 56, e(0x05, 0x00, 0x04, 0x00)},      // Sniper Key
    {Section::Windows, 35, e(0x06, 0x00, 0x94, 0x01)},  // My PC
    {Section::Windows, 36, e(0x06, 0x00, 0x23, 0x02)},  // Index
    {Section::Windows, 37, e(0x06, 0x00, 0x21, 0x02)},  // Search
    {Section::Windows, 38, e(0x06, 0x04, 0x2C, 0x1B)},  // Max
    {Section::Windows, 39, e(0x06, 0x04, 0x2C, 0x11)},  // Min
    {Section::Windows, 40, e(0x06, 0x00, 0xE3, 0x07)},  // Desktop
    {Section::Windows, 41, e(0x06, 0x00, 0xE3, 0x15)},  // Run
    {Section::Shortcut, 42, e(0x07, 0x00, 0xE0, 0x11)}, // New
    {Section::Shortcut, 43, e(0x07, 0x00, 0xE0, 0x1B)}, // Cut
    {Section::Shortcut, 44, e(0x07, 0x00, 0xE0, 0x06)}, // Copy
    {Section::Shortcut, 45, e(0x07, 0x00, 0xE0, 0x19)}, // Paste
    {Section::Shortcut, 46, e(0x07, 0x00, 0xE0, 0x16)}, // Save
    {Section::Shortcut, 47, e(0x07, 0x00, 0xE0, 0x13)}, // Print
    {Section::Shortcut, 48, e(0x07, 0x00, 0xE0, 0x09)}, // Find
    {Section::Shortcut, 49, e(0x07, 0x00, 0xE0, 0x1C)}, // Redo
    {Section::Shortcut, 50, e(0x07, 0x00, 0xE0, 0x1D)}, // Undo
    {Section::Shortcut, 51, e(0x07, 0x00, 0xE0, 0x04)}, // Select All
    {Section::Gun, 53, e(0x08, 0x00, 0x01, 0x00)},      // One Gun
    {Section::Gun, 54, e(0x08, 0x00, 0x02, 0x00)},      // Two Gun
    {Section::Gun, 55, e(0x08, 0x00, 0x03, 0x00)},      // Three Gun
}};

// At most one rule is used per entry: the loop in keyCodeToString takes the first rule whose
// sceneType matches and returns from it.
const std::array<NameRule, 6> kNameRules = {{
    {0x00, Section::Mouse, false, kDoubleFireText},
    {0x03, Section::Media, true, -1},
    {0x05, Section::Dpi, false, -1},
    {0x06, Section::Windows, true, -1},
    {0x07, Section::Shortcut, true, -1},
    {0x08, Section::Gun, false, -1},
}};

std::span<const Choice> choices(Section section)
{
    // With no choice of the section, first is end, so the second search also gives end and the
    // span is empty.
    const auto first = std::find_if(kChoices.begin(), kChoices.end(),
                                    [section](const Choice& c) { return c.section == section; });
    // Searching from first finds where the section's run ends, which is the end of the table for
    // the last section.
    const auto last = std::find_if(first, kChoices.end(),
                                   [section](const Choice& c) { return c.section != section; });
    return {first, last};
}

QString keyCodeToString(const std::array<int, 4>& entry, const QStringList& texts,
                        const QStringList& keyNames, const QString& macroName)
{
    const auto [type, p1, p2, p3] = entry;
    switch (type) {
    case 0x01:
        return KeyCodeString::keycodeTostr(p1, keyNames);
    // Each set bit of p1 adds the name of code 0xE0 + bit, lowest bit first. For example p1 = 0x05
    // adds the names of 0xE0 and 0xE2, then p2's name if it is not 0, all joined by "+".
    case 0x02: {
        QStringList names;
        for (int bit = 0; bit < 8; ++bit) {
            if (p1 & (1 << bit))
                names << KeyCodeString::keycodeTostr(0xE0 + bit, keyNames);
        }
        if (p2 != 0)
            names << KeyCodeString::keycodeTostr(p2, keyNames);
        if (p3 != 0)
            names << KeyCodeString::keycodeTostr(p3, keyNames);
        return names.join(u'+');
    }
    case 0x04:
        return macroName;
    default:
        break;
    }
    // For example {0x03, 0x00, 0xB5, 0x00} takes the media rule, which also matches p3, and finds
    // the choice with text 28. {0x05, 0x00, 0x02, 0x07} takes the DPI rule, which ignores p3, and
    // gives text 23.
    for (const NameRule& rule : kNameRules) {
        if (rule.sceneType != type)
            continue;
        for (const Choice& c : choices(rule.section)) {
            if (c.entry[2] == p2 && (!rule.matchP3 || c.entry[3] == p3))
                return textAt(texts, c.text);
        }
        // No choice of the section matched; the mouse rule falls back to the Double Fire text, the
        // others to -1 and so "".
        return textAt(texts, rule.fallback);
    }
    // Reached only for types that no rule and no case names, such as 0x09.
    return {};
}

QString hexOf(const keymatrix::Entry& entry)
{
    // %02X gives two upper-case digits per byte, so {0x00, 0x00, 0xF0, 0x00} becomes "0000F000".
    return QString::asprintf("%02X%02X%02X%02X", entry[0], entry[1], entry[2], entry[3]);
}

keymatrix::Entry entryOf(const QString& hex)
{
    const auto digit = [](QChar c) -> int {
        if (c >= u'0' && c <= u'9')
            return c.unicode() - u'0';
        if (c >= u'a' && c <= u'f')
            return c.unicode() - u'a' + 10;
        if (c >= u'A' && c <= u'F')
            return c.unicode() - u'A' + 10;
        return -1;
    };
    keymatrix::Entry entry{};
    // Only exactly two digits per byte are accepted; any other length gives all zeros.
    if (hex.size() != 2 * qsizetype(entry.size()))
        return {};
    for (qsizetype i = 0; i < hex.size(); ++i) {
        const int d = digit(hex[i]);
        if (d < 0)
            return {};
        // Even positions fill a byte's high nibble and odd ones shift it up and add the low one.
        // In "0000F000", 'F' at 4 makes byte 2 0x0F, then '0' at 5 makes it 0xF0. A bad digit
        // anywhere returns all zeros, not the bytes read so far.
        entry[size_t(i / 2)] = uint8_t(entry[size_t(i / 2)] << 4 | d);
    }
    return entry;
}

} // namespace entrytext
