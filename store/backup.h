#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

class SettingsStore;

// One file that holds everything the user made, and its restore.
//
// A backup is JSON: {"format": "meridax-mouse-backup", "version": 1, "program": <version>,
// "created": <time>, "files": [{"name": "setting/p1.bin", "text": <INI text>}, …],
// "settings": {"common/language": "English", "mouse/selectGun": ["0", "1", "2"], …}}. The files
// are the ten profile files, the name lists, the gun file, the automatic-profile rules and every
// macro file, by their path under the modules folder; "settings" holds the user's keys of the
// global file. Nothing shipped is needed to restore it: the device table and the model's traits
// of the global file come with the install and stay as they are.
namespace Backup {

inline constexpr char kFormat[] = "meridax-mouse-backup";
inline constexpr int kVersion = 1;
// Far beyond what ten profiles and hundreds of macros take; a larger file is not one of ours.
inline constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;
inline constexpr qint64 kMaxTextSize = 1024 * 1024;
inline constexpr int kMaxFiles = 2048;
inline constexpr int kMaxNameLength = 200;
inline constexpr int kMaxValueLength = 4096;

// The keys of the global file that are the user's. The others describe the mouse model and the
// device table, which the install brings.
inline constexpr const char* kUserGlobalKeys[] = {"common/language", "mouse/profileNo",
                                                  "mouse/selectGun"};

struct File {
    QString name; // under the modules folder, "setting/p1.bin"
    QByteArray bytes;
};

struct Key {
    QString key;
    QVariant value; // a string or a string list
};

struct Contents {
    QList<File> files;
    QList<Key> keys;
};

// Why a backup is refused or could not be made or restored: one of the texts below with its
// detail in place of %1. The English texts are also the language group "backupRefusal".
struct Refusal {
    enum Code {
        CannotRead,        // %1 the system's reason
        TooLarge,          // %1 the limit in MiB
        NotABackup,        // the file is not a backup of this program
        NewerVersion,      // %1 the backup's version
        NameNotAllowed,    // %1 the name
        NameTwice,         // %1 the name
        UnreadableText,    // %1 the name
        ValueNotAllowed,   // %1 the key
        TooManyFiles,      // %1 the limit
        TextTooLarge,      // %1 the name
        CannotWrite,       // %1 the file and the system's reason
        CannotKeepCurrent, // %1 the system's reason
        CannotReplace,     // %1 the name
        CodeCount
    };
    static constexpr const char* kGroup = "backupRefusal";

    Code code = NotABackup;
    QString detail;

    // The text in English, or in the language of texts (the group's texts, by code) where it has
    // one.
    QString text(const QStringList& texts = {}) const;
    static QStringList englishTexts();
};

// A file of the modules folder that could not be taken into a backup, and why.
struct LeftOut {
    QString name;
    QString reason;
};

// What the user made, read from the modules folder (buffered edits must be on disk), and the files
// left out: one that is not a readable settings text, or larger than a backup takes.
struct Collected {
    Contents contents;
    QList<LeftOut> leftOut;
};
Collected collect(const QString& modulesDir);

// The backup file of contents.
QByteArray toJson(const Contents& contents);

// Reads and checks a whole backup: format, version, names, sizes, every settings text and key.
// Either contents or the reason it is refused.
struct Parsed {
    Contents contents;
    std::optional<Refusal> refusal;
};
Parsed parse(const QByteArray& json);
// The same for a file, whose size is checked before a byte of it is read.
// Opened without blocking: a FIFO, a device or a folder is refused at once.
Parsed parseFile(const QString& path);
// The same for a path in the system's bytes, which need not be UTF-8.
Parsed parseFile(const QByteArray& nativePath);

// True for a name a backup may hold: a profile file, the name lists, the gun file, the automatic
// profile rules, or a macro file "macro/<plain name>.bin".
bool isAllowedName(const QString& name);
// True for an INI text the settings files can be: UTF-8 without NUL, every line empty, a comment,
// a [section] or key=value.
bool isReadableSettingsText(const QByteArray& bytes);

// What a restore would do to each file and key: add it, replace it, or leave it alone ("keep":
// the same already, or not in the backup).
struct Change {
    enum Action { Add, Replace, Keep };
    QString kind; // "file" or "key"
    QString name;
    Action action = Keep;
    friend bool operator==(const Change&, const Change&) = default;
};
QString actionName(Change::Action action);
QList<Change> preview(const Contents& backup, const QString& modulesDir);

// Restores a backup into a modules folder, keeping what it replaces.
//
// Before anything is replaced, the state as it is is written as a backup into dataDir/backups
// (the last five are kept; a file the restore replaces that is no settings text a backup holds is
// kept in it byte for byte, under "originals" in base64, and a restore that cannot keep one is
// refused) and the backup to restore into a journal, dataDir/restore-journal.json.
// Then the files are replaced one by one, each atomically, and the global file gets the user's
// keys; the journal goes last. A restore cut short (the program killed, the power gone) leaves the
// journal, and resumeInterrupted() at the next start carries it to its end: the files are then all
// the restored ones, never a mix. A restore that fails on the way puts the kept state back.
class Restorer {
public:
    static constexpr int kKeptBackups = 5;

    // store: the program's open settings, reopened as their files are replaced (its buffered edits
    // are written first); null where nothing holds them open.
    Restorer(const QString& modulesDir, const QString& dataDir, SettingsStore* store = nullptr);

    struct Outcome {
        std::optional<Refusal> refusal;
        QString kept; // the backup of the state before
        QList<Change> changes;
    };
    Outcome restore(const Contents& backup);

    // Called at every step with a name for it ("kept", "journal", "file <name>", "settings",
    // "done"); tests end the process there.
    std::function<void(const QString& step)> onStep;

    // Carries a restore that was cut short to its end. What happened, for the log; nothing when
    // there was no journal.
    static std::optional<QString> resumeInterrupted(const QString& dataDir);
    static QString journalPath(const QString& dataDir);
    static QString keptFolder(const QString& dataDir);

private:
    bool apply(const Contents& contents, QString* failed);
    void step(const QString& name);

    QString modulesDir_;
    QString dataDir_;
    SettingsStore* store_;
};

} // namespace Backup
