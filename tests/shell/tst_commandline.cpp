// The program's options: parsed from a table, answered without a display, and --hidden starting
// the real program in the tray of its own X server.
#include "shell/commandline.h"

#include "tests/platform/xvfb.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Checks the command line three ways: parseCommandLine against a table of argument lists, the
// built binary answering --help, --version and a bad option in an environment with no display, and
// a private copy of the binary started under Xvfb, with or without trayer, with xdotool and xprop
// then telling whether its window was mapped. initTestCase makes an owner-only runtime directory
// that the display-less runs share, while hiddenStart builds its own installation and runtime.
// run() gathers each child's exit status and whole output after it ends.
const QString kProgram = QStringLiteral(MOUSE_BIN_DIR "/meridax-mouse");

struct Run {
    // Stays -1 when the child times out or crashes, so checks for status 0 or 2 fail rather than
    // pass.
    int status = -1;
    QString out, err;
};

Run run(const QString& program, const QStringList& args, const QProcessEnvironment& env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    Run r;
    // A child still running after 30 s yields the default Run: status -1, empty output.
    if (!p.waitForFinished(30000))
        return r;
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// The environment of a session without any display, in which Qt's xcb plugin cannot start.
QProcessEnvironment withoutDisplay(const QString& runtime)
{
    // Starting from the test's own environment keeps every other variable; with no DISPLAY or
    // WAYLAND_DISPLAY and xcb forced, any start of the GUI would fail, so a zero status proves the
    // answer came first.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    return env;
}

bool copyTree(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    // ok only gathers failures: one failed copy does not end the loop, the other files are still
    // copied, and the result is false.
    bool ok = QDir().mkpath(to);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + u'/' + QDir(from).relativeFilePath(file);
        // ok is last so that a failure earlier never skips this copy; QFile::copy fails if the
        // target already exists.
        ok = QDir().mkpath(QFileInfo(target).path()) && QFile::copy(file, target) && ok;
    }
    return ok;
}

} // namespace

class TestCommandLine : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        runtime_ = dir_.filePath(QStringLiteral("runtime"));
        QVERIFY(QDir().mkpath(runtime_));
        // Owner-only, since Qt's QStandardPaths warns on stderr about a runtime directory with
        // wider permissions, and helpAndVersionNeedNoDisplay demands an empty stderr.
        QVERIFY(QFile::setPermissions(runtime_,
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }

    void parse_data();
    void parse();
    void manualPageNamesEveryOption();
    void helpAndVersionNeedNoDisplay_data();
    void helpAndVersionNeedNoDisplay();
    void usageError();
    void hiddenStart_data();
    void hiddenStart();

private:
    QTemporaryDir dir_;
    QString runtime_;
};

void TestCommandLine::parse_data()
{
    using R = CommandLine::Request;
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("request");
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<QString>("virtualMouse"); // null: not given
    QTest::addColumn<QString>("error");        // a part of the message
    const QString none;
    // Empty but not null: --virtual-mouse given without a family; none is null, meaning the option
    // was absent, and parse tells them apart with isNull.
    const QString configured = QStringLiteral("");
    QTest::newRow("nothing") << QStringList{} << int(R::Run) << false << none << none;
    QTest::newRow("hidden") << QStringList{u"--hidden"_s} << int(R::Run) << true << none << none;
    QTest::newRow("hidden, one dash")
        << QStringList{u"-hidden"_s} << int(R::Run) << true << none << none;
    QTest::newRow("virtual mouse of the configured family")
        << QStringList{u"--virtual-mouse"_s} << int(R::Run) << false << configured << none;
    QTest::newRow("virtual mouse, then hidden") << QStringList{u"--virtual-mouse"_s, u"--hidden"_s}
                                                << int(R::Run) << true << configured << none;
    QTest::newRow("virtual mouse 560") << QStringList{u"--virtual-mouse=560"_s} << int(R::Run)
                                       << false << QStringLiteral("560") << none;
    QTest::newRow("help") << QStringList{u"--help"_s} << int(R::Help) << false << none << none;
    QTest::newRow("-h") << QStringList{u"-h"_s} << int(R::Help) << false << none << none;
    QTest::newRow("help beside Qt's options")
        << QStringList{u"-platform"_s, u"offscreen"_s, u"--help"_s} << int(R::Help) << false << none
        << none;
    // --help wins over the error an unknown option would give.
    QTest::newRow("help beside an unknown option")
        << QStringList{u"--bogus"_s, u"--help"_s} << int(R::Help) << false << none << none;
    QTest::newRow("version") << QStringList{u"--version"_s} << int(R::Version) << false << none
                             << none;
    // -v wins over --hidden; parse returns before hidden is checked for any request but Run.
    QTest::newRow("-v") << QStringList{u"-v"_s, u"--hidden"_s} << int(R::Version) << false << none
                        << none;
    QTest::newRow("unknown option")
        << QStringList{u"--bogus"_s} << int(R::Error) << false << none << QStringLiteral("'bogus'");
    QTest::newRow("stray argument")
        << QStringList{u"extra"_s} << int(R::Error) << false << none << QStringLiteral("'extra'");
    // The family goes with '='; a separate word is not taken for it.
    QTest::newRow("family as a separate word")
        << QStringList{u"--virtual-mouse"_s, u"560"_s} << int(R::Error) << false << none
        << QStringLiteral("'560'");
}

void TestCommandLine::parse()
{
    QFETCH(QStringList, args);
    QFETCH(int, request);
    QFETCH(bool, hidden);
    QFETCH(QString, virtualMouse);
    QFETCH(QString, error);
    // The parser takes the program name as the first word, as in argv.
    const CommandLine c = parseCommandLine(QStringList{u"meridax-mouse"_s} + args);
    QCOMPARE(int(c.request), request);
    if (c.request != CommandLine::Request::Run) {
        // Only a part of the message is checked; for rows whose error is none, contains() of an
        // empty string is true, so any message passes.
        QVERIFY2(c.error.contains(error), qPrintable(c.error));
        return;
    }
    QCOMPARE(c.hidden, hidden);
    QCOMPARE(c.virtualMouse.has_value(), !virtualMouse.isNull());
    if (c.virtualMouse)
        QCOMPARE(*c.virtualMouse, virtualMouse);
}

void TestCommandLine::manualPageNamesEveryOption()
{
    QFile page(QStringLiteral(MOUSE_SOURCE_DIR "/packaging/meridax-mouse.1.in"));
    QVERIFY(page.open(QIODevice::ReadOnly));
    const QString manual = QString::fromUtf8(page.readAll());
    // Captures long names from the help text: "--virtual-mouse=560" gives "virtual-mouse";
    // single-dash options are not matched.
    const QRegularExpression option(QStringLiteral("--([a-z][a-z-]*)"));
    QStringList options;
    for (const QRegularExpressionMatch& m : option.globalMatch(commandLineHelp()))
        options << m.captured(1);
    // Proves the pattern found something, so an empty help text cannot pass the loop below.
    QVERIFY(options.contains(QStringLiteral("hidden")));
    for (const QString& name : options) {
        // troff writes each hyphen as \-, so "virtual-mouse" is searched as "\-\-virtual\-mouse".
        const QString troff =
            QStringLiteral("\\-\\-") + QString(name).replace(u'-', QStringLiteral("\\-"));
        QVERIFY2(manual.contains(troff), qPrintable(name));
    }
}

void TestCommandLine::helpAndVersionNeedNoDisplay_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("start");
    QTest::newRow("--help") << QStringLiteral("--help") << QStringLiteral("Usage: meridax-mouse");
    QTest::newRow("-h") << QStringLiteral("-h") << QStringLiteral("Usage: meridax-mouse");
    // The version must open the output exactly: the name, a space, MOUSE_VERSION and a newline.
    QTest::newRow("--version") << QStringLiteral("--version")
                               << QStringLiteral("meridax-mouse " MOUSE_VERSION "\n");
}

void TestCommandLine::helpAndVersionNeedNoDisplay()
{
    QFETCH(QString, option);
    QFETCH(QString, start);
    const Run r = run(kProgram, {option}, withoutDisplay(runtime_));
    QCOMPARE(r.status, 0);
    QVERIFY2(r.out.startsWith(start), qPrintable(r.out));
    QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
    // Only the help text lists the options.
    if (option != QLatin1String("--version"))
        QVERIFY(r.out.contains(QStringLiteral("--hidden")) &&
                r.out.contains(QStringLiteral("--virtual-mouse")));
}

void TestCommandLine::usageError()
{
    // Qt takes -platform for itself; only the unknown option is the program's error.
    const Run r =
        run(kProgram,
            {QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("--bogus")},
            withoutDisplay(runtime_));
    // A usage error exits with 2, not 1.
    QCOMPARE(r.status, 2);
    QVERIFY2(r.err.contains(QStringLiteral("meridax-mouse: Unknown option 'bogus'.")),
             qPrintable(r.err));
    QVERIFY(r.err.contains(QStringLiteral("--help")));
    // -platform went to Qt, so the program's message must not name it.
    QVERIFY(!r.err.contains(QStringLiteral("platform")));
    QVERIFY(r.out.isEmpty());
}

void TestCommandLine::hiddenStart_data()
{
    QTest::addColumn<bool>("tray");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("shown");
    const QStringList hidden{u"--virtual-mouse"_s, u"--hidden"_s};
    QTest::newRow("hidden, with a tray") << true << hidden << false;
    // With no tray to hide in, --hidden still shows the window.
    QTest::newRow("hidden, without a tray") << false << hidden << true;
    QTest::newRow("plain start, with a tray") << true << QStringList{u"--virtual-mouse"_s} << true;
}

void TestCommandLine::hiddenStart()
{
    QFETCH(bool, tray);
    QFETCH(QStringList, args);
    QFETCH(bool, shown);
    const QString trayer = QStandardPaths::findExecutable(QStringLiteral("trayer"));
    // The tray and the window checks need both tools; without them the row is skipped rather than
    // failed.
    if (trayer.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        QSKIP("trayer and xdotool are needed");
    Xvfb xvfb;
    QVERIFY(xvfb.start());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(xvfb.display()));
    QProcess trayProcess;
    if (tray) {
        trayProcess.setProcessEnvironment(env);
        trayProcess.setStandardOutputFile(QProcess::nullDevice());
        trayProcess.setStandardErrorFile(QProcess::nullDevice());
        trayProcess.start(trayer, {QStringLiteral("--edge"), QStringLiteral("bottom")});
        QVERIFY(trayProcess.waitForStarted(10000));
        // --sync waits until trayer's window is visible, so a tray already exists when the program
        // starts.
        QVERIFY(xvfb.xdotool({QStringLiteral("search"), QStringLiteral("--sync"),
                              QStringLiteral("--onlyvisible"), QStringLiteral("--class"),
                              QStringLiteral("trayer")}));
    }

    // An installation of its own, so that nothing else shares its data or its instance.
    QTemporaryDir home;
    const QString folder = home.filePath(QStringLiteral("program"));
    // The data goes into modules beside a copy of the binary, and the XDG directories below point
    // into the same temporary home.
    QVERIFY(copyTree(QStringLiteral(MOUSE_DATA_DIR), folder + QStringLiteral("/modules")));
    QVERIFY(QFile::copy(kProgram, folder + QStringLiteral("/meridax-mouse")));
    const QString runtime = home.filePath(QStringLiteral("runtime"));
    QVERIFY(QDir().mkpath(runtime));
    QVERIFY(QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    // Turns on the mouse.scene debug log that carries the "run() queued" line awaited below.
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("mouse.scene.debug=true"));
    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(folder + QStringLiteral("/meridax-mouse"), args);
    QVERIFY(program.waitForStarted(10000));
    QString output;
    // Connected to the virtual mouse: the window would show now if it were to.
    QTRY_VERIFY_WITH_TIMEOUT((output += QString::fromUtf8(program.readAll()),
                              output.contains(QStringLiteral("mouse.scene: run() queued"))),
                             20000);

    const QStringList visibleWindow{QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                    QStringLiteral("--name"), QStringLiteral("^Meridax Mouse$")};
    if (shown) {
        QTRY_VERIFY_WITH_TIMEOUT(xvfb.xdotool(visibleWindow), 10000);
        // The window carries the shipped icon, and the class the desktop entry names.
        const QString id =
            run(QStandardPaths::findExecutable(QStringLiteral("xdotool")), visibleWindow, env)
                .out.section(u'\n', 0, 0);
        const QString props = run(QStandardPaths::findExecutable(QStringLiteral("xprop")),
                                  {QStringLiteral("-id"), id, QStringLiteral("WM_CLASS"),
                                   QStringLiteral("_NET_WM_ICON")},
                                  env)
                                  .out;
        QVERIFY2(props.contains(QStringLiteral("_NET_WM_ICON(CARDINAL) = ")), qPrintable(props));
        QVERIFY2(props.contains(QStringLiteral("WM_CLASS(STRING) = \"meridax-mouse\"")),
                 qPrintable(props));
    } else {
        // Absence cannot be awaited, so a fixed wait comes before checking that no such window is
        // visible.
        QTest::qWait(1500); // time enough for a window to be mapped, were it shown
        QVERIFY(!xvfb.xdotool(visibleWindow));
        // Still running shows the program stayed in the tray instead of quitting.
        QCOMPARE(program.state(), QProcess::Running);
    }
    program.terminate();
    // A program that ignores terminate within 10 s is killed, so none outlives the test.
    if (!program.waitForFinished(10000))
        program.kill();
    trayProcess.terminate();
    trayProcess.waitForFinished(5000);
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
