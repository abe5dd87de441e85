#pragma once

#include <QLoggingCategory>

// mouse.shell: what the window, the tray and the program's start could not do or chose (the
// windowing system, the login start, the demo's virtual mouse, copy-data warnings it dropped);
// info and above by default. The lines the program is specified to write ("Device Connect", …)
// stay in the default category, so they read exactly as written.
Q_DECLARE_LOGGING_CATEGORY(lcShell)
