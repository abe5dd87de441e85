// The real program under its own X server, on the virtual mouse, driven with xdotool as a user
// would: a value typed into a field and never confirmed with Enter is stored and sent once the
// user moves on (a dialog's close icon, Save); and whole changes made with the keyboard alone.
#include "programprocess.h"
#include "tests/platform/xvfb.h"

#include <QRegularExpression>
#include <QSettings>
#include <QTest>

using namespace programprocess;

namespace {

// Where the controls are on the 1024 × 640 window at the screen's top left corner.
const QPoint Key4Row{140, 219};
// The key assignment dialog (416 × 404, centred): its Fire Function key box, Times field and
// close icon.
const QPoint FireKeyBox{504, 298};
// Inside that box beside its text: black, orange while it waits for a key.
const QPoint FireKeyBoxEdge{430, 290};
const QPoint TimesField{452, 370};
const QPoint KeyDialogClose{695, 137};
// A point of the key assignment dialog's title bar, black while the dialog shows.
const QPoint KeyDialogTitle{600, 137};
const QPoint RedField{820, 509};
const QPoint SaveButton{966, 619};

// The block that follows the first frame starting with `frame` in the log: the payloads of the
// output reports after it, up to `size` bytes.
QByteArray blockAfter(const QStringList& lines, const QString& frame, int size)
{
    QByteArray sent;
    qsizetype i = 0;
    while (i < lines.size() && !lines.at(i).startsWith(frame))
        ++i;
    for (++i; i < lines.size() && sent.size() < size; ++i) {
        if (lines.at(i).startsWith(QLatin1String("mouse.wire: out> 00 ")))
            sent += QByteArray::fromHex(lines.at(i).mid(20).toLatin1());
    }
    return sent.left(size);
}

// The controls that took the keyboard focus so far, as the program logs them.
QStringList focusTrail(Program& p)
{
    static const QString prefix = QStringLiteral("mouse.scene: focus ");
    QStringList trail;
    for (const QString& l : p.lines()) {
        if (l.startsWith(prefix))
            trail << l.mid(prefix.size());
    }
    return trail;
}

// A keyboard-only session on the running program: it sees only what the log says has the focus.
class KeyboardUser {
public:
    KeyboardUser(Program& p, const Xvfb& xvfb) : p_(p), xvfb_(xvfb) {}

    // Gives the window the keyboard (there is no window manager to do it) and presses Tab
    // until a control takes the focus: keys are held back while the start-up busy period lasts.
    bool begin()
    {
        const QString id = run(xvfb_.display(), QStringLiteral("xdotool"),
                               {QStringLiteral("search"), QStringLiteral("--sync"),
                                QStringLiteral("--name"), QStringLiteral("^Meridax Mouse$")})
                               .trimmed()
                               .section(QLatin1Char('\n'), 0, 0);
        if (id.isEmpty() || !xvfb_.xdotool({QStringLiteral("windowfocus"), id}))
            return false;
        for (int attempt = 0; attempt < 30; ++attempt) {
            if (!press(QStringLiteral("Tab")))
                return false;
            // The window itself takes the focus first ("-": no control).
            if (!focus().isEmpty() && focus() != QLatin1String("-"))
                return true;
        }
        return false;
    }

    QString focus() const
    {
        const QStringList trail = focusTrail(p_);
        return trail.isEmpty() ? QString() : trail.last();
    }

    // One key; then waits a moment for a change of focus it may make, and for the focus to
    // settle (Tab into a part the reading order skips moves it on once more).
    bool press(const QString& key)
    {
        qsizetype seen = focusTrail(p_).size();
        if (!xvfb_.xdotool({QStringLiteral("key"), key}))
            return false;
        // A key that moves no focus simply lets the second pass.
        for (int wait = 1000; QTest::qWaitFor([&] { return focusTrail(p_).size() > seen; }, wait);
             wait = 200)
            seen = focusTrail(p_).size();
        return true;
    }

    // Tab until the control of that name has the focus.
    bool tabTo(const QString& name)
    {
        for (int i = 0; i < 120 && focus() != name; ++i) {
            if (!press(QStringLiteral("Tab")))
                return false;
        }
        if (focus() != name)
            qWarning("no Tab reaches %s (focus on %s)", qPrintable(name), qPrintable(focus()));
        return focus() == name;
    }

    // Tabs to a control and presses Space on it.
    bool activate(const QString& name) { return tabTo(name) && press(QStringLiteral("space")); }

private:
    Program& p_;
    const Xvfb& xvfb_;
};

} // namespace

class TestTypedValues : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (!xvfb_.start())
            QSKIP("Xvfb is not installed");
    }

    void timesTypedThenDialogClosed();
    void colourTypedThenSaved();
    void keysOnly_data();
    void keysOnly();

private:
    // Starts the program, waits until the screen takes input and opens key 4's dialog.
    bool startOnKey4(Program& p);
    // The colour of one pixel of the screen, "#rrggbb".
    QString pixel(QPoint at) const
    {
        const QString text =
            run(xvfb_.display(), QStringLiteral("import"),
                {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("-crop"),
                 QStringLiteral("1x1+%1+%2").arg(at.x()).arg(at.y()), QStringLiteral("txt:-")});
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("#[0-9A-Fa-f]{6}")).match(text);
        return m.hasMatch() ? m.captured().toLower() : QString();
    }
    bool isBlack(QPoint at) const { return pixel(at) == QLatin1String("#000000"); }
    bool click(QPoint at)
    {
        return xvfb_.xdotool({QStringLiteral("mousemove"), QString::number(at.x()),
                              QString::number(at.y()), QStringLiteral("click"),
                              QStringLiteral("1")});
    }
    // Replaces the text of the field that has the keyboard focus.
    bool type(const QString& text)
    {
        return xvfb_.xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a"),
                              QStringLiteral("BackSpace")}) &&
               xvfb_.xdotool({QStringLiteral("type"), QStringLiteral("--delay"),
                              QStringLiteral("100"), text});
    }

    Xvfb xvfb_;
};

bool TestTypedValues::startOnKey4(Program& p)
{
    if (!p.ok() || !p.start())
        return false;
    if (!QTest::qWaitFor([&] { return p.saw(QStringLiteral("mouse.scene: run() queued")); }, 20000))
        return false;
    // The start-up logo is black all over: the screen shows once the Save button is drawn.
    QString save;
    if (!QTest::qWaitFor(
            [&] {
                save = pixel(SaveButton);
                return !save.isEmpty() && save != QLatin1String("#000000");
            },
            20000))
        return false;
    // Input is blocked while the start-up busy period lasts: click until the dialog shows, which
    // the mask behind it tells by darkening the Save button.
    for (int attempt = 0; attempt < 20; ++attempt) {
        if (!click(Key4Row))
            return false;
        if (QTest::qWaitFor(
                [&] {
                    const QString now = pixel(SaveButton);
                    return isBlack(KeyDialogTitle) && !now.isEmpty() && now != save &&
                           now != QLatin1String("#000000");
                },
                2000))
            return true;
    }
    return false;
}

// Key 4 → Fire Function, B pressed, 5 typed into Times, the dialog's close icon, Save: the profile
// keeps times 5 and the mouse gets it.
void TestTypedValues::timesTypedThenDialogClosed()
{
    Program p(xvfb_.display());
    QVERIFY(startOnKey4(p));
    QVERIFY(click(FireKeyBox));
    // The key goes through the global capture, apart from the click: press it once the box waits.
    QTRY_VERIFY_WITH_TIMEOUT(!isBlack(FireKeyBoxEdge), 10000);
    // The capture is armed a moment after the box turns orange; on a loaded machine the first
    // press can come before it. The same key again changes nothing once one has been taken.
    bool taken = false;
    for (int attempt = 0; attempt < 10 && !taken; ++attempt) {
        QVERIFY(xvfb_.xdotool({QStringLiteral("key"), QStringLiteral("b")}));
        taken = QTest::qWaitFor([&] { return isBlack(FireKeyBoxEdge); }, 2000);
    }
    QVERIFY(taken);
    QTRY_VERIFY_WITH_TIMEOUT(p.saw(QStringLiteral("mouse.scene: detectKeyboard(false, 5) queued")),
                             10000);
    QVERIFY(click(TimesField));
    QVERIFY(type(QStringLiteral("5")));
    QVERIFY(click(KeyDialogClose));
    QVERIFY(click(SaveButton));

    // The key matrix command, then the matrix: button 4 fires B (5) every 10 ms, 5 times (the
    // fire key is type 0a on the mouse).
    const QString frame = QStringLiteral("mouse.wire: feature> 00 12 01 40 08");
    QTRY_COMPARE_WITH_TIMEOUT(blockAfter(p.lines(), frame, 64).size(), 64, 20000);
    QCOMPARE(blockAfter(p.lines(), frame, 64).mid(12, 4), QByteArray::fromHex("0a050a05"));
    const QSettings profile(p.file(QStringLiteral("setting/p1.bin")), QSettings::IniFormat);
    QCOMPARE(profile.value(QStringLiteral("mouseKeyMatrix/3")).toStringList(),
             (QStringList{QStringLiteral("1"), QStringLiteral("5"), QStringLiteral("10"),
                          QStringLiteral("5")}));
    QVERIFY(p.lines().filter(QStringLiteral("error:")).isEmpty());
}

// 12 typed into the R field of the first colour, then Save: stored and sent.
void TestTypedValues::colourTypedThenSaved()
{
    Program p(xvfb_.display());
    // Once the screen takes input; the dialog is closed unchanged.
    QVERIFY(startOnKey4(p));
    QVERIFY(click(KeyDialogClose));
    QTRY_VERIFY_WITH_TIMEOUT(!isBlack(KeyDialogTitle), 5000);
    QVERIFY(click(RedField));
    QVERIFY(type(QStringLiteral("12")));
    QVERIFY(click(SaveButton));

    const QString frame = QStringLiteral("mouse.wire: feature> 00 10 ");
    QTRY_COMPARE_WITH_TIMEOUT(blockAfter(p.lines(), frame, 24).size(), 24, 20000);
    QCOMPARE(blockAfter(p.lines(), frame, 24).left(6), QByteArray::fromHex("0c0000ff8000"));
    const QSettings profile(p.file(QStringLiteral("setting/p1.bin")), QSettings::IniFormat);
    QCOMPARE(profile.value(QStringLiteral("mouse/colorValue")).toStringList().mid(0, 3),
             (QStringList{QStringLiteral("12"), QStringLiteral("0"), QStringLiteral("0")}));
    QVERIFY(p.lines().filter(QStringLiteral("error:")).isEmpty());
}

void TestTypedValues::keysOnly_data()
{
    // Steps: "@name" is Tab until that control has the focus, anything else a key as xdotool
    // names it. Then the frame that starts the block to look at (none: nothing to send), where
    // in the block and what it must hold; and a file of the modules folder with values it holds.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("frame");
    QTest::addColumn<int>("at");
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QVariantMap>("stored");

    // Key 4's dialog, the middle key, Esc, Save.
    QTest::newRow("button 4")
        << QStringList{QStringLiteral("@keyRow3"),      QStringLiteral("space"),
                       QStringLiteral("@mouseChoice1"), QStringLiteral("space"),
                       QStringLiteral("Escape"),        QStringLiteral("@saveButton"),
                       QStringLiteral("space")}
        << QStringLiteral("mouse.wire: feature> 00 12 01 40 08") << 12
        << QByteArray::fromHex("0100f200") << QStringLiteral("setting/p1.bin")
        << QVariantMap{{QStringLiteral("mouseKeyMatrix/3"),
                        QStringList{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("242"),
                                    QStringLiteral("0")}}};
    // Key 4's dialog, the fire key box pressed with Space, B, Esc, Save: B, not Space.
    QTest::newRow("fire key")
        << QStringList{QStringLiteral("@keyRow3"),    QStringLiteral("space"),
                       QStringLiteral("@fireInput"),  QStringLiteral("space"),
                       QStringLiteral("b"),           QStringLiteral("Escape"),
                       QStringLiteral("@saveButton"), QStringLiteral("space")}
        << QStringLiteral("mouse.wire: feature> 00 12 01 40 08") << 12
        << QByteArray::fromHex("0a050a00") << QStringLiteral("setting/p1.bin")
        << QVariantMap{{QStringLiteral("mouseKeyMatrix/3"),
                        QStringList{QStringLiteral("1"), QStringLiteral("5"), QStringLiteral("10"),
                                    QStringLiteral("0")}}};
    // Stage 1 paged down to its end, three stages chosen in the drop-down, Save: the 553 stage
    // block, codes v / 100 − 1 and 0x80 for the stages not in use.
    QStringList dpi{QStringLiteral("@dpiSlider0")};
    for (int i = 0; i < 8; ++i)
        dpi << QStringLiteral("Next");
    dpi << QStringLiteral("@dpiSegment") << QStringLiteral("space") << QStringLiteral("Home")
        << QStringLiteral("Down") << QStringLiteral("Down") << QStringLiteral("Return")
        << QStringLiteral("@saveButton") << QStringLiteral("space");
    QTest::newRow("dpi stages")
        << dpi << QStringLiteral("mouse.wire: feature> 00 11 03 08") << 0
        << QByteArray::fromHex("01090e8080808080") << QStringLiteral("setting/p1.bin")
        << QVariantMap{
               {QStringLiteral("mouse/dpiValueArray"),
                QStringList{QStringLiteral("200"), QStringLiteral("1000"), QStringLiteral("1500"),
                            QStringLiteral("2000"), QStringLiteral("3000"), QStringLiteral("4000"),
                            QStringLiteral("5000"), QStringLiteral("6000")}}};
    // A new macro; two keys recorded (Space on the record button starts and ends it); Esc.
    QTest::newRow("record")
        << QStringList{QStringLiteral("@macroEditorEntry"),
                       QStringLiteral("space"),
                       QStringLiteral("@macroNew"),
                       QStringLiteral("space"),
                       QStringLiteral("@recordButton"),
                       QStringLiteral("space"),
                       QStringLiteral("a"),
                       QStringLiteral("b"),
                       QStringLiteral("space"),
                       QStringLiteral("Escape")}
        << QString() << 0 << QByteArray() << QStringLiteral("macro/Macro_0.bin")
        << QVariantMap{{QStringLiteral("config/total"), QStringList{QStringLiteral("4")}},
                       {QStringLiteral("macro/0"), QStringList{QStringLiteral("1,A")}},
                       {QStringLiteral("macro/3"), QStringList{QStringLiteral("2,B")}}};
    // A new macro; Insert Key from the action list's menu (the Menu key); A; OK pressed with
    // Enter, which the capture sees too but which is not the key inserted.
    QTest::newRow("insert key")
        << QStringList{QStringLiteral("@macroEditorEntry"),
                       QStringLiteral("space"),
                       QStringLiteral("@macroNew"),
                       QStringLiteral("space"),
                       QStringLiteral("@actionList"),
                       QStringLiteral("Menu"),
                       QStringLiteral("Down"),
                       QStringLiteral("Down"),
                       QStringLiteral("Return"),
                       QStringLiteral("a"),
                       QStringLiteral("Return")}
        << QString() << 0 << QByteArray() << QStringLiteral("macro/Macro_0.bin")
        << QVariantMap{{QStringLiteral("config/total"), QStringList{QStringLiteral("2")}},
                       {QStringLiteral("macro/0"), QStringList{QStringLiteral("1,A")}},
                       {QStringLiteral("macro/1"), QStringList{QStringLiteral("2,A")}}};
}

// A change made with the keyboard alone, from the first Tab to Save, is stored and sent.
void TestTypedValues::keysOnly()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, frame);
    QFETCH(int, at);
    QFETCH(QByteArray, sent);
    QFETCH(QString, file);
    QFETCH(QVariantMap, stored);

    Program p(xvfb_.display());
    QVERIFY(p.ok());
    QVERIFY(p.start());
    QTRY_VERIFY_WITH_TIMEOUT(p.saw(QStringLiteral("mouse.scene: run() queued")), 20000);
    KeyboardUser user(p, xvfb_);
    QVERIFY(user.begin());
    // The first Tab of the window goes to the top of the left column.
    QCOMPARE(user.focus(), QStringLiteral("keyMatrixRestore"));
    for (const QString& step : steps) {
        if (step.startsWith(QLatin1Char('@')))
            QVERIFY2(user.tabTo(step.mid(1)), qPrintable(step));
        else
            QVERIFY2(user.press(step), qPrintable(step));
    }

    if (!frame.isEmpty()) {
        const int size = at + int(sent.size());
        QTRY_COMPARE_WITH_TIMEOUT(blockAfter(p.lines(), frame, size).size(), size, 20000);
        QCOMPARE(blockAfter(p.lines(), frame, size).mid(at), sent);
    }
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(p.file(file)), 10000);
    const QSettings settings(p.file(file), QSettings::IniFormat);
    for (auto it = stored.cbegin(); it != stored.cend(); ++it)
        QCOMPARE(settings.value(it.key()).toStringList(), it.value().toStringList());
    QVERIFY(p.lines().filter(QStringLiteral("error:")).isEmpty());
}

QTEST_GUILESS_MAIN(TestTypedValues)
#include "tst_typedvalues.moc"
