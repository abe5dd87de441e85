/*
 * Turns the tool's arguments into a Command and formats what each command prints, as aligned text
 * or as JSON. parse first sorts the arguments into options and words, keeping each word's index so
 * that the caller can take a file name's raw bytes from argv. It then reads the first word as the
 * verb and checks the words after it. A whole number too large for int is kept as text, so that it
 * is refused as a value rather than as a usage error. Text output passes names from the program
 * through shown and lays rows out with aligned. JSON output gives names as they are.
 */
#include "ctlcommand.h"

#include <QJsonArray>
#include <QRegularExpression>

#include <algorithm>

namespace ctl {

namespace {

// QString::toInt fails when the number does not fit an int, so "99999999999" gives nothing here
// even though isWholeNumber accepts it. parse relies on that gap to keep such a number as text.
std::optional<int> integer(const QString& text)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

// A whole number written in decimal, whatever its size: "99999999999" is a value to refuse, not a
// usage error.
bool isWholeNumber(const QString& text)
{
    // Only an optional sign and decimal digits match, so "1.5", "0x10" and "2k" are not numbers.
    // The expression is static, so it is compiled once.
    static const QRegularExpression form(QStringLiteral("^[+-]?[0-9]+$"));
    return form.match(text).hasMatch();
}

// A Parsed with no command, which main reports as a usage error.
Parsed error(const QString& what)
{
    return {std::nullopt, what};
}

// The name of the first listed profile in that slot, or an empty name when no profile is listed
// there.
QString nameOf(const BusProfiles& profiles, int slot)
{
    for (const BusProfile& p : profiles) {
        if (p.slot == slot)
            return p.name;
    }
    return {};
}

} // namespace

QString usage()
{
    return QStringLiteral(
        "Usage: meridax-mousectl [--json] COMMAND\n"
        "Commands:\n"
        "  status                    the mouse, its profile, DPI stage and report rate\n"
        "  profile list              the profiles, the one in use marked\n"
        "  profile set SLOT|NAME     switch to a profile\n"
        "  profile next | prev       switch to the next or the previous profile\n"
        "  dpi stage N               make stage N the one the mouse uses\n"
        "  rate 125|250|500|1000     set the report rate in Hz\n"
        "  backup FILE [--force]     back up everything you made into FILE (a new file, or a\n"
        "                            backup of this program; --force: any regular file)\n"
        "  restore FILE [--dry-run]  restore a backup, or only show what it would change\n"
        "Options:\n"
        "  --json                    print for scripts\n"
        "  -h, --help                show this text\n"
        "  --version                 show the version\n"
        "Exit status: 0 done; 1 the program is not running or no mouse is connected;\n"
        "2 usage error; 3 a value refused; 4 the mouse did not take it.\n");
}

Parsed parse(const QStringList& arguments)
{
    Command c;
    QStringList words;
    // Kept in step with words, so that a word's position in the argument list is still known after
    // the verb is taken off.
    QList<int> at; // the index of each word among the arguments
    bool optionsEnd = false;
    bool help = false;
    bool version = false;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        // After "--", every argument is a word, even "--json". A bare "-" is a word too. Options
        // may stand before or after the verb.
        if (optionsEnd || !a.startsWith(u'-') || a == QLatin1String("-")) {
            words << a;
            at << i;
        } else if (a == QLatin1String("--")) {
            optionsEnd = true;
        } else if (a == QLatin1String("--json")) {
            c.json = true;
        } else if (a == QLatin1String("--dry-run")) {
            c.dryRun = true;
        } else if (a == QLatin1String("--force")) {
            c.force = true;
        } else if (a == QLatin1String("-h") || a == QLatin1String("--help")) {
            help = true;
        } else if (a == QLatin1String("--version")) {
            version = true;
        } else if (isWholeNumber(a)) {
            words << a; // a negative number is a value, refused or not later
            at << i;
        } else {
            // The loop stops at the first unknown option, so "--help --bogus" is a usage error as
            // well.
            return error(QStringLiteral("unknown option %1").arg(a));
        }
    }
    // Help and version win over the words: "status extra --help" prints the help, although "status
    // extra" alone would be a usage error.
    if (help || version) {
        c.kind = help ? Command::Kind::Help : Command::Kind::Version;
        return {c, {}};
    }
    if (words.isEmpty())
        return error(QStringLiteral("a command is missing"));

    using K = Command::Kind;
    const QString verb = words.takeFirst();
    // Removing the verb's index keeps at aligned with words.
    at.removeFirst();
    // Counts the words left after the verb, and after profile's own word once that word is taken.
    const auto expect = [&](qsizetype n) { return words.size() == n; };
    if (verb == QLatin1String("status") && expect(0)) {
        c.kind = K::Status;
    } else if (verb == QLatin1String("profile") && !words.isEmpty()) {
        const QString what = words.takeFirst();
        if (what == QLatin1String("list") && expect(0)) {
            c.kind = K::ProfileList;
        } else if (what == QLatin1String("next") && expect(0)) {
            c.kind = K::ProfileNext;
        } else if (what == QLatin1String("prev") && expect(0)) {
            c.kind = K::ProfilePrev;
        } else if (what == QLatin1String("set") && expect(1) && !words.first().isEmpty()) {
            c.kind = K::ProfileSet;
            c.text = words.first();
            c.number = integer(c.text);
        } else {
            return error(QStringLiteral("profile takes list, set SLOT|NAME, next or prev"));
        }
    } else if (verb == QLatin1String("dpi")) {
        // Exactly "stage" and one whole number: "dpi stage +2" gives 2, while "dpi stage two" and
        // "dpi 2" are usage errors.
        if (!(words.size() == 2 && words.first() == QLatin1String("stage") &&
              isWholeNumber(words[1])))
            return error(QStringLiteral("dpi takes stage N, N a number"));
        c.kind = K::DpiStage;
        c.number = integer(words[1]);
        if (!c.number)
            c.text = words[1]; // too large for any stage: refused with the stages in use
    } else if (verb == QLatin1String("rate")) {
        // words.value(0) gives an empty string when no word follows, which then fails
        // isWholeNumber. A suffix in any case is dropped: "1000Hz" and "1000HZ" become "1000",
        // while "1000 hz" is two words and is refused.
        QString value = words.value(0);
        if (value.endsWith(QLatin1String("hz"), Qt::CaseInsensitive))
            value.chop(2);
        if (!(expect(1) && isWholeNumber(value)))
            return error(QStringLiteral("rate takes a number of Hz: 125, 250, 500 or 1000"));
        c.kind = K::Rate;
        c.number = integer(value);
        if (!c.number)
            c.text = value;
    } else if ((verb == QLatin1String("backup") || verb == QLatin1String("restore")) && expect(1) &&
               !words.first().isEmpty()) {
        c.kind = verb == QLatin1String("backup") ? K::Backup : K::Restore;
        c.text = words.first();
        // The index among the arguments without the program's name. main adds one to reach argv.
        c.fileArgument = at.first();
    } else {
        return error(QStringLiteral("unknown command or arguments: %1")
                         .arg((QStringList{verb} + words).join(u' ')));
    }
    // Checked only after the verb is known, so "status --force" is a usage error, not an ignored
    // flag.
    if (c.dryRun && c.kind != K::Restore)
        return error(QStringLiteral("--dry-run goes with restore only"));
    if (c.force && c.kind != K::Backup)
        return error(QStringLiteral("--force goes with backup only"));
    return {c, {}};
}

// Escapes C0 controls, DEL and the C1 range 0x80–0x9F. Everything else passes through, letters
// beyond ASCII included. A bell, 0x07, becomes "\x07" (two hex digits, zero-padded), and 0x85
// becomes "\x85".
QString shown(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\\')
            out += QLatin1String("\\\\");
        else if (u == u'\n')
            out += QLatin1String("\\n");
        else if (u == u'\t')
            out += QLatin1String("\\t");
        else if (u == u'\r')
            out += QLatin1String("\\r");
        else if (u == 0x1B)
            out += QLatin1String("\\e");
        else if (u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0))
            out += QStringLiteral("\\x%1").arg(uint(u), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

// Looks in three steps. A number that names a listed slot wins: with slot 2 "Work" and slot 3
// named "2", "2" gives slot 2. A number that names no slot, such as "7", may still match a profile
// named "7". Then comes an exact name, and last a name that matches ignoring case.
std::optional<int> resolveProfile(const BusProfiles& profiles, const QString& text)
{
    bool isNumber = false;
    const int slot = text.toInt(&isNumber);
    if (isNumber && std::any_of(profiles.begin(), profiles.end(),
                                [slot](const BusProfile& p) { return p.slot == slot; }))
        return slot;
    for (const BusProfile& p : profiles) {
        if (p.name == text)
            return p.slot;
    }
    // With "Game" and "GAME" listed, "game" matches neither exactly and matches both ignoring
    // case, so it resolves to nothing.
    std::optional<int> found;
    for (const BusProfile& p : profiles) {
        if (p.name.compare(text, Qt::CaseInsensitive) != 0)
            continue;
        if (found)
            return std::nullopt; // two that differ only in case: say which one
        found = p.slot;
    }
    return found;
}

// Values start two columns after the longest label: with "Connected" (9) and "Report rate" (11),
// every value begins at column 13. Trailing spaces are cut, so a row with an empty value ends at
// its label.
QString aligned(const QList<QPair<QString, QString>>& rows)
{
    qsizetype width = 0;
    for (const auto& r : rows)
        width = std::max(width, r.first.size());
    QString out;
    for (const auto& r : rows) {
        QString line = r.first.leftJustified(width + 2) + r.second;
        while (line.endsWith(u' '))
            line.chop(1);
        out += line + u'\n';
    }
    return out;
}

// A missing property reads as 0. Profile slot 0 is shown, while stage or rate 0 is shown as "-".
// When no mouse is connected, profile, stage and rate are all "-".
QString statusText(const QVariantMap& properties, const BusProfiles& profiles)
{
    const auto number = [&](const char* key) {
        return properties.value(QLatin1String(key)).toInt();
    };
    const bool connected = properties.value(QStringLiteral("Connected")).toBool();
    const int profile = number("Profile");
    const int stage = number("DpiStage");
    const int rate = number("ReportRate");
    const QString none = QStringLiteral("-");
    return aligned({
        {QStringLiteral("Connected"), connected ? QStringLiteral("yes") : QStringLiteral("no")},
        {QStringLiteral("Family"), properties.value(QStringLiteral("Family")).toString()},
        {QStringLiteral("Profile"),
         connected && profile >= 0
             ? QStringLiteral("%1  %2").arg(profile).arg(shown(nameOf(profiles, profile)))
             : none},
        {QStringLiteral("DPI stage"),
         connected && stage > 0 ? QStringLiteral("%1 of %2").arg(stage).arg(number("DpiStages"))
                                : none},
        {QStringLiteral("Report rate"),
         connected && rate > 0 ? QStringLiteral("%1 Hz").arg(rate) : none},
        {QStringLiteral("Auto profile"), properties.value(QStringLiteral("AutoProfile")).toBool()
                                             ? QStringLiteral("on")
                                             : QStringLiteral("off")},
    });
}

// Unlike the text form, the numbers are given as read, whether or not a mouse is connected.
// profileName is empty when no listed profile has that slot.
QJsonObject statusJson(const QVariantMap& properties, const BusProfiles& profiles)
{
    const auto number = [&](const char* key) {
        return properties.value(QLatin1String(key)).toInt();
    };
    const int profile = number("Profile");
    return {
        {QStringLiteral("connected"), properties.value(QStringLiteral("Connected")).toBool()},
        {QStringLiteral("family"), properties.value(QStringLiteral("Family")).toString()},
        {QStringLiteral("profile"), profile},
        {QStringLiteral("profileName"), nameOf(profiles, profile)},
        {QStringLiteral("dpiStage"), number("DpiStage")},
        {QStringLiteral("dpiStages"), number("DpiStages")},
        {QStringLiteral("reportRate"), number("ReportRate")},
        {QStringLiteral("autoProfile"), properties.value(QStringLiteral("AutoProfile")).toBool()},
    };
}

// The slot is the label, prefixed with "* " for the one in use and two spaces otherwise, so the
// slot numbers stay in one column.
QString profilesText(const BusProfiles& profiles, int inUse)
{
    QList<QPair<QString, QString>> rows;
    for (const BusProfile& p : profiles)
        rows.append({(p.slot == inUse ? QStringLiteral("* ") : QStringLiteral("  ")) +
                         QString::number(p.slot),
                     shown(p.name)});
    return aligned(rows);
}

QJsonValue profilesJson(const BusProfiles& profiles, int inUse)
{
    QJsonArray list;
    for (const BusProfile& p : profiles)
        list.append(QJsonObject{{QStringLiteral("slot"), p.slot},
                                {QStringLiteral("name"), p.name},
                                {QStringLiteral("inUse"), p.slot == inUse}});
    return list;
}

QString profileText(const BusProfiles& profiles, int slot)
{
    return aligned({{QString::number(slot), shown(nameOf(profiles, slot))}});
}

QJsonObject profileJson(const BusProfiles& profiles, int slot)
{
    return {{QStringLiteral("slot"), slot}, {QStringLiteral("name"), nameOf(profiles, slot)}};
}

// A change of kind "key" is shown as the key inside setting/apConfig.bin. Any other kind is shown
// by its name alone.
QString changesText(const BusChanges& changes)
{
    QList<QPair<QString, QString>> rows;
    for (const BusChange& c : changes)
        rows.append({c.action, c.kind == QLatin1String("key")
                                   ? QStringLiteral("setting/apConfig.bin [%1]").arg(c.name)
                                   : c.name});
    return aligned(rows);
}

QJsonArray changesJson(const BusChanges& changes)
{
    QJsonArray list;
    for (const BusChange& c : changes)
        list.append(QJsonObject{{QStringLiteral("kind"), c.kind},
                                {QStringLiteral("name"), c.name},
                                {QStringLiteral("action"), c.action}});
    return list;
}

} // namespace ctl
