#include "displayplatform.h"

#include "platform/logging.h"
#include "platform/waylandprobe.h"
#include "platform/windowinputsource.h"
#include "platform/x11inputsource.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QList>

#include <cstring>
#include <optional>

namespace {

constexpr QByteArrayView kXcb = "xcb";
constexpr QByteArrayView kWayland = "wayland";

bool isWaylandSession(const DisplayEnvironment& e)
{
    // As Qt decides it: either one makes Qt try Wayland first.
    return !e.waylandDisplay.isEmpty() || e.sessionType == kWayland;
}

// Whether a platform list already names the plugin family `base` ("wayland" covers
// "wayland-egl"); entries may carry options after a colon.
bool names(const QList<QByteArray>& platforms, QByteArrayView base)
{
    for (const QByteArray& p : platforms) {
        const qsizetype colon = p.indexOf(':');
        const QByteArray name = colon < 0 ? p : p.left(colon);
        if (base == kWayland ? name.startsWith(kWayland) : name == base)
            return true;
    }
    return false;
}

// The value of QT_QPA_PLATFORM before this program changed it; unset when it changed nothing.
std::optional<QByteArray>& userPlatform()
{
    static std::optional<QByteArray> value;
    return value;
}

void restoreUserPlatform()
{
    std::optional<QByteArray>& value = userPlatform();
    // Only once Qt has read it.
    if (!value || QGuiApplication::platformName().isEmpty())
        return;
    if (value->isEmpty())
        qunsetenv("QT_QPA_PLATFORM");
    else
        qputenv("QT_QPA_PLATFORM", *value);
    value.reset();
}

} // namespace

// Runs inside the application object's constructor, after the platform has been created.
Q_COREAPP_STARTUP_FUNCTION(restoreUserPlatform)

DisplayChoice chooseDisplay(const DisplayEnvironment& e)
{
    DisplayChoice choice;
    const bool wayland = isWaylandSession(e);
    // Qt's Wayland input context reads the text input of the default seat without checking that
    // there is one, and so crashes as soon as the scene builds a text field on a compositor
    // without input devices. No input method can reach the program there anyway.
    if (wayland && e.seatlessCompositor && e.inputMethod.isEmpty())
        choice.inputMethod = "compose";
    if (e.platformArgument)
        return choice;

    QList<QByteArray> platforms;
    for (const QByteArray& p : e.qpaPlatform.split(';')) {
        if (!p.trimmed().isEmpty())
            platforms << p.trimmed();
    }
    // On X11 Qt's own choice is the right one.
    if (platforms.isEmpty() && !wayland)
        return choice;
    // The user's choice first; then what the session offers, XWayland before Wayland.
    if (!e.display.isEmpty() && !names(platforms, kXcb))
        platforms << kXcb.toByteArray();
    if (wayland && !names(platforms, kWayland))
        platforms << kWayland.toByteArray();
    choice.platform = platforms.join(';');
    return choice;
}

InputSourceKind inputSourceFor(QStringView platformName)
{
    return platformName == QLatin1String("xcb") ? InputSourceKind::XServer
                                                : InputSourceKind::OwnWindows;
}

bool compositorPlacesWindows(QStringView platformName)
{
    return platformName.startsWith(QLatin1String("wayland"));
}

void chooseDisplayPlatform(int argc, char** argv)
{
    DisplayEnvironment e;
    e.qpaPlatform = qgetenv("QT_QPA_PLATFORM");
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            e.platformArgument = true;
    }
    e.sessionType = qgetenv("XDG_SESSION_TYPE");
    e.waylandDisplay = qgetenv("WAYLAND_DISPLAY");
    e.display = qgetenv("DISPLAY");
    e.inputMethod = qgetenv("QT_IM_MODULE");
    if (isWaylandSession(e) && e.inputMethod.isEmpty()) {
        const WaylandCompositor compositor = probeWaylandCompositor();
        e.seatlessCompositor = compositor.reachable && !compositor.hasSeat;
    }

    const DisplayChoice choice = chooseDisplay(e);
    if (!choice.platform.isEmpty() && choice.platform != e.qpaPlatform) {
        userPlatform() = e.qpaPlatform;
        qputenv("QT_QPA_PLATFORM", choice.platform);
    }
    if (!choice.inputMethod.isEmpty())
        qputenv("QT_IM_MODULE", choice.inputMethod);
}

std::unique_ptr<InputSource> createInputSource()
{
    const QString platform = QGuiApplication::platformName();
    switch (inputSourceFor(platform)) {
    case InputSourceKind::XServer:
        qCDebug(lcPlatform) << "Running on" << platform << "- keys from the X server";
        return std::make_unique<X11InputSource>();
    case InputSourceKind::OwnWindows:
        break;
    }
    qCDebug(lcPlatform) << "Running on" << platform << "- keys from the program's own windows";
    return std::make_unique<WindowInputSource>();
}
