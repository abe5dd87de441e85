/*
 * Makes, reads, previews and restores backups of the user's settings files and a few keys of the
 * global settings file, held as one JSON document. collect() gathers the fixed files and the macro
 * files within a backup's limits, toJson() writes them, and parse() or parseFile() read them back,
 * refusing anything out of bounds with a Refusal code. Restorer::restore() first keeps the current
 * state as a timestamped JSON in the kept folder, then sets the send marker and writes a journal
 * holding the backup. apply() then replaces the files and global keys through a staging folder,
 * and on failure the kept state is applied back. resumeInterrupted() reads a journal left behind
 * and applies it again.
 */
#include "store/backup.h"

#include "store/inifiles.h"
#include "store/langstrings.h"
#include "store/logging.h"
#include "store/sendmarker.h"
#include "store/settingsstore.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSettings>
#include <QStringDecoder>
#include <QStringTokenizer>

#include <algorithm>
#include <array>
#include <iterator>

#include <unistd.h>

namespace Backup {

namespace {

// The journal's format tag, the folder and suffix that every macro name is built from and checked
// against, and the prefix that lets pruning find kept states among other files.
constexpr char kJournalFormat[] = "meridax-mouse-restore-journal";
constexpr char kMacroFolder[] = "macro/";
constexpr char kMacroSuffix[] = ".bin";
constexpr char kKeptPrefix[] = "before-restore-";

// The files a backup holds besides the macros, in the order it holds them.
QStringList wholeFiles()
{
    QStringList names;
    // Profile files are numbered from 1: slot 0 gives setting/p1.bin. The three fixed files follow
    // them.
    for (int slot = 0; slot < SettingsStore::ProfileCount; ++slot)
        names << QStringLiteral("setting/p%1.bin").arg(slot + 1);
    names << QStringLiteral("setting/name.bin") << QStringLiteral("gun/gunData.bin")
          << QStringLiteral("setting/autoProfile.bin");
    return names;
}

bool isUserGlobalKey(const QString& key)
{
    // A linear comparison against kUserGlobalKeys; the list is short and parse() calls this once
    // per key.
    return std::any_of(std::begin(kUserGlobalKeys), std::end(kUserGlobalKeys),
                       [&](const char* k) { return key == QLatin1String(k); });
}

// The English texts of the refusals, by code.
constexpr std::array<const char*, Refusal::CodeCount> kRefusalTexts = {
    "the file cannot be read: %1",
    "the file is larger than %1 MiB, no backup is that large",
    "the file is not a backup of this program",
    "the backup was made by a newer version of this program (format %1)",
    "the backup holds a name that is not allowed: %1",
    "the backup holds %1 twice",
    "the backup holds a settings text that cannot be read: %1",
    "the backup holds a value that is not allowed for %1",
    "the backup holds more than %1 files",
    "the backup holds a settings text larger than 1 MiB: %1",
    "cannot write %1",
    "the state before the restore could not be kept: %1",
    "%1 could not be replaced; the files are as they were",
};

Parsed refuse(Refusal::Code code, const QString& detail = {})
{
    // A Parsed with empty contents and the refusal set; callers test the refusal.
    return {{}, Refusal{code, detail}};
}

// Every file a backup or a restore reads goes through the one reader that never blocks: a FIFO, a
// device or a folder at a settings path is refused at once, and nothing larger than limit is read.
std::optional<QByteArray> readSmallFile(const QString& path, qint64 limit, QString* why)
{
    IniFiles::UserFile file = IniFiles::readUserFile(path, limit);
    // On any refusal the reason text goes to *why, which must not be null, and no bytes are
    // returned.
    if (file.refusal != IniFiles::UserFile::Refusal::None) {
        *why = IniFiles::userFileReason(file, limit);
        return std::nullopt;
    }
    return std::move(file.bytes);
}

QString keyText(const QVariant& value)
{
    // One text form of a value, used both to compare values and to bound their length.
    return IniFiles::text(value);
}

QJsonValue keyToJson(const QVariant& value)
{
    // Lists become JSON arrays of strings and everything else becomes one string; parse() maps
    // these back to a QStringList or a QString.
    if (value.typeId() == QMetaType::QStringList || value.typeId() == QMetaType::QVariantList) {
        QJsonArray list;
        for (const QVariant& v : IniFiles::list(value))
            list.append(v.toString());
        return list;
    }
    return value.toString();
}

// Writes bytes to path so that it is either complete or not there (or as it was).
bool writeWhole(const QString& path, const QByteArray& bytes, QString* why = nullptr)
{
    // QSaveFile writes to a temporary file and renames it at commit(). The folder is then synced
    // by IniFiles::syncFolderOf, and failures report the QSaveFile error text when why is given.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        if (why)
            *why = f.errorString();
        return false;
    }
    IniFiles::syncFolderOf(path);
    return true;
}

QString stagingFolder(const QString& dataDir)
{
    return dataDir + QStringLiteral("/restore-staging");
}

QString modulesPath(const QString& modulesDir, const QString& name)
{
    return modulesDir + u'/' + name;
}

// The bytes of a file of the modules folder as they are now (none for what is no regular file
// within the backup's bounds). exists: there is something at path.
QByteArray fileBytes(const QString& path, bool* exists)
{
    IniFiles::UserFile file = IniFiles::readUserFile(path, kMaxFileSize);
    *exists = file.refusal != IniFiles::UserFile::Refusal::Missing;
    return std::move(file.bytes);
}

bool hasKey(const QList<Key>& keys, const char* key)
{
    return std::any_of(keys.begin(), keys.end(),
                       [key](const Key& k) { return k.key == QLatin1String(key); });
}

// A value of the global file as its readers take it; false for one they would ignore or refuse.
bool isUsableValue(const QString& key, const QVariant& value)
{
    // The language key needs 1 to 64 ASCII letters. mouse/profileNo needs 1 to 6 digits forming a
    // slot that isValidSlot accepts. mouse/selectGun needs a list of at least 3 items, each of 1
    // to 6 digits after trimming. Any other key is refused.
    static const QRegularExpression number(QStringLiteral("^[0-9]{1,6}$"));
    static const QRegularExpression languageName(QStringLiteral("^[A-Za-z]{1,64}$"));
    if (key == QLatin1String(LanguageChoice::kKey))
        return value.typeId() == QMetaType::QString &&
               languageName.match(value.toString()).hasMatch();
    if (key == QLatin1String("mouse/profileNo")) {
        if (value.typeId() != QMetaType::QString || !number.match(value.toString()).hasMatch())
            return false;
        return SettingsStore::isValidSlot(value.toString().toInt());
    }
    if (key == QLatin1String("mouse/selectGun")) {
        const QStringList items = value.toStringList();
        return value.typeId() == QMetaType::QStringList && items.size() >= 3 &&
               std::all_of(items.begin(), items.end(), [](const QString& item) {
                   return number.match(item.trimmed()).hasMatch();
               });
    }
    return false;
}

// The global file with the keys of contents, written to path (a copy of the global file).
bool writeGlobalWithKeys(const QString& global, const QList<Key>& keys, const QString& path)
{
    // A copy left from before is removed; with no global file the copy starts empty and holds only
    // the restored keys.
    QFile::remove(path);
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (QFileInfo::exists(global) && !QFile::copy(global, path))
        return false;
    // A fresh path for Qt's cache of parsed settings files: the copy is read anew.
    {
        // The keys are written into the copy, so every key of the global file that the backup does
        // not name keeps its value.
        QSettings settings(path, QSettings::IniFormat);
        for (const Key& k : keys)
            settings.setValue(k.key, k.value);
        // A restored language is a choice: it no longer follows the session's.
        if (hasKey(keys, LanguageChoice::kKey))
            settings.remove(QLatin1String(LanguageChoice::kFromSystemKey));
        settings.sync();
        if (settings.status() != QSettings::NoError)
            return false;
    }
    // The file is reopened after QSettings has closed it, so that fsync reaches the bytes
    // QSettings wrote.
    QFile f(path);
    return f.open(QIODevice::ReadWrite) && f.flush() && ::fsync(f.handle()) == 0;
}

} // namespace

// ---- Refusals -----------------------------------------------------------------------------------

QString Refusal::text(const QStringList& texts) const
{
    // The translation at the code's index is used unless it is empty. With code NameTwice and
    // detail setting/p1.bin, the English text reads "the backup holds setting/p1.bin twice"; a
    // pattern without %1 ignores the detail.
    const QString translated = texts.value(code);
    const QString pattern =
        translated.isEmpty() ? QString::fromUtf8(kRefusalTexts[size_t(code)]) : translated;
    return pattern.contains(QLatin1String("%1")) ? pattern.arg(detail) : pattern;
}

QStringList Refusal::englishTexts()
{
    QStringList texts;
    for (const char* t : kRefusalTexts)
        texts << QString::fromUtf8(t);
    return texts;
}

// ---- Names and texts ----------------------------------------------------------------------------

bool isAllowedName(const QString& name)
{
    // The length cap is checked first. A fixed file name passes as it stands. A macro name has its
    // folder and suffix cut off (std::size counts the trailing NUL, hence the -1): macro/x.bin
    // leaves x, which must be a plain file name, while macro/.bin leaves nothing and fails.
    if (name.size() > kMaxNameLength)
        return false;
    if (wholeFiles().contains(name))
        return true;
    if (!name.startsWith(QLatin1String(kMacroFolder)) ||
        !name.endsWith(QLatin1String(kMacroSuffix)))
        return false;
    const QString macro = name.mid(qsizetype(std::size(kMacroFolder)) - 1)
                              .chopped(qsizetype(std::size(kMacroSuffix)) - 1);
    return !macro.isEmpty() && IniFiles::isPlainFileName(macro);
}

bool isReadableSettingsText(const QByteArray& bytes)
{
    // A NUL byte or invalid UTF-8 fails the text, and a leading byte-order mark is dropped. Blank
    // lines and lines starting with ; or # are skipped. A line starting with [ must end with ], so
    // [] passes. Any other line needs an = after a key that is not blank: a=1 passes, while =1 and
    // a line without = fail.
    if (bytes.contains('\0'))
        return false;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return false;
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    for (QStringView line : QStringTokenizer(text, u'\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            if (line.size() < 2 || !line.endsWith(u']'))
                return false;
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (equals <= 0 || line.first(equals).trimmed().isEmpty())
            return false;
    }
    return true;
}

// ---- Making a backup ----------------------------------------------------------------------------

Collected collect(const QString& modulesDir)
{
    Collected out;
    QStringList names = wholeFiles();
    const QDir macros(modulesPath(modulesDir, QLatin1String(kMacroFolder)));
    // Macro files are listed sorted by name after the fixed files, so when the count cap is hit
    // the files past it are the ones left out.
    for (const QString& file : macros.entryList({QStringLiteral("*") + QLatin1String(kMacroSuffix)},
                                                QDir::Files, QDir::Name))
        names << QLatin1String(kMacroFolder) + file;

    for (const QString& name : names) {
        const QString path = modulesPath(modulesDir, name);
        // Files that are absent are skipped silently; each other file that cannot be held lands in
        // leftOut with its reason.
        if (!QFileInfo::exists(path))
            continue;
        if (!isAllowedName(name)) {
            out.leftOut.append({name, QStringLiteral("not a name a backup can hold")});
            continue;
        }
        if (out.contents.files.size() >= kMaxFiles) {
            out.leftOut.append({name, QStringLiteral("more files than a backup holds")});
            continue;
        }
        QString why;
        // The read is bounded by kMaxTextSize, the same limit parse() applies to each text.
        const std::optional<QByteArray> bytes = readSmallFile(path, kMaxTextSize, &why);
        if (!bytes)
            out.leftOut.append({name, why});
        else if (!isReadableSettingsText(*bytes))
            out.leftOut.append({name, QStringLiteral("not a readable settings text")});
        else
            out.contents.files.append({name, *bytes});
    }

    const QSettings global(modulesPath(modulesDir, QLatin1String(SettingsStore::kGlobalFile)),
                           QSettings::IniFormat);
    // Only kUserGlobalKeys are taken, and a key absent from the global file is not recorded.
    for (const char* key : kUserGlobalKeys) {
        const QVariant value = global.value(QLatin1String(key));
        if (value.isValid())
            out.contents.keys.append({QLatin1String(key), value});
    }
    return out;
}

QByteArray toJson(const Contents& contents)
{
    QJsonArray files;
    for (const File& f : contents.files)
        files.append(QJsonObject{{QStringLiteral("name"), f.name},
                                 {QStringLiteral("text"), QString::fromUtf8(f.bytes)}});
    QJsonObject settings;
    for (const Key& k : contents.keys)
        settings.insert(k.key, keyToJson(k.value));
    // parse() reads only format, version, files and settings from this object.
    const QJsonObject root{
        {QStringLiteral("format"), QLatin1String(kFormat)},
        {QStringLiteral("version"), kVersion},
        {QStringLiteral("program"), QCoreApplication::applicationVersion()},
        {QStringLiteral("created"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate)},
        {QStringLiteral("files"), files},
        {QStringLiteral("settings"), settings},
    };
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

// ---- Reading a backup ---------------------------------------------------------------------------

Parsed parse(const QByteArray& json)
{
    // The size is checked before any JSON is parsed.
    if (json.size() > kMaxFileSize)
        return refuse(Refusal::TooLarge, QString::number(kMaxFileSize / (1024 * 1024)));
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return refuse(Refusal::NotABackup);
    const QJsonObject root = doc.object();
    if (root.value(QLatin1String("format")).toString() != QLatin1String(kFormat))
        return refuse(Refusal::NotABackup);
    const QJsonValue version = root.value(QLatin1String("version"));
    const double v = version.toDouble(-1);
    // The version must be a JSON number, whole and at least 1: 1.5, 0 or the text "1" are not a
    // backup. A whole number above kVersion is refused as newer, with that number.
    if (!version.isDouble() || v < 1 || v != double(qint64(v)))
        return refuse(Refusal::NotABackup);
    if (v > kVersion)
        return refuse(Refusal::NewerVersion, QString::number(qint64(v)));

    Parsed out;
    const QJsonValue files = root.value(QLatin1String("files"));
    const QJsonValue settings = root.value(QLatin1String("settings"));
    // settings may be absent, but when present it must be an object.
    if (!files.isArray() || !(settings.isObject() || settings.isUndefined()))
        return refuse(Refusal::NotABackup);
    const QJsonArray list = files.toArray();
    // The count is checked before the entries are walked.
    if (list.size() > kMaxFiles)
        return refuse(Refusal::TooManyFiles, QString::number(kMaxFiles));
    QStringList seen;
    for (const QJsonValue& entry : list) {
        const QJsonObject file = entry.toObject();
        const QJsonValue name = file.value(QLatin1String("name"));
        const QJsonValue text = file.value(QLatin1String("text"));
        // toObject() on a non-object gives an empty object, so such an entry would show no name
        // and no text; isObject is tested as well.
        if (!entry.isObject() || !name.isString() || !text.isString())
            return refuse(Refusal::NotABackup);
        const QString n = name.toString();
        if (!isAllowedName(n))
            return refuse(Refusal::NameNotAllowed, n);
        if (seen.contains(n))
            return refuse(Refusal::NameTwice, n);
        seen << n;
        // The limit applies to the UTF-8 bytes that will be written, not to the JSON string.
        const QByteArray bytes = text.toString().toUtf8();
        if (bytes.size() > kMaxTextSize)
            return refuse(Refusal::TextTooLarge, n);
        if (!isReadableSettingsText(bytes))
            return refuse(Refusal::UnreadableText, n);
        out.contents.files.append({n, bytes});
    }
    const QJsonObject keys = settings.toObject();
    for (auto it = keys.begin(); it != keys.end(); ++it) {
        // Only the keys a backup can hold are accepted; any other key refuses the whole backup.
        if (!isUserGlobalKey(it.key()))
            return refuse(Refusal::ValueNotAllowed, it.key());
        QVariant value;
        // A value is a string or an array of strings; numbers, booleans, objects and arrays
        // holding anything else are refused.
        if (it.value().isString()) {
            value = it.value().toString();
        } else if (it.value().isArray()) {
            QStringList items;
            for (const QJsonValue& item : it.value().toArray()) {
                if (!item.isString())
                    return refuse(Refusal::ValueNotAllowed, it.key());
                items << item.toString();
            }
            value = items;
        } else {
            return refuse(Refusal::ValueNotAllowed, it.key());
        }
        // A settings file holds one line per key: no line breaks, nothing unbounded.
        const QString shown = keyText(value);
        if (shown.size() > kMaxValueLength || shown.contains(u'\n') || shown.contains(u'\r') ||
            shown.contains(QChar(0)) || !isUsableValue(it.key(), value))
            return refuse(Refusal::ValueNotAllowed, it.key());
        out.contents.keys.append({it.key(), value});
    }
    return out;
}

Parsed parseFile(const QString& path)
{
    // The path is turned into its native encoding and read by the overload below.
    return parseFile(QFile::encodeName(path));
}

Parsed parseFile(const QByteArray& nativePath)
{
    const IniFiles::UserFile file = IniFiles::readUserFile(nativePath, kMaxFileSize);
    if (file.refusal == IniFiles::UserFile::Refusal::TooLarge)
        return refuse(Refusal::TooLarge, QString::number(kMaxFileSize / (1024 * 1024)));
    if (file.refusal != IniFiles::UserFile::Refusal::None)
        return refuse(Refusal::CannotRead, IniFiles::userFileReason(file, kMaxFileSize));
    return parse(file.bytes);
}

// ---- Preview ------------------------------------------------------------------------------------

QString actionName(Change::Action action)
{
    // Keep breaks out to the return below, so any value that is neither Add nor Replace reads as
    // keep.
    switch (action) {
    case Change::Add:
        return QStringLiteral("add");
    case Change::Replace:
        return QStringLiteral("replace");
    case Change::Keep:
        break;
    }
    return QStringLiteral("keep");
}

QList<Change> preview(const Contents& backup, const QString& modulesDir)
{
    QList<Change> changes;
    QStringList named;
    for (const File& f : backup.files) {
        bool exists = false;
        const QByteArray now = fileBytes(modulesPath(modulesDir, f.name), &exists);
        // Add when nothing is at the path, Keep when the bytes are equal, and otherwise Replace. A
        // path that exists but cannot be read gives empty bytes, so it shows as Replace unless the
        // backup's text is empty too.
        changes.append({QStringLiteral("file"), f.name,
                        !exists          ? Change::Add
                        : now == f.bytes ? Change::Keep
                                         : Change::Replace});
        named << f.name;
    }
    // What the backup does not hold stays as it is.
    const QDir macros(modulesPath(modulesDir, QLatin1String(kMacroFolder)));
    // Macro files the backup does not name are listed as kept, so that the preview shows they
    // survive the restore.
    for (const QString& file : macros.entryList({QStringLiteral("*") + QLatin1String(kMacroSuffix)},
                                                QDir::Files, QDir::Name)) {
        const QString name = QLatin1String(kMacroFolder) + file;
        if (!named.contains(name))
            changes.append({QStringLiteral("file"), name, Change::Keep});
    }
    const QSettings global(modulesPath(modulesDir, QLatin1String(SettingsStore::kGlobalFile)),
                           QSettings::IniFormat);
    for (const Key& k : backup.keys) {
        // A key absent from the global file is an Add; keys are compared by their text form.
        const QVariant now = global.value(k.key);
        changes.append({QStringLiteral("key"), k.key,
                        !now.isValid()                     ? Change::Add
                        : keyText(now) == keyText(k.value) ? Change::Keep
                                                           : Change::Replace});
    }
    return changes;
}

// ---- Restore ------------------------------------------------------------------------------------

Restorer::Restorer(const QString& modulesDir, const QString& dataDir, SettingsStore* store)
    : modulesDir_(QDir(modulesDir).absolutePath()), dataDir_(dataDir), store_(store)
{}

QString Restorer::journalPath(const QString& dataDir)
{
    return dataDir + QStringLiteral("/restore-journal.json");
}

QString Restorer::keptFolder(const QString& dataDir)
{
    return dataDir + QStringLiteral("/backups");
}

void Restorer::step(const QString& name)
{
    if (onStep)
        onStep(name);
}

Restorer::Outcome Restorer::restore(const Contents& backup)
{
    Outcome out;
    // With a store, its pending settings are synced before any file is read, so collect() and
    // preview() see them.
    if (store_)
        store_->syncAll();
    out.changes = preview(backup, modulesDir_);

    // A language the install does not ship would be taken for English at every start.
    const QString i18n = modulesPath(modulesDir_, QStringLiteral("i18n"));
    // The check is made only where the install has an i18n folder: a language value of fr then
    // needs i18n/fr.ini to be a file.
    for (const Key& k : backup.keys) {
        if (k.key == QLatin1String(LanguageChoice::kKey) && QFileInfo(i18n).isDir() &&
            !QFileInfo(i18n + u'/' + k.value.toString() + QStringLiteral(".ini")).isFile()) {
            out.refusal = Refusal{Refusal::ValueNotAllowed, k.key};
            return out;
        }
    }

    // The state as it is, kept first: nothing is replaced unless it could be written. A file the
    // backup replaces that a backup cannot hold as text (not UTF-8, too large, beyond the count)
    // is kept byte for byte among the originals; one that cannot even be read refuses the restore.
    Contents current = collect(modulesDir_).contents;
    QList<File> originals;
    for (const File& f : backup.files) {
        // Files that collect() already holds as text travel in current and need no raw copy.
        const bool held = std::any_of(current.files.begin(), current.files.end(),
                                      [&](const File& c) { return c.name == f.name; });
        if (held)
            continue;
        const QString path = modulesPath(modulesDir_, f.name);
        IniFiles::UserFile file = IniFiles::readUserFile(path, kMaxFileSize);
        // A dangling symbolic link reads as missing but is still something the restore would
        // replace, so it is not skipped.
        if (file.refusal == IniFiles::UserFile::Refusal::Missing && !QFileInfo(path).isSymLink())
            continue;
        // A folder holds no bytes to keep; it cannot be replaced either, and that refusal comes
        // with the state put back.
        if (QFileInfo(path).isDir() && !QFileInfo(path).isSymLink())
            continue;
        if (file.refusal != IniFiles::UserFile::Refusal::None) {
            out.refusal = Refusal{
                Refusal::CannotKeepCurrent,
                QStringLiteral("%1: %2").arg(f.name, IniFiles::userFileReason(file, kMaxFileSize))};
            return out;
        }
        // Only originals that differ from the backup are kept; apply() skips a file whose bytes
        // already match.
        if (file.bytes != f.bytes)
            originals.append({f.name, std::move(file.bytes)});
    }
    const QString keptDir = keptFolder(dataDir_);
    // The stamp is local time to the millisecond; on a clash -2, -3 and so on are appended until
    // the name is free.
    const QString stamp =
        keptDir + u'/' + QLatin1String(kKeptPrefix) +
        QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    QString kept = stamp + QStringLiteral(".json");
    for (int n = 2; QFileInfo::exists(kept); ++n)
        kept = stamp + QStringLiteral("-%1.json").arg(n);
    // The current state is turned into JSON and read back as an object, so that the raw originals
    // can be added beside the files, base64-encoded.
    QJsonObject keptState = QJsonDocument::fromJson(toJson(current)).object();
    if (!originals.isEmpty()) {
        QJsonArray raw;
        for (const File& f : originals)
            raw.append(
                QJsonObject{{QStringLiteral("name"), f.name},
                            {QStringLiteral("base64"), QString::fromLatin1(f.bytes.toBase64())}});
        keptState.insert(QStringLiteral("originals"), raw);
    }
    QString why;
    if (!writeWhole(kept, QJsonDocument(keptState).toJson(QJsonDocument::Indented), &why)) {
        out.refusal = Refusal{Refusal::CannotKeepCurrent, why};
        return out;
    }
    out.kept = kept;
    // The oldest go; names tell the order, but not of two made in the same millisecond.
    QDir keptFolderDir(keptDir);
    // QDir::Time sorts newest first and Reversed puts the oldest first, so takeFirst() removes the
    // oldest until kKeptBackups remain.
    QStringList all =
        keptFolderDir.entryList({QLatin1String(kKeptPrefix) + QStringLiteral("*.json")},
                                QDir::Files, QDir::Time | QDir::Reversed);
    while (all.size() > kKeptBackups)
        keptFolderDir.remove(all.takeFirst());
    step(QStringLiteral("kept"));

    // The mouse gets the restored profile only after the files: until it has it whole, the next
    // start or connection sends it.
    const bool markedBefore = SendMarker::isSet(dataDir_);
    SendMarker::set(dataDir_, QStringLiteral("restore"));

    // The journal names what the files are to become; from here on a restore cut short is carried
    // to its end at the next start.
    const QJsonObject journal{
        {QStringLiteral("format"), QLatin1String(kJournalFormat)},
        {QStringLiteral("modules"), modulesDir_},
        {QStringLiteral("backup"), QJsonDocument::fromJson(toJson(backup)).object()},
    };
    if (!writeWhole(journalPath(dataDir_), QJsonDocument(journal).toJson(QJsonDocument::Compact),
                    &why)) {
        // The journal was not written and no file has been touched, so the restore stops here.
        if (!markedBefore)
            SendMarker::clear(dataDir_);
        out.refusal = Refusal{Refusal::CannotKeepCurrent, why};
        return out;
    }
    step(QStringLiteral("journal"));

    QString failed;
    if (!apply(backup, &failed)) {
        // Back to the state before. If even that fails, the journal stays and the next start
        // finishes the restore.
        QString ignored;
        // The rollback writes back the current texts and the raw originals byte for byte.
        current.files.append(originals);
        // The journal is removed only when the rollback succeeds; otherwise it stays, and the next
        // start applies the backup again.
        if (apply(current, &ignored)) {
            QFile::remove(journalPath(dataDir_));
            if (!markedBefore)
                SendMarker::clear(dataDir_);
        }
        out.refusal = Refusal{Refusal::CannotReplace, failed};
        return out;
    }
    // On success the send marker stays set, and the journal and the staging folder are removed.
    QFile::remove(journalPath(dataDir_));
    IniFiles::syncFolderOf(journalPath(dataDir_));
    QDir(stagingFolder(dataDir_)).removeRecursively();
    step(QStringLiteral("done"));
    return out;
}

bool Restorer::apply(const Contents& contents, QString* failed)
{
    const QString staging = stagingFolder(dataDir_);
    for (const File& f : contents.files) {
        const QString target = modulesPath(modulesDir_, f.name);
        bool exists = false;
        // exists is tested as well because a missing file and an empty one both give empty bytes.
        if (fileBytes(target, &exists) == f.bytes && exists)
            continue;
        // A single staging path serves every file in turn; writeWhole replaces it each time.
        const QString source = staging + QStringLiteral("/file");
        QDir().mkpath(QFileInfo(target).absolutePath());
        // With a store, the replacement goes through the store; without one, the file is replaced
        // atomically.
        const bool replaced = writeWhole(source, f.bytes) &&
                              (store_ ? store_->replaceFile(target, source)
                                      : IniFiles::replaceFileAtomically(source, target));
        if (!replaced) {
            *failed = f.name;
            return false;
        }
        step(QStringLiteral("file ") + f.name);
    }

    const QString global = modulesPath(modulesDir_, QLatin1String(SettingsStore::kGlobalFile));
    const QSettings now(global, QSettings::IniFormat);
    // The global file is left alone only when every key is present with the same text and no
    // language choice would have to drop the follow-the-session key that writeGlobalWithKeys
    // removes.
    const bool same = std::all_of(contents.keys.begin(), contents.keys.end(),
                                  [&](const Key& k) {
                                      return now.value(k.key).isValid() &&
                                             keyText(now.value(k.key)) == keyText(k.value);
                                  }) &&
                      !(hasKey(contents.keys, LanguageChoice::kKey) &&
                        now.contains(QLatin1String(LanguageChoice::kFromSystemKey)));
    if (!same) {
        // Each time a path of its own, so that Qt's cache of settings files never serves an
        // earlier copy.
        const QString source = staging + QStringLiteral("/global-") +
                               QString::number(QDateTime::currentMSecsSinceEpoch()) +
                               QStringLiteral(".bin");
        const bool replaced = writeGlobalWithKeys(global, contents.keys, source) &&
                              (store_ ? store_->replaceGlobalFile(source)
                                      : IniFiles::replaceFileAtomically(source, global));
        // The staged copy is removed whether or not the replacement succeeded.
        QFile::remove(source);
        if (!replaced) {
            *failed = QLatin1String(SettingsStore::kGlobalFile);
            return false;
        }
        step(QStringLiteral("settings"));
    }
    return true;
}

std::optional<QString> Restorer::resumeInterrupted(const QString& dataDir)
{
    const QString path = journalPath(dataDir);
    if (!QFileInfo::exists(path))
        return std::nullopt;
    QString why;
    // The journal embeds a backup that parse() bounds at kMaxFileSize, and its own read allows
    // four times that.
    const std::optional<QByteArray> bytes = readSmallFile(path, 4 * kMaxFileSize, &why);
    // A journal that cannot be read or parsed becomes an empty object and fails the format test
    // below.
    const QJsonObject journal = bytes ? QJsonDocument::fromJson(*bytes).object() : QJsonObject();
    const QString modules = journal.value(QLatin1String("modules")).toString();
    // The embedded backup is turned back into JSON and passes the same checks as any backup.
    const Parsed backup = parse(QJsonDocument(journal.value(QLatin1String("backup")).toObject())
                                    .toJson(QJsonDocument::Compact));
    if (journal.value(QLatin1String("format")).toString() != QLatin1String(kJournalFormat) ||
        modules.isEmpty() || !QFileInfo(modules).isDir() || backup.refusal) {
        // Written whole or not at all, so a journal like this was never one of ours: the files
        // were not touched on its account.
        QFile::remove(path + QStringLiteral(".bad"));
        // An older .bad file is removed first, because QFile::rename does not replace an existing
        // file.
        QFile::rename(path, path + QStringLiteral(".bad"));
        return QStringLiteral("a restore journal that cannot be read was put aside: %1.bad")
            .arg(path);
    }
    // The Restorer made here has no store, so apply() replaces files with
    // IniFiles::replaceFileAtomically.
    Restorer again(modules, dataDir);
    QString failed;
    // On failure the journal stays in place, so the next start tries again.
    if (!again.apply(backup.contents, &failed))
        return QStringLiteral("a restore cut short could not be finished (%1); trying again at "
                              "the next start")
            .arg(failed);
    // On success the journal's removal is synced to its folder and the staging folder is cleared.
    QFile::remove(path);
    IniFiles::syncFolderOf(path);
    QDir(stagingFolder(dataDir)).removeRecursively();
    return QStringLiteral("a restore cut short was finished in %1").arg(modules);
}

} // namespace Backup
