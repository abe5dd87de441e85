#pragma once

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// The table of settings (model/settingtable.h) for the pages, as the singleton SettingTable of the
// import Meridax.Pages. A range is a map of from, to, stepSize and defaultValue, so that a slider
// or a field binds to it as it stands.
class SceneSettingTable : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(SettingTable)
    QML_SINGLETON
    Q_PROPERTY(QVariantMap lightSpeed READ lightSpeed CONSTANT)
    Q_PROPERTY(QVariantMap lightBrightness READ lightBrightness CONSTANT)
    Q_PROPERTY(int lightStepPercent READ lightStepPercent CONSTANT)
    Q_PROPERTY(QVariantMap colour READ colour CONSTANT)
    Q_PROPERTY(QVariantMap hue READ hue CONSTANT)
    Q_PROPERTY(int effectCount READ effectCount CONSTANT)
    Q_PROPERTY(int singleColourEffects READ singleColourEffects CONSTANT)
    Q_PROPERTY(QVariantMap reportRate READ reportRate CONSTANT)
    Q_PROPERTY(QVariantMap gunOffset READ gunOffset CONSTANT)
    Q_PROPERTY(QVariantMap gunPeriod READ gunPeriod CONSTANT)
    Q_PROPERTY(QVariantMap gunTimes READ gunTimes CONSTANT)
    Q_PROPERTY(QVariantMap macroDelay READ macroDelay CONSTANT)
    Q_PROPERTY(QVariantMap macroTimes READ macroTimes CONSTANT)
    Q_PROPERTY(int macroDigits READ macroDigits CONSTANT)
    Q_PROPERTY(QVariantMap keyRate READ keyRate CONSTANT)
    Q_PROPERTY(QVariantMap keyTimes READ keyTimes CONSTANT)
    Q_PROPERTY(int leftClick READ leftClick CONSTANT)
    // The codes of the left, middle and right buttons, in the order the macro editor offers them.
    Q_PROPERTY(QVariantList clickCodes READ clickCodes CONSTANT)
public:
    using QObject::QObject;

    static QVariantMap lightSpeed();
    static QVariantMap lightBrightness();
    static int lightStepPercent();
    static QVariantMap colour();
    static QVariantMap hue();
    static int effectCount();
    static int singleColourEffects();
    static QVariantMap reportRate();
    static QVariantMap gunOffset();
    static QVariantMap gunPeriod();
    static QVariantMap gunTimes();
    static QVariantMap macroDelay();
    static QVariantMap macroTimes();
    static int macroDigits();
    static QVariantMap keyRate();
    static QVariantMap keyTimes();
    static int leftClick();
    static QVariantList clickCodes();

    // [speed row shown, brightness row shown, speed step, brightness step] of an effect position;
    // a step of −1 leaves the step as it is. A position that is no effect shows neither row.
    Q_INVOKABLE QVariantList effectRow(int position) const;
    // Whether the colours take input under the effect.
    Q_INVOKABLE bool effectHasColours(int position) const;
    // The English names of the effects a mouse offers.
    Q_INVOKABLE QStringList effectNames(bool colourful) const;
};
