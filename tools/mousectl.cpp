// meridax-mousectl: the running program from a terminal, a script or a desktop hotkey, over its
// session-bus interface (com.meridax.Mouse1). See ctlcommand.h for the commands and exit statuses.
#include "backupfile.h"
#include "ctlcommand.h"

#include "service/busnames.h"
#include "service/bustypes.h"
#include "store/backup.h"
#include "store/inifiles.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTextStream>

namespace {

// Used as the prefix of every error line and as the application name.
const QString kName = QStringLiteral("meridax-mousectl");

// Prints the reason to stderr and returns the status, so that callers can return fail(...)
// directly.
int fail(int status, const QString& why)
{
    QTextStream(stderr) << kName << ": " << why << "\n";
    return status;
}

void print(const QString& text)
{
    QTextStream(stdout) << text;
}

// Compact, on one line, for scripts. Any value that is not an array is written as an object, so a
// scalar becomes an empty object.
void printJson(const QJsonValue& value)
{
    const QJsonDocument doc =
        value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject());
    QTextStream(stdout) << QString::fromUtf8(doc.toJson(QJsonDocument::Compact)) << "\n";
}

// Sends method calls to the running program over the session bus. After a failed call it holds the
// exit status whose line was already printed, which callers return through status() once a call
// gives nothing.
class Program {
public:
    explicit Program(QDBusConnection bus) : bus_(std::move(bus)) {}

    // The reply, or the exit status with its line printed.
    std::optional<QDBusMessage> call(const QString& method, const QVariantList& args = {},
                                     const QString& interface = QLatin1String(busnames::kInterface))
    {
        QDBusMessage m = QDBusMessage::createMethodCall(
            QLatin1String(busnames::kService), QLatin1String(busnames::kPath), interface, method);
        m.setArguments(args);
        QElapsedTimer waited;
        waited.start();
        // Blocks for up to kCallTimeoutMs. Any reply that is not a ReplyMessage is handled as an
        // error below.
        const QDBusMessage reply = bus_.call(m, QDBus::Block, busnames::kCallTimeoutMs);
        if (reply.type() == QDBusMessage::ReplyMessage)
            return reply;
        // The program's own errors print its message with their own status. Every other bus error
        // means kNotRunning. For NoReply and Timeout, an error that comes more than one second
        // before the timeout is taken as the program ending: with a 10 s timeout, an error after 2
        // s reads "ended before it answered", and one after 10 s reads "did not answer".
        const QString name = reply.errorName();
        if (name == QLatin1String(busnames::kErrorRefused))
            status_ = fail(ctl::kRefused, reply.errorMessage());
        else if (name == QLatin1String(busnames::kErrorNotSent))
            status_ = fail(ctl::kNotSent, reply.errorMessage());
        else if (name == QLatin1String(busnames::kErrorNoMouse))
            status_ = fail(ctl::kNotRunning, QStringLiteral("no mouse is connected"));
        else if (name == QLatin1String("org.freedesktop.DBus.Error.NoReply") ||
                 name == QLatin1String("org.freedesktop.DBus.Error.Timeout"))
            // The same error when the program ended (quit, killed) before its answer.
            status_ = fail(ctl::kNotRunning,
                           waited.elapsed() < busnames::kCallTimeoutMs - 1000
                               ? QStringLiteral("the program ended before it answered")
                               : QStringLiteral("the program did not answer within %1 s")
                                     .arg(busnames::kCallTimeoutMs / 1000));
        else if (name == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") ||
                 name == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner"))
            status_ = fail(ctl::kNotRunning, QStringLiteral("the program is not running"));
        else
            status_ = fail(ctl::kNotRunning, reply.errorMessage());
        return std::nullopt;
    }

    // Reads every property of the program's interface in one GetAll call on the standard
    // Properties interface. The first reply argument is the property map.
    std::optional<QVariantMap> properties()
    {
        const auto reply = call(QStringLiteral("GetAll"), {QLatin1String(busnames::kInterface)},
                                QStringLiteral("org.freedesktop.DBus.Properties"));
        if (!reply)
            return std::nullopt;
        return qdbus_cast<QVariantMap>(reply->arguments().value(0));
    }

    // Needs the bus types registered (main does this first), or the cast cannot turn the Profiles
    // property into profiles.
    static BusProfiles profilesOf(const QVariantMap& properties)
    {
        return qdbus_cast<BusProfiles>(properties.value(QStringLiteral("Profiles")));
    }

    int status() const { return status_; }

private:
    QDBusConnection bus_;
    // Starts as done and is overwritten by each failed call.
    int status_ = ctl::kDone;
};

// The program's own data folder (its kept backups and restore journal), never a backup's target.
QByteArray programDataFolder()
{
    // An empty location gives an empty folder, so writeBackupFile is given no extra folder to
    // refuse. The name is encoded to the system's bytes, like the file path it is compared with.
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return base.isEmpty() ? QByteArray()
                          : QFile::encodeName(base + QStringLiteral("/meridax-mouse"));
}

// A stage or rate too large to be a number of the interface: refused as the program refuses one
// out of range.
int refuseTooLarge(const ctl::Command& c, Program& program)
{
    // Any rate too large for int is outside the fixed list, so it is refused without asking the
    // program. A stage needs the mouse's stage count, which only the properties give.
    if (c.kind == ctl::Command::Kind::Rate)
        return fail(ctl::kRefused,
                    QStringLiteral("%1 Hz is not offered: the rates are 125, 250, 500, 1000 Hz")
                        .arg(c.text));
    const auto p = program.properties();
    if (!p)
        return program.status();
    // Without a mouse there is no stage count to quote, so this reports no mouse, as a call would.
    if (!p->value(QStringLiteral("Connected")).toBool())
        return fail(ctl::kNotRunning, QStringLiteral("no mouse is connected"));
    const int stages = p->value(QStringLiteral("DpiStages")).toInt();
    return fail(
        ctl::kRefused,
        stages == 1
            ? QStringLiteral("stage %1 is not in use: the mouse uses stage 1 only").arg(c.text)
            : QStringLiteral("stage %1 is not in use: the mouse uses stages 1 to %2")
                  .arg(c.text)
                  .arg(stages));
}

// Returns the exit status of one command. file holds the raw bytes of the backup or restore
// argument and is empty for other commands.
int run(const ctl::Command& c, const QByteArray& file, Program& program)
{
    using K = ctl::Command::Kind;
    switch (c.kind) {
    case K::Help:
    case K::Version:
        // Help and version are answered in main before the bus is reached.
        break;
    case K::Status:
    case K::ProfileList: {
        // Status and profile list share one property read, and the profile in use comes from the
        // same map.
        const auto p = program.properties();
        if (!p)
            return program.status();
        const BusProfiles profiles = Program::profilesOf(*p);
        const int inUse = p->value(QStringLiteral("Profile")).toInt();
        if (c.kind == K::Status)
            c.json ? printJson(ctl::statusJson(*p, profiles))
                   : print(ctl::statusText(*p, profiles));
        else
            c.json ? printJson(ctl::profilesJson(profiles, inUse))
                   : print(ctl::profilesText(profiles, inUse));
        return ctl::kDone;
    }
    case K::ProfileSet:
    case K::ProfileNext:
    case K::ProfilePrev: {
        const auto p = program.properties();
        if (!p)
            return program.status();
        // Checked before the profile is resolved, so a missing mouse is reported ahead of a
        // missing profile.
        if (!p->value(QStringLiteral("Connected")).toBool())
            return fail(ctl::kNotRunning, QStringLiteral("no mouse is connected"));
        const BusProfiles profiles = Program::profilesOf(*p);
        int slot = -1;
        if (c.kind == K::ProfileSet) {
            const std::optional<int> found = ctl::resolveProfile(profiles, c.text);
            // The wording follows how the profile was given: "profile set 7", with no slot 7 and
            // no profile named "7", reports no profile in slot 7.
            if (!found)
                return fail(ctl::kRefused,
                            c.number ? QStringLiteral("there is no profile in slot %1").arg(c.text)
                                     : QStringLiteral("there is no profile named %1").arg(c.text));
            if (!program.call(QStringLiteral("SwitchProfile"), {*found}))
                return program.status();
            slot = *found;
        } else {
            // Steps by +1 or −1. The first reply argument is the slot now in use, named from the
            // list read before the step.
            const auto reply =
                program.call(QStringLiteral("StepProfile"), {c.kind == K::ProfileNext ? 1 : -1});
            if (!reply)
                return program.status();
            slot = reply->arguments().value(0).toInt();
        }
        c.json ? printJson(ctl::profileJson(profiles, slot))
               : print(ctl::profileText(profiles, slot));
        return ctl::kDone;
    }
    case K::DpiStage:
        // A number is absent only when a whole number overflowed int in parse.
        if (!c.number)
            return refuseTooLarge(c, program);
        return program.call(QStringLiteral("SetDpiStage"), {*c.number}) ? ctl::kDone
                                                                        : program.status();
    case K::Rate:
        if (!c.number)
            return refuseTooLarge(c, program);
        return program.call(QStringLiteral("SetReportRate"), {*c.number}) ? ctl::kDone
                                                                          : program.status();
    case K::Backup: {
        // The program returns the backup's bytes and the names it left out. This tool, not the
        // program, writes the file, and the program's own data folder is among the places refused.
        const auto reply = program.call(QStringLiteral("Backup"));
        if (!reply)
            return program.status();
        const QByteArray data = reply->arguments().value(0).toByteArray();
        const QStringList leftOut = reply->arguments().value(1).toStringList();
        const ctl::BackupTarget written =
            ctl::writeBackupFile(file, data, c.force, programDataFolder());
        if (!written.refusal.isEmpty())
            return fail(ctl::kRefused, written.refusal);
        // Counts the "files" array of the backup's JSON. It is 0 when the data is not a JSON
        // object holding such an array.
        const qsizetype files =
            QJsonDocument::fromJson(data).object().value(QStringLiteral("files")).toArray().size();
        if (c.json) {
            printJson(
                QJsonObject{{QStringLiteral("file"), QString::fromLocal8Bit(written.path)},
                            {QStringLiteral("files"), qint64(files)},
                            {QStringLiteral("leftOut"), QJsonArray::fromStringList(leftOut)}});
        } else {
            print(QStringLiteral("%1 files backed up into %2\n")
                      .arg(files)
                      .arg(ctl::shownPath(written.path)));
            for (const QString& l : leftOut)
                print(QStringLiteral("left out: %1\n").arg(l));
        }
        return ctl::kDone;
    }
    case K::Restore: {
        // Read here, so that the program opens no path of ours: opened without blocking, a FIFO
        // or a device is refused at once, and too large a file is not even read.
        const IniFiles::UserFile in = IniFiles::readUserFile(file, Backup::kMaxFileSize);
        // The limit is given in whole MiB (integer division), so a limit below 1 MiB would read as
        // 0.
        if (in.refusal == IniFiles::UserFile::Refusal::TooLarge)
            return fail(ctl::kRefused,
                        Backup::Refusal{Backup::Refusal::TooLarge,
                                        QString::number(Backup::kMaxFileSize / (1024 * 1024))}
                            .text());
        // Any other refusal reads as a file that cannot be read, with the shown path and the
        // reason from IniFiles.
        if (in.refusal != IniFiles::UserFile::Refusal::None)
            return fail(ctl::kRefused,
                        Backup::Refusal{Backup::Refusal::CannotRead,
                                        QStringLiteral("%1: %2").arg(
                                            ctl::shownPath(file),
                                            IniFiles::userFileReason(in, Backup::kMaxFileSize))}
                            .text());
        const QByteArray& data = in.bytes;
        // The program gets only the bytes and the dry-run flag. It returns the changes and the
        // place where the earlier state is kept, which is printed only when not empty.
        const auto reply = program.call(QStringLiteral("Restore"), {data, c.dryRun});
        if (!reply)
            return program.status();
        const BusChanges changes = qdbus_cast<BusChanges>(reply->arguments().value(0));
        const QString kept = reply->arguments().value(1).toString();
        if (c.json) {
            QJsonObject o{{QStringLiteral("dryRun"), c.dryRun},
                          {QStringLiteral("changes"), ctl::changesJson(changes)}};
            if (!kept.isEmpty())
                o.insert(QStringLiteral("kept"), kept);
            printJson(o);
        } else {
            print(ctl::changesText(changes));
            if (!kept.isEmpty())
                print(QStringLiteral("The state before the restore is kept in %1\n").arg(kept));
        }
        return ctl::kDone;
    }
    }
    // Reached only by Help and Version, which break out of the switch.
    return ctl::kDone;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(kName);
    QCoreApplication::setApplicationVersion(QStringLiteral(MOUSE_VERSION));
    // Must come before any reply is cast to the bus types.
    registerBusTypes();

    // The program's name is dropped, so each index in Command is one less than its argv index.
    const ctl::Parsed parsed = ctl::parse(QCoreApplication::arguments().mid(1));
    if (!parsed.command) {
        QTextStream(stderr) << kName << ": " << parsed.error << "\n" << ctl::usage();
        return ctl::kUsage;
    }
    const ctl::Command& c = *parsed.command;
    // Help and version need no bus and work when the program is not running.
    if (c.kind == ctl::Command::Kind::Help) {
        print(ctl::usage());
        return ctl::kDone;
    }
    if (c.kind == ctl::Command::Kind::Version) {
        print(QStringLiteral("%1 %2\n").arg(kName, QCoreApplication::applicationVersion()));
        return ctl::kDone;
    }

    QDBusConnection bus = QDBusConnection::sessionBus();
    QDBusConnectionInterface* names = bus.isConnected() ? bus.interface() : nullptr;
    // Checked before any call, so an absent program or an unavailable session bus is reported as
    // not running without waiting for a timeout.
    if (!names || !names->isServiceRegistered(QLatin1String(busnames::kService)).value())
        return fail(ctl::kNotRunning, QStringLiteral("the program is not running"));
    // The bounds test leaves file empty for commands that take none, whose fileArgument is −1.
    Program program(bus);
    // The file as the system's bytes: a name that is not UTF-8 is the file it names.
    const QByteArray file = c.fileArgument >= 0 && c.fileArgument + 1 < argc
                                ? QByteArray(argv[c.fileArgument + 1])
                                : QByteArray();
    return run(c, file, program);
}
