#pragma once

#include "platform/autostart.h"

class QAction;
class QMenu;

// The program's login start entry: it runs the program with --hidden, so that it starts in the
// tray.
Autostart programAutostart();

// Adds the tray menu's checkable "Start at login": it shows whether the entry is on (again each
// time the menu opens, as the desktop's own settings may change it) and switches it. A switch that
// fails is logged and the check mark stays as the entry is.
QAction* addStartAtLoginAction(QMenu* menu);
