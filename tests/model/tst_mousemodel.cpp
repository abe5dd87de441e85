// The model without a display: the traits it reads at start, what a connection reads from the
// mouse, the seams it falls back on, and the tray texts it keeps.
#include "model/mousemodel.h"
#include "tests/support/fakedialogs.h"
#include "tests/support/linkfixture.h"
#include "tests/support/modulescopy.h"
#include "tests/support/wirelines.h"

#include "platform/pointersettings.h"
#include "sensor/pointeroptions.h"

#include <QSettings>
#include <QTest>

#include <memory>

namespace {

struct CountingPointer : PointerSettings {
    QStringList calls;
    bool setMouseSpeed(int speed) override
    {
        calls << QStringLiteral("speed %1").arg(speed);
        return true;
    }
    bool setDoubleClickTime(int ms) override
    {
        calls << QStringLiteral("double %1").arg(ms);
        return true;
    }
    bool setWheelScrollLines(unsigned lines) override
    {
        calls << QStringLiteral("wheel %1").arg(lines);
        return true;
    }
};

void setGlobal(const ModulesCopy& modules, const QString& key, const QVariant& value)
{
    QSettings global(modules.file(QStringLiteral("setting/apConfig.bin")), QSettings::IniFormat);
    global.setValue(key, value);
}

} // namespace

class TestMouseModel : public QObject {
    Q_OBJECT
private slots:
    void readAtConnection_data();
    void readAtConnection();
    void traitsStayAsReadAtStart();
    void withoutDialogsEveryDialogIsCancelled();
    void pointerSettingsOfTheSeam();
    void notificationTexts();
};

void TestMouseModel::readAtConnection_data()
{
    QTest::addColumn<QString>("icType");
    QTest::addColumn<bool>("isGun");
    QTest::addColumn<bool>("linked");
    QTest::addColumn<QList<int>>("blocks"); // read from the mouse, in order

    QTest::newRow("553: nothing") << QStringLiteral("553-24") << true << true << QList<int>{};
    QTest::newRow("560 without the gun feature: blocks 0 and 1")
        << QStringLiteral("560") << false << true << QList<int>{0, 1};
    QTest::newRow("560 with the gun feature: blocks 0 to 4")
        << QStringLiteral("560") << true << true << QList<int>{0, 1, 2, 3, 4};
    QTest::newRow("560 before the window hands over its link: nothing")
        << QStringLiteral("560") << true << false << QList<int>{};
}

// The copy of the blocks takes what the mouse holds; nothing else goes out.
void TestMouseModel::readAtConnection()
{
    QFETCH(QString, icType);
    QFETCH(bool, isGun);
    QFETCH(bool, linked);
    QFETCH(QList<int>, blocks);

    ModulesCopy modules;
    setGlobal(modules, QStringLiteral("mouse/icType"), icType);
    setGlobal(modules, QStringLiteral("mouse/isGun"), isGun);
    LinkFixture link(icType == QLatin1String("560") ? LinkFixture::family560()
                                                    : VirtualMouse::Config{});
    VirtualMouse::Memory memory = link.mouse->memory();
    for (int n = 0; n < 5; ++n)
        memory.profileBlocks[size_t(n)] = QByteArray(128, char(0x30 + n));
    link.mouse->setMemory(memory);

    MouseModel model({.modulesDir = modules.dir()});
    if (linked)
        model.setDeviceLink(link.link.get());
    model.readAtConnection();

    QStringList frames;
    for (int n : blocks)
        frames << wire::feature({0x8C, n});
    QCOMPARE(link.lines(WireTrace::FeatureOut), frames);
    QCOMPARE(link.errors(), QStringList());
    for (int n = 0; n < 5; ++n) {
        const QByteArray copy(
            reinterpret_cast<const char*>(model.profileBlocks().block(unsigned(n))), 128);
        QCOMPARE(copy, blocks.contains(n) ? memory.profileBlocks[size_t(n)] : QByteArray(128, 0));
    }
}

// What the global file says at start holds for the whole run, also after the file is replaced by
// its factory copy.
void TestMouseModel::traitsStayAsReadAtStart()
{
    ModulesCopy modules;
    setGlobal(modules, QStringLiteral("mouse/icType"), QStringLiteral("560"));
    setGlobal(modules, QStringLiteral("mouse/isGun"), false);
    setGlobal(modules, QStringLiteral("mouse/isColorful"), true);
    QSettings factory(modules.file(QStringLiteral("setting/apConfigD.bin")), QSettings::IniFormat);
    factory.setValue(QStringLiteral("mouse/icType"), QStringLiteral("553-24"));
    factory.setValue(QStringLiteral("mouse/isGun"), true);
    factory.sync();

    MouseModel model({.modulesDir = modules.dir()});
    model.store().resetApconfig();
    QCOMPARE(model.store().getGlobalData(QStringLiteral("mouse/icType")).toString(),
             QStringLiteral("553-24"));
    QCOMPARE(model.family(), Family::F560);
    QCOMPARE(model.icType(), QStringLiteral("560"));
    QVERIFY(!model.isGun());
    QVERIFY(model.isColorful());
    QVERIFY(model.context().usesBlocks());
    QCOMPARE(model.context().store, &model.store());
    QCOMPARE(model.context().blocks, &model.profileBlocks());
}

void TestMouseModel::withoutDialogsEveryDialogIsCancelled()
{
    ModulesCopy modules;
    const auto before = modules.snapshot();
    MouseModel model({.modulesDir = modules.dir()});
    QVERIFY(!model.profiles().loadProfile(0));
    model.profiles().saveProfile(0);
    QVERIFY(!model.macroFiles().loadMacroFile(QStringLiteral("M")));
    model.store().syncAll();
    QCOMPARE(modules.snapshot(), before);

    // With dialogs, the model asks them.
    FakeDialogs dialogs;
    MouseModel asking({.modulesDir = modules.dir(), .dialogs = &dialogs});
    QVERIFY(!asking.profiles().loadProfile(0));
    QCOMPARE(dialogs.asked, QStringList{QStringLiteral("open|Open File|Profile(*.pf)")});
}

// The desktop's settings are those of the seam, looked up at the first use.
void TestMouseModel::pointerSettingsOfTheSeam()
{
    ModulesCopy modules;
    CountingPointer desktop;
    MouseModel model({.modulesDir = modules.dir(), .pointerSettings = &desktop});
    QVERIFY(desktop.calls.isEmpty());
    model.pointer().mouseSetCursorSpeed(5);
    model.pointer().mouseSetVerticalScrollLines(3);
    QCOMPARE(desktop.calls, (QStringList{QStringLiteral("speed 10"), QStringLiteral("wheel 3")}));
    QCOMPARE(&model.pointer(), &model.pointer());
}

void TestMouseModel::notificationTexts()
{
    ModulesCopy modules;
    MouseModel model({.modulesDir = modules.dir()});
    QCOMPARE(model.notificationTexts().dpiSwitch(2), QStringLiteral("DPI Switch to"));
    model.loadNotificationTexts(QStringLiteral("English"));
    QCOMPARE(model.notificationTexts().dpiSwitch(2), QStringLiteral("DPI Switch to 2"));
    QCOMPARE(model.notificationTexts().dpiSwitch(9), QStringLiteral("DPI Switch to 8"));
    // A language without a file changes nothing.
    model.loadNotificationTexts(QStringLiteral("Klingon"));
    QCOMPARE(model.notificationTexts().dpiSwitch(2), QStringLiteral("DPI Switch to 2"));
}

QTEST_GUILESS_MAIN(TestMouseModel)
#include "tst_mousemodel.moc"
