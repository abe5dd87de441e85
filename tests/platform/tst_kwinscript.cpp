// The KWin script run in a JavaScript engine against a stand-in `workspace`: every activation
// becomes one call of the program's bus method with the window's resource class and pid.
#include "kwinstandin.h"

#include <QTest>

class TestKWinScript : public QObject {
    Q_OBJECT
private slots:
    void activations_data();
    void activations();
};

void TestKWinScript::activations_data()
{
    QTest::addColumn<bool>("kwin6");
    QTest::newRow("KWin 6") << true;
    QTest::newRow("KWin 5") << false;
}

void TestKWinScript::activations()
{
    QFETCH(bool, kwin6);
    ScriptWorld world(kwin6);
    world.setActive(QStringLiteral("konsole"), 300);
    QCOMPARE(world.run(KWinFocusSource::scriptText()), QString());

    world.activate(QStringLiteral("steam_app_730"), 4242);
    world.activate(QString(), 0); // the desktop: no window
    const QString call = QStringLiteral("com.meridax.Mouse|/com/meridax/Mouse|com.meridax.Mouse1|"
                                        "WindowActivated|");
    // The window active when the script starts is told first.
    QCOMPARE(world.calls, (QStringList{call + QStringLiteral("konsole|300"),
                                       call + QStringLiteral("steam_app_730|4242"),
                                       call + QStringLiteral("|0")}));
}

QTEST_GUILESS_MAIN(TestKWinScript)
#include "tst_kwinscript.moc"
