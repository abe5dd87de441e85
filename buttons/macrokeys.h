#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

// Key names of macros across languages. A macro file keeps each key by the name it had in the
// language it was recorded in, and the file keeps that form. Played or shown under another
// language, a name the current language does not know is looked up in other name tables, in a
// fixed order, so that the key keeps its code.
class MacroKeys {
public:
    // fallbacks: name tables in the order they are tried after the current names, each index for
    // index with the key table (KeyCodeString). The first table that knows a name decides; within a
    // table, its first index.
    explicit MacroKeys(const QList<QStringList>& fallbacks = {});

    // The tables the program tries: the built-in English names, then the "keyCode" group of each
    // language file, in the order given (the caller passes them sorted by file name).
    static QList<QStringList> standardFallbacks(const QList<QStringList>& languageTables);

    // The code of name: through the current names first, then the fallbacks; 0 when no table knows
    // it (an empty name never has a code).
    uint8_t codeOf(const QString& name, const QStringList& current) const;

    // The name the current language shows for a stored name: the current name of its code, or the
    // stored name itself when no table knows it or the current names lack that code.
    QString shownName(const QString& name, const QStringList& current) const;

private:
    QHash<QString, uint8_t> fallback_;
};
