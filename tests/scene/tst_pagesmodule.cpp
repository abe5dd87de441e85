// What the import "Meridax.Pages" gives the scene's scripts: the key table with the dialog's fixed
// choices, and the macro editor's rules, called from script as a page would.
#include "scene/scenepagemath.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QTest>

#include <memory>

// A single data-driven test evaluates each row's script text inside one object that imports the
// module, so every row sees the same module state, including the Session initialised by the last
// row.
class TestPagesModule : public QObject {
    Q_OBJECT
private slots:
    // Runs once before any row. If the component cannot be created, QVERIFY2 fails here with the
    // component's error text, and the rows of fromScript do not run.
    void initTestCase();
    void fromScript_data();
    void fromScript();

private:
    // Declared before scope_, so it is destroyed after it: members are destroyed in reverse order,
    // and the created object never outlives its engine.
    QQmlEngine engine_;
    std::unique_ptr<QObject> scope_;
};

void TestPagesModule::initTestCase()
{
    // Registration has to come before setData compiles the import line; otherwise "Meridax.Pages"
    // would not resolve and create() would return null.
    ScenePageMath::registerType();
    QQmlComponent c(&engine_);
    c.setData("import QtQml\nimport Meridax.Pages\nQtObject {}\n", QUrl());
    scope_.reset(c.create());
    QVERIFY2(scope_, qPrintable(c.errorString()));
}

void TestPagesModule::fromScript_data()
{
    // The result column holds ints, bools and strings alike; fromScript compares both sides as
    // strings, so 133 matches "133" and true matches "true".
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QVariant>("result");

    const auto row = [](const char* expression, const QVariant& result) {
        QTest::newRow(expression) << QString::fromUtf8(expression) << result;
    };
    // 133 codes means the valid indices run from 0 to 132, which the next row reads at the first,
    // a middle and the last position.
    row("KeyTable.codes.length", 133);
    row("KeyTable.codes[0] + ',' + KeyTable.codes[112] + ',' + KeyTable.codes[132]",
        QStringLiteral("4,133,244"));
    row("KeyTable.builtInNames[40]", QStringLiteral("Space"));
    // The C++ literal '\\\\' reaches the script as '\\', which is a one-character string holding a
    // backslash.
    row("KeyTable.strTokeycode('\\\\', KeyTable.builtInNames)", 0x31);
    // Entry 40 is "Space" (row 47), yet the lower-case 'space' gives 0, so the lookup does not
    // ignore case.
    row("KeyTable.strTokeycode('space', KeyTable.builtInNames)", 0);
    row("KeyTable.keycodeTostr(0xF0, KeyTable.builtInNames)", QStringLiteral("MS-L"));
    // 0x86 has no name and gives an empty string; row 72 uses the same code to show that record
    // then appends nothing.
    row("KeyTable.keycodeTostr(0x86, KeyTable.builtInNames)", QString());
    row("KeyTable.keycodeTostr(4, [])", QString());
    // Each choice is a pair: a number, then an eight-digit hex string.
    row("JSON.stringify(KeyTable.choices(KeyTable.Media)[0])", QStringLiteral("[27,\"03008301\"]"));
    row("KeyTable.choices(KeyTable.Mouse).map(c => c[1]).join(' ')",
        QStringLiteral("0000F000 0000F200 0000F100 0000F400 0000F300 00F01E02"));
    row("KeyTable.choices(KeyTable.Gun).map(c => c[0]).join(' ')", QStringLiteral("53 54 55"));
    // A category outside the known ones gives an empty list rather than an error.
    row("KeyTable.choices(9).length", 0);
    // The eight hex digits split into four bytes: 06→6, 04→4, 2C→44, 1B→27.
    row("KeyTable.entryOf('06042C1B').join(' ')", QStringLiteral("6 4 44 27"));
    row("KeyTable.entryOf('nonsense').join(' ')", QStringLiteral("0 0 0 0"));

    row("MacroRules.maxMacros + ' ' + MacroRules.budget + ' ' + MacroRules.blockBytes",
        QStringLiteral("100 126 128"));
    row("MacroRules.encodedSize([{type: 1, info: 'A'}, {type: 0, info: '50'}, "
        "{type: 2, info: 'A'}])",
        8);
    // The "type,info" string form is accepted in place of objects.
    row("MacroRules.encodedSize(['1,A', '2,A'])", 8);
    row("MacroRules.hasRoom([])", true);
    // With a tick count of 12, the appended delay reads "120" and is followed by the release of A;
    // resetTicks comes back true.
    row("JSON.stringify(MacroRules.record([{type: 1, info: 'A'}], false, 4, 12, true, "
        "KeyTable.builtInNames))",
        QStringLiteral("{\"append\":[{\"info\":\"120\",\"type\":0},{\"info\":\"A\",\"type\":2}],"
                       "\"full\":false,\"resetTicks\":true}"));
    row("JSON.stringify(MacroRules.record([], true, 0x86, 3, true, KeyTable.builtInNames))",
        QStringLiteral("{\"append\":[],\"full\":false,\"resetTicks\":false}"));
    // Sixty-one alternating entries ("1,A" at even indices, "2,A" at odd ones) leave no room, so
    // full is true and nothing is appended.
    row("JSON.stringify(MacroRules.record(Array(61).fill(0).map((x, i) => (i % 2 ? '2,A' : '1,A')),"
        " true, 5, 3, true, KeyTable.builtInNames))",
        QStringLiteral("{\"append\":[],\"full\":true,\"resetTicks\":false}"));
    row("JSON.stringify(MacroRules.keyInsertion(5, 3))", QStringLiteral("{\"at\":3,\"select\":5}"));
    row("JSON.stringify(MacroRules.mouseKeyInsertion(5, 3))",
        QStringLiteral("{\"at\":4,\"select\":5}"));
    row("JSON.stringify(MacroRules.delayInsertion(5, -1))",
        QStringLiteral("{\"at\":5,\"select\":5}"));
    row("MacroRules.selectionAfterDelete(4, 4)", 3);
    // The lowest free index wins: Macro_0 and Macro_2 are taken, so Macro_1.
    row("MacroRules.freeName(['Macro_0', 'Macro_2'])", QStringLiteral("Macro_1"));
    // The predicate marks Macro_1 as taken as well, so the next free index is 2.
    row("MacroRules.freeName(['Macro_0'], (name) => name === 'Macro_1')",
        QStringLiteral("Macro_2"));
    // A second argument that is not a function is ignored, as if it were absent.
    row("MacroRules.freeName(['Macro_0'], 'not a function')", QStringLiteral("Macro_1"));
    row("MacroRules.canAddMacro([])", true);
    // The same text serves as the sentinel entry in the stored profile name list.
    row("MacroRules.isValidName('quillmarker')", false);
    row("MacroRules.acceptsName(['Burst'], 'Burst')", false);
    row("MacroRules.acceptsName(['Burst'], 'Burst 2')", true);
    row("MacroRules.nameRefusal(['Burst', 'M'], 'M', 'Burst') === MacroRules.NameTaken", true);
    row("MacroRules.nameRefusal(['Burst', 'M'], 'M', '') === MacroRules.NameEmpty", true);
    row("MacroRules.nameRefusal(['Burst', 'M'], 'M', 'a/b') === MacroRules.NameUnusable", true);
    row("MacroRules.nameRefusal(['Burst', 'M'], 'M', 'M') === MacroRules.NameUnchanged", true);
    row("MacroRules.nameRefusal(['Burst', 'M'], 'M', 'N') === MacroRules.NameAccepted", true);
    // Both an empty string and "0" give a repeat count of 1.
    row("MacroRules.repeatOf('') + ' ' + MacroRules.repeatOf('0') + ' ' + MacroRules.repeatOf('7')",
        QStringLiteral("1 1 7"));

    // The table of settings as sliders and lists bind to it.
    row("[SettingTable.lightBrightness.from, SettingTable.lightBrightness.to, "
        "SettingTable.lightBrightness.stepSize, SettingTable.lightBrightness.defaultValue].join()",
        QStringLiteral("0,4,1,4"));
    row("SettingTable.lightSpeed.defaultValue", 0);
    row("SettingTable.hue.to === PageMath.hueEnd", true);
    row("SettingTable.gunPeriod.from + '-' + SettingTable.gunPeriod.to === "
        "PageMath.gunPeriodMin + '-' + PageMath.gunPeriodMax",
        true);
    row("SettingTable.effectNames(false).join()", QStringLiteral("Static,Breath,Neon,OFF"));
    row("SettingTable.effectNames(true).length === SettingTable.effectCount", true);
    row("SettingTable.effectRow(5).join()", QStringLiteral("true,true,0,4"));
    row("SettingTable.effectRow(-1).join() + ' ' + SettingTable.effectRow(11).join()",
        QStringLiteral("false,false,-1,-1 false,false,-1,-1"));
    row("[0, 1, 2, 3, 4, 9, 10, 11].map(e => SettingTable.effectHasColours(e)).join()",
        QStringLiteral("true,true,false,false,true,true,true,false"));
    row("SettingTable.keyRate.from + ' ' + SettingTable.keyRate.to + ' ' + "
        "SettingTable.keyRate.defaultValue",
        QStringLiteral("4 80 10"));
    row("SettingTable.clickCodes.map(c => KeyTable.keycodeTostr(c, KeyTable.builtInNames)).join()",
        QStringLiteral("MS-L,MS-M,MS-R"));
    // 0xF0 is the code that keycodeTostr names "MS-L" in row 50.
    row("SettingTable.leftClick", 0xF0);
    row("SettingTable.macroDelay.to + ' ' + SettingTable.macroTimes.to + ' ' + "
        "SettingTable.macroDigits",
        QStringLiteral("65535 65535 5"));

    // A page on its own has a session of its own, without a store: an empty list until init.
    row("Session.profileNo + ' ' + Session.profiles.count + ' ' + Session.maxEntries",
        QStringLiteral("-1 0 6"));
    // The comma operator runs init first and then yields the concatenation: "Standard" followed by
    // the active position 0.
    row("Session.init('Standard', 0), Session.profiles.get(0).textValue + Session.activePosition",
        QStringLiteral("Standard0"));
}

void TestPagesModule::fromScript()
{
    QFETCH(QString, expression);
    QFETCH(QVariant, result);
    // The expression runs in the scope object's own context, where the module's import is visible.
    QQmlExpression e(qmlContext(scope_.get()), scope_.get(), expression);
    const QVariant v = e.evaluate();
    QVERIFY2(!e.hasError(), qPrintable(e.error().toString()));
    // Compared as strings so that a JS number and a C++ int of equal value match.
    QCOMPARE(v.toString(), result.toString());
}

QTEST_MAIN(TestPagesModule)
#include "tst_pagesmodule.moc"
