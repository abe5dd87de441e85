#pragma once

#include "focussource.h"

#include <QDBusConnection>

#include <memory>

class BusActivations;

// The focused application on GNOME on Wayland, where no program may watch another's windows: the
// program's GNOME Shell extension calls the program's bus method WindowActivated with the focused
// window's class (or app id) and pid on every focus change, which arrives at activationFromBus().
// Only calls from GNOME Shell's own connection count.
//
// Until the extension is heard (it is not installed, or not turned on), the fallback tells what
// it can: the windows of X11 programs, through XWayland.
class GnomeShellFocusSource : public FocusSource {
    Q_OBJECT
public:
    explicit GnomeShellFocusSource(std::unique_ptr<FocusSource> fallback,
                                   const QDBusConnection& bus = QDBusConnection::sessionBus(),
                                   QObject* parent = nullptr);
    ~GnomeShellFocusSource() override;

    QString name() const override { return QStringLiteral("GNOME Shell"); }
    bool start() override;
    void stop() override;
    QList<OpenApplication> openApplications() override;
    void activationFromBus(const QString& sender, const QString& id, const QString& pid) override;

    // The extension was turned on or off (GnomeExtensionProbe): off, the fallback tells again.
    void setExtensionActive(bool active);
    // True while the extension tells the focus.
    bool hearsExtension() const { return heard_; }

private:
    std::unique_ptr<FocusSource> fallback_;
    QDBusConnection bus_;
    BusActivations* activations_ = nullptr;
    bool started_ = false;
    bool heard_ = false;
};
