#include "logging.h"

Q_LOGGING_CATEGORY(lcShell, "mouse.shell", QtInfoMsg)
