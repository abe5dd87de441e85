// Which language the program speaks: the session's locale at a first start, the user's choice
// afterwards; and what a language file may hand over (bounded, garbled texts replaced by English).
#include "tests/support/modulescopy.h"
#include "tests/support/shippedlanguages.h"

#include "store/langstrings.h"

#include <QtTest>

#include <sys/stat.h>

namespace {

// Collects the program's log lines as "category: message" while it lives.
class LogCapture {
public:
    // Points the shared list pointer at this object's list before installing the handler, so the
    // very first message routed to handle already has a place to go. The handler being replaced is
    // kept for the destructor.
    LogCapture()
    {
        lines_ = &lines;
        previous_ = qInstallMessageHandler(&LogCapture::handle);
    }
    // Puts back the handler that was active before construction, then clears the pointer so a
    // message arriving later is dropped rather than appended to a destroyed list. Only one capture
    // may be alive at a time: a second one would redirect the shared pointer, and its destructor
    // would null it for the first.
    ~LogCapture()
    {
        qInstallMessageHandler(previous_);
        lines_ = nullptr;
    }
    QStringList lines;

private:
    // Every message type is kept, prefixed with its category, for example "mouse.store: ...",
    // which is the prefix the tests filter on. Nothing is passed on to the previous handler, so
    // captured lines do not show up in the test output.
    static void handle(QtMsgType, const QMessageLogContext& context, const QString& message)
    {
        if (lines_)
            lines_->append(QLatin1String(context.category) + QStringLiteral(": ") + message);
    }
    // Static because a QtMessageHandler is a plain function pointer with no object behind it;
    // inline so no out-of-class definition is needed.
    static inline QStringList* lines_ = nullptr;
    QtMessageHandler previous_ = nullptr;
};

// Splits each "NAME=value" entry at its first '=' only. "LANGUAGE=fr:de" gives LANGUAGE with the
// value "fr:de", and "LC_ALL=" gives LC_ALL set to an empty value rather than no entry. The result
// starts empty, not from the process environment, so the machine's own locale cannot leak into a
// row.
QProcessEnvironment environment(const QStringList& assignments)
{
    QProcessEnvironment env;
    for (const QString& a : assignments)
        env.insert(a.section(u'=', 0, 0), a.section(u'=', 1));
    return env;
}

// The two settings keys the code under test reads and writes, held as QStrings for the QSettings
// calls below.
const QString LanguageKey = QString::fromLatin1(LanguageChoice::kKey);
const QString FromSystemKey = QString::fromLatin1(LanguageChoice::kFromSystemKey);

} // namespace

// Each X_data slot fills a table, and QtTest runs the matching slot once per row, fetching that
// row's columns.
class TestLanguages : public QObject {
    Q_OBJECT

private slots:
    void fromLocale_data();
    void fromLocale();
    void fromEnvironment_data();
    void fromEnvironment();
    void atStart_data();
    void atStart();
    void choose_data();
    void choose();
    void textsFallBackToEnglish_data();
    void textsFallBackToEnglish();
    void oversizedInputIsBoundedAndLogged_data();
    void oversizedInputIsBoundedAndLogged();
    void aFileThatIsNoRegularFileIsNotOpened_data();
    void aFileThatIsNoRegularFileIsNotOpened();
    void languagesByTheirOwnNames();
    void everyLanguageHasATagThatLeadsBack();
    void directionIsTheOwnName_data();
    void directionIsTheOwnName();
};

// Each row pairs a locale string with the expected file name; an empty file means no translation.
// The rows cover regions, encodings and "@" modifiers, upper case, hyphenated tags, script subtags
// such as "Hant", older codes such as "iw" and "no", and the C and POSIX locales and empty
// strings, which all give nothing.
void TestLanguages::fromLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("file");
    const QList<std::pair<const char*, const char*>> rows{
        {"de_DE.UTF-8", "German"},
        {"de", "German"},
        {"de_AT", "German"},
        {"DE_de", "German"},
        {"nds_DE.UTF-8", ""}, // Low German is no German file
        {"fr_CA.UTF-8", "French"},
        {"en_GB.UTF-8", "English"},
        {"es_MX", "Spanish"},
        {"it_IT@euro", "Italian"},
        {"pt_BR.UTF-8", "PortugueseBrazil"},
        {"pt", "PortugueseBrazil"},
        {"pt_AO.UTF-8", "PortugueseBrazil"},
        {"pt_PT.UTF-8", "PortuguesePortugal"},
        {"pt-PT", "PortuguesePortugal"},
        {"pl_PL.UTF-8", "Polish"},
        {"ru_RU.KOI8-R", "Russian"},
        {"ja_JP.eucJP", "Japanese"},
        {"ko_KR.UTF-8", "Korean"},
        {"zh_CN.UTF-8", "ChineseSimplified"},
        {"zh_SG", "ChineseSimplified"},
        {"zh", "ChineseSimplified"},
        {"zh_TW.UTF-8", "ChineseTraditional"},
        {"zh_HK.Big5-HKSCS", "ChineseTraditional"},
        {"zh_MO", "ChineseTraditional"},
        {"zh-Hant-TW", "ChineseTraditional"},
        {"zh-Hans", "ChineseSimplified"},
        {"nl_NL.UTF-8", "Dutch"},
        {"nl_BE", "Dutch"},
        {"sv_SE.UTF-8", "Swedish"},
        {"sv_FI", "Swedish"},
        {"da_DK.UTF-8", "Danish"},
        {"nb_NO.UTF-8", "NorwegianBokmal"},
        {"no_NO", "NorwegianBokmal"},
        {"nn_NO.UTF-8", "NorwegianBokmal"},
        {"fi_FI.UTF-8", "Finnish"},
        {"cs_CZ.UTF-8", "Czech"},
        {"sk_SK.UTF-8", "Slovak"},
        {"hu_HU.UTF-8", "Hungarian"},
        {"ro_RO.UTF-8", "Romanian"},
        {"tr_TR.UTF-8", "Turkish"},
        {"el_GR.UTF-8", "Greek"},
        {"el_CY", "Greek"},
        {"uk_UA.UTF-8", "Ukrainian"},
        {"vi_VN", "Vietnamese"},
        {"th_TH.TIS-620", "Thai"},
        {"id_ID.UTF-8", "Indonesian"},
        {"ar_EG.UTF-8", "Arabic"},
        {"ar_SA.ISO-8859-6", "Arabic"},
        {"he_IL.UTF-8", "Hebrew"},
        {"iw_IL", "Hebrew"},
        {"fa_IR.UTF-8", ""}, // right to left, but no file
        {"ga_IE.UTF-8", ""},
        {"se_NO", ""}, // Northern Sami is no Norwegian
        {"C", ""},
        {"C.UTF-8", ""},
        {"POSIX", ""},
        {"", ""},
        {".UTF-8", ""},
    };
    // addRow puts the locale into the row name, so a failure names the locale; the quotes keep the
    // empty-locale row readable as ''.
    for (const auto& [locale, file] : rows)
        QTest::addRow("'%s'", locale) << QString::fromLatin1(locale) << QString::fromLatin1(file);
}

void TestLanguages::fromLocale()
{
    QFETCH(QString, locale);
    QFETCH(QString, file);
    QCOMPARE(LanguageChoice::fromLocale(locale), file);
}

// The rows fix the order in which the session is consulted. LANGUAGE comes first: it is a
// colon-separated priority list, its first entry with a file wins, and empty entries are skipped.
// Then the first non-empty one of LC_ALL, LC_MESSAGES and LANG decides. The shipped column lists
// the files present, so the last row shows that a German session with only English shipped gives
// no language.
void TestLanguages::fromEnvironment_data()
{
    QTest::addColumn<QStringList>("variables");
    QTest::addColumn<QStringList>("shipped");
    QTest::addColumn<QString>("language");

    QTest::newRow("LANG") << QStringList{QStringLiteral("LANG=de_DE.UTF-8")} << kShippedLanguages
                          << QStringLiteral("German");
    QTest::newRow("LANGUAGE before the locale")
        << QStringList{QStringLiteral("LANGUAGE=fr:de"), QStringLiteral("LANG=de_DE.UTF-8")}
        << kShippedLanguages << QStringLiteral("French");
    QTest::newRow("LANGUAGE: the first shipped entry")
        << QStringList{QStringLiteral("LANGUAGE=ga:de_AT:fr")} << kShippedLanguages
        << QStringLiteral("German");
    QTest::newRow("LANGUAGE with empty entries") << QStringList{QStringLiteral("LANGUAGE=::it::")}
                                                 << kShippedLanguages << QStringLiteral("Italian");
    QTest::newRow("LANGUAGE without a shipped entry: the locale")
        << QStringList{QStringLiteral("LANGUAGE=ga:eo"), QStringLiteral("LANG=ja_JP.UTF-8")}
        << kShippedLanguages << QStringLiteral("Japanese");
    QTest::newRow("LC_ALL before LC_MESSAGES and LANG")
        << QStringList{QStringLiteral("LC_ALL=ru_RU.UTF-8"), QStringLiteral("LC_MESSAGES=pl_PL"),
                       QStringLiteral("LANG=de_DE")}
        << kShippedLanguages << QStringLiteral("Russian");
    QTest::newRow("LC_MESSAGES before LANG")
        << QStringList{QStringLiteral("LC_MESSAGES=pl_PL.UTF-8"), QStringLiteral("LANG=de_DE")}
        << kShippedLanguages << QStringLiteral("Polish");
    QTest::newRow("an empty LC_ALL is not set")
        << QStringList{QStringLiteral("LC_ALL="), QStringLiteral("LANG=ko_KR.UTF-8")}
        << kShippedLanguages << QStringLiteral("Korean");
    // The locale of messages is the first variable set: LC_ALL=C asks for no translation.
    QTest::newRow("LC_ALL=C decides")
        << QStringList{QStringLiteral("LC_ALL=C"), QStringLiteral("LANG=de_DE.UTF-8")}
        << kShippedLanguages << QString();
    QTest::newRow("a language without a file")
        << QStringList{QStringLiteral("LANG=ga_IE.UTF-8")} << kShippedLanguages << QString();
    QTest::newRow("Portugal's Portuguese")
        << QStringList{QStringLiteral("LANG=pt_PT.UTF-8")} << kShippedLanguages
        << QStringLiteral("PortuguesePortugal");
    QTest::newRow("an Arabic session") << QStringList{QStringLiteral("LANG=ar_EG.UTF-8")}
                                       << kShippedLanguages << QStringLiteral("Arabic");
    QTest::newRow("nothing set") << QStringList{} << kShippedLanguages << QString();
    // The same LANG that gives "German" above gives nothing once German is missing from the
    // shipped list: the list, not the locale table alone, decides.
    QTest::newRow("a language whose file is not there")
        << QStringList{QStringLiteral("LANG=de_DE.UTF-8")} << QStringList{QStringLiteral("English")}
        << QString();
}

void TestLanguages::fromEnvironment()
{
    QFETCH(QStringList, variables);
    QFETCH(QStringList, shipped);
    QFETCH(QString, language);
    QCOMPARE(LanguageChoice::fromEnvironment(environment(variables), shipped), language);
}

// In the stored and fromSystem columns, an invalid QVariant means the key is not written at all,
// which is different from writing an empty value.
void TestLanguages::atStart_data()
{
    QTest::addColumn<QVariant>("stored");     // invalid: no key
    QTest::addColumn<QVariant>("fromSystem"); // invalid: no key
    QTest::addColumn<QString>("lang");        // LANG of the session
    QTest::addColumn<QString>("language");    // spoken
    QTest::addColumn<bool>("takenFromSystem");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("logged"); // a line of mouse.store containing this; empty: none

    const QVariant none;
    const QVariant yes(true);
    // Without a stored choice, or with one flagged as taken from the system, the session decides
    // and the flag is set; English stands in when the session gives nothing. A stored plain choice
    // is kept even if its file is missing, with one log line. A value naming a path is refused,
    // logged and replaced by the session's language.
    QTest::newRow("first start in a German session")
        << none << none << QStringLiteral("de_DE.UTF-8") << QStringLiteral("German") << true
        << false << QString();
    QTest::newRow("first start, a language without a file")
        << none << none << QStringLiteral("ga_IE.UTF-8") << QStringLiteral("English") << true
        << false << QString();
    QTest::newRow("first start in an Arabic session")
        << none << none << QStringLiteral("ar_EG.UTF-8") << QStringLiteral("Arabic") << true
        << false << QString();
    QTest::newRow("first start without locale")
        << none << none << QString() << QStringLiteral("English") << true << false << QString();
    QTest::newRow("an empty value is no choice")
        << QVariant(QString()) << none << QStringLiteral("ja_JP.UTF-8")
        << QStringLiteral("Japanese") << true << false << QString();
    QTest::newRow("the user's choice stays")
        << QVariant(QStringLiteral("Japanese")) << none << QStringLiteral("de_DE.UTF-8")
        << QStringLiteral("Japanese") << false << false << QString();
    QTest::newRow("taken from the system: follows the session again")
        << QVariant(QStringLiteral("German")) << yes << QStringLiteral("fr_FR.UTF-8")
        << QStringLiteral("French") << true << false << QString();
    QTest::newRow("a choice whose file is missing stays, its texts English")
        << QVariant(QStringLiteral("Klingon")) << none << QStringLiteral("de_DE.UTF-8")
        << QStringLiteral("Klingon") << false << false << QStringLiteral("\"Klingon\" has no file");
    QTest::newRow("a relative path is refused")
        << QVariant(QStringLiteral("../../etc/passwd")) << none << QStringLiteral("de_DE.UTF-8")
        << QStringLiteral("German") << true << true
        << QStringLiteral("\"../../etc/passwd\" names a path");
    QTest::newRow("an absolute path is refused")
        << QVariant(QStringLiteral("/etc/passwd")) << none << QString() << QStringLiteral("English")
        << true << true << QStringLiteral("\"/etc/passwd\" names a path");
}

void TestLanguages::atStart()
{
    QFETCH(QVariant, stored);
    QFETCH(QVariant, fromSystem);
    QFETCH(QString, lang);
    QFETCH(QString, language);
    QFETCH(bool, takenFromSystem);
    QFETCH(bool, refused);
    QFETCH(QString, logged);

    // The settings are written in a fresh temporary directory. The inner scope destroys the
    // QSettings so its values are on disk before atStart opens a second instance on the same path.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("apConfig.bin"));
    {
        QSettings global(path, QSettings::IniFormat);
        global.setValue(QStringLiteral("common/name"), QStringLiteral("Meridax Mouse"));
        if (stored.isValid())
            global.setValue(LanguageKey, stored);
        if (fromSystem.isValid())
            global.setValue(FromSystemKey, fromSystem);
    }
    // The environment holds at most LANG, so an empty lang column means a session with no locale
    // at all.
    QProcessEnvironment env;
    if (!lang.isEmpty())
        env.insert(QStringLiteral("LANG"), lang);

    // Capturing starts here, so only lines logged by atStart are counted.
    LogCapture log;
    LanguageChoice::Start start;
    {
        // This QSettings is also closed before the disk checks, so whatever atStart stored has
        // been written out.
        QSettings global(path, QSettings::IniFormat);
        start = LanguageChoice::atStart(global, env, kShippedLanguages);
    }
    QCOMPARE(start.language, language);
    QCOMPARE(start.fromSystem, takenFromSystem);
    QCOMPARE(start.refused, refused);
    // What the scene reads at initUI, and what the next start finds.
    QCOMPARE(valueOnDisk(path, LanguageKey).toString(), language);
    QCOMPARE(valueOnDisk(path, FromSystemKey).toBool(), takenFromSystem);
    // The unrelated key written beforehand must still be there, so atStart may change only its own
    // two keys.
    QCOMPARE(valueOnDisk(path, QStringLiteral("common/name")).toString(),
             QStringLiteral("Meridax Mouse"));
    // Only the store category is counted. An expected message must match exactly one line, and
    // when none is expected any store line fails the row and is printed in the failure.
    const QStringList store = log.lines.filter(QStringLiteral("mouse.store: "));
    if (logged.isEmpty())
        QVERIFY2(store.isEmpty(), qPrintable(store.join(u'\n')));
    else
        QCOMPARE(store.filter(logged).size(), 1);
}

// Only a plain code whose file ships is accepted. A path is refused even when it ends in a shipped
// name, as in "../i18n/German", and so are a code without a file and the empty code.
void TestLanguages::choose_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("chosen");
    QTest::newRow("a shipped language") << QStringLiteral("Korean") << true;
    QTest::newRow("a path") << QStringLiteral("../../etc/passwd") << false;
    QTest::newRow("a path ending in a shipped name") << QStringLiteral("../i18n/German") << false;
    QTest::newRow("a language without a file") << QStringLiteral("Klingon") << false;
    QTest::newRow("empty") << QString() << false;
}

void TestLanguages::choose()
{
    QFETCH(QString, code);
    QFETCH(bool, chosen);
    // Each row starts from German marked as taken from the system, so both outcomes show on disk.
    // A refused code leaves German and the flag in place; an accepted one replaces the value and
    // removes the flag.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("apConfig.bin"));
    {
        QSettings global(path, QSettings::IniFormat);
        global.setValue(LanguageKey, QStringLiteral("German"));
        global.setValue(FromSystemKey, true);
    }
    LogCapture log;
    {
        QSettings global(path, QSettings::IniFormat);
        QCOMPARE(LanguageChoice::choose(global, code, kShippedLanguages), chosen);
    }
    QCOMPARE(valueOnDisk(path, LanguageKey).toString(), chosen ? code : QStringLiteral("German"));
    // A choice is the user's: the next start keeps it whatever the session speaks.
    QCOMPARE(valueOnDisk(path, FromSystemKey).isValid(), !chosen);
    // Each refusal writes exactly one store line; an accepted choice writes none.
    QCOMPARE(log.lines.filter(QStringLiteral("mouse.store: ")).size(), chosen ? 0 : 1);
}

void TestLanguages::textsFallBackToEnglish_data()
{
    QTest::addColumn<QByteArray>("file"); // empty: no file
    QTest::addColumn<QStringList>("texts");

    // The English texts of the group "g" these rows read.
    QTest::newRow("no file") << QByteArray()
                             << QStringList{QStringLiteral("One"), QStringLiteral("Two"),
                                            QStringLiteral("Three")};
    QTest::newRow("complete") << QByteArray("[g]\ntotal=3\n0=Eins\n1=Zwei\n2=Drei\n")
                              << QStringList{QStringLiteral("Eins"), QStringLiteral("Zwei"),
                                             QStringLiteral("Drei")};
    QTest::newRow("an empty text and a missing key")
        << QByteArray("[g]\ntotal=3\n0=Eins\n1=\"\"\n")
        << QStringList{QStringLiteral("Eins"), QStringLiteral("Two"), QStringLiteral("Three")};
    QTest::newRow("a shorter group")
        << QByteArray("[g]\ntotal=1\n0=Eins\n")
        << QStringList{QStringLiteral("Eins"), QStringLiteral("Two"), QStringLiteral("Three")};
    QTest::newRow("a longer group keeps its own")
        << QByteArray("[g]\ntotal=4\n0=Eins\n1=Zwei\n2=Drei\n3=Vier\n")
        << QStringList{QStringLiteral("Eins"), QStringLiteral("Zwei"), QStringLiteral("Drei"),
                       QStringLiteral("Vier")};
    QTest::newRow("total not a number")
        << QByteArray("[g]\ntotal=drei\n0=Eins\n")
        << QStringList{QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")};
    QTest::newRow("a text that is not UTF-8")
        << QByteArray("[g]\ntotal=3\n0=Eins\n1=Zw\xff\xfei\n2=Drei\n")
        << QStringList{QStringLiteral("Eins"), QStringLiteral("Two"), QStringLiteral("Drei")};
    // The array starts with a NUL byte, so the QByteArray is built from an explicit length; a
    // length-less constructor would stop at that first byte. The minus one drops the terminator
    // the literal adds.
    static const char garbage[] = "\x00\xff[g\x01]\n\x80total=\xfe";
    QTest::newRow("binary garbage")
        << QByteArray(garbage, sizeof garbage - 1)
        << QStringList{QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")};
}

void TestLanguages::textsFallBackToEnglish()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, texts);
    // The file is written as i18n/Test.ini in the copy, which is where the code "Test" is looked
    // up. Without a file, only the English list can answer.
    ModulesCopy m;
    QVERIFY(m.isValid());
    if (!file.isEmpty())
        QVERIFY(m.write(QStringLiteral("i18n/Test.ini"), file));
    const QStringList english{QStringLiteral("One"), QStringLiteral("Two"),
                              QStringLiteral("Three")};
    QCOMPARE(LangStrings(m.dir()).texts(QStringLiteral("g"), QStringLiteral("Test"), english),
             texts);
}

// getLangStrings, unlike texts, has no English to fall back on. A refused file gives an empty
// list, and a text that is too long is cut rather than replaced.
void TestLanguages::oversizedInputIsBoundedAndLogged_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("texts"); // what getLangStrings gives for the group "g"
    QTest::addColumn<QString>("logged");

    // A text MaxTextLength + 500 characters long. The expected message shows the numbers: with a
    // limit of 1024 this is 1524 characters, and it is cut to the first 1024.
    const QByteArray longText(LangStrings::MaxTextLength + 500, 'x');
    QTest::newRow("a long text is cut")
        << QByteArray("[g]\ntotal=2\n0=") + longText + "\n1=ok\n"
        << QStringList{QString(LangStrings::MaxTextLength, u'x'), QStringLiteral("ok")}
        << QStringLiteral("text g/0 has 1524 characters: cut to 1024");
    // A text of ten megabytes: the file is not read at all.
    const QByteArray huge = QByteArray("[g]\ntotal=1\n0=") + QByteArray(10 * 1024 * 1024, 'y');
    // The expected message embeds the exact byte size of the file and the limit, so a change to
    // either constant still matches.
    QTest::newRow("a ten-megabyte text") << huge << QStringList{}
                                         << QStringLiteral("is %1 bytes, more than %2: not read")
                                                .arg(huge.size())
                                                .arg(LangStrings::MaxFileBytes);
    // The ';' starts a comment line in the INI file, and the spaces pad that line until the file
    // is exactly MaxFileBytes long. This is the largest size that is still read, with no log line.
    const QByteArray head("[g]\ntotal=1\n0=z\n;");
    QTest::newRow("a file of the largest size read")
        << head + QByteArray(LangStrings::MaxFileBytes - head.size(), ' ')
        << QStringList{QStringLiteral("z")} << QString();
}

void TestLanguages::oversizedInputIsBoundedAndLogged()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, texts);
    QFETCH(QString, logged);
    ModulesCopy m;
    QVERIFY(m.isValid());
    QVERIFY(m.write(QStringLiteral("i18n/Big.ini"), file));

    LogCapture log;
    // Both reads below go through this one object.
    const LangStrings lang(m.dir());
    // Read twice, as the scene reads many groups of one file: the log says it once.
    QCOMPARE(lang.getLangStrings(QStringLiteral("g"), QStringLiteral("Big")), texts);
    QCOMPARE(lang.getLangStrings(QStringLiteral("g"), QStringLiteral("Big")), texts);
    const QStringList store = log.lines.filter(QStringLiteral("mouse.store: "));
    if (logged.isEmpty()) {
        QVERIFY2(store.isEmpty(), qPrintable(store.join(u'\n')));
    } else {
        // Exactly one line across the two reads: the second read must not log the refusal or the
        // cut again.
        QCOMPARE(store.size(), 1);
        QVERIFY2(store.first().contains(logged), qPrintable(store.first()));
    }
}

// A language file that is a FIFO (or a link to one, or to a device) is refused at once, logged
// once; a link to a real language file is read as that file.
void TestLanguages::aFileThatIsNoRegularFileIsNotOpened_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("a FIFO") << QStringLiteral("fifo") << QStringList();
    QTest::newRow("a link to a FIFO") << QStringLiteral("fifolink") << QStringList();
    QTest::newRow("a link to /dev/zero") << QStringLiteral("zero") << QStringList();
    QTest::newRow("a link to a language file")
        << QStringLiteral("link") << QStringList{QStringLiteral("Deutsch")};
}

void TestLanguages::aFileThatIsNoRegularFileIsNotOpened()
{
    QFETCH(QString, what);
    QFETCH(QStringList, texts);
    ModulesCopy m;
    QVERIFY(m.isValid());
    // The odd entry always sits at i18n/Odd.ini. The FIFO a link points to is created outside
    // i18n, so only the link itself is in the language folder.
    const QString path = m.file(QStringLiteral("i18n/Odd.ini"));
    const QString fifo = m.file(QStringLiteral("fifo"));
    // A FIFO opened for reading blocks while there is no writer, and /dev/zero never ends. These
    // rows only finish because the file type is checked through the link before anything is
    // opened.
    if (what == QLatin1String("fifo")) {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (what == QLatin1String("fifolink")) {
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QVERIFY(QFile::link(fifo, path));
    } else if (what == QLatin1String("zero")) {
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    } else {
        // A link to an ordinary language file must be followed and read like any other file.
        QVERIFY(QFile::link(m.file(QStringLiteral("i18n/German.ini")), path));
    }
    LogCapture log;
    const LangStrings lang(m.dir());
    // Only the first text is compared. For the linked row the test expects it to be "Deutsch", the
    // own name at index 0 of the language group; any other length of the list is not fixed here.
    QCOMPARE(lang.getLangStrings(QStringLiteral("language"), QStringLiteral("Odd")).mid(0, 1),
             texts);
    QCOMPARE(lang.getLangStrings(QStringLiteral("language"), QStringLiteral("Odd")).mid(0, 1),
             texts);
    const QStringList store = log.lines.filter(QStringLiteral("mouse.store: "));
    // A refused file logs "not a regular file" once over the two reads; the readable link logs
    // nothing.
    if (texts.isEmpty()) {
        QCOMPARE(store.size(), 1);
        QVERIFY2(store.first().contains(QLatin1String("not a regular file")),
                 qPrintable(store.first()));
    } else {
        QVERIFY2(store.isEmpty(), qPrintable(store.join(u'\n')));
    }
}

void TestLanguages::languagesByTheirOwnNames()
{
    ModulesCopy m;
    QVERIFY(m.isValid());
    // The i18n folder is emptied so only the files written below exist.
    QVERIFY(QDir(m.file(QStringLiteral("i18n"))).removeRecursively());
    QVERIFY(
        m.write(QStringLiteral("i18n/Japanese.ini"), "[language]\ntotal=2\n0=日本語\n1=言語\n"));
    QVERIFY(m.write(QStringLiteral("i18n/German.ini"), "[language]\ntotal=2\n0=Deutsch\n1=x\n"));
    // A file that names itself nowhere is listed by its code.
    QVERIFY(m.write(QStringLiteral("i18n/Klingon.ini"), "[main]\ntotal=1\n0=x\n"));
    // The name is only blanks, so it counts as no name and the code is shown instead.
    QVERIFY(m.write(QStringLiteral("i18n/Blank.ini"), "[language]\ntotal=1\n0=\"  \"\n"));
    // Not language files.
    QVERIFY(m.write(QStringLiteral("i18n/notes.txt"), "[language]\ntotal=1\n0=Notes\n"));
    // A directory whose name ends in ".ini" must not be listed as a language.
    QVERIFY(QDir().mkpath(m.file(QStringLiteral("i18n/Folder.ini"))));

    const LangStrings lang(m.dir());
    // The expected order follows the shown names, Latin before Japanese, while codes() below is in
    // code order. Blank and Klingon show their codes because neither gives a usable own name.
    const QList<LanguageEntry> expected{
        {QStringLiteral("Blank"), QStringLiteral("Blank")},
        {QStringLiteral("German"), QStringLiteral("Deutsch")},
        {QStringLiteral("Klingon"), QStringLiteral("Klingon")},
        {QStringLiteral("Japanese"), QStringLiteral("日本語")},
    };
    QCOMPARE(lang.languages(), expected);
    QCOMPARE(lang.codes(), (QStringList{QStringLiteral("Blank"), QStringLiteral("German"),
                                        QStringLiteral("Japanese"), QStringLiteral("Klingon")}));
    QVERIFY(lang.isShipped(QStringLiteral("German")));
    // isShipped refuses the directory, the non-.ini file, a path leading back to a real file, the
    // empty code, and a code with no file in this folder.
    for (const char* code : {"Folder", "notes", "../i18n/German", "", "French"})
        QVERIFY2(!lang.isShipped(QString::fromUtf8(code)), code);
}

// The locale table knows every shipped language, and the tag the desktop entry and the AppStream
// metadata use for it chooses that language again at a first start.
void TestLanguages::everyLanguageHasATagThatLeadsBack()
{
    // files() is sorted before the comparison, so the table's own order does not matter, but it
    // must hold exactly the shipped files.
    QStringList files = LanguageChoice::files();
    files.sort();
    QCOMPARE(files, kShippedLanguages);
    QStringList tags;
    for (const QString& file : kShippedLanguages) {
        const QString tag = LanguageChoice::localeTag(file);
        QVERIFY2(!tag.isEmpty(), qPrintable(file));
        // Each tag plus ".UTF-8" must lead back through fromLocale to the same file, so a tag
        // taken from the table selects its language at a first start.
        QCOMPARE(LanguageChoice::fromLocale(tag + QStringLiteral(".UTF-8")), file);
        tags << tag;
    }
    // If no duplicates were removed, no two languages share a tag.
    tags.removeDuplicates();
    QCOMPARE(tags.size(), kShippedLanguages.size());
    QCOMPARE(LanguageChoice::localeTag(QStringLiteral("Klingon")), QString());
}

// In the file column, empty means Test.ini is not written. The code column lets the last row ask
// by path.
void TestLanguages::directionIsTheOwnName_data()
{
    QTest::addColumn<QByteArray>("file"); // the file "Test.ini"; empty: none
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("rightToLeft");
    QTest::newRow("Arabic") << QByteArray("[language]\ntotal=2\n0=العربية\n1=اللغة\n")
                            << QStringLiteral("Test") << true;
    QTest::newRow("Hebrew") << QByteArray("[language]\ntotal=2\n0=\"עברית\"\n1=שפה\n")
                            << QStringLiteral("Test") << true;
    // The first letter decides, not punctuation or digits before it.
    QTest::newRow("Hebrew in brackets")
        << QByteArray("[language]\ntotal=1\n0=\"(1) עברית\"\n") << QStringLiteral("Test") << true;
    QTest::newRow("a Latin name with Arabic after it")
        << QByteArray("[language]\ntotal=1\n0=\"Arabic (العربية)\"\n") << QStringLiteral("Test")
        << false;
    QTest::newRow("German") << QByteArray("[language]\ntotal=2\n0=Deutsch\n1=Sprache\n")
                            << QStringLiteral("Test") << false;
    QTest::newRow("Japanese") << QByteArray("[language]\ntotal=1\n0=日本語\n")
                              << QStringLiteral("Test") << false;
    QTest::newRow("no name") << QByteArray("[main]\ntotal=1\n0=تحرير\n") << QStringLiteral("Test")
                             << false;
    // Bytes that are not valid UTF-8 in the name give left to right.
    QTest::newRow("a name that is not UTF-8")
        << QByteArray("[language]\ntotal=1\n0=\xd8\xa7\xff\n") << QStringLiteral("Test") << false;
    QTest::newRow("no file") << QByteArray() << QStringLiteral("Test") << false;
    // The file exists and its name is Hebrew, but a code given as a path is refused and gives
    // false.
    QTest::newRow("a path") << QByteArray("[language]\ntotal=1\n0=עברית\n")
                            << QStringLiteral("../i18n/Test") << false;
}

// A language is written right to left when the name its file gives itself is.
void TestLanguages::directionIsTheOwnName()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, code);
    QFETCH(bool, rightToLeft);
    ModulesCopy m;
    QVERIFY(m.isValid());
    if (!file.isEmpty())
        QVERIFY(m.write(QStringLiteral("i18n/Test.ini"), file));
    QCOMPARE(LangStrings(m.dir()).isRightToLeft(code), rightToLeft);
}

QTEST_GUILESS_MAIN(TestLanguages)
#include "tst_languages.moc"
