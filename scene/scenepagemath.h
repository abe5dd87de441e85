#pragma once

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The pages' arithmetic (scene/pagemath.h) for the scene, as the singleton PageMath of the
// import "Meridax.Pages". Positions are the knob or marker positions in pixels the controls report.
// Declared to QML here, so that the build describes the module to qmllint as well.
class ScenePageMath : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(PageMath)
    QML_SINGLETON
    Q_PROPERTY(int hueEnd READ hueEnd CONSTANT)
    Q_PROPERTY(int gunOffsetMax READ gunOffsetMax CONSTANT)
    Q_PROPERTY(int gunPeriodMin READ gunPeriodMin CONSTANT)
    Q_PROPERTY(int gunPeriodMax READ gunPeriodMax CONSTANT)
public:
    using QObject::QObject;

    // Makes the singleton known to every QML engine of the process; call before loading a scene.
    static void registerType();

    static int hueEnd();
    static int gunOffsetMax();
    static int gunPeriodMin();
    static int gunPeriodMax();

    Q_INVOKABLE int dpiForKnob(double x, int minDpi, int maxDpi, int dpiBase) const;
    Q_INVOKABLE double dpiRatio(double dpi, int minDpi, int maxDpi) const;
    // [red, green, blue] of the hue bar at position p.
    Q_INVOKABLE QVariantList hueColour(int p) const;
    Q_INVOKABLE int huePosition(int red, int green, int blue) const;
    Q_INVOKABLE int pointerStep(double x) const;
    Q_INVOKABLE int pointerStepKnob(int step) const;
    Q_INVOKABLE double gunDotY(int offset) const;
    Q_INVOKABLE int gunOffsetForDot(double y) const;
    Q_INVOKABLE int gunPeriodForKnob(double x) const;
    Q_INVOKABLE int gunPeriodKnob(int period) const;
};
