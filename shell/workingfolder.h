#pragma once

#include "store/globalfile.h"

#include <QString>

// What the start found about the folder the program's data lives in, for the window to say.
struct WorkingFolderReport {
    // The per-user copy that could not be used, and why; empty when it was used or not needed.
    QString unusableCopy;
    QString reason;
    // Where the data lives instead, so that edits are kept; empty when no folder could be
    // written (edits are then lost at the end). For the window: "temporary" tells a folder that
    // lasts only until the system restarts.
    QString fallback;
    bool fallbackIsTemporary = false;
    // The check (and repair) of the global file in the folder entered.
    GlobalFile::Check globalFile;

    bool copyUnusable() const { return !unusableCopy.isEmpty(); }
};

// Makes the folder of the program's data the working folder: the program's own folder, or, when
// the shipped data there cannot be written (a system-wide install), a per-user copy of it made at
// the first start. A per-user copy that cannot be used (a file, a link to somewhere else, a folder
// that cannot be written) is never used silently: the data then lives in a fallback folder the
// user can write (a sibling of the copy, the user's cache, a private temporary folder, in this
// order), and report (if given) says so. False when no folder can be entered at all.
bool enterWorkingFolder(const QString& programFolder, WorkingFolderReport* report = nullptr);

// The per-user folder that takes the data's place when the program's own is read-only.
QString userDataFolder();

// The folders that take the per-user copy's place when it cannot be used, in the order tried
// (the last, a new private temporary folder, is made by enterWorkingFolder).
QStringList fallbackDataFolders();
