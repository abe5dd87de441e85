// The two sequences that re-send a whole profile, run through the real pages on the virtual mouse:
// the factory reset of the active profile and the switch to another profile, on both controller
// families, with and without the gun feature. Every line that crosses the wire is checked.
#include "pagetest.h"

#include <QApplication>
#include <QQuickWindow>
#include <QtTest>

#include <array>

using namespace pagetest;

namespace {

const QString P1 = QStringLiteral("setting/p1.bin");
const QString P2 = QStringLiteral("setting/p2.bin");

enum class Sequence { Reset, Switch };

// What a profile makes the mouse and the desktop receive.
struct Sent {
    int rateByte;
    std::array<int, 8> dpi;
    int dpiCount;
    std::array<int, 3> effect; // code, P1, P2 of a multicolour mouse
    QByteArray colours;
    QStringList pointer;
};

QByteArray shippedColours()
{
    return QByteArray::fromHex("ff0000ff8000ffff0000ff0000ffff0000ffa000ffffffff");
}

// The factory profile: 1000Hz, 500 … 6000 on four stages, Breath at speed step 2, the shipped
// colours, pointer knobs 155 and 188, 3 lines.
Sent factory()
{
    return {1,
            {500, 1000, 1500, 2000, 3000, 4000, 5000, 6000},
            4,
            {3, 0, 5},
            shippedColours(),
            {QStringLiteral("pointer speed 10"), QStringLiteral("pointer double 480"),
             QStringLiteral("pointer wheel 3")}};
}

// The second profile of these tests: 125Hz, three stages, Wave at speed 0 and full brightness,
// the slowest pointer, the shortest double-click, a screen per notch.
Sent second()
{
    return {8,
            {400, 800, 1600, 3200, 4000, 5000, 6000, 6000},
            3,
            {5, 255, 10},
            shippedColours(),
            {QStringLiteral("pointer speed 1"), QStringLiteral("pointer double 200"),
             QStringLiteral("pointer wheel 1000")}};
}

// Sensor 3360: v / 100 − 1.
QByteArray dpiCodes(const Sent& s)
{
    QByteArray codes;
    for (int v : s.dpi)
        codes.append(char(v / 100 - 1));
    return codes;
}

QStringList settled(std::initializer_list<int> frame)
{
    return QStringList{wire::feature(frame)} + wire::settle();
}

// The expected trace of a sequence, built from the frames of each step and the mouse's and the
// bridge's state: key matrices as the button assignment made them, profile blocks as they were
// before the sequence with the bytes the pages write.
class Expected {
public:
    Expected(const SceneModel& model, SceneFixture& f) : model_(model), f_(f)
    {
        for (unsigned n = 0; n < 5; ++n)
            blocks_[n] =
                QByteArray(reinterpret_cast<const char*>(f.model().profileBlocks().block(n)), 128);
    }

    QStringList lines(const Sent& s, Sequence sequence)
    {
        const VirtualMouse::Memory after = f_.mouse->memory();
        QStringList out;
        const bool gun = model_.isGun;
        if (!model_.is560) {
            out += wire::blockCommand({0x12, 1, 0x40, 0x08}, after.keyMatrices.value(1));
            out += settled({0x01, s.rateByte});
            QByteArray stages = dpiCodes(s);
            for (int i = s.dpiCount; i < 8; ++i)
                stages[i] = char(0x80);
            out += wire::blockCommand({0x11, s.dpiCount, 8}, stages);
            out += settled({0x0D, s.effect[0], s.effect[1], s.effect[2]});
            const QStringList colours = wire::blockCommand({0x10, 0, 24}, s.colours);
            out += colours + colours;
            out += s.pointer;
            if (gun) {
                out += settled({0x02, 1});
                for (int k = 2; k <= 4; ++k)
                    out += wire::blockCommand({0x12, k, 0x40, 0x08}, after.keyMatrices.value(k));
            }
            if (sequence == Sequence::Reset) {
                out += settled({0x0B, 2});
                // The gun page's reset: slots 1 to 3 with the vertical offsets 5, 7 and 8.
                const int offsets[] = {5, 7, 8};
                for (int slot = 1; gun && slot <= 3; ++slot) {
                    out << wire::feature({0x83}) << wire::answer({0x83, 0, 0, 0, 0x40})
                        << wire::feature({0x04, 0, 0, 0, offsets[slot - 1], slot})
                        << QStringLiteral("wait 8");
                }
            }
            return out;
        }

        // 560: key matrix 1, report rate (once on a gun mouse, for each on-board profile
        // otherwise), the DPI and the lighting bytes in the profile blocks, the colours in block 0.
        out += wire::blockCommand({0x0D, 1, 0x80}, after.keyMatrices.value(1));
        for (int k = 1; k <= (gun ? 1 : 4); ++k)
            out += settled({0x03, k, s.rateByte});
        const int sentBlocks = gun ? 4 : 1;
        const QByteArray codes = dpiCodes(s);
        for (unsigned n = 1; n <= 4; ++n) {
            blocks_[n].replace(84, 8, codes);
            blocks_[n].replace(92, 8, codes);
            blocks_[n][100] = char((1 << s.dpiCount) - 1);
        }
        for (int n = 1; n <= sentBlocks; ++n)
            out += wire::blockCommand({0x0C, n, 0x80}, blocks_[n]);
        for (unsigned n = 1; n <= 4; ++n) {
            blocks_[n][71] = char(s.effect[0]);
            blocks_[n][72] = char(s.effect[1]);
            blocks_[n][73] = char(s.effect[2]);
        }
        for (int n = 1; n <= sentBlocks; ++n)
            out += wire::blockCommand({0x0C, n, 0x80}, blocks_[n]);
        blocks_[0].replace(24, 24, s.colours);
        // The button assignment keeps its gun-slot mask in block 0 (its own business).
        blocks_[0][2] = after.profileBlocks[0][2];
        out += wire::blockCommand({0x0C, 0, 0x80}, blocks_[0]);
        out += s.pointer;
        if (gun) {
            // The 560's switch of key matrix is followed by a short pause only.
            out << wire::feature({0x02, 1}) << QStringLiteral("wait 8");
            for (int k = 2; k <= 4; ++k)
                out += wire::blockCommand({0x0D, k, 0x80}, after.keyMatrices.value(k));
        }
        if (sequence == Sequence::Reset) {
            for (int k = 1; k <= (gun ? 1 : 4); ++k)
                out += settled({0x04, k, 2});
            const int offsets[] = {5, 7, 8};
            for (int slot = 1; gun && slot <= 3; ++slot) {
                QByteArray& b = blocks_[slot];
                b[65] = char(b[65] & ~0x04);
                b.replace(78, 4, QByteArray::fromHex("f00000") + char(offsets[slot - 1]));
                out += wire::blockCommand({0x0C, slot, 0x80}, b);
            }
        }
        return out;
    }

private:
    SceneModel model_;
    SceneFixture& f_;
    std::array<QByteArray, 5> blocks_;
};

QString diff(const QStringList& actual, const QStringList& expected)
{
    for (qsizetype i = 0; i < qMax(actual.size(), expected.size()); ++i) {
        const QString a = actual.value(i), e = expected.value(i);
        if (a != e)
            return QStringLiteral("line %1 of %2/%3:\n  got      %4\n  expected %5")
                .arg(i)
                .arg(actual.size())
                .arg(expected.size())
                .arg(a, e);
    }
    return {};
}

} // namespace

Q_DECLARE_METATYPE(Sequence)

class TestResendSequences : public QObject {
    Q_OBJECT
private slots:
    void sequence_data();
    void sequence();
    void busyWhileTheMouseIsWritten();
    void unplugDuringReset_data();
    void unplugDuringReset();
};

void TestResendSequences::sequence_data()
{
    QTest::addColumn<SceneModel>("model");
    QTest::addColumn<Sequence>("sequence");

    const std::pair<const char*, SceneModel> models[] = {
        {"553 with gun", SceneModel{}},
        {"553", SceneModel{.isGun = false}},
        {"560 with gun", SceneModel{.is560 = true}},
        {"560", SceneModel{.is560 = true, .isGun = false}},
    };
    for (const auto& [name, model] : models) {
        QTest::addRow("%s: factory reset", name) << model << Sequence::Reset;
        QTest::addRow("%s: profile switch", name) << model << Sequence::Switch;
    }
}

void TestResendSequences::sequence()
{
    QFETCH(SceneModel, model);
    QFETCH(Sequence, sequence);

    SceneFixture f(model);
    f.setting(QStringLiteral("setting/name.bin"), QStringLiteral("profile/profileName"),
              list({"Standard0", "A1"}));
    // The active profile, changed everywhere, so that the reset shows.
    f.setting(P1, QStringLiteral("mouse/reportRate"), 0);
    f.setting(P1, QStringLiteral("mouse/dpiValueArray"),
              list({"800", "800", "800", "800", "800", "800", "800", "800"}));
    f.setting(P1, QStringLiteral("mouse/lightValue"), list({"3", "0", "0"}));
    f.setting(P1, QStringLiteral("mouse/scrollRate"), 20);
    f.setting(P2, QStringLiteral("mouse/reportRate"), 0);
    f.setting(P2, QStringLiteral("mouse/dpiValueArray"),
              list({"400", "800", "1600", "3200", "4000", "5000", "6000", "6000"}));
    f.setting(P2, QStringLiteral("mouse/currentDpiCount"), 3);
    f.setting(P2, QStringLiteral("mouse/lightValue"), list({"5", "0", "4"}));
    f.setting(P2, QStringLiteral("mouse/mouseRate"), 3);
    f.setting(P2, QStringLiteral("mouse/doubleRate"), 337);
    f.setting(P2, QStringLiteral("mouse/scrollRate"), 1000);
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    Expected expected(model, f);
    f.clearTrace();

    if (sequence == Sequence::Reset) {
        f.click(QStringLiteral("resetButton"));
        f.click(QStringLiteral("resetOk"));
    } else {
        QVERIFY(f.chooseInDropDown(f.item(QStringLiteral("profileList")), 1));
    }
    const QStringList actual = f.lines(WireTrace::kDefault | WireTrace::Note);
    const QStringList wanted =
        expected.lines(sequence == Sequence::Reset ? factory() : second(), sequence);
    QVERIFY2(actual == wanted, qPrintable(diff(actual, wanted)));
    QVERIFY(f.backend.trace().lines(WireTrace::Error).isEmpty());
    QVERIFY(f.view()->isEnabled());

    // The pages show what was sent.
    const Sent shown = sequence == Sequence::Reset ? factory() : second();
    QCOMPARE(f.eval(QStringLiteral("dpiSettingMain.shownValues[0]")).toInt(), shown.dpi[0]);
    QCOMPARE(f.eval(QStringLiteral("dpiSettingMain.currentDpiCount")).toInt(), shown.dpiCount);
    QCOMPARE(f.eval(QStringLiteral("lightControlMain.effect")).toInt(),
             sequence == Sequence::Reset ? 1 : 5);
    QCOMPARE(f.model().store().currentProfile(), sequence == Sequence::Reset ? 0 : 1);
}

// Every wait of a reset finds the busy indicator shown and pulsing: the window serves its
// animations while the mouse is written.
void TestResendSequences::busyWhileTheMouseIsWritten()
{
    SceneFixture f;
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    QQuickItem* busy = f.item(QStringLiteral("busy"));
    QObject* pulse = busy->findChild<QObject*>(QStringLiteral("pulse"));
    QVERIFY(pulse);
    QVERIFY(!busy->isVisible());
    int waits = 0, busyWaits = 0;
    f.backend.setWaitHook([&](int) {
        ++waits;
        if (busy->isVisible() && pulse->property("running").toBool())
            ++busyWaits;
    });
    f.click(QStringLiteral("resetButton"));
    f.click(QStringLiteral("resetOk"));
    f.backend.setWaitHook({});
    QVERIFY(waits > 20);
    QCOMPARE(busyWaits, waits);
    QTRY_VERIFY(!busy->isVisible());
}

void TestResendSequences::unplugDuringReset_data()
{
    QTest::addColumn<SceneModel>("model");
    QTest::newRow("553") << SceneModel{};
    QTest::newRow("560 with gun") << SceneModel{.is560 = true};
}

// The mouse pulled out while a reset writes it: the reset ends without waiting through the rest
// of its waits for a mouse that is gone, and the window is usable again.
void TestResendSequences::unplugDuringReset()
{
    QFETCH(SceneModel, model);
    SceneFixture f(model);
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    f.clearTrace();
    f.mouse->unplugAfterOutputReports(1); // in the middle of the first block
    f.click(QStringLiteral("resetButton"));
    f.click(QStringLiteral("resetOk"));

    const QStringList lines = f.lines(WireTrace::kDefault | WireTrace::Note);
    const qsizetype gone = lines.indexOf(QStringLiteral("unplugged"));
    QVERIFY2(gone > 0, qPrintable(lines.join(QLatin1Char('\n'))));
    // The pause after the report that went out is kept; the next report fails, and nothing after
    // it waits.
    QCOMPARE(lines.mid(gone + 1).filter(QStringLiteral("wait")),
             QStringList{QStringLiteral("wait 120")});
    QVERIFY(lines.mid(gone + 1).filter(QStringLiteral("> ")).isEmpty());
    QVERIFY(f.backend.trace().lines(WireTrace::Error).isEmpty());
    QTRY_VERIFY(f.view()->isEnabled());
}

int main(int argc, char* argv[])
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QApplication app(argc, argv);
    TestResendSequences test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_resendsequences.moc"
