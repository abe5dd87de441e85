/*
 * Builds each group of screen texts by laying a language's stored list over built-in English
 * texts. The constructor binds a reader to the model's string store. group caches the built-in
 * list it was first given for each name, then merges whatever the reader returns over that cached
 * list.
 */
#include "model/languagearea.h"

#include "model/mousemodel.h"

#include <algorithm>

LanguageArea::LanguageArea(MouseModel* model, QObject* parent) : QObject(parent)
{
    if (model) {
        read_ = [model](const QString& group, const QString& language) {
            return model->langStrings().getLangStrings(group, language);
        };
    }
}

QStringList LanguageArea::merge(const QStringList& loaded, const QStringList& builtIn)
{
    QStringList result;
    const qsizetype n = std::max(loaded.size(), builtIn.size());
    result.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
        const QString own = loaded.value(i).left(kMaxTextLength);
        // Example: loaded {"", "Oui"} over built-in {"Yes", "No", "Back"} gives {"Yes", "Oui",
        // "Back"}.
        result << (own.isEmpty() && i < builtIn.size() ? builtIn[i] : own);
    }
    return result;
}

QStringList LanguageArea::group(const QString& name, const QString& language,
                                const QStringList& builtIn)
{
    const auto kept = builtIns_.constFind(name);
    const QStringList& english =
        kept != builtIns_.cend() ? *kept : *builtIns_.insert(name, builtIn);
    return merge(read_ ? read_(name, language) : QStringList{}, english);
}
