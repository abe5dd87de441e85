// The rules panel of the automatic profiles, opened from the profile page, on the real window:
// edits by keys and by pointer reach the rules file and nothing reaches the mouse.
#include "scenefixture.h"

#include "platform/focussource.h"
#include "store/autoprofilerules.h"

#include <QQuickWindow>
#include <QtTest>

namespace {

const QString RulesFile = QStringLiteral("setting/autoProfile.bin");

// Open windows as a session would list them.
class StubSource : public FocusSource {
public:
    QString name() const override { return QStringLiteral("stub"); }
    bool start() override { return true; }
    void stop() override {}
    QList<OpenApplication> openApplications() override { return windows; }
    QList<OpenApplication> windows;
};

struct Panel {
    SceneFixture& f;
    StubSource source;

    explicit Panel(SceneFixture& fixture) : f(fixture)
    {
        QImage icon(16, 16, QImage::Format_ARGB32);
        icon.fill(Qt::red);
        source.windows = {{QStringLiteral("firefox"), QStringLiteral("Mozilla Firefox"), icon},
                          {QStringLiteral("cs2"), QStringLiteral("Counter-Strike 2"), {}}};
        f.focusSource = &source;
        // Two profiles: "Standard" in slot 0, "Game" in slot 1.
        f.setting(QStringLiteral("setting/name.bin"), QStringLiteral("profile/profileName"),
                  QStringList{QStringLiteral("Standard0"), QStringLiteral("Game1"),
                              QStringLiteral("quillmarker")});
    }

    bool start() { return f.start() && f.finishStartup(); }

    QQuickItem* panel() const { return f.item(QStringLiteral("autoProfileMain")); }
    bool shown() const { return panel() && panel()->isVisible(); }
    QString focused() const
    {
        // A list gives the focus to its current row: the list is what has it.
        QQuickItem* item = f.view()->quickWindow()->activeFocusItem();
        for (QQuickItem* i = item; i; i = i->parentItem()) {
            if (i->inherits("QQuickListView"))
                return i->objectName();
        }
        return item ? item->objectName() : QString();
    }
    // The rules as stored.
    AutoProfileRules stored() const
    {
        AutoProfileRulesFile file(f.modules.file(RulesFile));
        AutoProfileRules rules = file.load();
        if (file.state() != AutoProfileRulesFile::State::Read)
            qWarning("rules file state %d", int(file.state()));
        return rules;
    }
    bool stored(int slot, const QStringList& ids) const
    {
        const QStringList got = stored().apps[size_t(slot)];
        if (got != ids)
            qWarning() << "slot" << slot << "holds" << got << "not" << ids;
        return got == ids;
    }

    // Opens the profile page, selects a row and opens the panel from its title bar.
    void open(int row = 0)
    {
        f.click(QStringLiteral("configButton"));
        QVERIFY(
            QTest::qWaitFor([this] { return f.item(QStringLiteral("profileMain"))->isVisible(); }));
        f.clickAt(f.centreOf(f.item(QStringLiteral("profileRow%1").arg(row))));
        f.click(QStringLiteral("profileAutoProfiles"));
        QVERIFY(QTest::qWaitFor([this] { return shown(); }));
    }
    void tab(int times, Qt::KeyboardModifiers modifiers = {})
    {
        for (int i = 0; i < times; ++i)
            QTest::keyClick(f.view(), modifiers & Qt::ShiftModifier ? Qt::Key_Backtab : Qt::Key_Tab,
                            modifiers);
    }
};

} // namespace

class TestAutoProfilePanel : public QObject {
    Q_OBJECT
private slots:
    void editByKeys();
    void editByPointer();
    void fallback_data();
    void fallback();
    void enabledBox();
    void sessionNote_data();
    void sessionNote();
};

// Tab walks the panel; typed ids and the open windows' Enter add to the profile selected on the
// profile page, Delete removes the current id, Esc closes the panel back to the profile page.
void TestAutoProfilePanel::editByKeys()
{
    SceneFixture f;
    Panel p(f);
    QVERIFY(p.start());
    p.open(1);
    f.clearTrace();
    QCOMPARE(p.focused(), QStringLiteral("autoProfileEnabled"));

    p.tab(4);
    QCOMPARE(p.focused(), QStringLiteral("autoProfileIdInput"));
    QTest::keyClicks(f.view(), QStringLiteral("  steam "));
    QTest::keyClick(f.view(), Qt::Key_Return);
    QVERIFY(p.stored(1, {QStringLiteral("steam")}));
    QCOMPARE(f.item(QStringLiteral("autoProfileIdInput"))->property("text").toString(), QString());
    // The same id again, in other letters, is not a second entry; the text stays for correcting.
    QTest::keyClicks(f.view(), QStringLiteral("STEAM"));
    QTest::keyClick(f.view(), Qt::Key_Enter);
    QVERIFY(p.stored(1, {QStringLiteral("steam")}));
    QTest::keyClick(f.view(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(f.view(), Qt::Key_Backspace);

    // The open windows: the second one by Down and Enter.
    p.tab(3);
    QCOMPARE(p.focused(), QStringLiteral("autoProfileOpen"));
    QTest::keyClick(f.view(), Qt::Key_Down);
    QTest::keyClick(f.view(), Qt::Key_Return);
    QVERIFY(p.stored(1, {QStringLiteral("steam"), QStringLiteral("cs2")}));
    QTRY_VERIFY(f.item(QStringLiteral("autoProfileApp1")));

    // Back to the list of ids: the new one is current; Up, Delete removes "steam".
    p.tab(4, Qt::ShiftModifier);
    QCOMPARE(p.focused(), QStringLiteral("autoProfileApps"));
    QTest::keyClick(f.view(), Qt::Key_Up);
    QTest::keyClick(f.view(), Qt::Key_Delete);
    QVERIFY(p.stored(1, {QStringLiteral("cs2")}));
    QVERIFY(p.stored(0, {}));

    QTest::keyClick(f.view(), Qt::Key_Escape);
    QVERIFY(!p.shown());
    QVERIFY(f.item(QStringLiteral("profileMain"))->isVisible());
    // The focus goes back to the button that opened the panel.
    QCOMPARE(p.focused(), QStringLiteral("profileAutoProfiles"));
    // Rules are the program's own: nothing of them goes to the mouse.
    QCOMPARE(f.lines(), QStringList());
}

// The pointer: type and Add, a click on an open window, a click on an id and Remove, another
// profile from the panel's own list, the close icon.
void TestAutoProfilePanel::editByPointer()
{
    SceneFixture f;
    Panel p(f);
    QVERIFY(p.start());
    p.open(0);
    f.clearTrace();

    f.click(QStringLiteral("autoProfileIdInput"));
    QTest::keyClicks(f.view(), QStringLiteral("Game.X"));
    f.click(QStringLiteral("autoProfileAdd"));
    f.click(QStringLiteral("autoProfileWindow0"));
    QVERIFY(p.stored(0, {QStringLiteral("Game.X"), QStringLiteral("firefox")}));

    f.click(QStringLiteral("autoProfileApp0"));
    f.click(QStringLiteral("autoProfileRemove"));
    QVERIFY(p.stored(0, {QStringLiteral("firefox")}));

    // The other profile: its list is shown and edited.
    QVERIFY(f.chooseInDropDown(f.item(QStringLiteral("autoProfileSlot")), 1));
    QTRY_VERIFY(!f.item(QStringLiteral("autoProfileApp0")));
    f.click(QStringLiteral("autoProfileWindow1"));
    QVERIFY(p.stored(1, {QStringLiteral("cs2")}));
    QVERIFY(p.stored(0, {QStringLiteral("firefox")}));

    f.click(QStringLiteral("autoProfileClose"));
    QVERIFY(!p.shown());
    QCOMPARE(f.lines(), QStringList());
}

void TestAutoProfilePanel::fallback_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("slot");
    QTest::newRow("a profile") << 2 << 1;
    QTest::newRow("keep the profile in use") << 0 << -1;
}

// The drop-down's rows are "Keep the profile in use" and the profiles; the choice is stored and
// shown again when the panel reopens.
void TestAutoProfilePanel::fallback()
{
    QFETCH(int, row);
    QFETCH(int, slot);
    SceneFixture f;
    Panel p(f);
    // Start from another fallback than the one chosen.
    f.writeFile(RulesFile, slot == -1 ? "[autoProfile]\nenabled=false\nfallback=0\n" : "");
    QVERIFY(p.start());
    p.open();
    QQuickItem* list = f.item(QStringLiteral("autoProfileFallback"));
    QCOMPARE(list->property("currentSelect").toInt(), slot == -1 ? 1 : 0);
    QCOMPARE(list->property("textValue").toString(),
             slot == -1 ? QStringLiteral("Standard") : QStringLiteral("Keep the profile in use"));
    f.clearTrace();
    QVERIFY(f.chooseInDropDown(list, row));
    QCOMPARE(p.stored().fallback, slot);

    QTest::keyClick(f.view(), Qt::Key_Escape);
    QVERIFY(!p.shown());
    f.click(QStringLiteral("profileAutoProfiles"));
    QVERIFY(p.shown());
    QCOMPARE(list->property("currentSelect").toInt(), row);
    QCOMPARE(f.lines(), QStringList());
}

// A click and Space toggle the switch of the automatic profiles, in the file and in the box.
void TestAutoProfilePanel::enabledBox()
{
    SceneFixture f;
    Panel p(f);
    QVERIFY(p.start());
    p.open();
    QQuickItem* box = f.item(QStringLiteral("autoProfileEnabled"));
    QCOMPARE(box->property("isSelect").toBool(), false);
    f.click(QStringLiteral("autoProfileEnabled"));
    QCOMPARE(p.stored().enabled, true);
    QCOMPARE(box->property("isSelect").toBool(), true);
    QTest::keyClick(f.view(), Qt::Key_Space);
    QCOMPARE(p.stored().enabled, false);
    QCOMPARE(box->property("isSelect").toBool(), false);
}

void TestAutoProfilePanel::sessionNote_data()
{
    QTest::addColumn<int>("note");
    QTest::addColumn<QString>("text");
    QTest::newRow("every window") << int(FocusNote::AllWindows) << QString();
    QTest::newRow("gnome") << int(FocusNote::GnomeXWaylandOnly)
                           << QStringLiteral("On GNOME on Wayland only windows of X11 programs "
                                             "(XWayland) are seen.");
}

// What the session lets the program see shows in one line, only when there is something to say.
void TestAutoProfilePanel::sessionNote()
{
    QFETCH(int, note);
    QFETCH(QString, text);
    SceneFixture f;
    Panel p(f);
    f.focusNote = FocusNote(note);
    QVERIFY(p.start());
    p.open();
    QQuickItem* line = f.item(QStringLiteral("autoProfileNote"));
    QCOMPARE(line->property("text").toString(), text);
    QCOMPARE(line->isVisible(), !text.isEmpty());
}

QTEST_MAIN(TestAutoProfilePanel)
#include "tst_autoprofilepanel.moc"
