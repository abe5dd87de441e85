#include "scene/scenesettingtable.h"

#include "model/settingtable.h"

SceneSettingRange::SceneSettingRange(const settingtable::Range& range, QObject* parent)
    : QObject(parent), from_(range.min), to_(range.max), stepSize_(range.step),
      defaultValue_(range.defaultValue)
{}

SceneSettingTable::SceneSettingTable(QObject* parent)
    : QObject(parent), lightSpeed_(settingtable::kLightSpeed, this),
      lightBrightness_(settingtable::kLightBrightness, this), colour_(settingtable::kColour, this),
      hue_(settingtable::kHue, this), reportRate_(settingtable::kReportRate, this),
      gunOffset_(settingtable::kGunOffset, this), gunPeriod_(settingtable::kGunPeriod, this),
      gunTimes_(settingtable::kGunTimes, this), macroDelay_(settingtable::kMacroDelay, this),
      macroTimes_(settingtable::kMacroTimes, this), keyRate_(settingtable::kKeyRate, this),
      keyTimes_(settingtable::kKeyTimes, this)
{}

int SceneSettingTable::lightStepPercent()
{
    return settingtable::kLightStepPercent;
}

int SceneSettingTable::effectCount()
{
    return int(settingtable::kEffects.size());
}

int SceneSettingTable::singleColourEffects()
{
    return settingtable::kSingleColourEffects;
}

int SceneSettingTable::macroDigits()
{
    return settingtable::kMacroDigits;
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
