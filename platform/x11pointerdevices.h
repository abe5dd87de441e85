#pragma once

#include "pointerdevices.h"

#include <QByteArray>

#include <cstdint>

class QSocketNotifier;
struct xcb_connection_t;

// The mice of an X server through XInput 2: every slave pointer that carries the libinput driver's
// "libinput Accel Speed" property, touchpads (which also carry "libinput Tapping Enabled") left
// out. Hierarchy events of the server say when a pointer device is plugged in. The connection is
// its own, read on the GUI thread; when the server goes away there are no mice any more and no
// call fails harder than returning nothing.
class X11PointerDevices : public PointerDevices {
    Q_OBJECT
public:
    // displayName: empty for $DISPLAY.
    explicit X11PointerDevices(const QByteArray& displayName = {}, QObject* parent = nullptr);
    ~X11PointerDevices() override;
    X11PointerDevices(const X11PointerDevices&) = delete;
    X11PointerDevices& operator=(const X11PointerDevices&) = delete;

    // False without an X server or without XInput 2.
    bool isConnected() const;

    QList<Mouse> mice() override;
    bool setAcceleration(int id, double acceleration) override;

private:
    void readEvents();
    void dropConnection();
    // Events that came in with replies are queued already and wake no notifier.
    void readQueuedLater();

    xcb_connection_t* connection_ = nullptr;
    QSocketNotifier* notifier_ = nullptr;
    uint8_t xiOpcode_ = 0;
    uint32_t accelAtom_ = 0;
    uint32_t tappingAtom_ = 0;
    uint32_t floatAtom_ = 0;
};
