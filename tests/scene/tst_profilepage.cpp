// The profile page and the profile switch on the real bridge and window: the list and its file,
// New, Import, Delete, Export, renaming, and which slot each action reads, writes and sends.
#include "scenefixture.h"

#include <QApplication>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Slot files, the name list and the global config all live under "setting/" in the fixture's
// modules copy.
const QString ApConfig = QStringLiteral("setting/apConfig.bin");
const QString NameBin = QStringLiteral("setting/name.bin");
const QString ProfileNames = QStringLiteral("profile/profileName");
const QString ReportRate = QStringLiteral("mouse/reportRate");
const QString Marker = QStringLiteral("test/marker");

// Slots count from 0, files from 1: slot 0 is p1.bin and slot 3 is p4.bin.
QString slotFile(int slot)
{
    return QStringLiteral("setting/p%1.bin").arg(slot + 1);
}

QStringList list(std::initializer_list<const char*> texts)
{
    QStringList out;
    for (const char* t : texts)
        out << QString::fromUtf8(t);
    return out;
}

// Reads the page's state by evaluating script on the fixture, so each call sees the live model; it
// holds a reference to the fixture and must not outlive it.
struct Page {
    SceneFixture& f;

    int count() const
    {
        // Re-evaluated on every call, so the loops below re-read the count on each pass.
        return f.eval(QStringLiteral("profileMain.profileDataModel0.count")).toInt();
    }
    QStringList names() const
    {
        QStringList out;
        for (int i = 0; i < count(); ++i)
            out << f.eval(QStringLiteral("profileMain.profileDataModel0.get(%1).textValue").arg(i))
                       .toString();
        return out;
    }
    // Each entry's profileNo is the slot whose file it reads and writes, and it is independent of
    // the entry's position in the list.
    QList<int> numbers() const
    {
        QList<int> out;
        for (int i = 0; i < count(); ++i)
            out << f.eval(QStringLiteral("profileMain.profileDataModel0.get(%1).profileNo").arg(i))
                       .toInt();
        return out;
    }
    // The name list as the bridge returns it: raw entries such as "Standard0", the sentinel
    // included.
    QStringList stored() const
    {
        QStringList out;
        for (const QVariant& v : f.view()->getNameList(2))
            out << v.toString();
        return out;
    }
    int profileNo() const { return f.eval(QStringLiteral("profileMain.profileNo")).toInt(); }
    int dropDownSelect() const
    {
        return f.item(QStringLiteral("profileList"))->property("currentSelect").toInt();
    }
    QString dropDownText() const
    {
        return f.item(QStringLiteral("profileList"))->property("textValue").toString();
    }
    int selected() const { return f.eval(QStringLiteral("profileMain.currentIndex")).toInt(); }

    void open() { f.click(QStringLiteral("configButton")); }
    QQuickItem* row(int position) const
    {
        return f.item(QStringLiteral("profileRow%1").arg(position));
    }
    void rightClick(int position) { f.clickAt(f.centreOf(row(position)), Qt::RightButton); }
    // In these tests entry 0 deletes and entry 1 exports.
    void menu(int entry) { f.click(QStringLiteral("profileMenu%1").arg(entry)); }
};

// A profile file as exported: the factory profile with a marker and report rate 0.
QByteArray exportedProfile(const ModulesCopy& modules)
{
    // Starts from the factory profile. Its report rate is changed from 3 to 0 and a [test] section
    // is appended, so that the import shows up both in "test/marker" and in a rate that differs
    // from the factory value.
    QByteArray bytes = modules.read(QStringLiteral("setting/pD.bin"));
    bytes.replace("reportRate=3", "reportRate=0");
    bytes.append("\n[test]\nmarker=imported\n");
    return bytes;
}

} // namespace

class TestProfilePage : public QObject {
    Q_OBJECT

private slots:
    void initReadsNameList_data();
    void initReadsNameList();
    void newProfile();
    void newOnFullListAddsNothing();
    void importProfile_data();
    void importProfile();
    void importIntoTheProfileInUse();
    void deleteKeepsEachEntryOnItsOwnSlot();
    void rename();
    void renameRefusalsSayWhy_data();
    void renameRefusalsSayWhy();
    void exportTakesActiveSlot();
    void switchResendsInOrder();
    void switchClearsUnsavedChanges();
    void switchOn560StaysOnBoardProfile1();
    void storedProfileNo_data();
    void storedProfileNo();
    void clicksWhileBusy();
};

// stored is what the name file holds before start; names and numbers are what the page shows;
// written is what the file holds afterwards.
void TestProfilePage::initReadsNameList_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<int>>("numbers");
    QTest::addColumn<QStringList>("written");

    // Each stored entry is a name plus one trailing digit, which is its slot number. "Standard0"
    // is shown as Standard with number 0, and the sentinel is never shown.
    QTest::newRow("standard and sentinel")
        << QVariant(list({"Standard0", "quillmarker"})) << list({"Standard"}) << QList<int>{0}
        << list({"Standard0", "quillmarker"});
    // Entry 0 is always shown under the standard name, whatever text is stored with it.
    QTest::newRow("entry 0 takes the language's name")
        << QVariant(list({"Mine0", "Work1", "Game2"})) << list({"Standard", "Work", "Game"})
        << QList<int>{0, 1, 2} << list({"Standard0", "Work1", "Game2"});
    // Only the last character is the number: "team71" becomes team7 with number 1.
    QTest::newRow("name ending in a digit")
        << QVariant(list({"Standard0", "team71"})) << list({"Standard", "team7"})
        << QList<int>{0, 1} << list({"Standard0", "team71"});
    // Entries left out are used in memory only: the list on disk is not cut at start.
    QTest::newRow("damaged entries are left out")
        << QVariant(list({"Standard0", "", "noDigit", "big7", "Work1", "again1", "Game2"}))
        << list({"Standard", "Work", "Game"}) << QList<int>{0, 1, 2}
        << list({"Standard0", "", "noDigit", "big7", "Work1", "again1", "Game2"});
    // "again1" is dropped here because it repeats Work1's number 1.
    QTest::newRow("sentinel inside a longer list")
        << QVariant(list({"Standard0", "quillmarker", "Work1"})) << list({"Standard", "Work"})
        << QList<int>{0, 1} << list({"Standard0", "quillmarker", "Work1"});
    // The page shows six entries at most, so "f0" and "g1" are dropped even though they stay on
    // disk.
    QTest::newRow("more entries than the page shows")
        << QVariant(list({"Mine0", "a1", "b2", "c3", "d4", "e5", "f0", "g1"}))
        << list({"Standard", "a", "b", "c", "d", "e"}) << QList<int>{0, 1, 2, 3, 4, 5}
        << list({"Mine0", "a1", "b2", "c3", "d4", "e5", "f0", "g1"});
    QTest::newRow("no list: the standard entry")
        << QVariant() << list({"Standard"}) << QList<int>{0} << list({"Standard0", "quillmarker"});
    // A single string is not read as a one-entry list; it falls back to the default list, which is
    // then written.
    QTest::newRow("one plain value, unreadable as a list")
        << QVariant(QStringLiteral("Work3")) << list({"Standard"}) << QList<int>{0}
        << list({"Standard0", "quillmarker"});
}

void TestProfilePage::initReadsNameList()
{
    QFETCH(QVariant, stored);
    QFETCH(QStringList, names);
    QFETCH(QList<int>, numbers);
    QFETCH(QStringList, written);

    SceneFixture f;
    // Written before start, so the file is present when the application first reads the name list.
    f.setting(NameBin, ProfileNames, stored);
    QVERIFY(f.start());
    Page page{f};
    QCOMPARE(page.names(), names);
    QCOMPARE(page.numbers(), numbers);
    QCOMPARE(page.stored(), written);
    // The title-bar drop-down shows the same list.
    QCOMPARE(f.item(QStringLiteral("profileList"))->property("count").toInt(), names.size());
    // The drop-down starts on the standard entry, because none of these rows stores an active
    // profile number.
    QCOMPARE(page.dropDownText(), QStringLiteral("Standard"));
}

void TestProfilePage::newProfile()
{
    SceneFixture f;
    f.setting(NameBin, ProfileNames, list({"Standard0", "A1", "B2"}));
    // Slot 3 is given a marker and a non-factory rate beforehand, so the test can show that New
    // overwrites it.
    f.setting(slotFile(3), Marker, QStringLiteral("old"));
    f.setting(slotFile(3), ReportRate, 0);
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    Page page{f};
    page.open();
    f.clearTrace();

    // New takes the lowest unused number (3, after 0, 1 and 2) and the name profile_0, stored as
    // "profile_0" followed by the digit 3.
    f.click(QStringLiteral("profileNew"));
    QCOMPARE(page.names(), list({"Standard", "A", "B", "profile_0"}));
    QCOMPARE(page.numbers(), (QList<int>{0, 1, 2, 3}));
    QCOMPARE(page.stored(), list({"Standard0", "A1", "B2", "profile_03"}));
    QCOMPARE(page.selected(), 3);
    // Slot 3 ("p4.bin") is the factory profile now; nothing went to the mouse.
    QCOMPARE(f.profileValue(3, Marker), QVariant());
    // The factory file has rate 3, so "3" here, together with the missing marker, shows the slot
    // was reset rather than kept.
    QCOMPARE(f.profileValue(3, ReportRate).toString(), QStringLiteral("3"));
    QVERIFY(f.lines().isEmpty());
    // Adding an entry selects it on the page but does not switch to it; the active profile stays
    // 0.
    QCOMPARE(page.profileNo(), 0);

    f.click(QStringLiteral("profileNew"));
    // The next name is profile_1 with the next free number, 4.
    QCOMPARE(page.names().last(), QStringLiteral("profile_1"));
    QCOMPARE(page.numbers().last(), 4);
}

void TestProfilePage::newOnFullListAddsNothing()
{
    SceneFixture f;
    const QStringList six = list({"Standard0", "a1", "b2", "c3", "d4", "e5"});
    // Six entries is the page's limit, so the list is full.
    f.setting(NameBin, ProfileNames, six);
    // Ten slots, p1.bin to p10.bin, are each marked so that any overwrite would show.
    for (int slot = 0; slot < 10; ++slot)
        f.setting(slotFile(slot), Marker, QStringLiteral("kept"));
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    Page page{f};
    page.open();
    f.click(QStringLiteral("profileNew"));
    QCOMPARE(page.count(), 6);
    QCOMPARE(page.stored(), (QStringList{QStringLiteral("Standard0")} + six.mid(1)));
    for (int slot = 0; slot < 10; ++slot)
        QCOMPARE(f.profileValue(slot, Marker).toString(), QStringLiteral("kept"));
}

// select is the row clicked before Import, slot is the file that would receive it, and marker,
// rate and count are the expected results.
void TestProfilePage::importProfile_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<int>("select");
    QTest::addColumn<bool>("choose");
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("marker");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<int>("count");

    // With room in the list, a new entry on the lowest free slot (1) receives the file.
    QTest::newRow("new entry, file chosen")
        << list({"Standard0"}) << 0 << true << 1 << QStringLiteral("imported")
        << QStringLiteral("0") << 2;
    // Cancelled: no entry is added and no file changes.
    QTest::newRow("new entry, cancelled") << list({"Standard0"}) << 0 << false << 1
                                          << QStringLiteral("old") << QStringLiteral("1") << 1;
    // Position 2 holds "b3", so the import overwrites slot 3 and adds no entry.
    QTest::newRow("full list: into the selected entry's slot")
        << list({"Standard0", "a1", "b3", "c2", "d4", "e5"}) << 2 << true << 3
        << QStringLiteral("imported") << QStringLiteral("0") << 6;
    QTest::newRow("full list, cancelled: nothing changes")
        << list({"Standard0", "a1", "b3", "c2", "d4", "e5"}) << 2 << false << 3
        << QStringLiteral("old") << QStringLiteral("1") << 6;
}

void TestProfilePage::importProfile()
{
    QFETCH(QStringList, entries);
    QFETCH(int, select);
    QFETCH(bool, choose);
    QFETCH(int, slot);
    QFETCH(QString, marker);
    QFETCH(QString, rate);
    QFETCH(int, count);

    SceneFixture f;
    f.setting(NameBin, ProfileNames, entries);
    f.setting(slotFile(slot), Marker, QStringLiteral("old"));
    f.setting(slotFile(slot), ReportRate, 1);
    // The .pf file sits one level above the modules directory, outside the settings folder.
    const QString pf = f.modules.file(QStringLiteral("../mine.pf"));
    QVERIFY(f.modules.write(QStringLiteral("../mine.pf"), exportedProfile(f.modules)));
    // The fixture's dialog returns the queued answer; an empty string acts as a cancel.
    f.dialogs.answers << (choose ? pf : QString());
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    Page page{f};
    page.open();
    // Selecting a row matters only when the list is full, where it decides the target slot.
    f.clickAt(f.centreOf(page.row(select)));
    f.clearTrace();

    f.click(QStringLiteral("profileImport"));
    // The dialog is opened exactly once, with this kind, title and filter, whether or not it is
    // cancelled.
    QCOMPARE(f.dialogs.asked, QStringList{QStringLiteral("open|Open File|Profile(*.pf)")});
    QCOMPARE(page.count(), count);
    QCOMPARE(f.profileValue(slot, Marker).toString(), marker);
    QCOMPARE(f.profileValue(slot, ReportRate).toString(), rate);
    // Importing never sends, and the active profile stays.
    QVERIFY(f.lines().isEmpty());
    QCOMPARE(page.profileNo(), 0);
    QCOMPARE(f.model().store().currentProfile(), 0);
}

// A file imported into the slot of the profile in use is shown and sent as a switch to it would;
// what the pages held unsaved before is gone, so that Save cannot write it over the import.
void TestProfilePage::importIntoTheProfileInUse()
{
    SceneFixture f;
    const QStringList six = list({"Standard0", "a1", "b3", "c2", "d4", "e5"});
    f.setting(NameBin, ProfileNames, six);
    QByteArray imported = exportedProfile(f.modules);
    // The first value of lightValue changes from 1 to 5, which shows up below as effect 5 on the
    // lighting page.
    imported.replace("lightValue=1, 2, 4", "lightValue=5, 0, 4");
    QVERIFY(f.modules.write(QStringLiteral("../mine.pf"), imported));
    f.dialogs.answers << f.modules.file(QStringLiteral("../mine.pf"));
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    Page page{f};
    QQuickItem* save = f.item(QStringLiteral("saveButton"));
    // An unsaved change of the lighting page: Static.
    QVERIFY(f.chooseInDropDown(f.item(QStringLiteral("lightModel")), 0));
    QVERIFY(save->property("alert").toBool());
    page.open();
    // Row 0 is the active standard profile, and the list is full, so the import goes into slot 0,
    // the one in use.
    f.clickAt(f.centreOf(page.row(0)));
    f.clearTrace();

    f.click(QStringLiteral("profileImport"));
    QCOMPARE(f.profileValue(0, Marker).toString(), QStringLiteral("imported"));
    // Sent as the switch sends a profile, with the imported report rate and effect.
    QCOMPARE(f.steps(), resendSteps553Gun());
    // The imported rate 0 goes out as byte 8 and is shown as 125Hz.
    QVERIFY(f.lines().contains(wire::feature({0x01, 8})));
    QCOMPARE(f.mouse->memory().reportRate, uint8_t(8));
    QCOMPARE(f.eval(QStringLiteral("lightControlMain.effect")).toInt(), 5);
    QCOMPARE(f.item(QStringLiteral("reportRateList"))->property("textValue").toString(),
             QStringLiteral("125Hz"));
    QVERIFY(!save->property("alert").toBool());
    QVERIFY(f.view()->isEnabled());
    QCOMPARE(page.count(), 6);
    QCOMPARE(page.profileNo(), 0);

    // Save has nothing to write over the import.
    f.click(QStringLiteral("profileClose"));
    f.clearTrace();
    f.click(QStringLiteral("saveButton"));
    QVERIFY(f.lines().isEmpty());
    QCOMPARE(f.profileValue(0, QStringLiteral("mouse/lightValue")).toStringList(),
             list({"5", "0", "4"}));
    QVERIFY(f.backend.trace().lines(WireTrace::Error).isEmpty());
}

void TestProfilePage::deleteKeepsEachEntryOnItsOwnSlot()
{
    SceneFixture f;
    f.setting(NameBin, ProfileNames, list({"Standard0", "A1", "B2"}));
    f.setting(ApConfig, QStringLiteral("mouse/profileNo"), 2);
    // Rate 0 and rate 2 give distinct wire bytes, so the byte sent later reveals which slot was
    // read.
    f.setting(slotFile(1), ReportRate, 0); // A: 125 Hz, rate byte 8
    f.setting(slotFile(1), Marker, QStringLiteral("A"));
    f.setting(slotFile(2), ReportRate, 2); // B: 500 Hz, rate byte 2
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    Page page{f};
    QCOMPARE(page.profileNo(), 2);
    QCOMPARE(page.dropDownText(), QStringLiteral("B"));
    page.open();

    // Neither the standard entry nor the active one can go.
    page.rightClick(0);
    QVERIFY(f.item(QStringLiteral("profileMenu"))->isVisible());
    page.menu(0);
    QVERIFY(!f.item(QStringLiteral("profileMenu"))->isVisible());
    // Position 2 is B, the active profile, so delete is refused there as well.
    page.rightClick(2);
    page.menu(0);
    QCOMPARE(page.names(), list({"Standard", "A", "B"}));

    // Deleting A moves B to position 1; B keeps its number and the drop-down stays on it.
    page.rightClick(1);
    page.menu(0);
    QCOMPARE(page.names(), list({"Standard", "B"}));
    QCOMPARE(page.numbers(), (QList<int>{0, 2}));
    QCOMPARE(page.stored(), list({"Standard0", "B2"}));
    QCOMPARE(page.dropDownSelect(), 1);
    QCOMPARE(page.dropDownText(), QStringLiteral("B"));
    // Deleting an entry leaves its slot file in place; A's marker is still in slot 1.
    QCOMPARE(f.profileValue(1, Marker).toString(), QStringLiteral("A"));
    f.click(QStringLiteral("profileClose"));

    // Switching away and back to position 1 sends B's settings from B's slot, not A's.
    QVERIFY(f.chooseInDropDown(f.item(QStringLiteral("profileList")), 0));
    QCOMPARE(f.model().store().currentProfile(), 0);
    f.clearTrace();
    QVERIFY(f.chooseInDropDown(f.item(QStringLiteral("profileList")), 1));
    QCOMPARE(page.profileNo(), 2);
    QCOMPARE(f.model().store().currentProfile(), 2);
    // Byte 2 comes from B's slot; byte 8 would mean A's old slot 1 had been read.
    QVERIFY(f.lines().contains(wire::feature({0x01, 2})));
    QVERIFY(!f.lines().contains(wire::feature({0x01, 8})));
    QCOMPARE(f.mouse->memory().reportRate, uint8_t(2));
    // The settings are flushed before the global config is read straight from disk.
    f.sync();
    QCOMPARE(valueOnDisk(f.modules.file(ApConfig), QStringLiteral("mouse/profileNo")).toString(),
             QStringLiteral("2"));

    // A's number is free again and comes back with a fresh file.
    page.open();
    // The freed number 1 is the lowest unused, so it is taken again, and its old file is reset to
    // the factory profile.
    f.click(QStringLiteral("profileNew"));
    QCOMPARE(page.names(), list({"Standard", "B", "profile_0"}));
    QCOMPARE(page.numbers(), (QList<int>{0, 2, 1}));
    QCOMPARE(f.profileValue(1, Marker), QVariant());
    QCOMPARE(f.profileValue(1, ReportRate).toString(), QStringLiteral("3"));
}

void TestProfilePage::rename()
{
    SceneFixture f;
    f.setting(NameBin, ProfileNames, list({"Standard0", "A1", "B2"}));
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    Page page{f};
    page.open();
    f.clearTrace();
    QQuickItem* editor = f.item(QStringLiteral("profileNameEditor"));

    // Enter ends the edit; the whole name was selected, so typing replaces it.
    f.doubleClickAt(f.centreOf(page.row(1)));
    QVERIFY(editor->isVisible());
    QCOMPARE(editor->property("selectedText").toString(), QStringLiteral("A"));
    QTest::keyClicks(f.view(), QStringLiteral("Work"));
    QTest::keyClick(f.view(), Qt::Key_Return);
    QVERIFY(!editor->isVisible());
    QCOMPARE(page.names(), list({"Standard", "Work", "B"}));
    QCOMPARE(page.stored(), list({"Standard0", "Work1", "B2"}));
    // The drop-down stays on position 0, the active standard entry, during a rename.
    QCOMPARE(page.dropDownSelect(), 0);

    // The name of another entry, or the unchanged name, changes nothing.
    f.doubleClickAt(f.centreOf(page.row(2)));
    QTest::keyClicks(f.view(), QStringLiteral("Work"));
    QTest::keyClick(f.view(), Qt::Key_Return);
    f.doubleClickAt(f.centreOf(page.row(2)));
    QTest::keyClick(f.view(), Qt::Key_Return);
    QCOMPARE(page.names(), list({"Standard", "Work", "B"}));

    // A press on the mask ends the edit too.
    f.doubleClickAt(f.centreOf(page.row(2)));
    QTest::keyClicks(f.view(), QStringLiteral("Game"));
    // This point lies on the mask outside the editor; the press commits the typed name.
    f.clickAt(QPoint(40, 600));
    QVERIFY(!editor->isVisible());
    QCOMPARE(page.names(), list({"Standard", "Work", "Game"}));
    QCOMPARE(page.stored(), list({"Standard0", "Work1", "Game2"}));
    // The drop-down shows the new names.
    QCOMPARE(f.item(QStringLiteral("profileList"))->property("count").toInt(), 3);
    QVERIFY(f.lines().isEmpty());
}

void TestProfilePage::renameRefusalsSayWhy_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("typed");
    // An empty line means that no notice may appear at all.
    QTest::addColumn<QString>("line"); // empty: no line
    QTest::addColumn<QStringList>("names");

    const QString taken = QStringLiteral("Not renamed: another profile has that name.");
    const QString empty = QStringLiteral("Not renamed: the name is empty.");
    const QString notAFile = QStringLiteral("Not renamed: that name cannot be a file name.");
    const QString en = QStringLiteral("English");
    const QStringList unchanged = list({"Standard", "A", "B"});
    QTest::newRow("taken") << en << QStringLiteral("B") << taken << unchanged;
    // Entry 0's shown name counts as taken, even though its stored text is "Standard0".
    QTest::newRow("the standard entry's name")
        << en << QStringLiteral("Standard") << taken << unchanged;
    QTest::newRow("empty") << en << QString() << empty << unchanged;
    // A name of blanks only is refused as empty, not as unusable.
    QTest::newRow("blanks only") << en << QStringLiteral("   ") << empty << unchanged;
    QTest::newRow("a path") << en << QStringLiteral("a/b") << notAFile << unchanged;
    QTest::newRow("a backslash") << en << QStringLiteral("a\\b") << notAFile << unchanged;
    QTest::newRow("dot dot") << en << QStringLiteral("..") << notAFile << unchanged;
    QTest::newRow("unchanged: no line") << en << QStringLiteral("A") << QString() << unchanged;
    QTest::newRow("accepted: no line")
        << en << QStringLiteral("Work 2") << QString() << list({"Standard", "Work 2", "B"});
    // Under this language the standard entry is shown by its translated name.
    QTest::newRow("taken, Simplified Chinese")
        << QStringLiteral("ChineseSimplified") << QStringLiteral("B")
        << QStringLiteral("未重命名：已有同名的配置文件。") << list({"标准", "A", "B"});
}

// A rename that is refused leaves the list as it was and says why in one line.
void TestProfilePage::renameRefusalsSayWhy()
{
    QFETCH(QString, language);
    QFETCH(QString, typed);
    QFETCH(QString, line);
    QFETCH(QStringList, names);

    SceneFixture f;
    f.setting(ApConfig, QStringLiteral("common/language"), language);
    f.setting(NameBin, ProfileNames, list({"Standard0", "A1", "B2"}));
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    Page page{f};
    page.open();
    QQuickItem* notice = f.item(QStringLiteral("notice"));
    QVERIFY(!notice->isVisible());

    f.doubleClickAt(f.centreOf(page.row(1)));
    // Delete clears the selected name first, so an empty typed string leaves the name empty.
    QTest::keyClick(f.view(), Qt::Key_Delete);
    QTest::keyClicks(f.view(), typed);
    QTest::keyClick(f.view(), Qt::Key_Return);
    QVERIFY(!f.item(QStringLiteral("profileNameEditor"))->isVisible());
    QCOMPARE(page.names(), names);
    QCOMPARE(notice->isVisible(), !line.isEmpty());
    if (!line.isEmpty())
        QCOMPARE(notice->property("text").toString(), line);
    // The stored entries keep each slot digit after the name: an accepted "Work 2" is stored as
    // "Work 21".
    QCOMPARE(page.stored().mid(1), (QStringList{names[1] + u'1', names[2] + u'2'}));
}

void TestProfilePage::exportTakesActiveSlot()
{
    SceneFixture f;
    f.setting(NameBin, ProfileNames, list({"Standard0", "A1"}));
    f.setting(slotFile(0), Marker, QStringLiteral("standard"));
    f.setting(slotFile(1), Marker, QStringLiteral("A"));
    QTemporaryDir out;
    const QString target = out.filePath(QStringLiteral("export.pf"));
    f.dialogs.answers << target;
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    Page page{f};
    page.open();

    // The right-click also selects row 1, yet export writes the active slot 0, which is why the
    // file carries the "standard" marker.
    page.rightClick(1);
    QQuickItem* menu = f.item(QStringLiteral("profileMenu"));
    QVERIFY(menu->isVisible());
    QCOMPARE(QSizeF(menu->width(), menu->height()), QSizeF(100, 48));
    QCOMPARE(page.selected(), 1);
    page.menu(1);
    QVERIFY(!menu->isVisible());
    QCOMPARE(f.dialogs.asked, QStringList{QStringLiteral("save|Save File|Profile(*.pf)")});
    const QSettings exported(target, QSettings::IniFormat);
    QCOMPARE(exported.value(Marker).toString(), QStringLiteral("standard"));
}

void TestProfilePage::switchResendsInOrder()
{
    SceneFixture f;
    f.setting(NameBin, ProfileNames, list({"Standard0", "A1"}));
    f.setting(slotFile(1), ReportRate, 0);
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    Page page{f};
    QQuickItem* dropDown = f.item(QStringLiteral("profileList"));
    f.clearTrace();

    // The choice takes effect as it is made; the list slides shut meanwhile.
    f.clickAt(f.pointIn(dropDown, 20, 12));
    QVERIFY(f.waitForAnimation(dropDown));
    f.clickAt(f.pointIn(dropDown, 20, 24 + 24 + 12));
    QVERIFY(!dropDown->property("isDrop").toBool());
    QCOMPARE(dropDown->property("currentSelect").toInt(), 1);
    // profileNo is polled until the switch has been applied.
    QTRY_COMPARE(page.profileNo(), 1);
    QVERIFY(f.waitForAnimation(dropDown));

    QCOMPARE(f.steps(), resendSteps553Gun());
    QCOMPARE(f.model().store().currentProfile(), 1);
    // Slot 1 holds rate 0, which goes out as byte 8.
    QCOMPARE(f.mouse->memory().reportRate, uint8_t(8));
    QCOMPARE(f.view()->getGlobalData(QStringLiteral("mouse/profileNo")).toString(),
             QStringLiteral("1"));
    QVERIFY(f.view()->isEnabled());
    QVERIFY(!f.item(QStringLiteral("busy"))->isVisible());
    QCOMPARE(f.item(QStringLiteral("reportRateList"))->property("textValue").toString(),
             QStringLiteral("125Hz"));

    // The active profile again: nothing at all.
    f.clearTrace();
    QVERIFY(f.chooseInDropDown(dropDown, 1));
    QVERIFY(f.lines().isEmpty());
    // A selection set by the program is no choice.
    f.eval(QStringLiteral("upItem.profileBtn.currentSelect = 0"));
    QTest::qWait(300);
    QVERIFY(f.lines().isEmpty());
    QCOMPARE(page.profileNo(), 1);
}

// Right after a switch the pages show what the new profile holds: nothing waits for Save, and
// Save sends nothing.
void TestProfilePage::switchClearsUnsavedChanges()
{
    SceneFixture f;
    f.setting(NameBin, ProfileNames, list({"Standard0", "A1"}));
    // Button 3 differs from its factory entry, so that the restore icon changes it.
    f.setting(QStringLiteral("setting/p1.bin"), QStringLiteral("mouseKeyMatrix/2"),
              list({"5", "0", "1", "0"}));
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    QQuickItem* save = f.item(QStringLiteral("saveButton"));
    // The lighting and the key matrix (restore icon) changed.
    QVERIFY(f.chooseInDropDown(f.item(QStringLiteral("lightModel")), 0));
    f.click(QStringLiteral("keyMatrixRestore"));
    QVERIFY(f.eval(QStringLiteral("keyMatrixMain.isSave")).toBool());
    QVERIFY(save->property("alert").toBool());

    // Switching drops the unsaved lighting and key matrix edits without writing them.
    QVERIFY(f.chooseInDropDown(f.item(QStringLiteral("profileList")), 1));
    QVERIFY(!save->property("alert").toBool());
    for (const char* page : {"keyMatrixMain", "dpiSettingMain", "lightControlMain"})
        QVERIFY2(!f.eval(QLatin1String(page) + QStringLiteral(".isSave")).toBool(), page);
    f.clearTrace();
    f.click(QStringLiteral("saveButton"));
    QVERIFY(f.lines().isEmpty());
    // What was left unsaved stays out of both profiles.
    for (int slot : {0, 1})
        QCOMPARE(f.profileValue(slot, QStringLiteral("mouse/lightValue")).toStringList(),
                 list({"1", "2", "4"}));
}

void TestProfilePage::switchOn560StaysOnBoardProfile1()
{
    SceneFixture f({.is560 = true, .isGun = false});
    f.setting(NameBin, ProfileNames, list({"Standard0", "A1"}));
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    f.clearTrace();
    QVERIFY(f.chooseInDropDown(f.item(QStringLiteral("profileList")), 1));
    // Key matrix, report rate, profile blocks of DPI and lighting, pointer settings; no
    // on-board profile command.
    QCOMPARE(f.steps(), (QStringList{QStringLiteral("0d"), QStringLiteral("03"),
                                     QStringLiteral("0c"), QStringLiteral("pointer")}));
    QCOMPARE(f.mouse->memory().currentProfile, uint8_t(1));
    QCOMPARE(f.model().store().currentProfile(), 1);
}

void TestProfilePage::storedProfileNo_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("profileNo");
    QTest::addColumn<int>("position");

    // The stored list is Standard0, B2, A1, so number 1 sits at position 2 and number 2 at
    // position 1.
    QTest::newRow("number 1 at position 2") << QVariant(1) << 1 << 2;
    QTest::newRow("number 2 at position 1") << QVariant(2) << 2 << 1;
    // What names no entry falls back to the standard entry and its slot.
    QTest::newRow("slot without entry") << QVariant(3) << 0 << 0;
    QTest::newRow("beyond the slots") << QVariant(17) << 0 << 0;
    QTest::newRow("negative") << QVariant(-1) << 0 << 0;
    QTest::newRow("text") << QVariant(QStringLiteral("two")) << 0 << 0;
    QTest::newRow("absent") << QVariant() << 0 << 0;
}

void TestProfilePage::storedProfileNo()
{
    QFETCH(QVariant, stored);
    QFETCH(int, profileNo);
    QFETCH(int, position);

    SceneFixture f;
    f.setting(NameBin, ProfileNames, list({"Standard0", "B2", "A1"}));
    f.setting(ApConfig, QStringLiteral("mouse/profileNo"), stored);
    // Every slot starts at rate 0, so the one slot that reads "1" after the edit shows where the
    // edit went.
    for (int slot = 0; slot < 10; ++slot)
        f.setting(slotFile(slot), ReportRate, 0);
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    Page page{f};
    QCOMPARE(page.profileNo(), profileNo);
    QCOMPARE(page.dropDownSelect(), position);
    QCOMPARE(f.model().store().currentProfile(), profileNo);
    QCOMPARE(page.selected(), position);

    // An edit lands in the shown profile's slot and nowhere else.
    QVERIFY(f.chooseInDropDown(f.item(QStringLiteral("reportRateList")), 1));
    for (int slot = 0; slot < 10; ++slot)
        QCOMPARE(f.profileValue(slot, ReportRate).toString(),
                 slot == profileNo ? QStringLiteral("1") : QStringLiteral("0"));
}

void TestProfilePage::clicksWhileBusy()
{
    SceneFixture f;
    f.setting(NameBin, ProfileNames, list({"Standard0", "A1"}));
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    Page page{f};
    page.open();
    f.clearTrace();
    // Makes the view busy for 1000 ms; while it is busy, New, rename and the context menu are all
    // ignored.
    f.view()->setBusy(1000);
    f.click(QStringLiteral("profileNew"));
    f.doubleClickAt(f.centreOf(page.row(1)));
    QTest::keyClicks(f.view(), QStringLiteral("X"));
    QTest::keyClick(f.view(), Qt::Key_Return);
    page.rightClick(1);
    QCOMPARE(page.names(), list({"Standard", "A"}));
    QVERIFY(!f.item(QStringLiteral("profileMenu"))->isVisible());
    QVERIFY(f.lines().isEmpty());
    // Waits up to 10 s for the view to be enabled again, after which New adds a third entry.
    QTRY_VERIFY_WITH_TIMEOUT(f.view()->isEnabled(), 10000);
    f.click(QStringLiteral("profileNew"));
    QCOMPARE(page.count(), 3);
}

int main(int argc, char* argv[])
{
    // Set before any window exists, so the scene renders in software without a GPU.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QApplication app(argc, argv);
    TestProfilePage test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_profilepage.moc"
