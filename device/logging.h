#pragma once

#include <QLoggingCategory>

// The device link's logging categories. The lines the program is specified to write ("cmd Failed
// 0B", "Device removed", …) stay in the default category, so they read exactly as written.
//
// mouse.link: what the link found and why it failed (info and above by default).
Q_DECLARE_LOGGING_CATEGORY(lcLink)
// mouse.wire: every report and wait on the wire, when switched on with
// QT_LOGGING_RULES="mouse.wire.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcWire)
