// What the session-bus service refuses before it carries out a request, and where stepping
// through the profiles leads.
#include "service/requests.h"

#include <QtTest>

namespace {

// Profiles listed in the screen's order: slots 0, 3 and 1 (an entry before the last was deleted
// once, so positions and slots differ).
MouseState listed(int inUse)
{
    MouseState s;
    s.connected = true;
    s.profile = inUse;
    s.profiles = {{0, QStringLiteral("Standard")},
                  {3, QStringLiteral("Sniper")},
                  {1, QStringLiteral("Desk")}};
    s.dpiStages = 4;
    return s;
}

} // namespace

class TestRequests : public QObject {
    Q_OBJECT
private slots:
    void profiles_data()
    {
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("listed first") << 0 << QString();
        QTest::newRow("listed out of order") << 3 << QString();
        QTest::newRow("a slot nobody lists")
            << 2 << QStringLiteral("there is no profile in slot 2");
        QTest::newRow("beyond the slots") << 10 << QStringLiteral("there is no profile in slot 10");
        QTest::newRow("negative") << -1 << QStringLiteral("there is no profile in slot -1");
    }
    void profiles()
    {
        QFETCH(int, slot);
        QFETCH(QString, refusal);
        // profileRefusal gives an optional refusal text; value_or maps "accepted" to an empty
        // string, so each row's empty refusal means the slot is taken. Only the listed slots 0, 3
        // and 1 pass, whatever their order.
        QCOMPARE(requests::profileRefusal(listed(0), slot).value_or(QString()), refusal);
    }

    void stepping_data()
    {
        QTest::addColumn<int>("inUse");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("slot");
        // Steps follow list positions, not slot numbers. For example, slot 0 is at position 0, and
        // one step forward lands on position 1, which is slot 3.
        QTest::newRow("next in list order, not slot order") << 0 << 1 << 3;
        QTest::newRow("next from the middle") << 3 << 1 << 1;
        // Slot 1 is at position 2. A step of +1 reaches position 3, which wraps to position 0, so
        // slot 0.
        QTest::newRow("next from the last goes round") << 1 << 1 << 0;
        QTest::newRow("previous from the first goes round") << 0 << -1 << 1;
        QTest::newRow("previous") << 1 << -1 << 3;
        // Slot 3 is at position 1. A step of 3 gives 1 + 3 = 4, and 4 mod 3 = 1, so the result is
        // slot 3 again.
        QTest::newRow("a whole round") << 3 << 3 << 3;
        // A slot in use that is absent from the list counts as the first listed profile.
        QTest::newRow("in use but not listed: the first") << 5 << 1 << 0;
    }
    void stepping()
    {
        QFETCH(int, inUse);
        QFETCH(int, step);
        QFETCH(int, slot);
        QCOMPARE(requests::steppedSlot(listed(inUse), step), slot);
    }

    void nothingListed()
    {
        // With no profiles listed, stepping yields -1, and every slot is refused, even slot 0.
        QCOMPARE(requests::steppedSlot(MouseState{}, 1), -1);
        QVERIFY(requests::profileRefusal(MouseState{}, 0));
    }

    void stages_data()
    {
        QTest::addColumn<int>("inUse");
        QTest::addColumn<int>("stage");
        QTest::addColumn<QString>("refusal");
        // Valid stages run from 1 to dpiStages. The range in the refusal reflects dpiStages, not
        // the highest stage the mouse has.
        QTest::newRow("first") << 4 << 1 << QString();
        QTest::newRow("last in use") << 4 << 4 << QString();
        QTest::newRow("beyond those in use")
            << 4 << 5 << QStringLiteral("stage 5 is not in use: the mouse uses stages 1 to 4");
        QTest::newRow("one of eight the mouse has, but not in use")
            << 2 << 8 << QStringLiteral("stage 8 is not in use: the mouse uses stages 1 to 2");
        QTest::newRow("zero") << 4 << 0
                              << QStringLiteral("stage 0 is not in use: the mouse uses stages 1 "
                                                "to 4");
        // When only one stage is in use, the refusal says "stage 1 only" instead of giving a
        // range.
        QTest::newRow("one stage in use")
            << 1 << 2 << QStringLiteral("stage 2 is not in use: the mouse uses stage 1 only");
    }
    void stages()
    {
        QFETCH(int, inUse);
        QFETCH(int, stage);
        QFETCH(QString, refusal);
        MouseState s = listed(0);
        s.dpiStages = inUse;
        // Only dpiStages is changed here, so the profile list stays as listed() built it.
        QCOMPARE(requests::stageRefusal(s, stage).value_or(QString()), refusal);
    }

    // The rates of the screen's list, by their place in it.
    void rates_data()
    {
        QTest::addColumn<int>("hz");
        QTest::addColumn<int>("index");
        // The index is the rate's position in the offered list: 125, 250, 500 and 1000 Hz map to 0
        // through 3.
        QTest::newRow("125") << 125 << 0;
        QTest::newRow("250") << 250 << 1;
        QTest::newRow("500") << 500 << 2;
        QTest::newRow("1000") << 1000 << 3;
        QTest::newRow("not offered") << 300 << -1;
        QTest::newRow("the rate byte, not a rate") << 8 << -1;
        QTest::newRow("zero") << 0 << -1;
    }
    void rates()
    {
        QFETCH(int, hz);
        QFETCH(int, index);
        QCOMPARE(requests::rateIndex(hz).value_or(-1), index);
        // The round trip back to hertz is checked only for offered rates, since unoffered ones
        // have no index.
        if (index >= 0)
            QCOMPARE(requests::rateHz(index), hz);
    }

    void rateRefusalNamesTheOffer()
    {
        QCOMPARE(requests::rateRefusal(300),
                 QStringLiteral("300 Hz is not offered: the rates are 125, 250, 500, 1000 Hz"));
        // Indices outside 0 to 3 give 0 Hz rather than a rate.
        QCOMPARE(requests::rateHz(4), 0);
        QCOMPARE(requests::rateHz(-1), 0);
    }
};

QTEST_GUILESS_MAIN(TestRequests)
#include "tst_requests.moc"
