/*
 * Builds, reads and writes the program's XDG autostart entry. desktopExecValue quotes each
 * argument with quoteArgument, joins them with spaces and then applies escapeValue to the whole
 * value; entry() fills a fixed template with that value and the escaped name. isEnabled reads the
 * entry with a size cap through IniFiles and lets desktopEntryEnabled look for the switch-off
 * keys. setEnabled removes the file, or writes it whole through QSaveFile.
 */
#include "autostart.h"

#include "store/inifiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>

namespace {

// A desktop entry is a few hundred bytes; anything far larger is not ours.
constexpr qint64 kMaxEntryBytes = 64 * 1024;

// The characters that make an Exec argument need quotes (freedesktop.org desktop entries).
constexpr QStringView kReserved = u" \t\n\"'\\><~|&;$*?#`()";
// Inside quotes these four take a backslash.
constexpr QStringView kEscapedInQuotes = u"\"`$\\";

// Example: the argument 50% off becomes "50%% off", quotes included, because the space is
// reserved; the '%' is doubled first, so this happens whether or not quotes follow.
QString quoteArgument(QString argument)
{
    argument.replace(u'%', QStringLiteral("%%"));
    // An empty argument is quoted as well, so it stays a distinct "" argument instead of
    // disappearing between the joining spaces.
    const bool reserved =
        argument.isEmpty() || std::any_of(argument.begin(), argument.end(),
                                          [](QChar c) { return kReserved.contains(c); });
    if (!reserved)
        return argument;
    QString quoted = QStringLiteral("\"");
    for (const QChar c : argument) {
        // Only the four characters of kEscapedInQuotes take a backslash; other reserved
        // characters, such as a space, stand as they are inside the quotes.
        if (kEscapedInQuotes.contains(c))
            quoted += u'\\';
        quoted += c;
    }
    return quoted + u'"';
}

// The escapes of a string value, applied after the quoting.
QString escapeValue(const QString& value)
{
    QString out;
    for (const QChar c : value) {
        // A backslash added by the quoting is doubled here, so a quoted \" is written to the file
        // as \\".
        switch (c.unicode()) {
        case '\\':
            out += QStringLiteral("\\\\");
            break;
        case '\n':
            out += QStringLiteral("\\n");
            break;
        case '\t':
            out += QStringLiteral("\\t");
            break;
        case '\r':
            out += QStringLiteral("\\r");
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace

QString desktopExecValue(const QStringList& command)
{
    QStringList quoted;
    for (const QString& argument : command)
        quoted << quoteArgument(argument);
    return escapeValue(quoted.join(u' '));
}

bool desktopEntryEnabled(const QByteArray& text)
{
    // Only keys under the [Desktop Entry] header count: any other header stops the counting until
    // that header returns, and lines before any header or without '=' are skipped. The values are
    // compared exactly, so Hidden=True does not switch the entry off; text with no such key,
    // including empty text, gives true.
    bool inMainGroup = false;
    for (const QByteArray& raw : text.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith('[')) {
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        const qsizetype eq = line.indexOf('=');
        if (!inMainGroup || eq < 0)
            continue;
        const QByteArray key = line.left(eq).trimmed();
        const QByteArray value = line.mid(eq + 1).trimmed();
        if (key == "Hidden" && value == "true")
            return false;
        if (key == "X-GNOME-Autostart-enabled" && value == "false")
            return false;
    }
    return true;
}

Autostart::Autostart(const QString& appId, const QString& name, const QStringList& command)
    : appId_(appId), name_(name), command_(command)
{}

QString Autostart::entryPath() const
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart/") + appId_ + QStringLiteral(".desktop");
}

bool Autostart::isEnabled() const
{
    // The user's own folder: whatever stands there (a FIFO, a huge file) must not hold us up.
    const IniFiles::UserFile file = IniFiles::readUserFile(entryPath(), kMaxEntryBytes);
    // Any refusal that readUserFile reports counts as switched off; otherwise the bytes decide.
    return file.refusal == IniFiles::UserFile::Refusal::None && desktopEntryEnabled(file.bytes);
}

QByteArray Autostart::entry() const
{
    // TryExec is the first command element, escaped but not quoted, and is empty for an empty
    // command; the template always writes X-GNOME-Autostart-enabled=true, so a false value left in
    // the file is replaced.
    const QString text = QStringLiteral("[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Name=%1\n"
                                        "Exec=%2\n"
                                        "TryExec=%3\n"
                                        "Icon=%4\n"
                                        "Terminal=false\n"
                                        "X-GNOME-Autostart-enabled=true\n")
                             .arg(escapeValue(name_), desktopExecValue(command_),
                                  escapeValue(command_.value(0)), appId_);
    return text.toUtf8();
}

bool Autostart::setEnabled(bool enabled, QString* error) const
{
    const QString path = entryPath();
    QString reason;
    if (!enabled) {
        QFile file(path);
        // An entry that is already absent counts as removed.
        if (!file.exists() || file.remove())
            return true;
        reason = file.errorString();
    } else if (!QDir().mkpath(QFileInfo(path).path())) {
        reason = QStringLiteral("cannot create the folder %1").arg(QFileInfo(path).path());
    } else {
        // QSaveFile replaces the entry only on commit, so a failed or short write leaves the old
        // file as it was.
        QSaveFile file(path);
        const QByteArray text = entry();
        if (file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit())
            return true;
        reason = file.errorString();
    }
    if (error)
        *error = QStringLiteral("%1: %2").arg(path, reason);
    return false;
}

QString Autostart::programReference(const QString& programPath)
{
    // The bare name is used only when the first match for it on PATH resolves to the same
    // canonical file as the program; any other match, or none, gives the absolute path.
    const QFileInfo program(programPath);
    const QString onPath = QStandardPaths::findExecutable(program.fileName());
    if (!onPath.isEmpty() && QFileInfo(onPath).canonicalFilePath() == program.canonicalFilePath())
        return program.fileName();
    return program.absoluteFilePath();
}
