#pragma once

#include "store/inifiles.h"
#include "store/refusals.h"

#include <QString>
#include <QStringList>
#include <QVariant>

class FileDialogs;
class QSettings;
class SettingsStore;

// One INI file per macro, "macro/<name>.bin" under the modules folder:
//   [config] index, total (number of actions), repeat, did (-1)
//   [macro]  0, 1, … : action records "<type digit>,<info>"
// plus the rewrites of the profiles' macro slot names that a rename or delete needs. A name that is
// not a plain file name (a path separator, "." or "..", a control character) is refused as a
// missing file would be, and touches no file.
class MacroFiles {
public:
    // Beyond any macro the editor can record; keeps a garbled "total" from building a huge list.
    static constexpr int MaxRecords = 1024;
    // Macros are a few KiB; anything beyond is not one.
    static constexpr qint64 MaxImportBytes = 1 << 20;

    MacroFiles(SettingsStore& store, FileDialogs& dialogs) : store_(store), dialogs_(dialogs) {}

    // Creates the file (an existing one keeps its other keys) with index, total 0, repeat 1 and
    // did -1. True, or false for a refused name.
    bool createMacroIni(const QString& name, uint macroIndex);
    // Replaces the actions and the repeat count (stored as given); false (nothing written) when the
    // file is missing.
    bool saveMacroIni(const QString& name, const QStringList& macros, const QVariant& repeat);
    // The action records in order followed by the repeat count; empty when the file is missing
    // (or is no file that can be read without harm). Only records that exist are loaded, however
    // many "total" claims; a delay that is not a finite number of milliseconds of at least 0
    // loads as 0, with one log line for the file.
    QStringList loadMacroIni(const QString& name) const;
    // True when the file existed and was removed.
    bool deleteMacroIni(const QString& name);
    // Renames the macro in the slot names of profile slots 0 … 5, then renames its file. False,
    // with nothing changed, when the old file is missing; false after the profile rewrite when the
    // file cannot be renamed (for example because the new name exists).
    bool modifyMacroNameUpdateProfile(const QString& oldName, const QString& newName);
    // Gives every button of profile slots 0 … 5 that runs this macro its factory assignment.
    void deleteMacroUpdateProfile(const QString& macroName);
    // Asks for a "*.mc" file and copies it to the macro's file, once the file has been read
    // (without blocking: a regular file of at most MaxImportBytes) and found to be a macro. A file
    // of that name is never replaced. Anything else is refused and changes no file.
    ImportResult importMacro(const QString& macroFileName);
    // importMacro: true when the macro's file is now the chosen one.
    bool loadMacroFile(const QString& macroFileName);
    // Asks for a target and writes a copy of the macro's file there. A missing macro file or a
    // failed copy leaves an existing target as it was.
    void saveMacroFile(const QString& macroFileName);

    // The file of a macro; empty for a refused name.
    QString macroPath(const QString& name) const;

    // Whether settings parsed from a file are a macro: parsed without error, keys that are plain
    // text, a count of records of at most MaxRecords, a repeat count, and every counted record
    // there and well-formed.
    static bool isMacro(const IniFiles::ParsedSettings& candidate);
    // A stored action record "<type>,<info>" as it loads: a delay whose milliseconds are not a
    // finite number of at least 0 loads as "0,0" (*mended tells).
    static QString loadedRecord(const QString& record, bool* mended);

private:
    SettingsStore& store_;
    FileDialogs& dialogs_;
};
