/*
 * Tells the focused application on GNOME on Wayland by joining the extension's bus calls, filtered
 * by BusActivations, with a fallback source. heard_ decides who speaks: until the first accepted
 * call, the fallback's focus changes and open applications are passed on; after it, the fallback
 * is stopped and ignored. setExtensionActive(false) hands back to the fallback, and start() and
 * stop() both reset heard_, so every start begins with the fallback.
 */
#include "gnomeshellfocussource.h"

#include "platform/busactivations.h"
#include "platform/logging.h"

GnomeShellFocusSource::GnomeShellFocusSource(std::unique_ptr<FocusSource> fallback,
                                             const QDBusConnection& bus, QObject* parent)
    : FocusSource(parent), fallback_(std::move(fallback)), bus_(bus)
{
    activations_ =
        new BusActivations(bus_, QStringLiteral("org.gnome.Shell"), QStringLiteral("gnome"), this);
    // Accepted bus activations are forwarded as focus changes directly.
    connect(activations_, &BusActivations::activated, this, &FocusSource::focusChanged);
    if (fallback_) {
        connect(fallback_.get(), &FocusSource::focusChanged, this, [this](const FocusedWindow& w) {
            // Dropped once the extension is heard, even before the fallback has finished stopping.
            if (!heard_)
                emit focusChanged(w);
        });
    }
}

GnomeShellFocusSource::~GnomeShellFocusSource()
{
    // Stops the fallback while this object still owns it.
    stop();
}

bool GnomeShellFocusSource::start()
{
    // Resets to not-heard with everything stopped, so calling start() twice is like one start.
    stop();
    const bool fallbackRuns = fallback_ && fallback_->start();
    // Either the bus or a running fallback is enough; start() only fails when both are missing.
    if (!bus_.isConnected() && !fallbackRuns)
        return false;
    started_ = true;
    // Bus calls are only accepted when the bus is connected.
    activations_->setAccepting(bus_.isConnected());
    return true;
}

void GnomeShellFocusSource::stop()
{
    started_ = false;
    heard_ = false;
    activations_->setAccepting(false);
    if (fallback_)
        fallback_->stop();
}

QList<OpenApplication> GnomeShellFocusSource::openApplications()
{
    if (heard_)
        return activations_->applications();
    return fallback_ ? fallback_->openApplications() : QList<OpenApplication>{};
}

void GnomeShellFocusSource::activationFromBus(const QString& sender, const QString& id,
                                              const QString& pid)
{
    if (heard_) {
        activations_->take(sender, id, pid);
        return;
    }
    // The first call: from now on the extension tells every window, XWayland's too.
    if (!activations_->take(sender, id, pid))
        return;
    heard_ = true;
    qCInfo(lcPlatform) << "GNOME Shell's focus extension tells which application has the focus";
    if (fallback_)
        fallback_->stop();
}

void GnomeShellFocusSource::setExtensionActive(bool active)
{
    // Only turning off an extension that was heard while started brings back the fallback; turning
    // it on waits for its first call.
    if (active || !heard_ || !started_)
        return;
    heard_ = false;
    if (fallback_)
        fallback_->start();
}
