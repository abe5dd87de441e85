// KDE Plasma's pointer settings: the edits of its configuration files, the choice of the desktop,
// and the settings written into a temporary configuration folder and announced on a private
// session bus, with a stand-in for KWin's input devices.
#include "fakekwin.h"
#include "platform/kdeconfig.h"
#include "platform/kdepointersettings.h"
#include "platform/pointersettings.h"
#include "tests/support/notafile.h"
#include "tests/support/privatebus.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>

using ChangedKeys = QHash<QString, QByteArrayList>;
Q_DECLARE_METATYPE(PointerDesktop)

namespace {

// A missing or unreadable file reads as empty bytes, which the comparisons then see as wrong
// content.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// True only when the file opened, was truncated and took every byte.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Records the two announcements KDE programs listen to.
class Listener : public QObject {
    Q_OBJECT
public:
    // One (type, arg) pair per notifyChange signal on /KGlobalSettings, in arrival order.
    QList<QPair<int, int>> notifications;
    // One changed-key map per ConfigChanged signal on /kdeglobals; inputChanged does the same for
    // /kcminputrc.
    QList<ChangedKeys> globalsChanged;
    QList<ChangedKeys> inputChanged;

public slots:
    void notifyChange(int type, int arg) { notifications.append({type, arg}); }
    void globals(const QDBusMessage& m) { globalsChanged.append(keys(m)); }
    void input(const QDBusMessage& m) { inputChanged.append(keys(m)); }

private:
    // Decodes the signal's first argument as a map from group to changed key names; a signal
    // without arguments gives an empty map. The cast depends on the metatypes registered in
    // initTestCase.
    static ChangedKeys keys(const QDBusMessage& m)
    {
        return m.arguments().isEmpty()
                   ? ChangedKeys{}
                   : qdbus_cast<ChangedKeys>(m.arguments().constFirst().value<QDBusArgument>());
    }
};

} // namespace

// The tests share listener_, the two bus connections and config_ for the whole run; connectBus
// resets the listener before each bus test.
class TestKdePointerSettings : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void withEntry_data();
    void withEntry();
    void desktop_data();
    void desktop();
    void unknownDesktopFailsEveryCall();
    void doubleClickAndWheelLines();
    void refusedValues();
    void immutableSettingsStayUntouched();
    void speedOnX11GoesToKcminputrc();
    void speedOnWaylandGoesToKWinMice();
    void withoutBusTheFilesAreStillWritten();
    void notAFileIsNeitherWaitedOnNorReplaced_data() { notafile::addRows(); }
    void notAFileIsNeitherWaitedOnNorReplaced();

private:
    bool connectBus();
    std::unique_ptr<PrivateBus> bus_;
    // Unconnected until initTestCase reaches the private bus; connectBus reports false while
    // either connection stays unconnected, and that is how the bus tests skip.
    QDBusConnection connection_{QString()};
    QDBusConnection listenerConnection_{QString()};
    Listener listener_;
    // One folder kept for the whole run; doubleClickAndWheelLines writes its kdeglobals here,
    // while the other tests make folders of their own.
    QTemporaryDir config_;
};

void TestKdePointerSettings::initTestCase()
{
    // Registered before any signal can arrive, because Listener::keys casts to these types.
    qDBusRegisterMetaType<QByteArrayList>();
    qDBusRegisterMetaType<ChangedKeys>();
    bus_ = std::make_unique<PrivateBus>();
    // An empty address means no bus daemon could be started; returning here leaves both
    // connections unconnected, so the bus tests skip instead of failing.
    if (bus_->address().isEmpty())
        return;
    // The settings and the listener use separate named connections, so the signals the settings
    // send arrive as from another client; the empty service argument in each connect matches any
    // sender.
    connection_ = QDBusConnection::connectToBus(bus_->address(), QStringLiteral("settings"));
    listenerConnection_ =
        QDBusConnection::connectToBus(bus_->address(), QStringLiteral("listener"));
    QVERIFY(listenerConnection_.connect(
        QString(), QStringLiteral("/KGlobalSettings"), QStringLiteral("org.kde.KGlobalSettings"),
        QStringLiteral("notifyChange"), &listener_, SLOT(notifyChange(int, int))));
    QVERIFY(listenerConnection_.connect(
        QString(), QStringLiteral("/kdeglobals"), QStringLiteral("org.kde.kconfig.notify"),
        QStringLiteral("ConfigChanged"), &listener_, SLOT(globals(QDBusMessage))));
    QVERIFY(listenerConnection_.connect(
        QString(), QStringLiteral("/kcminputrc"), QStringLiteral("org.kde.kconfig.notify"),
        QStringLiteral("ConfigChanged"), &listener_, SLOT(input(QDBusMessage))));
}

void TestKdePointerSettings::cleanupTestCase()
{
    // Both named connections are dropped before the private bus is destroyed.
    QDBusConnection::disconnectFromBus(QStringLiteral("settings"));
    QDBusConnection::disconnectFromBus(QStringLiteral("listener"));
    bus_.reset();
}

bool TestKdePointerSettings::connectBus()
{
    if (!connection_.isConnected() || !listenerConnection_.isConnected())
        return false;
    // listener_ lives for the whole run, so clearing it here keeps one test's announcements out of
    // the next.
    listener_.notifications.clear();
    listener_.globalsChanged.clear();
    listener_.inputChanged.clear();
    return true;
}

void TestKdePointerSettings::withEntry_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("after"); // empty: refused

    const QString kde = QStringLiteral("KDE");
    const QString key = QStringLiteral("WheelScrollLines");
    // Every row sets the key to 7; an empty expected result means the edit must be refused.
    QTest::newRow("empty file") << QByteArray() << kde << key
                                << QByteArray("[KDE]\nWheelScrollLines=7\n");
    QTest::newRow("key replaced, the rest kept")
        << QByteArray("# comment\n[General]\nName=x\n\n[KDE]\nSingleClick=false\n"
                      "WheelScrollLines=3\nwidgetStyle=Breeze\n\n[Icons]\nTheme=breeze\n")
        << kde << key
        << QByteArray("# comment\n[General]\nName=x\n\n[KDE]\nSingleClick=false\n"
                      "WheelScrollLines=7\nwidgetStyle=Breeze\n\n[Icons]\nTheme=breeze\n");
    QTest::newRow("spaces around the equals sign")
        << QByteArray("[KDE]\nWheelScrollLines = 3\n") << kde << key
        << QByteArray("[KDE]\nWheelScrollLines=7\n");
    QTest::newRow("added at the end of its group, before the blank line")
        << QByteArray("[KDE]\nSingleClick=false\n\n[Icons]\nTheme=breeze\n") << kde << key
        << QByteArray("[KDE]\nSingleClick=false\nWheelScrollLines=7\n\n[Icons]\nTheme=breeze\n");
    // The last line, lacking its newline, gets one, and then a blank line comes before the
    // appended group.
    QTest::newRow("group added at the end")
        << QByteArray("[General]\nName=x") << kde << key
        << QByteArray("[General]\nName=x\n\n[KDE]\nWheelScrollLines=7\n");
    // "[KDE][Sub]" names a nested group, not KDE, and [Other] is unrelated, so neither key is
    // touched and a fresh [KDE] group is appended.
    QTest::newRow("same name in another or a nested group is another key")
        << QByteArray("[KDE][Sub]\nWheelScrollLines=3\n[Other]\nWheelScrollLines=3\n") << kde << key
        << QByteArray("[KDE][Sub]\nWheelScrollLines=3\n[Other]\nWheelScrollLines=3\n\n[KDE]\n"
                      "WheelScrollLines=7\n");
    QTest::newRow("localised entries stay")
        << QByteArray("[KDE]\nWheelScrollLines[de]=9\nWheelScrollLines=3\n") << kde << key
        << QByteArray("[KDE]\nWheelScrollLines[de]=9\nWheelScrollLines=7\n");
    // A key marked [$e] is replaced by the plain key with the literal value, and the marker is
    // dropped.
    QTest::newRow("a marked entry takes the value plainly")
        << QByteArray("[KDE]\nWheelScrollLines[$e]=$LINES\n") << kde << key
        << QByteArray("[KDE]\nWheelScrollLines=7\n");
    QTest::newRow("group repeated: every occurrence of the key")
        << QByteArray("[KDE]\nWheelScrollLines=3\n[Icons]\nTheme=x\n[KDE]\nWheelScrollLines=4\n")
        << kde << key
        << QByteArray("[KDE]\nWheelScrollLines=7\n[Icons]\nTheme=x\n[KDE]\nWheelScrollLines=7\n");
    QTest::newRow("entries before the first group are their own")
        << QByteArray("WheelScrollLines=3\n[KDE]\n") << kde << key
        << QByteArray("WheelScrollLines=3\n[KDE]\nWheelScrollLines=7\n");
    // A [$i] mark on the key, on its group or at the head of the file refuses the edit outright.
    QTest::newRow("immutable key")
        << QByteArray("[KDE]\nWheelScrollLines[$i]=3\n") << kde << key << QByteArray();
    QTest::newRow("immutable group")
        << QByteArray("[KDE][$i]\nSingleClick=false\n") << kde << key << QByteArray();
    QTest::newRow("immutable file")
        << QByteArray("[$i]\n[General]\nName=x\n") << kde << key << QByteArray();
}

void TestKdePointerSettings::withEntry()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, group);
    QFETCH(QString, key);
    QFETCH(QByteArray, after);

    const std::optional<QByteArray> result =
        kdeconfig::withEntry(before, group, key, QStringLiteral("7"));
    if (after.isEmpty()) {
        QVERIFY(!result);
        return;
    }
    QVERIFY(result);
    QCOMPARE(*result, after);
    // Reading the result back through kdeconfig::entry checks that the parser and the writer
    // agree.
    QCOMPARE(kdeconfig::entry(*result, group, key), std::optional<QString>(QStringLiteral("7")));
}

void TestKdePointerSettings::desktop_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<PointerDesktop>("desktop");

    QTest::newRow("KDE") << QStringLiteral("KDE") << PointerDesktop::Kde;
    QTest::newRow("GNOME") << QStringLiteral("GNOME") << PointerDesktop::Gnome;
    QTest::newRow("Ubuntu's GNOME") << QStringLiteral("ubuntu:GNOME") << PointerDesktop::Gnome;
    // Names match case-insensitively ("kde" gives Kde), each colon-separated part as a whole, and
    // the first known part decides; Unity, Pantheon and Budgie count as GNOME, and an empty name
    // gives Other.
    QTest::newRow("Unity") << QStringLiteral("Unity") << PointerDesktop::Gnome;
    QTest::newRow("Budgie") << QStringLiteral("Budgie:GNOME") << PointerDesktop::Gnome;
    QTest::newRow("Pantheon") << QStringLiteral("Pantheon") << PointerDesktop::Gnome;
    QTest::newRow("GNOME Flashback")
        << QStringLiteral("GNOME-Flashback:GNOME") << PointerDesktop::Gnome;
    QTest::newRow("lower case") << QStringLiteral("kde") << PointerDesktop::Kde;
    QTest::newRow("Xfce") << QStringLiteral("XFCE") << PointerDesktop::Xfce;
    QTest::newRow("Cinnamon keeps settings of its own")
        << QStringLiteral("X-Cinnamon") << PointerDesktop::Cinnamon;
    QTest::newRow("Cinnamon, plain name") << QStringLiteral("Cinnamon") << PointerDesktop::Cinnamon;
    QTest::newRow("MATE") << QStringLiteral("MATE") << PointerDesktop::Mate;
    QTest::newRow("LXQt") << QStringLiteral("LXQt") << PointerDesktop::Lxqt;
    QTest::newRow("first known name counts")
        << QStringLiteral("sway:XFCE:GNOME") << PointerDesktop::Xfce;
    // "XFCE4-extra" contains XFCE but is not it, since only whole parts match.
    QTest::newRow("a name inside another is not it")
        << QStringLiteral("XFCE4-extra") << PointerDesktop::Other;
    QTest::newRow("sway") << QStringLiteral("sway") << PointerDesktop::Other;
    QTest::newRow("none") << QString() << PointerDesktop::Other;
}

void TestKdePointerSettings::desktop()
{
    QFETCH(QString, current);
    QFETCH(PointerDesktop, desktop);
    QCOMPARE(pointerDesktop(current), desktop);
}

void TestKdePointerSettings::unknownDesktopFailsEveryCall()
{
    // Without an X server there is no other way to the pointer devices.
    const QByteArray display = qgetenv("DISPLAY");
    // With DISPLAY unset, the factory has no X server to fall back on for an unknown desktop. The
    // old value is restored only if it was set, since isNull tells an unset variable from an empty
    // one.
    qunsetenv("DISPLAY");
    // ignoreMessage also fails the test unless this info message is actually logged.
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("desktop \"sway\".*no X "
                                                                      "server.*not applied")));
    std::unique_ptr<PointerSettings> settings = createPointerSettings(QStringLiteral("sway"));
    if (!display.isNull())
        qputenv("DISPLAY", display);
    QVERIFY(!settings->setMouseSpeed(10));
    QVERIFY(!settings->setDoubleClickTime(500));
    QVERIFY(!settings->setWheelScrollLines(3));
}

void TestKdePointerSettings::doubleClickAndWheelLines()
{
    if (!connectBus())
        QSKIP("no dbus-daemon");
    const QString globals = config_.filePath(QStringLiteral("kdeglobals"));
    // The other groups and keys must survive byte for byte: only the interval changes, and the
    // wheel lines are appended at the end of [KDE].
    QVERIFY(writeFile(globals, "[General]\nColorScheme=BreezeDark\n\n[KDE]\nSingleClick=false\n"
                               "DoubleClickInterval=400\n"));
    KdePointerSettings settings(config_.path(), connection_);

    QVERIFY(settings.setDoubleClickTime(550));
    // 1000 lines is accepted here, while refusedValues shows 0 refused.
    QVERIFY(settings.setWheelScrollLines(1000));
    QCOMPARE(readFile(globals),
             QByteArray("[General]\nColorScheme=BreezeDark\n\n[KDE]\nSingleClick=false\n"
                        "DoubleClickInterval=550\nWheelScrollLines=1000\n"));

    // Running KDE programs are told twice each: as mouse settings, and which keys changed.
    const QPair<int, int> mouseSettings{3, 0};
    // QTRY because the signals arrive asynchronously; each setter sends the pair {3, 0} once, so
    // two calls give two pairs.
    QTRY_COMPARE(listener_.notifications, (QList<QPair<int, int>>{mouseSettings, mouseSettings}));
    QTRY_COMPARE(listener_.globalsChanged.size(), 2);
    QCOMPARE(listener_.globalsChanged[0],
             (ChangedKeys{{QStringLiteral("KDE"), {QByteArray("DoubleClickInterval")}}}));
    QCOMPARE(listener_.globalsChanged[1],
             (ChangedKeys{{QStringLiteral("KDE"), {QByteArray("WheelScrollLines")}}}));
    // Neither setting touches kcminputrc, so nothing is announced for it.
    QVERIFY(listener_.inputChanged.isEmpty());
}

void TestKdePointerSettings::refusedValues()
{
    QTemporaryDir dir;
    // An unconnected QDBusConnection means no announcements, yet values in range would still be
    // written, as withoutBusTheFilesAreStillWritten shows.
    KdePointerSettings settings(dir.path(), QDBusConnection(QString()));
    QVERIFY(!settings.setMouseSpeed(0));
    QVERIFY(!settings.setMouseSpeed(21));
    QVERIFY(!settings.setDoubleClickTime(0));
    QVERIFY(!settings.setWheelScrollLines(0));
    // Refused values leave no file behind, not even an empty one.
    QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());

    // A folder that cannot be made.
    KdePointerSettings nowhere(dir.filePath(QStringLiteral("file/sub")),
                               QDBusConnection(QString()));
    // The file is written after nowhere is constructed, so the construction must not make the
    // folder, or this write would meet a folder; the set then fails because its folder would have
    // to sit under a plain file.
    QVERIFY(writeFile(dir.filePath(QStringLiteral("file")), "x"));
    QVERIFY(!nowhere.setWheelScrollLines(3));
}

void TestKdePointerSettings::immutableSettingsStayUntouched()
{
    if (!connectBus())
        QSKIP("no dbus-daemon");
    QTemporaryDir dir;
    const QByteArray locked("[KDE][$i]\nDoubleClickInterval=400\n");
    QVERIFY(writeFile(dir.filePath(QStringLiteral("kdeglobals")), locked));
    KdePointerSettings settings(dir.path(), connection_);
    // The [$i] group refuses the change and the file stays byte-identical; the 100 ms wait gives
    // any stray announcement time to arrive before the check that none came.
    QVERIFY(!settings.setDoubleClickTime(550));
    QCOMPARE(readFile(dir.filePath(QStringLiteral("kdeglobals"))), locked);
    QTest::qWait(100);
    QVERIFY(listener_.notifications.isEmpty());
}

void TestKdePointerSettings::speedOnX11GoesToKcminputrc()
{
    if (!connectBus())
        QSKIP("no dbus-daemon");
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("kcminputrc"));
    QVERIFY(writeFile(input, "[Mouse]\ncursorTheme=breeze_cursors\n"));
    KdePointerSettings settings(dir.path(), connection_);

    // Without KWin's input devices on the bus: Plasma on X11. Said once.
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("next login")));
    // Speed 20 writes 1, speed 1 writes −1 and speed 12 writes 0.2 to XLbInptPointerAcceleration
    // in [Mouse], and cursorTheme is kept.
    QVERIFY(settings.setMouseSpeed(20));
    QCOMPARE(readFile(input),
             QByteArray("[Mouse]\ncursorTheme=breeze_cursors\nXLbInptPointerAcceleration=1\n"));
    QVERIFY(settings.setMouseSpeed(1));
    QCOMPARE(kdeconfig::entry(readFile(input), QStringLiteral("Mouse"),
                              QStringLiteral("XLbInptPointerAcceleration")),
             std::optional<QString>(QStringLiteral("-1")));
    QVERIFY(settings.setMouseSpeed(12));
    QCOMPARE(kdeconfig::entry(readFile(input), QStringLiteral("Mouse"),
                              QStringLiteral("XLbInptPointerAcceleration")),
             std::optional<QString>(QStringLiteral("0.2")));
    // One kcminputrc announcement per write, three in all, each naming the Mouse key; a speed
    // never creates kdeglobals.
    QTRY_COMPARE(listener_.inputChanged.size(), 3);
    QCOMPARE(listener_.inputChanged[0],
             (ChangedKeys{{QStringLiteral("Mouse"), {QByteArray("XLbInptPointerAcceleration")}}}));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("kdeglobals"))));
}

void TestKdePointerSettings::speedOnWaylandGoesToKWinMice()
{
    if (!connectBus())
        QSKIP("no dbus-daemon");
    // FakeKWin joins the same private bus; its counters are read through atomics, and ready is
    // polled until it can answer.
    FakeKWin kwin(bus_->address());
    kwin.start();
    QTRY_VERIFY(kwin.ready);
    QTemporaryDir dir;
    KdePointerSettings settings(dir.path(), connection_);

    QVERIFY(settings.setMouseSpeed(12));
    // The mouse only: the touchpad keeps its own speed, the keyboard has none.
    QCOMPARE(kwin.mouse->accelerationValue.load(), 0.2);
    QCOMPARE(kwin.mouse->sets.load(), 1);
    QCOMPARE(kwin.touchpad->sets.load(), 0);
    QCOMPARE(kwin.keyboard->sets.load(), 0);
    // KWin keeps it itself; the X11 file is not written.
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("kcminputrc"))));

    // Without a mouse the desktop has nothing to apply it to.
    kwin.mouse->pointer = false;
    // With the mouse no longer a pointer, the set fails and the mouse's count stays at 1.
    QVERIFY(!settings.setMouseSpeed(4));
    QCOMPARE(kwin.mouse->sets.load(), 1);
}

void TestKdePointerSettings::withoutBusTheFilesAreStillWritten()
{
    QTemporaryDir dir;
    KdePointerSettings settings(dir.path(), QDBusConnection(QString()));
    // Without a bus the files are still written; the speed then takes the X11 path, hence the
    // "next login" message, and speed 2 is stored as −0.8.
    QVERIFY(settings.setDoubleClickTime(830));
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("next login")));
    QVERIFY(settings.setMouseSpeed(2));
    QCOMPARE(kdeconfig::entry(readFile(dir.filePath(QStringLiteral("kdeglobals"))),
                              QStringLiteral("KDE"), QStringLiteral("DoubleClickInterval")),
             std::optional<QString>(QStringLiteral("830")));
    QCOMPARE(kdeconfig::entry(readFile(dir.filePath(QStringLiteral("kcminputrc"))),
                              QStringLiteral("Mouse"),
                              QStringLiteral("XLbInptPointerAcceleration")),
             std::optional<QString>(QStringLiteral("-0.8")));
}

// A FIFO at kdeglobals would hold the program forever in an ordinary open; none of these is opened.
void TestKdePointerSettings::notAFileIsNeitherWaitedOnNorReplaced()
{
    // The rows come from notafile::addRows; for each kind the set must fail and the path must be
    // left as it was.
    QFETCH(QString, kind);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kdeglobals"));
    QVERIFY(notafile::make(kind, path));
    KdePointerSettings settings(dir.path(), QDBusConnection(QString()));
    QVERIFY(!settings.setDoubleClickTime(830));
    QVERIFY(notafile::unchanged(kind, path));
}

// Runs the tests without a GUI application.
QTEST_GUILESS_MAIN(TestKdePointerSettings)

#include "tst_kdepointersettings.moc"
