#pragma once

#include <QString>
#include <QStringList>

#include <array>

// The rules of the automatic profile switching: whether it is on, the profile to use when no rule
// matches, and per profile slot the applications attached to it.
struct AutoProfileRules {
    static constexpr int kSlots = 10;
    static constexpr int kKeepProfile = -1; // fallback: leave the profile in use

    bool enabled = false;
    int fallback = kKeepProfile;
    std::array<QStringList, kSlots> apps;

    bool operator==(const AutoProfileRules&) const = default;

    // The slot an application belongs to: the lowest slot whose list holds one of the focused
    // window's ids, ignoring case; -1 when none does.
    int slotOf(const QStringList& windowIds) const;
    // What the focused window asks for: its slot, else the fallback (-1: keep the profile in use).
    int targetFor(const QStringList& windowIds) const;
    // Forgets what belongs to the slots that no longer hold a profile (a deleted profile): their
    // lists, and the fallback when it named one of them. True when anything changed.
    bool keepOnlySlots(const QList<int>& shownSlots);
};

// An application id as the user may type it: trimmed; empty when it cannot match anything
// (blank, or holding a control character).
QString normalisedApplicationId(const QString& id);

// The rules file "setting/autoProfile.bin" (INI):
//
//   [autoProfile]  enabled=true|false, fallback=-1 … 9
//   [apps]         0 … 9 = the application ids of that profile slot, in the INI list form
//
// A missing file means no rules. A file that is not what this program writes (not UTF-8, an
// unknown group or key, a value out of range, …) is read as no rules and logged; it is written
// over only by save(), which the program calls when the user edits the rules. save() replaces the
// file as a whole, so a reader sees the old or the new rules, never a mix.
class AutoProfileRulesFile {
public:
    enum class State { Missing, Read, Garbled };
    // Larger files are not rules this program wrote.
    static constexpr qint64 kMaxBytes = 256 * 1024;

    explicit AutoProfileRulesFile(const QString& path);

    AutoProfileRules load();
    // What the last load() found.
    State state() const { return state_; }
    bool save(const AutoProfileRules& rules);
    QString path() const { return path_; }

    // The rules in a settings text, and back; parse() returns false for a garbled text.
    static bool parse(const QString& iniPath, AutoProfileRules& rules, QString& why);

private:
    QString path_;
    State state_ = State::Missing;
};
