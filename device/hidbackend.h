#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>

// Opaque handle of an open HID interface; each backend defines what it points at.
struct HidHandle;

// One interface found by enumeration.
struct HidInterfaceInfo {
    QByteArray path; // system path, 8-bit text
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    uint16_t usagePage = 0;
    uint16_t usage = 0;
};

// The HID calls the device link makes, in hidapi's terms. Reports always start with the report id.
// Every call may come from the GUI thread or the report listener's pool thread, on distinct
// handles. A call that fails keeps its reason, as hidapi keeps one per device (error()).
class HidBackend {
public:
    virtual ~HidBackend() = default;

    // All interfaces of vid:pid; a zero id matches any device.
    virtual QList<HidInterfaceInfo> enumerate(uint16_t vid, uint16_t pid) = 0;
    // Opens an interface by path; nullptr on failure.
    virtual HidHandle* openPath(const QByteArray& path) = 0;
    // 0 = blocking reads. Returns 0, or -1 on error.
    virtual int setNonblocking(HidHandle* h, int nonblock) = 0;
    // Sends a feature report (data[0] = report id). Returns bytes sent, -1 on error.
    virtual int sendFeatureReport(HidHandle* h, const uint8_t* data, size_t length) = 0;
    // Reads a feature report into data (data[0] = report id on entry). Returns bytes, -1 on error.
    virtual int getFeatureReport(HidHandle* h, uint8_t* data, size_t length) = 0;
    // Writes an output report (data[0] = report id). Returns bytes written, -1 on error.
    virtual int write(HidHandle* h, const uint8_t* data, size_t length) = 0;
    // Blocking read of one input report. Returns bytes read, -1 on error.
    virtual int read(HidHandle* h, uint8_t* data, size_t length) = 0;
    // Read of one input report waiting at most ms. Returns bytes, 0 on time-out, -1 on error.
    virtual int readTimeout(HidHandle* h, uint8_t* data, size_t length, int ms) = 0;
    virtual void close(HidHandle* h) = 0;
    // Why the last failed call on h failed, as the system put it ("Permission denied"); with
    // nullptr, why the calling thread's last openPath failed. Empty when nothing is known.
    virtual QString error(HidHandle* h) = 0;
};

// Passes every call on to another backend; a wrapper overrides what it adds to.
class ForwardingHidBackend : public HidBackend {
public:
    explicit ForwardingHidBackend(HidBackend& inner) : inner_(inner) {}

    QList<HidInterfaceInfo> enumerate(uint16_t vid, uint16_t pid) override
    {
        return inner_.enumerate(vid, pid);
    }
    HidHandle* openPath(const QByteArray& path) override { return inner_.openPath(path); }
    int setNonblocking(HidHandle* h, int nonblock) override
    {
        return inner_.setNonblocking(h, nonblock);
    }
    int sendFeatureReport(HidHandle* h, const uint8_t* data, size_t length) override
    {
        return inner_.sendFeatureReport(h, data, length);
    }
    int getFeatureReport(HidHandle* h, uint8_t* data, size_t length) override
    {
        return inner_.getFeatureReport(h, data, length);
    }
    int write(HidHandle* h, const uint8_t* data, size_t length) override
    {
        return inner_.write(h, data, length);
    }
    int read(HidHandle* h, uint8_t* data, size_t length) override
    {
        return inner_.read(h, data, length);
    }
    int readTimeout(HidHandle* h, uint8_t* data, size_t length, int ms) override
    {
        return inner_.readTimeout(h, data, length, ms);
    }
    void close(HidHandle* h) override { inner_.close(h); }
    QString error(HidHandle* h) override { return inner_.error(h); }

protected:
    HidBackend& inner() const { return inner_; }

private:
    HidBackend& inner_;
};

// The production backend: the system's hidapi (hidraw).
std::unique_ptr<HidBackend> createHidapiBackend();
