#pragma once

#include <QString>

// The global file carries the device table (which mice to look for) beside the user's own choices
// (language, active profile, …). A global file whose device table cannot be read would leave the
// program looking for no mouse at all, at every start; it is restored from the factory copy, and
// the user's keys that can still be read are kept.
namespace GlobalFile {

// Why the device table of an existing global file cannot be used ("it cannot be parsed", "it has
// no device count", …); empty when it can, or when there is no file.
QString damage(const QString& path);

struct Check {
    enum class State {
        Sound,    // usable as it is (or missing)
        Repaired, // was damaged, is now the factory copy with the user's keys
        Damaged,  // is damaged and could not be repaired
    };
    State state = State::Sound;
    QString file;   // the global file
    QString reason; // what was wrong with it; for Damaged also why it stays so
    QString kept;   // where the damaged file's bytes were kept; empty when they were not
};

// Checks the global file at path and repairs it from the factory copy when it is damaged: the
// result is the factory copy with the keys of the groups "common" and "mouse" (other than the
// device count) that could be read from the damaged file. The damaged file's bytes are kept beside
// it (path + ".damaged"). Each outcome other than Sound is logged in mouse.store.
Check checkAndRepair(const QString& path, const QString& factoryPath);

} // namespace GlobalFile
