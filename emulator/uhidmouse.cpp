#include "uhidmouse.h"

#include <QFile>

#include <linux/uhid.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

constexpr int kFeatureBytes = 8; // a command frame; the feature report adds its report id
// The report interface sends the DPI report: kind, change, a byte unused, the stage. The kernel
// hands hidraw no report shorter than its descriptor says, so it declares exactly that.
constexpr int kReportInterfaceBytes = 4;
constexpr int kInputPollMs = 100;
constexpr int kPollGapMs = 200;

void item(QByteArray& d, uint8_t tag, uint32_t value, int size)
{
    d.append(char(tag | (size == 4 ? 3 : size)));
    for (int i = 0; i < size; ++i)
        d.append(char((value >> (8 * i)) & 0xff));
}

// A short item with the smallest size that holds value.
void item(QByteArray& d, uint8_t tag, uint32_t value)
{
    item(d, tag, value, value <= 0xff ? 1 : value <= 0xffff ? 2 : 4);
}

void copyText(__u8* to, size_t size, const QByteArray& text)
{
    std::memset(to, 0, size);
    std::memcpy(to, text.constData(), std::min(size - 1, size_t(text.size())));
}

} // namespace

QByteArray UhidMouse::reportDescriptor(uint16_t usagePage, uint16_t usage, int reportLength,
                                       bool withFeature, bool withOutput)
{
    QByteArray d;
    item(d, 0x04, usagePage, 2); // Usage Page, always 2 bytes: a vendor page is 0xff00 and up
    item(d, 0x08, usage);        // Usage
    item(d, 0xa0, 0x01);         // Collection (Application)
    item(d, 0x14, 0x00);         //   Logical Minimum 0
    item(d, 0x24, 0xff, 2);      //   Logical Maximum 255
    item(d, 0x74, 8);            //   Report Size 8
    const auto report = [&](uint8_t mainTag, uint8_t localUsage, int count) {
        item(d, 0x94, uint32_t(count)); // Report Count
        item(d, 0x08, localUsage);      // Usage
        item(d, mainTag, 0x02);         // Data, Variable, Absolute
    };
    report(0x80, 0x01, reportLength); // Input
    if (withOutput)
        report(0x90, 0x02, reportLength); // Output
    if (withFeature)
        report(0xb0, 0x03, kFeatureBytes); // Feature
    d.append(char(0xc0));                  // End Collection
    return d;
}

// One vendor interface as a uhid device: a thread answers the kernel's requests, another hands
// the interface's input reports to the kernel.
struct UhidMouse::Interface {
    VirtualHidBackend& backend;
    VirtualMouse& mouse;
    const bool command;
    int fd = -1;
    int wake = -1;
    HidHandle* handle = nullptr;
    std::atomic<bool> stop{false};
    std::thread events;
    std::thread input;
    std::mutex writeMutex; // both threads write events
    // Whether anyone has the node open. A USB mouse's report waits in its endpoint until the host
    // polls, and the host polls only while the device is open; uhid drops what comes while it is
    // closed. So reports wait in the mouse's queue until the kernel says it is open again.
    // The program opens the node anew before each read, so a report goes out on the first poll
    // after an open; on a node kept open, polls follow every kPollGapMs.
    std::mutex openMutex;
    std::condition_variable openChanged;
    bool open = false;
    quint64 opens = 0;      // UHID_OPEN events so far
    quint64 sentInOpen = 0; // the open in which the last report went out
    std::chrono::steady_clock::time_point lastPoll{};

    Interface(VirtualHidBackend& b, VirtualMouse& m, bool isCommand)
        : backend(b), mouse(m), command(isCommand)
    {}
    ~Interface() { destroy(); }

    bool create(const QString& uhidPath, QString* error);
    void destroy();
    bool send(uhid_event& ev);
    void answer(uhid_event& ev);
    void eventLoop();
    void inputLoop();
};

bool UhidMouse::Interface::create(const QString& uhidPath, QString* error)
{
    const VirtualMouse::Config& c = mouse.config();
    const QByteArray path = "virtual:" + c.name + (command ? ":cmd" : ":report");
    fd = ::open(QFile::encodeName(uhidPath).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        *error = uhidPath + QStringLiteral(": ") + qt_error_string(errno);
        return false;
    }
    handle = backend.openPath(path);
    if (!handle) {
        *error = QString::fromLatin1(path) + QStringLiteral(": ") + backend.error(nullptr);
        return false;
    }
    uhid_event ev{};
    ev.type = UHID_CREATE2;
    uhid_create2_req& req = ev.u.create2;
    copyText(req.name, sizeof req.name, "MERIDAX virtual mouse " + c.name);
    copyText(req.phys, sizeof req.phys,
             "meridax-virtual/" + c.name + (command ? "/input0" : "/input1"));
    const QByteArray rd =
        reportDescriptor(command ? c.usagePage : c.usagePage2, command ? c.usage : c.usage2,
                         command ? c.reportLength : kReportInterfaceBytes, command, command);
    std::memcpy(req.rd_data, rd.constData(), size_t(rd.size()));
    req.rd_size = __u16(rd.size());
    // Without BUS_USB hidapi reports bus 0, no interface and no manufacturer.
    req.bus = 0x03; // BUS_USB
    req.vendor = c.vid;
    req.product = c.pid;
    req.version = 0x0100;
    if (!send(ev)) {
        *error = uhidPath + QStringLiteral(": create: ") + qt_error_string(errno);
        return false;
    }
    wake = ::eventfd(0, EFD_CLOEXEC);
    stop = false;
    events = std::thread([this] { eventLoop(); });
    input = std::thread([this] { inputLoop(); });
    return true;
}

void UhidMouse::Interface::destroy()
{
    {
        std::lock_guard lock(openMutex);
        stop = true;
        openChanged.notify_all();
    }
    if (wake >= 0) {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(wake, &one, sizeof one);
    }
    if (events.joinable())
        events.join();
    if (input.joinable())
        input.join();
    if (fd >= 0) {
        uhid_event ev{};
        ev.type = UHID_DESTROY;
        send(ev);
        ::close(fd); // destroys the device as well, should the event not have got through
        fd = -1;
    }
    if (wake >= 0) {
        ::close(wake);
        wake = -1;
    }
    if (handle) {
        backend.close(handle);
        handle = nullptr;
    }
}

bool UhidMouse::Interface::send(uhid_event& ev)
{
    std::lock_guard lock(writeMutex);
    // The kernel takes the whole event or nothing.
    return ::write(fd, &ev, sizeof ev) == ssize_t(sizeof ev);
}

void UhidMouse::Interface::answer(uhid_event& ev)
{
    if (ev.type == UHID_GET_REPORT || ev.type == UHID_SET_REPORT || ev.type == UHID_OUTPUT) {
        // A request uses up this open: the program opens anew to read what follows.
        std::lock_guard lock(openMutex);
        sentInOpen = opens;
        lastPoll = std::chrono::steady_clock::now();
    }
    switch (ev.type) {
    case UHID_GET_REPORT: {
        const uhid_get_report_req req = ev.u.get_report;
        ev = {};
        ev.type = UHID_GET_REPORT_REPLY;
        uhid_get_report_reply_req& reply = ev.u.get_report_reply;
        reply.id = req.id;
        int n = -1;
        if (req.rtype == UHID_FEATURE_REPORT) {
            // The reply starts with the report id, as hidraw hands it on to the caller.
            reply.data[0] = req.rnum;
            n = backend.getFeatureReport(handle, reply.data, 1 + kFeatureBytes);
        }
        reply.err = n < 0 ? EIO : 0;
        reply.size = n < 0 ? 0 : __u16(n);
        send(ev);
        break;
    }
    case UHID_SET_REPORT: {
        const uhid_set_report_req& req = ev.u.set_report;
        const size_t size = std::min<size_t>(req.size, sizeof req.data);
        const int n = req.rtype == UHID_FEATURE_REPORT
                          ? backend.sendFeatureReport(handle, req.data, size)
                          : backend.write(handle, req.data, size);
        const __u32 id = req.id;
        ev = {};
        ev.type = UHID_SET_REPORT_REPLY;
        ev.u.set_report_reply.id = id;
        ev.u.set_report_reply.err = n < 0 ? EIO : 0;
        send(ev);
        break;
    }
    case UHID_OUTPUT: {
        const uhid_output_req& req = ev.u.output;
        backend.write(handle, req.data, std::min<size_t>(req.size, sizeof req.data));
        break;
    }
    case UHID_OPEN:
    case UHID_CLOSE: {
        std::lock_guard lock(openMutex);
        open = ev.type == UHID_OPEN;
        if (open) {
            ++opens;
            lastPoll = std::chrono::steady_clock::now();
        }
        openChanged.notify_all();
        break;
    }
    default: // start, stop: nothing to do
        break;
    }
}

void UhidMouse::Interface::eventLoop()
{
    while (!stop) {
        pollfd fds[2] = {{fd, POLLIN, 0}, {wake, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (stop || (fds[0].revents & (POLLERR | POLLHUP)))
            return;
        if (!(fds[0].revents & POLLIN))
            continue;
        uhid_event ev{};
        if (::read(fd, &ev, sizeof ev) <= 0)
            continue;
        answer(ev);
    }
}

void UhidMouse::Interface::inputLoop()
{
    while (!stop) {
        {
            std::unique_lock lock(openMutex);
            if (!openChanged.wait_for(lock, std::chrono::milliseconds(kInputPollMs),
                                      [this] { return open || stop; }))
                continue;
        }
        if (!mouse.waitForInput(command, kInputPollMs))
            continue;
        {
            std::unique_lock lock(openMutex);
            const auto now = std::chrono::steady_clock::now();
            const auto nextPoll = lastPoll + std::chrono::milliseconds(kPollGapMs);
            if (open && sentInOpen == opens && now < nextPoll) {
                // Sent in this open already: the next poll comes with a new open or in a while.
                const quint64 seen = opens;
                openChanged.wait_until(lock, nextPoll,
                                       [&] { return stop || !open || opens != seen; });
                continue;
            }
            if (!open)
                continue; // closed meanwhile: the report waits for the next open
            sentInOpen = opens;
            lastPoll = now;
        }
        uhid_event ev{};
        ev.type = UHID_INPUT2;
        const int n = backend.readTimeout(handle, ev.u.input2.data, sizeof ev.u.input2.data, 0);
        if (n <= 0)
            continue;
        ev.u.input2.size = __u16(n);
        send(ev);
    }
}

UhidMouse::UhidMouse(VirtualHidBackend& backend, VirtualMouse& mouse, QString uhidPath)
    : backend_(backend), mouse_(mouse), uhidPath_(std::move(uhidPath))
{}

UhidMouse::~UhidMouse()
{
    unplug();
}

bool UhidMouse::plug(QString* error)
{
    if (command_)
        return true;
    mouse_.plug();
    QString why;
    auto command = std::make_unique<Interface>(backend_, mouse_, true);
    auto report = std::make_unique<Interface>(backend_, mouse_, false);
    if (!command->create(uhidPath_, &why) || !report->create(uhidPath_, &why)) {
        mouse_.unplug();
        if (error)
            *error = why;
        return false;
    }
    command_ = std::move(command);
    report_ = std::move(report);
    return true;
}

void UhidMouse::unplug()
{
    // Power goes first, so that anything under way fails as on the cable being pulled.
    mouse_.unplug();
    report_.reset();
    command_.reset();
}

bool UhidMouse::plugged() const
{
    return command_ != nullptr;
}
