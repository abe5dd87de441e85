#pragma once

#include <functional>

class QWidget;

// Runs `then` once `widget` has drawn its first frame: after its first paint has gone to the
// screen. A widget that is not shown runs it at once. A widget that is shown but never painted (a
// window the desktop does not expose, on another workspace say) runs it after deadlineMs all the
// same. `then` runs once, and not at all if the widget is destroyed first.
void afterFirstFrame(QWidget* widget, std::function<void()> then, int deadlineMs = 1000);
