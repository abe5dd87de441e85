// When the profile follows the focused application: sequences of focus changes, settle timeouts,
// busy links, manual switches and connections, and the switches they lead to.
#include "autoprofile/autoprofileswitcher.h"

#include <QTest>

namespace {

// Replaces the settle timeout so each test decides when the settle time runs out, and records the
// interval asked for.
class FakeTimer : public SettleTimer {
public:
    // A new start replaces the earlier callback, so only the latest focus can fire.
    void start(int ms, std::function<void()> fired) override
    {
        running = true;
        interval = ms;
        fired_ = std::move(fired);
    }
    void stop() override { running = false; }
    // Firing a stopped timer does nothing; running is cleared before the callback, so a callback
    // that restarts the timer leaves it running.
    void fire()
    {
        if (!running)
            return;
        running = false;
        fired_();
    }
    bool running = false;
    int interval = 0;

private:
    std::function<void()> fired_;
};

class FakeHost : public AutoProfileHost {
public:
    bool mouseConnected() const override { return connected; }
    int profileInUse() const override { return inUse; }
    bool linkBusy() const override { return busy; }
    // Callbacks are only queued here; linkFreed runs them.
    void whenLinkFree(std::function<void()> f) override { waiting.push_back(std::move(f)); }
    // The attempt is logged even when refused, so a refused switch shows as "switch n" with no
    // "announce n".
    bool switchProfile(int slot) override
    {
        log << QStringLiteral("switch %1").arg(slot);
        if (refuse)
            return false;
        inUse = slot;
        // The screen tells of every change of the profile in use, ours too.
        if (onChanged)
            onChanged();
        return true;
    }
    void announceSwitch(int slot) override { log << QStringLiteral("announce %1").arg(slot); }

    // The queue is moved out before it runs, so a callback that waits again lands in a fresh list
    // rather than in the one being walked.
    void linkFreed()
    {
        busy = false;
        auto pending = std::move(waiting);
        waiting.clear();
        for (auto& f : pending)
            f();
    }

    bool connected = true;
    int inUse = 0;
    bool busy = false;
    bool refuse = false;
    std::vector<std::function<void()>> waiting;
    std::function<void()> onChanged;
    QStringList log;
};

// The rules of these tests: "game" on slot 1 (and again on slot 3, where the lower slot wins),
// "Steam_App_2" and "editor" on slot 2.
AutoProfileRules testRules(int fallback)
{
    AutoProfileRules r;
    r.enabled = true;
    r.fallback = fallback;
    r.apps[1] = QStringList{QStringLiteral("game")};
    r.apps[2] = QStringList{QStringLiteral("Steam_App_2"), QStringLiteral("editor")};
    r.apps[3] = QStringList{QStringLiteral("game")};
    return r;
}

// A focused window "w<n>:<id>|<id>…"; "w<n>:" has no ids.
FocusedApplication window(const QString& text)
{
    // "w1:steam|STEAM_APP_2" gives the name "w1" and two ids; "w2:" gives no ids. The final false
    // marks a window that is not the program's own.
    const QString name = text.section(u':', 0, 0);
    const QString ids = text.section(u':', 1);
    return {name, ids.isEmpty() ? QStringList{} : ids.split(u'|'), false};
}

} // namespace

class TestAutoProfileSwitcher : public QObject {
    Q_OBJECT
private slots:
    void sequences_data();
    void sequences();
    void settleTimeIs300ms();
    void switcherGoneBeforeTheLinkIsFree();
};

void TestAutoProfileSwitcher::sequences_data()
{
    QTest::addColumn<int>("fallback");
    QTest::addColumn<QString>("steps");
    // Each row gives the fallback, the steps separated by ';', and the host calls expected.
    QTest::addColumn<QStringList>("expected"); // what the host was asked, in order

    const QStringList none;
    const QStringList toOne{QStringLiteral("switch 1"), QStringLiteral("announce 1")};
    const QStringList toTwo{QStringLiteral("switch 2"), QStringLiteral("announce 2")};

    // Steps: "focus <window>", "own" (the program's window), "settle" (the settle time ran out),
    // "busy", "free", "manual <slot>", "unplug", "plug", "off", "on", "refuse".
    QTest::newRow("a lasting focus switches once") << -1 << "focus w1:game; settle" << toOne;
    QTest::newRow("ids match ignoring case, by any of them")
        << -1 << "focus w1:steam|STEAM_APP_2; settle" << toTwo;
    QTest::newRow("listed twice: the lower slot") << -1 << "focus w1:Game; settle" << toOne;
    QTest::newRow("no settle, no switch") << -1 << "focus w1:game" << none;
    // Each focus restarts the settle timer, so only the window focused when it fires counts.
    QTest::newRow("alt-tab through five windows: one switch, to the last")
        << -1
        << "focus w1:game; focus w2:editor; focus w3:other; focus w4:game; focus w5:editor; "
           "settle"
        << toTwo;
    // Editor then game again, both before the settle time runs out, leaves slot 1 wanted, and slot
    // 1 is already in use.
    QTest::newRow("a bounce back under the settle time: nothing")
        << -1 << "focus w1:game; settle; focus w2:editor; focus w1:game; settle" << toOne;
    QTest::newRow("already in use: nothing") << -1 << "manual 1; focus w1:game; settle" << none;
    QTest::newRow("no rule and no fallback: the profile stays")
        << -1 << "focus w1:game; settle; focus w2:browser; settle" << toOne;
    QTest::newRow("no rule: the fallback")
        << 0 << "focus w1:game; settle; focus w2:browser; settle"
        << toOne + QStringList{QStringLiteral("switch 0"), QStringLiteral("announce 0")};
    // A window with no ids changes nothing, so the fallback 0 goes unused.
    QTest::newRow("a window without ids switches nothing, not even to the fallback")
        << 0 << "focus w1:game; settle; focus w2:; settle" << toOne;
    QTest::newRow("the program's own window: nothing")
        << -1 << "focus w1:game; own; settle" << none;
    // The own window is ignored; back on game, slot 1 is still in use.
    QTest::newRow("the own window after a lasting focus, then back: nothing more")
        << 0 << "focus w1:game; settle; own; settle; focus w1:game; settle" << toOne;
    QTest::newRow("switched off: nothing") << -1 << "off; focus w1:game; settle" << none;
    QTest::newRow("switched on while a game has the focus: follows it")
        << -1 << "off; focus w1:game; settle; on" << toOne;
    QTest::newRow("busy link: waits for the command, then switches")
        << -1 << "busy; focus w1:game; settle; free" << toOne;
    QTest::newRow("busy link: only the latest wanted profile")
        << -1 << "busy; focus w1:game; settle; focus w2:editor; settle; free" << toTwo;
    // Browser has no rule and there is no fallback, so the wanted profile becomes the one in use,
    // 0, and the pending switch to 1 is dropped.
    QTest::newRow("busy link: back to the profile in use meanwhile, nothing")
        << -1 << "busy; focus w1:game; settle; focus w2:browser; settle; free" << none;
    QTest::newRow("no mouse: nothing, and the profile follows at connection")
        << -1 << "unplug; focus w1:game; settle; plug" << toOne;
    QTest::newRow("manual switch wins while the focus stays")
        << -1 << "focus w1:game; settle; manual 2; own; settle; focus w1:game; settle" << toOne;
    QTest::newRow("manual switch ends when another application gets the focus")
        << -1 << "focus w1:game; settle; manual 0; focus w2:editor; settle" << toOne + toTwo;
    // The manual switch comes during w1's settle time and holds when it fires.
    QTest::newRow("manual switch during the settle time holds for that window")
        << -1 << "focus w1:game; manual 2; settle" << none;
    // The quick w2 and w1 bounce doesn't end the manual hold; editor lasting does, and slot 2
    // follows.
    QTest::newRow("manual switch during a bounce: held until another focus lasts")
        << -1
        << "focus w1:game; settle; manual 0; focus w2:editor; focus w1:game; settle; "
           "focus w2:editor; settle"
        << toOne + toTwo;
    QTest::newRow("a switch the screen refuses is not announced")
        << -1 << "refuse; focus w1:game; settle" << QStringList{QStringLiteral("switch 1")};
}

void TestAutoProfileSwitcher::sequences()
{
    QFETCH(int, fallback);
    QFETCH(QString, steps);
    QFETCH(QStringList, expected);

    // host and timer are declared before the switcher, so they outlive it.
    FakeHost host;
    FakeTimer timer;
    AutoProfileSwitcher switcher(host, timer);
    // Feeds the host's change reports back to the switcher, since the screen reports its own
    // switches too.
    host.onChanged = [&] { switcher.profileChangedElsewhere(); };
    AutoProfileRules rules = testRules(fallback);
    switcher.setRules(rules);

    for (const QString& raw : steps.split(u';')) {
        const QString step = raw.trimmed();
        const QString arg = step.section(u' ', 1);
        if (step.startsWith(QLatin1String("focus ")))
            switcher.focusChanged(window(arg));
        else if (step == QLatin1String("own"))
            switcher.focusChanged({QStringLiteral("own"), {QStringLiteral("meridax-mouse")}, true});
        else if (step == QLatin1String("settle"))
            timer.fire();
        else if (step == QLatin1String("busy"))
            host.busy = true;
        else if (step == QLatin1String("free"))
            host.linkFreed();
        else if (step.startsWith(QLatin1String("manual "))) {
            // A manual switch sets the profile in use directly, not through switchProfile, so
            // nothing is logged.
            host.inUse = arg.toInt();
            switcher.profileChangedElsewhere();
        } else if (step == QLatin1String("unplug"))
            host.connected = false;
        else if (step == QLatin1String("plug")) {
            host.connected = true;
            switcher.mouseConnected();
        } else if (step == QLatin1String("off") || step == QLatin1String("on")) {
            rules.enabled = step == QLatin1String("on");
            switcher.setRules(rules);
        } else if (step == QLatin1String("refuse"))
            host.refuse = true;
        else
            QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
    }
    QCOMPARE(host.log, expected);
    // A busy link is waited for once, however many focus changes came meanwhile.
    QVERIFY(host.waiting.size() <= 1);
}

void TestAutoProfileSwitcher::settleTimeIs300ms()
{
    FakeHost host;
    FakeTimer timer;
    AutoProfileSwitcher switcher(host, timer);
    switcher.setRules(testRules(-1));
    switcher.focusChanged(window(QStringLiteral("w1:game")));
    QVERIFY(timer.running);
    // The settle time asked for is 300 ms.
    QCOMPARE(timer.interval, 300);
}

void TestAutoProfileSwitcher::switcherGoneBeforeTheLinkIsFree()
{
    FakeHost host;
    FakeTimer timer;
    {
        AutoProfileSwitcher switcher(host, timer);
        switcher.setRules(testRules(-1));
        host.busy = true;
        switcher.focusChanged(window(QStringLiteral("w1:game")));
        timer.fire();
        // The switch is queued on the busy link, not made.
        QCOMPARE(host.waiting.size(), size_t(1));
    }
    host.linkFreed(); // must not touch the switcher that is gone
    // An empty log shows that the queued callback ran without switching after the switcher was
    // gone.
    QVERIFY(host.log.isEmpty());
}

QTEST_GUILESS_MAIN(TestAutoProfileSwitcher)
#include "tst_autoprofileswitcher.moc"
