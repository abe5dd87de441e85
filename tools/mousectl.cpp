// meridax-mousectl: the running program from a terminal, a script or a desktop hotkey, over its
// session-bus interface (com.meridax.Mouse1). See ctlcommand.h for the commands and exit statuses.
#include "ctlcommand.h"

#include "service/busnames.h"
#include "service/bustypes.h"
#include "store/backup.h"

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
#include <QSaveFile>
#include <QTextStream>

namespace {

const QString kName = QStringLiteral("meridax-mousectl");

int fail(int status, const QString& why)
{
    QTextStream(stderr) << kName << ": " << why << "\n";
    return status;
}

void print(const QString& text)
{
    QTextStream(stdout) << text;
}

void printJson(const QJsonValue& value)
{
    const QJsonDocument doc =
        value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject());
    QTextStream(stdout) << QString::fromUtf8(doc.toJson(QJsonDocument::Compact)) << "\n";
}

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
        const QDBusMessage reply = bus_.call(m, QDBus::Block, busnames::kCallTimeoutMs);
        if (reply.type() == QDBusMessage::ReplyMessage)
            return reply;
        const QString name = reply.errorName();
        if (name == QLatin1String(busnames::kErrorRefused))
            status_ = fail(ctl::kRefused, reply.errorMessage());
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

    std::optional<QVariantMap> properties()
    {
        const auto reply = call(QStringLiteral("GetAll"), {QLatin1String(busnames::kInterface)},
                                QStringLiteral("org.freedesktop.DBus.Properties"));
        if (!reply)
            return std::nullopt;
        return qdbus_cast<QVariantMap>(reply->arguments().value(0));
    }

    static BusProfiles profilesOf(const QVariantMap& properties)
    {
        return qdbus_cast<BusProfiles>(properties.value(QStringLiteral("Profiles")));
    }

    int status() const { return status_; }

private:
    QDBusConnection bus_;
    int status_ = ctl::kDone;
};

int run(const ctl::Command& c, Program& program)
{
    using K = ctl::Command::Kind;
    switch (c.kind) {
    case K::Help:
    case K::Version:
        break;
    case K::Status:
    case K::ProfileList: {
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
        if (!p->value(QStringLiteral("Connected")).toBool())
            return fail(ctl::kNotRunning, QStringLiteral("no mouse is connected"));
        const BusProfiles profiles = Program::profilesOf(*p);
        int slot = -1;
        if (c.kind == K::ProfileSet) {
            const std::optional<int> found = ctl::resolveProfile(profiles, c.text);
            if (!found)
                return fail(ctl::kRefused,
                            c.number ? QStringLiteral("there is no profile in slot %1").arg(c.text)
                                     : QStringLiteral("there is no profile named %1").arg(c.text));
            if (!program.call(QStringLiteral("SwitchProfile"), {*found}))
                return program.status();
            slot = *found;
        } else {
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
        return program.call(QStringLiteral("SetDpiStage"), {*c.number}) ? ctl::kDone
                                                                        : program.status();
    case K::Rate:
        return program.call(QStringLiteral("SetReportRate"), {*c.number}) ? ctl::kDone
                                                                          : program.status();
    case K::Backup: {
        const auto reply = program.call(QStringLiteral("Backup"));
        if (!reply)
            return program.status();
        const QByteArray data = reply->arguments().value(0).toByteArray();
        const QStringList leftOut = reply->arguments().value(1).toStringList();
        QSaveFile out(c.text);
        if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size() || !out.commit())
            return fail(ctl::kRefused,
                        Backup::Refusal{Backup::Refusal::CannotWrite,
                                        QStringLiteral("%1: %2").arg(c.text, out.errorString())}
                            .text());
        const qsizetype files =
            QJsonDocument::fromJson(data).object().value(QStringLiteral("files")).toArray().size();
        if (c.json) {
            printJson(
                QJsonObject{{QStringLiteral("file"), QFileInfo(c.text).absoluteFilePath()},
                            {QStringLiteral("files"), qint64(files)},
                            {QStringLiteral("leftOut"), QJsonArray::fromStringList(leftOut)}});
        } else {
            print(QStringLiteral("%1 files backed up into %2\n").arg(files).arg(c.text));
            for (const QString& l : leftOut)
                print(QStringLiteral("left out: %1\n").arg(l));
        }
        return ctl::kDone;
    }
    case K::Restore: {
        // Read here, so that the program opens no path of ours; too large a file is not even read.
        if (QFileInfo(c.text).size() > Backup::kMaxFileSize)
            return fail(ctl::kRefused,
                        Backup::Refusal{Backup::Refusal::TooLarge,
                                        QString::number(Backup::kMaxFileSize / (1024 * 1024))}
                            .text());
        QFile in(c.text);
        if (!in.open(QIODevice::ReadOnly))
            return fail(ctl::kRefused,
                        Backup::Refusal{Backup::Refusal::CannotRead, in.errorString()}.text());
        const QByteArray data = in.read(Backup::kMaxFileSize + 1);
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
    return ctl::kDone;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(kName);
    QCoreApplication::setApplicationVersion(QStringLiteral(MOUSE_VERSION));
    registerBusTypes();

    const ctl::Parsed parsed = ctl::parse(QCoreApplication::arguments().mid(1));
    if (!parsed.command) {
        QTextStream(stderr) << kName << ": " << parsed.error << "\n" << ctl::usage();
        return ctl::kUsage;
    }
    const ctl::Command& c = *parsed.command;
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
    if (!names || !names->isServiceRegistered(QLatin1String(busnames::kService)).value())
        return fail(ctl::kNotRunning, QStringLiteral("the program is not running"));
    Program program(bus);
    return run(c, program);
}
