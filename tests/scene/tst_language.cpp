// The language of the running program: a first start follows the session's locale, a switch
// changes every text of the scene and the window at once without a frame on the wire, and a
// language setting that names a path is refused.
#include "scenefixture.h"

#include "device/devicestatus.h"
#include "shell/devicenotice.h"
#include "store/langstrings.h"

#include <QAction>
#include <QCollator>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QtTest>

#include <functional>

namespace {

const QString ApConfig = QStringLiteral("setting/apConfig.bin");
const QString LanguageKey = QStringLiteral("common/language");
const QString FromSystemKey = QStringLiteral("common/languageFromSystem");

QStringList messages;
QtMessageHandler previousHandler = nullptr;

void recordMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    messages << QLatin1String(context.category) + QStringLiteral(": ") + text;
    if (type >= QtWarningMsg)
        previousHandler(type, context, text);
}

QString menuText(SceneFixture& f, const char* name)
{
    for (QAction* a : f.widget->trayMenu()->actions()) {
        if (a->objectName() == QLatin1String(name))
            return a->text();
    }
    return QStringLiteral("<no %1>").arg(QLatin1String(name));
}

QString noticeTitle(SceneFixture& f)
{
    DeviceStatus none;
    none.state = DeviceStatus::State::NoMouse;
    return f.widget->notice()->title(none);
}

// What a language shows in each place the test looks at.
struct Shown {
    QString config;    // the bottom bar's Config button
    QString keyName;   // key 0x4C, as the key table names it
    QString entry;     // the key function panel's row of a button assigned key 0x4C
    QString leftClick; // the panel's row of the left button
    QString effect;    // the lighting page's first effect
    QString gunSlot;   // the gun page's first slot
    QString standard;  // the standard profile's name
    QString pointer;   // the system page's pointer speed label
    QString menu;      // the tray menu's first entry
    QString balloon;   // the title of a balloon
    QString notice;    // what the window says without a mouse
    QString dpiSwitch; // the notification of DPI stage 2
};

Shown shownIn(const QString& language)
{
    if (language == QLatin1String("German"))
        return {QStringLiteral("Profile"),
                QStringLiteral("Entf"),
                QStringLiteral("Entf"),
                QStringLiteral("Linke Taste"),
                QStringLiteral("Statisch"),
                QStringLiteral("Waffe1"),
                QStringLiteral("Standard"),
                QStringLiteral("Zeigertempo"),
                QStringLiteral("Fenster anzeigen"),
                QStringLiteral("Info"),
                QStringLiteral("Keine Maus gefunden"),
                QStringLiteral("DPI-Stufe 2")};
    if (language == QLatin1String("Japanese"))
        return {QStringLiteral("設定"),
                QStringLiteral("Delete"),
                QStringLiteral("Delete"),
                QStringLiteral("左ボタン"),
                QStringLiteral("点灯"),
                QStringLiteral("ガン1"),
                QStringLiteral("標準"),
                QStringLiteral("ポインターの速度"),
                QStringLiteral("ウィンドウを表示"),
                QStringLiteral("情報"),
                QStringLiteral("マウスが見つかりません"),
                QStringLiteral("DPI: 2段階目")};
    if (language == QLatin1String("French"))
        return {QStringLiteral("Profils"),
                QStringLiteral("Suppr"),
                QStringLiteral("Suppr"),
                QStringLiteral("Clic gauche"),
                QStringLiteral("Statique"),
                QStringLiteral("Arme1"),
                QStringLiteral("Par défaut"),
                QStringLiteral("Vitesse du pointeur"),
                QStringLiteral("Afficher la fenêtre"),
                QStringLiteral("Info"),
                QStringLiteral("Aucune souris trouvée"),
                QStringLiteral("DPI : niveau 2")};
    if (language == QLatin1String("Arabic"))
        return {QStringLiteral("التكوين"),
                QStringLiteral("Delete"),
                QStringLiteral("Delete"),
                QStringLiteral("الزر الأيسر"),
                QStringLiteral("ثابت"),
                QStringLiteral("السلاح1"),
                QStringLiteral("قياسي"),
                QStringLiteral("سرعة المؤشر"),
                QStringLiteral("إظهار النافذة"),
                QStringLiteral("معلومات"),
                QStringLiteral("لم يُعثر على فأرة"),
                QStringLiteral("مستوى DPI: 2")};
    return {QStringLiteral("Config"),
            QStringLiteral("Del"),
            QStringLiteral("Del"),
            QStringLiteral("Left Key"),
            QStringLiteral("Static"),
            QStringLiteral("Gun1"),
            QStringLiteral("Standard"),
            QStringLiteral("Mouse Speed"),
            QStringLiteral("Show window"),
            QStringLiteral("Info"),
            QStringLiteral("No mouse found"),
            QStringLiteral("DPI Switch to 2")};
}

// A button assigned the key 0x4C, so that a key name shows in the key function panel.
void assignKey0x4C(SceneFixture& f)
{
    f.setting(QStringLiteral("setting/p1.bin"), QStringLiteral("mouseKeyMatrix/8"),
              QStringList{QStringLiteral("1"), QStringLiteral("76"), QStringLiteral("0"),
                          QStringLiteral("0")});
}

// Compares what the scene and the window show with what the language shows.
void verifyShown(SceneFixture& f, const QString& language)
{
    const Shown s = shownIn(language);
    QCOMPARE(f.item(QStringLiteral("configButton"))->property("text").toString(), s.config);
    QCOMPARE(f.eval(QStringLiteral("_KeyCodeString.keycodeTostr(0x4C)")).toString(), s.keyName);
    QCOMPARE(f.item(QStringLiteral("keyText8"))->property("text").toString(), s.entry);
    QCOMPARE(f.item(QStringLiteral("keyText0"))->property("text").toString(), s.leftClick);
    QCOMPARE(
        f.eval(QStringLiteral("lightControlMain.lightModel.mdItems.get(0).textValue")).toString(),
        s.effect);
    QCOMPARE(f.item(QStringLiteral("selectGun"))->property("textValue").toString(), s.gunSlot);
    QCOMPARE(f.eval(QStringLiteral("profileMain.profileDataModel0.get(0).textValue")).toString(),
             s.standard);
    QCOMPARE(f.eval(QStringLiteral("systemSettingMain.systemSettingLang[1]")).toString(),
             s.pointer);
    QCOMPARE(menuText(f, "showWindow"), s.menu);
    QCOMPARE(f.widget->trayText(Widget::BalloonTitle), s.balloon);
    QCOMPARE(noticeTitle(f), s.notice);
    QCOMPARE(f.model().notificationTexts().dpiSwitch(2), s.dpiSwitch);
}

// Where a text of the scene is drawn, in its parent's coordinates: a text wider than its item
// spills out on the side its alignment leaves open, unless it is elided. The alignment is the one
// in effect: a mirrored layout, or a text written right to left, turns left into right.
QRectF paintedRect(QQuickItem* text)
{
    const qreal content = text->property("contentWidth").toReal();
    qreal left = text->x();
    if (content > text->width() && text->property("elide").toInt() == 3 /* Text.ElideNone */) {
        const int align = text->property("effectiveHorizontalAlignment").toInt();
        if (align == Qt::AlignHCenter)
            left += (text->width() - content) / 2;
        else if (align == Qt::AlignRight)
            left += text->width() - content;
    } else if (content <= text->width()) {
        const int align = text->property("effectiveHorizontalAlignment").toInt();
        if (align == Qt::AlignHCenter)
            left += (text->width() - content) / 2;
        else if (align == Qt::AlignRight)
            left += text->width() - content;
    }
    const qreal width =
        std::min(content, text->property("elide").toInt() == 3 ? content : text->width());
    return {left, text->y(), width, text->height()};
}

QString describe(QQuickItem* item)
{
    QStringList path;
    for (QQuickItem* i = item; i; i = i->parentItem()) {
        if (!i->objectName().isEmpty()) {
            path.prepend(i->objectName());
            break;
        }
        path.prepend(QString::fromLatin1(i->metaObject()->className()).section(u'_', 0, 0));
    }
    return path.join(u'/');
}

// Every shown text of the tree stays inside its parent and clear of its siblings (other than what
// it is drawn on: a picture below it, or a background that holds it whole).
void collectOverflows(QQuickItem* item, QStringList& found)
{
    const QList<QQuickItem*> children = item->childItems();
    for (QQuickItem* child : children) {
        if (!child->isVisible() || child->opacity() == 0)
            continue;
        const bool isText = child->inherits("QQuickText");
        const QString text = isText ? child->property("text").toString() : QString();
        if (isText && !text.trimmed().isEmpty()) {
            const QRectF drawn = paintedRect(child);
            const QString where = describe(child) + QStringLiteral(" \"") + text + u'"';
            if (item->width() > 0 && item->height() > 0 &&
                (drawn.left() < -1 || drawn.right() > item->width() + 1))
                found << where + QStringLiteral(" leaves its box");
            // An elided text fits, but says less than it should.
            if (child->property("truncated").toBool())
                found << where + QStringLiteral(" is cut short");
            // Nor is it cut off sideways where a view clips what it shows.
            for (QQuickItem* a = item; a; a = a->parentItem()) {
                if (!a->clip())
                    continue;
                const QRectF inView = item->mapRectToItem(a, drawn);
                if (inView.left() < -1 || inView.right() > a->width() + 1)
                    found << where + QStringLiteral(" is cut off by ") + describe(a);
                break;
            }
            for (QQuickItem* other : children) {
                if (other == child || !other->isVisible() || other->opacity() == 0 ||
                    other->inherits("QQuickMouseArea") || other->width() <= 0 ||
                    other->height() <= 0)
                    continue;
                const bool below =
                    children.indexOf(other) < children.indexOf(child) && other->z() <= child->z();
                if (below && other->inherits("QQuickImage"))
                    continue;
                // Two pixels of room at either side, so that a text does not touch its neighbour.
                const QRectF box(other->x(), other->y(), other->width(), other->height());
                const QRectF overlap = box.intersected(drawn.adjusted(-2, 1, 2, -1));
                if (!overlap.isEmpty() && !box.contains(drawn.adjusted(1, 1, -1, -1)))
                    found << where + QStringLiteral(" runs into ") + describe(other);
            }
        }
        collectOverflows(child, found);
    }
}

} // namespace

class TestLanguage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { previousHandler = qInstallMessageHandler(recordMessage); }
    void cleanupTestCase() { qInstallMessageHandler(previousHandler); }
    void init() { messages.clear(); }

    void firstStartFollowsTheSession_data();
    void firstStartFollowsTheSession();
    void switchingChangesEveryTextAndSendsNothing();
    void switchingFallsBackToEnglishTextByText();
    void aLanguageThatNamesAPathIsRefused();
    void macroRecordedInOneLanguagePlaysInAnother();
    void whatIsOnShowFollowsTheSwitch();
    void textsFitTheirBoxes_data();
    void textsFitTheirBoxes();
    void rightToLeftMirrorsTheLayout_data();
    void rightToLeftMirrorsTheLayout();
    void everyLetterHasAFont_data();
    void everyLetterHasAFont();
};

// The notice the window shows without a mouse, and the tray's tool-tip, change language where
// they stand.
void TestLanguage::whatIsOnShowFollowsTheSwitch()
{
    SceneFixture f;
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    f.mouse->unplug();
    QTRY_COMPARE(f.widget->notice()->shownTitle(), QStringLiteral("No mouse found"));
    QVERIFY(f.widget->trayIcon()->toolTip().endsWith(QLatin1String("\nNo mouse found")));

    QVERIFY(f.view()->switchLanguage(QStringLiteral("Korean")));
    QCOMPARE(f.widget->notice()->shownTitle(), QStringLiteral("마우스를 찾을 수 없습니다"));
    QVERIFY(f.widget->notice()->shownBody().startsWith(QStringLiteral("마우스를 연결하세요")));
    QVERIFY(
        f.widget->trayIcon()->toolTip().endsWith(QStringLiteral("\n마우스를 찾을 수 없습니다")));

    // Plugged in again: the notice goes, and the balloon speaks the language.
    f.mouse->plug();
    f.widget->checkDevice();
    QTRY_COMPARE(f.widget->notice()->shownTitle(), QString());
    QCOMPARE(f.widget->trayText(Widget::DeviceDetectedText), QStringLiteral("장치가 감지됨"));
}

void TestLanguage::textsFitTheirBoxes_data()
{
    QTest::addColumn<QString>("language");
    for (const QString& code : LangStrings(QStringLiteral(MOUSE_DATA_DIR)).codes())
        QTest::newRow(qPrintable(code)) << code;
}

// The main screen and every dialog, in each language: no text runs out of its box or into its
// neighbour.
void TestLanguage::textsFitTheirBoxes()
{
    QFETCH(QString, language);
    SceneFixture f;
    f.setting(ApConfig, LanguageKey, language);
    f.setting(ApConfig, QStringLiteral("mouse/isColorful"), true);
    // The system page's notes under its rows, both of them.
    f.pointer.applies_ = {PointerApplies::Later, PointerApplies::Never, PointerApplies::Later};
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    // Every dialog, as if each had been opened once.
    QVERIFY(f.buildPanels(QString()));
    QStringList found;
    collectOverflows(f.root(), found);
    // The lists of the drop-downs, as if open.
    QList<QQuickItem*> lists;
    const std::function<void(QQuickItem*)> findLists = [&](QQuickItem* item) {
        for (QQuickItem* c : item->childItems()) {
            if (c->objectName() == QLatin1String("dropArea"))
                lists << c;
            findLists(c);
        }
    };
    findLists(f.root());
    QVERIFY(lists.size() >= 5);
    for (QQuickItem* list : lists)
        list->setVisible(true);
    // The views make their rows when they are shown; the effect list has at least four.
    const std::function<int(QQuickItem*)> texts = [&](QQuickItem* item) {
        int n = item->inherits("QQuickText") ? 1 : 0;
        for (QQuickItem* c : item->childItems())
            n += texts(c);
        return n;
    };
    QQuickItem* effects = f.item(QStringLiteral("lightModel"));
    QVERIFY(effects);
    QTRY_VERIFY(texts(effects) > 4);
    collectOverflows(f.root(), found);
    for (QQuickItem* list : lists)
        list->setVisible(false);
    for (const char* dialog :
         {"macroEditorMain", "gunControlMain", "systemSettingMain", "keyAssigmentMain",
          "profileMain", "resetDialog", "helpMenu", "restoreDialog"}) {
        f.eval(QLatin1String(dialog) + QStringLiteral(".visible = true"));
        collectOverflows(f.root(), found);
        f.eval(QLatin1String(dialog) + QStringLiteral(".visible = false"));
    }
    // The rules panel of the automatic profiles, filled as when it opens.
    f.eval(QStringLiteral("autoProfileMain.open(0)"));
    collectOverflows(f.root(), found);
    f.eval(QStringLiteral("autoProfileMain.visible = false"));
    found.removeDuplicates();
    QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
}

void TestLanguage::firstStartFollowsTheSession_data()
{
    QTest::addColumn<QStringList>("variables");
    QTest::addColumn<QString>("language");
    QTest::newRow("LANG=de_DE.UTF-8")
        << QStringList{QStringLiteral("LANG=de_DE.UTF-8")} << QStringLiteral("German");
    QTest::newRow("LANGUAGE before LANG")
        << QStringList{QStringLiteral("LANGUAGE=fr_FR:de"), QStringLiteral("LANG=de_DE.UTF-8")}
        << QStringLiteral("French");
    QTest::newRow("LC_ALL=ja_JP.UTF-8")
        << QStringList{QStringLiteral("LC_ALL=ja_JP.UTF-8")} << QStringLiteral("Japanese");
    QTest::newRow("a language without a file: the default")
        << QStringList{QStringLiteral("LANG=ga_IE.UTF-8")} << QStringLiteral("English");
    QTest::newRow("LANG=ar_EG.UTF-8")
        << QStringList{QStringLiteral("LANG=ar_EG.UTF-8")} << QStringLiteral("Arabic");
}

void TestLanguage::firstStartFollowsTheSession()
{
    QFETCH(QStringList, variables);
    QFETCH(QString, language);
    SceneFixture f;
    for (const QString& v : variables)
        f.locale.insert(v.section(u'=', 0, 0), v.section(u'=', 1));
    assignKey0x4C(f);
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());

    verifyShown(f, language);
    QCOMPARE(f.root()->property("language").toString(), language);
    // Arabic is written right to left: the window is laid out mirrored.
    QCOMPARE(f.root()->property("rightToLeft").toBool(), language == QLatin1String("Arabic"));
    QQuickItem* keys = f.item(QStringLiteral("leftPanel"));
    QCOMPARE(keys->mapToScene(QPointF(0, 0)).x() > f.root()->width() / 2,
             language == QLatin1String("Arabic"));
    // Stored as taken from the system: the next start follows the session again.
    f.sync();
    QCOMPARE(valueOnDisk(f.modules.file(ApConfig), LanguageKey).toString(), language);
    QCOMPARE(valueOnDisk(f.modules.file(ApConfig), FromSystemKey).toBool(), true);
}

void TestLanguage::switchingChangesEveryTextAndSendsNothing()
{
    SceneFixture f;
    assignKey0x4C(f);
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    verifyShown(f, QStringLiteral("English"));

    // Every shipped language, by the name it gives itself.
    QStringList names;
    for (const QVariant& l : f.view()->languages())
        names << l.toMap().value(QStringLiteral("name")).toString();
    QStringList expected;
    const LangStrings files(QStringLiteral(MOUSE_DATA_DIR));
    for (const QString& code : files.codes())
        expected << files.getLangStrings(QStringLiteral("language"), code).value(0);
    const QCollator collator{QLocale(QLocale::English)};
    std::sort(expected.begin(), expected.end(),
              [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    QCOMPARE(expected.size(), 30);
    // Alphabetical, not by code point: Czech among the Latin names.
    QVERIFY(names.indexOf(QStringLiteral("Čeština")) < names.indexOf(QStringLiteral("Dansk")));
    QCOMPARE(names, expected);
    for (const char* name : {"Deutsch", "English", "日本語", "العربية", "עברית"})
        QVERIFY2(names.contains(QString::fromUtf8(name)), name);

    // Unsaved work on the pages: a button given the key 0x4D, a DPI change.
    f.eval(QStringLiteral("keyMatrixMain.modKeys.set(9, {keyCode0: 1, keyCode1: 0x4D, keyCode2: 0,"
                          " keyCode3: 0, keyText: 'End'});"
                          " Session.dpi.setValue(7, 5950)"));
    f.clearTrace();

    // As the language menu calls it.
    QVERIFY(f.eval(QStringLiteral("Native.bridge.switchLanguage('Japanese')")).toBool());
    verifyShown(f, QStringLiteral("Japanese"));
    QCOMPARE(f.eval(QStringLiteral("keyMatrixMain.modKeys.get(9).keyText")).toString(),
             QStringLiteral("End"));
    QCOMPARE(f.eval(QStringLiteral("_KeyCodeString.keycodeTostr(0x2C)")).toString(),
             QStringLiteral("スペース"));
    QCOMPARE(f.eval(QStringLiteral("mainLang[10]")).toString(), QStringLiteral("保存"));
    QCOMPARE(menuText(f, "quit"), QStringLiteral("終了 (&Q)"));
    QCOMPARE(f.view()->language(), QStringLiteral("Japanese"));
    f.sync();
    QCOMPARE(valueOnDisk(f.modules.file(ApConfig), LanguageKey).toString(),
             QStringLiteral("Japanese"));
    // The user's choice: the next start keeps it.
    QVERIFY(!valueOnDisk(f.modules.file(ApConfig), FromSystemKey).isValid());

    QVERIFY(f.view()->switchLanguage(QStringLiteral("English")));
    verifyShown(f, QStringLiteral("English"));
    QCOMPARE(f.eval(QStringLiteral("mainLang[10]")).toString(), QStringLiteral("Save"));
    QCOMPARE(menuText(f, "quit"), QStringLiteral("Quit (&Q)"));

    // Nothing went to the mouse, and the unsaved work is still there.
    QCOMPARE(f.lines(), QStringList());
    QVERIFY(f.eval(QStringLiteral("keyMatrixMain.isSave && dpiSettingMain.isSave")).toBool());
    QCOMPARE(f.eval(QStringLiteral("keyMatrixMain.modKeys.get(9).keyCode1")).toInt(), 0x4D);
    QCOMPARE(f.item(QStringLiteral("keyText9"))->property("text").toString(),
             QStringLiteral("End"));
}

// A language file that lacks texts shows English for them, not the texts of the language before.
void TestLanguage::switchingFallsBackToEnglishTextByText()
{
    SceneFixture f;
    f.setting(ApConfig, LanguageKey, QStringLiteral("German"));
    f.writeFile(QStringLiteral("i18n/Partial.ini"), "[language]\ntotal=1\n0=Partial\n"
                                                    "[main]\ntotal=5\n0=Edit\n1=\"\"\n4=Setup\n"
                                                    "[keyCode]\ntotal=2\n0=Ah\n1=\"\"\n");
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    QCOMPARE(f.eval(QStringLiteral("mainLang[1]")).toString(), QStringLiteral("Makro-Editor"));

    QVERIFY(f.view()->switchLanguage(QStringLiteral("Partial")));
    QCOMPARE(f.eval(QStringLiteral("mainLang[0]")).toString(), QStringLiteral("Edit"));
    QCOMPARE(f.eval(QStringLiteral("mainLang[1]")).toString(), QStringLiteral("Macro Editor"));
    QCOMPARE(f.eval(QStringLiteral("mainLang[3]")).toString(), QStringLiteral("Report Rate"));
    QCOMPARE(f.item(QStringLiteral("configButton"))->property("text").toString(),
             QStringLiteral("Setup"));
    QCOMPARE(f.eval(QStringLiteral("mainLang[10]")).toString(), QStringLiteral("Save"));
    QCOMPARE(f.eval(QStringLiteral("_KeyCodeString.keycodeTostr(0x04)")).toString(),
             QStringLiteral("Ah"));
    QCOMPARE(f.eval(QStringLiteral("_KeyCodeString.keycodeTostr(0x05)")).toString(),
             QStringLiteral("B"));
    QCOMPARE(f.eval(QStringLiteral("_KeyCodeString.keycodeTostr(0x4C)")).toString(),
             QStringLiteral("Del"));
    QCOMPARE(f.eval(QStringLiteral("dpiSettingMain.dpiSettingLang[0]")).toString(),
             QStringLiteral("DPI"));
    QCOMPARE(menuText(f, "showWindow"), QStringLiteral("Show window"));
    QCOMPARE(noticeTitle(f), QStringLiteral("No mouse found"));
    QCOMPARE(f.model().notificationTexts().dpiSwitch(2), QStringLiteral("DPI Switch to 2"));
}

void TestLanguage::aLanguageThatNamesAPathIsRefused()
{
    SceneFixture f;
    f.setting(ApConfig, LanguageKey, QStringLiteral("../../etc/passwd"));
    assignKey0x4C(f);
    f.locale.insert(QStringLiteral("LANG"), QStringLiteral("de_DE.UTF-8"));
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    QCOMPARE(messages.filter(QStringLiteral("mouse.store: ")).filter(QStringLiteral("passwd")),
             QStringList{QStringLiteral("mouse.store: common/language \"../../etc/passwd\" names "
                                        "a path, not a language file: refused")});
    // In its place, what a first start speaks.
    verifyShown(f, QStringLiteral("German"));
    f.sync();
    QCOMPARE(valueOnDisk(f.modules.file(ApConfig), LanguageKey).toString(),
             QStringLiteral("German"));

    // The switch refuses it too, and anything that is not a shipped language; nothing changes.
    f.clearTrace();
    messages.clear();
    for (const char* code : {"../../etc/passwd", "/etc/passwd", "Klingon", ""})
        QVERIFY2(!f.view()->switchLanguage(QString::fromLatin1(code)), code);
    QCOMPARE(messages.filter(QStringLiteral("mouse.store: ")).size(), 4);
    verifyShown(f, QStringLiteral("German"));
    f.sync();
    QCOMPARE(valueOnDisk(f.modules.file(ApConfig), LanguageKey).toString(),
             QStringLiteral("German"));
    QCOMPARE(f.lines(), QStringList());
}

// A macro file keeps the names it was recorded with; under another language it sends the same
// keys, and the editor can show them by the current names.
void TestLanguage::macroRecordedInOneLanguagePlaysInAnother()
{
    SceneFixture f;
    f.writeFile(QStringLiteral("macro/keys.bin"),
                "[config]\nindex=0\ntotal=4\nrepeat=1\ndid=-1\n"
                "[macro]\n0=\"1,Space\"\n1=\"2,Space\"\n2=\"1,Entf\"\n3=\"2,Entf\"\n");
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    f.clearTrace();
    f.eval(QStringLiteral("macroEditorMain.sendMacro(2, 'keys')"));
    const QStringList english = f.lines(WireTrace::kDefault);
    QVERIFY(!english.isEmpty());
    // Space (0x2C) and Delete (0x4C, named in German), each pressed and let go.
    QByteArray expected = QByteArray::fromHex("0001 012c 812c 014c 814c 0000");
    expected.resize(128, '\0');
    QCOMPARE(f.mouse->memory().macros.value(3).toHex(' '), expected.toHex(' '));

    QVERIFY(f.view()->switchLanguage(QStringLiteral("Japanese")));
    f.clearTrace();
    VirtualMouse::Memory cleared = f.mouse->memory();
    cleared.macros.clear();
    f.mouse->setMemory(cleared);
    f.eval(QStringLiteral("macroEditorMain.sendMacro(2, 'keys')"));
    QCOMPARE(f.lines(WireTrace::kDefault), english);
    QCOMPARE(f.mouse->memory().macros.value(3).toHex(' '), expected.toHex(' '));
    QCOMPARE(f.eval(QStringLiteral("Native.bridge.macroKeyName('Entf', "
                                   "_KeyCodeString.keyCodeStr)"))
                 .toString(),
             QStringLiteral("Delete"));
}

void TestLanguage::rightToLeftMirrorsTheLayout_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("mirrored");
    QTest::newRow("English") << QStringLiteral("English") << false;
    QTest::newRow("German") << QStringLiteral("German") << false;
    QTest::newRow("Japanese") << QStringLiteral("Japanese") << false;
    QTest::newRow("Arabic") << QStringLiteral("Arabic") << true;
    QTest::newRow("Hebrew") << QStringLiteral("Hebrew") << true;
}

// A language written right to left lays the window out mirrored: the panels change sides, the
// bottom buttons run from the right, texts align right. The mouse picture and the hue bar stay as
// they are, and a switch of language turns the mirror on and off at once.
void TestLanguage::rightToLeftMirrorsTheLayout()
{
    QFETCH(QString, language);
    QFETCH(bool, mirrored);
    SceneFixture f;
    f.setting(ApConfig, LanguageKey, language);
    f.setting(ApConfig, QStringLiteral("mouse/isColorful"), true);
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());

    const auto sceneRect = [&](const char* name) {
        QQuickItem* item = f.item(QString::fromLatin1(name));
        return item ? item->mapRectToScene(QRectF(0, 0, item->width(), item->height())) : QRectF();
    };
    const auto verifyLayout = [&](bool rtl) {
        QCOMPARE(f.root()->property("rightToLeft").toBool(), rtl);
        const qreal width = f.root()->width();
        // The key panel at the left in English, at the right when mirrored; the DPI and lighting
        // panel the other way round, each 24 pixels from its edge.
        const QRectF left = sceneRect("leftPanel");
        const QRectF right = sceneRect("rightPanel");
        QVERIFY(!left.isEmpty() && !right.isEmpty());
        QCOMPARE(rtl ? width - left.right() : left.left(), 24.0);
        QCOMPARE(rtl ? right.left() : width - right.right(), 24.0);
        // Config, Reset, Save in reading order.
        const QRectF config = sceneRect("configButton");
        const QRectF save = sceneRect("saveButton");
        QCOMPARE(config.center().x() > save.center().x(), rtl);
        // Texts align to the side reading starts from, also a Latin one ("DPI").
        QQuickItem* dpiTitle = nullptr;
        for (QQuickItem* c : f.item(QStringLiteral("dpiSettingMain"))->childItems()) {
            if (c->inherits("QQuickText") && c->property("text").toString() == QLatin1String("DPI"))
                dpiTitle = c;
        }
        QVERIFY(dpiTitle);
        QCOMPARE(dpiTitle->property("effectiveHorizontalAlignment").toInt(),
                 int(rtl ? Qt::AlignRight : Qt::AlignLeft));
        // The picture: its labels where the buttons are, whatever the language.
        QCOMPARE(sceneRect("keyLabel0").center().x(), 340.0);
        QCOMPARE(sceneRect("keyLabel1").center().x(), 684.0);
        // The hue bar runs red to red from the left, and the marker stands on its hue.
        const QRectF bar = sceneRect("hueBar");
        const QRectF marker = sceneRect("marker");
        const int position =
            f.eval(
                 QStringLiteral("lightControlMain.markerPositions[lightControlMain.selectedBlock]"))
                .toInt();
        QCOMPARE(marker.left() - bar.left(), position - 4.0);
        // The window's own parts read the same way: the device notice and the tray menu.
        const Qt::LayoutDirection direction = rtl ? Qt::RightToLeft : Qt::LeftToRight;
        QCOMPARE(f.widget->notice()->layoutDirection(), direction);
        QCOMPARE(f.widget->trayMenu()->layoutDirection(), direction);
    };
    verifyLayout(mirrored);

    // The other way, without a restart, and back; nothing goes to the mouse.
    f.clearTrace();
    const QString other = mirrored ? QStringLiteral("English") : QStringLiteral("Hebrew");
    QVERIFY(f.view()->switchLanguage(other));
    verifyLayout(!mirrored);
    QVERIFY(f.view()->switchLanguage(language));
    verifyLayout(mirrored);
    QCOMPARE(f.lines(), QStringList());
}

void TestLanguage::everyLetterHasAFont_data()
{
    textsFitTheirBoxes_data();
}

// Every character a language file shows is in a font of the system (the packages the set-up
// installs and the package recommends), so that no script shows as empty boxes.
void TestLanguage::everyLetterHasAFont()
{
    QFETCH(QString, language);
    QSettings file(QStringLiteral(MOUSE_DATA_DIR "/i18n/") + language + QStringLiteral(".ini"),
                   QSettings::IniFormat);
    QSet<char32_t> letters;
    for (const QString& group : file.childGroups()) {
        file.beginGroup(group);
        for (const QString& key : file.childKeys()) {
            for (char32_t c : file.value(key).toString().toUcs4()) {
                const auto category = QChar::category(c);
                if (!QChar::isSpace(c) && category != QChar::Other_Format &&
                    category != QChar::Other_Control)
                    letters.insert(c);
            }
        }
        file.endGroup();
    }
    QVERIFY(!letters.isEmpty());
    // The fonts that held a letter are asked first: one or two hold a whole language.
    QStringList families = QFontDatabase::families();
    QStringList missing;
    for (char32_t c : std::as_const(letters)) {
        const auto holder = std::find_if(families.begin(), families.end(), [c](const QString& f) {
            return QFontMetrics(QFont(f)).inFontUcs4(c);
        });
        if (holder == families.end())
            missing << QStringLiteral("U+%1").arg(quint32(c), 4, 16, QLatin1Char('0'));
        else
            std::rotate(families.begin(), holder, holder + 1);
    }
    missing.sort();
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u' ')));
}

QTEST_MAIN(TestLanguage)
#include "tst_language.moc"
