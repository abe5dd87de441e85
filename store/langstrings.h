#pragma once

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QProcessEnvironment>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

class QSettings;

// A language file of the folder: its code (the file name without ".ini") and the name it gives
// itself, in its own language ("Deutsch", "日本語"); the code where the file names none.
struct LanguageEntry {
    QString code;
    QString name;
    bool operator==(const LanguageEntry&) const = default;
};

// The texts of one page group from a language file "i18n/<code>.ini" (UTF-8). A group holds
// "total" and the keys 0 … total − 1; the file is never written. It is opened without blocking and
// read only when it is a regular file (a FIFO or a device at its path is refused at once); the
// last file read is kept parsed while its size and time stay the same.
class LangStrings {
public:
    // Beyond any real group; keeps a garbled "total" from building a huge list.
    static constexpr int MaxTexts = 4096;
    // A language file is a few kilobytes; a larger file than this is not read at all.
    static constexpr qint64 MaxFileBytes = 1024 * 1024;
    // The longest real text is a paragraph of the device notice; a longer one is cut to this.
    static constexpr int MaxTextLength = 1024;
    // The group in which a file names itself: text 0 its own name, text 1 the word "Language".
    static constexpr const char* kLanguageGroup = "language";

    explicit LangStrings(const QString& modulesDir = QStringLiteral("./modules"));

    // total texts in key order; a missing key gives an empty text at its place, and so does a text
    // that is not valid UTF-8. A missing, unreadable or oversized file or group, an unreadable
    // total, or a code that is not a plain file name give an empty list.
    QStringList getLangStrings(const QString& typeStr, const QString& langCode) const;

    // The group's texts in that language where it has them, English's elsewhere, text by text:
    // the result is as long as the longer of the two, and an empty or missing text of the
    // language takes the English one.
    QStringList texts(const QString& group, const QString& langCode,
                      const QStringList& english) const;
    static QStringList withFallback(const QStringList& texts, const QStringList& english);

    // The language files of the folder, ordered by their own names.
    QList<LanguageEntry> languages() const;
    QStringList codes() const;
    bool isShipped(const QString& langCode) const;
    // Whether the language is written right to left, as the name the file gives itself is
    // ("العربية", "עברית"): the window is then laid out mirrored. False without a name.
    bool isRightToLeft(const QString& langCode) const;

private:
    QString path(const QString& langCode) const;
    // Warns once per file and reason, so that loading a dozen groups does not repeat it.
    void warnOnce(const QString& what) const;

    // The keys of a language file; nothing when it cannot be read without harm.
    const QMap<QString, QVariant>* values(const QString& file) const;

    QString dir_;
    mutable QSet<QString> warned_;
    struct Parsed {
        QString file;
        qint64 size = -1;
        QDateTime time;
        QMap<QString, QVariant> values;
    };
    mutable Parsed last_;
};

// Which language the program speaks. The global key common/language holds it; while the user has
// not chosen one, the program follows the session's locale and marks the stored value as taken from
// the system (common/languageFromSystem), so that a later start follows the locale again.
namespace LanguageChoice {

constexpr const char* kKey = "common/language";
constexpr const char* kFromSystemKey = "common/languageFromSystem";
// Spoken when the session asks for no shipped language.
constexpr const char* kDefault = "English";

// The language file a locale name asks for: "de_DE.UTF-8" → "German", "zh_TW" →
// "ChineseTraditional", "pt_PT" → "PortuguesePortugal", "pt" and "pt_BR" → "PortugueseBrazil",
// "nn_NO" → "NorwegianBokmal"; "" for "C", "POSIX" and languages without a file of their own.
QString fromLocale(const QString& locale);

// The tag of a language file's language in desktop entries and AppStream metadata: "German" →
// "de", "PortugueseBrazil" → "pt_BR"; "" for a file the locale table does not know.
QString localeTag(const QString& file);

// Every language file the locale table knows, each once: the languages the program ships.
QStringList files();

// The shipped language the session asks for: each entry of LANGUAGE (a colon list) in turn, then
// the locale of messages, which is the first of LC_ALL, LC_MESSAGES and LANG that is set and not
// empty.
// "" when none of them names a shipped language.
QString fromEnvironment(const QProcessEnvironment& env, const QStringList& shipped);

struct Start {
    QString language; // the language to speak
    bool fromSystem;  // taken from the locale (or the default), not chosen by the user
    bool refused;     // the stored value named a path and was not used
};

// At start: the user's choice when there is one (a plain file name, which keeps even when its file
// is missing: every text then falls back to English); otherwise the session's language or the
// default, which is stored, marked as taken from the system. A stored value that names a path is
// refused, logged (mouse.store) and replaced.
Start atStart(QSettings& global, const QProcessEnvironment& env, const QStringList& shipped);

// The user's choice: stores code and drops the mark of a language taken from the system. Refuses,
// and logs, a code that is not a shipped language.
bool choose(QSettings& global, const QString& code, const QStringList& shipped);

// The language in use as stored; "" when none is.
QString stored(const QSettings& global);

} // namespace LanguageChoice

// The texts of the tray notifications of the native side, from the language group "other": text k
// announces DPI stage k + 1 (k < 7), text 7 every other stage. "DPI Switch to" until loaded.
class NotificationTexts {
public:
    static constexpr const char* kGroup = "other";
    static constexpr int kCount = 8;

    // Takes the first eight texts of the group; with fewer, the others keep their value.
    void load(const QStringList& groupTexts);
    QString dpiSwitch(int stage) const;
    const QStringList& all() const { return texts_; }

    // The English texts, which stand in for empty or missing ones of a language.
    static QStringList english();

private:
    QStringList texts_ = QStringList(kCount, QStringLiteral("DPI Switch to"));
};
