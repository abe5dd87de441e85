#include "virtualmousedemo.h"

#include "logging.h"

#include "device/deviceentry.h"
#include "device/logging.h"
#include "platform/copydata.h"
#include "store/settingsstore.h"

#include <QMenu>

#include <cerrno>

namespace {

VirtualMouse::Config configFor(const QString& family, SettingsStore& settings)
{
    const Family configured = familyOf(settings.icType());
    const Family f = family.isEmpty() ? configured : familyOf(family);
    if (f != configured)
        qCWarning(lcShell,
                  "The virtual mouse is of the %s family, but mouse/icType in %s names the other "
                  "one: the program will speak the wrong command set.",
                  qPrintable(family), qPrintable(settings.globalPath()));
    // The first configured device, so that the device check finds the virtual one.
    const DeviceTable table = readDeviceTable(settings.globalSettings());
    return VirtualMouse::Config::forEntry(table.value(0), f, "demo");
}

} // namespace

VirtualMouseDemo::VirtualMouseDemo(const QString& family, SettingsStore& settings,
                                   const QString& memoryFile, QObject* parent)
    : QObject(parent), memoryFile_(memoryFile)
{
    mouse_ = &backend_.addMouse(configFor(family, settings));
    mouse_->loadMemory(memoryFile_); // a first run starts from the factory state
    backend_.setRealTime(true);
    backend_.trace().setKeeping(false);
    // Everything on the virtual wire, for whoever wants to watch:
    // QT_LOGGING_RULES="mouse.wire.debug=true".
    if (lcWire().isDebugEnabled())
        backend_.trace().setObserver([](const QString& line) { qCDebug(lcWire).noquote() << line; },
                                     WireTrace::kDefault | WireTrace::Report | WireTrace::Note);
}

VirtualMouseDemo::~VirtualMouseDemo()
{
    mouse_->saveMemory(memoryFile_);
}

void VirtualMouseDemo::addTrayActions(QMenu* menu)
{
    // Below "Show window", which stays on top.
    QAction* first = menu->actions().value(1);
    auto* dpi = new QAction(tr("Virtual mouse: press the DPI button"), menu);
    dpi->setObjectName(QStringLiteral("virtualMouseDpiButton"));
    connect(dpi, &QAction::triggered, this, &VirtualMouseDemo::pressDpiButton);
    auto* plug = new QAction(tr("Virtual mouse: plugged in"), menu);
    plug->setObjectName(QStringLiteral("virtualMousePlugged"));
    plug->setCheckable(true);
    plug->setChecked(mouse_->plugged());
    connect(plug, &QAction::toggled, this, &VirtualMouseDemo::setPlugged);
    menu->insertAction(first, dpi);
    menu->insertAction(first, plug);
    menu->insertSeparator(first);
}

void VirtualMouseDemo::pressDpiButton()
{
    const VirtualMouse::Memory m = mouse_->memory();
    const int current = family() == Family::F560
                            ? m.currentDpis[std::min<size_t>(m.currentProfile, 4)]
                            : m.currentDpi;
    mouse_->pressDpiButton(current % 4 + 1);
}

void VirtualMouseDemo::setOpenRefusal(const QString& reason)
{
    // As when a udev rule is applied or taken back: the system reports a change of the device.
    mouse_->refuseOpen(reason);
    emit deviceChanged();
}

void VirtualMouseDemo::setPlugged(bool plugged)
{
    if (plugged == mouse_->plugged())
        return;
    if (plugged) {
        mouse_->plug();
    } else {
        mouse_->saveMemory(memoryFile_);
        mouse_->unplug();
    }
    emit deviceChanged();
}

bool VirtualMouseDemo::control(const CopyDataRecord& record)
{
    if (record.tag != kCopyDataVirtualMouseTag)
        return false;
    const QString text = QString::fromUtf8(record.bytes).trimmed();
    const QString arg = text.section(QLatin1Char(' '), 1);
    if (text == QLatin1String("unplug"))
        setPlugged(false);
    else if (text == QLatin1String("plug"))
        setPlugged(true);
    else if (text.startsWith(QLatin1String("dpi ")))
        mouse_->pressDpiButton(arg.toInt());
    else if (text.startsWith(QLatin1String("report ")))
        mouse_->sendReport(QByteArray::fromHex(arg.toLatin1()));
    else if (text == QLatin1String("refuse") || text.startsWith(QLatin1String("refuse ")))
        setOpenRefusal(arg.isEmpty() ? qt_error_string(EACCES) : arg);
    else if (text == QLatin1String("accept"))
        setOpenRefusal({});
    return true;
}
