// The screen's set-up at a connection, natively: the flags read from the global file, the set-up
// of every area with what crosses the wire, and the buttons that follow a macro deleted, renamed
// or changed in the editor.
#include "model/mousemodel.h"
#include "model/profileblocks.h"
#include "model/session.h"
#include "tests/support/linkfixture.h"
#include "tests/support/modulescopy.h"

#include <QSettings>
#include <QTest>

#include <memory>

namespace {

// A session over a model on a private copy of the shipped data and a virtual mouse; global holds
// keys of the global file written before the model reads it (an invalid value removes the key).
struct Fixture {
    ModulesCopy modules;
    LinkFixture link;
    std::unique_ptr<MouseModel> model;
    std::unique_ptr<Session> session;

    explicit Fixture(bool is560, const QVariantMap& global = {}, int onBoardProfile = 1)
        : link(is560 ? LinkFixture::family560() : VirtualMouse::Config{})
    {
        {
            QSettings file(modules.file(QStringLiteral("setting/apConfig.bin")),
                           QSettings::IniFormat);
            file.setValue(QStringLiteral("mouse/icType"),
                          is560 ? QStringLiteral("560") : QStringLiteral("553-24"));
            for (auto it = global.cbegin(); it != global.cend(); ++it) {
                if (it.value().isValid())
                    file.setValue(it.key(), it.value());
                else
                    file.remove(it.key());
            }
        }
        VirtualMouse::Memory memory = link.mouse->memory();
        memory.currentProfile = uint8_t(onBoardProfile);
        memory.currentDpi = 3;
        link.mouse->setMemory(memory);
        model = std::make_unique<MouseModel>(MouseModel::Seams{.modulesDir = modules.dir()});
        model->setDeviceLink(link.link.get());
        Session::Seams seams;
        seams.readNames = [] {
            return QStringList{QStringLiteral("Standard0"), QStringLiteral("Game1")};
        };
        seams.keys = KeyMatrixArea::seamsOf(*model);
        session = std::make_unique<Session>(std::move(seams), nullptr, model.get());
        link.backend.trace().clear();
    }
};

} // namespace

class TestSessionSetUp : public QObject {
    Q_OBJECT
private slots:
    void flags_data();
    void flags();
    void setUpOnTheWire_data();
    void setUpOnTheWire();
    void setUpAgainReadsTheStageOnly();
    void buttonsFollowTheirMacro();
};

void TestSessionSetUp::flags_data()
{
    QTest::addColumn<QVariantMap>("global");
    QTest::addColumn<bool>("isGun");
    QTest::addColumn<bool>("isColorful");
    QTest::addColumn<int>("keyCount");
    QTest::addColumn<QString>("url");

    const char* none = nullptr;
    const QString example = QStringLiteral("https://www.example.com/");
    // A null value: the key removed.
    const auto map = [](std::initializer_list<std::pair<const char*, const char*>> items) {
        QVariantMap m;
        for (const auto& [key, value] : items)
            m.insert(QLatin1String(key), value ? QVariant(QLatin1String(value)) : QVariant());
        return m;
    };
    // Absent: what the flags were (the built-in ones).
    QTest::newRow("absent") << map({{"mouse/isGun", none},
                                    {"mouse/isColorful", none},
                                    {"mouse/keyCount", none},
                                    {"common/url", none}})
                            << true << false << 8 << example;
    QTest::newRow("words, any case")
        << map({{"mouse/isGun", "FALSE"}, {"mouse/isColorful", "True"}}) << false << true << 8
        << example;
    QTest::newRow("digits") << map({{"mouse/isGun", "0"}, {"mouse/isColorful", "1"}}) << false
                            << true << 8 << example;
    // Neither true nor false: kept as it was.
    QTest::newRow("not a flag") << map({{"mouse/isGun", "yes"}, {"mouse/isColorful", "2"}}) << true
                                << false << 8 << example;
    QTest::newRow("button count") << map({{"mouse/keyCount", "5"}}) << true << false << 5
                                  << example;
    QTest::newRow("button count with a tail")
        << map({{"mouse/keyCount", " 6 keys"}}) << true << false << 6 << example;
    QTest::newRow("button count too large")
        << map({{"mouse/keyCount", "12"}}) << true << false << 8 << example;
    QTest::newRow("button count negative")
        << map({{"mouse/keyCount", "-3"}}) << true << false << 0 << example;
    QTest::newRow("button count not a number")
        << map({{"mouse/keyCount", "many"}}) << true << false << 8 << example;
    QTest::newRow("help address") << map({{"common/url", "https://help.example/"}}) << true << false
                                  << 8 << QStringLiteral("https://help.example/");
}

void TestSessionSetUp::flags()
{
    QFETCH(QVariantMap, global);
    QFETCH(bool, isGun);
    QFETCH(bool, isColorful);
    QFETCH(int, keyCount);
    QFETCH(QString, url);

    // Keys a row leaves out are absent from the file.
    QVariantMap file;
    for (const char* key : {"mouse/isGun", "mouse/isColorful", "mouse/keyCount", "common/url"})
        file.insert(QLatin1String(key), QVariant());
    file.insert(global);
    Fixture f(false, file);
    f.session->readFlags();
    QCOMPARE(f.session->isGun(), isGun);
    QCOMPARE(f.session->isColorful(), isColorful);
    QCOMPARE(f.session->keyCount(), keyCount);
    QCOMPARE(f.session->url(), url);
    QCOMPARE(f.session->icType(), QStringLiteral("553-24"));
    // Reading the flags sends nothing.
    QVERIFY(f.link.lines().isEmpty());
}

void TestSessionSetUp::setUpOnTheWire_data()
{
    QTest::addColumn<bool>("is560");
    QTest::addColumn<int>("onBoard");

    QTest::newRow("553") << false << 1;
    QTest::newRow("560 on its profile 1") << true << 1;
    QTest::newRow("560 on another profile") << true << 3;
}

void TestSessionSetUp::setUpOnTheWire()
{
    // The set-up sends what the screen's set-up always sent, in its order: a 560's on-board
    // profile read (and made 1), then the stage in use read; every area read from the files
    // without sending. Held against the same steps made one by one on a second mouse.
    QFETCH(bool, is560);
    QFETCH(int, onBoard);
    const QVariantMap global{{QStringLiteral("mouse/profileNo"), 1}};

    Fixture f(is560, global, onBoard);
    f.session->readFlags();
    f.session->setUp(QStringLiteral("Standard"));

    Fixture steps(is560, global, onBoard);
    if (is560 && ProfileBlocks::mouseReadCurrentProfile(*steps.link.link) != 1)
        steps.link.link->hid560_02H_SetCurrentProfile(1);
    const int stage = steps.model->dpi().mouseGetCurrentDPI();

    QCOMPARE(f.link.lines(), steps.link.lines());
    QVERIFY(f.link.errors().isEmpty());
    QCOMPARE(int(f.link.mouse->memory().currentProfile), is560 ? 1 : onBoard);
    QVERIFY(f.session->ready());
    QCOMPARE(f.session->profileNo(), 1);
    QCOMPARE(f.model->store().currentProfile(), 1);
    QCOMPARE(f.session->dpiStage(), stage);
    if (!is560)
        QCOMPARE(stage, 3);
    QVERIFY(f.session->dpi()->loads() > 0);
    QVERIFY(!f.session->keys()->dirty() && !f.session->dpi()->dirty() &&
            !f.session->lighting()->dirty() && !f.session->pointer()->dirty());
}

void TestSessionSetUp::setUpAgainReadsTheStageOnly()
{
    // The mouse connected again to a screen set up already: only the stage in use is read.
    Fixture f(false);
    f.session->setUp(QStringLiteral("Standard"));
    f.link.backend.trace().clear();
    f.session->readStageInUse();
    Fixture steps(false);
    steps.model->dpi().mouseGetCurrentDPI();
    QCOMPARE(f.link.lines(), steps.link.lines());
    QCOMPARE(f.session->dpiStage(), 3);
}

void TestSessionSetUp::buttonsFollowTheirMacro()
{
    // Buttons 2 and 5 hold the macro "Combo" (slots 2 and 5), button 3 another macro, button 4
    // a key whose code names slot 2 too: only a macro entry counts.
    Fixture f(false);
    f.session->setUp(QStringLiteral("Standard"));
    KeyEntryModel& keys = *f.session->keys()->entries();
    const auto macroEntry = [](int slot, const char* name) {
        return QVariantMap{{QStringLiteral("keyCode0"), 4},
                           {QStringLiteral("keyCode1"), 0},
                           {QStringLiteral("keyCode2"), slot},
                           {QStringLiteral("keyCode3"), 0},
                           {QStringLiteral("keyText"), QLatin1String(name)}};
    };
    keys.set(2, macroEntry(2, "Combo"));
    keys.set(3, macroEntry(3, "Other"));
    keys.set(5, macroEntry(5, "Combo"));
    QVariantMap key = macroEntry(2, "Combo");
    key[QStringLiteral("keyCode0")] = 1;
    keys.set(4, key);
    keys.saveData();
    SettingsStore& store = f.model->store();
    store.setData(QStringLiteral("mouseMacroKey/2"), QStringLiteral("Combo"));
    store.setData(QStringLiteral("mouseMacroKey/3"), QStringLiteral("Other"));
    store.setData(QStringLiteral("mouseMacroKey/5"), QStringLiteral("Combo"));

    f.session->macroRenamed(QStringLiteral("Combo"), QStringLiteral("Burst"));
    for (const int i : {2, 5}) {
        QCOMPARE(keys.get(i).value(QStringLiteral("keyText")).toString(), QStringLiteral("Burst"));
        QCOMPARE(store.getData(QStringLiteral("mouseMacroKey/%1").arg(i), false).toString(),
                 QStringLiteral("Burst"));
    }
    QCOMPARE(keys.get(3).value(QStringLiteral("keyText")).toString(), QStringLiteral("Other"));
    QCOMPARE(keys.get(4).value(QStringLiteral("keyText")).toString(), QStringLiteral("Combo"));

    // Changed, with no file of that name: nothing to send.
    f.link.backend.trace().clear();
    f.session->macroChanged(QStringLiteral("Burst"));
    QVERIFY(f.link.lines().isEmpty());

    const QVariantMap factory2 = f.session->keys()->factoryEntries()->get(2);
    const QVariantMap factory5 = f.session->keys()->factoryEntries()->get(5);
    f.session->macroDeleted(QStringLiteral("Burst"));
    QCOMPARE(keys.get(2), factory2);
    QCOMPARE(keys.get(5), factory5);
    QCOMPARE(keys.get(3), macroEntry(3, "Other"));
    // Stored and sent as Save does: nothing is left unsaved.
    QVERIFY(!f.session->keys()->dirty());
    QVERIFY(!f.link.lines().isEmpty());
}

QTEST_GUILESS_MAIN(TestSessionSetUp)
#include "tst_sessionsetup.moc"
