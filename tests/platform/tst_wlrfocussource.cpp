// The focused application on wlroots compositors: the bookkeeping of toplevel events, and the
// whole path on a private headless Sway with windows of chosen app_ids that swaymsg focuses.
#include "sway.h"

#include "platform/wlrfocussource.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

namespace {

constexpr int kWaitMs = 20000;

// Everything a source told, in order.
struct Reports {
    explicit Reports(FocusSource& source)
    {
        QObject::connect(&source, &FocusSource::focusChanged,
                         [this](const FocusedWindow& w) { all.append(w); });
    }
    QString lastAppId() const { return all.isEmpty() ? QString() : all.last().appId; }
    QList<FocusedWindow> all;
};

} // namespace

class TestWlrFocusSource : public QObject {
    Q_OBJECT
private slots:
    void toplevelEvents_data();
    void toplevelEvents();
    void noCompositor();
    void followsSway();
    void survivesSwayQuitting();
};

// Steps: "new" (ids count from 1), "app N id", "title N text", "on N", "off N", "done N",
// "close N". The focus after them: "wlr:N appId", or "wlr:none".
void TestWlrFocusSource::toplevelEvents_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<bool>("own");

    const QString none = QStringLiteral("wlr:none ");
    auto s = [](const char* text) { return QString::fromLatin1(text).split(u';'); };
    QTest::newRow("no toplevel") << QStringList() << none << false;
    QTest::newRow("none active") << s("new;app 1 game;done 1") << none << false;
    QTest::newRow("one active") << s("new;app 1 game;on 1;done 1") << "wlr:1 game" << false;
    QTest::newRow("nothing counts before done") << s("new;app 1 game;on 1") << none << false;
    QTest::newRow("app_id before done, activation after")
        << s("new;app 1 game;done 1;on 1;done 1") << "wlr:1 game" << false;
    QTest::newRow("the focus moves")
        << s("new;new;app 1 a;on 1;done 1;app 2 b;done 2;off 1;done 1;on 2;done 2") << "wlr:2 b"
        << false;
    QTest::newRow("two active: the later one")
        << s("new;new;app 1 a;on 1;done 1;app 2 b;on 2;done 2") << "wlr:2 b" << false;
    QTest::newRow("two active: the later one, announced first")
        << s("new;new;app 2 b;on 2;done 2;app 1 a;on 1;done 1") << "wlr:1 a" << false;
    QTest::newRow("the app_id changes while active")
        << s("new;app 1 a;on 1;done 1;app 1 b;done 1") << "wlr:1 b" << false;
    QTest::newRow("a title changes nothing else")
        << s("new;app 1 a;on 1;done 1;title 1 x;done 1") << "wlr:1 a" << false;
    QTest::newRow("no app_id") << s("new;on 1;done 1") << "wlr:1 " << false;
    QTest::newRow("an empty app_id") << s("new;app 1 ;on 1;done 1") << "wlr:1 " << false;
    QTest::newRow("the active one closed") << s("new;app 1 a;on 1;done 1;close 1") << none << false;
    QTest::newRow("the active one closed, another active")
        << s("new;new;app 1 a;on 1;done 1;app 2 b;done 2;close 1;on 2;done 2") << "wlr:2 b"
        << false;
    QTest::newRow("closed before its first done")
        << s("new;app 1 a;on 1;close 1;done 1") << none << false;
    QTest::newRow("ids are not reused")
        << s("new;close 1;new;app 2 b;on 2;done 2") << "wlr:2 b" << false;
    QTest::newRow("events for an unknown handle") << s("done 7;app 9 x;on 9") << none << false;
    QTest::newRow("deactivated") << s("new;app 1 a;on 1;done 1;off 1;done 1") << none << false;
    QTest::newRow("the program's own window, any case")
        << s("new;app 1 Meridax-Mouse;on 1;done 1") << "wlr:1 Meridax-Mouse" << true;
}

void TestWlrFocusSource::toplevelEvents()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, focus);
    QFETCH(bool, own);

    ForeignToplevels list;
    for (const QString& step : steps) {
        const QStringList w = step.split(u' ');
        const int id = w.value(1).toInt();
        if (w[0] == u"new")
            list.add();
        else if (w[0] == u"app")
            list.setAppId(id, w.value(2));
        else if (w[0] == u"title")
            list.setTitle(id, w.value(2));
        else if (w[0] == u"on" || w[0] == u"off")
            list.setActivated(id, w[0] == u"on");
        else if (w[0] == u"done")
            list.done(id);
        else if (w[0] == u"close")
            list.remove(id);
        else if (!step.isEmpty())
            QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
    }
    const FocusedWindow w = list.focusedWindow({QStringLiteral("meridax-mouse")});
    QCOMPARE(w.window + u' ' + w.appId, focus);
    QCOMPARE(w.ids().isEmpty(), w.appId.isEmpty());
    QCOMPARE(w.pid, own ? QCoreApplication::applicationPid() : 0);
}

// No compositor to reach: start() fails with a log line, and the source stays usable.
void TestWlrFocusSource::noCompositor()
{
    QTemporaryDir dir;
    WlrFocusSource source(QFile::encodeName(dir.filePath(QStringLiteral("wayland-9"))));
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("No Wayland display")));
    QVERIFY(!source.start());
    QVERIFY(!source.isRunning());
    QVERIFY(source.openApplications().isEmpty());
    source.stop();
}

// Two windows with their own app_ids; each focus is reported once, with the app_id; the list of
// open applications holds both; a window closed while it has the focus hands it on.
void TestWlrFocusSource::followsSway()
{
    Sway sway;
    if (!sway.start())
        QSKIP(qPrintable(QStringLiteral("Sway cannot run here: ") + sway.why()));

    WlrFocusSource source(sway.socket());
    Reports reports(source);
    QVERIFY(source.start());
    QVERIFY(source.isRunning());
    // Nothing open yet.
    QTRY_COMPARE_WITH_TIMEOUT(reports.all.size(), 1, kWaitMs);
    QCOMPARE(reports.all.first().window, QStringLiteral("wlr:none"));

    const QString one = QStringLiteral("meridax-test-one");
    const QString two = QStringLiteral("meridax-test-two");
    QProcess* first = sway.openWindow(one);
    // A new window takes the focus.
    QTRY_COMPARE_WITH_TIMEOUT(reports.lastAppId(), one, kWaitMs);
    QProcess* second = sway.openWindow(two);
    QTRY_COMPARE_WITH_TIMEOUT(reports.lastAppId(), two, kWaitMs);

    for (const QString& id : {one, two, one}) {
        QVERIFY(sway.focus(id));
        QTRY_COMPARE_WITH_TIMEOUT(reports.lastAppId(), id, kWaitMs);
    }
    // Each report is a change: no window is told twice in a row.
    for (qsizetype i = 1; i < reports.all.size(); ++i)
        QVERIFY2(!(reports.all[i] == reports.all[i - 1]), qPrintable(reports.all[i].window));
    for (const FocusedWindow& w : std::as_const(reports.all)) {
        if (w.window != u"wlr:none")
            QCOMPARE(w.ids(), QStringList{w.appId});
    }

    QStringList open;
    for (const OpenApplication& a : source.openApplications())
        open << a.id;
    open.sort();
    QCOMPARE(open, (QStringList{one, two}));

    // The focused window goes away: the other one has the focus next.
    const QString closedWindow = reports.all.last().window;
    first->kill();
    QTRY_VERIFY_WITH_TIMEOUT(reports.all.last().window != closedWindow, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(reports.lastAppId(), two, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(source.openApplications().size(), 1, kWaitMs);
    second->kill();
    QTRY_COMPARE_WITH_TIMEOUT(reports.all.last().window, QStringLiteral("wlr:none"), kWaitMs);
    QVERIFY(source.isRunning());
}

// The compositor quits under a running source: one log line, no crash, and the source can be
// started again (and fails, with nothing to reach) or stopped.
void TestWlrFocusSource::survivesSwayQuitting()
{
    Sway sway;
    if (!sway.start())
        QSKIP(qPrintable(QStringLiteral("Sway cannot run here: ") + sway.why()));

    WlrFocusSource source(sway.socket());
    Reports reports(source);
    QVERIFY(source.start());
    sway.openWindow(QStringLiteral("meridax-test-game"));
    QTRY_COMPARE_WITH_TIMEOUT(reports.lastAppId(), QStringLiteral("meridax-test-game"), kWaitMs);

    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("closed the connection|withdrew")));
    QVERIFY(sway.exit());
    QTRY_VERIFY_WITH_TIMEOUT(!source.isRunning(), kWaitMs);
    const qsizetype told = reports.all.size();

    QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("No Wayland display")));
    QVERIFY(!source.start());
    source.stop();
    QCOMPARE(reports.all.size(), told);
}

int main(int argc, char** argv)
{
    if (Sway::isWindowMode(argc, argv))
        return Sway::windowMain(argc, argv);
    QCoreApplication app(argc, argv);
    TestWlrFocusSource test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_wlrfocussource.moc"
