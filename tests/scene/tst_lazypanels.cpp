// The panels and dialogs over the main screen are built the first time they open. Nothing of them
// exists after start-up; the profile switch, the factory reset and Save send the same bytes and
// waits whether they were built or not; a panel first opened after a switch and a reset shows the
// profile in use, as one built at start does. While the window is hidden in the tray nothing
// animates and nothing records, and showing it again paints the whole screen at once.
#include "model/session.h"
#include "pagetest.h"

#include <QApplication>
#include <QImage>
#include <QQuickWindow>
#include <QtTest>

using namespace pagetest;

namespace {

const QString ApConfig = QStringLiteral("setting/apConfig.bin");
const QString P2 = QStringLiteral("setting/p2.bin");
const QString GunFile = QStringLiteral("gun/gunData.bin");

enum class Order { SwitchThenReset, ResetThenSwitch };

// Three profiles, the third in use at start; the second differs from the factory one in its
// pointer settings and button 3, and slot 1 holds a gun of the gun file.
void prepare(SceneFixture& f)
{
    f.setting(QStringLiteral("setting/name.bin"), QStringLiteral("profile/profileName"),
              list({"Standard0", "Second1", "Third2"}));
    f.setting(ApConfig, QStringLiteral("mouse/profileNo"), 2);
    f.setting(P2, QStringLiteral("mouse/mouseRate"), 3);
    f.setting(P2, QStringLiteral("mouse/doubleRate"), 337);
    f.setting(P2, QStringLiteral("mouse/scrollRate"), 1000);
    f.setting(P2, QStringLiteral("mouseKeyMatrix/2"), list({"0", "0", "244", "0"}));
    f.setting(ApConfig, QStringLiteral("mouse/selectGun"), list({"4", "1", "2"}));
    f.writeFile(GunFile, "[gunData]\n4=UNP9, L-Click, 12, 0, 33, 5\n");
}

QStringList builtPanels(const SceneFixture& f)
{
    QStringList out;
    for (const QString& name : SceneFixture::lazyPanels()) {
        if (f.isBuilt(name))
            out << name;
    }
    return out;
}

// The profile switch as the desktop's command runs it, and the factory reset the reset dialog
// runs, in either order; then Save with one changed DPI stage.
void runSequence(SceneFixture& f, Order order)
{
    const auto switchProfile = [&f] { QVERIFY(f.view()->session().switchProfile(1)); };
    const auto reset = [&f] { f.eval(QStringLiteral("resetProfile()")); };
    if (order == Order::SwitchThenReset) {
        switchProfile();
        reset();
    } else {
        reset();
        switchProfile();
    }
    f.eval(QStringLiteral("Session.dpi.setValue(7, 5950); saveAll()"));
}

QString knobX(SceneFixture& f, const char* slider)
{
    return QString::number(knob(f.item(QString::fromLatin1(slider)))->x());
}

// Opens every panel the way the user does, one after the other, and notes what each shows.
QStringList openAndRead(SceneFixture& f)
{
    QStringList seen;
    const auto shown = [&f](const char* name) {
        QQuickItem* panel = f.item(QString::fromLatin1(name));
        return panel && panel->isVisible();
    };

    f.click(QStringLiteral("systemSettingButton"));
    seen << QStringLiteral("system open %1").arg(shown("systemSettingMain"))
         << QStringLiteral("speed %1").arg(knobX(f, "speedSlider"))
         << QStringLiteral("double %1").arg(knobX(f, "doubleSlider"))
         << QStringLiteral("rows %1").arg(
                f.item(QStringLiteral("rowsButton"))->property("isSelect").toBool())
         << QStringLiteral("rows field %1").arg(text(f.item(QStringLiteral("rowsField"))));
    f.click(QStringLiteral("systemSettingClose"));

    f.click(QStringLiteral("gunEditorEntry"));
    seen << QStringLiteral("gun open %1").arg(shown("gunControlMain"))
         << QStringLiteral("gun %1").arg(
                f.eval(QStringLiteral("gunControlMain.gunNumber_lv.currentIndex")).toInt())
         << QStringLiteral("gun y %1").arg(text(f.item(QStringLiteral("yField"))));
    f.click(QStringLiteral("gunControlClose"));

    f.click(QStringLiteral("keyRow2"));
    seen << QStringLiteral("key open %1").arg(shown("keyAssigmentMain"))
         << QStringLiteral("key %1 %2")
                .arg(f.eval(QStringLiteral("keyAssigmentMain.keyCode2")).toInt())
                .arg(f.eval(QStringLiteral("keyAssigmentMain.keyString")).toString());
    f.click(QStringLiteral("keyAssigmentClose"));

    f.click(QStringLiteral("macroEditorEntry"));
    seen << QStringLiteral("macros open %1").arg(shown("macroEditorMain"))
         << QStringLiteral("macros %1")
                .arg(f.eval(QStringLiteral("macroEditorMain.macroNames.count")).toInt());
    f.click(QStringLiteral("macroEditorClose"));

    f.click(QStringLiteral("configButton"));
    seen << QStringLiteral("profiles open %1").arg(shown("profileMain"))
         << QStringLiteral("profile %1 of %2, row %3")
                .arg(f.eval(QStringLiteral("profileMain.profileNo")).toInt())
                .arg(f.eval(QStringLiteral("profileMain.profileDataModel0.count")).toInt())
                .arg(f.eval(QStringLiteral("profileMain.currentIndex")).toInt());
    f.click(QStringLiteral("profileAutoProfiles"));
    seen << QStringLiteral("rules open %1").arg(shown("autoProfileMain"));
    f.click(QStringLiteral("autoProfileClose"));
    f.click(QStringLiteral("profileClose"));

    f.click(QStringLiteral("resetButton"));
    seen << QStringLiteral("reset open %1").arg(shown("resetDialog"));
    f.click(QStringLiteral("resetCancel"));
    seen << QStringLiteral("mask %1").arg(f.item(QStringLiteral("mask"))->isVisible());
    return seen;
}

} // namespace

class TestLazyPanels : public QObject {
    Q_OBJECT
private slots:
    void nothingBuiltAtStart();
    void firstOpenAfterSwitchAndReset_data();
    void firstOpenAfterSwitchAndReset();
    void hiddenWindowRunsNothing();
    void showingAgainPaintsTheWholeScreen();
};

void TestLazyPanels::nothingBuiltAtStart()
{
    SceneFixture f;
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    QCOMPARE(builtPanels(f), QStringList());

    // Opening one builds that one alone, and it stays.
    f.click(QStringLiteral("configButton"));
    QCOMPARE(builtPanels(f), QStringList{QStringLiteral("profileMain")});
    QQuickItem* page = f.item(QStringLiteral("profileMain"));
    f.click(QStringLiteral("profileClose"));
    QVERIFY(!page->isVisible());
    f.click(QStringLiteral("configButton"));
    QCOMPARE(f.item(QStringLiteral("profileMain")), page);
    QVERIFY(page->isVisible());
}

void TestLazyPanels::firstOpenAfterSwitchAndReset_data()
{
    QTest::addColumn<Order>("order");
    QTest::addColumn<QStringList>("expected");

    // After the reset of the second profile it shows the factory values; after the reset of
    // the third and the switch, the second profile's own. The reset puts gun 1 (Y 5) into
    // slot 1 either way. The profile page's list stays on the row initUI chose.
    const auto shows = [](const char* speed, const char* doubleClick, bool rows, int key,
                          const char* keyText) {
        return QStringList{
            QStringLiteral("system open 1"),
            QStringLiteral("speed %1").arg(QLatin1String(speed)),
            QStringLiteral("double %1").arg(QLatin1String(doubleClick)),
            QStringLiteral("rows %1").arg(rows),
            QStringLiteral("rows field 3"),
            QStringLiteral("gun open 1"),
            QStringLiteral("gun 0"),
            QStringLiteral("gun y 5"),
            QStringLiteral("key open 1"),
            QStringLiteral("key %1 %2").arg(key).arg(QLatin1String(keyText)),
            QStringLiteral("macros open 1"),
            QStringLiteral("macros 0"),
            QStringLiteral("profiles open 1"),
            QStringLiteral("profile 1 of 3, row 2"),
            QStringLiteral("rules open 1"),
            QStringLiteral("reset open 1"),
            QStringLiteral("mask 0"),
        };
    };
    QTest::newRow("switch, then reset")
        << Order::SwitchThenReset << shows("155", "188", true, 242, "Middle Key");
    QTest::newRow("reset, then switch")
        << Order::ResetThenSwitch << shows("3", "337", false, 244, "Forward Key");
}

void TestLazyPanels::firstOpenAfterSwitchAndReset()
{
    QFETCH(Order, order);
    QFETCH(QStringList, expected);

    // The same program twice, one after the other: once with every panel built before anything
    // runs, as they all were at start, once with none.
    struct Run {
        QStringList sequence; // what the switch, the reset and Save sent and waited
        QStringList seen;     // what the panels show when opened
        QStringList opening;  // what opening them sent
    };
    const auto run = [order](bool buildFirst, Run& out) {
        SceneFixture f;
        prepare(f);
        QVERIFY(f.start());
        QVERIFY(f.finishStartup());
        QCOMPARE(builtPanels(f), QStringList());
        if (buildFirst) {
            QVERIFY(f.buildPanels(QString()));
            QCOMPARE(builtPanels(f), SceneFixture::lazyPanels());
        }
        f.clearTrace();
        runSequence(f, order);
        if (!buildFirst)
            QCOMPARE(builtPanels(f), QStringList());
        out.sequence = f.lines();
        f.clearTrace();
        out.seen = openAndRead(f);
        out.opening = f.lines();
    };
    Run early;
    Run lazy;
    run(true, early);
    run(false, lazy);

    QVERIFY(!lazy.sequence.isEmpty());
    QCOMPARE(lazy.sequence, early.sequence);
    QCOMPARE(lazy.seen, expected);
    QCOMPARE(early.seen, lazy.seen);
    QCOMPARE(lazy.opening, early.opening);
}

void TestLazyPanels::hiddenWindowRunsNothing()
{
    SceneFixture f;
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    QObject* pulse = f.root()->findChild<QObject*>(QStringLiteral("pulse"));
    QVERIFY(pulse);

    // A recording under way and a busy period.
    f.click(QStringLiteral("macroEditorEntry"));
    f.eval(QStringLiteral("macroEditorMain.newMacro(); macroEditorMain.toggleRecord(0)"));
    QVERIFY(f.eval(QStringLiteral("macroEditorMain.recordTimer.running")).toBool());
    f.view()->session().protectUI(60000);
    QVERIFY(pulse->property("running").toBool());

    f.widget->closeWindow();
    QVERIFY(!f.widget->isVisible());
    QVERIFY(!f.root()->property("windowShown").toBool());
    QVERIFY(!pulse->property("running").toBool());
    QVERIFY(!f.eval(QStringLiteral("macroEditorMain.recordTimer.running")).toBool());
    QVERIFY(!f.eval(QStringLiteral("macroEditorMain.isInputting")).toBool());

    f.widget->restoreMessage();
    QVERIFY(f.widget->isVisible());
    QVERIFY(f.root()->property("windowShown").toBool());
    QVERIFY(pulse->property("running").toBool());
}

void TestLazyPanels::showingAgainPaintsTheWholeScreen()
{
    SceneFixture f;
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    QVERIFY(QTest::qWaitForWindowExposed(f.widget.get()));
    QTest::qWait(50);
    const QImage before = f.view()->grab().toImage();

    f.widget->closeWindow();
    QApplication::processEvents();
    f.widget->restoreMessage();
    // The first frame, before the event loop has run once.
    const QImage first = f.view()->grab().toImage();
    QCOMPARE(first.size(), before.size());
    QVERIFY(first == before);
}

QTEST_MAIN(TestLazyPanels)
#include "tst_lazypanels.moc"
