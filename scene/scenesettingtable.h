#pragma once

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace settingtable {
struct Range;
}

// One range of the table, named as a slider's properties, so that a slider or a field binds to it
// as it stands.
class SceneSettingRange : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int from READ from CONSTANT)
    Q_PROPERTY(int to READ to CONSTANT)
    Q_PROPERTY(int stepSize READ stepSize CONSTANT)
    Q_PROPERTY(int defaultValue READ defaultValue CONSTANT)
public:
    SceneSettingRange(const settingtable::Range& range, QObject* parent);

    int from() const { return from_; }
    int to() const { return to_; }
    int stepSize() const { return stepSize_; }
    int defaultValue() const { return defaultValue_; }

private:
    int from_;
    int to_;
    int stepSize_;
    int defaultValue_;
};

// The table of settings (model/settingtable.h) for the pages, as the singleton SettingTable of the
// import Meridax.Pages.
class SceneSettingTable : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(SettingTable)
    QML_SINGLETON
    Q_PROPERTY(SceneSettingRange* lightSpeed READ lightSpeed CONSTANT)
    Q_PROPERTY(SceneSettingRange* lightBrightness READ lightBrightness CONSTANT)
    Q_PROPERTY(int lightStepPercent READ lightStepPercent CONSTANT)
    Q_PROPERTY(SceneSettingRange* colour READ colour CONSTANT)
    Q_PROPERTY(SceneSettingRange* hue READ hue CONSTANT)
    Q_PROPERTY(int effectCount READ effectCount CONSTANT)
    Q_PROPERTY(int singleColourEffects READ singleColourEffects CONSTANT)
    Q_PROPERTY(SceneSettingRange* reportRate READ reportRate CONSTANT)
    Q_PROPERTY(SceneSettingRange* gunOffset READ gunOffset CONSTANT)
    Q_PROPERTY(SceneSettingRange* gunPeriod READ gunPeriod CONSTANT)
    Q_PROPERTY(SceneSettingRange* gunTimes READ gunTimes CONSTANT)
    Q_PROPERTY(SceneSettingRange* macroDelay READ macroDelay CONSTANT)
    Q_PROPERTY(SceneSettingRange* macroTimes READ macroTimes CONSTANT)
    Q_PROPERTY(int macroDigits READ macroDigits CONSTANT)
    Q_PROPERTY(SceneSettingRange* keyRate READ keyRate CONSTANT)
    Q_PROPERTY(SceneSettingRange* keyTimes READ keyTimes CONSTANT)
    Q_PROPERTY(int leftClick READ leftClick CONSTANT)
    // The codes of the left, middle and right buttons, in the order the macro editor offers them.
    Q_PROPERTY(QVariantList clickCodes READ clickCodes CONSTANT)
public:
    explicit SceneSettingTable(QObject* parent = nullptr);

    SceneSettingRange* lightSpeed() { return &lightSpeed_; }
    SceneSettingRange* lightBrightness() { return &lightBrightness_; }
    static int lightStepPercent();
    SceneSettingRange* colour() { return &colour_; }
    SceneSettingRange* hue() { return &hue_; }
    static int effectCount();
    static int singleColourEffects();
    SceneSettingRange* reportRate() { return &reportRate_; }
    SceneSettingRange* gunOffset() { return &gunOffset_; }
    SceneSettingRange* gunPeriod() { return &gunPeriod_; }
    SceneSettingRange* gunTimes() { return &gunTimes_; }
    SceneSettingRange* macroDelay() { return &macroDelay_; }
    SceneSettingRange* macroTimes() { return &macroTimes_; }
    static int macroDigits();
    SceneSettingRange* keyRate() { return &keyRate_; }
    SceneSettingRange* keyTimes() { return &keyTimes_; }
    static int leftClick();
    static QVariantList clickCodes();

    // [speed row shown, brightness row shown, speed step, brightness step] of an effect position;
    // a step of −1 leaves the step as it is. A position that is no effect shows neither row.
    Q_INVOKABLE QVariantList effectRow(int position) const;
    // Whether the colours take input under the effect.
    Q_INVOKABLE bool effectHasColours(int position) const;
    // The English names of the effects a mouse offers.
    Q_INVOKABLE QStringList effectNames(bool colourful) const;

private:
    SceneSettingRange lightSpeed_;
    SceneSettingRange lightBrightness_;
    SceneSettingRange colour_;
    SceneSettingRange hue_;
    SceneSettingRange reportRate_;
    SceneSettingRange gunOffset_;
    SceneSettingRange gunPeriod_;
    SceneSettingRange gunTimes_;
    SceneSettingRange macroDelay_;
    SceneSettingRange macroTimes_;
    SceneSettingRange keyRate_;
    SceneSettingRange keyTimes_;
};
