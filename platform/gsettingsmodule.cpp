// The module the program loads for the desktop's pointer settings (see createPointerSettings).
#include "giopointersettings.h"

#include <QtGlobal>

// desktop: a PointerDesktop; null for a desktop that keeps no pointer settings in GSettings.
extern "C" Q_DECL_EXPORT PointerSettings* meridax_create_gsettings_pointer_settings(int desktop)
{
    const GioPointerScheme* scheme = gioPointerScheme(PointerDesktop(desktop));
    return scheme ? new GioPointerSettings(*scheme) : nullptr;
}
