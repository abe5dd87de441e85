#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The program's own options. Qt's options (-platform, -display, …) are Qt's: the application
// object takes them out of the arguments before parseCommandLine sees them.
struct CommandLine {
    enum class Request { Run, Help, Version, Error };
    Request request = Request::Run;
    // --hidden: start in the tray without showing the window, when there is a tray.
    bool hidden = false;
    // --virtual-mouse[=553|560]: set when given; empty for the configured family.
    std::optional<QString> virtualMouse;
    // What was wrong, for Request::Error.
    QString error;
};

// Reads the arguments, the program's path first. --help and --version win over everything else.
CommandLine parseCommandLine(const QStringList& arguments);

// The texts of --help and --version.
QString commandLineHelp();
QString commandLineVersion();

// Answers --help and --version from the raw arguments, before anything needs a display: prints the
// answer and returns the exit status (0). Nothing when the program is to start; the arguments may
// then still hold Qt's own options, which only the application object knows.
std::optional<int> answerBeforeStart(int argc, char* argv[]);

// Reports a usage error on the standard error output; the exit status of a usage error (2).
int reportUsageError(const CommandLine& commandLine);
