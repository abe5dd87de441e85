#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The profile list as the name list of profiles stores it: one string per entry, the profile's
// name followed directly by its slot as one digit ("profile_13" is "profile_1" in slot 3). This is
// the one reader of that list; the screen's list and the automatic profiles both use it.
//
// The rule: at most six entries, slots 0 to 5. An entry whose last character is not a digit from 0
// to 5, whose slot an earlier entry took, or that comes after the sixth taken entry is left out:
// taken, it would share or invent a profile file. Names are kept whole, whatever their length.
struct ProfileName {
    int slot = 0;
    QString name;
    bool operator==(const ProfileName&) const = default;
};

struct ProfileNames {
    static constexpr int kMaxProfiles = 6;

    QList<ProfileName> entries;
    // Some stored entry was left out: writing the list back would lose it for good.
    bool leftOut = false;
};

// Reads a stored list, the one-entry list's sentinel included or not.
ProfileNames readProfileNames(const QStringList& stored);
// The stored form of entries, in their order.
QStringList profileNameEntries(const QList<ProfileName>& entries);
