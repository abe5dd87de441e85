#include "buttons/macrokeys.h"

#include "buttons/keycodestring.h"

#include <algorithm>

MacroKeys::MacroKeys(const QList<QStringList>& fallbacks)
{
    for (const QStringList& table : fallbacks) {
        const qsizetype n = std::min<qsizetype>(table.size(), KeyCodeString::kCount);
        for (qsizetype i = 0; i < n; ++i) {
            if (!table[i].isEmpty() && !fallback_.contains(table[i]))
                fallback_.insert(table[i], KeyCodeString::keyCode(i));
        }
    }
}

QList<QStringList> MacroKeys::standardFallbacks(const QList<QStringList>& languageTables)
{
    QList<QStringList> tables{KeyCodeString::builtInNames()};
    tables += languageTables;
    return tables;
}

uint8_t MacroKeys::codeOf(const QString& name, const QStringList& current) const
{
    if (name.isEmpty())
        return 0;
    if (const uint8_t code = KeyCodeString::strTokeycode(name, current))
        return code;
    return fallback_.value(name, 0);
}

QString MacroKeys::shownName(const QString& name, const QStringList& current) const
{
    const uint8_t code = codeOf(name, current);
    if (code == 0)
        return name;
    const QString shown = KeyCodeString::keycodeTostr(code, current);
    return shown.isEmpty() ? name : shown;
}
