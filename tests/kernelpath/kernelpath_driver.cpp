// Runs one script of a user's session through the program's device link and model: the device
// check (handshake), the connection reads, the options, DPI stages, lighting, a macro, a profile
// switch, a factory reset, the DPI button, an unplug and a plug. Either on the in-process virtual
// mouse (--virtual) or on whatever hidapi finds (--hidapi), with the program's udev device watch
// and the virtual mouse of meridax-mouse-virtual driven through its command FIFO (--control).
//
//   kernelpath_driver --modules DIR --out DIR [--short] (--virtual | --hidapi --control FIFO)
//   kernelpath_driver --modules DIR --check     (the device check alone, as the calling user)
//
// Writes DIR/host.trace (the host's side of the wire, waits included) and DIR/steps (what the
// program saw); --virtual also DIR/device.trace and DIR/memory.json. Exit status 0 when every step
// saw what a working link sees.
#include "device/devicestatus.h"
#include "device/hid_thread.h"
#include "device/linkowner.h"
#include "device/tracinghidbackend.h"
#include "emulator/virtualmouse.h"
#include "model/mousemodel.h"
#include "platform/devicechangesource.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTextStream>
#include <QThread>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

// The bytes and waits are what count here; the mouse needs no time.
class NoWait : public Sleeper {
public:
    void sleep(int) override {}
};

class StepLog : public LinkOwner {
public:
    QStringList lines;
    int stage = 0;
    bool removed = false;
    void dpiStageReported(int s) override
    {
        stage = s;
        add(QStringLiteral("button stage %1").arg(s));
    }
    void deviceRemoved() override
    {
        removed = true;
        add(QStringLiteral("removed"));
    }
    void add(const QString& line)
    {
        lines << line;
        std::fprintf(stderr, "driver: %s\n", qPrintable(line));
    }
};

// Serves events until done() or ms have passed.
bool waitFor(const std::function<bool()>& done, int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

QString stateName(const DeviceStatus& s)
{
    switch (s.state) {
    case DeviceStatus::State::NoMouse:
        return QStringLiteral("no mouse");
    case DeviceStatus::State::NotOpenable:
        return QStringLiteral("not openable");
    case DeviceStatus::State::NoAnswer:
        return QStringLiteral("no answer");
    case DeviceStatus::State::Connected:
        return QStringLiteral("connected");
    case DeviceStatus::State::Removed:
        return QStringLiteral("removed");
    }
    return {};
}

bool writeLines(const QString& path, const QStringList& lines)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QTextStream out(&f);
    for (const QString& l : lines)
        out << l << '\n';
    return true;
}

// The mouse's side of an unplug, a plug and a press of its DPI button, and how the host learns
// of a change.
struct MouseHand {
    std::function<void()> unplug;
    std::function<void()> plug;
    std::function<void(int)> pressDpi;
    // Waits until the mouse's interfaces are all gone (present false) or all there.
    std::function<bool(bool present)> settle;
};

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const auto value = [&](const char* name) {
        const int i = args.indexOf(QLatin1String(name));
        return i > 0 && i + 1 < args.size() ? args[i + 1] : QString();
    };
    const QString modules = value("--modules");
    const QString out = value("--out");
    const bool virtualMouse = args.contains(QLatin1String("--virtual"));
    // --short: the connection, the options and a DPI stage only.
    const bool full = !args.contains(QLatin1String("--short"));
    const QString ini = modules + QStringLiteral("/setting/apConfig.bin");

    MouseModel::Seams seams;
    seams.modulesDir = modules;
    seams.dataDir = out.isEmpty() ? modules : out;
    MouseModel model(seams);

    WireTrace hostTrace;
    NoWait noWait;
    TracingSleeper sleeper(noWait, hostTrace);
    std::unique_ptr<HidBackend> hidapi;
    std::unique_ptr<VirtualHidBackend> virtualBackend;
    VirtualMouse* mouse = nullptr;
    HidBackend* inner = nullptr;
    if (virtualMouse) {
        virtualBackend = std::make_unique<VirtualHidBackend>();
        const DeviceTable table = readDeviceTable(ini);
        mouse = &virtualBackend->addMouse(
            VirtualMouse::Config::forEntry(table.value(0), model.family(), "uhid"));
        inner = virtualBackend.get();
    } else {
        hidapi = createHidapiBackend();
        inner = hidapi.get();
    }
    TracingHidBackend backend(*inner, hostTrace);

    StepLog steps;
    Hid_Thread link(&backend, &sleeper);
    link.setOwner(&steps);
    link.setModel(model.family(), model.isGun());
    model.setDeviceLink(&link);

    if (args.contains(QLatin1String("--check"))) {
        const DeviceStatus s = link.findDevice(ini);
        // The path and the reason, as the window's notice shows them.
        std::printf("%s\t%s\t%s\n", qPrintable(stateName(s)), qPrintable(s.path),
                    qPrintable(s.reason));
        return s.state == DeviceStatus::State::Connected ? 0 : 1;
    }

    MouseHand hand;
    DeviceChangeSource watch; // the program's own device watch (udev)
    int added = 0;
    int removedEvents = 0;
    QObject::connect(&watch, &DeviceChangeSource::deviceChanged, &app,
                     [&](DeviceChange change, const QString&) {
                         (change == DeviceChange::Added ? added : removedEvents)++;
                     });
    const DeviceTable configured = readDeviceTable(ini);
    const DeviceEntry entry = configured.value(0);
    if (virtualMouse) {
        hand.unplug = [&] { mouse->unplug(); };
        hand.plug = [&] { mouse->plug(); };
        hand.pressDpi = [&](int stage) { mouse->pressDpiButton(stage); };
        hand.settle = [](bool) { return true; };
    } else {
        const QString control = value("--control");
        const auto say = [control](const QByteArray& line) {
            QFile f(control);
            if (f.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
                f.write(line + '\n');
        };
        hand.unplug = [say] { say("unplug"); };
        hand.plug = [say] { say("plug"); };
        hand.pressDpi = [say](int stage) { say("dpi " + QByteArray::number(stage)); };
        hand.settle = [&](bool present) {
            // The watch's events first (both interfaces), then what enumeration shows.
            int& count = present ? added : removedEvents;
            const bool seen = waitFor([&] { return count >= 2; }, 10000);
            steps.add(QStringLiteral("watch saw %1 %2 events")
                          .arg(seen ? QStringLiteral("both") : QStringLiteral("not all"),
                               present ? QStringLiteral("add") : QStringLiteral("remove")));
            count = 0;
            return seen && waitFor(
                               [&] {
                                   return backend.enumerate(entry.vid, entry.pid).size() ==
                                          (present ? 2 : 0);
                               },
                               5000);
        };
        if (!watch.isAvailable())
            steps.add(QStringLiteral("no device watch"));
    }

    bool ok = true;
    const auto check = [&](const char* what, bool good) {
        if (!good) {
            steps.add(QStringLiteral("FAILED: ") + QLatin1String(what));
            ok = false;
        }
    };
    const auto deviceCheck = [&](DeviceStatus::State expected) {
        const DeviceStatus s = link.findDevice(ini);
        steps.add(QStringLiteral("check: ") + stateName(s));
        check("device check", s.state == expected);
    };
    const bool is560 = model.family() == Family::F560;

    // Connection: handshake, what a connection reads, the listener with its option bit.
    deviceCheck(DeviceStatus::State::Connected);
    model.readAtConnection();
    link.startReportListener(unsigned(link.currentDevice()));
    check("listener", waitFor([&] { return link.listening(); }, 5000));
    // Options.
    std::array<uint8_t, 4> options{};
    if (is560)
        link.hid560_81H_GetKeyboardoption(options[0], options[1]);
    else
        options = model.options().GetKeyboardoption();
    steps.add(QStringLiteral("options %1")
                  .arg(WireTrace::hex(QByteArray(reinterpret_cast<const char*>(options.data()),
                                                 qsizetype(options.size())))));
    // DPI stages and the active one.
    model.dpi().mouseSetDpi(4, QStringLiteral("3360"), {400, 800, 1600, 3200, 6400, 0, 0, 0});
    model.dpi().mouseSetCurrentDPI(3);
    const int stage = model.dpi().mouseGetCurrentDPI();
    steps.add(QStringLiteral("dpi stage %1").arg(stage));
    check("dpi stage", stage == 3);
    if (full) {
        // Lighting.
        model.lighting().mouseSetRGBEffect(2, 1, 3);
        std::array<qint64, lighting::kColourValues> colours{};
        for (size_t i = 0; i < colours.size(); ++i)
            colours[i] = qint64(i * 10 + 5);
        model.lighting().mouseSetRGBColor(0, colours);
        // A macro.
        model.macroTransfer().mouseSendMacroData(QByteArray::fromHex("0001050481040000"), 2);
        // A profile switch.
        model.buttons().mouseSwitchKeyMatrix(2);
        if (is560)
            model.profileBlocks().mouseReadProfile(link, 2);
        // A factory reset of the key matrices (and the on-board profiles of a 560).
        check("factory key matrix", model.buttons().mouseResetKeyMatrix());
        if (is560)
            model.profileBlocks().sendOnBoardProfiles(link, model.isGun());
        // The DPI button, through the report interface.
        hand.pressDpi(2);
        check("dpi button report", waitFor([&] { return steps.stage == 2; }, 5000));

        // Out and in again.
        hand.unplug();
        check("unplug seen", hand.settle(false));
        check("listener saw the removal", waitFor([&] { return steps.removed; }, 5000));
        link.setListening(false);
        link.waitForListener();
        deviceCheck(DeviceStatus::State::NoMouse);
        hand.plug();
        check("plug seen", hand.settle(true));
        deviceCheck(DeviceStatus::State::Connected);
        model.readAtConnection();
        link.startReportListener(unsigned(link.currentDevice()));
        const int after = model.dpi().mouseGetCurrentDPI();
        steps.add(QStringLiteral("dpi stage after the plug %1").arg(after));
        check("dpi stage read after the plug", after > 0);
    }
    link.setListening(false);
    link.waitForListener();

    const unsigned hostKinds = WireTrace::kDefault | WireTrace::Report;
    ok = writeLines(out + QStringLiteral("/host.trace"), hostTrace.lines(hostKinds)) && ok;
    ok = writeLines(out + QStringLiteral("/steps"), steps.lines) && ok;
    if (virtualMouse) {
        const unsigned deviceKinds = WireTrace::kDefault | WireTrace::Report | WireTrace::Note;
        ok = writeLines(out + QStringLiteral("/device.trace"),
                        virtualBackend->trace().lines(deviceKinds)) &&
             ok;
        ok = mouse->saveMemory(out + QStringLiteral("/memory.json")) && ok;
    }
    std::fprintf(stderr, "driver: %s\n", ok ? "done" : "FAILED");
    return ok ? 0 : 1;
}
