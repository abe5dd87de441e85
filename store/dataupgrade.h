#pragma once

#include <QByteArray>
#include <QString>
#include <QVersionNumber>

// Keeps a per-user copy of the modules folder (made when the program's own folder cannot be
// written) in step with the installed data it came from.
//
// The installed modules folder carries a stamp, "data.version", written by the build: the
// program's version and a digest of the shipped files. The copy keeps the stamp of the data it last
// took. When the installed stamp is newer (a higher version, or the same version with other
// contents), the shipped data in the copy is brought up to date:
// - the global file takes the installed device table (its numbered sections and
//   common/deviceCount); its other keys are the user's and stay, and keys it lacks are added;
// - the language files, the images and the factory copies (apConfigD.bin, pD.bin), which the
//   program never writes, are replaced.
// Everything else is the user's (profiles, name lists, gun data, macros) and is only copied when
// missing. An older installed stamp changes nothing, so a downgrade never rolls a copy back.
namespace DataUpgrade {

inline constexpr char kStampFile[] = "data.version";

struct Stamp {
    QVersionNumber version; // null when there is no stamp
    QByteArray digest;
};

// The stamp in a file of lines "version=<x.y>" and "digest=<hex>"; a null version when the file
// is missing or holds no version.
Stamp readStamp(const QString& path);

// Whether installed data is newer than the copy's. A copy without a stamp predates stamps and is
// older than any stamped install; an install without a stamp is newer than nothing.
bool isNewer(const Stamp& installed, const Stamp& copy);

// Brings the copy (a modules folder) up to date with the installed modules folder, as above, and
// copies every installed file the copy lacks. False when a file could not be read or written
// (logged in mouse.store); the copy's stamp then stays as it was, so the next start tries again.
bool refreshCopy(const QString& installed, const QString& copy);

// The global file at copyPath takes the device table of the one at installedPath and the keys it
// lacks; its other keys stay. False, with the file unchanged, when either cannot be read or the
// result cannot be written.
bool mergeGlobalFile(const QString& installedPath, const QString& copyPath);

} // namespace DataUpgrade
