// Checks of the data shipped under data/modules: what the scene and the native side read from it.
#include "tests/support/modulescopy.h"
#include "tests/support/shippedlanguages.h"

#include "store/langstrings.h"
#include "store/namelists.h"
#include "store/refusals.h"
#include "store/settingsstore.h"

#include <QSet>
#include <QXmlStreamReader>
#include <QtTest>

#include <functional>

namespace {

struct Group {
    const char* name;
    int length;
};

// Every group the scene and the window load, with the length of the page's list.
constexpr Group Groups[] = {
    {"main", 15},
    {"keyMatrix", 5},
    {"keyAssigment", 60},
    {"dpiSetting", 1},
    {"lightControl", 15},
    {"macroEditor", 27},
    {"systemSetting", 15},
    {"gunControl", 10},
    {"profile", 20},
    {"keyCode", 133},
    {"other", 8},
    {"device", 14},
    {"refusal", int(Refusal::Count)},
    {"controls", 19},
    {"language", 2},
    {"tray", 7},
    {"backup", 11},
    {"backupRefusal", 13},
    {"autoProfile", 14},
    {"notSent", 13},
};

// The languages written right to left.
const QStringList RightToLeft{QStringLiteral("Arabic"), QStringLiteral("Hebrew")};
// Built once at static initialisation from MOUSE_DATA_DIR, not from data_, in the order
// LangStrings::codes() gives. That order is what theLanguagesAreShipped compares, and every
// data-driven row below is generated from it.
const QStringList Languages = LangStrings(QStringLiteral(MOUSE_DATA_DIR)).codes();

// Parses a QSettings list value into ints. ok is true only if the variant is a QStringList and
// every item parses. A key holding one plain value comes back as a QString, so ok is false even
// when that value is a number.
QList<int> ints(const QVariant& v, bool* ok)
{
    QList<int> out;
    *ok = v.typeId() == QMetaType::QStringList;
    for (const QString& s : v.toStringList()) {
        bool good = false;
        // An item that does not parse is still appended (as 0) so positions stay aligned, but it
        // turns ok false.
        out.append(s.trimmed().toInt(&good));
        *ok = *ok && good;
    }
    // Returns the items even when ok is false; callers must check ok before trusting the list.
    return out;
}

} // namespace

// Each slot reads the shipped files through data_, either directly with QSettings or through
// LangStrings, SettingsStore and NameLists. Both the raw layout and what the readers make of it
// are therefore pinned down. The _data slots expand one check into a row per language, group,
// profile file or button.
class TestShippedData : public QObject {
    Q_OBJECT

private slots:
    // A failure in initTestCase stops every later slot, so no check runs against a copy that could
    // not be made.
    void initTestCase() { QVERIFY(data_.isValid()); }

    // One row per language and group, named "<language> <group>". With 8 languages and the 20
    // groups there would be 160 rows.
    void languageGroupsHaveTheirLengths_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("group");
        QTest::addColumn<int>("length");
        for (const QString& language : Languages) {
            for (const Group& g : Groups) {
                QTest::addRow("%s %s", qPrintable(language), g.name)
                    << language << QString::fromLatin1(g.name) << g.length;
            }
        }
    }

    void languageGroupsHaveTheirLengths()
    {
        QFETCH(QString, language);
        QFETCH(QString, group);
        QFETCH(int, length);
        // Read raw through QSettings, so the INI layout itself is checked, not just the
        // LangStrings view of it.
        const QSettings file(
            data_.file(QStringLiteral("i18n/") + language + QStringLiteral(".ini")),
            QSettings::IniFormat);
        // A missing total reads as 0 and fails against the expected length.
        QCOMPARE(file.value(group + QStringLiteral("/total")).toInt(), length);
        // Every index from 0 to length-1 must exist as a key; the failure message is the missing
        // index.
        for (int i = 0; i < length; ++i)
            QVERIFY2(file.contains(group + QStringLiteral("/%1").arg(i)),
                     qPrintable(QString::number(i)));

        // Where English has a text, every language has one.
        const LangStrings lang(data_.dir());
        const QStringList english = lang.getLangStrings(group, QStringLiteral("English"));
        const QStringList texts = lang.getLangStrings(group, language);
        // Only this language's list is sized here; English gets the same check in its own rows.
        QCOMPARE(texts.size(), length);
        // Empty entries must coincide both ways. A text empty in English must be empty here, and a
        // text present in English must be present here.
        for (int i = 0; i < length; ++i)
            QVERIFY2(english.at(i).isEmpty() == texts.at(i).isEmpty(),
                     qPrintable(QString::number(i)));
    }

    // The English file says what the program says when a language lacks a text.
    void refusalTextsAreTheFallback()
    {
        // The refusal group in the English file must equal the texts compiled into Refusals, entry
        // for entry and in order.
        const QStringList english =
            LangStrings(data_.dir())
                .getLangStrings(QString::fromLatin1(Refusals::kGroup), QStringLiteral("English"));
        QCOMPARE(english, Refusals::englishTexts());
        // With no translations given, each refusal code must produce its English text from the
        // file.
        for (int i = 0; i < int(Refusal::Count); ++i)
            QCOMPARE(Refusals::text(Refusal(i), {}), english.at(i));
        // A non-empty translation in the list is returned instead of the English text.
        QCOMPARE(Refusals::text(Refusal::ImportTooLarge, {QString(), QStringLiteral("zu groß")}),
                 QStringLiteral("zu groß"));
    }

    void theLanguagesAreShipped()
    {
        // QStringList comparison is order-sensitive, so the order of codes() must match
        // kShippedLanguages too.
        QCOMPARE(Languages, kShippedLanguages);
        const LangStrings lang(data_.dir());
        // Checked both ways: listed languages must report right to left, and all others must not.
        for (const QString& language : Languages)
            QVERIFY2(lang.isRightToLeft(language) == RightToLeft.contains(language),
                     qPrintable(language));
    }

    // Software centres and menus show the program's name and summary in the language of the
    // session: the desktop entry and the AppStream metadata carry them in every shipped language,
    // under the tag the locale table gives it, and in no language that is not shipped.
    void desktopEntryAndMetadataSpeakEveryLanguage()
    {
        QFile desktop(QStringLiteral(MOUSE_PACKAGING_DIR "/com.meridax.Mouse.desktop"));
        QVERIFY(desktop.open(QIODevice::ReadOnly));
        QMap<QString, QSet<QString>> entryTags; // key → the tags it is translated into
        QMap<QString, QString> entry;
        // A line whose '=' is missing or comes first (eq <= 0) is skipped, which covers group
        // headers and blank lines. A repeated key overwrites the earlier one in entry.
        for (const QByteArray& raw : desktop.readAll().split('\n')) {
            const QString line = QString::fromUtf8(raw);
            const qsizetype eq = line.indexOf(u'=');
            if (eq <= 0)
                continue;
            const QString key = line.left(eq);
            entry.insert(key, line.mid(eq + 1));
            // For "Name[de]" the key part is "Name" and the tag is "de]" with the bracket chopped
            // off, giving "de".
            if (key.endsWith(u']') && key.contains(u'['))
                entryTags[key.section(u'[', 0, 0)].insert(key.section(u'[', 1).chopped(1));
        }
        QFile metainfo(QStringLiteral(MOUSE_PACKAGING_DIR "/com.meridax.Mouse.metainfo.xml.in"));
        QVERIFY(metainfo.open(QIODevice::ReadOnly));
        QMap<QString, QSet<QString>> metaTags; // name, summary → the tags they are given in
        QMap<QString, QString> meta;           // "summary[de]" → its text
        // The root must be <component>. Only its direct children are walked, and anything other
        // than name or summary is skipped together with its content.
        QXmlStreamReader xml(&metainfo);
        QVERIFY(xml.readNextStartElement());
        QCOMPARE(xml.name(), QLatin1String("component"));
        while (xml.readNextStartElement()) {
            const QString element = xml.name().toString();
            if (element == QLatin1String("name") || element == QLatin1String("summary")) {
                const QString lang = xml.attributes().value(QStringLiteral("xml:lang")).toString();
                const QString text = xml.readElementText();
                // Stored as element[lang]. The untranslated element has no xml:lang and is stored
                // as "name[]" or "summary[]", which later lines use as the English reference.
                meta.insert(element + u'[' + lang + u']', text);
                // The untagged original is not a translation, so it is kept out of the tag set.
                if (!lang.isEmpty())
                    metaTags[element].insert(lang);
            } else {
                xml.skipCurrentElement();
            }
        }
        // A parse error also ends the loop, so without this check a broken file would just look
        // short.
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));

        // The locale tag of every shipped language other than English, English being the untagged
        // text. The final set comparisons use it to rule out both missing and unshipped tags.
        QSet<QString> tags;
        for (const QString& language : Languages) {
            if (language == QLatin1String("English"))
                continue;
            // Every shipped non-English language needs a tag, or it could not appear in either
            // file.
            const QString tag = LanguageChoice::localeTag(language);
            QVERIFY2(!tag.isEmpty(), qPrintable(language));
            tags.insert(tag);
            const QString where = language + u' ' + tag;
            for (const char* key : {"Name", "GenericName", "Comment"}) {
                const QString text = entry.value(QLatin1String(key) + u'[' + tag + u']');
                QVERIFY2(!text.trimmed().isEmpty(), qPrintable(where + u' ' + QLatin1String(key)));
                // A translation, not a copy of the English text.
                QVERIFY2(text != entry.value(QLatin1String(key)),
                         qPrintable(where + u' ' + QLatin1String(key)));
            }
            for (const char* element : {"name", "summary"}) {
                const QString text = meta.value(QLatin1String(element) + u'[' + tag + u']');
                QVERIFY2(!text.trimmed().isEmpty(),
                         qPrintable(where + u' ' + QLatin1String(element)));
                // Compared with the untranslated "[]" text, so a copied English summary fails.
                QVERIFY2(text != meta.value(QLatin1String(element) + QStringLiteral("[]")),
                         qPrintable(where + u' ' + QLatin1String(element)));
            }
        }
        // Set equality: each key must be translated into exactly the shipped tags, no fewer and
        // none extra.
        for (const char* key : {"Name", "GenericName", "Comment"})
            QCOMPARE(entryTags.value(QLatin1String(key)), tags);
        for (const char* element : {"name", "summary"})
            QCOMPARE(metaTags.value(QLatin1String(element)), tags);
        // The summary of the menu entry is the one of the metadata.
        QCOMPARE(entry.value(QStringLiteral("Comment")), meta.value(QStringLiteral("summary[]")));
    }

    // The scene turns names back into codes by the first match, and a recorded key must come back
    // as itself, so the names of a file are distinct.
    void keyNamesLeadBackToTheirCodes_data()
    {
        // One row per shipped language, English included.
        QTest::addColumn<QString>("language");
        for (const QString& language : Languages)
            QTest::newRow(qPrintable(language)) << language;
    }

    void keyNamesLeadBackToTheirCodes()
    {
        QFETCH(QString, language);
        const LangStrings lang(data_.dir());
        // 133 matches the keyCode length in Groups.
        const QStringList names = lang.getLangStrings(QStringLiteral("keyCode"), language);
        QCOMPARE(names.size(), 133);
        for (int i = 0; i < names.size(); ++i) {
            QVERIFY2(!names.at(i).trimmed().isEmpty(), qPrintable(QString::number(i)));
            // indexOf finds the first match, so any earlier duplicate fails. If entries 10 and 40
            // were both "Tab", the check at i=40 would get 10 and report "Tab".
            QVERIFY2(names.indexOf(names.at(i)) == i, qPrintable(names.at(i)));
        }
        // Letters, digits and function keys are named alike everywhere; keys are named by their
        // place, not by what a layout prints on them.
        const QStringList english =
            lang.getLangStrings(QStringLiteral("keyCode"), QStringLiteral("English"));
        // The first 36 names must equal English exactly.
        for (int i = 0; i < 36; ++i)
            QCOMPARE(names.at(i), english.at(i));
        // Fixed positions that must carry these exact names in every language, regardless of the
        // layout.
        QCOMPARE(names.at(45), QStringLiteral("\\"));
        QCOMPARE(names.at(54), QStringLiteral("F1"));
        QCOMPARE(names.at(111), QStringLiteral("F24"));
    }

    // Spot values pinning the English keyCode list: its first and last entries and a few fixed
    // positions.
    void englishKeyNames()
    {
        const QStringList english =
            LangStrings(data_.dir())
                .getLangStrings(QStringLiteral("keyCode"), QStringLiteral("English"));
        QCOMPARE(english.first(), QStringLiteral("A"));
        QCOMPARE(english.at(45), QStringLiteral("\\"));
        QCOMPARE(english.at(46), QStringLiteral("#"));
        QCOMPARE(english.at(115), QStringLiteral("Intl3"));
        QCOMPARE(english.at(128), QStringLiteral("MS-L"));
        QCOMPARE(english.last(), QStringLiteral("MS-B5"));
    }

    // The language menu lists every file by the name it gives itself.
    void everyFileNamesItself()
    {
        // languages() yields one entry per file, with its code and the name the file gives itself.
        const LangStrings lang(data_.dir());
        QStringList names;
        for (const LanguageEntry& entry : lang.languages()) {
            // A file must name itself differently from its code, except English, where the two may
            // coincide.
            QVERIFY2(entry.name != entry.code || entry.code == QLatin1String("English"),
                     qPrintable(entry.code));
            // Menu names must be distinct, or two entries would look the same.
            QVERIFY2(!names.contains(entry.name), qPrintable(entry.name));
            names << entry.name;
        }
        // With distinct names this also checks that every language code produced one entry.
        QCOMPARE(names.size(), Languages.size());
        // These are UTF-8 literals, hence fromUtf8; each native name must appear among the menu
        // names.
        for (const char* name : {"English", "Deutsch", "日本語", "Русский", "简体中文", "繁體中文",
                                 "العربية", "עברית"})
            QVERIFY2(names.contains(QString::fromUtf8(name)), name);
    }

    // A sentence left in English is a text nobody translated; the native side fills %1 and %2
    // into the device notice, and takes a bracketed %2 out when the system gave no reason.
    void textsAreTranslatedAndKeepTheirPlaceholders_data()
    {
        // English is the reference, so it gets no row.
        QTest::addColumn<QString>("language");
        for (const QString& language : Languages) {
            if (language != QLatin1String("English"))
                QTest::newRow(qPrintable(language)) << language;
        }
    }

    void textsAreTranslatedAndKeepTheirPlaceholders()
    {
        QFETCH(QString, language);
        const LangStrings lang(data_.dir());
        for (const Group& g : Groups) {
            const QString group = QString::fromLatin1(g.name);
            const QStringList english = lang.getLangStrings(group, QStringLiteral("English"));
            const QStringList texts = lang.getLangStrings(group, language);
            // Bounded by both sizes so a short list is never indexed past its end; list sizes are
            // checked elsewhere.
            for (int i = 0; i < english.size() && i < texts.size(); ++i) {
                const QString where = group + u'/' + QString::number(i) + u' ' + texts.at(i);
                // Only English texts of three or more words must change. Short labels such as "OK"
                // or key names may legitimately stay identical.
                if (english.at(i).split(u' ', Qt::SkipEmptyParts).size() >= 3)
                    QVERIFY2(texts.at(i) != english.at(i), qPrintable(where));
                // Placeholder counts must match. If English has one %1 and one %2, a translation
                // dropping %2 fails.
                for (const QString& mark : {QStringLiteral("%1"), QStringLiteral("%2")})
                    QVERIFY2(texts.at(i).count(mark) == english.at(i).count(mark),
                             qPrintable(where));
                // A bracketed %2 may be written with ASCII or fullwidth parentheses (U+FF08,
                // U+FF09) in the translation, in any mix, as long as %2 stays directly inside
                // them.
                if (english.at(i).contains(QLatin1String("(%2)")))
                    QVERIFY2(texts.at(i).contains(
                                 QRegularExpression(QStringLiteral("[(\uFF08]%2[)\uFF09]"))),
                             qPrintable(where));
                // Every text must fit within LangStrings::MaxTextLength.
                QVERIFY2(texts.at(i).size() <= LangStrings::MaxTextLength, qPrintable(where));
            }
        }
    }

    // The default profile pD.bin, plus one row per numbered slot from p1 to
    // SettingsStore::ProfileCount.
    void profilesCarryEveryKey_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("pD.bin") << QStringLiteral("setting/pD.bin");
        for (int n = 1; n <= SettingsStore::ProfileCount; ++n)
            QTest::addRow("p%d.bin", n) << QStringLiteral("setting/p%1.bin").arg(n);
    }

    void profilesCarryEveryKey()
    {
        QFETCH(QString, file);
        const QSettings p(data_.file(file), QSettings::IniFormat);
        const QSettings global(data_.file(QStringLiteral("setting/apConfig.bin")),
                               QSettings::IniFormat);
        // Reads the key as a string, parses it and range-checks it. On failure it logs the key
        // with its raw value, so the QVERIFY line alone is enough to locate the problem.
        auto intOf = [&](const QString& key, int lo, int hi) {
            bool ok = false;
            const int v = p.value(key).toString().toInt(&ok);
            if (!ok || v < lo || v > hi)
                qWarning("%s: %s", qPrintable(key), qPrintable(p.value(key).toString()));
            return ok && v >= lo && v <= hi;
        };
        // key, entries, each in [lo, hi]
        auto listOf = [&](const QString& key, int size, int lo, int hi,
                          const std::function<bool(int)>& extra = {}) {
            bool ok = false;
            // ints must succeed, the list must have exactly size items, and each item must lie in
            // [lo, hi] and pass extra when one is given.
            const QList<int> v = ints(p.value(key), &ok);
            ok = ok && v.size() == size;
            for (int x : v)
                ok = ok && x >= lo && x <= hi && (!extra || extra(x));
            if (!ok)
                qWarning("%s: %s", qPrintable(key),
                         qPrintable(p.value(key).toStringList().join(u',')));
            return ok;
        };

        QVERIFY(intOf(QStringLiteral("mouse/reportRate"), 0, 3));
        QVERIFY(intOf(QStringLiteral("mouse/dpiCount"), 1, 8));
        // The upper bound is this profile's own dpiCount. If that key does not parse it reads as
        // 0, so hi < lo and the check fails.
        QVERIFY(intOf(QStringLiteral("mouse/currentDpiCount"), 1,
                      p.value(QStringLiteral("mouse/dpiCount")).toInt()));
        // DPI limits and step come from the global file, not the profile.
        const int minDpi = global.value(QStringLiteral("mouse/minDPI")).toInt();
        const int maxDpi = global.value(QStringLiteral("mouse/maxDPI")).toInt();
        const int base = global.value(QStringLiteral("mouse/dpiBase")).toInt();
        QVERIFY(base > 0);
        // Each of the 8 DPI values must be a multiple of the base. With base 50, 800 passes and
        // 825 fails.
        QVERIFY(listOf(QStringLiteral("mouse/dpiValueArray"), 8, minDpi, maxDpi,
                       [&](int v) { return v % base == 0; }));
        QVERIFY(listOf(QStringLiteral("mouse/lightValue"), 3, 0, 10));
        bool parsed = false;
        // Parsed again because items 1 and 2 have a tighter bound (4) than the 0–10 range checked
        // above. value() gives 0 for a missing item.
        const QList<int> light = ints(p.value(QStringLiteral("mouse/lightValue")), &parsed);
        QVERIFY(parsed && light.value(1) <= 4 && light.value(2) <= 4); // speed and brightness steps
        QVERIFY(listOf(QStringLiteral("mouse/colorValue"), 24, 0, 255));
        QVERIFY(intOf(QStringLiteral("mouse/mouseRate"), 3, 337));
        QVERIFY(intOf(QStringLiteral("mouse/doubleRate"), 3, 337));
        QVERIFY(intOf(QStringLiteral("mouse/scrollRate"), 1, 1000));
        // All 16 buttons, each with exactly four bytes, in both the key matrix and the firmware
        // key matrix.
        for (int button = 0; button < 16; ++button) {
            QVERIFY(listOf(QStringLiteral("mouseKeyMatrix/%1").arg(button), 4, 0, 255));
            QVERIFY(listOf(QStringLiteral("mouseFwKeyMatrix/%1").arg(button), 4, 0, 255));
        }
        // Every slot must be byte-identical to pD.bin; the pD.bin row compares the file with
        // itself.
        QCOMPARE(data_.read(file), data_.read(QStringLiteral("setting/pD.bin")));
    }

    // The factory assignment is the key page's default.
    void factoryKeyMatrix_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("entry");
        // Expected entries for buttons 0–15, written as QSettings lists joined with ", ".
        const char* rows[] = {"0, 0, 240, 0", "0, 0, 241, 0", "0, 0, 242, 0", "0, 0, 244, 0",
                              "0, 0, 243, 0", "5, 0, 1, 0",   "5, 0, 2, 0",   "0, 240, 30, 2",
                              "0, 0, 0, 0",   "0, 0, 0, 0",   "0, 0, 0, 0",   "0, 0, 0, 0",
                              "0, 0, 0, 0",   "0, 0, 0, 0",   "255, 0, 1, 0", "255, 0, 2, 0"};
        for (int b = 0; b < 16; ++b)
            QTest::addRow("button %d", b) << b << QString::fromLatin1(rows[b]);
    }

    void factoryKeyMatrix()
    {
        QFETCH(int, button);
        QFETCH(QString, entry);
        const QSettings p(data_.file(QStringLiteral("setting/pD.bin")), QSettings::IniFormat);
        // The stored list is joined the same way, so spacing in the row string matters.
        QCOMPARE(p.value(QStringLiteral("mouseKeyMatrix/%1").arg(button))
                     .toStringList()
                     .join(QStringLiteral(", ")),
                 entry);
    }

    void globalFile()
    {
        // The working global file must match its factory copy byte for byte.
        QCOMPARE(data_.read(QStringLiteral("setting/apConfig.bin")),
                 data_.read(QStringLiteral("setting/apConfigD.bin")));
        const SettingsStore store(data_.dir());
        auto text = [&](const char* key) {
            return store.getGlobalData(QString::fromLatin1(key)).toString();
        };

        QVERIFY(!text("common/name").isEmpty());
        QVERIFY(text("common/url").startsWith(QLatin1String("https://")));
        // No language is chosen: a first start speaks the session's, or the default.
        QVERIFY(!store.getGlobalData(QStringLiteral("common/language")).isValid());
        // With no language stored, the default language's file must exist for a first start.
        QVERIFY(QFileInfo::exists(data_.file(QStringLiteral("i18n/") +
                                             QLatin1String(LanguageChoice::kDefault) +
                                             QStringLiteral(".ini"))));
        QCOMPARE(text("common/deviceCount"), QStringLiteral("1"));
        QCOMPARE(text("0/vid"), QStringLiteral("04d9"));
        QCOMPARE(text("0/pid"), QStringLiteral("a1ee"));
        // The four usage fields are concatenated and compared as one string.
        QCOMPARE(text("0/usagePage") + text("0/usage") + text("0/usagePage2") + text("0/usage2"),
                 QStringLiteral("ff00ff00ff01ff01"));
        QCOMPARE(text("0/reportLength"), QStringLiteral("32"));

        QVERIFY(store.isGun());
        QVERIFY(!store.icType().isEmpty());
        QVERIFY(QStringList({QStringLiteral("true"), QStringLiteral("false")})
                    .contains(text("mouse/isColorful")));
        QVERIFY(text("mouse/keyCount").toInt() >= 1 && text("mouse/keyCount").toInt() <= 8);
        QVERIFY(text("mouse/profileNo").toInt() >= 0 && text("mouse/profileNo").toInt() <= 5);
        // The sensor type must be one of these three.
        QVERIFY(
            QStringList({QStringLiteral("3360"), QStringLiteral("3050"), QStringLiteral("4090")})
                .contains(text("mouse/sensorType")));
        QVERIFY(text("mouse/minDPI").toInt() < text("mouse/maxDPI").toInt());
        QVERIFY(text("mouse/dpiBase").toInt() > 0);
        // selectGun must be exactly the list 0, 1, 2.
        QCOMPARE(store.getGlobalData(QStringLiteral("mouse/selectGun")).toStringList(),
                 (QStringList{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")}));
    }

    // Guns 0 to 5, in order: each has six fields, a fixed name, "L-Click", and then bounded
    // numbers.
    void gunFileHasTheSixGuns()
    {
        const QSettings guns(data_.file(QStringLiteral("gun/gunData.bin")), QSettings::IniFormat);
        const QStringList names{QStringLiteral("M416"),  QStringLiteral("AKM"),
                                QStringLiteral("M16A4"), QStringLiteral("SCAR-L"),
                                QStringLiteral("UNP9"),  QStringLiteral("Thomson")};
        for (int i = 0; i < names.size(); ++i) {
            const QStringList gun = guns.value(QStringLiteral("gunData/%1").arg(i)).toStringList();
            QCOMPARE(gun.size(), 6);
            QCOMPARE(gun.at(0), names.at(i));
            QCOMPARE(gun.at(1), QStringLiteral("L-Click"));
            QVERIFY(gun.at(2).toInt() >= 4 && gun.at(2).toInt() <= 90);
            for (int k = 3; k <= 4; ++k)
                QVERIFY(gun.at(k).toInt() >= 0 && gun.at(k).toInt() <= 64);
            QVERIFY(gun.at(5).toInt() >= 0 && gun.at(5).toInt() <= 255);
        }
    }

    void nameFileHoldsTheStandardProfile()
    {
        // The type 2 name list must be "Standard0" followed by NameLists::Sentinel.
        const QStringList profiles = QVariant(NameLists(data_.dir()).getNameList(2)).toStringList();
        QCOMPARE(profiles,
                 (QStringList{QStringLiteral("Standard0"), QString(NameLists::Sentinel)}));
    }

private:
    // Created with the test object and shared by every slot.
    ModulesCopy data_;
};

// Runs with a QCoreApplication only; nothing here needs a GUI.
QTEST_GUILESS_MAIN(TestShippedData)
#include "tst_shippeddata.moc"
