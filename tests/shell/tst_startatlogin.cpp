// The tray menu's "Start at login": it shows and switches the login start entry.
#include "programfixture.h"

#include "shell/startatlogin.h"
#include "tests/support/permissions.h"

#include <QApplication>
#include <QMenu>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

class TestStartAtLogin : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(config_.isValid());
        qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
        QVERIFY(dropPermissionBypass());
    }
    // Removing the autostart folder before every test makes each one start with no entry, which
    // the tests' opening checks of an unchecked action rely on.
    void init() { QDir(config_.filePath(QStringLiteral("autostart"))).removeRecursively(); }

    void entryRunsTheProgramHidden();
    void actionSwitchesTheEntry();
    void actionFollowsChangesFromOutside();
    void failedSwitchKeepsTheMark();
    void trayMenuEntry();

private:
    QString entryPath() const { return programAutostart().entryPath(); }
    // Removed with its contents when the test object is destroyed; the entry is expected in its
    // autostart folder, which init() clears and failedSwitchKeepsTheMark() blocks.
    QTemporaryDir config_;
};

void TestStartAtLogin::entryRunsTheProgramHidden()
{
    // Only the file name is compared, since the folder depends on the temporary XDG_CONFIG_HOME.
    QCOMPARE(QFileInfo(entryPath()).fileName(), QStringLiteral("com.meridax.Mouse.desktop"));
    const QByteArray entry = programAutostart().entry();
    // This test program is not on PATH: the entry names it by its path.
    const QByteArray exec =
        "\nExec=" + QCoreApplication::applicationFilePath().toUtf8() + " --hidden\n";
    QVERIFY2(entry.contains(exec), entry.constData());
    QVERIFY(entry.contains("\nIcon=com.meridax.Mouse\n"));
}

void TestStartAtLogin::actionSwitchesTheEntry()
{
    QMenu menu;
    QAction* action = addStartAtLoginAction(&menu);
    QCOMPARE(action->text(), QStringLiteral("Start at login"));
    QVERIFY(action->isCheckable());
    QVERIFY(!action->isChecked());

    // The first trigger switches login start on, the second off, and switching off removes the
    // entry file.
    action->trigger();
    QVERIFY(action->isChecked());
    QVERIFY(programAutostart().isEnabled());
    action->trigger();
    QVERIFY(!action->isChecked());
    QVERIFY(!QFile::exists(entryPath()));
}

void TestStartAtLogin::actionFollowsChangesFromOutside()
{
    QMenu menu;
    QAction* action = addStartAtLoginAction(&menu);
    QVERIFY(!action->isChecked());
    QVERIFY(programAutostart().setEnabled(true));
    // The mark is read again from the entry when the menu is about to show, so a change made
    // outside appears only after this signal.
    emit menu.aboutToShow();
    QVERIFY(action->isChecked());

    // Switched off in the desktop's start-up settings.
    QFile entry(entryPath());
    QVERIFY(entry.open(QIODevice::Append));
    // The file still exists afterwards, yet with Hidden=true appended it must read as switched
    // off.
    entry.write("Hidden=true\n");
    entry.close();
    emit menu.aboutToShow();
    QVERIFY(!action->isChecked());
    // Switching on again writes a fresh entry.
    action->trigger();
    QVERIFY(action->isChecked());
    QVERIFY(programAutostart().isEnabled());
}

void TestStartAtLogin::failedSwitchKeepsTheMark()
{
    QMenu menu;
    QAction* action = addStartAtLoginAction(&menu);
    QFile blocker(config_.filePath(QStringLiteral("autostart")));
    QVERIFY(blocker.open(QIODevice::WriteOnly)); // a file where the folder belongs
    blocker.close();
    QTest::ignoreMessage(
        QtWarningMsg, QRegularExpression(QStringLiteral("login start could not be switched on")));
    // With a file where the folder belongs, switching on fails: the warning is expected, and the
    // action must not stay checked.
    action->trigger();
    QVERIFY(!action->isChecked());
    QVERIFY(blocker.remove());
}

void TestStartAtLogin::trayMenuEntry()
{
    VirtualHidBackend backend;
    backend.addMouse(VirtualMouse::Config{});
    ProgramFixture p(backend);
    // Switched on before start, so the tray menu is built while an entry exists.
    QVERIFY(programAutostart().setEnabled(true));
    RecordingWidget& w = p.start();
    const QList<QAction*> actions = w.trayMenu()->actions();
    // At least two actions are needed for indexing size() - 2 below.
    QVERIFY(actions.size() >= 2);
    // Just above "Quit (&Q)", checked as the entry is.
    QAction* startAtLogin = actions.at(actions.size() - 2);
    QCOMPARE(startAtLogin->text(), QStringLiteral("Start at login"));
    QVERIFY(startAtLogin->isChecked());
    QCOMPARE(actions.last()->text(), QStringLiteral("Quit (&Q)"));
}

int main(int argc, char** argv)
{
    // Software rendering lets the Qt Quick windows draw without a GPU.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QApplication app(argc, argv);
    // Keeps the application running when a window the tests open and close was the last one.
    QApplication::setQuitOnLastWindowClosed(false);
    TestStartAtLogin t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_startatlogin.moc"
