#include "linkfixture.h"

void attachToMouse(Hid_Thread& link, HidBackend& backend, const VirtualMouse& mouse)
{
    DeviceTable table{mouse.tableEntry()};
    completeDeviceTable(table, backend);
    link.setDeviceTable(table);
    link.setCurrentDevice(0);
}

LinkFixture::LinkFixture(VirtualMouse::Config config)
{
    mouse = &backend.addMouse(config);
    link = std::make_unique<Hid_Thread>(&backend, &backend.sleeper());
    link->setOwner(&owner);
    link->setModel(config.family, false);
    attachToMouse(*link, backend, *mouse);
    backend.trace().clear();
}
