/*
 * Defines the mouse.platform category, enabled from info level.
 */
#include "platform/logging.h"

Q_LOGGING_CATEGORY(lcPlatform, "mouse.platform", QtInfoMsg)
