#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

// The window that has the focus, as the desktop tells it.
struct FocusedWindow {
    QString window;      // which window (opaque; a new window is another focus)
    QString instance;    // X11 WM_CLASS instance
    QString windowClass; // X11 WM_CLASS class, KWin's resource class
    QString appId;       // Wayland app_id
    QString executable;  // the name of its program's executable
    qint64 pid = 0;      // 0: unknown

    // The ids a rule may name, without empty ones or repeats.
    QStringList ids() const;
    bool operator==(const FocusedWindow&) const = default;
};

// An application with a window open now, for picking one in the rules panel.
struct OpenApplication {
    QString id;   // what a rule would name
    QString name; // what to show (a window title or the class)
    QImage icon;  // null when the desktop gives none
};

// Tells which application has the focus, without polling. One implementation per kind of
// session; the program picks one at start (focusSourceKind) and names it in the log.
class FocusSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // "X11", "KWin", …
    virtual QString name() const = 0;
    // Starts listening; false (and one log line) when the session offers nothing to listen to.
    virtual bool start() = 0;
    virtual void stop() = 0;
    // The applications with windows open now, as far as the session tells.
    virtual QList<OpenApplication> openApplications() { return {}; }
    // A window activation told through the program's bus method WindowActivated by its helper in
    // the desktop; sender is the caller's unique bus name. Sources without such a helper ignore
    // it.
    virtual void activationFromBus(const QString& sender, const QString& id, const QString& pid)
    {
        Q_UNUSED(sender)
        Q_UNUSED(id)
        Q_UNUSED(pid)
    }

signals:
    // Another window has the focus. One without anything to go by (no window, or one that could
    // not be read) comes with no ids.
    void focusChanged(const FocusedWindow& window);
};

// The name of the executable of a process: the last part of /proc/<pid>/exe, or its comm where
// the link cannot be read (another user's process); empty for an unknown process. procRoot is for
// tests.
QString executableOfProcess(qint64 pid, const QString& procRoot = QStringLiteral("/proc"));

// Which source fits the session, from its environment. KDE Plasma on Wayland: KWin, which sees
// every window. Another Wayland compositor that lists its toplevels (wlroots: Sway, Hyprland,
// labwc): that list, which holds every window. GNOME on Wayland: the program's GNOME Shell
// extension, and the windows of X11 programs through XWayland until it is heard. Otherwise the X
// server where there is one: on X11 every window, on another Wayland session only those of X11
// programs, through XWayland.
enum class FocusSourceKind { None, X11, KWin, WlrToplevels, GnomeShell };
struct FocusEnvironment {
    QByteArray sessionType;         // XDG_SESSION_TYPE
    QByteArray currentDesktop;      // XDG_CURRENT_DESKTOP, a list "a:b" allowed
    bool hasWaylandDisplay = false; // WAYLAND_DISPLAY is set
    bool hasXDisplay = false;       // DISPLAY is set (X11, or XWayland)
    // The Wayland compositor offers zwlr_foreign_toplevel_manager_v1; asked of the compositor
    // (probeWaylandCompositor), not of the environment, so fromProcess() leaves it false.
    bool hasForeignToplevels = false;

    static FocusEnvironment fromProcess();
};
FocusSourceKind focusSourceKind(const FocusEnvironment& environment);

// What the rules panel says about the session in one line.
enum class FocusNote {
    AllWindows,        // nothing to say
    GnomeXWaylandOnly, // GNOME on Wayland: every window with the extension, else XWayland's only
    XWaylandOnly,      // another Wayland desktop: only XWayland windows are seen
    Unavailable,       // nothing tells which window has the focus
};
FocusNote focusNote(const FocusEnvironment& environment);
