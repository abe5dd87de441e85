// One full flow per page driven by the keyboard alone (Tab, Shift+Tab, Space, Enter, the arrows,
// Esc, F2 and typing; captured keys arrive as the capture hook delivers them), run beside the same
// flow driven by the pointer on a second window: both must leave the same files and put the same
// frames on the virtual mouse's wire, in the same order.
#include "buttonsdriver.h"
#include "pagetest.h"

#include <QApplication>
#include <QFileInfo>
#include <QQuickWindow>
#include <QSet>
#include <QtTest>

using namespace pagetest;

namespace {

const QString ApConfig = QStringLiteral("setting/apConfig.bin");
const QString GunFile = QStringLiteral("gun/gunData.bin");

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

enum class Flow { Button4, Macro, Dpi, Light, Gun, Wheel, Profile };
enum class Drive { Keys, Pointer };

// Drives the window with key events only.
struct Keyboard {
    SceneFixture& f;

    QQuickItem* focused() const { return f.view()->quickWindow()->activeFocusItem(); }

    // The name of the focused control, or of the nearest named item holding it (a field's text
    // input sits inside its named box).
    QString focusName() const
    {
        for (QQuickItem* item = focused(); item; item = item->parentItem()) {
            if (!item->objectName().isEmpty() && item->objectName() != QLatin1String("field"))
                return item->objectName();
        }
        return {};
    }

    bool focusIn(const QString& name) const
    {
        for (QQuickItem* item = focused(); item; item = item->parentItem()) {
            if (item->objectName() == name)
                return true;
        }
        return false;
    }

    // The window has the keyboard, as after a click into it or the desktop's choice.
    bool activate() const
    {
        f.view()->activateWindow();
        f.view()->clearFocus();
        f.view()->setFocus(Qt::ActiveWindowFocusReason);
        return QTest::qWaitForWindowActive(f.view()->window()) &&
               QTest::qWaitFor([this] { return f.view()->hasFocus(); });
    }

    // One key, and what the window does before a hand can press the next (a dialog taking back
    // a focus that fell to nobody does it then).
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        QTest::keyClick(f.view(), k, modifiers);
        QCoreApplication::processEvents();
    }

    // Tab (or Shift+Tab) until the control of that name has the focus; false once the focus has
    // gone round without finding it.
    bool tabTo(const QString& name, bool forward = true) const
    {
        for (int i = 0; i < 120; ++i) {
            if (focusIn(name))
                return true;
            if (forward)
                key(Qt::Key_Tab);
            else
                key(Qt::Key_Backtab, Qt::ShiftModifier);
        }
        qWarning("no Tab reaches %s (focus on %s)", qPrintable(name), qPrintable(focusName()));
        return false;
    }

    // Tabs to a control and presses Space on it.
    bool press(const QString& name) const
    {
        if (!tabTo(name))
            return false;
        key(Qt::Key_Space);
        return true;
    }

    // Opens a drop-down with Space, goes to row `row` with Home and Down, takes it with Enter,
    // and waits until the list has closed (its choice is announced with the Enter; the wait
    // leaves the screen settled).
    bool choose(const QString& name, int row) const
    {
        if (!tabTo(name))
            return false;
        QQuickItem* list = f.item(name);
        if (!list || !f.waitForAnimation(list))
            return false;
        key(Qt::Key_Space);
        if (!QTest::qWaitFor([list] { return list->property("isDrop").toBool(); }) ||
            !f.waitForAnimation(list))
            return false;
        key(Qt::Key_Home);
        for (int i = 0; i < row; ++i)
            key(Qt::Key_Down);
        key(Qt::Key_Return);
        return QTest::qWaitFor([list] { return !list->property("isDrop").toBool(); }) &&
               f.waitForAnimation(list);
    }

    // Replaces the text of the focused field and ends the entry with Enter.
    void typeInFocus(const QString& text) const
    {
        key(Qt::Key_A, Qt::ControlModifier);
        key(Qt::Key_Delete);
        QTest::keyClicks(f.view(), text);
        key(Qt::Key_Return);
    }
};

// The flows, by keys and by the pointer. Each returns false where a step could not be taken.
bool runFlow(SceneFixture& f, Flow flow, Drive drive)
{
    const Keyboard k{f};
    const ButtonsDriver b{f};
    const bool keys = drive == Drive::Keys;
    auto chooseByPointer = [&f](const char* name, int row) {
        return f.chooseInDropDown(f.item(QString::fromLatin1(name)), row);
    };

    switch (flow) {
    case Flow::Button4:
        // Key 4 becomes the middle key; closing puts it into the panel, Save sends it.
        if (keys) {
            if (!k.press(QStringLiteral("keyRow3")) || !k.press(QStringLiteral("mouseChoice1")))
                return false;
            k.key(Qt::Key_Escape);
            return k.press(QStringLiteral("saveButton"));
        }
        b.openDialog(3);
        b.clickInDialog(QStringLiteral("mouseChoice1"));
        b.closeDialog();
        b.save();
        return true;

    case Flow::Macro:
        // A new macro; two keys recorded; the editor closed.
        if (keys) {
            if (!k.press(QStringLiteral("macroEditorEntry")) ||
                !k.press(QStringLiteral("macroNew")) || !k.press(QStringLiteral("recordButton")))
                return false;
            b.tap(0x04);
            // Tab and Esc are keys being captured: the recording and the editor stay.
            k.key(Qt::Key_Tab);
            k.key(Qt::Key_Escape);
            if (!k.focusIn(QStringLiteral("recordButton")) ||
                !f.item(QStringLiteral("macroEditorMain"))->isVisible())
                return false;
            b.tap(0x05);
            k.key(Qt::Key_Space);
            k.key(Qt::Key_Escape);
            return true;
        }
        f.click(QStringLiteral("macroEditorEntry"));
        f.click(QStringLiteral("macroNew"));
        f.click(QStringLiteral("recordButton"));
        b.tap(0x04);
        b.tap(0x05);
        f.click(QStringLiteral("recordButton"));
        f.click(QStringLiteral("macroEditorClose"));
        return true;

    case Flow::Dpi:
        // Stage 1 down to the lowest value, three stages, Save.
        if (keys) {
            if (!k.tabTo(QStringLiteral("dpiSlider0")))
                return false;
            for (int i = 0; i < 8; ++i)
                k.key(Qt::Key_PageDown);
            if (!k.choose(QStringLiteral("dpiSegment"), 2))
                return false;
            return k.press(QStringLiteral("saveButton"));
        }
        dragKnob(f, f.item(QStringLiteral("dpiSlider0")), -400);
        if (!chooseByPointer("dpiSegment", 2))
            return false;
        f.click(QStringLiteral("saveButton"));
        return true;

    case Flow::Light:
        // The breathing effect, colour 2's red at 12, Save.
        if (keys) {
            if (!k.choose(QStringLiteral("lightModel"), 1) ||
                !k.press(QStringLiteral("colorBlock1")) || !k.tabTo(QStringLiteral("redField")))
                return false;
            k.typeInFocus(QStringLiteral("12"));
            return k.press(QStringLiteral("saveButton"));
        }
        if (!chooseByPointer("lightModel", 1))
            return false;
        f.click(QStringLiteral("colorBlock1"));
        type(f, child(f.item(QStringLiteral("redField")), QStringLiteral("field")),
             QStringLiteral("12"));
        f.click(QStringLiteral("saveButton"));
        return true;

    case Flow::Gun:
        // Slot 2 gets the second gun; closing sends the slots.
        if (keys) {
            if (!k.press(QStringLiteral("gunEditorEntry")) ||
                !k.choose(QStringLiteral("selectGun"), 1) || !k.tabTo(QStringLiteral("gunList")))
                return false;
            k.key(Qt::Key_Down);
            k.key(Qt::Key_Escape);
            return true;
        }
        f.click(QStringLiteral("gunEditorEntry"));
        if (!chooseByPointer("selectGun", 1))
            return false;
        f.click(QStringLiteral("gunRow1"));
        f.click(QStringLiteral("gunControlClose"));
        return true;

    case Flow::Wheel:
        // Twelve lines a notch; the panel closed.
        if (keys) {
            if (!k.press(QStringLiteral("systemSettingButton")) ||
                !k.tabTo(QStringLiteral("rowsField")))
                return false;
            k.typeInFocus(QStringLiteral("12"));
            k.key(Qt::Key_Escape);
            return true;
        }
        f.click(QStringLiteral("systemSettingButton"));
        type(f, f.item(QStringLiteral("rowsField")), QStringLiteral("12"));
        f.click(QStringLiteral("systemSettingClose"));
        return true;

    case Flow::Profile:
        // A new profile, renamed, the page closed, and the title bar's list switches to it.
        if (keys) {
            if (!k.press(QStringLiteral("configButton")) ||
                !k.press(QStringLiteral("profileNew")) ||
                !k.tabTo(QStringLiteral("profileListView")))
                return false;
            k.key(Qt::Key_Down);
            k.key(Qt::Key_F2);
            if (!k.focusIn(QStringLiteral("profileNameEditor")))
                return false;
            k.typeInFocus(QStringLiteral("Keys"));
            k.key(Qt::Key_Escape);
            return k.choose(QStringLiteral("profileList"), 1);
        }
        f.click(QStringLiteral("configButton"));
        f.click(QStringLiteral("profileNew"));
        f.doubleClickAt(f.centreOf(f.item(QStringLiteral("profileRow1"))));
        QTest::keyClick(f.view(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(f.view(), QStringLiteral("Keys"));
        QTest::keyClick(f.view(), Qt::Key_Return);
        f.click(QStringLiteral("profileClose"));
        return chooseByPointer("profileList", 1);
    }
    return false;
}

struct Outcome {
    QStringList lines;
    QMap<QString, QByteArray> files;
    QStringList errors;
    // The value of `key` in the current profile.
    QVariant value;
    bool unsaved = true;
    bool masked = true;
};

} // namespace

Q_DECLARE_METATYPE(Flow)

class TestKeyboardFlows : public QObject {
    Q_OBJECT

private slots:
    void sameEffectsAsThePointer_data();
    void sameEffectsAsThePointer();
    void tabReadsTheMainScreenInOrder();
    void focusStaysInAnOpenDialogAndReturns_data();
    void focusStaysInAnOpenDialogAndReturns();
    void listsAnswerTheirKeys();
    void menusAndInsertKeyByKeys();
    void hueBarByKeys();
    void dpiSliderStepsByTheDpiStep();
    void speedSliderStepsByTheDesktopsStep();
    void captureBoxesByKeys_data();
    void captureBoxesByKeys();
    void recordingByKeysLeavesOutItsKeys_data();
    void recordingByKeysLeavesOutItsKeys();

private:
    // Starts a window on the gun data of the gun page's tests, runs the flow and collects what
    // it left, with the value of `key` in the current profile.
    static bool run(Flow flow, Drive drive, const QString& key, Outcome& out);
};

bool TestKeyboardFlows::run(Flow flow, Drive drive, const QString& key, Outcome& out)
{
    SceneFixture f;
    f.setting(ApConfig, QStringLiteral("mouse/selectGun"), list({"0", "0", "0"}));
    // AKM fires at another period than M416: putting it into a slot changes what the button
    // assignment carries.
    f.writeFile(GunFile,
                "[gunData]\n0=M416, L-Click, 10, 0, 10, 0\n1=AKM, L-Click, 20, 0, 20, 3\n");
    if (!f.start() || !f.finishStartup())
        return false;
    f.clearTrace();
    if (drive == Drive::Keys && !Keyboard{f}.activate())
        return false;
    if (!runFlow(f, flow, drive))
        return false;
    f.sync();
    out.lines = f.lines();
    out.files = f.modules.snapshot();
    out.errors = f.lines(WireTrace::Error);
    if (!key.isEmpty())
        out.value = f.profileValue(f.model().store().currentProfile(), key);
    out.unsaved = f.eval(QStringLiteral("screenMain.isUnsaved")).toBool();
    out.masked = f.item(QStringLiteral("mask"))->isVisible();
    return true;
}

void TestKeyboardFlows::sameEffectsAsThePointer_data()
{
    QTest::addColumn<Flow>("flow");
    // What the flow leaves, checked on the keyboard's window: a value of the current profile.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    // A gun put into a slot leaves the button assignment for Save, so its periods reach the mouse.
    QTest::addColumn<bool>("leavesUnsaved");

    QTest::newRow("button 4 middle key, Save") << Flow::Button4 << s("mouseKeyMatrix/3")
                                               << QVariant(list({"0", "0", "242", "0"})) << false;
    QTest::newRow("macro with two keys") << Flow::Macro << QString() << QVariant() << false;
    QTest::newRow("DPI stage 1 and stage count, Save")
        << Flow::Dpi << s("mouse/currentDpiCount") << QVariant(s("3")) << false;
    QTest::newRow("effect and colour, Save") << Flow::Light << QString() << QVariant() << false;
    QTest::newRow("gun in slot 2") << Flow::Gun << QString() << QVariant() << true;
    QTest::newRow("wheel lines") << Flow::Wheel << s("mouse/scrollRate") << QVariant(s("12"))
                                 << false;
    QTest::newRow("new profile renamed and switched to")
        << Flow::Profile << QString() << QVariant() << false;
}

void TestKeyboardFlows::sameEffectsAsThePointer()
{
    QFETCH(Flow, flow);
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QFETCH(bool, leavesUnsaved);

    Outcome keys;
    QVERIFY(run(flow, Drive::Keys, key, keys));
    Outcome pointer;
    QVERIFY(run(flow, Drive::Pointer, key, pointer));

    QVERIFY(!keys.lines.isEmpty() || flow == Flow::Macro || flow == Flow::Wheel);
    QCOMPARE(keys.lines, pointer.lines);
    QCOMPARE(keys.files.keys(), pointer.files.keys());
    for (const QString& file : keys.files.keys())
        QVERIFY2(keys.files.value(file) == pointer.files.value(file), qPrintable(file));
    QVERIFY(keys.errors.isEmpty());
    if (value.typeId() == QMetaType::QStringList)
        QCOMPARE(keys.value.toStringList(), value.toStringList());
    else if (!key.isEmpty())
        QCOMPARE(keys.value.toString(), value.toString());
    // Nothing left waiting for Save unless the flow asks for it, no dialog left open.
    QCOMPARE(keys.unsaved, leavesUnsaved);
    QCOMPARE(pointer.unsaved, leavesUnsaved);
    QVERIFY(!keys.masked);
}

namespace {

// The part of the main screen a control belongs to, in reading order; -1 for none.
int screenPart(SceneFixture& f, QQuickItem* item)
{
    const QStringList parts{QStringLiteral("leftPanel"), QStringLiteral("mouseMain"),
                            QStringLiteral("rightPanel"), QStringLiteral("bottomBar"),
                            QStringLiteral("upItem")};
    for (int i = 0; i < parts.size(); ++i) {
        QQuickItem* part = f.item(parts[i]);
        for (QQuickItem* p = item; p; p = p->parentItem()) {
            if (p == part)
                return i;
        }
    }
    return -1;
}

// Whether item shows inside every clipping flickable around it (a list's rows aside, which
// their list scrolls itself).
bool inView(QQuickItem* item)
{
    for (QQuickItem* p = item->parentItem(); p; p = p->parentItem()) {
        if (!p->inherits("QQuickFlickable") || p->inherits("QQuickListView"))
            continue;
        const QRectF shown = item->mapRectToItem(p, QRectF(0, 0, item->width(), item->height()));
        return shown.top() >= -0.5 && shown.bottom() <= p->height() + 0.5;
    }
    return true;
}

bool startByKeys(SceneFixture& f)
{
    f.setting(ApConfig, QStringLiteral("mouse/selectGun"), list({"0", "0", "0"}));
    return f.start() && f.finishStartup() && Keyboard{f}.activate();
}

// The two orders in which the window and the global capture can see one key.
void captureOrders()
{
    QTest::addColumn<bool>("captureFirst");
    QTest::newRow("capture first") << true;
    QTest::newRow("capture last") << false;
}

// A key pressed on the focused control, which the global capture sees as well: its press before
// or after the window's, then its release.
void seenByBoth(const Keyboard& k, const ButtonsDriver& b, bool captureFirst, Qt::Key key, int code)
{
    if (captureFirst)
        b.key(true, code);
    k.key(key);
    if (!captureFirst)
        b.key(true, code);
    b.key(false, code);
}

} // namespace

// Tab goes once round the main screen part by part, Shift+Tab the same way back.
void TestKeyboardFlows::tabReadsTheMainScreenInOrder()
{
    SceneFixture f;
    QVERIFY(startByKeys(f));
    const Keyboard k{f};
    // Nothing has the focus yet: the first Tab goes to the left column's first control, its
    // restore icon.
    k.key(Qt::Key_Tab);
    QCOMPARE(k.focusName(), s("keyMatrixRestore"));

    QList<QQuickItem*> round;
    QList<int> parts;
    for (int i = 0; i < 200; ++i) {
        round << k.focused();
        parts << screenPart(f, k.focused());
        k.key(Qt::Key_Tab);
        if (k.focused() == round.first())
            break;
    }
    QCOMPARE(k.focused(), round.first());
    // Every part, each once, in reading order.
    QList<int> order;
    for (int part : parts) {
        if (order.isEmpty() || order.last() != part)
            order << part;
    }
    QCOMPARE(order, (QList<int>{0, 1, 2, 3, 4}));
    QVERIFY(round.contains(f.item(QStringLiteral("keyLabel0"))));
    QVERIFY(round.contains(f.item(QStringLiteral("saveButton"))));

    QList<QQuickItem*> back;
    for (int i = 0; i < round.size(); ++i) {
        k.key(Qt::Key_Backtab, Qt::ShiftModifier);
        back.prepend(k.focused());
    }
    QCOMPARE(back, round);
}

void TestKeyboardFlows::focusStaysInAnOpenDialogAndReturns_data()
{
    QTest::addColumn<QString>("opener"); // its path of controls pressed, "a/b"
    QTest::addColumn<QString>("dialog");

    QTest::newRow("key assignment") << s("keyRow3") << s("keyAssigmentMain");
    QTest::newRow("key assignment from the picture") << s("keyLabel4") << s("keyAssigmentMain");
    QTest::newRow("macro editor") << s("macroEditorEntry") << s("macroEditorMain");
    QTest::newRow("gun editor") << s("gunEditorEntry") << s("gunControlMain");
    QTest::newRow("system settings") << s("systemSettingButton") << s("systemSettingMain");
    QTest::newRow("profile page") << s("configButton") << s("profileMain");
    QTest::newRow("reset dialog") << s("resetButton") << s("resetDialog");
    QTest::newRow("automatic profiles")
        << s("configButton/profileAutoProfiles") << s("autoProfileMain");
}

// Opened from the keyboard, a dialog keeps Tab and Shift+Tab inside and scrolls to the control
// that has the focus; Esc closes it as its close
// does (a field being edited takes the first Esc), the focus goes back to its opener, and nothing
// reaches the mouse.
void TestKeyboardFlows::focusStaysInAnOpenDialogAndReturns()
{
    QFETCH(QString, opener);
    QFETCH(QString, dialog);

    SceneFixture f;
    QVERIFY(startByKeys(f));
    const Keyboard k{f};
    f.clearTrace();
    const QStringList path = opener.split(QLatin1Char('/'));
    for (const QString& control : path)
        QVERIFY(k.press(control));
    opener = path.last();
    QQuickItem* shown = f.item(dialog);
    QVERIFY(shown->isVisible());
    QVERIFY(f.item(QStringLiteral("mask"))->isVisible());
    QSet<QQuickItem*> visited;
    for (const auto& [key, modifiers] :
         {std::pair{Qt::Key_Tab, Qt::NoModifier}, std::pair{Qt::Key_Backtab, Qt::ShiftModifier}}) {
        for (int i = 0; i < 40; ++i) {
            QVERIFY2(shown->isAncestorOf(k.focused()), qPrintable(k.focusName()));
            QVERIFY2(inView(k.focused()), qPrintable(k.focusName()));
            visited << k.focused();
            k.key(key, modifiers);
        }
    }
    // Round it goes: more than one control, fewer than forty.
    QVERIFY(visited.size() > 1 && visited.size() < 40);

    k.key(Qt::Key_Escape);
    QVERIFY(!shown->isVisible());
    // A dialog opened from another leaves that one and its mask open.
    QCOMPARE(f.item(QStringLiteral("mask"))->isVisible(), path.size() > 1);
    QCOMPARE(k.focusName(), opener);
    QVERIFY(f.widget->isVisible());
    // Nothing reached the mouse. (A field walked through ends its entry as a click in and out
    // does: the system page's rows field applies its unchanged rows to the desktop then.)
    QCOMPARE(f.lines(WireTrace::kDefault), QStringList());
}

// The lists walk with the arrows, rename on F2 and delete on Delete where their pages do.
void TestKeyboardFlows::listsAnswerTheirKeys()
{
    SceneFixture f;
    QVERIFY(startByKeys(f));
    const Keyboard k{f};

    // The key rows: the arrows go from row to row.
    QVERIFY(k.tabTo(QStringLiteral("keyRow0")));
    k.key(Qt::Key_Down);
    k.key(Qt::Key_Down);
    QCOMPARE(k.focusName(), s("keyRow2"));
    k.key(Qt::Key_Up);
    QCOMPARE(k.focusName(), s("keyRow1"));

    // Macros: two new ones, the first renamed with F2, the second deleted with Delete.
    QVERIFY(k.press(QStringLiteral("macroEditorEntry")));
    QVERIFY(k.press(QStringLiteral("macroNew")));
    QVERIFY(k.press(QStringLiteral("macroNew")));
    QVERIFY(k.tabTo(QStringLiteral("macroList")));
    k.key(Qt::Key_Up);
    k.key(Qt::Key_F2);
    QVERIFY(k.focusIn(QStringLiteral("macroNameEditor")));
    k.typeInFocus(QStringLiteral("Reload"));
    QVERIFY(k.tabTo(QStringLiteral("macroList")));
    k.key(Qt::Key_Down);
    k.key(Qt::Key_Delete);
    f.sync();
    QCOMPARE(valueOnDisk(f.modules.file(QStringLiteral("setting/name.bin")),
                         QStringLiteral("macro/macroName"))
                 .toStringList()
                 .filter(QStringLiteral("Reload")),
             QStringList{s("Reload")});
    QVERIFY(QFileInfo::exists(f.modules.file(QStringLiteral("macro/Reload.bin"))));
    k.key(Qt::Key_Escape);
    QCOMPARE(k.focusName(), s("macroEditorEntry"));

    // Profiles: a new one renamed with F2, then deleted with Delete.
    QVERIFY(k.press(QStringLiteral("configButton")));
    QVERIFY(k.press(QStringLiteral("profileNew")));
    QVERIFY(k.tabTo(QStringLiteral("profileListView")));
    k.key(Qt::Key_Down);
    k.key(Qt::Key_F2);
    QVERIFY(k.focusIn(QStringLiteral("profileNameEditor")));
    k.typeInFocus(QStringLiteral("Arena"));
    QCOMPARE(f.eval(QStringLiteral("profileList.profileDataModel0.get(1).textValue")).toString(),
             s("Arena"));
    QVERIFY(k.tabTo(QStringLiteral("profileListView")));
    k.key(Qt::Key_Delete);
    QCOMPARE(f.eval(QStringLiteral("profileList.profileDataModel0.count")).toInt(), 1);
    k.key(Qt::Key_Escape);
    QCOMPARE(k.focusName(), s("configButton"));
}

// The Menu key and Shift+F10 open a list's menu with the focus in it. Insert Key, chosen so,
// puts the focus on its OK, which keeps Tab and Esc; the key that presses OK is not the one
// inserted, though the capture sees it first.
void TestKeyboardFlows::menusAndInsertKeyByKeys()
{
    SceneFixture f;
    QVERIFY(startByKeys(f));
    const Keyboard k{f};
    const ButtonsDriver b{f};
    QVERIFY(k.press(QStringLiteral("macroEditorEntry")));
    QVERIFY(k.press(QStringLiteral("macroNew")));

    QVERIFY(k.tabTo(QStringLiteral("actionList")));
    k.key(Qt::Key_Menu);
    QCOMPARE(k.focusName(), s("actionMenu"));
    k.key(Qt::Key_Down);
    k.key(Qt::Key_Down);
    k.key(Qt::Key_Return);
    QVERIFY(f.item(QStringLiteral("insertKeyDialog"))->isVisible());
    QCOMPARE(k.focusName(), s("insertKeyOk"));
    b.tap(0x04);
    k.key(Qt::Key_Tab);
    k.key(Qt::Key_Escape);
    QCOMPARE(k.focusName(), s("insertKeyOk"));
    QVERIFY(f.item(QStringLiteral("insertKeyDialog"))->isVisible());
    QVERIFY(f.item(QStringLiteral("macroEditorMain"))->isVisible());
    b.key(true, 0x28);
    QCOMPARE(f.item(QStringLiteral("insertKeyName"))->property("text").toString(), s("Enter"));
    k.key(Qt::Key_Return);
    QVERIFY(!f.item(QStringLiteral("insertKeyDialog"))->isVisible());
    QCOMPARE(b.actions(), list({"1,A", "2,A"}));
    QVERIFY(k.focusIn(QStringLiteral("actionList")));

    // Shift+F10 on the selected action: Insert Delay puts a delay before it.
    k.key(Qt::Key_Down);
    k.key(Qt::Key_F10, Qt::ShiftModifier);
    QCOMPARE(k.focusName(), s("actionMenu"));
    k.key(Qt::Key_Down);
    k.key(Qt::Key_Space);
    QCOMPARE(b.actions(), list({"1,A", "0,50", "2,A"}));
    QVERIFY(k.focusIn(QStringLiteral("actionList")));

    // The macro list's menu, closed with Esc: the focus goes back to the list, the editor stays.
    QVERIFY(k.tabTo(QStringLiteral("macroList")));
    k.key(Qt::Key_Menu);
    QCOMPARE(k.focusName(), s("macroMenu"));
    k.key(Qt::Key_Escape);
    QVERIFY(k.focusIn(QStringLiteral("macroList")));
    QVERIFY(f.item(QStringLiteral("macroEditorMain"))->isVisible());
    k.key(Qt::Key_Escape);

    // The profile list's menu: Export is there to be walked to.
    QVERIFY(k.press(QStringLiteral("configButton")));
    QVERIFY(k.tabTo(QStringLiteral("profileListView")));
    k.key(Qt::Key_Menu);
    QCOMPARE(k.focusName(), s("profileMenu"));
    k.key(Qt::Key_Escape);
    QVERIFY(k.focusIn(QStringLiteral("profileListView")));
}

// The hue bar moves the selected block's marker one position on the arrows, ten on Page Up and
// Page Down, to its ends on Home and End; the block takes the colour there, as from the pointer.
void TestKeyboardFlows::hueBarByKeys()
{
    SceneFixture f;
    QVERIFY(startByKeys(f));
    const Keyboard k{f};
    f.clearTrace();
    QVERIFY(k.press(QStringLiteral("colorBlock1")));
    QVERIFY(k.tabTo(QStringLiteral("hueArea")));
    const auto marker = [&] {
        return f.eval(QStringLiteral("lightControlMain.markerPositions[1]")).toInt();
    };
    const auto fields = [&] {
        QStringList rgb;
        for (const char* name : {"redField", "greenField", "blueField"})
            rgb << f.item(QLatin1String(name))->property("textValue").toString();
        return rgb.join(u',');
    };
    QCOMPARE(marker(), 15);
    const struct {
        Qt::Key key;
        int at;
        QString colour;
    } steps[] = {
        {Qt::Key_End, 183, s("255,255,255")}, {Qt::Key_Home, 0, s("255,0,0")},
        {Qt::Key_Left, 0, s("255,0,0")},      {Qt::Key_PageUp, 10, QString()},
        {Qt::Key_Up, 11, QString()},          {Qt::Key_PageDown, 1, QString()},
    };
    for (const auto& step : steps) {
        k.key(step.key);
        QCOMPARE(marker(), step.at);
        if (!step.colour.isEmpty())
            QCOMPARE(fields(), step.colour);
    }
    for (int i = 0; i < 4; ++i)
        k.key(Qt::Key_PageUp);
    for (int i = 0; i < 4; ++i)
        k.key(Qt::Key_Right);
    QCOMPARE(marker(), 45);
    QCOMPARE(fields(), s("128,255,0"));
    QVERIFY(f.eval(QStringLiteral("lightControlMain.isSave")).toBool());
    QVERIFY(f.lines().isEmpty());

    QVERIFY(k.press(QStringLiteral("saveButton")));
    QCOMPARE(f.profileValue(0, QStringLiteral("mouse/colorValue")).toStringList().mid(3, 3),
             list({"128", "255", "0"}));
    QCOMPARE(f.mouse->memory().ledColors.value(0).mid(3, 3), QByteArray::fromHex("80ff00"));
}

// A DPI slider moves one DPI step on an arrow, ten on Page Up and Page Down, to the sensor's
// ends on Home and End; what it shows is what Save sends.
void TestKeyboardFlows::dpiSliderStepsByTheDpiStep()
{
    SceneFixture f; // the shipped DPI step, 50
    QVERIFY(startByKeys(f));
    const Keyboard k{f};
    QVERIFY(k.tabTo(QStringLiteral("dpiSlider1")));
    const auto shown = [&] {
        return f.item(QStringLiteral("dpiLabel1"))->property("text").toString();
    };
    QCOMPARE(shown(), s("1000"));
    const struct {
        Qt::Key key;
        const char* dpi;
    } steps[] = {
        {Qt::Key_Up, "1050"},   {Qt::Key_Up, "1100"},       {Qt::Key_Right, "1150"},
        {Qt::Key_Down, "1100"}, {Qt::Key_PageUp, "1600"},   {Qt::Key_PageDown, "1100"},
        {Qt::Key_Home, "200"},  {Qt::Key_Left, "200"},      {Qt::Key_End, "6000"},
        {Qt::Key_Up, "6000"},   {Qt::Key_PageDown, "5500"}, {Qt::Key_Left, "5450"},
    };
    for (const auto& step : steps) {
        k.key(step.key);
        QCOMPARE(shown(), QLatin1String(step.dpi));
    }
    f.clearTrace();
    QVERIFY(k.press(QStringLiteral("saveButton")));
    QCOMPARE(f.profileValue(0, QStringLiteral("mouse/dpiValueArray")).toStringList().mid(0, 2),
             list({"500", "5450"}));
}

// The pointer speed moves one of the desktop's steps on an arrow: each press reaches the desktop
// as a new speed and is stored as the first position of that step.
void TestKeyboardFlows::speedSliderStepsByTheDesktopsStep()
{
    SceneFixture f;
    QVERIFY(startByKeys(f));
    const Keyboard k{f};
    QVERIFY(k.press(QStringLiteral("systemSettingButton")));
    QVERIFY(k.tabTo(QStringLiteral("speedSlider")));
    f.clearTrace();
    const struct {
        Qt::Key key;
        const char* stored;
    } steps[] = {
        {Qt::Key_Right, "172"},  {Qt::Key_Up, "205"}, {Qt::Key_Left, "172"},
        {Qt::Key_PageUp, "305"}, {Qt::Key_Home, "3"}, {Qt::Key_Right, "4"},
    };
    for (const auto& step : steps) {
        k.key(step.key);
        QCOMPARE(f.profileValue(0, QStringLiteral("mouse/mouseRate")).toString(),
                 QLatin1String(step.stored));
    }
    QCOMPARE(f.pointerNotes(), list({"pointer speed 12", "pointer speed 14", "pointer speed 12",
                                     "pointer speed 20", "pointer speed 1", "pointer speed 2"}));
}

void TestKeyboardFlows::captureBoxesByKeys_data()
{
    captureOrders();
}

// The key dialog's capture boxes from the keyboard. Space or Enter starts a capture without
// being captured; a key pressed while the fire box captures is its key, even Enter; Enter on
// the combination box confirms it without becoming part of it. The capture sees every key
// as well, before or after the box does.
void TestKeyboardFlows::captureBoxesByKeys()
{
    QFETCH(bool, captureFirst);
    SceneFixture f;
    QVERIFY(startByKeys(f));
    const Keyboard k{f};
    const ButtonsDriver b{f};
    const auto both = [&](Qt::Key key, int code) { seenByBoth(k, b, captureFirst, key, code); };
    const auto dialog = [&](const char* property) {
        return f.eval(QStringLiteral("keyAssigmentMain.") + QLatin1String(property));
    };
    const auto entry = [&] {
        return QList<int>{dialog("keyCode0").toInt(), dialog("keyCode1").toInt(),
                          dialog("keyCode2").toInt(), dialog("keyCode3").toInt()};
    };

    QVERIFY(k.press(QStringLiteral("keyRow3")));
    QVERIFY(k.tabTo(QStringLiteral("fireInput")));
    both(Qt::Key_Space, 0x2C);
    QVERIFY(dialog("isFireInput").toBool());
    b.tap(0x05);
    QVERIFY(!dialog("isFireInput").toBool());
    QCOMPARE(dialog("fireText").toString(), s("B"));
    QCOMPARE(entry().mid(0, 2), (QList<int>{0x01, 0x05}));

    // Enter as the fire key: it ends the capture and does not start another.
    both(Qt::Key_Space, 0x2C);
    both(Qt::Key_Return, 0x28);
    QVERIFY(!dialog("isFireInput").toBool());
    QCOMPARE(dialog("fireText").toString(), s("Enter"));
    QCOMPARE(entry().mid(0, 2), (QList<int>{0x01, 0x28}));

    QVERIFY(k.tabTo(QStringLiteral("comboInput")));
    both(Qt::Key_Return, 0x28);
    QVERIFY(dialog("isComboInput").toBool());
    b.key(true, 0xE0);
    b.tap(0x06);
    b.key(false, 0xE0);
    both(Qt::Key_Return, 0x28);
    QVERIFY(!dialog("isComboInput").toBool());
    QCOMPARE(entry(), (QList<int>{0x02, 0x01, 0x06, 0x00}));
    QCOMPARE(dialog("keyString").toString(), s("LCtrl + C"));
}

void TestKeyboardFlows::recordingByKeysLeavesOutItsKeys_data()
{
    captureOrders();
}

// Space on the record button starts and ends a recording. The capture sees both Spaces as well,
// before or after the button does; they are not recorded, the keys between them are.
void TestKeyboardFlows::recordingByKeysLeavesOutItsKeys()
{
    QFETCH(bool, captureFirst);
    SceneFixture f;
    QVERIFY(startByKeys(f));
    const Keyboard k{f};
    const ButtonsDriver b{f};
    QVERIFY(k.press(QStringLiteral("macroEditorEntry")));
    QVERIFY(k.press(QStringLiteral("macroNew")));
    QVERIFY(k.tabTo(QStringLiteral("recordButton")));
    const auto space = [&] { seenByBoth(k, b, captureFirst, Qt::Key_Space, 0x2C); };
    space();
    QVERIFY(f.eval(QStringLiteral("macroEditorMain.isInputting")).toBool());
    b.tap(0x04);
    b.tap(0x05);
    space();
    QVERIFY(!f.eval(QStringLiteral("macroEditorMain.isInputting")).toBool());
    QStringList records = b.actions();
    records.removeIf([](const QString& r) { return r.startsWith(QLatin1String("0,")); });
    QCOMPARE(records, list({"1,A", "2,A", "1,B", "2,B"}));
    QVERIFY(!b.actions().last().startsWith(QLatin1String("0,")));
}

QTEST_MAIN(TestKeyboardFlows)
#include "tst_keyboardflows.moc"
