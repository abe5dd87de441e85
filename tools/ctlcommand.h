#pragma once

#include "service/bustypes.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

// The command line of meridax-mousectl, read into a request, and what it prints, as plain aligned
// text or as JSON (--json, anywhere on the line).
namespace ctl {

// Exit statuses.
enum Status {
    kDone = 0,
    kNotRunning = 1, // the program is not running, or no mouse is connected
    kUsage = 2,
    kRefused = 3, // a value that does not exist or is not offered; the reason is printed
    kNotSent = 4, // the mouse did not take it; what was not sent and why is printed
};

struct Command {
    enum class Kind {
        Help,
        Version,
        Status,
        ProfileList,
        ProfileSet,
        ProfileNext,
        ProfilePrev,
        DpiStage,
        Rate,
        Backup,
        Restore
    };
    Kind kind = Kind::Help;
    bool json = false;
    bool dryRun = false;
    bool force = false; // backup: write over a regular file that is no backup of this program
    std::optional<int> number; // the stage, the rate, or the profile given as a number
    QString text;              // the profile as given, the file, or a number too large for int
    int fileArgument = -1;     // backup, restore: the index of the file among the arguments
};

// Either the command or what is wrong with the line.
struct Parsed {
    std::optional<Command> command;
    QString error;
};
Parsed parse(const QStringList& arguments); // without the program's name

QString usage();

// A text from the program (a profile name) as a terminal shows it safely: control characters
// escaped (\n, \t, \e, \xNN), a backslash doubled.
QString shown(const QString& text);

// The profile meant by text: the listed slot when it is a number that names one, else the listed
// profile of that name (exactly, or ignoring case when only one matches). Nothing when none is.
std::optional<int> resolveProfile(const BusProfiles& profiles, const QString& text);

// Lines of label and value, the values in one column.
QString aligned(const QList<QPair<QString, QString>>& rows);

// What the commands print. properties: the interface's properties as read from the bus.
QString statusText(const QVariantMap& properties, const BusProfiles& profiles);
QJsonObject statusJson(const QVariantMap& properties, const BusProfiles& profiles);
QString profilesText(const BusProfiles& profiles, int inUse);
QJsonValue profilesJson(const BusProfiles& profiles, int inUse);
QString profileText(const BusProfiles& profiles, int slot);
QJsonObject profileJson(const BusProfiles& profiles, int slot);
QString changesText(const BusChanges& changes);
QJsonArray changesJson(const BusChanges& changes);

} // namespace ctl
