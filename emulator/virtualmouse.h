#pragma once

#include "device/wiretrace.h"

#include "device/deviceentry.h"
#include "device/family.h"
#include "device/hidbackend.h"
#include "device/sleeper.h"

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QMutex>

#include <array>
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class TracingSleeper;

// Firmware emulator of one mouse of the 553 or 560 family, with its two vendor interfaces.
// It checks everything the host sends and records it in the wire trace; anything it does not
// understand is recorded as an error and otherwise ignored.
class VirtualMouse {
public:
    using Family = ::Family;

    struct Config {
        Family family = Family::F553;
        uint16_t vid = 0x04d9;
        uint16_t pid = 0xa1ee;
        uint16_t usagePage = 0xff00; // command interface
        uint16_t usage = 0xff00;
        uint16_t usagePage2 = 0xff01; // report interface
        uint16_t usage2 = 0xff01;
        int reportLength = 32;
        bool isEncode = false;
        QByteArray sCode = "413827"; // the device's own secrecy code
        QByteArray name = "mouse";   // paths are "virtual:<name>:cmd" and "virtual:<name>:report"

        // The mouse a device-table entry finds: its ids, usage pairs, report length, scrambling
        // and code; the rest as given.
        static Config forEntry(const DeviceEntry& entry, Family family, const QByteArray& name);
    };

    // What the mouse keeps. Everything a command writes lands here; block reads come from here.
    struct Memory {
        // Both families: key matrices by the index sent with them, macros by device macro id.
        QMap<int, QByteArray> keyMatrices; // 64 bytes (553) or 128 bytes (560)
        QMap<int, QByteArray> macros;      // 128 bytes
        // 553 family.
        uint8_t reportRate = 1;
        uint8_t currentKeyMatrix = 1;
        std::array<uint8_t, 4> options{};   // 03H / 83H; bit 6 of byte 4 enables DPI reports
        std::array<uint8_t, 4> gunData{};   // 04H, b2 … b5
        uint8_t currentDpi = 1;             // 0BH / 8BH, 1-based
        std::array<uint8_t, 3> ledEffect{}; // 0DH: effect, option1, option2
        QMap<int, QByteArray> ledColors;    // 10H by type
        QMap<int, QByteArray> dpiSets;      // 11H by stage, 8 bytes
        // 560 family.
        std::array<uint8_t, 2> options560{};     // 01H / 81H; bit 3 of byte 1 enables DPI reports
        uint8_t currentProfile = 1;              // 02H / 82H
        std::array<uint8_t, 5> reportRates{};    // 03H by k = 1 … 4 (index 0 unused)
        std::array<uint8_t, 5> currentDpis{};    // 04H by k = 1 … 4 (index 0 unused), 84H answers
        std::array<QByteArray, 5> profileBlocks; // 0CH / 8CH, 128 bytes each
    };

    // Ways to misbehave, for tests of the host's error paths.
    enum class Fault {
        None,
        GarbageAnswers,   // feature reads answer random bytes, block reads random bytes
        ShortReports,     // input reports (both interfaces) arrive with half their bytes
        SilentBlocks,     // block reads never deliver input reports (reads time out)
        RefuseFeature,    // sending a feature report fails
        RefuseGetFeature, // reading a feature report fails
        RefuseWrite,      // output reports fail
    };

    explicit VirtualMouse(Config config);

    const Config& config() const { return config_; }
    // The device-table entry that finds this mouse (paths empty until the table is completed).
    DeviceEntry tableEntry() const;
    Memory memory() const;
    void setMemory(const Memory& memory);
    // A fresh mouse: factory memory of its family.
    static Memory factoryMemory(Family family);

    bool saveMemory(const QString& path) const;
    bool loadMemory(const QString& path);

    void unplug();
    void plug();
    bool plugged() const;
    // Both interfaces refuse to open with this reason (as a hidraw node the user may not open
    // would: "Permission denied"), while the mouse stays enumerated. Empty: opens work again.
    void refuseOpen(const QString& reason);
    // Unplugs itself after the host has written n more output reports.
    void unplugAfterOutputReports(int n);
    // Stops answering at the nth frame (feature report) the host sends from now on, as a mouse
    // whose firmware hangs: that frame is not taken, and it and every report after it fail as
    // timed out ("Connection timed out"); block reads get nothing. It stays enumerated. 0, or
    // plugging it in again, makes it answer.
    void stopAnsweringAtFrame(int n);
    void setFault(Fault fault);

    // The DPI button: switches the stage and, if the option bit allows it, sends a report.
    void pressDpiButton(int stage);
    // Queues any report on the report interface (as the host will read it, report id excluded).
    void sendReport(const QByteArray& report);
    // Readers currently blocked in a read on this mouse (either interface), so tests can act
    // once the host's listener waits instead of guessing with a delay.
    int blockedReaders() const;
    // Waits at most ms until an input report is ready on the command interface (command) or the
    // report interface, or the mouse is unplugged; true when one is ready. A block on the command
    // interface is ready once the host has fetched the answer of its read command. Takes
    // nothing: a bridge to another transport (the kernel's uhid) fetches it through its backend
    // handle.
    bool waitForInput(bool command, int ms) const;

private:
    friend class VirtualHidBackend;
    struct Impl;
    std::shared_ptr<Impl> d;
    Config config_;
};

// The HID backend over a set of virtual mice, with one shared wire trace.
class VirtualHidBackend : public HidBackend {
public:
    VirtualHidBackend();
    ~VirtualHidBackend() override;

    VirtualMouse& addMouse(const VirtualMouse::Config& config);
    QList<VirtualMouse*> mice() const;

    WireTrace& trace() { return trace_; }
    const WireTrace& trace() const { return trace_; }
    // A sleeper that records each wait in the trace; with realTime it also waits, as the program
    // does (ResponsiveSleeper). Either way a wait on the GUI thread serves its events.
    Sleeper& sleeper(); // out of line: TracingSleeper is complete only in the source
    // realTime: waits for real and lets read time-outs take their time. Off (the default in
    // tests), no time passes: waits are only recorded (their events served once) and a read with
    // nothing to deliver returns at once, except on the report interface, which always blocks up
    // to its time-out so the listener never spins.
    void setRealTime(bool on);
    // Runs in every wait of the host, after the trace has recorded it and before the events are
    // served: a test's way to make something happen in the middle of a transfer.
    void setWaitHook(std::function<void(int ms)> hook);

    QList<HidInterfaceInfo> enumerate(uint16_t vid, uint16_t pid) override;
    HidHandle* openPath(const QByteArray& path) override;
    int setNonblocking(HidHandle* h, int nonblock) override;
    int sendFeatureReport(HidHandle* h, const uint8_t* data, size_t length) override;
    int getFeatureReport(HidHandle* h, uint8_t* data, size_t length) override;
    int write(HidHandle* h, const uint8_t* data, size_t length) override;
    int read(HidHandle* h, uint8_t* data, size_t length) override;
    int readTimeout(HidHandle* h, uint8_t* data, size_t length, int ms) override;
    void close(HidHandle* h) override;
    // The system's words: "No such device" once unplugged, "Broken pipe" for a refused report,
    // the mouse's own reason for a refused open.
    QString error(HidHandle* h) override;

    // Handles opened and not yet closed (unplugging does not close them).
    int openHandles() const;

private:
    class Clock;
    WireTrace trace_;
    std::atomic<bool> realTime_{false};
    std::unique_ptr<Clock> clock_;
    std::unique_ptr<TracingSleeper> sleeper_;
    std::vector<std::unique_ptr<VirtualMouse>> mice_;
    mutable QMutex mutex_; // guards mice_, handles_ and openErrors_
    struct Handle;
    std::vector<Handle*> handles_;
    QHash<Qt::HANDLE, QString> openErrors_; // why each thread's last open failed
    // Copies the state of a live handle; an unknown one is recorded as an error.
    bool lookup(HidHandle* h, const char* operation, Handle* out);
    // Keeps the reason of a call on h that returned result < 0; returns result.
    int keepError(HidHandle* h, const Handle& handle, int result);
};
