// The real program under its own X server, on the virtual mouse, driven with xdotool as a user
// would: a value typed into a field and never confirmed with Enter is stored and sent once the
// user moves on (a dialog's close icon, Save).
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

QTEST_GUILESS_MAIN(TestTypedValues)
#include "tst_typedvalues.moc"
