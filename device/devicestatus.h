#pragma once

#include <QMetaType>
#include <QString>

// What the device watch found, as a plain value the window can show: whether a supported mouse is
// there, whether it can be opened, and if not, why.
struct DeviceStatus {
    enum class State {
        NoMouse,     // no configured device is plugged in
        NotOpenable, // one is plugged in, but its interface cannot be opened (permissions, …)
        NoAnswer,    // one opens, but does not pass the handshake (another code, no answer)
        Connected,   // one passed the handshake and is in use
        Removed,     // the one in use went away; the next device check says more
    };

    State state = State::NoMouse;
    int entry = -1; // index in the device table of the mouse concerned
    QString path;   // system path of its command interface (a hidraw node)
    QString reason; // why it could not be used, as the system put it; may be empty

    friend bool operator==(const DeviceStatus&, const DeviceStatus&) = default;
};

// One line for the log: "no supported mouse found", "a supported mouse at /dev/hidraw3 cannot be
// opened: Permission denied", …
QString describe(const DeviceStatus& status);

Q_DECLARE_METATYPE(DeviceStatus)
