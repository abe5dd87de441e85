#include "scenepagemath.h"

#include "scene/pagemath.h"

// Written by the build from the QML_ macros of the class (qt_add_qml_module in CMakeLists.txt).
void qml_register_types_Meridax_Pages();

void ScenePageMath::registerType()
{
    // The call also keeps the registration in the program: it lives in a static library.
    static const bool registered = [] {
        qml_register_types_Meridax_Pages();
        return true;
    }();
    Q_UNUSED(registered);
}

int ScenePageMath::hueEnd()
{
    return pagemath::kHueEnd;
}

int ScenePageMath::gunOffsetMax()
{
    return pagemath::kGunOffsetMax;
}

int ScenePageMath::gunPeriodMin()
{
    return pagemath::kGunPeriodMin;
}

int ScenePageMath::gunPeriodMax()
{
    return pagemath::kGunPeriodMax;
}

int ScenePageMath::dpiForKnob(double x, int minDpi, int maxDpi, int dpiBase) const
{
    return pagemath::dpiForKnob(x, minDpi, maxDpi, dpiBase);
}

double ScenePageMath::dpiRatio(double dpi, int minDpi, int maxDpi) const
{
    return pagemath::dpiRatio(dpi, minDpi, maxDpi);
}

QVariantList ScenePageMath::hueColour(int p) const
{
    const pagemath::Rgb c = pagemath::hueColour(p);
    return {c.r, c.g, c.b};
}

int ScenePageMath::huePosition(int red, int green, int blue) const
{
    return pagemath::huePosition({red, green, blue});
}

int ScenePageMath::pointerStep(double x) const
{
    return pagemath::pointerStep(x);
}

int ScenePageMath::pointerStepKnob(int step) const
{
    return pagemath::pointerStepKnob(step);
}

double ScenePageMath::gunDotY(int offset) const
{
    return pagemath::gunDotY(offset);
}

int ScenePageMath::gunOffsetForDot(double y) const
{
    return pagemath::gunOffsetForDot(y);
}

int ScenePageMath::gunPeriodForKnob(double x) const
{
    return pagemath::gunPeriodForKnob(x);
}

int ScenePageMath::gunPeriodKnob(int period) const
{
    return pagemath::gunPeriodKnob(period);
}
