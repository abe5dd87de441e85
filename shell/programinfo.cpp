#include "programinfo.h"

#include <QGuiApplication>

QString ProgramInfo::appId()
{
    return QStringLiteral(MOUSE_APP_ID);
}

QString ProgramInfo::version()
{
    return QStringLiteral(MOUSE_VERSION);
}

void ProgramInfo::apply()
{
    QCoreApplication::setApplicationName(QLatin1String(kName));
    QCoreApplication::setApplicationVersion(version());
    // Wayland compositors and task bars match the window to its desktop entry by this name.
    QGuiApplication::setDesktopFileName(appId());
}
