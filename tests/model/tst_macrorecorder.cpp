// Recording a macro without a scene: what each captured key adds, the delays between keys, the
// keys that start and stop the recording, a recording of nothing, and a full macro.
#include "model/macrorecorder.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using Action = MacroCode::Action;

QList<Action> actionsOf(const QStringList& records)
{
    QList<Action> out;
    for (const QString& r : records)
        out << *MacroCode::parseRecord(r);
    return out;
}

QStringList recordsOf(const QList<Action>& actions)
{
    QStringList out;
    for (const Action& a : actions)
        out << QString::number(a.type) + QLatin1Char(',') + a.info;
    return out;
}

// A captured event u"+<hex code>/<ticks>"_s (press) or u"-<hex code>/<ticks>"_s (release).
struct Event {
    bool isDown;
    int code;
    int ticks;
};

Event eventOf(const QString& text)
{
    const QStringList parts = text.mid(1).split(QLatin1Char('/'));
    return {text.startsWith(QLatin1Char('+')), parts.at(0).toInt(nullptr, 16), parts.at(1).toInt()};
}

// Presses and releases of the letters A, B, …, one tick apart.
QStringList taps(int count)
{
    QStringList out;
    for (int i = 0; i < count; ++i) {
        const QString code = QString::number(0x04 + i % 26, 16);
        out << QStringLiteral("+%1/1").arg(code) << QStringLiteral("-%1/1").arg(code);
    }
    return out;
}

} // namespace

class TestMacroRecorder : public QObject {
    Q_OBJECT
private slots:
    void recording_data();
    void recording();
    void clockGoesOnFromWhatWasRecorded_data();
    void clockGoesOnFromWhatWasRecorded();
    void startAndStopAreTheOnlyWayIn();
};

void TestMacroRecorder::recording_data()
{
    QTest::addColumn<QStringList>("before"); // the actions when recording starts
    QTest::addColumn<bool>("delays");
    QTest::addColumn<int>("startKey");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<int>("stopKey");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<bool>("recorded"); // what stop() says
    QTest::addColumn<int>("fullPresses");

    const QStringList ab{QStringLiteral("1,B"), QStringLiteral("2,B")};
    const QStringList keys{QStringLiteral("+4/30"), QStringLiteral("-4/12"),
                           QStringLiteral("+e0/0"), QStringLiteral("-e0/3")};
    QTest::newRow("without delays: the keys only")
        << ab << false << -1 << keys << -1
        << QStringList{u"1,A"_s, u"2,A"_s, u"1,LCtrl"_s, u"2,LCtrl"_s} << true << 0;
    QTest::newRow("with delays: the ticks between keys, none before the first")
        << ab << true << -1 << keys << -1
        << QStringList{u"1,A"_s,     u"0,120"_s, u"2,A"_s,    u"0,0"_s,
                       u"1,LCtrl"_s, u"0,30"_s,  u"2,LCtrl"_s}
        << true << 0;
    QTest::newRow("a pause longer than a delay may be is the longest delay")
        << QStringList{} << true << -1 << QStringList{u"+4/0"_s, u"-4/100000"_s} << -1
        << QStringList{u"1,A"_s, u"0,65535"_s, u"2,A"_s} << true << 0;
    QTest::newRow("a code without a name is not recorded; nothing recorded keeps the macro")
        << ab << true << -1 << QStringList{u"+86/5"_s, u"-86/5"_s} << -1 << ab << false << 0;
    QTest::newRow("the start key is left out up to its release, then recorded")
        << QStringList{} << false << 0x2C << QStringList{u"-2c/1"_s, u"+2c/2"_s, u"-2c/1"_s} << -1
        << QStringList{u"1,Space"_s, u"2,Space"_s} << true << 0;
    QTest::newRow("the stop key's press goes, with the delay before it")
        << QStringList{} << true << -1 << QStringList{u"+4/1"_s, u"-4/1"_s, u"+28/5"_s} << 0x28
        << QStringList{u"1,A"_s, u"0,10"_s, u"2,A"_s} << true << 0;
    QTest::newRow("a stop key pressed before other keys stays")
        << QStringList{} << false << -1 << QStringList{u"+28/1"_s, u"+4/1"_s} << 0x28
        << QStringList{u"1,Enter"_s, u"1,A"_s} << true << 0;
    QTest::newRow("the stop key as the only key: nothing recorded, the macro kept")
        << ab << true << -1 << QStringList{u"+28/1"_s} << 0x28 << ab << false << 0;
    // 61 actions make the 126 bytes; then only the release of the key held still goes in.
    QStringList full = taps(40);
    QStringList fullAfter;
    for (int i = 0; i < 31; ++i) {
        const QString name = QString(QChar(u'A' + i % 26));
        fullAfter << QStringLiteral("1,") + name << QStringLiteral("2,") + name;
    }
    QTest::newRow("full: presses are dropped and said, the held key's release is taken")
        << QStringList{} << false << -1 << full << -1 << fullAfter << true << 9;
}

void TestMacroRecorder::recording()
{
    QFETCH(QStringList, before);
    QFETCH(bool, delays);
    QFETCH(int, startKey);
    QFETCH(QStringList, events);
    QFETCH(int, stopKey);
    QFETCH(QStringList, after);
    QFETCH(bool, recorded);
    QFETCH(int, fullPresses);

    MacroActionModel actions;
    actions.reset(actionsOf(before));
    MacroRecorder recorder(actions);
    recorder.setRecordDelays(delays);
    QSignalSpy full(&recorder, &MacroRecorder::full);
    QSignalSpy state(&recorder, &MacroRecorder::recordingChanged);

    recorder.start(startKey);
    QVERIFY(recorder.recording());
    QCOMPARE(actions.count(), 0);
    for (const QString& e : events) {
        const Event event = eventOf(e);
        recorder.key(event.isDown, event.code, event.ticks);
    }
    QCOMPARE(recorder.stop(stopKey), recorded);
    QVERIFY(!recorder.recording());
    QCOMPARE(recordsOf(actions.actions()), after);
    QCOMPARE(full.size(), fullPresses);
    QCOMPARE(state.size(), 2);
}

void TestMacroRecorder::clockGoesOnFromWhatWasRecorded_data()
{
    QTest::addColumn<int>("startKey");
    QTest::addColumn<QString>("event");
    QTest::addColumn<int>("ticksAfter");
    QTest::newRow("recorded: from 0") << -1 << QStringLiteral("+4/17") << 0;
    QTest::newRow("no name: on") << -1 << QStringLiteral("+86/17") << 17;
    QTest::newRow("the start key: on") << 0x04 << QStringLiteral("-4/17") << 17;
}

// The delay before the next action counts from the last action recorded, not from the last key.
void TestMacroRecorder::clockGoesOnFromWhatWasRecorded()
{
    QFETCH(int, startKey);
    QFETCH(QString, event);
    QFETCH(int, ticksAfter);
    MacroActionModel actions;
    MacroRecorder recorder(actions);
    recorder.start(startKey);
    const Event e = eventOf(event);
    QCOMPARE(recorder.key(e.isDown, e.code, e.ticks), ticksAfter);
}

void TestMacroRecorder::startAndStopAreTheOnlyWayIn()
{
    MacroActionModel actions;
    actions.reset(actionsOf({QStringLiteral("1,B")}));
    MacroRecorder recorder(actions);
    // Not recording: keys and a stop change nothing.
    QCOMPARE(recorder.key(true, 0x04, 5), 5);
    QVERIFY(!recorder.stop(0x04));
    QCOMPARE(recordsOf(actions.actions()), QStringList{QStringLiteral("1,B")});
    // A second start keeps what the first kept, and the recording goes on.
    recorder.start(-1);
    recorder.key(true, 0x04, 0);
    recorder.start(-1);
    QCOMPARE(recordsOf(actions.actions()), QStringList{QStringLiteral("1,A")});
    recorder.key(false, 0x04, 0);
    QVERIFY(recorder.stop());
    QCOMPARE(recordsOf(actions.actions()),
             (QStringList{QStringLiteral("1,A"), QStringLiteral("2,A")}));
}

QTEST_GUILESS_MAIN(TestMacroRecorder)
#include "tst_macrorecorder.moc"
