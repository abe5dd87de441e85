#pragma once

#include <QLoggingCategory>

// mouse.store: settings files that could not be written or replaced (warnings by default).
Q_DECLARE_LOGGING_CATEGORY(lcStore)
