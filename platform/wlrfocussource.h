#pragma once

#include "focussource.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class QSocketNotifier;
struct wl_display;
struct wl_registry;
struct zwlr_foreign_toplevel_manager_v1;

// The toplevel windows a compositor announces, and which of them is active. Each handle's title,
// app_id and state arrive as separate events and count together once its `done` arrives. Pure
// bookkeeping, so that the Wayland side stays a thin translation and the rules show in tests.
class ForeignToplevels {
public:
    struct Toplevel {
        int id = 0;
        QString title;
        QString appId;
        bool activated = false;
        quint64 activatedAt = 0; // order of activation, to pick the latest of two active ones
    };

    // A new handle; its id, unique for this list's life.
    int add();
    // Pending until done(id).
    void setTitle(int id, const QString& title);
    void setAppId(int id, const QString& appId);
    void setActivated(int id, bool activated);
    void done(int id);
    // The handle is gone (closed by the compositor), with what was pending for it.
    void remove(int id);
    void clear();

    // The active toplevel; null when none is. Where a compositor reports two, the one activated
    // last.
    const Toplevel* active() const;
    const std::vector<Toplevel>& toplevels() const { return committed_; }

    // The focused window as a focus source tells it: "wlr:<id>", or "wlr:none" with no ids when
    // no toplevel is active. An app_id in ownAppIds is a window of this program, told with its
    // pid so that it never counts as another application.
    FocusedWindow focusedWindow(const QStringList& ownAppIds) const;

private:
    struct Pending {
        int id = 0;
        std::optional<QString> title;
        std::optional<QString> appId;
        std::optional<bool> activated;
    };
    Pending& pending(int id);

    std::vector<Toplevel> committed_;
    std::vector<Pending> pending_;
    int nextId_ = 1;
    quint64 activations_ = 0;
};

// The focused application on wlroots compositors (Sway, Hyprland, labwc and others), which list
// their toplevels to task bars through zwlr_foreign_toplevel_manager_v1: the active one's app_id
// is the application. Every window is seen, XWayland ones too (the compositor gives them their X11
// class as app_id). A Wayland connection of its own, read on the GUI thread when its socket has
// something to read.
//
// A window without app_id comes with no ids and one log line. When the compositor closes the
// connection or withdraws the list, the source stops with one log line.
class WlrFocusSource : public FocusSource {
    Q_OBJECT
public:
    // The highest version of the protocol this source speaks.
    static constexpr uint32_t kVersion = 3;

    // socket: empty for $WAYLAND_DISPLAY. ownAppIds: the app_ids of this program's windows
    // (its desktop file name natively, its X11 class through XWayland).
    explicit WlrFocusSource(const QByteArray& socket = {}, const QStringList& ownAppIds = {},
                            QObject* parent = nullptr);
    ~WlrFocusSource() override;

    QString name() const override { return QStringLiteral("wlroots foreign toplevel"); }
    bool start() override;
    void stop() override;
    // The toplevels open now with an app_id, one per application, named by a title.
    QList<OpenApplication> openApplications() override;

    // True while connected to a compositor that lists its toplevels.
    bool isRunning() const { return manager_ != nullptr; }

private:
    struct Listeners;
    struct Handle;
    void readEvents();
    void report();
    void lose(const char* why);
    void destroyHandles();

    QByteArray socket_;
    QStringList ownAppIds_;
    wl_display* display_ = nullptr;
    wl_registry* registry_ = nullptr;
    zwlr_foreign_toplevel_manager_v1* manager_ = nullptr;
    uint32_t managerName_ = 0;
    QSocketNotifier* notifier_ = nullptr;
    ForeignToplevels toplevels_;
    std::vector<std::unique_ptr<Handle>> handles_;
    std::optional<FocusedWindow> last_; // the focus last told of
    bool finished_ = false;
};
