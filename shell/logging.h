#pragma once

#include <QLoggingCategory>

// mouse.shell: what the window and the tray have to say of their own (copy-data warnings they
// dropped, a demo mouse of the other family); info and above by default. The lines the program is
// specified to write ("Device Connect", …) stay in the default category, so they read exactly as
// written; the desktop layers the shell uses (windowing system, login start) log as mouse.platform.
Q_DECLARE_LOGGING_CATEGORY(lcShell)
