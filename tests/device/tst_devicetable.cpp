// Reading the device table from the global settings file and completing it by enumeration.
#include "device/deviceentry.h"
#include "emulator/virtualmouse.h"
#include "tests/support/badfiles.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Writes the bytes exactly as given into a file named apConfig.bin in the temporary directory and
// returns its path, or an empty string if the file cannot be opened for writing.
QString writeIni(const QTemporaryDir& dir, const QByteArray& text)
{
    const QString path = dir.filePath(QStringLiteral("apConfig.bin"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    f.write(text);
    // The QFile closes when the function returns, so the bytes are on disk before the caller reads
    // the path.
    return path;
}
} // namespace

// Each private slot is one test; Qt Test runs a slot ending in _data first and feeds each of its
// rows to the slot of the same name.
class TestDeviceTable : public QObject {
    Q_OBJECT
private slots:
    void reading_data();
    void reading();
    void missingOrGarbageFile();
    void noSettingsFile_data();
    void noSettingsFile();
    void completion();
    void shippedReferenceTable();
};

// Each row holds the file text, the expected table size and the first entry as ten space-separated
// fields; an empty string means no entry is checked.
void TestDeviceTable::reading_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("first"); // type vid pid up u up2 u2 len enc code

    // Every key is set: the 16-bit fields are read as hex, reportLength as decimal, and
    // isEncode=true shows as 1.
    QTest::newRow("reference mouse")
        << QByteArray("[common]\ndeviceCount=1\n[0]\ntype=1\nvid=04d9\npid=a1ee\nusagePage=ff00\n"
                      "usage=ff00\nusagePage2=ff01\nusage2=ff01\nreportLength=32\nisEncode=true\n"
                      "sCode=413827\n")
        << 1 << QStringLiteral("1 04d9 a1ee ff00 ff00 ff01 ff01 32 1 413827");
    // The defaults for keys that are absent: type -1, the hex fields 0, reportLength 32, isEncode
    // false, and the sCode shown in the expected string.
    QTest::newRow("missing keys take defaults")
        << QByteArray("[common]\ndeviceCount=1\n[0]\nvid=04d9\n") << 1
        << QStringLiteral("-1 04d9 0 0 0 0 0 32 0 413827");
    // A key that is present but unreadable gives 0, not its default (type zz gives 0, not -1;
    // reportLength lots gives 0, not 32). pid=12345 is read as hex 0x12345 and keeps its low 16
    // bits, 0x2345. The 0x prefix on usagePage is accepted. sCode stays text.
    QTest::newRow("garbage reads as 0")
        << QByteArray(
               "[common]\ndeviceCount=1\n[0]\ntype=zz\nvid=hello\npid=12345\nusagePage=0xff00\n"
               "reportLength=lots\nisEncode=maybe\nsCode=abc\n")
        << 1 << QStringLiteral("0 0 2345 ff00 0 0 0 0 0 abc");
    // The count decides: group [0] is present, yet a count of 0 gives no entries.
    QTest::newRow("count 0 ignores the groups")
        << QByteArray("[common]\ndeviceCount=0\n[0]\nvid=04d9\n") << 0 << QString();
    // Without [common]/deviceCount, nothing is read.
    QTest::newRow("count missing") << QByteArray("[0]\nvid=04d9\n") << 0 << QString();
    // The count is bounded by the groups there are, up to the first that is missing.
    QTest::newRow("count beyond the groups") << QByteArray("[common]\ndeviceCount=2\n[0]\nvid=1\n")
                                             << 1 << QStringLiteral("-1 1 0 0 0 0 0 32 0 413827");
    // Only [0] exists, so a count of a billion gives 1 entry; reading stops at the first missing
    // group and does not loop over the whole count.
    QTest::newRow("a billion") << QByteArray("[common]\ndeviceCount=1000000000\n[0]\nvid=1\n") << 1
                               << QStringLiteral("-1 1 0 0 0 0 0 32 0 413827");
    // A count that does not parse as an integer gives no entries, unlike the billion above.
    QTest::newRow("beyond any integer")
        << QByteArray("[common]\ndeviceCount=99999999999999999999\n[0]\nvid=1\n") << 0 << QString();
    QTest::newRow("negative") << QByteArray("[common]\ndeviceCount=-5\n[0]\nvid=1\n") << 0
                              << QString();
    // The groups are [0], [1] and [3] with a count of 4; reading stops at the missing [2], giving
    // 2 entries.
    QTest::newRow("a gap") << QByteArray("[common]\ndeviceCount=4\n[0]\nvid=1\n[1]\nvid=2\n"
                                         "[3]\nvid=4\n")
                           << 2 << QStringLiteral("-1 1 0 0 0 0 0 32 0 413827");
    // Builds 100 groups, [0] to [99], each with vid g+1 in hex, under a count of 500.
    QByteArray many = "[common]\ndeviceCount=500\n";
    for (int g = 0; g < 100; ++g)
        many += "[" + QByteArray::number(g) + "]\nvid=" + QByteArray::number(g + 1, 16) + "\n";
    // Both the count and the groups exceed 64, yet the table is capped at 64 entries.
    QTest::newRow("at most 64") << many << 64 << QStringLiteral("-1 1 0 0 0 0 0 32 0 413827");
    // The explicit length of 9 keeps the embedded NUL byte; with no readable [common] group the
    // table is empty.
    QTest::newRow("binary garbage") << QByteArray("\x01\xff[\x00=\x02\n\xfe", 9) << 0 << QString();
}

void TestDeviceTable::reading()
{
    QFETCH(QByteArray, ini);
    QFETCH(int, count);
    QFETCH(QString, first);
    QTemporaryDir dir;
    const DeviceTable t = readDeviceTable(writeIni(dir, ini));
    QCOMPARE(t.size(), count);
    if (first.isEmpty())
        return;
    const DeviceEntry& e = t.first();
    // Uses the field order of the first column; the 16-bit fields are printed in hex without
    // padding, and isEncode as 0 or 1.
    const QString got = QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9 %10")
                            .arg(e.type)
                            .arg(e.vid, 0, 16)
                            .arg(e.pid, 0, 16)
                            .arg(e.usagePage, 0, 16)
                            .arg(e.usage, 0, 16)
                            .arg(e.usagePage2, 0, 16)
                            .arg(e.usage2, 0, 16)
                            .arg(e.reportLength)
                            .arg(int(e.isEncode))
                            .arg(e.sCode);
    // "04d9" prints as "4d9" with arg(); compare numerically formatted both ways.
    QCOMPARE(got, QString(first).replace(QStringLiteral(" 04d9"), QStringLiteral(" 4d9")));
    // Reading fills only what the file holds; both paths stay empty until completeDeviceTable sets
    // them.
    QVERIFY(e.commandPath.isEmpty() && e.reportPath.isEmpty());
}

void TestDeviceTable::missingOrGarbageFile()
{
    // A file in a directory that does not exist gives an empty table.
    QCOMPARE(readDeviceTable(QStringLiteral("/nonexistent/apConfig.bin")).size(), 0);
}

void TestDeviceTable::noSettingsFile_data()
{
    QTest::addColumn<BadFile>("kind");
    // One row for each kind of file that cannot serve as settings, named by badFileName.
    for (BadFile kind : {BadFile::Huge, BadFile::Fifo, BadFile::Directory, BadFile::Garbage})
        QTest::newRow(badFileName(kind)) << kind;
}

// Read at every device check: a FIFO would block it for good, a huge file hold it for long.
void TestDeviceTable::noSettingsFile()
{
    QFETCH(BadFile, kind);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("apConfig.bin"));
    // The row fails here if the bad file could not be made, so the read below really meets that
    // kind of file.
    QVERIFY(makeBadFile(path, kind));
    // The read has to return at all (for the FIFO) and give no entries for every kind.
    QCOMPARE(readDeviceTable(path).size(), 0);
}

void TestDeviceTable::completion()
{
    VirtualHidBackend backend;
    VirtualMouse::Config a; // 04d9:a1ee, ff00/ff00 and ff01/ff01
    a.name = "a";
    backend.addMouse(a);
    VirtualMouse::Config b = a; // a second mouse of another product, both pairs the same
    b.name = "b";
    b.pid = 0x1234;
    // With both of b's usage pairs set to a's first pair, ff00/ff00, both of b's interfaces match
    // it.
    b.usagePage2 = b.usagePage;
    b.usage2 = b.usage;
    backend.addMouse(b);

    DeviceEntry plain;
    plain.vid = 0x04d9;
    plain.pid = 0xa1ee;
    plain.usagePage = 0xff00;
    plain.usage = 0xff00;
    plain.usagePage2 = 0xff01;
    plain.usage2 = 0xff01;
    DeviceEntry same = plain; // one pair for both: the same path twice
    same.usagePage2 = 0xff00;
    same.usage2 = 0xff00;
    DeviceEntry any = plain; // 0:0 enumerates every device; the later match wins
    any.vid = 0;
    any.pid = 0;
    DeviceEntry absent = plain;
    absent.pid = 0x9999;
    DeviceEntry twoMatches = plain; // mouse b's two interfaces both carry ff00/ff00
    twoMatches.pid = 0x1234;

    // Indexes 0 to 4 are plain, same, any, absent and twoMatches.
    DeviceTable t{plain, same, any, absent, twoMatches};
    t[3].commandPath = "stale"; // completion starts from empty paths
    completeDeviceTable(t, backend);

    // plain: ff00/ff00 matches mouse a's command interface and ff01/ff01 its report interface.
    QCOMPARE(t[0].commandPath, QByteArray("virtual:a:cmd"));
    QCOMPARE(t[0].reportPath, QByteArray("virtual:a:report"));
    // same: both pairs are ff00/ff00, so both paths are a's command path.
    QCOMPARE(t[1].commandPath, QByteArray("virtual:a:cmd"));
    QCOMPARE(t[1].reportPath, QByteArray("virtual:a:cmd"));
    // any: with 0:0 the scan sees b after a, so b's report interface, which carries ff00/ff00,
    // ends as the command path; only a has ff01/ff01, so the report path stays a's.
    QCOMPARE(t[2].commandPath, QByteArray("virtual:b:report"));
    QCOMPARE(t[2].reportPath, QByteArray("virtual:a:report"));
    // absent: no device has pid 9999, and the stale path was cleared rather than kept.
    QVERIFY(t[3].commandPath.isEmpty() && t[3].reportPath.isEmpty());
    // twoMatches: of b's two ff00/ff00 interfaces, the report one is taken; the report path is not
    // checked.
    QCOMPARE(t[4].commandPath, QByteArray("virtual:b:report"));
}

void TestDeviceTable::shippedReferenceTable()
{
    // The reference table in the resources: two devices, the mouse second.
    const QString path = QStringLiteral(MOUSE_RESOURCES_DIR "/DevInfo.ini");
    QFile f(path);
    // Opens the resource directly; QVERIFY fails the test if the file is not present.
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.readLine().startsWith("; type 0: Keyboard, type 1: Mouse"));
    QSettings s(path, QSettings::IniFormat);
    // The resource names its count total, not deviceCount, and keeps isEncode in [common] as the
    // text false.
    QCOMPARE(s.value(QStringLiteral("common/total")).toInt(), 2);
    QCOMPARE(s.value(QStringLiteral("common/isEncode")).toString(), QStringLiteral("false"));
    // Read with the same rules, through a copy that names its count as the settings file does.
    QTemporaryDir dir;
    QFile in(path);
    QVERIFY(in.open(QIODevice::ReadOnly));
    // Every occurrence of total=2 is rewritten, so the table is read under the key that
    // readDeviceTable uses.
    const QByteArray text = in.readAll().replace("total=2", "deviceCount=2");
    const DeviceTable t = readDeviceTable(writeIni(dir, text));
    QCOMPARE(t.size(), 2);
    // Entry 0 is type 0 with 64-byte reports; entry 1 is the mouse, type 1, with 32-byte reports.
    QCOMPARE(t[0].type, 0);
    QCOMPARE(t[0].pid, uint16_t(0x8008));
    QCOMPARE(t[0].usagePage, uint16_t(0xff01));
    QCOMPARE(t[0].reportLength, 64);
    QCOMPARE(t[1].type, 1);
    QCOMPARE(t[1].pid, uint16_t(0xa1ee));
    QCOMPARE(t[1].usage2, uint16_t(0xff01));
    QCOMPARE(t[1].reportLength, 32);
}

// A QCoreApplication is enough here, and the moc include is needed because the Q_OBJECT class is
// declared in this .cpp.
QTEST_GUILESS_MAIN(TestDeviceTable)
#include "tst_devicetable.moc"
