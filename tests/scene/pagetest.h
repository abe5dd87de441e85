#pragma once

// Small pointer and keyboard helpers for the tests of the settings pages.
#include "scenefixture.h"

#include <QQuickItem>
#include <QTest>

#include <initializer_list>

namespace pagetest {

inline QStringList list(std::initializer_list<const char*> texts)
{
    QStringList out;
    for (const char* t : texts)
        out << QString::fromUtf8(t);
    return out;
}

// The first item of that name below `from` (delegates are no QObject children, so the visual
// tree is searched).
inline QQuickItem* child(QQuickItem* from, const QString& objectName)
{
    if (!from)
        return nullptr;
    for (QQuickItem* c : from->childItems()) {
        if (c->objectName() == objectName)
            return c;
        if (QQuickItem* found = child(c, objectName))
            return found;
    }
    return nullptr;
}

// Presses at `from`, moves there in steps and releases at `to`, as a hand on the mouse does.
inline void drag(SceneFixture& f, QPoint from, QPoint to, int steps = 10)
{
    QTest::mouseMove(f.view(), from);
    QTest::mousePress(f.view(), Qt::LeftButton, {}, from);
    for (int i = 1; i <= steps; ++i)
        QTest::mouseMove(f.view(), from + (to - from) * i / steps);
    QTest::mouseRelease(f.view(), Qt::LeftButton, {}, to);
}

// The knob of a slider, for dragging.
inline QQuickItem* knob(QQuickItem* slider)
{
    return child(slider, QStringLiteral("knob"));
}

// Drags a slider's knob by `distance` pixels along the slider (upright sliders turn it).
inline void dragKnob(SceneFixture& f, QQuickItem* slider, qreal distance)
{
    QQuickItem* k = knob(slider);
    const QPoint from = f.centreOf(k);
    const QPoint to = f.pointIn(k, k->width() / 2 + distance, k->height() / 2);
    drag(f, from, to);
}

// Clicks into a numeric field, replaces its text by typing and, with `finish`, ends the entry with
// Enter (the field then loses the focus).
inline void type(SceneFixture& f, QQuickItem* field, const QString& text, bool finish = true)
{
    f.clickAt(f.centreOf(field));
    QTest::keyClick(f.view(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(f.view(), Qt::Key_Delete);
    QTest::keyClicks(f.view(), text);
    if (finish)
        QTest::keyClick(f.view(), Qt::Key_Return);
}

inline QString text(QQuickItem* field)
{
    return field ? field->property("textValue").toString() : QString();
}

// The stored list of a key of the current profile, as text.
inline QStringList storedList(SceneFixture& f, const QString& key)
{
    return f.profileValue(f.model().store().currentProfile(), key).toStringList();
}

} // namespace pagetest
