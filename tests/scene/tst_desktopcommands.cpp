// What the session-bus service asks of the screen (ScreenControl, over the scene's root
// functions): the same steps on the wire as the same action on the screen, the screen following,
// the state it reports whoever changed it, and the backup of everything from the screen's menu
// through a restore that the pages and the mouse follow.
#include "pagetest.h"

#include "shell/screencontrol.h"
#include "store/backup.h"

#include <QApplication>
#include <QQuickWindow>
#include <QtTest>

using namespace pagetest;

namespace {

const QString NameBin = QStringLiteral("setting/name.bin");
const QString ProfileNames = QStringLiteral("profile/profileName");
const QString ReportRate = QStringLiteral("mouse/reportRate");

QString slotFile(int slot)
{
    return QStringLiteral("setting/p%1.bin").arg(slot + 1);
}

// Two profiles listed, the second with other values, so that a switch sends something else.
void twoProfiles(SceneFixture& f)
{
    f.setting(NameBin, ProfileNames, list({"Standard0", "Sniper1"}));
    f.setting(slotFile(1), ReportRate, 0);
    f.setting(slotFile(1), QStringLiteral("mouse/currentDpiCount"), 3);
}

enum class Action { Profile, Rate };

// What the action makes cross the wire, done on the screen or through the control.
QStringList traceOf(const SceneModel& model, Action action, bool onScreen)
{
    SceneFixture f(model);
    twoProfiles(f);
    if (!f.start() || !f.finishStartup())
        return {QStringLiteral("did not start")};
    ScreenControl control(*f.widget);
    f.clearTrace();
    switch (action) {
    case Action::Profile:
        if (onScreen)
            f.chooseInDropDown(f.item(QStringLiteral("profileList")), 1);
        else if (!control.switchProfile(1))
            return {QStringLiteral("did not switch")};
        break;
    case Action::Rate:
        if (onScreen)
            f.chooseInDropDown(f.item(QStringLiteral("reportRateList")), 1);
        else
            control.setReportRate(1);
        break;
    }
    QStringList lines = f.lines();
    // How the screen shows it afterwards belongs to the trace as well.
    lines << QStringLiteral("profile list shows %1")
                 .arg(f.item(QStringLiteral("profileList"))->property("textValue").toString())
          << QStringLiteral("rate list shows %1")
                 .arg(f.item(QStringLiteral("reportRateList"))->property("textValue").toString())
          << QStringLiteral("profile slot %1").arg(f.model().store().currentProfile())
          << QStringLiteral("stored rate %1")
                 .arg(f.profileValue(f.model().store().currentProfile(), ReportRate).toString());
    return lines;
}

} // namespace

class TestDesktopCommands : public QObject {
    Q_OBJECT
private slots:
    void sameAsOnTheScreen_data();
    void sameAsOnTheScreen();
    void stageAsTheResetSetsIt();
    void whatIsNotThereSendsNothing();
    void stateFollowsWhoeverChangesIt();
    void backupAndRestoreFromTheMenu();
    void refusedBackupsChangeNothing_data();
    void refusedBackupsChangeNothing();
    void restoreWithoutAMouseFollowsAtConnection();
};

void TestDesktopCommands::sameAsOnTheScreen_data()
{
    QTest::addColumn<SceneModel>("model");
    QTest::addColumn<int>("action");
    const SceneModel m553{};
    const SceneModel m560{.is560 = true, .isGun = false};
    QTest::newRow("profile, 553 with the gun feature") << m553 << int(Action::Profile);
    QTest::newRow("profile, 560") << m560 << int(Action::Profile);
    QTest::newRow("report rate, 553") << m553 << int(Action::Rate);
    QTest::newRow("report rate, 560") << m560 << int(Action::Rate);
}

void TestDesktopCommands::sameAsOnTheScreen()
{
    QFETCH(SceneModel, model);
    QFETCH(int, action);
    const QStringList screen = traceOf(model, Action(action), true);
    const QStringList command = traceOf(model, Action(action), false);
    QVERIFY(screen.size() > 4); // something was sent
    QCOMPARE(command, screen);
}

// The screen sets the stage in use only in its factory reset; the same frames end that sequence.
void TestDesktopCommands::stageAsTheResetSetsIt()
{
    SceneFixture f;
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    ScreenControl control(*f.widget);
    f.clearTrace();
    control.setDpiStage(2);
    const QStringList stage = f.lines();
    QCOMPARE(stage.first(), wire::feature({0x0B, 2}));
    QCOMPARE(f.mouse->memory().currentDpi, uint8_t(2));
    QCOMPARE(control.state().dpiStage, 2);

    control.setDpiStage(3);
    QCOMPARE(f.eval(QStringLiteral("dpiSettingMain.currentDPI")).toInt(), 2);
    f.clearTrace();
    f.click(QStringLiteral("resetButton"));
    f.click(QStringLiteral("resetOk"));
    const QStringList reset = f.lines(WireTrace::kDefault);
    const qsizetype at = reset.lastIndexOf(stage.first());
    QVERIFY(at > 0);
    QCOMPARE(reset.mid(at, stage.size()), stage);
    QCOMPARE(control.state().dpiStage, 2);
}

void TestDesktopCommands::whatIsNotThereSendsNothing()
{
    SceneFixture f;
    twoProfiles(f);
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    ScreenControl control(*f.widget);
    f.clearTrace();
    QVERIFY(!control.switchProfile(0)); // in use
    QVERIFY(!control.switchProfile(4)); // not listed
    QVERIFY(f.lines().isEmpty());
    QCOMPARE(f.item(QStringLiteral("profileList"))->property("currentSelect").toInt(), 0);
}

void TestDesktopCommands::stateFollowsWhoeverChangesIt()
{
    SceneFixture f;
    twoProfiles(f);
    ScreenControl* control = nullptr;
    int told = 0;
    QVERIFY(f.start());
    control = new ScreenControl(*f.widget, f.widget.get());
    control->setChangeHandler([&] { ++told; });
    QVERIFY(f.finishStartup());

    MouseState s = control->state();
    QVERIFY(s.connected);
    QCOMPARE(s.family, QStringLiteral("553"));
    QCOMPARE(s.profile, 0);
    QCOMPARE(s.profiles,
             (BusProfiles{{0, QStringLiteral("Standard")}, {1, QStringLiteral("Sniper")}}));
    QCOMPARE(s.dpiStages, 4);
    QCOMPARE(s.reportRate, 1000);

    // The mouse's own button.
    told = 0;
    f.mouse->pressDpiButton(3);
    QTRY_COMPARE(control->state().dpiStage, 3);
    QTRY_VERIFY(told > 0);

    // The screen: the profile drop-down, a renamed profile, the rate list.
    told = 0;
    QVERIFY(f.chooseInDropDown(f.item(QStringLiteral("profileList")), 1));
    QTRY_VERIFY(told > 0);
    s = control->state();
    QCOMPARE(s.profile, 1);
    QCOMPARE(s.dpiStages, 3);
    QCOMPARE(s.reportRate, 125);
    // Told once the sequence has ended, not at each of its steps.
    QCOMPARE(told, 1);
    told = 0;
    QVERIFY(f.eval(QStringLiteral("Session.rename(1, 'Long')")).toBool());
    QTRY_COMPARE(told, 1);
    QCOMPARE(control->state().profiles.at(1).name, QStringLiteral("Long"));

    // Pulled out: no longer connected.
    told = 0;
    f.mouse->unplug();
    QTRY_VERIFY(!control->state().connected);
    QTRY_VERIFY(told > 0);
}

// "Back up everything…", a change on the screen, "Restore…" with its preview: the files come back
// byte for byte and the pages and the mouse follow, as after a profile switch.
void TestDesktopCommands::backupAndRestoreFromTheMenu()
{
    SceneFixture f;
    twoProfiles(f);
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    ScreenControl control(*f.widget);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("everything.json"));
    // The profile files as the program writes them: a switch re-sends and so rewrites the profile
    // it switches to, and the one the restore switches to is rewritten the same way.
    QVERIFY(control.switchProfile(1));
    QVERIFY(control.switchProfile(0));
    f.sync();
    const auto before = f.modules.snapshot();

    f.dialogs.answers = {file};
    const QVariantMap made = f.view()->backupEverything();
    QVERIFY(made.value(QStringLiteral("done")).toBool());
    QCOMPARE(made.value(QStringLiteral("file")).toString(), file);
    QVERIFY(!Backup::parseFile(file).refusal);

    // Changes: a switch, a rate, a name.
    QVERIFY(control.switchProfile(1));
    QVERIFY(f.chooseInDropDown(f.item(QStringLiteral("reportRateList")), 2));
    QVERIFY(f.eval(QStringLiteral("Session.rename(1, 'Long')")).toBool());
    f.sync();
    QVERIFY(f.modules.snapshot() != before);

    f.dialogs.answers = {file};
    const QVariantMap preview = f.view()->chooseRestore();
    QVERIFY(preview.value(QStringLiteral("done")).toBool());
    QStringList replaced;
    for (const QVariant& c : preview.value(QStringLiteral("changes")).toList()) {
        const QVariantMap change = c.toMap();
        if (change.value(QStringLiteral("action")).toString() != QLatin1String("keep"))
            replaced << change.value(QStringLiteral("name")).toString();
    }
    QCOMPARE(replaced, (QStringList{slotFile(1), NameBin, QStringLiteral("mouse/profileNo")}));

    f.clearTrace();
    const QVariantMap done = f.view()->restoreBackup(file);
    QVERIFY(done.value(QStringLiteral("done")).toBool());
    QVERIFY(QFileInfo::exists(done.value(QStringLiteral("kept")).toString()));
    // The pages follow once the menu's handler has returned: they read the files and the stage in
    // use again, and the whole profile goes out.
    QTRY_COMPARE(f.steps(), QStringList{QStringLiteral("8b")} + resendSteps553Gun());
    f.sync();
    // The restored language is a choice now, no longer the session's; nothing else differs.
    auto expected = before;
    expected[QStringLiteral("modules/setting/apConfig.bin")].replace("languageFromSystem=true\n",
                                                                     "");
    QCOMPARE(f.modules.snapshot(), expected);
    QCOMPARE(f.item(QStringLiteral("reportRateList"))->property("textValue").toString(),
             QStringLiteral("1000Hz"));
    QCOMPARE(f.item(QStringLiteral("profileList"))->property("textValue").toString(),
             QStringLiteral("Standard"));
    QCOMPARE(control.state().profiles.at(1).name, QStringLiteral("Sniper"));
    QCOMPARE(f.model().store().currentProfile(), 0);
    QVERIFY(f.view()->isEnabled());
}

void TestDesktopCommands::refusedBackupsChangeNothing_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("reason");
    ModulesCopy m;
    const QByteArray good = Backup::toJson(Backup::collect(m.dir()).contents);
    QByteArray newer = good;
    newer.replace("\"version\": 1", "\"version\": 7");
    QByteArray climbing = good;
    climbing.replace("\"setting/p3.bin\"", "\"../x\"");
    QByteArray garbled = good;
    garbled.replace("[mouse]", "[mouse");
    QTest::newRow("truncated") << good.left(good.size() - 40)
                               << QStringLiteral("该文件不是本程序的备份");
    QTest::newRow("newer") << newer << QStringLiteral("该备份由本程序的较新版本创建（格式 7）");
    QTest::newRow("../x") << climbing << QStringLiteral("备份中含有不允许的名称：../x");
    QTest::newRow("invalid settings text")
        << garbled << QStringLiteral("备份中含有无法读取的设置文本：setting/p1.bin");
}

// From the screen, in the user's language: refused with the reason, nothing written, nothing
// sent, nothing kept.
void TestDesktopCommands::refusedBackupsChangeNothing()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, reason);
    SceneFixture f;
    f.setting(QStringLiteral("setting/apConfig.bin"), QStringLiteral("common/language"),
              QStringLiteral("ChineseSimplified"));
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bad.json"));
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(file);
    out.close();
    f.sync();
    const auto before = f.modules.snapshot();
    f.clearTrace();

    f.dialogs.answers = {path};
    const QVariantMap preview = f.view()->chooseRestore();
    QVERIFY(!preview.value(QStringLiteral("done")).toBool());
    QCOMPARE(preview.value(QStringLiteral("reason")).toString(), reason);
    const QVariantMap done = f.view()->restoreBackup(path);
    QVERIFY(!done.value(QStringLiteral("done")).toBool());
    QCOMPARE(done.value(QStringLiteral("reason")).toString(), reason);
    QTest::qWait(100);
    f.sync();
    QCOMPARE(f.modules.snapshot(), before);
    QVERIFY(f.lines().isEmpty());
    QVERIFY(!QFileInfo::exists(Backup::Restorer::keptFolder(f.model().dataDir())));
}

// Restored while the mouse is out: nothing to send then; when it is back, the pages read the
// restored files and the mouse gets the profile.
void TestDesktopCommands::restoreWithoutAMouseFollowsAtConnection()
{
    SceneFixture f;
    twoProfiles(f);
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    ScreenControl control(*f.widget);
    const MouseControl::BackupMade made = control.backup();
    QVERIFY(f.chooseInDropDown(f.item(QStringLiteral("reportRateList")), 0));

    f.mouse->unplug();
    QTRY_VERIFY(!control.state().connected);
    f.clearTrace();
    const MouseControl::RestoreDone done = control.restore(made.bytes, false);
    QVERIFY(!done.refusal);
    QVERIFY(f.lines(WireTrace::FeatureOut).isEmpty());
    // The page still shows what it showed; the file is the restored one.
    QCOMPARE(f.item(QStringLiteral("reportRateList"))->property("textValue").toString(),
             QStringLiteral("125Hz"));
    QCOMPARE(f.profileValue(0, ReportRate).toString(), QStringLiteral("3"));

    f.mouse->plug();
    f.widget->checkDevice();
    QTRY_COMPARE(f.item(QStringLiteral("reportRateList"))->property("textValue").toString(),
                 QStringLiteral("1000Hz"));
    QTRY_VERIFY(f.steps().contains(QStringLiteral("11")));
    QCOMPARE(f.mouse->memory().reportRate, uint8_t(1));
}

int main(int argc, char** argv)
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    TestDesktopCommands t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_desktopcommands.moc"
