/*
 * Defines the device link's two logging categories and the lowest level each shows by default.
 */
#include "logging.h"

Q_LOGGING_CATEGORY(lcLink, "mouse.link", QtInfoMsg)
Q_LOGGING_CATEGORY(lcWire, "mouse.wire", QtWarningMsg)
