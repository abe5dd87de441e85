/*
 * Implements the HID calls on the system's hidapi. Each call casts the opaque handle back to
 * hid_device and hands it straight to the matching hidapi function. The library is set up in the
 * constructor and torn down in the destructor, so one instance must outlive every handle it opens.
 * Failed opens leave their reason per calling thread under a mutex: error(nullptr) reads the
 * calling thread's entry, and error(h) reads hidapi's per-device text.
 */
#include "hidbackend.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>

#include <hidapi.h>

#include <cerrno>

namespace {

// HidHandle is never defined: the pointer is only ever a hid_device cast both ways.
hid_device* dev(HidHandle* h)
{
    return reinterpret_cast<hid_device*>(h);
}

// A null string from hidapi becomes an empty QString, which error() callers read as nothing known.
QString text(const wchar_t* s)
{
    return s ? QString::fromWCharArray(s) : QString();
}

class HidapiBackend : public HidBackend {
public:
    HidapiBackend() { hid_init(); }
    ~HidapiBackend() override { hid_exit(); }

    QList<HidInterfaceInfo> enumerate(uint16_t vid, uint16_t pid) override
    {
        QList<HidInterfaceInfo> list;
        hid_device_info* all = hid_enumerate(vid, pid);
        // Each node's fields are copied before the list is freed, so the returned entries stay
        // valid afterwards.
        for (hid_device_info* i = all; i; i = i->next)
            list.append(
                {QByteArray(i->path), i->vendor_id, i->product_id, i->usage_page, i->usage});
        hid_free_enumeration(all);
        return list;
    }
    HidHandle* openPath(const QByteArray& path) override
    {
        // errno is cleared first so that a value left by an earlier call is not taken as this
        // open's reason. A failure that sets no errno is stored as "cannot open".
        errno = 0;
        hid_device* d = hid_open_path(path.constData());
        // hidraw's open(2) left its reason in errno; hidapi only formats it into its error text,
        // which is one for the whole process and not safe to read beside another thread's open.
        const int reason = errno;
        if (!d) {
            QMutexLocker lock(&mutex_);
            openErrors_[QThread::currentThreadId()] =
                reason ? qt_error_string(reason) : QStringLiteral("cannot open");
        }
        return reinterpret_cast<HidHandle*>(d);
    }
    int setNonblocking(HidHandle* h, int nonblock) override
    {
        return hid_set_nonblocking(dev(h), nonblock);
    }
    int sendFeatureReport(HidHandle* h, const uint8_t* data, size_t length) override
    {
        return hid_send_feature_report(dev(h), data, length);
    }
    int getFeatureReport(HidHandle* h, uint8_t* data, size_t length) override
    {
        return hid_get_feature_report(dev(h), data, length);
    }
    int write(HidHandle* h, const uint8_t* data, size_t length) override
    {
        return hid_write(dev(h), data, length);
    }
    int read(HidHandle* h, uint8_t* data, size_t length) override
    {
        return hid_read(dev(h), data, length);
    }
    int readTimeout(HidHandle* h, uint8_t* data, size_t length, int ms) override
    {
        return hid_read_timeout(dev(h), data, length, ms);
    }
    void close(HidHandle* h) override { hid_close(dev(h)); }
    QString error(HidHandle* h) override
    {
        if (h)
            return text(hid_error(dev(h))); // kept per device by hidapi
        QMutexLocker lock(&mutex_);
        return openErrors_.value(QThread::currentThreadId());
    }

private:
    QMutex mutex_;
    // A thread's entry is overwritten by its next failed open; a successful open leaves it as it
    // was.
    QHash<Qt::HANDLE, QString> openErrors_; // by thread: the GUI thread and the listener's
};

} // namespace

std::unique_ptr<HidBackend> createHidapiBackend()
{
    return std::make_unique<HidapiBackend>();
}
