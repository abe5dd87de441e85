// Every command of both families, at the wire: frames, blocks, waits, results, and the state the
// virtual mouse ends up with.
#include "tests/support/linkfixture.h"
#include "tests/support/wirelines.h"

#include <QTest>

#include <functional>

namespace {

using Act = std::function<QList<int>(Hid_Thread&)>;
using Check = std::function<bool(const VirtualMouse::Memory&)>;

// Builds n deterministic bytes, each (seed + 7·i) masked to 8 bits; pattern(4, 1) gives 01 08 0f
// 16. Each block below uses its own seed, so a block stored under the wrong slot or sent as the
// wrong buffer fails the memory check.
QByteArray pattern(int n, int seed)
{
    QByteArray b(n, '\0');
    for (int i = 0; i < n; ++i)
        b[i] = char((seed + i * 7) & 0xFF);
    return b;
}

// Hands the commands a writable pointer into the array's own buffer, so the array must stay alive
// for the whole call; the commands take raw pointers, not QByteArray.
uchar* bytes(QByteArray& b)
{
    return reinterpret_cast<uchar*>(b.data());
}

} // namespace

// Registering both function types lets QTest store the lambdas as column values in the data
// tables.
Q_DECLARE_METATYPE(Act)
Q_DECLARE_METATYPE(Check)

class TestCommands : public QObject {
    Q_OBJECT
private slots:
    void frames_data();
    void frames();
    void reads_data();
    void reads();
    void scrambledCommandsReachTheMouse();
    void profileBlockRead();
};

void TestCommands::frames_data()
{
    QTest::addColumn<bool>("is560");
    QTest::addColumn<bool>("gun");
    QTest::addColumn<Act>("act");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<Check>("check");

    // These are static so the Check lambdas can use them without capturing, and so they still
    // exist when QTest runs each row after this function has returned.
    static QByteArray c4 = pattern(4, 1), c24 = pattern(24, 2), d8 = pattern(8, 3),
                      km64 = pattern(64, 4), m128 = pattern(128, 5), p128 = pattern(128, 6);
    // The 560 key matrix command is expected to send the 64 given bytes followed by 64 zero bytes.
    // This array is not static, so the 0DH row's check captures it by value.
    QByteArray km560 = km64 + QByteArray(64, '\0');

    // In the 553 rows both flags are false: the fixture uses the default configuration and
    // setModel is given no gun flag.
    QTest::newRow("553 01H report rate")
        << false << false << Act([](Hid_Thread& h) {
               h.hid553_01H_SetReportRate(4);
               return QList<int>();
           })
        << (QStringList{wire::feature({0x01, 4})} + wire::settle())
        << Check([](const VirtualMouse::Memory& m) { return m.reportRate == 4; });
    QTest::newRow("553 02H key matrix")
        << false << false << Act([](Hid_Thread& h) {
               h.hid553_02H_SetCurrentKeyMatrix(3);
               return QList<int>();
           })
        << (QStringList{wire::feature({0x02, 3})} + wire::settle())
        << Check([](const VirtualMouse::Memory& m) { return m.currentKeyMatrix == 3; });
    // Unlike 01H, 02H and 0BH, this set command is followed by a single wait of 8 instead of the
    // settle lines.
    QTest::newRow("553 03H options")
        << false << false << Act([](Hid_Thread& h) {
               h.hid553_03H_SetKeyboardoption(1, 2, 3, 0x40);
               return QList<int>();
           })
        << QStringList{wire::feature({0x03, 1, 2, 3, 0x40}), QStringLiteral("wait 8")}
        << Check([](const VirtualMouse::Memory& m) {
               return m.options == std::array<uint8_t, 4>{1, 2, 3, 0x40};
           });
    // The frame puts a 0 directly after the command byte and the four arguments after it. The
    // mouse stores only the four arguments.
    QTest::newRow("553 04H gun data: b1 stays 0")
        << false << false << Act([](Hid_Thread& h) {
               h.hid553_04H_SetGunData(9, 8, 7, 6);
               return QList<int>();
           })
        << QStringList{wire::feature({0x04, 0, 9, 8, 7, 6}), QStringLiteral("wait 8")}
        << Check([](const VirtualMouse::Memory& m) {
               return m.gunData == std::array<uint8_t, 4>{9, 8, 7, 6};
           });
    // The frame is written out literally, trailing byte included, so the whole 9-byte line is
    // fixed here and not built by wire::feature.
    QTest::newRow("553 0BH stage 3")
        << false << false << Act([](Hid_Thread& h) {
               h.hid553_0BH_SetCurrentDPI(3);
               return QList<int>();
           })
        << (QStringList{QStringLiteral("feature> 00 0b 03 00 00 00 00 00 f1")} + wire::settle())
        << Check([](const VirtualMouse::Memory& m) { return m.currentDpi == 3; });
    QTest::newRow("553 0DH effect") << false << false << Act([](Hid_Thread& h) {
        h.hid553_0DH_SetRGBLedEffect(5, 2, 3);
        return QList<int>();
    }) << (QStringList{wire::feature({0x0D, 5, 2, 3})} + wire::settle())
                                    << Check([](const VirtualMouse::Memory& m) {
                                           return m.ledEffect == std::array<uint8_t, 3>{5, 2, 3};
                                       });
    // The third header byte is the block length: 4 bytes when the type is 2 and 24 when the type
    // is 1 (next row). The mouse files the block under the type.
    QTest::newRow("553 10H type 2: 4 bytes")
        << false << false << Act([](Hid_Thread& h) {
               h.hid553_10H_SetLED8StageColor(2, bytes(c4));
               return QList<int>();
           })
        << wire::blockCommand({0x10, 2, 4}, c4)
        << Check([](const VirtualMouse::Memory& m) { return m.ledColors.value(2) == c4; });
    QTest::newRow("553 10H type 1: 24 bytes")
        << false << false << Act([](Hid_Thread& h) {
               h.hid553_10H_SetLED8StageColor(1, bytes(c24));
               return QList<int>();
           })
        << wire::blockCommand({0x10, 1, 24}, c24)
        << Check([](const VirtualMouse::Memory& m) { return m.ledColors.value(1) == c24; });
    // Eight bytes fit in one report, so blockCommand yields only a single data report for this
    // block.
    QTest::newRow("553 11H stage set: 8 bytes in one report")
        << false << false << Act([](Hid_Thread& h) {
               h.hid553_11H_SetDPISet(2, bytes(d8));
               return QList<int>();
           })
        << wire::blockCommand({0x11, 2, 8}, d8)
        << Check([](const VirtualMouse::Memory& m) { return m.dpiSets.value(2) == d8; });
    // The header carries 0x40 (64, the block length) and a further 0x08 after the matrix index.
    QTest::newRow("553 12H key matrix: 64 bytes")
        << false << false << Act([](Hid_Thread& h) {
               h.hid553_12H_SetKeyMatrix(bytes(km64), 1);
               return QList<int>();
           })
        << wire::blockCommand({0x12, 1, 0x40, 0x08}, km64)
        << Check([](const VirtualMouse::Memory& m) { return m.keyMatrices.value(1) == km64; });
    QTest::newRow("553 13H macro: 128 bytes")
        << false << false << Act([](Hid_Thread& h) {
               h.hid553_13H_SetMacroKey(7, bytes(m128));
               return QList<int>();
           })
        << wire::blockCommand({0x13, 7, 0x80}, m128)
        << Check([](const VirtualMouse::Memory& m) { return m.macros.value(7) == m128; });

    // In the 560 rows the first flag selects LinkFixture::family560(). The second flag marks a gun
    // mouse only where it is set.
    QTest::newRow("560 01H options") << true << false << Act([](Hid_Thread& h) {
        h.hid560_01H_SetKeyboardoption(0x08, 2);
        return QList<int>();
    }) << QStringList{wire::feature({0x01, 0x08, 2}), QStringLiteral("wait 8")}
                                     << Check([](const VirtualMouse::Memory& m) {
                                            return m.options560 == std::array<uint8_t, 2>{0x08, 2};
                                        });
    QTest::newRow("560 02H profile")
        << true << false << Act([](Hid_Thread& h) {
               h.hid560_02H_SetCurrentProfile(3);
               return QList<int>();
           })
        << QStringList{wire::feature({0x02, 3}), QStringLiteral("wait 8")}
        << Check([](const VirtualMouse::Memory& m) { return m.currentProfile == 3; });
    // A mouse that is not a gun gets one frame per profile, 1 through 4, each followed by settle
    // lines. The check samples only the first and last profile.
    QTest::newRow("560 03H rate, four profiles")
        << true << false << Act([](Hid_Thread& h) {
               h.hid560_03H_SetReportRate(4);
               return QList<int>();
           })
        << (QStringList{wire::feature({0x03, 1, 4})} + wire::settle() +
            QStringList{wire::feature({0x03, 2, 4})} + wire::settle() +
            QStringList{wire::feature({0x03, 3, 4})} + wire::settle() +
            QStringList{wire::feature({0x03, 4, 4})} + wire::settle())
        << Check([](const VirtualMouse::Memory& m) {
               return m.reportRates[1] == 4 && m.reportRates[4] == 4;
           });
    // With the gun flag set, the same command sends a single frame for profile 1 only.
    QTest::newRow("560 03H rate, gun mouse: once")
        << true << true << Act([](Hid_Thread& h) {
               h.hid560_03H_SetReportRate(2);
               return QList<int>();
           })
        << (QStringList{wire::feature({0x03, 1, 2})} + wire::settle())
        << Check([](const VirtualMouse::Memory& m) { return m.reportRates[1] == 2; });
    // The literal frames differ only in the profile byte and the trailing byte, which falls by one
    // for each step up of the profile.
    QTest::newRow("560 04H stage 2, four profiles")
        << true << false << Act([](Hid_Thread& h) {
               h.hid560_04H_SetCurrentDPI(2);
               return QList<int>();
           })
        << (QStringList{QStringLiteral("feature> 00 04 01 02 00 00 00 00 f8")} + wire::settle() +
            QStringList{QStringLiteral("feature> 00 04 02 02 00 00 00 00 f7")} + wire::settle() +
            QStringList{QStringLiteral("feature> 00 04 03 02 00 00 00 00 f6")} + wire::settle() +
            QStringList{QStringLiteral("feature> 00 04 04 02 00 00 00 00 f5")} + wire::settle())
        << Check([](const VirtualMouse::Memory& m) {
               return m.currentDpis[1] == 2 && m.currentDpis[2] == 2 && m.currentDpis[3] == 2 &&
                      m.currentDpis[4] == 2;
           });
    QTest::newRow("560 04H stage 5, gun mouse: once")
        << true << true << Act([](Hid_Thread& h) {
               h.hid560_04H_SetCurrentDPI(5);
               return QList<int>();
           })
        << (QStringList{wire::feature({0x04, 1, 5})} + wire::settle())
        << Check([](const VirtualMouse::Memory& m) { return m.currentDpis[1] == 5; });
    QTest::newRow("560 0CH profile block")
        << true << false << Act([](Hid_Thread& h) {
               h.hid560_0CH_setProfile(bytes(p128), 2);
               return QList<int>();
           })
        << wire::blockCommand({0x0C, 2, 0x80}, p128)
        << Check([](const VirtualMouse::Memory& m) { return m.profileBlocks[2] == p128; });
    // The header announces 0x80 bytes although the caller gives 64. The wire data and the stored
    // matrix are km560, the caller's bytes padded with zeros.
    QTest::newRow("560 0DH key matrix: 64 bytes then 64 zeros")
        << true << false << Act([](Hid_Thread& h) {
               h.hid560_0DH_SetKeyMatrix(bytes(km64), 1);
               return QList<int>();
           })
        << wire::blockCommand({0x0D, 1, 0x80}, km560)
        << Check(
               [km560](const VirtualMouse::Memory& m) { return m.keyMatrices.value(1) == km560; });
    QTest::newRow("560 0FH macro")
        << true << false << Act([](Hid_Thread& h) {
               h.hid560_0FH_SetMacroKey(4, bytes(m128));
               return QList<int>();
           })
        << wire::blockCommand({0x0F, 4, 0x80}, m128)
        << Check([](const VirtualMouse::Memory& m) { return m.macros.value(4) == m128; });
}

// Runs each set command on a fresh fixture and checks four things. The exact sequence of logged
// wire lines must match. No transport errors may be logged. The virtual mouse's memory must
// reflect the change. The link must be free afterwards with no HID handle left open.
void TestCommands::frames()
{
    QFETCH(bool, is560);
    QFETCH(bool, gun);
    QFETCH(Act, act);
    QFETCH(QStringList, expected);
    QFETCH(Check, check);

    LinkFixture f(is560 ? LinkFixture::family560() : VirtualMouse::Config{});
    // This keeps the family the fixture was built for and only applies the row's gun flag. The
    // flag changes how many frames 03H and 04H send.
    f.link->setModel(f.link->family(), gun);
    act(*f.link);
    QCOMPARE(f.lines(), expected);
    QVERIFY(f.errors().isEmpty());
    QVERIFY(check(f.mouse->memory()));
    QVERIFY(f.link->linkFree());
    QCOMPARE(f.backend.openHandles(), 0);
}

// The results column holds the out-parameters in the order the command fills them; reads()
// compares it with the Act's return value.
void TestCommands::reads_data()
{
    QTest::addColumn<bool>("is560");
    QTest::addColumn<Act>("act");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QList<int>>("results");

    // The four arguments go out in the frame and the answer echoes them back. Because the answer
    // matches what was sent, the values come back unchanged.
    QTest::newRow("553 00H echo") << false << Act([](Hid_Thread& h) {
        uchar a = 0x11, b = 0x22, c = 0x33, d = 0x44;
        h.hid553_00H_GetSecrecyCode(a, b, c, d);
        return QList<int>{a, b, c, d};
    })
                                  << QStringList{wire::feature({0x00, 0x11, 0x22, 0x33, 0x44}),
                                                 wire::answer({0x00, 0x11, 0x22, 0x33, 0x44})}
                                  << QList<int>{0x11, 0x22, 0x33, 0x44};
    // The inputs are all 9 and the answer carries 1, 2, 3, 4, so a matching result shows the
    // outputs come from the answer and not from the inputs.
    QTest::newRow("553 83H options") << false << Act([](Hid_Thread& h) {
        uchar a = 9, b = 9, c = 9, d = 9;
        h.hid553_83H_GetKeyboardoption(a, b, c, d);
        return QList<int>{a, b, c, d};
    }) << QStringList{wire::feature({0x83}), wire::answer({0x83, 1, 2, 3, 4})}
                                     << QList<int>{1, 2, 3, 4};
    QTest::newRow("553 8BH stage") << false << Act([](Hid_Thread& h) {
        uchar a = 0;
        h.hid553_8BH_GetCurrentDPI(a);
        return QList<int>{a};
    }) << QStringList{wire::feature({0x8B}), wire::answer({0x8B, 5})}
                                   << QList<int>{5};
    QTest::newRow("560 81H options") << true << Act([](Hid_Thread& h) {
        uchar a = 0, b = 0;
        h.hid560_81H_GetKeyboardoption(a, b);
        return QList<int>{a, b};
    }) << QStringList{wire::feature({0x81}), wire::answer({0x81, 0x21, 0x42})}
                                     << QList<int>{0x21, 0x42};
    QTest::newRow("560 82H profile") << true << Act([](Hid_Thread& h) {
        uchar a = 0;
        h.hid560_82H_GetCurrentProfile(a);
        return QList<int>{a};
    }) << QStringList{wire::feature({0x82}), wire::answer({0x82, 3})}
                                     << QList<int>{3};
    // The first argument (2) is sent as byte 1 of the frame. The answer echoes it and adds 6,
    // which is currentDpis[2] as seeded in reads().
    QTest::newRow("560 84H sends byte1 as b1") << true << Act([](Hid_Thread& h) {
        uchar a = 2, b = 0;
        h.hid560_84H_GetCurrentDPI(a, b);
        return QList<int>{a, b};
    }) << QStringList{wire::feature({0x84, 2}), wire::answer({0x84, 2, 6})}
                                               << QList<int>{2, 6};
}

void TestCommands::reads()
{
    QFETCH(bool, is560);
    QFETCH(Act, act);
    QFETCH(QStringList, expected);
    QFETCH(QList<int>, results);

    LinkFixture f(is560 ? LinkFixture::family560() : VirtualMouse::Config{});
    // Copies the mouse's memory, seeds the values the read commands answer with, and writes the
    // copy back before any command runs.
    VirtualMouse::Memory m = f.mouse->memory();
    m.options = {1, 2, 3, 4};
    m.currentDpi = 5;
    m.options560 = {0x21, 0x42};
    m.currentProfile = 3;
    // Indexed by profile with slot 0 unused; only profile 2 holds 6, so the 84H row proves the
    // answer follows the profile sent.
    m.currentDpis = {0, 1, 6, 1, 1};
    f.mouse->setMemory(m);

    // act runs inside this comparison, so the wire lines checked next exist only after it.
    QCOMPARE(act(*f.link), results);
    QCOMPARE(f.lines(), expected);
    QVERIFY(f.errors().isEmpty());
    QCOMPARE(f.backend.openHandles(), 0);
}

void TestCommands::scrambledCommandsReachTheMouse()
{
    // With scrambling on, the frames on the wire differ from the plain ones, yet the mouse (which
    // unscrambles with the same code) applies them and the host unscrambles its answers.
    VirtualMouse::Config c;
    // Only this fixture's mouse expects scrambled frames; the host side has to use the same code
    // for the exchange to work.
    c.isEncode = true;
    LinkFixture f(c);
    // The six code characters go into secrecyBuffer starting at index 1, before any command is
    // sent, so every frame below is scrambled with them.
    std::memcpy(f.link->secrecyBuffer + 1, "413827", 6);

    f.link->hid553_0BH_SetCurrentDPI(3);
    uchar a = 0, b = 0, cc = 0, d = 0;
    f.link->hid553_03H_SetKeyboardoption(0x12, 0x34, 0x56, 0x78);
    f.link->hid553_83H_GetKeyboardoption(a, b, cc, d);

    QVERIFY(f.errors().isEmpty());
    // This is the plain frame that the "553 0BH stage 3" row expects; seeing it here would mean
    // the frame went out unscrambled.
    QVERIFY(!f.lines().contains(QStringLiteral("feature> 00 0b 03 00 00 00 00 00 f1")));
    QCOMPARE(f.mouse->memory().currentDpi, uint8_t(3));
    // Values set with 03H and read back with 83H must round-trip unchanged, which needs both the
    // outgoing frames and the answer to be unscrambled correctly.
    QCOMPARE((QList<int>{a, b, cc, d}), (QList<int>{0x12, 0x34, 0x56, 0x78}));
}

void TestCommands::profileBlockRead()
{
    // 8CH: the frame of the example, its answer, then the block as four 32-byte input reports.
    LinkFixture f(LinkFixture::family560());
    // The expected block is taken from the mouse before the read. buf is prefilled with 0x5a, so
    // any byte the read does not overwrite breaks the comparison.
    QByteArray block = f.mouse->memory().profileBlocks[3];
    QByteArray buf(128, '\x5a');
    f.link->hid560_8CH_readProfile(bytes(buf), 3);
    QCOMPARE(buf, block);
    // The expected lines are the request frame, the answer to it, and then the block as input
    // reports, as produced by wire::in.
    QCOMPARE(f.lines(), QStringList{wire::feature({0x8C, 3})} +
                            QStringList{wire::answer({0x8C, 3})} + wire::in(block));
    QCOMPARE(f.lines().first(), QStringLiteral("feature> 00 8c 03 00 00 00 00 00 70"));
    QVERIFY(f.errors().isEmpty());
}

QTEST_GUILESS_MAIN(TestCommands)
#include "tst_commands.moc"
