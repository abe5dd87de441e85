#include "service/logging.h"

Q_LOGGING_CATEGORY(lcService, "mouse.service", QtInfoMsg)
