#pragma once

#include <QLoggingCategory>

// mouse.service: the session-bus service (whether it could take its name, refused requests);
// info and above by default.
Q_DECLARE_LOGGING_CATEGORY(lcService)
