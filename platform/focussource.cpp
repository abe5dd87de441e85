/*
 * Works out which focus source fits the session from its environment variables, what the rules
 * panel should say about it, and two helpers for focused windows: the window's distinct ids and a
 * process's executable name. fromProcess() fills a FocusEnvironment from the process environment,
 * leaving hasForeignToplevels to the caller. focusSourceKind() tries KWin, GNOME Shell and the
 * foreign-toplevel list only on Wayland, then any X display. focusNote() reuses that choice and
 * only looks further for the X11 case, where Wayland limits what is seen.
 */
#include "platform/focussource.h"

#include <QFile>
#include <QFileInfo>

QStringList FocusedWindow::ids() const
{
    QStringList out;
    // Order sets priority and repeats are compared case-insensitively, so the first spelling wins:
    // instance "firefox", class "Firefox", empty appId, executable "firefox" give just
    // {"firefox"}.
    for (const QString& id : {instance, windowClass, appId, executable}) {
        if (!id.isEmpty() && !out.contains(id, Qt::CaseInsensitive))
            out << id;
    }
    return out;
}

QString executableOfProcess(qint64 pid, const QString& procRoot)
{
    if (pid <= 0)
        return {};
    const QString dir = procRoot + QStringLiteral("/%1").arg(pid);
    // symLinkTarget() is empty when the link cannot be read, which sends the lookup to comm below.
    const QString target = QFileInfo(dir + QStringLiteral("/exe")).symLinkTarget();
    if (!target.isEmpty()) {
        QString name = QFileInfo(target).fileName();
        // An executable replaced since it started reads "name (deleted)".
        name.remove(QStringLiteral(" (deleted)"));
        if (!name.isEmpty())
            return name;
    }
    QFile comm(dir + QStringLiteral("/comm"));
    if (!comm.open(QIODevice::ReadOnly))
        return {};
    // At most 64 bytes are read; trimmed() drops the newline that ends comm.
    return QString::fromUtf8(comm.read(64)).trimmed();
}

namespace {

bool desktopIs(const QByteArray& list, const char* name)
{
    // Any entry of the colon list counts, case-insensitively: "ubuntu:GNOME" matches "GNOME".
    for (const QByteArray& d : list.split(':')) {
        if (d.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool isWayland(const FocusEnvironment& e)
{
    // An explicit session type wins: "x11" with WAYLAND_DISPLAY set is not Wayland;
    // WAYLAND_DISPLAY only decides when XDG_SESSION_TYPE is unset.
    return e.sessionType == "wayland" || (e.sessionType.isEmpty() && e.hasWaylandDisplay);
}

} // namespace

FocusEnvironment FocusEnvironment::fromProcess()
{
    FocusEnvironment e;
    // Lowercased so that "Wayland" matches the "wayland" comparison in isWayland().
    e.sessionType = qgetenv("XDG_SESSION_TYPE").toLower();
    e.currentDesktop = qgetenv("XDG_CURRENT_DESKTOP");
    e.hasWaylandDisplay = !qgetenv("WAYLAND_DISPLAY").isEmpty();
    e.hasXDisplay = !qgetenv("DISPLAY").isEmpty();
    return e;
}

FocusSourceKind focusSourceKind(const FocusEnvironment& e)
{
    // Order matters: a desktop list naming both KDE and GNOME gets KWin, and foreign toplevels are
    // only used on Wayland desktops that are neither.
    if (isWayland(e) && desktopIs(e.currentDesktop, "KDE"))
        return FocusSourceKind::KWin;
    if (isWayland(e) && desktopIs(e.currentDesktop, "GNOME"))
        return FocusSourceKind::GnomeShell;
    if (isWayland(e) && e.hasForeignToplevels)
        return FocusSourceKind::WlrToplevels;
    // Reached on Wayland too when nothing above fits, then through XWayland.
    if (e.hasXDisplay)
        return FocusSourceKind::X11;
    return FocusSourceKind::None;
}

FocusNote focusNote(const FocusEnvironment& e)
{
    switch (focusSourceKind(e)) {
    case FocusSourceKind::KWin:
    case FocusSourceKind::WlrToplevels:
        return FocusNote::AllWindows;
    case FocusSourceKind::GnomeShell:
        return FocusNote::GnomeXWaylandOnly;
    case FocusSourceKind::None:
        return FocusNote::Unavailable;
    case FocusSourceKind::X11:
        break;
    }
    // On a plain X session every window is seen; on Wayland only XWayland's, and GNOME keeps its
    // own note because its extension could show the rest.
    if (!isWayland(e))
        return FocusNote::AllWindows;
    return desktopIs(e.currentDesktop, "GNOME") ? FocusNote::GnomeXWaylandOnly
                                                : FocusNote::XWaylandOnly;
}
