// The title bar's menu, driven with the pointer and the keys: the language entry switches the
// running program at once, "Back up everything…" writes the backup and says where, and "Restore…"
// shows what would change before anything does.
#include "pagetest.h"

#include "shell/screencontrol.h"
#include "store/backup.h"

#include <QtTest>

using namespace pagetest;

namespace {

const QString NameBin = QStringLiteral("setting/name.bin");

// Two profiles listed, the second with other values, so that a restore has something to put back.
void twoProfiles(SceneFixture& f)
{
    f.setting(NameBin, QStringLiteral("profile/profileName"), list({"Standard0", "Sniper1"}));
    f.setting(QStringLiteral("setting/p2.bin"), QStringLiteral("mouse/reportRate"), 0);
}

QString textOf(SceneFixture& f, const QString& objectName, const char* property = "textValue")
{
    QQuickItem* item = f.item(objectName);
    return item ? item->property(property).toString() : QStringLiteral("<no %1>").arg(objectName);
}

void key(SceneFixture& f, Qt::Key k, int times = 1)
{
    for (int i = 0; i < times; ++i)
        QTest::keyClick(f.view(), k);
}

// Opens the menu from its button on the title bar, with the keys or with the pointer.
bool openMenu(SceneFixture& f, bool byKeys)
{
    if (byKeys) {
        f.item(QStringLiteral("helpButton"))->forceActiveFocus(Qt::TabFocusReason);
        key(f, Qt::Key_Space);
    } else {
        f.click(QStringLiteral("helpButton"));
    }
    QQuickItem* menu = f.item(QStringLiteral("helpMenu"));
    return menu->isVisible() && menu->hasActiveFocus();
}

// Chooses entry `index` of the open menu: Down to it and Enter, or a click.
void choose(SceneFixture& f, const QString& entry, int index, bool byKeys)
{
    if (byKeys) {
        key(f, Qt::Key_Down, index + 1);
        key(f, Qt::Key_Return);
    } else {
        f.click(entry + QString::number(index));
    }
}

enum Entry { Language = 2, BackUp = 3, Restore = 4 };

QString notice(SceneFixture& f)
{
    QQuickItem* line = f.item(QStringLiteral("notice"));
    return line->isVisible() ? line->property("text").toString() : QString();
}

void hideNotice(SceneFixture& f)
{
    QMetaObject::invokeMethod(f.item(QStringLiteral("notice")), "hide");
}

} // namespace

class TestMainMenu : public QObject {
    Q_OBJECT
private slots:
    void languageSwitchesAtOnce();
    void backUpSaysWhere();
    void restoreShowsTheChangesFirst_data();
    void restoreShowsTheChangesFirst();
};

void TestMainMenu::languageSwitchesAtOnce()
{
    SceneFixture f;
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    QQuickItem* languages = f.item(QStringLiteral("languageMenu"));
    QCOMPARE(textOf(f, QStringLiteral("helpEntry2")), QStringLiteral("Language"));
    f.clearTrace();

    // Pointer to the entry, keys in the list: every language by its own name, English marked.
    QVERIFY(openMenu(f, false));
    f.click(QStringLiteral("helpEntry2"));
    QVERIFY(!f.item(QStringLiteral("helpMenu"))->isVisible());
    QVERIFY(languages->isVisible());
    QVERIFY(languages->hasActiveFocus());
    QStringList names;
    for (const QVariant& l : f.view()->languages())
        names << l.toMap().value(QStringLiteral("name")).toString();
    QCOMPARE(languages->property("texts").toStringList(), names);
    const int english = int(names.indexOf(QStringLiteral("English")));
    const int japanese = int(names.indexOf(QStringLiteral("日本語")));
    QCOMPARE(languages->property("marked").toInt(), english);
    QVERIFY(f.item(QStringLiteral("languageEntryMark%1").arg(english))->isVisible());
    QVERIFY(!f.item(QStringLiteral("languageEntryMark%1").arg(japanese))->isVisible());
    // The walk starts at the language in use.
    key(f, Qt::Key_Down, japanese - english);
    key(f, Qt::Key_Return);
    QVERIFY(!languages->isVisible());
    QCOMPARE(f.view()->language(), QStringLiteral("Japanese"));
    QCOMPARE(textOf(f, QStringLiteral("configButton"), "text"), QStringLiteral("設定"));
    QCOMPARE(textOf(f, QStringLiteral("helpEntry2")), QStringLiteral("言語"));
    QVERIFY(textOf(f, QStringLiteral("helpEntry3")) != QStringLiteral("Back up everything…"));

    // Keys to the entry, Esc closes the list and changes nothing; then the pointer chooses.
    QVERIFY(openMenu(f, true));
    choose(f, QStringLiteral("helpEntry"), Language, true);
    QVERIFY(languages->hasActiveFocus());
    QCOMPARE(languages->property("marked").toInt(), japanese);
    key(f, Qt::Key_Escape);
    QVERIFY(!languages->isVisible());
    QCOMPARE(f.view()->language(), QStringLiteral("Japanese"));
    QVERIFY(openMenu(f, true));
    choose(f, QStringLiteral("helpEntry"), Language, true);
    // The list is laid out with the next frame, as the user sees it.
    QTRY_COMPARE(f.item(QStringLiteral("languageEntry%1").arg(english))->y(), 24.0 * english);
    // However many languages there are, every entry lies inside the window.
    const QRectF window(0, 0, f.view()->width(), f.view()->height());
    for (int i = 0; i < names.size(); ++i) {
        const QQuickItem* entry = f.item(QStringLiteral("languageEntry%1").arg(i));
        const QRectF at = entry->mapRectToScene(QRectF(0, 0, entry->width(), entry->height()));
        QVERIFY2(window.contains(at), qPrintable(names.at(i)));
    }
    f.click(QStringLiteral("languageEntry%1").arg(english));
    QCOMPARE(f.view()->language(), QStringLiteral("English"));
    QCOMPARE(textOf(f, QStringLiteral("configButton"), "text"), QStringLiteral("Config"));
    QCOMPARE(textOf(f, QStringLiteral("helpEntry2")), QStringLiteral("Language"));

    // Esc closes the menu itself too.
    QVERIFY(openMenu(f, true));
    key(f, Qt::Key_Escape);
    QVERIFY(!f.item(QStringLiteral("helpMenu"))->isVisible());
    // A language is no setting of the mouse.
    QCOMPARE(f.lines(), QStringList());
}

void TestMainMenu::backUpSaysWhere()
{
    SceneFixture f;
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("everything.json"));
    QCOMPARE(textOf(f, QStringLiteral("helpEntry3")), QStringLiteral("Back up everything…"));

    f.dialogs.answers = {file};
    QVERIFY(openMenu(f, false));
    choose(f, QStringLiteral("helpEntry"), BackUp, false);
    QVERIFY(f.dialogs.answers.isEmpty());
    QVERIFY(!Backup::parseFile(file).refusal);
    QCOMPARE(notice(f), QStringLiteral("Everything you made is backed up in %1").arg(file));

    // A cancelled dialog says nothing and writes nothing.
    hideNotice(f);
    const QString other = dir.filePath(QStringLiteral("other.json"));
    f.dialogs.answers = {QString()};
    QVERIFY(openMenu(f, true));
    choose(f, QStringLiteral("helpEntry"), BackUp, true);
    QVERIFY(f.dialogs.answers.isEmpty());
    QCOMPARE(notice(f), QString());
    QVERIFY(!QFileInfo::exists(other));

    // A place that cannot be written: the reason, naming it.
    const QString nowhere = dir.filePath(QStringLiteral("missing/everything.json"));
    f.dialogs.answers = {nowhere};
    QVERIFY(openMenu(f, true));
    choose(f, QStringLiteral("helpEntry"), BackUp, true);
    QVERIFY(notice(f).contains(nowhere));
    QVERIFY(!notice(f).startsWith(QStringLiteral("Everything")));
    QVERIFY(!QFileInfo::exists(nowhere));
}

void TestMainMenu::restoreShowsTheChangesFirst_data()
{
    QTest::addColumn<bool>("restore");
    QTest::addColumn<bool>("byKeys");
    QTest::newRow("restore, pointer") << true << false;
    QTest::newRow("restore, keys") << true << true;
    QTest::newRow("cancel, pointer") << false << false;
    QTest::newRow("cancel, keys (Esc)") << false << true;
}

void TestMainMenu::restoreShowsTheChangesFirst()
{
    QFETCH(bool, restore);
    QFETCH(bool, byKeys);
    SceneFixture f;
    twoProfiles(f);
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    ScreenControl control(*f.widget);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("everything.json"));
    // A switch rewrites the profile it switches to, as the restore's own switch will.
    QVERIFY(control.switchProfile(1));
    QVERIFY(control.switchProfile(0));
    f.sync();
    const auto before = f.modules.snapshot();
    f.dialogs.answers = {file};
    QVERIFY(openMenu(f, false));
    choose(f, QStringLiteral("helpEntry"), BackUp, false);
    QVERIFY(QFileInfo::exists(file));

    // Changes: another profile in use, its rate, and its name.
    QVERIFY(control.switchProfile(1));
    QVERIFY(f.chooseInDropDown(f.item(QStringLiteral("reportRateList")), 2));
    QVERIFY(f.eval(QStringLiteral("Session.rename(1, 'Long')")).toBool());
    f.sync();
    const auto changed = f.modules.snapshot();
    QVERIFY(changed != before);

    f.dialogs.answers = {file};
    QVERIFY(openMenu(f, byKeys));
    choose(f, QStringLiteral("helpEntry"), Restore, byKeys);
    QQuickItem* dialog = f.item(QStringLiteral("restoreDialog"));
    QVERIFY(dialog->isVisible());
    QVERIFY(f.item(QStringLiteral("mask"))->isVisible());
    QCOMPARE(dialog->property("title").toString(), QStringLiteral("Restore this backup?"));
    // What would change, under its heading; nothing was added.
    QStringList rows;
    for (const QVariant& r : dialog->property("rows").toList())
        rows << r.toMap().value(QStringLiteral("text")).toString();
    QCOMPARE(rows, (QStringList{QStringLiteral("Replaced"), QStringLiteral("setting/p2.bin"),
                                NameBin, QStringLiteral("mouse/profileNo")}));
    QCOMPARE(f.item(QStringLiteral("restoreChanges"))->property("count").toInt(), 4);
    const int leftAlone = dialog->property("leftAlone").toInt();
    QVERIFY(leftAlone > 0);
    QCOMPARE(textOf(f, QStringLiteral("restoreLeftAlone"), "text"),
             QStringLiteral("Left alone: %1").arg(leftAlone));
    // Enter alone changes nothing: the focus starts on Cancel.
    QVERIFY(f.item(QStringLiteral("restoreCancel"))->hasActiveFocus());

    hideNotice(f);
    f.clearTrace();
    if (!restore) {
        if (byKeys)
            key(f, Qt::Key_Escape);
        else
            f.click(QStringLiteral("restoreCancel"));
        QVERIFY(!dialog->isVisible());
        QVERIFY(!f.item(QStringLiteral("mask"))->isVisible());
        QTest::qWait(50);
        f.sync();
        QCOMPARE(f.modules.snapshot(), changed);
        QCOMPARE(f.lines(), QStringList());
        QCOMPARE(notice(f), QString());
        QCOMPARE(f.model().store().currentProfile(), 1);
        return;
    }

    if (byKeys) {
        key(f, Qt::Key_Tab);
        QVERIFY(f.item(QStringLiteral("restoreOk"))->hasActiveFocus());
        key(f, Qt::Key_Space);
    } else {
        f.click(QStringLiteral("restoreOk"));
    }
    QVERIFY(!dialog->isVisible());
    const QString said = notice(f);
    const QString prefix = QStringLiteral("Restored. The state before is kept in ");
    QVERIFY2(said.startsWith(prefix), qPrintable(said));
    QVERIFY(QFileInfo::exists(said.mid(prefix.size())));
    // The pages and the mouse follow the restored files.
    QTRY_COMPARE(f.steps(), QStringList{QStringLiteral("8b")} + resendSteps553Gun());
    f.sync();
    // The restored language is a choice now, no longer the session's; nothing else differs.
    auto expected = before;
    expected[QStringLiteral("modules/setting/apConfig.bin")].replace("languageFromSystem=true\n",
                                                                     "");
    QCOMPARE(f.modules.snapshot(), expected);
    QCOMPARE(f.model().store().currentProfile(), 0);
    QCOMPARE(textOf(f, QStringLiteral("profileList")), QStringLiteral("Standard"));
    QVERIFY(f.view()->isEnabled());
}

QTEST_MAIN(TestMainMenu)
#include "tst_mainmenu.moc"
