// meridax-mousectl against the real program on the virtual mouse, under its own X server and on
// a private session bus: the wire of a command equals that of the same action on the screen, the
// status follows the mouse's own button, the exit statuses, a backup that gives every file back,
// bad backups refused with nothing changed, and a restore killed on the way.
#include "programprocess.h"
#include "tests/platform/xvfb.h"
#include "tests/support/privatebus.h"

#include "service/busnames.h"
#include "store/backup.h"
#include "store/inifiles.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>

#include <QDirIterator>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <csignal>

#include <sys/stat.h>

using namespace programprocess;

namespace {

struct Ran {
    int status = -1;
    QString out;
    QString err;
};

// Every file of the program's modules folder.
QMap<QString, QByteArray> filesOf(const QString& modules)
{
    QMap<QString, QByteArray> all;
    QDirIterator it(modules, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        all.insert(QDir(modules).relativeFilePath(path),
                   f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>"));
    }
    return all;
}

// The settings a file holds, key by key: the program rewrites a profile it switches to, in its
// own order, without changing what it says.
QMap<QString, QByteArray> settingsOf(const QString& modules)
{
    QMap<QString, QByteArray> all;
    QDirIterator it(modules, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // QSettings' lock beside a file it was writing when the program was killed: Qt takes it
        // for stale and removes it at the next write there.
        if (path.endsWith(QLatin1String(".lock")))
            continue;
        const QSettings file(path, QSettings::IniFormat);
        QStringList lines;
        for (const QString& key : file.allKeys())
            lines << key + u'=' + file.value(key).toStringList().join(u'|');
        lines.sort();
        all.insert(QDir(modules).relativeFilePath(path), lines.join(u'\n').toUtf8());
    }
    return all;
}

// The lines of the files of `to` that differ from `from`, for a failure's message.
QString differences(const QMap<QString, QByteArray>& from, const QMap<QString, QByteArray>& to)
{
    QStringList out;
    QStringList files = from.keys() + to.keys();
    files.removeDuplicates();
    for (const QString& file : files) {
        if (from.contains(file) != to.contains(file)) {
            out << file + (to.contains(file) ? QStringLiteral(" added") : QStringLiteral(" gone"));
            continue;
        }
        if (from.value(file) == to.value(file))
            continue;
        const QList<QByteArray> was = from.value(file).split('\n');
        const QList<QByteArray> now = to.value(file).split('\n');
        QStringList lines;
        for (const QByteArray& l : was) {
            if (!now.contains(l))
                lines << QStringLiteral("-") + QString::fromUtf8(l);
        }
        for (const QByteArray& l : now) {
            if (!was.contains(l))
                lines << QStringLiteral("+") + QString::fromUtf8(l);
        }
        out << file + QStringLiteral(": ") + lines.join(u' ');
    }
    return out.join(QStringLiteral("; "));
}

QStringList wireOf(const QStringList& lines)
{
    return lines.filter(QRegularExpression(QStringLiteral("^mouse.wire: ")));
}

// What the mouse was sent, from the lines given: its feature and output reports.
QStringList writesOf(const QStringList& lines)
{
    return lines.filter(QRegularExpression(QStringLiteral("^mouse.wire: (feature|out)> ")));
}

} // namespace

class TestMouseCtl : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (!xvfb_.start())
            QSKIP("Xvfb is not installed");
        if (bus_.address().isEmpty())
            QSKIP("no dbus-daemon");
    }

    void exitStatuses_data();
    void exitStatuses();
    void sameWireAsTheScreen();
    void statusFollowsTheMouseButton();
    void badBackupsChangeNothing_data();
    void badBackupsChangeNothing();
    void backupChangeRestore();
    void restoreCutShortIsFinishedAtStart();
    void killedDuringRestore();
    void restoredRulesAndLanguageAreInForce();
    void backupPaths_data();
    void backupPaths();
    void cutShortSequencesAreSentWholeNext_data();
    void cutShortSequencesAreSentWholeNext();

    void cleanupTestCase() { shared_.reset(); }

private:
    Ran ctl(const QStringList& args, const QString& bus = {})
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                   bus.isEmpty() ? bus_.address() : bus);
        p.setProcessEnvironment(env);
        p.start(exe("meridax-mousectl"), args);
        // With the event loop running, so that the program's output is read meanwhile and its
        // pipe never fills.
        if (!QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 60000))
            return {};
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }

    QJsonObject programStatus()
    {
        const Ran r = ctl({QStringLiteral("status"), QStringLiteral("--json")});
        return QJsonDocument::fromJson(r.out.toUtf8()).object();
    }

    // A program on the private bus, connected to the virtual mouse and ready for commands.
    bool start(Program& p, const QStringList& names = {})
    {
        if (!p.ok())
            return false;
        // One program on the bus at a time: the name is the first one's.
        if (shared_ && &p != shared_.get())
            shared_.reset();
        p.setSessionBus(bus_.address());
        if (!names.isEmpty()) {
            QSettings s(p.file(QStringLiteral("setting/name.bin")), QSettings::IniFormat);
            s.setValue(QStringLiteral("profile/profileName"), names);
            QSettings second(p.file(QStringLiteral("setting/p2.bin")), QSettings::IniFormat);
            second.setValue(QStringLiteral("mouse/reportRate"), 0);
            second.setValue(QStringLiteral("mouse/currentDpiCount"), 3);
        }
        if (!p.start())
            return false;
        return QTest::qWaitFor(
            [&] { return programStatus().value(QLatin1String("connected")).toBool(); }, 30000);
    }

    // The program shared by the rows of a table: started once.
    Program& shared()
    {
        if (!shared_) {
            shared_ = std::make_unique<Program>(xvfb_.display());
            if (!start(*shared_))
                qWarning("the shared program did not start");
        }
        return *shared_;
    }

    // Clicks at a point of the window.
    bool click(int x, int y)
    {
        const QString id = run(xvfb_.display(), QStringLiteral("xdotool"),
                               {QStringLiteral("search"), QStringLiteral("--sync"),
                                QStringLiteral("--name"), QStringLiteral("^Meridax Mouse$")})
                               .trimmed()
                               .section(u'\n', 0, 0);
        const QString geometry = run(xvfb_.display(), QStringLiteral("xdotool"),
                                     {QStringLiteral("getwindowgeometry"), id});
        const QRegularExpressionMatch at =
            QRegularExpression(QStringLiteral("Position: (-?\\d+),(-?\\d+)")).match(geometry);
        const int ox = at.hasMatch() ? at.captured(1).toInt() : 0;
        const int oy = at.hasMatch() ? at.captured(2).toInt() : 0;
        return xvfb_.xdotool({QStringLiteral("mousemove"), QString::number(ox + x),
                              QString::number(oy + y), QStringLiteral("click"),
                              QStringLiteral("1")});
    }

    // Opens a drop-down by its head and chooses a row, until the program shows the choice (input
    // is blocked while the start-up busy period lasts).
    bool choose(QPoint head, int rowX, int firstRowY, int row, const char* key, int value)
    {
        for (int attempt = 0; attempt < 10; ++attempt) {
            click(head.x(), head.y());
            QTest::qWait(600); // the list slides open
            click(rowX, firstRowY + 24 * row);
            if (QTest::qWaitFor(
                    [&] { return programStatus().value(QLatin1String(key)).toInt() == value; },
                    5000))
                return true;
        }
        return false;
    }

    // What crossed the wire from line `from` on, once the program has ended the sequence under
    // way: a request is carried out only after it, and one that changes nothing sends nothing.
    QStringList wireSince(Program& p, qsizetype from)
    {
        const int profile = programStatus().value(QLatin1String("profile")).toInt();
        ctl({QStringLiteral("profile"), QStringLiteral("set"), QString::number(profile)});
        return wireOf(p.lines().mid(from));
    }

    Xvfb xvfb_;
    PrivateBus bus_;
    std::unique_ptr<Program> shared_;
};

void TestMouseCtl::exitStatuses_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("program"); // 0 none on the bus, 1 with its mouse, 2 the mouse pulled out
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("err"); // the line on standard error; empty: none

    const auto w = [](const char* line) { return QString::fromUtf8(line).split(u' '); };
    const QString name = QStringLiteral("meridax-mousectl: ");
    QTest::newRow("done") << w("dpi stage 2") << 1 << 0 << QString();
    QTest::newRow("not running") << w("status") << 0 << 1
                                 << name + QStringLiteral("the program is not running");
    QTest::newRow("not running, a request")
        << w("rate 500") << 0 << 1 << name + QStringLiteral("the program is not running");
    QTest::newRow("usage: no command")
        << QStringList() << 0 << 2 << name + QStringLiteral("a command is missing");
    QTest::newRow("usage: stage not a number")
        << w("dpi stage x") << 1 << 2 << name + QStringLiteral("dpi takes stage N, N a number");
    QTest::newRow("usage: unknown command") << w("frobnicate") << 1 << 2 << QString();
    QTest::newRow("refused: stage beyond those in use")
        << w("dpi stage 7") << 1 << 3
        << name + QStringLiteral("stage 7 is not in use: the mouse uses stages 1 to 4");
    QTest::newRow("refused: rate not offered")
        << w("rate 300") << 1 << 3
        << name + QStringLiteral("300 Hz is not offered: the rates are 125, 250, 500, 1000 Hz");
    QTest::newRow("refused: unknown profile")
        << w("profile set Nobody") << 1 << 3
        << name + QStringLiteral("there is no profile named Nobody");
    QTest::newRow("refused: no profile in the slot")
        << w("profile set 4") << 1 << 3 << name + QStringLiteral("there is no profile in slot 4");
    QTest::newRow("no mouse: a request")
        << w("dpi stage 1") << 2 << 1 << name + QStringLiteral("no mouse is connected");
    QTest::newRow("no mouse: a profile")
        << w("profile next") << 2 << 1 << name + QStringLiteral("no mouse is connected");
    QTest::newRow("no mouse: status says so") << w("status") << 2 << 0 << QString();
}

void TestMouseCtl::exitStatuses()
{
    QFETCH(QStringList, args);
    QFETCH(int, program);
    QFETCH(int, status);
    QFETCH(QString, err);

    Ran r;
    if (program == 0) {
        PrivateBus empty;
        r = ctl(args, empty.address());
    } else {
        Program& p = shared();
        if (program == 2 && programStatus().value(QLatin1String("connected")).toBool()) {
            QVERIFY(p.send(QStringLiteral("unplug")));
            QTRY_VERIFY_WITH_TIMEOUT(!programStatus().value(QLatin1String("connected")).toBool(),
                                     10000);
        }
        QVERIFY(programStatus().value(QLatin1String("connected")).toBool() == (program == 1));
        r = ctl(args);
    }
    QCOMPARE(r.status, status);
    if (!err.isEmpty())
        QCOMPARE(r.err.section(u'\n', 0, 0), err);
    if (status == 2)
        QVERIFY(r.err.contains(QLatin1String("Usage: meridax-mousectl")));
    if (status == 0)
        QVERIFY(r.err.isEmpty());
}

// profile set, rate and dpi stage send what the same action on the screen sends.
void TestMouseCtl::sameWireAsTheScreen()
{
    Program p(xvfb_.display());
    QVERIFY(start(p, {QStringLiteral("Standard0"), QStringLiteral("Sniper1")}));

    // The profile: the tool, back, then the title bar's list.
    qsizetype from = p.lines().size();
    Ran r = ctl({QStringLiteral("profile"), QStringLiteral("set"), QStringLiteral("Sniper")});
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out, QStringLiteral("1  Sniper\n"));
    const QStringList byTool = wireSince(p, from);
    QVERIFY(byTool.size() > 20);
    QCOMPARE(ctl({QStringLiteral("profile"), QStringLiteral("prev")}).out,
             QStringLiteral("0  Standard\n"));
    from = p.lines().size();
    QVERIFY(choose({780, 24}, 780, 48, 1, "profile", 1));
    QCOMPARE(wireSince(p, from), byTool);

    // The report rate.
    from = p.lines().size();
    QCOMPARE(ctl({QStringLiteral("rate"), QStringLiteral("500")}).status, 0);
    const QStringList rateByTool = wireSince(p, from);
    QCOMPARE(rateByTool.first(), QStringLiteral("mouse.wire: feature> 00 01 02 00 00 00 00 00 fc"));
    QCOMPARE(ctl({QStringLiteral("rate"), QStringLiteral("125")}).status, 0);
    from = p.lines().size();
    QVERIFY(choose({188, 479}, 148, 503, 2, "reportRate", 500));
    // The list shows the choice at once and sends it once it has closed.
    QTRY_VERIFY(wireOf(p.lines().mid(from)).size() >= rateByTool.size());
    QCOMPARE(wireSince(p, from), rateByTool);

    // The stage: the screen sets it only in its factory reset, whose stage step is the same.
    from = p.lines().size();
    QCOMPARE(ctl({QStringLiteral("dpi"), QStringLiteral("stage"), QStringLiteral("2")}).status, 0);
    const QStringList stageByTool = wireSince(p, from);
    QCOMPARE(stageByTool.first(),
             QStringLiteral("mouse.wire: feature> 00 0b 02 00 00 00 00 00 f2"));
    QCOMPARE(ctl({QStringLiteral("dpi"), QStringLiteral("stage"), QStringLiteral("3")}).status, 0);
    from = p.lines().size();
    QVERIFY(click(888, 620));
    QTest::qWait(300);
    QVERIFY(click(665, 350));
    QTRY_COMPARE_WITH_TIMEOUT(programStatus().value(QLatin1String("dpiStage")).toInt(), 2, 20000);
    const QStringList reset = wireSince(p, from);
    const qsizetype at = reset.indexOf(stageByTool.first());
    QVERIFY(at > 0);
    QCOMPARE(reset.mid(at, stageByTool.size()), stageByTool);
    QVERIFY(p.lines().filter(QStringLiteral("error:")).isEmpty());
}

// status --json before and after the mouse's own DPI button: only the stage differs.
void TestMouseCtl::statusFollowsTheMouseButton()
{
    Program p(xvfb_.display());
    QVERIFY(start(p));
    QCOMPARE(ctl({QStringLiteral("dpi"), QStringLiteral("stage"), QStringLiteral("1")}).status, 0);
    const QJsonObject before = programStatus();
    QCOMPARE(before.value(QLatin1String("dpiStage")).toInt(), 1);
    QVERIFY(p.send(QStringLiteral("dpi 3")));
    QTRY_COMPARE_WITH_TIMEOUT(programStatus().value(QLatin1String("dpiStage")).toInt(), 3, 10000);
    QJsonObject after = programStatus();
    after.insert(QStringLiteral("dpiStage"), 1);
    QCOMPARE(after, before);

    const Ran text = ctl({QStringLiteral("status")});
    QCOMPARE(text.out, QStringLiteral("Connected     yes\n"
                                      "Family        553\n"
                                      "Profile       0  Standard\n"
                                      "DPI stage     3 of 4\n"
                                      "Report rate   1000 Hz\n"
                                      "Auto profile  off\n"));
}

void TestMouseCtl::badBackupsChangeNothing_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("huge");
    QTest::addColumn<QString>("reason");

    QFile shippedP1(QStringLiteral(MOUSE_DATA_DIR "/setting/p1.bin"));
    QVERIFY(shippedP1.open(QIODevice::ReadOnly));
    Backup::Contents contents;
    contents.files.append({QStringLiteral("setting/p1.bin"), shippedP1.readAll()});
    contents.keys.append({QStringLiteral("mouse/profileNo"), QStringLiteral("0")});
    const QByteArray good = Backup::toJson(contents);
    QByteArray newer = good;
    newer.replace("\"version\": 1", "\"version\": 2");
    QByteArray climbing = good;
    climbing.replace("\"setting/p1.bin\"", "\"../x\"");
    QByteArray garbled = good;
    garbled.replace("[mouse]", "[mouse");

    QTest::newRow("truncated") << good.left(good.size() * 2 / 3) << false
                               << QStringLiteral("the file is not a backup of this program");
    QTest::newRow("1 GB") << QByteArray() << true
                          << QStringLiteral("the file is larger than 16 MiB, no backup is that "
                                            "large");
    QTest::newRow("newer version")
        << newer << false
        << QStringLiteral("the backup was made by a newer version of this program (format 2)");
    QTest::newRow("a name like ../x")
        << climbing << false << QStringLiteral("the backup holds a name that is not allowed: ../x");
    QTest::newRow("an invalid settings text")
        << garbled << false
        << QStringLiteral("the backup holds a settings text that cannot be read: setting/p1.bin");
    // Values the program would ignore are refused with the backup.
    for (const char* value : {"99", "-5", "two"}) {
        QByteArray number = good;
        number.replace("\"mouse/profileNo\": \"0\"",
                       QByteArray("\"mouse/profileNo\": \"") + value + '"');
        QTest::newRow(qPrintable(QStringLiteral("profile number %1").arg(QLatin1String(value))))
            << number << false
            << QStringLiteral("the backup holds a value that is not allowed for mouse/profileNo");
    }
    QByteArray path = good;
    path.replace("\"mouse/profileNo\": \"0\"", "\"common/language\": \"../../x\"");
    QTest::newRow("a language that is a path")
        << path << false
        << QStringLiteral("the backup holds a value that is not allowed for common/language");
    // A FIFO is refused at once, with a word, instead of waiting for a writer.
    QTest::newRow("a FIFO") << QByteArray("<fifo>") << false
                            << QStringLiteral("the file cannot be read: %1: it is not a regular "
                                              "file");
}

void TestMouseCtl::badBackupsChangeNothing()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, huge);
    QFETCH(QString, reason);
    Program& p = shared();
    if (!programStatus().value(QLatin1String("connected")).toBool()) {
        QVERIFY(p.send(QStringLiteral("plug")));
        QTRY_VERIFY_WITH_TIMEOUT(programStatus().value(QLatin1String("connected")).toBool(), 20000);
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bad.json"));
    if (file == "<fifo>") {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        reason = reason.arg(path);
    } else {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        if (huge)
            QVERIFY(f.resize(qint64(1) << 30)); // sparse
        else
            f.write(file);
        f.close();
    }

    const QString modules = p.file(QString());
    const auto before = filesOf(modules);
    const qsizetype from = p.lines().size();
    for (const QStringList& extra : {QStringList{QStringLiteral("--dry-run")}, QStringList()}) {
        const Ran r = ctl(QStringList{QStringLiteral("restore"), path} + extra);
        QCOMPARE(r.status, 3);
        QCOMPARE(r.err, QStringLiteral("meridax-mousectl: ") + reason + u'\n');
        QVERIFY(r.out.isEmpty());
    }
    QCOMPARE(filesOf(modules), before);
    QVERIFY(wireOf(p.lines().mid(from)).isEmpty());
    QVERIFY(!QFileInfo::exists(p.dataFile(QStringLiteral("backups"))));
}

// backup → change → restore: every file of the modules folder back byte for byte, and the screen
// and the mouse follow.
void TestMouseCtl::backupChangeRestore()
{
    Program p(xvfb_.display());
    QVERIFY(start(p, {QStringLiteral("Standard0"), QStringLiteral("Sniper1")}));
    // The profile files as the program writes them (a switch rewrites the profile it sends).
    QCOMPARE(ctl({QStringLiteral("profile"), QStringLiteral("next")}).status, 0);
    QCOMPARE(ctl({QStringLiteral("profile"), QStringLiteral("next")}).status, 0);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("everything.json"));
    const Ran made = ctl({QStringLiteral("backup"), file, QStringLiteral("--json")});
    QCOMPARE(made.status, 0);
    const QJsonObject summary = QJsonDocument::fromJson(made.out.toUtf8()).object();
    QCOMPARE(summary.value(QLatin1String("files")).toInt(), 12);
    QVERIFY(!Backup::parseFile(file).refusal);
    const QString modules = p.file(QString());
    const auto before = filesOf(modules);
    const QJsonObject statusBefore = programStatus();

    // Changes through the program.
    QCOMPARE(ctl({QStringLiteral("profile"), QStringLiteral("set"), QStringLiteral("1")}).status,
             0);
    QCOMPARE(ctl({QStringLiteral("rate"), QStringLiteral("250")}).status, 0);
    QVERIFY(filesOf(modules) != before);
    const auto changed = filesOf(modules);

    // The preview changes nothing.
    const Ran preview = ctl({QStringLiteral("restore"), file, QStringLiteral("--dry-run")});
    QCOMPARE(preview.status, 0);
    QVERIFY(preview.out.contains(QLatin1String("replace  setting/p2.bin\n")));
    QVERIFY(
        preview.out.contains(QLatin1String("replace  setting/apConfig.bin [mouse/profileNo]\n")));
    QVERIFY(preview.out.contains(QLatin1String("keep     setting/p1.bin\n")));
    QCOMPARE(filesOf(modules), changed);

    const qsizetype from = p.lines().size();
    const Ran restored = ctl({QStringLiteral("restore"), file});
    QCOMPARE(restored.status, 0);
    QVERIFY2(restored.out.contains(QLatin1String("The state before the restore is kept in ")),
             qPrintable(restored.out));
    // The restored language is a choice now: the mark that it followed the session is gone, and
    // nothing else differs.
    auto expected = before;
    expected[QStringLiteral("setting/apConfig.bin")].replace("languageFromSystem=true\n", "");
    QCOMPARE(filesOf(modules), expected);
    QCOMPARE(programStatus(), statusBefore);
    // The pages re-sent the profile in use: its rate among the rest.
    QVERIFY(wireOf(p.lines().mid(from))
                .contains(QStringLiteral("mouse.wire: feature> 00 01 01 00 00 00 00 00 fd")));
    QCOMPARE(QDir(p.dataFile(QStringLiteral("backups"))).entryList(QDir::Files).size(), 1);
}

// A restore cut short leaves its journal: the next start finishes it before reading a file.
void TestMouseCtl::restoreCutShortIsFinishedAtStart()
{
    Program p(xvfb_.display());
    QVERIFY(p.ok());
    const QString modules = p.file(QString());
    // The journal of a restore that wants the first profile at 125 Hz.
    Backup::Contents target = Backup::collect(modules).contents;
    for (Backup::File& f : target.files) {
        if (f.name == QLatin1String("setting/p1.bin"))
            f.bytes.replace("reportRate=3", "reportRate=0");
    }
    {
        Backup::Restorer cut(modules, p.dataFile(QString()));
        cut.onStep = [](const QString& step) {
            if (step == QLatin1String("journal"))
                throw std::runtime_error("cut");
        };
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, cut.restore(target));
    }
    QVERIFY(QFileInfo::exists(Backup::Restorer::journalPath(p.dataFile(QString()))));

    QVERIFY(start(p));
    QVERIFY(p.saw(QStringLiteral("mouse.store: a restore cut short was finished in %1")
                      .arg(QDir(modules).absolutePath())));
    QCOMPARE(programStatus().value(QLatin1String("reportRate")).toInt(), 125);
    QVERIFY(!QFileInfo::exists(Backup::Restorer::journalPath(p.dataFile(QString()))));
}

// SIGKILL while a restore runs, at moments nobody chose: after the next start the files hold the
// state before or the restored one.
void TestMouseCtl::killedDuringRestore()
{
    for (int round = 0; round < 4; ++round) {
        Program p(xvfb_.display());
        QVERIFY(start(p, {QStringLiteral("Standard0"), QStringLiteral("Sniper1")}));
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("b.json"));
        QCOMPARE(ctl({QStringLiteral("backup"), file}).status, 0);
        const QString modules = p.file(QString());
        const auto userFiles = [&] {
            QMap<QString, QByteArray> m = settingsOf(modules);
            m.remove(QStringLiteral("setting/apConfig.bin"));
            QSettings global(modules + QStringLiteral("/setting/apConfig.bin"),
                             QSettings::IniFormat);
            m.insert(QStringLiteral("profileNo"),
                     global.value(QStringLiteral("mouse/profileNo")).toString().toUtf8());
            return m;
        };
        const auto saved = userFiles();
        QCOMPARE(
            ctl({QStringLiteral("profile"), QStringLiteral("set"), QStringLiteral("1")}).status, 0);
        QCOMPARE(ctl({QStringLiteral("rate"), QStringLiteral("250")}).status, 0);
        const auto changed = userFiles();

        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus_.address());
        tool.setProcessEnvironment(env);
        tool.start(exe("meridax-mousectl"), {QStringLiteral("restore"), file});
        QVERIFY(tool.waitForStarted());
        QTest::qWait(round * 15);
        ::kill(pid_t(p.process().processId()), SIGKILL);
        QVERIFY(p.process().waitForFinished(10000));
        QVERIFY(tool.waitForFinished(40000));
        // Done, or the program gone before or while it was asked: never a wait for nothing.
        const QString err = QString::fromUtf8(tool.readAllStandardError());
        QVERIFY2(tool.exitCode() == 0 ||
                     (tool.exitCode() == 1 &&
                      (err == QLatin1String("meridax-mousectl: the program ended before it "
                                            "answered\n") ||
                       err == QLatin1String("meridax-mousectl: the program is not running\n"))),
                 qPrintable(err));

        QVERIFY(p.start());
        QTRY_VERIFY_WITH_TIMEOUT(programStatus().value(QLatin1String("connected")).toBool(), 30000);
        const auto after = userFiles();
        QVERIFY2(after == saved || after == changed,
                 qPrintable(QStringLiteral("round %1\nagainst the state before: %2\nagainst the "
                                           "state restored over: %3")
                                .arg(round)
                                .arg(differences(saved, after), differences(changed, after))));
        p.stop();
    }
}

// After a restore every restored file is in force at once: the automatic-profile rules (the next
// AutoProfile change keeps the restored ids) and the language (the window speaks it now).
void TestMouseCtl::restoredRulesAndLanguageAreInForce()
{
    Program p(xvfb_.display());
    QVERIFY(start(p));
    const QString rulesPath = p.file(QStringLiteral("setting/autoProfile.bin"));
    Backup::Contents contents = Backup::collect(p.file(QString())).contents;
    contents.files.removeIf(
        [](const Backup::File& f) { return f.name == QLatin1String("setting/autoProfile.bin"); });
    contents.files.append({QStringLiteral("setting/autoProfile.bin"),
                           "[autoProfile]\nenabled=true\nfallback=-1\n\n[apps]\n0=restoredgame\n"});
    contents.keys.removeIf(
        [](const Backup::Key& k) { return k.key == QLatin1String("common/language"); });
    contents.keys.append({QStringLiteral("common/language"), QStringLiteral("German")});
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("rules.json"));
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(Backup::toJson(contents));
    }
    QVERIFY(!programStatus().value(QLatin1String("autoProfile")).toBool());
    const qsizetype from = p.lines().size();
    const Ran r = ctl({QStringLiteral("restore"), file});
    QCOMPARE(r.status, 0);
    QCOMPARE(programStatus().value(QLatin1String("autoProfile")).toBool(), true);
    QTRY_VERIFY(
        p.lines().mid(from).contains(QStringLiteral("mouse.scene: reloadLanguage(German) direct")));

    // A change of the switch writes the restored rules with it, not the old ones.
    QDBusConnection bus = QDBusConnection::connectToBus(bus_.address(), QStringLiteral("rules"));
    QDBusMessage set = QDBusMessage::createMethodCall(
        QLatin1String(busnames::kService), QLatin1String(busnames::kPath),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
    set << QLatin1String(busnames::kInterface) << QStringLiteral("AutoProfile")
        << QVariant::fromValue(QDBusVariant(false));
    QCOMPARE(bus.call(set, QDBus::Block, 10000).type(), QDBusMessage::ReplyMessage);
    QTRY_VERIFY(IniFiles::readUserFile(rulesPath, 1 << 20).bytes.contains("enabled=false"));
    QVERIFY(IniFiles::readUserFile(rulesPath, 1 << 20).bytes.contains("restoredgame"));
    QDBusConnection::disconnectFromBus(QStringLiteral("rules"));
}

// Where backup writes, through the real tool: only a new file or a backup of the program's own
// (--force: another regular file), never the program's settings or a FIFO; names as bytes, the
// path written printed; the file restores (or previews) from the same bytes.
void TestMouseCtl::backupPaths_data()
{
    QTest::addColumn<QString>("at");    // what is there before
    QTest::addColumn<QString>("extra"); // more arguments
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("said"); // on standard output (0) or standard error (3)
    QTest::newRow("a name that is not UTF-8")
        << QStringLiteral("latin1") << QString() << 0
        << QStringLiteral("files backed up into %1/x\\xff.json");
    QTest::newRow("the program's profile file")
        << QStringLiteral("profile") << QStringLiteral("--force") << 3
        << QStringLiteral("it is inside the program's own folder");
    QTest::newRow("a FIFO") << QStringLiteral("fifo") << QStringLiteral("--force") << 3
                            << QStringLiteral("it is not a regular file");
    QTest::newRow("another file") << QStringLiteral("other") << QString() << 3
                                  << QStringLiteral("--force writes over it");
    QTest::newRow("another file, forced") << QStringLiteral("other") << QStringLiteral("--force")
                                          << 0 << QStringLiteral("files backed up into %1/b.json");
}

void TestMouseCtl::backupPaths()
{
    QFETCH(QString, at);
    QFETCH(QString, extra);
    QFETCH(int, status);
    QFETCH(QString, said);
    Program& p = shared();
    QTemporaryDir dir;
    QByteArray target = QFile::encodeName(dir.path()) + "/b.json";
    if (at == QLatin1String("latin1")) {
        target = QFile::encodeName(dir.path()) + "/x\xff.json";
    } else if (at == QLatin1String("profile")) {
        target = QFile::encodeName(p.file(QStringLiteral("setting/p2.bin")));
    } else if (at == QLatin1String("fifo")) {
        QCOMPARE(::mkfifo(target.constData(), 0600), 0);
    } else if (at == QLatin1String("other")) {
        QFile f(QFile::decodeName(target));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("notes\n");
    }
    struct stat before {};
    const bool existed = ::lstat(target.constData(), &before) == 0;
    const QByteArray was = existed && S_ISREG(before.st_mode)
                               ? IniFiles::readUserFile(target, 1 << 20).bytes
                               : QByteArray();
    const auto files = filesOf(p.file(QString()));

    // Through a shell, so that the name reaches the tool as the bytes it is.
    const auto run = [&](const QByteArray& line) {
        QProcess sh;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus_.address());
        env.insert(QStringLiteral("TARGET"), QString::fromLatin1(target.toHex()));
        env.insert(QStringLiteral("TOOL"), exe("meridax-mousectl"));
        sh.setProcessEnvironment(env);
        sh.start(QStringLiteral("/bin/bash"), {QStringLiteral("-c"), QString::fromLatin1(line)});
        if (!QTest::qWaitFor([&] { return sh.state() == QProcess::NotRunning; }, 60000))
            return Ran{};
        return Ran{sh.exitCode(), QString::fromUtf8(sh.readAllStandardOutput()),
                   QString::fromUtf8(sh.readAllStandardError())};
    };
    const QByteArray name = "\"$(printf \"$(echo \"$TARGET\" | sed 's/../\\\\x&/g')\")\"";
    const Ran r = run("exec \"$TOOL\" backup " + name + ' ' + extra.toLatin1());
    QCOMPARE(r.status, status);
    if (status == 0) {
        QVERIFY2(r.out.contains(said.arg(dir.path())), qPrintable(r.out));
        QVERIFY(!Backup::parse(IniFiles::readUserFile(target, 16 << 20).bytes).refusal);
        // The same bytes name it for a restore.
        const Ran back = run("exec \"$TOOL\" restore " + name + " --dry-run");
        QCOMPARE(back.status, 0);
        QVERIFY2(back.out.contains(QLatin1String("keep  setting/p1.bin")), qPrintable(back.out));
    } else {
        QVERIFY2(r.err.contains(said), qPrintable(r.err));
        struct stat after {};
        QCOMPARE(::lstat(target.constData(), &after) == 0, existed);
        QCOMPARE(after.st_mode, before.st_mode);
        if (S_ISREG(after.st_mode))
            QCOMPARE(IniFiles::readUserFile(target, 1 << 20).bytes, was);
    }
    QCOMPARE(filesOf(p.file(QString())), files);
}

// SIGTERM (a logout) after a chosen number of blocks of a restore or a profile switch: the bus
// answers a failure, not "done", and the next start sends the profile in use whole, as the
// sequence would have.
void TestMouseCtl::cutShortSequencesAreSentWholeNext_data()
{
    QTest::addColumn<QString>("sequence");
    QTest::addColumn<int>("blocks"); // sent before the program is told to end
    QTest::newRow("restore, after 1") << QStringLiteral("restore") << 1;
    QTest::newRow("restore, after 6") << QStringLiteral("restore") << 6;
    QTest::newRow("switch, after 1") << QStringLiteral("switch") << 1;
    QTest::newRow("switch, after 4") << QStringLiteral("switch") << 4;
    QTest::newRow("reset, after 1") << QStringLiteral("reset") << 1;
    QTest::newRow("reset, after 5") << QStringLiteral("reset") << 5;
}

void TestMouseCtl::cutShortSequencesAreSentWholeNext()
{
    QFETCH(QString, sequence);
    QFETCH(int, blocks);
    const bool restore = sequence == QLatin1String("restore");
    // The factory reset has no request on the bus: it is the window's Reset, then OK.
    const bool reset = sequence == QLatin1String("reset");
    const auto pressReset = [&](Program& p, qsizetype from) {
        // Input waits while the start-up busy period lasts: press until the mouse hears of it.
        for (int attempt = 0; attempt < 10; ++attempt) {
            click(888, 620);
            QTest::qWait(600);
            click(665, 350);
            if (QTest::qWaitFor([&] { return !writesOf(p.lines().mid(from)).isEmpty(); }, 3000))
                return true;
        }
        return false;
    };
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("b.json"));
    // The program in the state before the sequence; the request that runs it.
    const auto prepare = [&](Program& p) {
        if (!start(p, {QStringLiteral("Standard0"), QStringLiteral("Sniper1")}))
            return QStringList();
        if (reset)
            return QStringList{QStringLiteral("reset")};
        if (!restore)
            return QStringList{QStringLiteral("profile"), QStringLiteral("set"),
                               QStringLiteral("1")};
        ctl({QStringLiteral("backup"), file, QStringLiteral("--force")});
        ctl({QStringLiteral("profile"), QStringLiteral("set"), QStringLiteral("1")});
        ctl({QStringLiteral("rate"), QStringLiteral("250")});
        return QStringList{QStringLiteral("restore"), file};
    };

    // What the sequence sends when it runs whole.
    QStringList whole;
    {
        Program reference(xvfb_.display());
        const QStringList request = prepare(reference);
        QVERIFY(!request.isEmpty());
        const qsizetype from = reference.lines().size();
        if (reset) {
            QVERIFY(pressReset(reference, from));
            QTRY_VERIFY_WITH_TIMEOUT(
                !QFileInfo::exists(reference.dataFile(QStringLiteral("profile-send-pending"))),
                40000);
        } else {
            QCOMPARE(ctl(request).status, 0);
        }
        whole = writesOf(reference.lines().mid(from));
        QVERIFY(whole.size() > blocks);
        QVERIFY(!QFileInfo::exists(reference.dataFile(QStringLiteral("profile-send-pending"))));
    }

    Program p(xvfb_.display());
    const QStringList request = prepare(p);
    QVERIFY(!request.isEmpty());
    const qsizetype from = p.lines().size();
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus_.address());
    tool.setProcessEnvironment(env);
    if (reset) {
        QVERIFY(pressReset(p, from));
    } else {
        tool.start(exe("meridax-mousectl"), request);
        QVERIFY(tool.waitForStarted());
    }
    QVERIFY(QTest::qWaitFor([&] { return writesOf(p.lines().mid(from)).size() >= blocks; }, 30000));
    ::kill(pid_t(p.process().processId()), SIGTERM);
    QVERIFY(p.process().waitForFinished(20000));
    if (!reset) {
        QVERIFY(QTest::qWaitFor([&] { return tool.state() == QProcess::NotRunning; }, 40000));
        const QString err = QString::fromUtf8(tool.readAllStandardError());
        QCOMPARE(tool.exitCode(), 1);
        // The bus answered com.meridax.Mouse1.Error.Failed, which the tool says as it is.
        QCOMPARE(err,
                 QStringLiteral("meridax-mousectl: cut short before the mouse had all of it; the "
                                "profile in use is sent whole at the next start or connection\n"));
    }
    const QStringList sent = writesOf(p.lines().mid(from));
    QVERIFY2(sent.size() < whole.size(), qPrintable(sent.join(u'\n')));
    QVERIFY(QFileInfo::exists(p.dataFile(QStringLiteral("profile-send-pending"))));

    // The next start sends it whole, then the mark goes.
    const qsizetype restart = p.lines().size();
    QVERIFY(p.start());
    QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(p.dataFile(QStringLiteral("profile-send-pending"))),
                             40000);
    const QStringList again = writesOf(p.lines().mid(restart));
    QStringList missing;
    for (const QString& line : whole) {
        // A reset ends with what belongs to no profile: the factory guns of the three slots (04H)
        // and stage 2 in use (0BH). The mouse keeps its own there; the profile is what is resent.
        if (reset && (line.contains(QLatin1String("feature> 00 04 ")) ||
                      line.contains(QLatin1String("feature> 00 0b "))))
            continue;
        if (!again.contains(line))
            missing << line;
    }
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u'\n')));
    QVERIFY(wireOf(p.lines().mid(restart)).filter(QStringLiteral("error")).isEmpty());
    p.stop();
}

QTEST_GUILESS_MAIN(TestMouseCtl)
#include "tst_mousectl.moc"
