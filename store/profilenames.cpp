/*
 * Converts between stored profile-list strings and slot-numbered entries. Reading takes the last
 * character as the slot and leaves out entries that break the six-slot rule; writing appends the
 * slot digit again.
 */
#include "store/profilenames.h"

#include "store/namelists.h"

#include <algorithm>

ProfileNames readProfileNames(const QStringList& stored)
{
    QStringList list = stored;
    if (list.size() == 2 && list[1] == NameLists::Sentinel)
        list.removeLast();

    ProfileNames out;
    for (const QString& text : list) {
        // Empty text gives QChar() with code 0, so the slot is -48 and the entry is left out.
        // "abc" gives 'c' - '0' = 51, which is also out.
        const QChar digit = text.isEmpty() ? QChar() : text.back();
        const int slot = digit.unicode() - u'0';
        const bool taken = std::any_of(out.entries.cbegin(), out.entries.cend(),
                                       [slot](const ProfileName& p) { return p.slot == slot; });
        if (out.entries.size() >= ProfileNames::kMaxProfiles || slot < 0 ||
            slot >= ProfileNames::kMaxProfiles || taken) {
            out.leftOut = true;
            continue;
        }
        // "profile_13" becomes {3, "profile_1"}.
        out.entries.append({slot, text.chopped(1)});
    }
    return out;
}

QStringList profileNameEntries(const QList<ProfileName>& entries)
{
    QStringList out;
    out.reserve(entries.size());
    for (const ProfileName& p : entries)
        out << p.name + QChar(u'0' + p.slot);
    return out;
}
