#include "scene/scenekeytable.h"

#include "buttons/entrytext.h"
#include "buttons/keycodestring.h"

QVariantList SceneKeyTable::codes()
{
    QVariantList out;
    out.reserve(KeyCodeString::kCount);
    for (const KeyCodeString::Key& k : KeyCodeString::kKeys)
        out << int(k.code);
    return out;
}

QStringList SceneKeyTable::builtInNames()
{
    return KeyCodeString::builtInNames();
}

int SceneKeyTable::strTokeycode(const QString& name, const QStringList& names) const
{
    return KeyCodeString::strTokeycode(name, names);
}

QString SceneKeyTable::keycodeTostr(int code, const QStringList& names) const
{
    return KeyCodeString::keycodeTostr(code, names);
}

QVariantList SceneKeyTable::choices(int section) const
{
    if (section < Mouse || section > Gun)
        return {};
    QVariantList out;
    for (const entrytext::Choice& c : entrytext::choices(entrytext::Section(section)))
        out << QVariant(QVariantList{c.text, entrytext::hexOf(c.entry)});
    return out;
}

QVariantList SceneKeyTable::entryOf(const QString& hex) const
{
    const keymatrix::Entry entry = entrytext::entryOf(hex);
    return {int(entry[0]), int(entry[1]), int(entry[2]), int(entry[3])};
}
