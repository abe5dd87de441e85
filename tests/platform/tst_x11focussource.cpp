// The focused application on X11: windows with chosen WM_CLASS and process ids, made active
// through the root window's _NET_ACTIVE_WINDOW as a window manager does, on a private X server.
#include "xvfb.h"

#include "platform/focussource.h"
#include "platform/x11focussource.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// What the window manager and the programs of a test do: windows, their properties, the root's
// active window.
class XClient {
public:
    explicit XClient(const QByteArray& display)
    {
        int screen = 0;
        c_ = xcb_connect(display.constData(), &screen);
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
    }
    ~XClient() { xcb_disconnect(c_); }
    bool ok() const { return !xcb_connection_has_error(c_); }

    xcb_atom_t atom(const char* name)
    {
        auto* r = xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, uint16_t(strlen(name)), name),
                                        nullptr);
        const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(r);
        return a;
    }

    xcb_window_t window()
    {
        const xcb_window_t w = xcb_generate_id(c_);
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, w, root_, 0, 0, 100, 100, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_flush(c_);
        return w;
    }
    void destroy(xcb_window_t w)
    {
        xcb_destroy_window(c_, w);
        sync();
    }
    void setClass(xcb_window_t w, const QByteArray& instance, const QByteArray& cls)
    {
        const QByteArray value = instance + '\0' + cls + '\0';
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                            uint32_t(value.size()), value.constData());
        sync();
    }
    void setCardinals(xcb_window_t w, const char* property, const std::vector<uint32_t>& values)
    {
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, w, atom(property), XCB_ATOM_CARDINAL, 32,
                            uint32_t(values.size()), values.data());
        sync();
    }
    void setTitle(xcb_window_t w, const QByteArray& title)
    {
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, w, atom("_NET_WM_NAME"), atom("UTF8_STRING"),
                            8, uint32_t(title.size()), title.constData());
        sync();
    }
    void setRootWindows(const char* property, const std::vector<uint32_t>& windows)
    {
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, root_, atom(property), XCB_ATOM_WINDOW, 32,
                            uint32_t(windows.size()), windows.data());
        sync();
    }
    // As a window manager announces the focus.
    void activate(xcb_window_t w) { setRootWindows("_NET_ACTIVE_WINDOW", {w}); }
    void sync() { std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)); }

private:
    xcb_connection_t* c_ = nullptr;
    xcb_window_t root_ = 0;
};

QtMessageHandler previousHandler = nullptr;
QStringList logged;
void recordMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (context.category && QByteArray(context.category) == "mouse.platform")
        logged << text;
    if (previousHandler && type != QtDebugMsg)
        previousHandler(type, context, text);
}

} // namespace

class TestX11FocusSource : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void focusedWindows_data();
    void focusedWindows();
    void sameWindowAgainIsNoChange();
    void nothingFocused();
    void openApplications();
    void serverGoesAway();
    void iconChoice_data();
    void iconChoice();
    void executableOfProcess_data();
    void executableOfProcess();
    void sourceForTheSession_data();
    void sourceForTheSession();

private:
    FocusedWindow nextFocus(X11FocusSource& source, QSignalSpy& spy);

    Xvfb xvfb_;
    QProcess program_; // a process for windows to belong to
};

void TestX11FocusSource::initTestCase()
{
    if (!xvfb_.start())
        QSKIP("Xvfb is not installed");
    program_.start(QStringLiteral("sleep"), {QStringLiteral("600")});
    QVERIFY(program_.waitForStarted());
    previousHandler = qInstallMessageHandler(recordMessage);
}

void TestX11FocusSource::cleanupTestCase()
{
    program_.kill();
    program_.waitForFinished();
    qInstallMessageHandler(previousHandler);
}

void TestX11FocusSource::init()
{
    logged.clear();
}

FocusedWindow TestX11FocusSource::nextFocus(X11FocusSource&, QSignalSpy& spy)
{
    if (spy.isEmpty() && !spy.wait(5000))
        return {QStringLiteral("<none told>"), {}, {}, {}, {}, 0};
    return spy.takeFirst().at(0).value<FocusedWindow>();
}

void TestX11FocusSource::focusedWindows_data()
{
    QTest::addColumn<QByteArray>("instance"); // "-": no WM_CLASS
    QTest::addColumn<QByteArray>("cls");
    QTest::addColumn<bool>("withPid");
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QString>("logLine"); // part of the one line logged, empty: none

    QTest::newRow("a game: instance, class and executable")
        << QByteArray("steam_app_730") << QByteArray("csgo") << true
        << QStringList{QStringLiteral("steam_app_730"), QStringLiteral("csgo"),
                       QStringLiteral("sleep")}
        << QString();
    QTest::newRow("instance and class alike are one id")
        << QByteArray("kate") << QByteArray("Kate") << false << QStringList{QStringLiteral("kate")}
        << QString();
    QTest::newRow("no WM_CLASS: the executable")
        << QByteArray("-") << QByteArray() << true << QStringList{QStringLiteral("sleep")}
        << QString();
    QTest::newRow("neither WM_CLASS nor pid: nothing, one line")
        << QByteArray("-") << QByteArray() << false << QStringList{}
        << QStringLiteral("neither WM_CLASS nor a process id");
}

void TestX11FocusSource::focusedWindows()
{
    QFETCH(QByteArray, instance);
    QFETCH(QByteArray, cls);
    QFETCH(bool, withPid);
    QFETCH(QStringList, ids);
    QFETCH(QString, logLine);

    XClient x(xvfb_.display());
    QVERIFY(x.ok());
    const xcb_window_t w = x.window();
    if (instance != "-")
        x.setClass(w, instance, cls);
    if (withPid)
        x.setCardinals(w, "_NET_WM_PID", {uint32_t(program_.processId())});
    x.setRootWindows("_NET_ACTIVE_WINDOW", {}); // nothing focused before

    X11FocusSource source(xvfb_.display());
    QSignalSpy spy(&source, &FocusSource::focusChanged);
    QVERIFY(source.start());
    nextFocus(source, spy); // what had the focus at the start
    logged.clear();

    x.activate(w);
    const FocusedWindow focused = nextFocus(source, spy);
    QCOMPARE(focused.ids(), ids);
    QCOMPARE(focused.window, QStringLiteral("x11:0x%1").arg(w, 0, 16));
    QCOMPARE(focused.pid, withPid ? program_.processId() : 0);
    if (logLine.isEmpty())
        QCOMPARE(logged, QStringList{});
    else {
        QCOMPARE(logged.size(), 1);
        QVERIFY2(logged.first().contains(logLine), qPrintable(logged.first()));
    }
}

void TestX11FocusSource::sameWindowAgainIsNoChange()
{
    XClient x(xvfb_.display());
    const xcb_window_t a = x.window();
    const xcb_window_t b = x.window();
    x.setClass(a, "a", "A");
    x.setClass(b, "b", "B");
    x.activate(a);

    X11FocusSource source(xvfb_.display());
    QSignalSpy spy(&source, &FocusSource::focusChanged);
    QVERIFY(source.start());
    QCOMPARE(nextFocus(source, spy).ids(), QStringList{QStringLiteral("a")});

    x.activate(a); // a window manager may write the same window again
    x.activate(b);
    QCOMPARE(nextFocus(source, spy).ids(), QStringList{QStringLiteral("b")});
    QTest::qWait(50);
    QCOMPARE(spy.size(), 0);

    // A window that went away between the event and the read: nothing to go by, one line.
    const xcb_window_t gone = x.window();
    x.destroy(gone);
    logged.clear();
    x.activate(gone);
    const FocusedWindow vanished = nextFocus(source, spy);
    QCOMPARE(vanished.ids(), QStringList{});
    QCOMPARE(logged.size(), 1);
    QVERIFY(logged.first().contains(QStringLiteral("went away")));
}

void TestX11FocusSource::nothingFocused()
{
    XClient x(xvfb_.display());
    const xcb_window_t a = x.window();
    x.setClass(a, "a", "A");
    x.activate(a);
    X11FocusSource source(xvfb_.display());
    QSignalSpy spy(&source, &FocusSource::focusChanged);
    QVERIFY(source.start());
    nextFocus(source, spy);
    x.activate(XCB_WINDOW_NONE);
    const FocusedWindow none = nextFocus(source, spy);
    QCOMPARE(none.window, QStringLiteral("x11:none"));
    QCOMPARE(none.ids(), QStringList{});
}

void TestX11FocusSource::openApplications()
{
    XClient x(xvfb_.display());
    const xcb_window_t game = x.window();
    const xcb_window_t gameTwo = x.window();
    const xcb_window_t editor = x.window();
    const xcb_window_t bare = x.window();
    x.setClass(game, "steam_app_570", "dota2");
    x.setClass(gameTwo, "steam_app_570", "dota2"); // a second window of the same game
    x.setClass(editor, "kate", "kate");
    x.setTitle(game, "Dota 2");
    // Icons of 16 and 48 pixels: the 48 one is taken for a 32-pixel place.
    std::vector<uint32_t> icon{16, 16};
    icon.insert(icon.end(), 16 * 16, 0xff0000ff);
    icon.insert(icon.end(), {48, 48});
    icon.insert(icon.end(), 48 * 48, 0xff00ff00);
    x.setCardinals(game, "_NET_WM_ICON", icon);
    x.setRootWindows("_NET_CLIENT_LIST", {game, gameTwo, editor, bare});

    X11FocusSource source(xvfb_.display());
    QVERIFY(source.start());
    const QList<OpenApplication> apps = source.openApplications();
    QCOMPARE(apps.size(), 2);
    QCOMPARE(apps[0].id, QStringLiteral("dota2"));
    QCOMPARE(apps[0].name, QStringLiteral("Dota 2"));
    QCOMPARE(apps[0].icon.size(), QSize(48, 48));
    QCOMPARE(apps[0].icon.pixel(0, 0), 0xff00ff00u);
    QCOMPARE(apps[1].id, QStringLiteral("kate"));
    QCOMPARE(apps[1].name, QStringLiteral("kate"));
    QVERIFY(apps[1].icon.isNull());
}

void TestX11FocusSource::serverGoesAway()
{
    Xvfb own;
    QVERIFY(own.start());
    X11FocusSource source(own.display());
    QSignalSpy spy(&source, &FocusSource::focusChanged);
    QVERIFY(source.start());
    spy.wait(2000);
    logged.clear();
    own.kill();
    QTRY_VERIFY(!logged.isEmpty());
    QVERIFY(logged.first().contains(QStringLiteral("went away")));
    QVERIFY(source.openApplications().isEmpty());
}

void TestX11FocusSource::iconChoice_data()
{
    QTest::addColumn<QList<uint>>("data");
    QTest::addColumn<QSize>("size");

    QTest::newRow("one icon") << QList<uint>{2, 1, 1, 2} << QSize(2, 1);
    QTest::newRow("the smallest that is big enough")
        << (QList<uint>{64, 1} + QList<uint>(64, 0) + QList<uint>{32, 1} + QList<uint>(32, 0) +
            QList<uint>{16, 1} + QList<uint>(16, 0))
        << QSize(32, 1);
    QTest::newRow("only small ones: the largest")
        << (QList<uint>{8, 1} + QList<uint>(8, 0) + QList<uint>{16, 1} + QList<uint>(16, 0))
        << QSize(16, 1);
    QTest::newRow("pixels cut short: none") << QList<uint>{4, 4, 1, 2, 3} << QSize();
    QTest::newRow("a good icon, then a cut one: the good one")
        << QList<uint>{1, 1, 7, 64, 64, 1} << QSize(1, 1);
    QTest::newRow("a zero size") << QList<uint>{0, 5} << QSize();
    QTest::newRow("sides beyond reason") << QList<uint>{100000, 100000, 1} << QSize();
    QTest::newRow("no data") << QList<uint>{} << QSize();
    QTest::newRow("half a header") << QList<uint>{16} << QSize();
}

void TestX11FocusSource::iconChoice()
{
    QFETCH(QList<uint>, data);
    QFETCH(QSize, size);
    std::vector<uint32_t> words(data.begin(), data.end());
    const QImage icon = X11FocusSource::iconFromProperty(words.data(), words.size());
    QCOMPARE(icon.isNull() ? QSize() : icon.size(), size);
}

void TestX11FocusSource::executableOfProcess_data()
{
    QTest::addColumn<QString>("exe");     // the link's target; empty: none
    QTest::addColumn<QByteArray>("comm"); // empty: none
    QTest::addColumn<QString>("name");

    QTest::newRow("the link") << QStringLiteral("/usr/games/hl2_linux") << QByteArray("hl2")
                              << QStringLiteral("hl2_linux");
    QTest::newRow("replaced since it started") << QStringLiteral("/opt/game/game.x86_64 (deleted)")
                                               << QByteArray() << QStringLiteral("game.x86_64");
    QTest::newRow("another user's process: its comm")
        << QString() << QByteArray("wine64-preload\n") << QStringLiteral("wine64-preload");
    QTest::newRow("a process that is gone") << QString() << QByteArray() << QString();
}

void TestX11FocusSource::executableOfProcess()
{
    QFETCH(QString, exe);
    QFETCH(QByteArray, comm);
    QFETCH(QString, name);
    QTemporaryDir proc;
    QVERIFY(QDir().mkpath(proc.filePath(QStringLiteral("4242"))));
    if (!exe.isEmpty())
        QVERIFY(QFile::link(exe, proc.filePath(QStringLiteral("4242/exe"))));
    if (!comm.isEmpty()) {
        QFile f(proc.filePath(QStringLiteral("4242/comm")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(comm);
    }
    QCOMPARE(::executableOfProcess(4242, proc.path()), name);
    QCOMPARE(::executableOfProcess(0, proc.path()), QString());
}

void TestX11FocusSource::sourceForTheSession_data()
{
    QTest::addColumn<QByteArray>("session");
    QTest::addColumn<QByteArray>("desktop");
    QTest::addColumn<bool>("wayland");
    QTest::addColumn<bool>("x");
    QTest::addColumn<bool>("toplevels");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("note");

    const int x11 = int(FocusSourceKind::X11);
    const int kwin = int(FocusSourceKind::KWin);
    const int wlr = int(FocusSourceKind::WlrToplevels);
    const int none = int(FocusSourceKind::None);
    const int gnome = int(FocusSourceKind::GnomeShell);
    const int all = int(FocusNote::AllWindows);
    const QByteArray wl("wayland");
    QTest::newRow("X11") << QByteArray("x11") << QByteArray("XFCE") << false << true << false << x11
                         << all;
    QTest::newRow("Plasma on X11")
        << QByteArray("x11") << QByteArray("KDE") << false << true << false << x11 << all;
    QTest::newRow("Plasma on Wayland")
        << wl << QByteArray("KDE") << true << true << false << kwin << all;
    QTest::newRow("Plasma on Wayland without XWayland")
        << wl << QByteArray("KDE") << true << false << false << kwin << all;
    QTest::newRow("Plasma on Wayland, a toplevel list offered: still KWin")
        << wl << QByteArray("KDE") << true << true << true << kwin << all;
    QTest::newRow("GNOME on Wayland: the extension, XWayland windows without it")
        << wl << QByteArray("ubuntu:GNOME") << true << true << false << gnome
        << int(FocusNote::GnomeXWaylandOnly);
    QTest::newRow("Sway: its toplevel list")
        << wl << QByteArray("sway") << true << true << true << wlr << all;
    QTest::newRow("Hyprland without XWayland: its toplevel list")
        << wl << QByteArray("Hyprland") << true << false << true << wlr << all;
    QTest::newRow("a Wayland desktop without the list: XWayland windows only")
        << wl << QByteArray("weston") << true << true << false << x11
        << int(FocusNote::XWaylandOnly);
    QTest::newRow("a session type left unset, a Wayland display")
        << QByteArray() << QByteArray("GNOME") << true << true << false << gnome
        << int(FocusNote::GnomeXWaylandOnly);
    QTest::newRow("GNOME on X11: X11")
        << QByteArray("x11") << QByteArray("GNOME") << false << true << false << x11 << all;
    QTest::newRow("a session type left unset, a Wayland display with the list")
        << QByteArray() << QByteArray("sway") << true << true << true << wlr << all;
    QTest::newRow("X11 session, a nested compositor's list: X11")
        << QByteArray("x11") << QByteArray("XFCE") << true << true << true << x11 << all;
    QTest::newRow("GNOME on Wayland without XWayland: the extension alone")
        << wl << QByteArray("GNOME") << true << false << false << gnome
        << int(FocusNote::GnomeXWaylandOnly);
    QTest::newRow("Wayland without XWayland") << wl << QByteArray("weston") << true << false
                                              << false << none << int(FocusNote::Unavailable);
    QTest::newRow("no display at all") << QByteArray("tty") << QByteArray() << false << false
                                       << false << none << int(FocusNote::Unavailable);
}

void TestX11FocusSource::sourceForTheSession()
{
    QFETCH(QByteArray, session);
    QFETCH(QByteArray, desktop);
    QFETCH(bool, wayland);
    QFETCH(bool, x);
    QFETCH(bool, toplevels);
    QFETCH(int, kind);
    QFETCH(int, note);
    const FocusEnvironment e{session, desktop, wayland, x, toplevels};
    QCOMPARE(int(focusSourceKind(e)), kind);
    QCOMPARE(int(focusNote(e)), note);
}

QTEST_GUILESS_MAIN(TestX11FocusSource)
#include "tst_x11focussource.moc"
