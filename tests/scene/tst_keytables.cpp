// The scene's key tables and the native ones agree, so that either may stand for the other: the
// key codes, the key assignment dialog's fixed choices, and the text of every kind of entry in the
// language the scene runs in.
#include "scenefixture.h"

#include "buttons/keycodestring.h"
#include "scene/scenekeytable.h"

#include <QTest>

// Each slot starts its own SceneFixture, so no setting or language carries over from one check to
// the next.
class TestKeyTables : public QObject {
    Q_OBJECT
private slots:
    void codesAndChoices();
    void entryTexts();
};

void TestKeyTables::codesAndChoices()
{
    SceneFixture f;
    QVERIFY(f.start());
    QVariantList codes;
    // Each scene code is turned into an int, so both lists hold the same kind of value when
    // QCOMPARE checks them element by element.
    for (const QVariant& c : f.eval(QStringLiteral("_KeyCodeString.keyCode")).toList())
        codes << c.toInt();
    QCOMPARE(codes, SceneKeyTable::codes());

    // Pairs each choice list of the scene's dialog with the native section it must equal, in the
    // same order.
    const std::pair<const char*, SceneKeyTable::Section> sections[] = {
        {"mouseChoices", SceneKeyTable::Mouse},       {"mediaChoices", SceneKeyTable::Media},
        {"dpiChoices", SceneKeyTable::Dpi},           {"windowsChoices", SceneKeyTable::Windows},
        {"shortcutChoices", SceneKeyTable::Shortcut}, {"gunChoices", SceneKeyTable::Gun}};
    SceneKeyTable table;
    for (const auto& [property, section] : sections) {
        QVariantList scene;
        for (const QVariant& c :
             f.eval(QStringLiteral("keyAssigmentMain.entries.") + QLatin1String(property)).toList())
            scene << QVariant(QVariantList{c.toList().value(0).toInt(),
                                           c.toList().value(1).toString().toUpper()});
        QCOMPARE(scene, table.choices(section));
    }
}

void TestKeyTables::entryTexts()
{
    SceneFixture f;
    QVERIFY(f.start());
    // Two stored names, one with a comma and spaces, so that entries reading these keys must give
    // the same text on both sides.
    f.view()->setData(QStringLiteral("mouseMacroKey/4"), QStringLiteral("Burst"));
    f.view()->setData(QStringLiteral("mouseMacroKey/5"), QStringLiteral("fire, then run"));
    const QStringList texts =
        f.eval(QStringLiteral("keyAssigmentMain.keyAssigmentLang")).toStringList();
    const QStringList names = f.eval(QStringLiteral("_KeyCodeString.keyCodeStr")).toStringList();
    // The native call is handed the scene's own texts and names, so any difference comes from the
    // conversion alone.
    QCOMPARE(names.size(), KeyCodeString::kCount);

    // Every combination is tried: 11 × 5 × 19 × 7 = 7315 conversions, each run through the scene
    // and natively.
    const int types[] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0xFF};
    const int p1s[] = {0x00, 0x04, 0x05, 0x81, 0xF0};
    const int p2s[] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x1E, 0x2C, 0x4F, 0x83,
                       0x94, 0xB5, 0xE0, 0xE3, 0xF0, 0xF1, 0xF2, 0xF3, 0xF4};
    const int p3s[] = {0x00, 0x01, 0x02, 0x06, 0x07, 0x1B, 0x2C};
    for (int type : types) {
        for (int p1 : p1s) {
            for (int p2 : p2s) {
                for (int p3 : p3s) {
                    const QString scene =
                        f.eval(QStringLiteral("keyAssigmentMain.keyCodeToString(%1, %2, %3, %4)")
                                   .arg(type)
                                   .arg(p1)
                                   .arg(p2)
                                   .arg(p3))
                            .toString();
                    const QString native =
                        f.view()->keyCodeToString(type, p1, p2, p3, texts, names);
                    // On a mismatch, the message gives the four inputs and both texts, so the
                    // failing entry can be found.
                    QVERIFY2(scene == native, qPrintable(QStringLiteral("%1 %2 %3 %4: %5 / %6")
                                                             .arg(type)
                                                             .arg(p1)
                                                             .arg(p2)
                                                             .arg(p3)
                                                             .arg(scene, native)));
                }
            }
        }
    }
}

QTEST_MAIN(TestKeyTables)
#include "tst_keytables.moc"
