// The key assignment dialog's edit of an entry, without a scene: captured fire keys and key
// combinations, the rate and the count, macros, and when the edit changes the button's entry.
#include "model/keyentryeditor.h"
#include "model/keymatrixarea.h"

#include <QSignalSpy>
#include <QTest>

namespace {

using Codes = QList<int>;

QStringList script(const char* steps)
{
    return QString::fromLatin1(steps).split(u' ', Qt::SkipEmptyParts);
}

Codes codesOf(const KeyEntryEditor& e)
{
    return {e.keyCode0(), e.keyCode1(), e.keyCode2(), e.keyCode3()};
}

// An editor over an area without store or mouse, on button 4 (factory entry Back Key).
struct EditorFixture {
    KeyMatrixArea area;
    KeyEntryEditor editor;

    EditorFixture()
    {
        editor.setProperty("entries", QVariant::fromValue(area.entries()));
        editor.setProperty("factoryEntries", QVariant::fromValue(area.factoryEntries()));
        editor.show(4);
    }

    // Runs a script of events, separated by blanks: "d<hex>" key down, "u<hex>" key up, "f<hex>"
    // the fire box pressed by a key (f- by the pointer), "c<hex>" / "c-" the combination box,
    // "k<hex>" / "k-" confirm, "x" cancel, "r<n>" the rate knob at n, "t<text>" the count typed.
    // Key events go to the capture that runs, as the screen routes them.
    void run(const QStringList& script)
    {
        for (const QString& step : script) {
            const QString arg = step.mid(1);
            const int code = arg == QLatin1String("-") ? -1 : arg.toInt(nullptr, 16);
            const int index = editor.isFireInput() ? 0 : editor.isComboInput() ? 1 : -1;
            switch (step.at(0).toLatin1()) {
            case 'd':
                editor.detectKeyboard(true, code, index);
                break;
            case 'u':
                editor.detectKeyboard(false, code, index);
                break;
            case 'f':
                if (!editor.capturesPress(code))
                    editor.startFireInput(code);
                break;
            case 'c':
                editor.startComboInput(code);
                break;
            case 'k':
                editor.confirmCombo(code);
                break;
            case 'x':
                editor.cancelCombo();
                break;
            case 'r':
                editor.setRatePosition(arg.toDouble());
                break;
            case 't':
                editor.setTimesText(arg);
                break;
            }
        }
    }
};

} // namespace

class TestKeyEntryEditor : public QObject {
    Q_OBJECT
private slots:
    void captures_data();
    void captures();
    void rate_data();
    void rate();
    void edit_data();
    void edit();
    void restoreFactory();
};

void TestKeyEntryEditor::captures_data()
{
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<Codes>("codes");
    QTest::addColumn<QString>("text");

    const Codes back{0x00, 0x00, 0xF3, 0x00};
    QTest::newRow("fire key at the default rate, endless")
        << script("f- d04") << Codes{0x01, 0x04, 10, 0} << QStringLiteral("A");
    QTest::newRow("fire key with rate and count")
        << script("r19 t5 f- d05") << Codes{0x01, 0x05, 20, 5} << QStringLiteral("B");
    QTest::newRow("rate and count after the key")
        << script("f- d04 r3 t7x") << Codes{0x01, 0x04, 4, 7} << QStringLiteral("A");
    QTest::newRow("only the first key is taken")
        << script("f- d04 d05") << Codes{0x01, 0x04, 10, 0} << QStringLiteral("A");
    QTest::newRow("the key that pressed the box is not captured")
        << script("f28 d28 u28 d05") << Codes{0x01, 0x05, 10, 0} << QStringLiteral("B");
    QTest::newRow("a code without a name assigns nothing")
        << script("f- d03") << back << QStringLiteral("Back Key");
    QTest::newRow("modifiers and two keys")
        << script("c- de0 d06 de1 d07 d08 k-") << Codes{0x02, 0x03, 0x06, 0x07}
        << QStringLiteral("LCtrl + C + LShift + D");
    QTest::newRow("Enter that confirms is taken back out")
        << script("c28 u28 de0 d06 d28 k28") << Codes{0x02, 0x01, 0x06, 0x00}
        << QStringLiteral("LCtrl + C");
    QTest::newRow("key releases are not captured")
        << script("c- ue0 u06 d07 k-") << Codes{0x02, 0x00, 0x07, 0x00} << QStringLiteral("D");
    QTest::newRow("empty combination assigns nothing")
        << script("c- k-") << back << QStringLiteral("Back Key");
    QTest::newRow("cancelled combination assigns nothing")
        << script("c- d06 x") << back << QStringLiteral("Back Key");
    QTest::newRow("a combination ends the fire capture")
        << script("f- c- d04 k-") << Codes{0x02, 0x00, 0x04, 0x00} << QStringLiteral("A");
    QTest::newRow("the count does not change another entry")
        << script("t9") << back << QStringLiteral("Back Key");
}

void TestKeyEntryEditor::captures()
{
    QFETCH(QStringList, script);
    QFETCH(Codes, codes);
    QFETCH(QString, text);

    EditorFixture f;
    const QString before = f.editor.keyString();
    f.run(script);
    QCOMPARE(codesOf(f.editor), codes);
    // "Back Key": the entry the button had.
    QCOMPARE(f.editor.keyString(), text == QLatin1String("Back Key") ? before : text);
    QVERIFY(!f.editor.isFireInput() || !f.editor.isComboInput());
}

void TestKeyEntryEditor::rate_data()
{
    QTest::addColumn<double>("position");
    QTest::addColumn<int>("rate");
    QTest::addColumn<QString>("shown");

    QTest::newRow("lowest") << 3.0 << 4 << QStringLiteral("4MS");
    QTest::newRow("below the range") << -5.0 << 4 << QStringLiteral("4MS");
    QTest::newRow("half way rounds up") << 9.5 << 11 << QStringLiteral("11MS");
    QTest::newRow("just below half") << 9.49 << 10 << QStringLiteral("10MS");
    QTest::newRow("highest") << 79.0 << 80 << QStringLiteral("80MS");
    QTest::newRow("beyond the range") << 500.0 << 80 << QStringLiteral("80MS");
}

void TestKeyEntryEditor::rate()
{
    QFETCH(double, position);
    QFETCH(int, rate);
    QFETCH(QString, shown);

    EditorFixture f;
    QCOMPARE(f.editor.rateText(), QStringLiteral("10ms"));
    f.run(script("f- d04"));
    f.editor.setRatePosition(position);
    QCOMPARE(f.editor.rate(), rate);
    QCOMPARE(f.editor.rateText(), shown);
    QCOMPARE(f.editor.keyCode2(), rate);
}

void TestKeyEntryEditor::edit_data()
{
    QTest::addColumn<Codes>("entry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("changes");

    QTest::newRow("same entry") << Codes{0x00, 0x00, 0xF3, 0x00} << QStringLiteral("Back Key")
                                << false;
    QTest::newRow("same codes, another text")
        << Codes{0x00, 0x00, 0xF3, 0x00} << QStringLiteral("Other") << false;
    QTest::newRow("other codes") << Codes{0x00, 0x00, 0xF4, 0x00} << QStringLiteral("Back Key")
                                 << true;
    QTest::newRow("a count") << Codes{0x00, 0x00, 0xF3, 0x01} << QStringLiteral("Back Key") << true;
}

// Closing the dialog changes the button only when the entry's codes differ.
void TestKeyEntryEditor::edit()
{
    QFETCH(Codes, entry);
    QFETCH(QString, text);
    QFETCH(bool, changes);

    EditorFixture f;
    f.editor.setEntry(entry[0], entry[1], entry[2], entry[3], text);
    const QVariantMap edit = f.editor.edit();
    QCOMPARE(!edit.isEmpty(), changes);
    if (changes) {
        QCOMPARE(edit.value(QStringLiteral("keyCode3")).toInt(), entry[3]);
        QCOMPARE(edit.value(QStringLiteral("keyText")).toString(), text);
    }
}

// Macros: the entry runs the macro of the button edited in the run mode chosen; another macro in
// the same run mode has the same codes and still changes the button. Restoring the factory entry
// compares codes and text.
void TestKeyEntryEditor::restoreFactory()
{
    EditorFixture f;
    f.area.setEntry(4, 0x04, 0x01, 0x04, 0x00, QStringLiteral("First"));
    f.editor.show(4);
    f.editor.setRunMode(1);
    f.editor.chooseMacro(QString());
    QVERIFY(f.editor.edit().isEmpty());
    f.editor.chooseMacro(QStringLiteral("Second"));
    QCOMPARE(codesOf(f.editor), (Codes{0x04, 0x01, 0x04, 0x00}));
    QCOMPARE(f.editor.edit().value(QStringLiteral("keyText")).toString(), QStringLiteral("Second"));
    QSignalSpy edited(&f.editor, &KeyEntryEditor::edited);
    QSignalSpy macro(&f.editor, &KeyEntryEditor::macroChosen);
    f.editor.commit();
    QCOMPARE(edited.count(), 1);
    QCOMPARE(edited.first().value(0).toInt(), 4);
    QCOMPARE(macro.count(), 1);
    QCOMPARE(macro.first().value(0).toInt(), 4);
    QCOMPARE(macro.first().value(1).toString(), QStringLiteral("Second"));
    f.editor.setRunMode(2);
    QCOMPARE(f.editor.keyCode1(), 2);

    const QVariantMap factory = f.editor.restoreFactory();
    QCOMPARE(factory.value(QStringLiteral("keyCode2")).toInt(), 0xF3);
    QCOMPARE(codesOf(f.editor), (Codes{0x00, 0x00, 0xF3, 0x00}));
    QCOMPARE(edited.count(), 2);
    QVERIFY(f.editor.restoreFactory().isEmpty());
    QCOMPARE(edited.count(), 2);
    QCOMPARE(macro.count(), 1);

    // An unchanged entry is not announced on close.
    f.editor.show(4);
    f.editor.commit();
    QCOMPARE(edited.count(), 2);
}

QTEST_GUILESS_MAIN(TestKeyEntryEditor)
#include "tst_keyentryeditor.moc"
