/*
 * Turns the language files "i18n/<code>.ini" into lists of texts and decides which language the
 * program speaks. getLangStrings asks values for the parsed keys. values keeps one parsed file in
 * last_ and reuses it while the path, size and modification time stay the same; otherwise it
 * rereads through IniFiles::readUserFile and parseSettings. LanguageChoice maps locale names to
 * file names through the ordered kLocales table, where the first matching row wins. atStart and
 * choose read and write the two global keys kKey and kFromSystemKey. NotificationTexts holds eight
 * fixed slots filled from the "other" group.
 */
#include "store/langstrings.h"

#include "store/inifiles.h"
#include "store/logging.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>

#include <algorithm>
#include <array>

namespace {

// A literal, not a QString: the language list may be asked for during static initialisation.
constexpr QLatin1String kSuffix(".ini");

} // namespace

// The folder ends in a slash so that path can simply append code and suffix: "./modules" and
// "German" give "./modules/i18n/German.ini".
LangStrings::LangStrings(const QString& modulesDir) : dir_(modulesDir + QStringLiteral("/i18n/")) {}

QString LangStrings::path(const QString& langCode) const
{
    return dir_ + langCode + kSuffix;
}

void LangStrings::warnOnce(const QString& what) const
{
    // warned_ is keyed by the whole message, so the same file and reason is logged once per
    // object; a message with a different count or index counts as new.
    if (warned_.contains(what))
        return;
    warned_.insert(what);
    qCWarning(lcStore).noquote() << what;
}

QStringList LangStrings::getLangStrings(const QString& typeStr, const QString& langCode) const
{
    // Checking the code before building a path keeps a code such as "../x" from naming a file
    // outside the i18n folder.
    if (!IniFiles::isPlainFileName(langCode))
        return {};
    const QString file = path(langCode);
    const QMap<QString, QVariant>* settings = values(file);
    if (!settings)
        return {};
    const QString group = typeStr + u'/';
    bool ok = false;
    // total goes through IniFiles::text because an unquoted value with commas would come back as a
    // list; a text such as "12abc" fails toInt, and the group then has no texts.
    int total =
        IniFiles::text(settings->value(group + QStringLiteral("total"))).trimmed().toInt(&ok);
    // The clamp bounds the list: "-3" gives 0 texts and "100000" gives 4096.
    total = ok ? std::clamp(total, 0, MaxTexts) : 0;
    QStringList texts;
    texts.reserve(total);
    for (int i = 0; i < total; ++i) {
        // A missing key gives an empty text at its index, so later texts keep their positions.
        QString text = IniFiles::text(settings->value(group + QString::number(i)));
        // Bytes that are no UTF-8 arrive as replacement characters: the text is garbled.
        if (text.contains(QChar::ReplacementCharacter)) {
            warnOnce(QStringLiteral("Language file %1: text %2%3 is not UTF-8: not used")
                         .arg(file, group)
                         .arg(i));
            // The text is cleared rather than dropped so the indices stay aligned; withFallback
            // then puts the English text there.
            text.clear();
        } else if (text.size() > MaxTextLength) {
            warnOnce(QStringLiteral("Language file %1: text %2%3 has %4 characters: cut to %5")
                         .arg(file, group)
                         .arg(i)
                         .arg(text.size())
                         .arg(MaxTextLength));
            text.truncate(MaxTextLength);
        }
        texts.append(text);
    }
    return texts;
}

const QMap<QString, QVariant>* LangStrings::values(const QString& file) const
{
    const QFileInfo info(file);
    // A cache hit needs the same path, still a regular file, the same size and the same
    // modification time; a change to any of them forces a fresh read.
    if (last_.file == file && info.isFile() && info.size() == last_.size &&
        info.lastModified() == last_.time)
        return &last_.values;
    // last_ is reset before the read so that a failed read leaves no older file's keys behind. The
    // pointer returned below stays valid only until the next call of values.
    last_ = {};
    const IniFiles::UserFile read = IniFiles::readUserFile(file, MaxFileBytes);
    if (read.refusal == IniFiles::UserFile::Refusal::Missing)
        return nullptr;
    if (read.refusal == IniFiles::UserFile::Refusal::TooLarge) {
        warnOnce(QStringLiteral("Language file %1 is %2 bytes, more than %3: not read")
                     .arg(file)
                     .arg(QFileInfo(file).size())
                     .arg(MaxFileBytes));
        return nullptr;
    }
    if (read.refusal != IniFiles::UserFile::Refusal::None) {
        warnOnce(QStringLiteral("Language file %1 is not read: %2")
                     .arg(file, IniFiles::userFileReason(read, MaxFileBytes)));
        return nullptr;
    }
    // When parseSettings gives nothing, no memory file was available; nothing is cached and the
    // caller gets no texts.
    std::optional<IniFiles::ParsedSettings> parsed = IniFiles::parseSettings(read.bytes);
    if (!parsed)
        return nullptr;
    last_ = {file, read.bytes.size(), info.lastModified(), std::move(parsed->values)};
    return &last_.values;
}

QStringList LangStrings::withFallback(const QStringList& texts, const QStringList& english)
{
    QStringList out;
    // Out-of-range value(i) gives an empty text. For example, texts ["Hallo", ""] and English
    // ["Hello", "Bye", "Ok"] give ["Hallo", "Bye", "Ok"].
    const qsizetype n = std::max(texts.size(), english.size());
    out.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
        const QString own = texts.value(i);
        out.append(own.isEmpty() ? english.value(i) : own);
    }
    return out;
}

QStringList LangStrings::texts(const QString& group, const QString& langCode,
                               const QStringList& english) const
{
    return withFallback(getLangStrings(group, langCode), english);
}

QStringList LangStrings::codes() const
{
    QStringList codes;
    // Only readable regular files matching "*.ini" are listed, sorted by file name; chopped strips
    // the suffix, so "German.ini" becomes "German".
    const QStringList files = QDir(dir_).entryList({QStringLiteral("*") + kSuffix},
                                                   QDir::Files | QDir::Readable, QDir::Name);
    for (const QString& f : files)
        codes.append(f.chopped(kSuffix.size()));
    return codes;
}

QList<LanguageEntry> LangStrings::languages() const
{
    QList<LanguageEntry> list;
    for (const QString& code : codes()) {
        // Text 0 of the "language" group is the file's own name. Each file is read in turn, so
        // afterwards the cache holds only the last one.
        const QString name =
            getLangStrings(QString::fromLatin1(kLanguageGroup), code).value(0).trimmed();
        list.append({code, name.isEmpty() ? code : name});
    }
    // In alphabetical order whatever the session's language, so that "Čeština" stands beside
    // "Dansk" and each script keeps to its own block.
    const QCollator collator{QLocale(QLocale::English)};
    // The collator uses an English locale so the order does not depend on the session. stable_sort
    // keeps files with equal names in file-name order.
    std::stable_sort(list.begin(), list.end(),
                     [&collator](const LanguageEntry& a, const LanguageEntry& b) {
                         return collator.compare(a.name, b.name) < 0;
                     });
    return list;
}

bool LangStrings::isRightToLeft(const QString& langCode) const
{
    // QString::isRightToLeft looks at the first character with a strong direction; an empty or
    // missing name gives false.
    return getLangStrings(QString::fromLatin1(kLanguageGroup), langCode).value(0).isRightToLeft();
}

bool LangStrings::isShipped(const QString& langCode) const
{
    // The empty code is excluded explicitly; otherwise path would name a file called ".ini".
    return IniFiles::isPlainFileName(langCode) && !langCode.isEmpty() &&
           QFileInfo(path(langCode)).isFile();
}

// ---- Language choice ----------------------------------------------------------------------------

namespace LanguageChoice {

namespace {

// One row per language that has a file: the locale's language, the territories or scripts that
// choose the row (none: any), and the tag that desktop entries and AppStream give the file's
// language (on the file's first row only).
struct LocaleRow {
    const char* language;
    std::array<const char*, 4> variants;
    const char* file;
    const char* tag = nullptr;
};

// Order matters because fromLocale returns the first matching row: each row with variants stands
// before its language's catch-all row. Rows without a tag are aliases, and files and localeTag
// skip them, so each file is listed once.
constexpr LocaleRow kLocales[] = {
    {"zh", {"TW", "HK", "MO", "Hant"}, "ChineseTraditional", "zh_TW"},
    {"zh", {}, "ChineseSimplified", "zh_CN"},
    {"en", {}, "English", "en"},
    {"de", {}, "German", "de"},
    {"fr", {}, "French", "fr"},
    {"es", {}, "Spanish", "es"},
    {"it", {}, "Italian", "it"},
    // Brazil's Portuguese is the one spoken where the locale names no territory.
    {"pt", {"PT"}, "PortuguesePortugal", "pt_PT"},
    {"pt", {}, "PortugueseBrazil", "pt_BR"},
    {"pl", {}, "Polish", "pl"},
    {"ru", {}, "Russian", "ru"},
    {"ja", {}, "Japanese", "ja"},
    {"ko", {}, "Korean", "ko"},
    {"nl", {}, "Dutch", "nl"},
    {"sv", {}, "Swedish", "sv"},
    {"da", {}, "Danish", "da"},
    // Nynorsk and the bare "no" read Bokmål better than English.
    {"nb", {}, "NorwegianBokmal", "nb"},
    {"no", {}, "NorwegianBokmal"},
    {"nn", {}, "NorwegianBokmal"},
    {"fi", {}, "Finnish", "fi"},
    {"cs", {}, "Czech", "cs"},
    {"sk", {}, "Slovak", "sk"},
    {"hu", {}, "Hungarian", "hu"},
    {"ro", {}, "Romanian", "ro"},
    {"tr", {}, "Turkish", "tr"},
    {"el", {}, "Greek", "el"},
    {"uk", {}, "Ukrainian", "uk"},
    {"vi", {}, "Vietnamese", "vi"},
    {"th", {}, "Thai", "th"},
    {"id", {}, "Indonesian", "id"},
    {"ar", {}, "Arabic", "ar"},
    // "iw" is Hebrew's code before 1989, still found in old locales.
    {"he", {}, "Hebrew", "he"},
    {"iw", {}, "Hebrew"},
};

bool rowMatches(const LocaleRow& row, const QString& language, const QStringList& parts)
{
    if (language != QLatin1String(row.language))
        return false;
    // Rows written with {} have every variant null, so a null first entry means the row takes any
    // territory or script.
    if (!row.variants[0])
        return true;
    for (const char* v : row.variants) {
        // The comparison ignores case, so "zh_hk" picks the Traditional row, and so do
        // "zh-Hant-TW" (parts "Hant", "TW") and "zh@Hant" (parts "Hant").
        if (v && parts.contains(QLatin1String(v), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QString text(const QSettings& global, const char* key)
{
    return IniFiles::text(global.value(QLatin1String(key)));
}

} // namespace

QString fromLocale(const QString& locale)
{
    // language[_territory][.codeset][@modifier]; a script may come as the modifier or, in the
    // form other systems use, as a part ("zh-Hant-TW").
    QString name = locale.trimmed();
    QString modifier;
    // The modifier is cut first because it follows the codeset: "sr_RS.UTF-8@latin" gives modifier
    // "latin" and name "sr_RS". Cutting at the dot first would lose the modifier.
    if (const qsizetype at = name.indexOf(u'@'); at >= 0) {
        modifier = name.mid(at + 1);
        name.truncate(at);
    }
    if (const qsizetype dot = name.indexOf(u'.'); dot >= 0)
        name.truncate(dot);
    QStringList parts = name.split(QRegularExpression(QStringLiteral("[_-]")), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return {};
    // Only the language is lowered ("DE_de" gives "de"); parts keep their case because rowMatches
    // ignores it. "C" and "POSIX" give a language with no row, hence "".
    const QString language = parts.takeFirst().toLower();
    if (!modifier.isEmpty())
        parts.append(modifier);
    for (const LocaleRow& row : kLocales) {
        if (rowMatches(row, language, parts))
            return QString::fromLatin1(row.file);
    }
    return {};
}

QString localeTag(const QString& file)
{
    for (const LocaleRow& row : kLocales) {
        if (row.tag && file == QLatin1String(row.file))
            return QString::fromLatin1(row.tag);
    }
    return {};
}

QStringList files()
{
    QStringList list;
    for (const LocaleRow& row : kLocales) {
        if (row.tag)
            list.append(QString::fromLatin1(row.file));
    }
    return list;
}

QString fromEnvironment(const QProcessEnvironment& env, const QStringList& shipped)
{
    const auto shippedFile = [&shipped](const QString& locale) {
        const QString file = fromLocale(locale);
        // A locale whose file is not in shipped counts as no answer.
        return shipped.contains(file) ? file : QString();
    };
    const QStringList wanted =
        env.value(QStringLiteral("LANGUAGE")).split(u':', Qt::SkipEmptyParts);
    // Entries of LANGUAGE are tried in order; an entry without a shipped file is skipped.
    for (const QString& entry : wanted) {
        if (const QString file = shippedFile(entry); !file.isEmpty())
            return file;
    }
    // Unlike LANGUAGE, only the first variable that is set counts: LC_ALL "xx_XX" with no file
    // gives "" even when LANG names a shipped language.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString locale = env.value(QLatin1String(variable));
        if (!locale.isEmpty())
            return shippedFile(locale);
    }
    return {};
}

QString stored(const QSettings& global)
{
    return text(global, kKey);
}

Start atStart(QSettings& global, const QProcessEnvironment& env, const QStringList& shipped)
{
    const QString current = stored(global);
    const bool fromSystem = global.value(QLatin1String(kFromSystemKey)).toBool();
    bool refused = false;
    // A refused value is not returned; control falls through to the environment, and the stored
    // value is overwritten with that result.
    if (!current.isEmpty() && !IniFiles::isPlainFileName(current)) {
        qCWarning(lcStore).noquote()
            << QStringLiteral("%1 \"%2\" names a path, not a language file: refused")
                   .arg(QLatin1String(kKey), current);
        refused = true;
    } else if (!current.isEmpty() && !fromSystem) {
        if (!shipped.contains(current))
            qCWarning(lcStore).noquote()
                << QStringLiteral("Language \"%1\" has no file: its texts are English")
                       .arg(current);
        return {current, false, false};
    }

    QString language = fromEnvironment(env, shipped);
    if (language.isEmpty())
        language = QString::fromLatin1(kDefault);
    // The settings are written only when something changes: the language when it differs, the mark
    // only when it was not yet set.
    if (current != language)
        global.setValue(QLatin1String(kKey), language);
    if (!fromSystem)
        global.setValue(QLatin1String(kFromSystemKey), true);
    return {language, true, refused};
}

bool choose(QSettings& global, const QString& code, const QStringList& shipped)
{
    if (!IniFiles::isPlainFileName(code) || !shipped.contains(code)) {
        qCWarning(lcStore).noquote()
            << QStringLiteral("Language \"%1\" is not one of the shipped languages: not chosen")
                   .arg(code);
        return false;
    }
    global.setValue(QLatin1String(kKey), code);
    // Removing the mark makes the next atStart keep this code instead of following the locale.
    global.remove(QLatin1String(kFromSystemKey));
    return true;
}

} // namespace LanguageChoice

// ---- Notification texts -------------------------------------------------------------------------

void NotificationTexts::load(const QStringList& groupTexts)
{
    // At most kCount texts are taken and extra ones are ignored; with fewer, the remaining slots
    // keep their earlier values.
    for (int i = 0; i < kCount && i < groupTexts.size(); ++i)
        texts_[i] = groupTexts[i];
}

QString NotificationTexts::dpiSwitch(int stage) const
{
    // Stages 1 to 7 take texts_[stage − 1]; any other stage (0, negative, 8 or more) takes
    // texts_[7]. For example, stage 3 gives index 2 and stage 9 gives index 7.
    return stage >= 1 && stage < kCount ? texts_[stage - 1] : texts_[kCount - 1];
}

QStringList NotificationTexts::english()
{
    QStringList texts;
    // This gives "DPI Switch to 1" through "DPI Switch to 8", one per slot in the same order as
    // texts_.
    for (int stage = 1; stage <= kCount; ++stage)
        texts.append(QStringLiteral("DPI Switch to %1").arg(stage));
    return texts;
}
