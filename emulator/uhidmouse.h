#pragma once

#include "virtualmouse.h"

#include <QByteArray>
#include <QString>

#include <memory>

// A virtual mouse as a kernel HID device: each of its two vendor interfaces becomes a uhid device
// (bus USB, the vendor and product ids of the mouse, a vendor report descriptor of its usage page,
// usage and report length), which the kernel's hid-generic binds and exposes as a hidraw node. The
// kernel's feature, output and get-report requests go to the same firmware model through the
// backend's handles, so the mouse's wire trace reads as it does in process; its input reports go
// to the kernel as they are queued. Unplugging destroys both devices, plugging creates them anew.
class UhidMouse {
public:
    // Borrows backend and mouse, one of the backend's mice; nothing is created until plug().
    UhidMouse(VirtualHidBackend& backend, VirtualMouse& mouse,
              QString uhidPath = QStringLiteral("/dev/uhid"));
    ~UhidMouse(); // unplugs
    UhidMouse(const UhidMouse&) = delete;
    UhidMouse& operator=(const UhidMouse&) = delete;

    // Plugs the mouse in and creates the kernel devices. False, with the system's reason in *error
    // (such as "/dev/uhid: No such file or directory"), when they cannot be created; the mouse is
    // then left unplugged.
    bool plug(QString* error = nullptr);
    // Unplugs the mouse and destroys the kernel devices, as pulling the cable does.
    void unplug();
    bool plugged() const;

    // The report descriptor of one interface: a vendor application collection of usagePage and
    // usage with an input and an output report of reportLength bytes and, when withFeature, an
    // 8-byte feature report (the command frames), all without report ids.
    static QByteArray reportDescriptor(uint16_t usagePage, uint16_t usage, int reportLength,
                                       bool withFeature, bool withOutput);

private:
    struct Interface;
    VirtualHidBackend& backend_;
    VirtualMouse& mouse_;
    QString uhidPath_;
    std::unique_ptr<Interface> command_;
    std::unique_ptr<Interface> report_;
};
