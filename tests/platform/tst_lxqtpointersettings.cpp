// LXQt's pointer settings: the files LXQt's programs read, in a temporary configuration folder,
// watched the way LXQt's programs watch them; the mice are a stand-in list.
#include "fakepointerdevices.h"
#include "platform/lxqtpointersettings.h"
#include "tests/support/notafile.h"

#include <QFile>
#include <QFileSystemWatcher>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Gives an empty array when the file cannot be opened, so a comparison or search on the result
// fails instead of the test stopping.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// True only if the file was opened, truncated and every byte written.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Two fake mice with ids and names; the second one's slash, brackets and spaces exercise the
// escaping of device groups.
const PointerDevices::Mouse kLogitech{11, QStringLiteral("Logitech USB Receiver")};
const PointerDevices::Mouse kSlashed{12, QStringLiteral("MERIDAX R77 (wired)/2.4G")};

} // namespace

// Each function makes its own temporary home and its own LxqtPointerSettings, so no state passes
// between them; FakePointerDevices keeps each acceleration it is given under the device id.
class TestLxqtPointerSettings : public QObject {
    Q_OBJECT
private slots:
    void deviceGroups_data();
    void deviceGroups();
    void settings_data();
    void settings();
    void otherEntriesStay();
    void watchersHearOfTheChange();
    void mousePluggedInLaterGetsTheSpeed();
    void sessionFileName_data();
    void sessionFileName();
    void unreadableFileIsLeftAlone();
    // The rows, one per kind of node that is not a regular file, come from notafile::addRows and
    // carry the kind column.
    void notAFileIsNeitherWaitedOnNorReplaced_data() { notafile::addRows(); }
    void notAFileIsNeitherWaitedOnNorReplaced();
};

// Spaces, brackets, slash and backslash are percent-encoded with upper-case hex, while letters,
// digits and - _ . ~ are kept as they are.
void TestLxqtPointerSettings::deviceGroups_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("group");

    QTest::newRow("spaces") << kLogitech.name << QStringLiteral("Logitech%20USB%20Receiver");
    QTest::newRow("slash and brackets")
        << kSlashed.name << QStringLiteral("MERIDAX%20R77%20%28wired%29%2F2.4G");
    QTest::newRow("backslash") << QStringLiteral("a\\b") << QStringLiteral("a%5Cb");
    QTest::newRow("unreserved kept")
        << QStringLiteral("usb-mouse_2.0~x") << QStringLiteral("usb-mouse_2.0~x");
}

void TestLxqtPointerSettings::deviceGroups()
{
    QFETCH(QString, device);
    QFETCH(QString, group);
    QCOMPARE(lxqtDeviceGroup(device), group);
}

// Each row names a setting and its value, the file under lxqt/ it lands in, and what QSettings and
// the raw file must then hold. A row with an empty key is a refused value, for which no file may
// appear.
void TestLxqtPointerSettings::settings_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("key");     // as QSettings reads it; empty: refused
    QTest::addColumn<QVariant>("stored"); // as LXQt reads it back
    // The line in the file: QSettings escapes the "%" of LXQt's device groups once more, as it
    // does for LXQt itself.
    QTest::addColumn<QByteArray>("line");

    // Double-click and wheel go to lxqt.conf under [Qt]; the speed goes to session.conf under
    // [Touchpad], in a group named after the mouse.
    const QString qt = QStringLiteral("lxqt.conf");
    const QString session = QStringLiteral("session.conf");
    const QString logitech = QStringLiteral("Touchpad/Logitech%20USB%20Receiver/accelSpeed");
    // Speed 1 is stored as -1, written without a decimal part. Within [Touchpad] the group and key
    // are joined by a backslash, and each % of the group becomes %25, so %20 is written as %2520.
    QTest::newRow("speed 1") << "speed" << 1 << session << logitech << QVariant(-1.0)
                             << QByteArray("Logitech%2520USB%2520Receiver\\accelSpeed=-1");
    QTest::newRow("speed 12") << "speed" << 12 << session << logitech << QVariant(0.2)
                              << QByteArray("Logitech%2520USB%2520Receiver\\accelSpeed=0.2");
    QTest::newRow("speed 20") << "speed" << 20 << session << logitech << QVariant(1.0)
                              << QByteArray("Logitech%2520USB%2520Receiver\\accelSpeed=1");
    // 21 is above the top speed and refused, like a double-click time of 0 or 0 wheel lines, while
    // 1000 lines is still taken.
    QTest::newRow("speed 21") << "speed" << 21 << session << QString() << QVariant()
                              << QByteArray();
    QTest::newRow("double-click 550")
        << "double" << 550 << qt << QStringLiteral("Qt/doubleClickInterval") << QVariant(550)
        << QByteArray("doubleClickInterval=550");
    QTest::newRow("double-click 0")
        << "double" << 0 << qt << QString() << QVariant() << QByteArray();
    QTest::newRow("wheel 3") << "wheel" << 3 << qt << QStringLiteral("Qt/wheelScrollLines")
                             << QVariant(3) << QByteArray("wheelScrollLines=3");
    QTest::newRow("wheel, a screen")
        << "wheel" << 1000 << qt << QStringLiteral("Qt/wheelScrollLines") << QVariant(1000)
        << QByteArray("wheelScrollLines=1000");
    QTest::newRow("wheel 0") << "wheel" << 0 << qt << QString() << QVariant() << QByteArray();
}

void TestLxqtPointerSettings::settings()
{
    QFETCH(QString, setting);
    QFETCH(int, value);
    QFETCH(QString, file);
    QFETCH(QString, key);
    QFETCH(QVariant, stored);
    QFETCH(QByteArray, line);

    QTemporaryDir home;
    auto owned = std::make_unique<FakePointerDevices>();
    FakePointerDevices* devices = owned.get();
    devices->list = {kLogitech};
    // An empty session name gives the default session.conf, as sessionFileName shows.
    LxqtPointerSettings lxqt(home.path(), QString(), std::move(owned));
    bool accepted = false;
    if (setting == QLatin1String("speed"))
        accepted = lxqt.setMouseSpeed(value);
    else if (setting == QLatin1String("double"))
        accepted = lxqt.setDoubleClickTime(value);
    else
        accepted = lxqt.setWheelScrollLines(unsigned(value));

    const QString path = home.filePath(QStringLiteral("lxqt/") + file);
    QCOMPARE(accepted, !key.isEmpty());
    // A refusal creates no file at all and sends no acceleration to any mouse.
    if (key.isEmpty()) {
        QVERIFY(!QFile::exists(path));
        QVERIFY(devices->accelerations.isEmpty());
        return;
    }
    QSettings read(path, QSettings::IniFormat);
    // Compared as text: the ini file gives values back as strings, and QVariant(-1.0) prints as -1
    // in the same way the file holds it.
    QCOMPARE(read.value(key).toString(), stored.toString());
    // Newlines on both sides make the line match whole; on failure the file's contents are
    // printed.
    QVERIFY2(readFile(path).contains('\n' + line + '\n'), readFile(path).constData());
    // The speed also reaches the mouse at once.
    if (setting == QLatin1String("speed"))
        QCOMPARE(devices->accelerations.value(kLogitech.id), stored.toDouble());
}

// The file already holds [General], [Mouse] and a touchpad's group under [Touchpad], written with
// the doubled escaping; writing a speed must leave all of them readable.
void TestLxqtPointerSettings::otherEntriesStay()
{
    QTemporaryDir home;
    QVERIFY(QDir().mkpath(home.filePath(QStringLiteral("lxqt"))));
    const QString session = home.filePath(QStringLiteral("lxqt/session.conf"));
    QVERIFY(writeFile(session,
                      "[General]\n__userfile__=true\nwindow_manager=openbox\n\n"
                      "[Mouse]\ncursor_theme=whiteglass\nleft_handed=true\n\n"
                      "[Touchpad]\nSynPS%252F2%2520Synaptics%2520TouchPad\\tappingEnabled=1\n"));
    auto owned = std::make_unique<FakePointerDevices>();
    owned->list = {kLogitech, kSlashed};
    LxqtPointerSettings lxqt(home.path(), QString(), std::move(owned));
    // Speed 2 is -0.8 and is written for both mice.
    QVERIFY(lxqt.setMouseSpeed(2));

    QSettings read(session, QSettings::IniFormat);
    // QSettings, as LXQt reads it, keeps [General] at the top.
    QCOMPARE(read.value(QStringLiteral("window_manager")).toString(), QStringLiteral("openbox"));
    QCOMPARE(read.value(QStringLiteral("Mouse/left_handed")).toString(), QStringLiteral("true"));
    QCOMPARE(read.value(QStringLiteral("Touchpad/SynPS%2F2%20Synaptics%20TouchPad/tappingEnabled"))
                 .toString(),
             QStringLiteral("1"));
    // Each mouse under its own group: "/" in a device name does not make a subgroup.
    QCOMPARE(read.value(QStringLiteral("Touchpad/Logitech%20USB%20Receiver/accelSpeed")).toDouble(),
             -0.8);
    QCOMPARE(read.value(QStringLiteral("Touchpad/MERIDAX%20R77%20%28wired%29%2F2.4G/accelSpeed"))
                 .toDouble(),
             -0.8);
}

void TestLxqtPointerSettings::watchersHearOfTheChange()
{
    // LXQt's platform theme and settings watch their file and read it again when it changes.
    QTemporaryDir home;
    QVERIFY(QDir().mkpath(home.filePath(QStringLiteral("lxqt"))));
    const QString path = home.filePath(QStringLiteral("lxqt/lxqt.conf"));
    QVERIFY(writeFile(path, "[General]\ntheme=frost\n\n[Qt]\nstyle=Fusion\n"));
    // The watcher is set up before the write. The spy shows the write is seen on the same path,
    // and the read after it shows [Qt]'s style kept beside the new key.
    QFileSystemWatcher watcher({path});
    QSignalSpy changed(&watcher, &QFileSystemWatcher::fileChanged);
    LxqtPointerSettings lxqt(home.path(), QString(), std::make_unique<FakePointerDevices>());
    QVERIFY(lxqt.setWheelScrollLines(7));
    QTRY_VERIFY(!changed.isEmpty());
    QSettings read(path, QSettings::IniFormat);
    QCOMPARE(read.value(QStringLiteral("Qt/wheelScrollLines")).toInt(), 7);
    QCOMPARE(read.value(QStringLiteral("Qt/style")).toString(), QStringLiteral("Fusion"));
}

void TestLxqtPointerSettings::mousePluggedInLaterGetsTheSpeed()
{
    QTemporaryDir home;
    auto owned = std::make_unique<FakePointerDevices>();
    FakePointerDevices* devices = owned.get();
    LxqtPointerSettings lxqt(home.path(), QString(), std::move(owned));
    devices->plug(kLogitech);
    QVERIFY(devices->accelerations.isEmpty()); // no speed chosen yet
    // With the fake device list, speed counts as applying at once even though no speed has been
    // chosen yet.
    QCOMPARE(lxqt.applies(PointerSetting::Speed), PointerApplies::Now);

    QVERIFY(lxqt.setMouseSpeed(4));
    // A mouse plugged after a speed is chosen gets -0.6 at once, and its group is added to
    // session.conf.
    devices->plug({13, QStringLiteral("Later")});
    QCOMPARE(devices->accelerations.value(13), -0.6);
    QSettings read(home.filePath(QStringLiteral("lxqt/session.conf")), QSettings::IniFormat);
    QCOMPARE(read.value(QStringLiteral("Touchpad/Later/accelSpeed")).toDouble(), -0.6);

    // Refused by the server now: still kept for the next login.
    devices->refuse = true;
    // With the fake refusing, setMouseSpeed still returns true and the file takes 1.0.
    QVERIFY(lxqt.setMouseSpeed(20));
    // QSettings keeps what it has read; sync reads the file again so the new value is seen.
    read.sync();
    QCOMPARE(read.value(QStringLiteral("Touchpad/Later/accelSpeed")).toDouble(), 1.0);
}

void TestLxqtPointerSettings::sessionFileName_data()
{
    QTest::addColumn<QString>("name"); // LXQT_SESSION_CONFIG
    QTest::addColumn<QString>("file");

    // A plain name picks that name with .conf added. Unset, a path or .. all fall back to
    // session.conf in lxqt/.
    QTest::newRow("unset") << QString() << QStringLiteral("session.conf");
    QTest::newRow("another session") << QStringLiteral("work") << QStringLiteral("work.conf");
    QTest::newRow("a path is no name")
        << QStringLiteral("../../.bashrc") << QStringLiteral("session.conf");
    QTest::newRow("dots") << QStringLiteral("..") << QStringLiteral("session.conf");
}

void TestLxqtPointerSettings::sessionFileName()
{
    QFETCH(QString, name);
    QFETCH(QString, file);
    QTemporaryDir home;
    auto owned = std::make_unique<FakePointerDevices>();
    owned->list = {kLogitech};
    LxqtPointerSettings lxqt(home.path(), name, std::move(owned));
    QVERIFY(lxqt.setMouseSpeed(10));
    // The folder must hold exactly the expected file and no other.
    QCOMPARE(QDir(home.filePath(QStringLiteral("lxqt"))).entryList(QDir::Files), QStringList{file});
}

void TestLxqtPointerSettings::unreadableFileIsLeftAlone()
{
    QTemporaryDir home;
    QVERIFY(QDir().mkpath(home.filePath(QStringLiteral("lxqt"))));
    const QString path = home.filePath(QStringLiteral("lxqt/lxqt.conf"));
    QVERIFY(writeFile(path, "[Qt]\nwheelScrollLines=3\n"));
    // Write-only for the owner, so the file cannot be read but could still be written; the skip
    // covers users whom permissions do not stop.
    QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
    if (QFile(path).open(QIODevice::ReadOnly))
        QSKIP("running as a user who reads any file");
    LxqtPointerSettings lxqt(home.path(), QString(), std::make_unique<FakePointerDevices>());
    // Refused even though the file is writable, and its bytes must stay as they were.
    QVERIFY(!lxqt.setWheelScrollLines(7));
    // Read permission is given back so the content can be checked.
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    QCOMPARE(readFile(path), QByteArray("[Qt]\nwheelScrollLines=3\n"));
}

// A FIFO at lxqt.conf would hold the program forever in an ordinary open; none of these is opened.
void TestLxqtPointerSettings::notAFileIsNeitherWaitedOnNorReplaced()
{
    QFETCH(QString, kind);
    QTemporaryDir home;
    QVERIFY(QDir().mkpath(home.filePath(QStringLiteral("lxqt"))));
    const QString path = home.filePath(QStringLiteral("lxqt/lxqt.conf"));
    // notafile::make puts a node of the given kind at lxqt.conf; after the refusal,
    // notafile::unchanged checks it is still that node.
    QVERIFY(notafile::make(kind, path));
    LxqtPointerSettings lxqt(home.path(), QString(), std::make_unique<FakePointerDevices>());
    QVERIFY(!lxqt.setWheelScrollLines(7));
    QVERIFY(notafile::unchanged(kind, path));
}

// Runs under QCoreApplication, which is enough for settings files, watchers and signal spies.
QTEST_GUILESS_MAIN(TestLxqtPointerSettings)

#include "tst_lxqtpointersettings.moc"
