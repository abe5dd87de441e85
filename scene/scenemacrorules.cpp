#include "scene/scenemacrorules.h"

#include "buttons/macroediting.h"
#include "scene/scenevalues.h"

namespace {

QVariantMap placed(const MacroEditing::Insertion& i)
{
    return {{QStringLiteral("at"), i.at}, {QStringLiteral("select"), i.select}};
}

} // namespace

int SceneMacroRules::maxMacros()
{
    return MacroEditing::kMaxMacros;
}

int SceneMacroRules::budget()
{
    return MacroEditing::kBudget;
}

int SceneMacroRules::blockBytes()
{
    return MacroEditing::kBlockBytes;
}

int SceneMacroRules::insertedDelay()
{
    return MacroEditing::kInsertedDelayMs;
}

int SceneMacroRules::tickMs()
{
    return MacroEditing::kTickMs;
}

int SceneMacroRules::encodedSize(const QVariantList& actions) const
{
    return MacroEditing::encodedSize(scenevalues::macroActions(actions));
}

bool SceneMacroRules::hasRoom(const QVariantList& actions) const
{
    return MacroEditing::hasRoom(scenevalues::macroActions(actions));
}

QVariantMap SceneMacroRules::record(const QVariantList& actions, bool isDown, int usbCode,
                                    int ticks, bool recordDelays, const QStringList& keyNames) const
{
    const MacroEditing::Recorded r = MacroEditing::record(
        scenevalues::macroActions(actions), isDown, usbCode, ticks, recordDelays, keyNames);
    QVariantList append;
    for (const MacroEditing::Action& a : r.append)
        append << QVariantMap{{QStringLiteral("type"), a.type}, {QStringLiteral("info"), a.info}};
    return {{QStringLiteral("append"), append},
            {QStringLiteral("resetTicks"), r.resetTicks},
            {QStringLiteral("full"), r.full}};
}

QVariantMap SceneMacroRules::delayInsertion(int count, int selected) const
{
    return placed(MacroEditing::delayInsertion(count, selected));
}

QVariantMap SceneMacroRules::keyInsertion(int count, int selected) const
{
    return placed(MacroEditing::keyInsertion(count, selected));
}

QVariantMap SceneMacroRules::mouseKeyInsertion(int count, int selected) const
{
    return placed(MacroEditing::mouseKeyInsertion(count, selected));
}

int SceneMacroRules::selectionAfterDelete(int count, int selected) const
{
    return MacroEditing::selectionAfterDelete(count, selected);
}

bool SceneMacroRules::canAddMacro(const QStringList& names) const
{
    return MacroEditing::canAddMacro(names);
}

QString SceneMacroRules::freeName(const QStringList& names) const
{
    return MacroEditing::freeName(names);
}

QString SceneMacroRules::freeName(const QStringList& names, const QJSValue& onDisk) const
{
    if (!onDisk.isCallable())
        return MacroEditing::freeName(names);
    return MacroEditing::freeName(
        names, [&onDisk](const QString& name) { return onDisk.call({QJSValue(name)}).toBool(); });
}

bool SceneMacroRules::isValidName(const QString& name) const
{
    return MacroEditing::isValidName(name);
}

bool SceneMacroRules::acceptsName(const QStringList& names, const QString& text) const
{
    return MacroEditing::acceptsName(names, text);
}

int SceneMacroRules::nameRefusal(const QStringList& names, const QString& current,
                                 const QString& text) const
{
    return int(MacroEditing::nameRefusal(names, current, text));
}

int SceneMacroRules::repeatOf(const QString& text) const
{
    return MacroEditing::repeatOf(text);
}
