// SIGTERM and SIGINT arrive as a signal from the event loop, once; a second one is not put off.
#include "platform/terminationsignals.h"

#include <QSignalSpy>
#include <QTest>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

class TestTerminationSignals : public QObject {
    Q_OBJECT
private slots:
    void signalsArriveFromTheEventLoop_data();
    void signalsArriveFromTheEventLoop();
    void secondSignalEndsTheProcess();
};

void TestTerminationSignals::signalsArriveFromTheEventLoop_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
}

void TestTerminationSignals::signalsArriveFromTheEventLoop()
{
    QFETCH(int, signal);
    TerminationSignals signals_;
    QVERIFY(signals_.isActive());
    QSignalSpy requested(&signals_, &TerminationSignals::requested);
    QVERIFY(::raise(signal) == 0); // the process goes on
    QVERIFY(requested.isEmpty());  // nothing from inside the handler
    QVERIFY(requested.wait(5000));
    QCOMPARE(requested.first().first().toInt(), signal);
}

void TestTerminationSignals::secondSignalEndsTheProcess()
{
    // In a child: the first signal is put off, the second one ends it as the default would.
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        TerminationSignals signals_;
        ::raise(SIGTERM);
        ::raise(SIGTERM);
        ::_exit(0); // not reached
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFSIGNALED(status));
    QCOMPARE(WTERMSIG(status), SIGTERM);
}

QTEST_GUILESS_MAIN(TestTerminationSignals)
#include "tst_terminationsignals.moc"
