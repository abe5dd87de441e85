#include "scene/scenesettingtable.h"

#include "model/settingtable.h"

namespace {

QVariantMap map(const settingtable::Range& r)
{
    return {{QStringLiteral("from"), r.min},
            {QStringLiteral("to"), r.max},
            {QStringLiteral("stepSize"), r.step},
            {QStringLiteral("defaultValue"), r.defaultValue}};
}

} // namespace

QVariantMap SceneSettingTable::lightSpeed()
{
    return map(settingtable::kLightSpeed);
}

QVariantMap SceneSettingTable::lightBrightness()
{
    return map(settingtable::kLightBrightness);
}

int SceneSettingTable::lightStepPercent()
{
    return settingtable::kLightStepPercent;
}

QVariantMap SceneSettingTable::colour()
{
    return map(settingtable::kColour);
}

QVariantMap SceneSettingTable::hue()
{
    return map(settingtable::kHue);
}

int SceneSettingTable::effectCount()
{
    return int(settingtable::kEffects.size());
}

int SceneSettingTable::singleColourEffects()
{
    return settingtable::kSingleColourEffects;
}

QVariantMap SceneSettingTable::reportRate()
{
    return map(settingtable::kReportRate);
}

QVariantMap SceneSettingTable::gunOffset()
{
    return map(settingtable::kGunOffset);
}

QVariantMap SceneSettingTable::gunPeriod()
{
    return map(settingtable::kGunPeriod);
}

QVariantMap SceneSettingTable::gunTimes()
{
    return map(settingtable::kGunTimes);
}

QVariantMap SceneSettingTable::macroDelay()
{
    return map(settingtable::kMacroDelay);
}

QVariantMap SceneSettingTable::macroTimes()
{
    return map(settingtable::kMacroTimes);
}

int SceneSettingTable::macroDigits()
{
    return settingtable::kMacroDigits;
}

QVariantMap SceneSettingTable::keyRate()
{
    return map(settingtable::kKeyRate);
}

QVariantMap SceneSettingTable::keyTimes()
{
    return map(settingtable::kKeyTimes);
}

int SceneSettingTable::leftClick()
{
    return settingtable::kLeftClick;
}

QVariantList SceneSettingTable::clickCodes()
{
    return {settingtable::kLeftClick, settingtable::kMiddleClick, settingtable::kRightClick};
}

QVariantList SceneSettingTable::effectRow(int position) const
{
    const settingtable::Effect& e = settingtable::effect(position);
    return {e.speedShown, e.brightnessShown, e.speedStep, e.brightnessStep};
}

bool SceneSettingTable::effectHasColours(int position) const
{
    return settingtable::effect(position).colours;
}

QStringList SceneSettingTable::effectNames(bool colourful) const
{
    QStringList out;
    const int count = colourful ? effectCount() : singleColourEffects();
    for (int i = 0; i < count; ++i)
        out << QString::fromLatin1(settingtable::kEffects[size_t(i)].name);
    return out;
}
