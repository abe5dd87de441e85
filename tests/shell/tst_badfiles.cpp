// Bad files through the real window, scene and bridge, on the virtual mouse: what an import of
// each kind of bad file does to the files, the lists and the mouse, that a key matrix without a
// left click never reaches the mouse, and that the page is told why (the scene's showRefusal).
#include "tests/scene/buttonsdriver.h"
#include "tests/scene/scenefixture.h"
#include "tests/support/badfiles.h"

#include <QLoggingCategory>
#include <QtTest>

namespace {

const QString NameBin = QStringLiteral("setting/name.bin");
const QString ProfileNames = QStringLiteral("profile/profileName");
const QString Chosen = QStringLiteral("../chosen");

QStringList refusals;
QtMessageHandler previousHandler = nullptr;
void keepRefusals(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (text.startsWith(QLatin1String("showRefusal(")))
        refusals << text;
    previousHandler(type, context, text);
}

// The line the scene is asked to show, as the mouse.scene log has it.
QString refusal(const char* text)
{
    return QStringLiteral("showRefusal(%1) direct").arg(QLatin1String(text));
}

// Some button of a key matrix (device form, as the mouse keeps it) clicks the left button.
bool clicksLeft(const QByteArray& matrix)
{
    for (qsizetype n = 0; n + 3 < matrix.size() && n < 64; n += 4) {
        if (uint8_t(matrix[n]) == 0x01 && uint8_t(matrix[n + 2]) == 0xF0)
            return true;
    }
    return false;
}

// The writes of a key matrix on the wire (553: command 12, then the matrix number).
int matrixWrites(const SceneFixture& f, int matrix = 1)
{
    return int(
        f.lines(WireTrace::FeatureOut)
            .filter(QStringLiteral("feature> 00 12 %1 ").arg(matrix, 2, 10, QLatin1Char('0')))
            .size());
}

// Every entry of a group of the profile made the key A: no button clicks left there.
QByteArray withoutLeftClick(QByteArray profile, const QByteArray& group = "mouseKeyMatrix")
{
    const qsizetype start = profile.indexOf("[" + group + "]");
    const QByteArray keyA = group == "mouseKeyMatrix" ? "2, 0, 4, 0" : "0, 0, 4, 0";
    for (int n = 0; n < 16; ++n) {
        const qsizetype at = profile.indexOf("\n" + QByteArray::number(n) + "=", start);
        const qsizetype end = profile.indexOf('\n', at + 1);
        profile.replace(at + 1, end - at - 1, QByteArray::number(n) + "=" + keyA);
    }
    return profile;
}

struct ProfilePage {
    SceneFixture& f;
    int count() const
    {
        return f.eval(QStringLiteral("profileMain.profileDataModel0.count")).toInt();
    }
    void open() { f.click(QStringLiteral("configButton")); }
};

} // namespace

class TestBadFiles : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("mouse.scene.debug=true"));
        previousHandler = qInstallMessageHandler(keepRefusals);
    }
    void init() { refusals.clear(); }

    void profileImport_data();
    void profileImport();
    void profileWithoutLeftClickIsNotSent_data();
    void profileWithoutLeftClickIsNotSent();
    void damagedProfileAtStartSendsTheFactoryMatrix();
    void macroImport_data();
    void macroImport();
    void longNameListIsNotRewritten();
};

void TestBadFiles::profileImport_data()
{
    QTest::addColumn<BadFile>("kind"); // a bad file, or Vanished with text for a real file
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("shown"); // empty: imported

    const ModulesCopy m;
    const QByteArray factory = m.read(QStringLiteral("setting/pD.bin"));
    QTest::newRow("garbage") << BadFile::Garbage << QByteArray()
                             << refusal("Not imported: the file is not a profile.");
    QTest::newRow("empty") << BadFile::Empty << QByteArray()
                           << refusal("Not imported: the file is not a profile.");
    QTest::newRow("huge") << BadFile::Huge << QByteArray()
                          << refusal("Not imported: the file is larger than 1 MiB.");
    QTest::newRow("FIFO") << BadFile::Fifo << QByteArray()
                          << refusal("Not imported: that is not a regular file.");
    QTest::newRow("directory") << BadFile::Directory << QByteArray()
                               << refusal("Not imported: that is not a regular file.");
    QTest::newRow("vanished") << BadFile::Vanished << QByteArray()
                              << refusal("Not imported: the file cannot be read.");
    QTest::newRow("no button clicks left")
        << BadFile::Vanished << withoutLeftClick(factory)
        << refusal("Not imported: no button of that profile has the left click.");
    QTest::newRow("a profile") << BadFile::Vanished
                               << QByteArray(factory).replace("reportRate=3", "reportRate=0")
                               << QString();
}

// Refused: no file changes, no entry is added, and the page says why. Imported: a new entry on
// the file, and switching to it sends a key matrix in which a button clicks left.
void TestBadFiles::profileImport()
{
    QFETCH(BadFile, kind);
    QFETCH(QByteArray, text);
    QFETCH(QString, shown);
    SceneFixture f;
    if (text.isEmpty())
        QVERIFY(makeBadFile(f.modules.file(Chosen), kind));
    else
        QVERIFY(f.modules.write(Chosen, text));
    f.dialogs.answers << f.modules.file(Chosen);
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    ProfilePage page{f};
    page.open();
    f.sync();
    auto expected = f.modules.snapshot();
    f.clearTrace();

    f.click(QStringLiteral("profileImport"));
    QCOMPARE(f.dialogs.asked, QStringList{QStringLiteral("open|Open File|Profile(*.pf)")});
    f.sync();
    QVERIFY(f.lines().isEmpty()); // an import sends nothing
    if (!shown.isEmpty()) {
        QCOMPARE(refusals, QStringList{shown});
        QCOMPARE(page.count(), 1);
        QCOMPARE(f.modules.snapshot(), expected);
        return;
    }
    QVERIFY(refusals.isEmpty());
    QCOMPARE(page.count(), 2);
    QCOMPARE(f.modules.read(QStringLiteral("setting/p2.bin")), text);

    f.click(QStringLiteral("profileClose"));
    QVERIFY(f.chooseInDropDown(f.item(QStringLiteral("profileList")), 1));
    QTRY_COMPARE(f.model().store().currentProfile(), 1);
    QCOMPARE(matrixWrites(f), 1);
    QVERIFY(clicksLeft(f.mouse->memory().keyMatrices.value(1)));
    QCOMPARE(f.mouse->memory().reportRate, uint8_t(8)); // 125 Hz, the imported value
    QVERIFY(f.lines(WireTrace::Error).isEmpty());
}

void TestBadFiles::profileWithoutLeftClickIsNotSent_data()
{
    QTest::addColumn<QByteArray>("group");
    QTest::addColumn<QList<int>>("kept"); // the key matrices not sent
    QTest::newRow("the key matrix") << QByteArray("mouseKeyMatrix") << QList<int>{1};
    // Sent as key matrices 2 to 4, which the gun-switch button makes active.
    QTest::newRow("the Fw key matrix") << QByteArray("mouseFwKeyMatrix") << QList<int>{2, 3, 4};
}

// A profile whose matrix leaves no button the left click (made by hand, or by something else):
// switching to it sends everything else, but not that matrix, and says so.
void TestBadFiles::profileWithoutLeftClickIsNotSent()
{
    QFETCH(QByteArray, group);
    QFETCH(QList<int>, kept);
    SceneFixture f;
    f.setting(NameBin, ProfileNames,
              QStringList{QStringLiteral("Standard0"), QStringLiteral("Keys1")});
    f.writeFile(QStringLiteral("setting/p2.bin"),
                withoutLeftClick(f.modules.read(QStringLiteral("setting/pD.bin")), group)
                    .replace("reportRate=3", "reportRate=0"));
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    const QMap<int, QByteArray> before = f.mouse->memory().keyMatrices;
    f.clearTrace();

    QVERIFY(f.chooseInDropDown(f.item(QStringLiteral("profileList")), 1));
    QTRY_COMPARE(f.model().store().currentProfile(), 1);
    for (int k = 1; k <= 4; ++k) {
        QCOMPARE(matrixWrites(f, k), kept.contains(k) ? 0 : 1);
        if (kept.contains(k))
            QCOMPARE(f.mouse->memory().keyMatrices.value(k), before.value(k));
        else
            QVERIFY(clicksLeft(f.mouse->memory().keyMatrices.value(k)));
    }
    QCOMPARE(f.mouse->memory().reportRate, uint8_t(8)); // the rest of the profile went out
    QCOMPARE(refusals, QStringList{refusal("Not sent: no button would have the left click.")});
    QVERIFY(f.lines(WireTrace::Error).isEmpty());
}

// A binary or empty current profile: the panel shows the factory's assignments, not "Double Fire"
// on every key, and Save sends a matrix in which a button clicks left.
void TestBadFiles::damagedProfileAtStartSendsTheFactoryMatrix()
{
    for (const BadFile kind : {BadFile::Garbage, BadFile::Empty}) {
        SceneFixture f;
        QVERIFY(QFile::remove(f.modules.file(QStringLiteral("setting/p1.bin"))));
        QVERIFY(makeBadFile(f.modules.file(QStringLiteral("setting/p1.bin")), kind));
        QVERIFY(f.start());
        QVERIFY(f.finishStartup());
        ButtonsDriver b(f);
        QCOMPARE(b.panelEntry(0), QStringLiteral("0000F000"));
        QCOMPARE(b.panelEntry(7), QStringLiteral("00F01E02"));
        f.clearTrace();
        // An edit of a button the picture does not show leaves the matrix for Save.
        f.eval(QStringLiteral("keyMatrixMain.modKeys.set(9, {keyCode0: 1, keyCode1: 0x4D, "
                              "keyCode2: 10, keyCode3: 0})"));
        f.click(QStringLiteral("saveButton"));
        QCOMPARE(matrixWrites(f), 1);
        QVERIFY(clicksLeft(f.mouse->memory().keyMatrices.value(1)));
        QVERIFY(refusals.isEmpty());
    }
}

void TestBadFiles::macroImport_data()
{
    QTest::addColumn<BadFile>("kind");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("shown"); // empty: imported

    QTest::newRow("garbage") << BadFile::Garbage << QByteArray()
                             << refusal("Not imported: the file is not a macro.");
    QTest::newRow("FIFO") << BadFile::Fifo << QByteArray()
                          << refusal("Not imported: that is not a regular file.");
    QTest::newRow("huge") << BadFile::Huge << QByteArray()
                          << refusal("Not imported: the file is larger than 1 MiB.");
    QTest::newRow("directory") << BadFile::Directory << QByteArray()
                               << refusal("Not imported: that is not a regular file.");
    QTest::newRow("a lying count")
        << BadFile::Vanished << QByteArray("[config]\ntotal=1022\nrepeat=1\n[macro]\n0=\"1,A\"\n")
        << refusal("Not imported: the file is not a macro.");
    QTest::newRow("a macro") << BadFile::Vanished
                             << QByteArray("[config]\ntotal=2\nrepeat=4\n[macro]\n0=\"1,Q\"\n"
                                           "1=\"2,Q\"\n")
                             << QString();
}

// Refused: no entry, no file, and the editor says why; the macro list and files stay as they were.
void TestBadFiles::macroImport()
{
    QFETCH(BadFile, kind);
    QFETCH(QByteArray, text);
    QFETCH(QString, shown);
    SceneFixture f;
    ButtonsDriver b(f);
    b.writeNames({QStringLiteral("Macro_0"), QStringLiteral("quillmarker")});
    b.writeMacro(QStringLiteral("Macro_0"), {QStringLiteral("1,A")});
    if (text.isEmpty())
        QVERIFY(makeBadFile(f.modules.file(Chosen), kind));
    else
        QVERIFY(f.modules.write(Chosen, text));
    f.dialogs.answers << f.modules.file(Chosen);
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    b.openEditor();
    f.sync();
    const auto before = f.modules.snapshot();

    b.macroMenu(0, 1);
    QCOMPARE(f.dialogs.asked, QStringList{QStringLiteral("open|Open File|Macro(*.mc)")});
    f.sync();
    if (!shown.isEmpty()) {
        QCOMPARE(refusals, QStringList{shown});
        QCOMPARE(b.names(), QStringList{QStringLiteral("Macro_0")});
        QCOMPARE(f.modules.snapshot(), before);
        return;
    }
    QVERIFY(refusals.isEmpty());
    QCOMPARE(b.names(), (QStringList{QStringLiteral("Macro_1"), QStringLiteral("Macro_0")}));
    QCOMPARE(b.actions(), (QStringList{QStringLiteral("1,Q"), QStringLiteral("2,Q")}));
    QCOMPARE(f.modules.read(QStringLiteral("macro/Macro_1.bin")), text);
}

// A name list longer than the page shows is used in memory and left as it is on disk; the user's
// first profile keeps its stored name there.
void TestBadFiles::longNameListIsNotRewritten()
{
    SceneFixture f;
    QStringList many{QStringLiteral("Mine0")};
    for (int i = 1; i < 10000; ++i)
        many << QStringLiteral("profile_%1%2").arg(i).arg(i % 6);
    f.setting(NameBin, ProfileNames, many);
    const QByteArray before = f.modules.read(NameBin);
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    ProfilePage page{f};
    QCOMPARE(page.count(), 6);
    QCOMPARE(f.eval(QStringLiteral("profileMain.profileDataModel0.get(0).textValue")).toString(),
             QStringLiteral("Standard"));
    f.sync();
    QCOMPARE(f.modules.read(NameBin), before);
}

QTEST_MAIN(TestBadFiles)
#include "tst_badfiles.moc"
