#include "kdeconfig.h"

#include <QList>

namespace kdeconfig {

namespace {

// One line as KDE reads it.
struct Line {
    enum Kind { Other, Header, Entry } kind = Other;
    QString group;          // Header: the group's name
    QString key;            // Entry: the key without its [...] parts
    bool localised = false; // Entry: "Key[de]=…", another entry than Key's own
    bool immutable = false; // "[$i]" on the header or the key
};

// The [...] parts of a header or key, e.g. "[KDE][$i]" → {"KDE", "$i"}; false when malformed.
bool bracketParts(QStringView text, QStringList& parts)
{
    while (!text.isEmpty()) {
        if (!text.startsWith(u'['))
            return false;
        const qsizetype close = text.indexOf(u']');
        if (close < 0)
            return false;
        parts << text.mid(1, close - 1).toString();
        text = text.mid(close + 1);
    }
    return true;
}

bool isImmutableMark(const QString& part)
{
    return part.startsWith(u'$') && part.contains(u'i');
}

Line parse(const QByteArray& raw)
{
    Line line;
    const QString text = QString::fromUtf8(raw).trimmed();
    if (text.isEmpty() || text.startsWith(u'#'))
        return line;
    if (text.startsWith(u'[')) {
        QStringList parts;
        if (!bracketParts(text, parts))
            return line;
        line.kind = Line::Header;
        QStringList names;
        for (const QString& part : parts) {
            if (part.startsWith(u'$'))
                line.immutable = line.immutable || isImmutableMark(part);
            else
                names << part;
        }
        // Nested groups read "[Parent][Child]"; a plain group is one part.
        line.group = names.join(QLatin1String("]["));
        return line;
    }
    const qsizetype eq = text.indexOf(u'=');
    if (eq <= 0)
        return line;
    const QString keyPart = text.left(eq).trimmed();
    const qsizetype bracket = keyPart.indexOf(u'[');
    line.kind = Line::Entry;
    line.key = bracket < 0 ? keyPart : keyPart.left(bracket).trimmed();
    if (bracket >= 0) {
        QStringList parts;
        bracketParts(QStringView(keyPart).mid(bracket), parts);
        for (const QString& part : parts) {
            if (part.startsWith(u'$'))
                line.immutable = line.immutable || isImmutableMark(part);
            else
                line.localised = true;
        }
    }
    return line;
}

QList<QByteArray> splitLines(const QByteArray& text)
{
    QList<QByteArray> lines = text.split('\n');
    // A final newline ends the last line; it does not start another.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Entries before the first header belong to this group.
const QString kDefaultGroup = QStringLiteral("<default>");

} // namespace

std::optional<QByteArray> withEntry(const QByteArray& text, const QString& group,
                                    const QString& key, const QString& value)
{
    QList<QByteArray> lines = splitLines(text);
    const QByteArray newLine = (key + u'=' + value).toUtf8();

    QString current = kDefaultGroup;
    bool seenHeader = false;
    bool found = false;
    qsizetype lastInGroup = -1; // last line that belongs to the group's last section
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray trimmed = lines[i].trimmed();
        // "[$i]" before any group: the whole file is fixed.
        if (!seenHeader && trimmed == "[$i]")
            return std::nullopt;
        const Line line = parse(lines[i]);
        if (line.kind == Line::Header) {
            seenHeader = true;
            current = line.group;
            if (current == group) {
                if (line.immutable)
                    return std::nullopt;
                lastInGroup = i;
            }
            continue;
        }
        if (current != group)
            continue;
        if (!trimmed.isEmpty())
            lastInGroup = i;
        if (line.kind == Line::Entry && line.key == key && !line.localised) {
            if (line.immutable)
                return std::nullopt;
            lines[i] = newLine;
            found = true;
        }
    }

    if (!found) {
        if (lastInGroup >= 0) {
            lines.insert(lastInGroup + 1, newLine);
        } else {
            if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
                lines.append(QByteArray());
            lines.append((u'[' + group + u']').toUtf8());
            lines.append(newLine);
        }
    }
    return lines.join('\n') + '\n';
}

std::optional<QString> entry(const QByteArray& text, const QString& group, const QString& key)
{
    std::optional<QString> result;
    QString current = kDefaultGroup;
    for (const QByteArray& raw : splitLines(text)) {
        const Line line = parse(raw);
        if (line.kind == Line::Header)
            current = line.group;
        else if (line.kind == Line::Entry && current == group && line.key == key && !line.localised)
            result = QString::fromUtf8(raw.mid(raw.indexOf('=') + 1)).trimmed();
    }
    return result;
}

} // namespace kdeconfig
