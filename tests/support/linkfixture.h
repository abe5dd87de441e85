#pragma once

#include "device/hid_thread.h"
#include "device/linkowner.h"
#include "emulator/virtualmouse.h"

#include <QStringList>

#include <memory>

// Records what the device link tells its window, on the GUI thread.
class RecordingOwner : public LinkOwner {
public:
    QStringList calls; // "stage 3", "removed"

    void dpiStageReported(int stage) override { calls << QStringLiteral("stage %1").arg(stage); }
    void deviceRemoved() override { calls << QStringLiteral("removed"); }
};

// Points link at mouse: a one-entry table, completed by enumeration of backend, entry 0 current.
void attachToMouse(Hid_Thread& link, HidBackend& backend, const VirtualMouse& mouse);

// A device link wired to one virtual mouse of the family of config, without the gun feature; the
// trace starts empty.
struct LinkFixture {
    VirtualHidBackend backend;
    VirtualMouse* mouse;
    RecordingOwner owner;
    std::unique_ptr<Hid_Thread> link;

    explicit LinkFixture(VirtualMouse::Config config = {});

    QStringList lines(unsigned kinds = WireTrace::kDefault) const
    {
        return backend.trace().lines(kinds);
    }
    QStringList errors() const { return backend.trace().errors(); }

    static VirtualMouse::Config family560()
    {
        VirtualMouse::Config c;
        c.family = VirtualMouse::Family::F560;
        return c;
    }
};
