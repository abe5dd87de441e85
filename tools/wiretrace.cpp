// Connects to a virtual mouse the way the program does and prints what crosses the wire.
//   mouse-wiretrace [553|560] [--scrambled]
#include "device/hid_thread.h"
#include "device/linkowner.h"
#include "emulator/virtualmouse.h"

#include <QCoreApplication>
#include <QTextStream>
#include <QThread>

namespace {

// Stands in for the program's window: it prints the link's callbacks, tagged [window].
class ConsoleOwner : public LinkOwner {
public:
    void dpiStageReported(int stage) override
    {
        QTextStream(stdout) << "  [window] DPI stage " << stage << "\n";
    }
    void deviceRemoved() override { QTextStream(stdout) << "  [window] mouse removed\n"; }
};

// Clearing after printing makes each section show only the traffic since the previous call.
void show(const char* title, WireTrace& trace)
{
    QTextStream out(stdout);
    out << title << "\n";
    for (const QString& line : trace.lines(WireTrace::kDefault | WireTrace::Report))
        out << "  " << line << "\n";
    trace.clear();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The argument "560" anywhere selects the 560 family; otherwise the family is 553, and unknown
    // arguments are ignored.
    const bool is560 = args.contains(QStringLiteral("560"));

    VirtualHidBackend backend;
    VirtualMouse::Config config;
    config.family = is560 ? VirtualMouse::Family::F560 : VirtualMouse::Family::F553;
    config.isEncode = args.contains(QStringLiteral("--scrambled"));
    VirtualMouse& mouse = backend.addMouse(config);

    ConsoleOwner owner;
    Hid_Thread link(&backend, &backend.sleeper());
    link.setOwner(&owner);
    link.setModel(config.family, false);

    // A one-entry table built from the mouse and completed through the backend, so index 0 below
    // refers to it.
    DeviceTable table{mouse.tableEntry()};
    completeDeviceTable(table, backend);
    link.setDeviceTable(table);
    // Clears the setup traffic so the first section holds only the handshake.
    backend.trace().clear();

    // Its result alone decides the handshake message; a false result ends the tool with exit code
    // 1.
    const bool ok = link.chkDeviceIsEnCode(0);
    show(ok ? "handshake: the mouse answers" : "handshake: no answer", backend.trace());
    if (!ok)
        return 1;

    link.startReportListener(0);
    show("listener start: option bytes read and written back", backend.trace());

    if (is560) {
        uchar block[128] = {};
        link.hid560_8CH_readProfile(block, 1);
        show("read profile block 1", backend.trace());
        link.hid560_04H_SetCurrentDPI(2);
        show("DPI stage 2 (four on-board profiles)", backend.trace());
    } else {
        link.hid553_0BH_SetCurrentDPI(3);
        show("DPI stage 3", backend.trace());
        uchar macro[128] = {1, 0x04, 0x10, 0x84, 0x10};
        link.hid553_13H_SetMacroKey(1, macro);
        show("macro block 1", backend.trace());
    }

    QTextStream(stdout) << "pressing the mouse's DPI button (stage 4)\n";
    mouse.pressDpiButton(4);
    // Polls at most 50 times, 20 ms apart (about one second), and stops early once a Report entry
    // appears.
    for (int i = 0; i < 50 && backend.trace().entries(WireTrace::Report).isEmpty(); ++i)
        QThread::msleep(20);
    QCoreApplication::processEvents();
    // Stops the listener and waits for it before printing, so the last section is complete.
    link.setListening(false);
    link.waitForListener();
    QCoreApplication::processEvents();
    show("report interface", backend.trace());
    return 0;
}
