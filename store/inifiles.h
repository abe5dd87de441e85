#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QSettings>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <QVariantList>

#include <optional>

// Small helpers shared by everything that reads or replaces the INI files under the modules folder.
namespace IniFiles {

// The text of a stored value. Qt reads an unquoted value that contains commas as a list of strings;
// such a list is joined back with sep, so a hand-edited text keeps its words.
QString text(const QVariant& value, QStringView sep = u", ");

// The stored value as a list: empty when the key is absent or holds a single plain value (a string
// is never split into characters).
QVariantList list(const QVariant& value);

// True when name can be used as a file name inside one folder: no path separator, no control
// character, not "." or "..". Names from the user are checked with it before they touch the disk.
bool isPlainFileName(const QString& name);

// Copies source over target so that target is either its old self or a complete copy, never a mix
// (written to a temporary file beside target, synced, renamed over it, and the folder synced, so
// the replacement survives a power cut once this returns). Returns false, with target untouched,
// when source cannot be read or the copy cannot be completed. A source that is target itself
// succeeds without writing.
bool replaceFileAtomically(const QString& source, const QString& target);

// Makes the entries of the folder holding path durable (a rename or a new file in it). False when
// the folder cannot be opened or synced.
bool syncFolderOf(const QString& path);

// Qt keeps the parsed content of a settings file after its last QSettings is gone and reuses it for
// the next QSettings on the same path while the file's size and modification time are unchanged.
// Call this before a different file appears at path (path must not exist at that moment): it drops
// what Qt remembers, so the next reader parses the new file.
void forgetCachedSettings(const QString& path);

// The same for a file that is replaced while Qt may remember the old one (oldSize -1: there was
// none): a replacement of the same size within the same clock tick gets a later modification time.
void keepApartFromCache(const QString& path, qint64 oldSize, const QDateTime& oldTime);

// A file the user chose (an import): read without ever blocking the caller. It is opened without
// blocking and taken only when it is a regular file of at most maxBytes; a FIFO, a folder, a device
// or a larger file is refused at once, before a byte is read.
struct UserFile {
    enum class Refusal { None, Missing, NotARegularFile, TooLarge, Unreadable };
    Refusal refusal = Refusal::None;
    QByteArray bytes;
    QString reason; // the system's words where it gave some
};
UserFile readUserFile(const QString& path, qint64 maxBytes);
// The same for a path given as the system's bytes (a command line's argument that need not be
// UTF-8).
UserFile readUserFile(const QByteArray& nativePath, qint64 maxBytes);
// The system's words for a refusal of readUserFile ("it is not a regular file", …).
QString userFileReason(const UserFile& file, qint64 maxBytes);

// Writes bytes as the file target so that target is either its old self (or absent) or the
// complete new one: a temporary file beside it, synced, then renamed into place. With
// mayReplace false an existing target is never touched (false then). False, with target as it
// was, when anything fails.
bool writeFileAtomically(const QByteArray& bytes, const QString& target, bool mayReplace);

// Why a write into path fails now, in the system's words ("No space left on device", "Permission
// denied", …), found by trying a write of the file's size beside it; a short text of our own when
// the trial succeeds.
QString writeFailureReason(const QString& path);

// Settings files are a few KiB; Qt parses a file whole, and a file of many MiB would hold the
// program for seconds to minutes. The same bound serves imports.
inline constexpr qint64 kMaxSettingsFile = 1 << 20;

// Why the file at path cannot be opened as settings without harm: not a regular file (a FIFO
// would block the reader, a folder reads as nothing), or larger than kMaxSettingsFile. Empty when
// it can, or when there is no file.
QString unusableSettingsFile(const QString& path);

// The first free name of the form path + suffix, path + suffix + ".1", … (for a file kept aside).
QString freeNameBeside(const QString& path, const QString& suffix);

// What Qt's INI reader makes of some bytes: its status and every key with its value. The bytes
// are parsed in memory (no file is written), exactly as a settings file holding them would be.
// Nothing when the system gives no memory file.
struct ParsedSettings {
    QSettings::Status status = QSettings::NoError;
    QMap<QString, QVariant> values;
};
std::optional<ParsedSettings> parseSettings(const QByteArray& bytes);

// Whether the file of settings (just synced) holds what settings holds in memory, and if not, why.
// Qt reports success for a file that a full disk cut short; this reads it back. A file that does
// not hold it is put back to lastGood, so that it is never left half-written. Empty when it does
// hold it.
QString checkWritten(const QSettings& settings, const std::optional<QByteArray>& lastGood);

// The bytes of a settings file as it is now, to put back should a write go wrong; nothing when
// there is no file (or none that can be read without harm).
std::optional<QByteArray> currentBytes(const QString& path);

// True when a settings key is plain text: no control character and nothing that was not valid
// text in the file (a key of a binary file).
bool isPlainKey(const QString& key);

} // namespace IniFiles
