#pragma once

#include <QLoggingCategory>

// mouse.platform: what the desktop layers could not do (device watch, input capture, pointer
// settings); info and above by default.
Q_DECLARE_LOGGING_CATEGORY(lcPlatform)
