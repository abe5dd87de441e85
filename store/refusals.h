#pragma once

#include <QString>
#include <QStringList>

namespace IniFiles {
struct UserFile;
}

// What the program refused to do with a file or the mouse, and the one short line that says why
// (the language group "refusal", in the order of the enumeration; a text the language file lacks
// is the English one).
enum class Refusal {
    ImportNotARegularFile, // a FIFO, a folder, a device
    ImportTooLarge,
    ImportUnreadable,
    ImportNotAProfile,
    ImportNoLeftClick,
    ImportNotAMacro,
    ImportNameTaken, // a macro file of that name exists
    ImportNotWritten,
    MatrixNoLeftClick, // a key matrix that would leave no button with the left click
    NotWritten,        // %1 the file, %2 the system's reason
    Count
};

namespace Refusals {

inline constexpr const char* kGroup = "refusal";

QStringList englishTexts();
// The line for refusal, from the group's texts of the user's language.
QString text(Refusal refusal, const QStringList& groupTexts);

} // namespace Refusals

// The outcome of an import (a profile or a macro from a file the user chose).
struct ImportResult {
    enum class Outcome { Cancelled, Imported, Refused };
    Outcome outcome = Outcome::Cancelled;
    Refusal refusal = Refusal::Count; // when Refused
    QString detail;                   // for the log: the system's reason, what did not fit

    bool imported() const { return outcome == Outcome::Imported; }
    static ImportResult refused(Refusal r, const QString& detail = {})
    {
        return {Outcome::Refused, r, detail};
    }
};

// Why a file the user chose could not be read (IniFiles::readUserFile), as an import's outcome;
// Cancelled when it was read.
ImportResult importReadRefusal(const IniFiles::UserFile& file);
