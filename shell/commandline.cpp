/*
 * Parses the program's own options and answers --help and --version. One table, kOptions, feeds
 * both the parser (through toOption) and the help text, so the two list the same options.
 * answerBeforeStart runs on the raw argv and acts only on help and version. A run or an error is
 * left to be parsed again once the application object has taken Qt's options out, and
 * reportUsageError then prints the error with exit status 2.
 */
#include "commandline.h"

#include "programinfo.h"

#include <QCommandLineParser>
#include <QTextStream>

namespace {

// One row of the table; in the help text a one-letter name is printed as -x, a longer one as
// --name.
struct Option {
    QStringList names;
    const char* valueName; // null: a switch
    const char* description;
};

// One table for the parser and the help text (and the manual page says the same).
const Option kOptions[] = {
    {{QStringLiteral("hidden")},
     nullptr,
     "Start in the tray without showing the window, when the desktop has a system tray (the "
     "login start uses this)."},
    {{QStringLiteral("virtual-mouse")},
     "553|560",
     "Attach to a virtual mouse of the family 553 or 560 instead of hardware (without a value: "
     "the configured family)."},
    {{QStringLiteral("h"), QStringLiteral("help")}, nullptr, "Show this help and end."},
    {{QStringLiteral("v"), QStringLiteral("version")}, nullptr, "Show the version and end."},
};

// A row with a value name becomes an option that takes a value; a row without one stays a plain
// switch.
QCommandLineOption toOption(const Option& o)
{
    QCommandLineOption option(o.names, QString::fromUtf8(o.description));
    if (o.valueName)
        option.setValueName(QString::fromLatin1(o.valueName));
    return option;
}

} // namespace

CommandLine parseCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    // "-hidden" is --hidden, not -h -i -d …, which would ask for the help.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const Option& o : kOptions)
        parser.addOption(toOption(o));

    // A bare --virtual-mouse has no value; without this it would take the next argument as one.
    QStringList args = arguments;
    // With the rewrite, isSet is true and value() is empty, which CommandLine reads as the
    // configured family: [prog, --virtual-mouse, --hidden] becomes [prog, --virtual-mouse=,
    // --hidden].
    for (QString& a : args)
        if (a == QLatin1String("--virtual-mouse") || a == QLatin1String("-virtual-mouse"))
            a = QStringLiteral("--virtual-mouse=");
    // The result is checked only after help and version, so those still win when another argument
    // is wrong.
    const bool parsed = parser.parse(args);

    CommandLine result;
    if (parser.isSet(QStringLiteral("help"))) {
        result.request = CommandLine::Request::Help;
        return result;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        result.request = CommandLine::Request::Version;
        return result;
    }
    if (!parsed) {
        result.request = CommandLine::Request::Error;
        result.error = parser.errorText();
        return result;
    }
    // The program takes no positional arguments; only the first one is named in the error.
    if (!parser.positionalArguments().isEmpty()) {
        result.request = CommandLine::Request::Error;
        result.error = QStringLiteral("Unexpected argument '%1'.")
                           .arg(parser.positionalArguments().constFirst());
        return result;
    }
    result.hidden = parser.isSet(QStringLiteral("hidden"));
    // Left unset when the option is absent; "--virtual-mouse=560" gives "560", the bare form an
    // empty string.
    if (parser.isSet(QStringLiteral("virtual-mouse")))
        result.virtualMouse = parser.value(QStringLiteral("virtual-mouse"));
    return result;
}

QString commandLineHelp()
{
    QString text;
    QTextStream out(&text);
    out << "Usage: " << ProgramInfo::kName << " [options]\n"
        << "Configures MERIDAX SOLVIN gaming mice: buttons, macros, DPI stages, report rate,\n"
        << "lighting and recoil data. Runs as one instance per user and lives in the tray.\n\n"
        << "Options:\n";
    // For example {"h", "help"} prints as "-h, --help", and the virtual-mouse row as
    // "--virtual-mouse[=553|560]".
    for (const Option& o : kOptions) {
        QString names;
        for (const QString& n : o.names)
            names += (names.isEmpty() ? QString() : QStringLiteral(", ")) +
                     (n.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + n;
        if (o.valueName)
            names += QStringLiteral("[=%1]").arg(QLatin1String(o.valueName));
        out << "  " << names << "\n      " << o.description << "\n";
    }
    out << "\nQt's own options (-platform, -display, …) are accepted too.\n"
        << "Exit status: 0 when quit from the tray, 1 when another instance of the same\n"
        << "program already runs, 2 on a usage error or when the data folder cannot be used.\n"
        << "See " << ProgramInfo::kName << "(1).\n";
    return text;
}

QString commandLineVersion()
{
    return QStringLiteral("%1 %2\n").arg(QLatin1String(ProgramInfo::kName), ProgramInfo::version());
}

// The arguments are decoded in the local 8-bit encoding, the same list parseCommandLine reads
// later.
std::optional<int> answerBeforeStart(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const CommandLine commandLine = parseCommandLine(arguments);
    QTextStream out(stdout);
    switch (commandLine.request) {
    case CommandLine::Request::Help:
        out << commandLineHelp();
        return 0;
    case CommandLine::Request::Version:
        out << commandLineVersion();
        return 0;
    case CommandLine::Request::Run:
    case CommandLine::Request::Error: // may be Qt's options: judged once Qt has taken them
        break;
    }
    return std::nullopt;
}

// Status 2 is the usage-error status that the help text promises.
int reportUsageError(const CommandLine& commandLine)
{
    QTextStream(stderr) << ProgramInfo::kName << ": " << commandLine.error << "\nTry '"
                        << ProgramInfo::kName << " --help' for more information.\n";
    return 2;
}
