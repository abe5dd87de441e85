// The system settings page on the real main screen and bridge, with desktop pointer settings that
// note each call in the wire trace: the two sliders and their steps, the wheel's rows and screen,
// what each change stores and applies, the reset button and the profile switch.
#include "model/session.h"
#include "pagetest.h"

#include <QApplication>
#include <QQuickWindow>
#include <QtTest>

using namespace pagetest;

namespace {

const QString P1 = QStringLiteral("setting/p1.bin");
const QString P2 = QStringLiteral("setting/p2.bin");
const QString MouseRate = QStringLiteral("mouse/mouseRate");
const QString DoubleRate = QStringLiteral("mouse/doubleRate");
const QString ScrollRate = QStringLiteral("mouse/scrollRate");

struct SystemPage {
    SceneFixture& f;

    void open() { f.click(QStringLiteral("systemSettingButton")); }
    QQuickItem* speed() const { return f.item(QStringLiteral("speedSlider")); }
    QQuickItem* doubleClick() const { return f.item(QStringLiteral("doubleSlider")); }
    QQuickItem* rowsField() const { return f.item(QStringLiteral("rowsField")); }
    bool rows() const
    {
        return f.item(QStringLiteral("rowsButton"))->property("isSelect").toBool();
    }
    bool screen() const
    {
        return f.item(QStringLiteral("screenButton"))->property("isSelect").toBool();
    }
    // The three stored values, as text.
    QStringList stored() const
    {
        const int slot = f.model().store().currentProfile();
        return {f.profileValue(slot, MouseRate).toString(),
                f.profileValue(slot, DoubleRate).toString(),
                f.profileValue(slot, ScrollRate).toString()};
    }
    // Moves a knob to position x with the pointer.
    void dragTo(QQuickItem* slider, int x)
    {
        dragKnob(f, slider, x - knob(slider)->x());
        QCOMPARE(knob(slider)->x(), qreal(x));
    }
};

} // namespace

class TestSystemPage : public QObject {
    Q_OBJECT
private slots:
    void pointerSpeedSteps_data();
    void pointerSpeedSteps();
    void clickOnTrack();
    void doubleClickSendsOnlyItself();
    void storedScrollRate_data();
    void storedScrollRate();
    void rowsField();
    void typedRowsAreNeverLost_data();
    void typedRowsAreNeverLost();
    void radioButtons();
    void resetAppliesFactoryValues();
    void profileSwitchAppliesAllThree();
    void notesSayWhatTheDesktopDoes_data();
    void notesSayWhatTheDesktopDoes();
};

void TestSystemPage::pointerSpeedSteps_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<QString>("sent");

    QTest::newRow("left end 3: step 0") << 3 << QStringLiteral("pointer speed 1");
    QTest::newRow("4: step 1") << 4 << QStringLiteral("pointer speed 2");
    QTest::newRow("200: step 6") << 200 << QStringLiteral("pointer speed 12");
    QTest::newRow("right end 337: step 10") << 337 << QStringLiteral("pointer speed 20");
}

void TestSystemPage::pointerSpeedSteps()
{
    QFETCH(int, x);
    QFETCH(QString, sent);

    SceneFixture f;
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    SystemPage page{f};
    page.open();
    QCOMPARE(knob(page.speed())->x(), 155.0);
    f.clearTrace();

    page.dragTo(page.speed(), x);
    // Applied at once, and all three stored.
    QCOMPARE(f.pointerNotes(), QStringList{sent});
    QCOMPARE(page.stored(),
             (QStringList{QString::number(x), QStringLiteral("188"), QStringLiteral("3")}));
    QVERIFY(f.backend.trace().lines().isEmpty());
}

void TestSystemPage::clickOnTrack()
{
    SceneFixture f;
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    SystemPage page{f};
    page.open();
    f.clearTrace();

    // The knob moves to the click; when it arrives the speed is applied.
    f.clickAt(f.pointIn(page.speed(), 306, 3));
    QTRY_COMPARE(f.pointerNotes(), QStringList{QStringLiteral("pointer speed 18")});
    QCOMPARE(knob(page.speed())->x(), 300.0);
    QCOMPARE(page.stored().first(), QStringLiteral("300"));
}

void TestSystemPage::doubleClickSendsOnlyItself()
{
    SceneFixture f;
    f.setting(P1, ScrollRate, 1000);
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    SystemPage page{f};
    page.open();
    f.clearTrace();

    page.dragTo(page.doubleClick(), 20);
    QCOMPARE(f.pointerNotes(), QStringList{QStringLiteral("pointer double 830")});
    QCOMPARE(page.stored(), list({"155", "20", "1000"}));
}

void TestSystemPage::storedScrollRate_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<bool>("screen");
    QTest::addColumn<QString>("rows");

    QTest::newRow("1000: a screen") << QVariant(1000) << true << "1";
    QTest::newRow("101: a screen") << QVariant(101) << true << "1";
    QTest::newRow("3 rows") << QVariant(3) << false << "3";
    QTest::newRow("100 rows") << QVariant(100) << false << "100";
    // What is no row count reads as the factory profile's: three rows.
    QTest::newRow("0") << QVariant(0) << false << "3";
    QTest::newRow("-4") << QVariant(-4) << false << "3";
    QTest::newRow("text") << QVariant(QStringLiteral("fast")) << false << "3";
    // Nothing stored leaves the page's own: one row.
    QTest::newRow("absent") << QVariant() << false << "1";
}

void TestSystemPage::storedScrollRate()
{
    QFETCH(QVariant, stored);
    QFETCH(bool, screen);
    QFETCH(QString, rows);

    SceneFixture f;
    f.setting(P1, ScrollRate, stored);
    f.setting(P1, MouseRate, QStringLiteral("far"));
    const QByteArray before = f.modules.read(P1);
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    SystemPage page{f};
    QCOMPARE(page.screen(), screen);
    QCOMPARE(page.rows(), !screen);
    QCOMPARE(text(page.rowsField()), rows);
    // A knob position that is none reads as the factory profile's.
    QCOMPARE(knob(page.speed())->x(), 155.0);
    QCOMPARE(knob(page.doubleClick())->x(), 188.0);
    // Showing applies and stores nothing.
    QVERIFY(f.pointerNotes().isEmpty());
    f.sync();
    QCOMPARE(f.modules.read(P1), before);
}

void TestSystemPage::rowsField()
{
    SceneFixture f;
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    SystemPage page{f};
    page.open();
    f.clearTrace();

    type(f, page.rowsField(), QStringLiteral("12"));
    QCOMPARE(f.pointerNotes(), QStringList{QStringLiteral("pointer wheel 12")});
    QCOMPARE(page.stored(), list({"155", "188", "12"}));

    // Emptied and left: one row, stored and applied.
    f.clearTrace();
    type(f, page.rowsField(), QString());
    QCOMPARE(text(page.rowsField()), QStringLiteral("1"));
    QCOMPARE(f.pointerNotes(), QStringList{QStringLiteral("pointer wheel 1")});
    QCOMPARE(page.stored().last(), QStringLiteral("1"));

    // 0 is no row count either; three digits at most, 100 at most.
    f.clearTrace();
    type(f, page.rowsField(), QStringLiteral("0"));
    QCOMPARE(text(page.rowsField()), QStringLiteral("1"));
    type(f, page.rowsField(), QStringLiteral("1234"));
    QCOMPARE(text(page.rowsField()), QStringLiteral("12"));
    type(f, page.rowsField(), QStringLiteral("100"));
    QCOMPARE(page.stored().last(), QStringLiteral("100"));

    // Left by pressing the panel.
    f.clearTrace();
    type(f, page.rowsField(), QStringLiteral("7"), false);
    QVERIFY(f.pointerNotes().isEmpty());
    f.clickAt(f.pointIn(f.item(QStringLiteral("systemSettingMain")), 300, 290));
    QCOMPARE(f.pointerNotes(), QStringList{QStringLiteral("pointer wheel 7")});
}

void TestSystemPage::typedRowsAreNeverLost_data()
{
    QTest::addColumn<QString>("wayOut");
    QTest::newRow("close icon") << QStringLiteral("close");
    QTest::newRow("restore icon") << QStringLiteral("restore");
    QTest::newRow("a press on the mask") << QStringLiteral("mask");
    QTest::newRow("Save, under the mask") << QStringLiteral("save");
    QTest::newRow("profile switch from outside") << QStringLiteral("switch");
    QTest::newRow("window closed") << QStringLiteral("window");
}

// Rows typed and never confirmed with Enter are stored in the profile they were typed for and
// applied, whichever way the user leaves the field.
void TestSystemPage::typedRowsAreNeverLost()
{
    QFETCH(QString, wayOut);
    SceneFixture f;
    f.setting(QStringLiteral("setting/name.bin"), QStringLiteral("profile/profileName"),
              list({"Standard0", "A1"}));
    f.setting(P2, ScrollRate, 5);
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    SystemPage page{f};
    page.open();
    f.clearTrace();
    type(f, page.rowsField(), QStringLiteral("12"), false);
    QVERIFY(f.pointerNotes().isEmpty());

    if (wayOut == QLatin1String("close")) {
        f.click(QStringLiteral("systemSettingClose"));
    } else if (wayOut == QLatin1String("restore")) {
        f.click(QStringLiteral("systemSettingReset"));
    } else if (wayOut == QLatin1String("mask")) {
        f.clickAt(QPoint(40, 600));
    } else if (wayOut == QLatin1String("save")) {
        f.click(QStringLiteral("saveButton"));
    } else if (wayOut == QLatin1String("switch")) {
        QVERIFY(f.view()->session().switchProfile(1));
    } else {
        f.widget->closeWindow();
    }
    const QStringList wheel = f.pointerNotes().filter(QStringLiteral("wheel"));
    QVERIFY2(!wheel.isEmpty(), qPrintable(f.pointerNotes().join(u',')));
    QCOMPARE(wheel.first(), QStringLiteral("pointer wheel 12"));
    if (wayOut == QLatin1String("restore")) {
        // Taken, then the factory value replaced it.
        QCOMPARE(wheel.last(), QStringLiteral("pointer wheel 3"));
        return;
    }
    QCOMPARE(f.profileValue(0, ScrollRate).toString(), QStringLiteral("12"));
    if (wayOut == QLatin1String("switch")) {
        QCOMPARE(wheel.last(), QStringLiteral("pointer wheel 5"));
        QCOMPARE(text(page.rowsField()), QStringLiteral("5"));
    } else {
        QCOMPARE(text(page.rowsField()), QStringLiteral("12"));
    }
}

void TestSystemPage::radioButtons()
{
    SceneFixture f;
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    SystemPage page{f};
    page.open();
    f.clearTrace();

    f.click(QStringLiteral("screenButton"));
    QVERIFY(page.screen());
    QVERIFY(!page.rows());
    f.click(QStringLiteral("rowsButton"));
    QVERIFY(page.rows());
    QVERIFY(!page.screen());
    QCOMPARE(f.pointerNotes(), (QStringList{QStringLiteral("pointer wheel 1000"),
                                            QStringLiteral("pointer wheel 3")}));
    QCOMPARE(page.stored().last(), QStringLiteral("3"));
}

void TestSystemPage::resetAppliesFactoryValues()
{
    SceneFixture f;
    f.setting(P1, MouseRate, 3);
    f.setting(P1, DoubleRate, 337);
    f.setting(P1, ScrollRate, 1000);
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    SystemPage page{f};
    page.open();
    QVERIFY(page.screen());
    f.clearTrace();

    f.click(QStringLiteral("systemSettingReset"));
    QCOMPARE(knob(page.speed())->x(), 155.0);
    QCOMPARE(knob(page.doubleClick())->x(), 188.0);
    QVERIFY(page.rows());
    QCOMPARE(text(page.rowsField()), QStringLiteral("3"));
    QCOMPARE(page.stored(), list({"155", "188", "3"}));
    QCOMPARE(f.pointerNotes(),
             (QStringList{QStringLiteral("pointer speed 10"), QStringLiteral("pointer double 480"),
                          QStringLiteral("pointer wheel 3")}));
    QVERIFY(f.backend.trace().lines().isEmpty());
}

void TestSystemPage::profileSwitchAppliesAllThree()
{
    SceneFixture f;
    f.setting(QStringLiteral("setting/name.bin"), QStringLiteral("profile/profileName"),
              list({"Standard0", "A1"}));
    f.setting(P2, MouseRate, 3);
    f.setting(P2, DoubleRate, 337);
    f.setting(P2, ScrollRate, 1000);
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    SystemPage page{f};
    f.clearTrace();

    QVERIFY(f.chooseInDropDown(f.item(QStringLiteral("profileList")), 1));
    QCOMPARE(f.pointerNotes(),
             (QStringList{QStringLiteral("pointer speed 1"), QStringLiteral("pointer double 200"),
                          QStringLiteral("pointer wheel 1000")}));
    QCOMPARE(knob(page.speed())->x(), 3.0);
    QCOMPARE(knob(page.doubleClick())->x(), 337.0);
    QVERIFY(page.screen());
    QCOMPARE(page.stored(), list({"3", "337", "1000"}));

    // Back: the first profile's settings again.
    f.clearTrace();
    QVERIFY(f.chooseInDropDown(f.item(QStringLiteral("profileList")), 0));
    QCOMPARE(f.pointerNotes(),
             (QStringList{QStringLiteral("pointer speed 10"), QStringLiteral("pointer double 480"),
                          QStringLiteral("pointer wheel 3")}));
    QVERIFY(page.rows());
}

void TestSystemPage::notesSayWhatTheDesktopDoes_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QList<PointerApplies>>("applies"); // speed, double-click, wheel lines
    QTest::addColumn<QStringList>("notes");             // under each row; empty: none shown

    using A = PointerApplies;
    const QString never = QStringLiteral("Not available on this desktop");
    const QString later = QStringLiteral("Applies at next login");
    QTest::newRow("all at once") << "English" << QList<A>{A::Now, A::Now, A::Now}
                                 << QStringList{{}, {}, {}};
    QTest::newRow("GNOME: no wheel lines")
        << "English" << QList<A>{A::Now, A::Now, A::Never} << QStringList{{}, {}, never};
    QTest::newRow("Plasma on X11: speed at the next login")
        << "English" << QList<A>{A::Later, A::Now, A::Now} << QStringList{later, {}, {}};
    QTest::newRow("a bare X11 session")
        << "English" << QList<A>{A::Now, A::Never, A::Never} << QStringList{{}, never, never};
    QTest::newRow("nothing reached, in Chinese")
        << "ChineseSimplified" << QList<A>{A::Never, A::Later, A::Never}
        << QStringList{QStringLiteral("在此桌面上不可用"), QStringLiteral("下次登录时生效"),
                       QStringLiteral("在此桌面上不可用")};
}

void TestSystemPage::notesSayWhatTheDesktopDoes()
{
    QFETCH(QString, language);
    QFETCH(QList<PointerApplies>, applies);
    QFETCH(QStringList, notes);

    SceneFixture f;
    f.setting(QStringLiteral("setting/apConfig.bin"), QStringLiteral("common/language"), language);
    std::copy(applies.begin(), applies.end(), f.pointer.applies_.begin());
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    SystemPage page{f};
    f.clearTrace();
    page.open();
    const QStringList names{QStringLiteral("speedRowNote"), QStringLiteral("doubleRowNote"),
                            QStringLiteral("wheelNote")};
    for (int row = 0; row < 3; ++row) {
        QQuickItem* note = f.item(names[row]);
        QVERIFY(note);
        QCOMPARE(note->property("text").toString(), notes[row]);
        QCOMPARE(note->isVisible(), !notes[row].isEmpty());
    }
    // Asking applies nothing.
    QVERIFY(f.pointerNotes().isEmpty());

    // The desktop is asked again each time the page opens: KWin may have come up meanwhile.
    f.pointer.applies_ = {PointerApplies::Now, PointerApplies::Now, PointerApplies::Now};
    f.click(QStringLiteral("systemSettingClose"));
    page.open();
    for (const QString& name : names)
        QTRY_VERIFY(!f.item(name)->isVisible());
}

int main(int argc, char* argv[])
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QApplication app(argc, argv);
    TestSystemPage test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_systempage.moc"
