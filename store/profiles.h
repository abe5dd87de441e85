#pragma once

#include "store/inifiles.h"
#include "store/refusals.h"

class FileDialogs;
class QSettings;
class SettingsStore;

// Whole-file operations on the profile slots: import, export, reset to factory and copy. None of
// them talks to the mouse or updates the pages; the current profile index never changes. A slot
// outside 0 … 9 is ignored.
class Profiles {
public:
    // Profiles are a few KiB; anything beyond is not one.
    static constexpr qint64 MaxImportBytes = 1 << 20;

    Profiles(SettingsStore& store, FileDialogs& dialogs) : store_(store), dialogs_(dialogs) {}

    // Asks for a "*.pf" file and makes the slot's file a copy of it, once the file has been read
    // (without blocking: a regular file of at most MaxImportBytes) and found to be a profile whose
    // key matrix gives some button the left click. Anything else is refused and changes no file.
    ImportResult importProfile(int profile);
    // importProfile: true when the slot's file is now the chosen one.
    bool loadProfile(int profile);
    // Asks for a target and writes a copy of the slot's file there, edits not yet flushed
    // included. A failed copy leaves an existing target as it was.
    void saveProfile(int profile);
    // Makes the slot's file a copy of the factory profile.
    void resetProfile(int profile);
    // Makes the file of destprofile a copy of the file of srcprofile; equal slots keep their file.
    void copyProfile(int destprofile, int srcprofile);

    // Whether settings parsed from a file are a profile: parsed without error, keys that are
    // plain text, a key-matrix entry, and a key matrix (its missing or unusable entries taken from
    // factory) in which some button has the left click. Refusal::Count when they are.
    static Refusal checkProfile(const IniFiles::ParsedSettings& candidate,
                                const QSettings& factory);

private:
    SettingsStore& store_;
    FileDialogs& dialogs_;
};
