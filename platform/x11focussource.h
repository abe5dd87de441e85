#pragma once

#include "focussource.h"

#include <QByteArray>
#include <QHash>

#include <cstdint>
#include <optional>

class QSocketNotifier;
struct xcb_connection_t;

// The focused application on X11 (and of X11 programs on a Wayland session, through XWayland):
// the window manager names the active window in the root window's _NET_ACTIVE_WINDOW, whose
// changes arrive as PropertyNotify events; the window's WM_CLASS and _NET_WM_PID (→ executable)
// tell which application it is. An XCB connection of its own, read on the GUI thread.
//
// A window that vanishes before it is read, or that has neither WM_CLASS nor a pid, comes with no
// ids and one log line. The window told of last is watched until the focus moves: once it is
// destroyed or unmapped, a focus on its id (which the server hands out again) is a new window. When
// the X server goes away the source stops with one log line.
class X11FocusSource : public FocusSource {
    Q_OBJECT
public:
    // displayName: empty for $DISPLAY.
    explicit X11FocusSource(const QByteArray& displayName = {}, QObject* parent = nullptr);
    ~X11FocusSource() override;

    QString name() const override { return QStringLiteral("X11"); }
    bool start() override;
    void stop() override;
    // The windows of the window manager's _NET_CLIENT_LIST with their class, title and icon.
    QList<OpenApplication> openApplications() override;

    // The icon of _NET_WM_ICON data (width, height, ARGB pixels, repeated) closest to size
    // pixels, not smaller when there is a choice; null for data that holds none.
    static QImage iconFromProperty(const uint32_t* data, size_t count, int size = 32);

private:
    struct Atoms;
    void readEvents();
    void activeWindowChanged();
    std::optional<uint32_t> activeWindow();
    FocusedWindow describe(uint32_t window, bool& vanished);
    QByteArray property(uint32_t window, uint32_t atom, uint32_t type, uint32_t maxLongs,
                        bool* vanished = nullptr);
    void forget();
    void lose(const char* why);

    QByteArray displayName_;
    xcb_connection_t* connection_ = nullptr;
    uint32_t root_ = 0;
    QHash<QByteArray, uint32_t> atoms_;
    QSocketNotifier* notifier_ = nullptr;
    std::optional<uint32_t> last_; // the active window last told of
};
