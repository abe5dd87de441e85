#include "x11focussource.h"

#include "platform/logging.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr uint32_t kMaxClassLongs = 256; // WM_CLASS: two short names
constexpr uint32_t kMaxIconLongs = 1 << 20;
constexpr uint32_t kMaxListLongs = 4096;

const char* const kAtomNames[] = {"_NET_ACTIVE_WINDOW", "_NET_WM_PID", "_NET_CLIENT_LIST",
                                  "_NET_WM_NAME",       "UTF8_STRING", "_NET_WM_ICON"};

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template<typename T> using Reply = std::unique_ptr<T, FreeDeleter>;

} // namespace

X11FocusSource::X11FocusSource(const QByteArray& displayName, QObject* parent)
    : FocusSource(parent), displayName_(displayName)
{}

X11FocusSource::~X11FocusSource()
{
    stop();
}

bool X11FocusSource::start()
{
    stop();
    int screenNumber = 0;
    xcb_connection_t* c =
        xcb_connect(displayName_.isEmpty() ? nullptr : displayName_.constData(), &screenNumber);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        qCInfo(lcPlatform) << "No X display: the focused application cannot be followed";
        return false;
    }
    connection_ = c;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    root_ = it.data->root;

    xcb_intern_atom_cookie_t cookies[std::size(kAtomNames)];
    for (size_t i = 0; i < std::size(kAtomNames); ++i)
        cookies[i] = xcb_intern_atom(c, 0, uint16_t(strlen(kAtomNames[i])), kAtomNames[i]);
    for (size_t i = 0; i < std::size(kAtomNames); ++i) {
        Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(c, cookies[i], nullptr));
        atoms_.insert(kAtomNames[i], reply ? reply->atom : uint32_t(XCB_ATOM_NONE));
    }

    // Our own mask on the root: other clients' masks are theirs.
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(c, root_, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);

    notifier_ = new QSocketNotifier(xcb_get_file_descriptor(c), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &X11FocusSource::readEvents);
    // The window that has the focus now, and events that came with the replies above.
    QMetaObject::invokeMethod(this, &X11FocusSource::activeWindowChanged, Qt::QueuedConnection);
    QMetaObject::invokeMethod(this, &X11FocusSource::readEvents, Qt::QueuedConnection);
    return true;
}

void X11FocusSource::stop()
{
    delete notifier_;
    notifier_ = nullptr;
    if (connection_)
        xcb_disconnect(connection_);
    connection_ = nullptr;
    last_.reset();
}

void X11FocusSource::forget()
{
    if (!last_)
        return;
    // Our mask on another client's window goes with our interest in it (an error, when the window
    // is gone, is read and dropped with the events).
    if (connection_ && *last_ != XCB_WINDOW_NONE) {
        const uint32_t none = 0;
        xcb_change_window_attributes(connection_, *last_, XCB_CW_EVENT_MASK, &none);
    }
    last_.reset();
}

void X11FocusSource::lose(const char* why)
{
    qCWarning(lcPlatform) << why << "- the focused application is no longer followed";
    stop();
}

void X11FocusSource::readEvents()
{
    // The replies read while looking at a window may bring events along, which then wait in
    // XCB's queue and wake no notifier: read until a pass finds no change.
    while (connection_) {
        bool changed = false;
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            const uint8_t type = event->response_type & 0x7f;
            if (type == XCB_PROPERTY_NOTIFY) {
                const auto* p = reinterpret_cast<const xcb_property_notify_event_t*>(event);
                if (p->window == root_ && p->atom == atoms_.value("_NET_ACTIVE_WINDOW"))
                    changed = true;
            } else if (type == XCB_DESTROY_NOTIFY || type == XCB_UNMAP_NOTIFY) {
                // The window told of last is gone or hidden: the server may hand its id to a new
                // window, whose focus must not look like the old one's.
                const uint32_t window =
                    type == XCB_DESTROY_NOTIFY
                        ? reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window
                        : reinterpret_cast<const xcb_unmap_notify_event_t*>(event)->window;
                if (last_ && *last_ == window)
                    forget();
            }
            std::free(event);
        }
        if (xcb_connection_has_error(connection_)) {
            lose("The X display went away");
            return;
        }
        // A burst of changes read at once is one look at the window that has the focus now.
        if (!changed)
            return;
        activeWindowChanged();
    }
}

QByteArray X11FocusSource::property(uint32_t window, uint32_t atom, uint32_t type,
                                    uint32_t maxLongs, bool* vanished)
{
    if (!connection_ || atom == XCB_ATOM_NONE)
        return {};
    xcb_generic_error_t* error = nullptr;
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, window, atom, type, 0, maxLongs), &error));
    if (error) {
        if (vanished && error->error_code == XCB_WINDOW)
            *vanished = true;
        std::free(error);
        return {};
    }
    if (!reply || reply->type != type || reply->format == 0)
        return {};
    const int length = xcb_get_property_value_length(reply.get());
    return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())), length);
}

std::optional<uint32_t> X11FocusSource::activeWindow()
{
    const QByteArray value =
        property(root_, atoms_.value("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 1);
    if (value.size() < int(sizeof(uint32_t)))
        return uint32_t(XCB_WINDOW_NONE);
    uint32_t window = 0;
    memcpy(&window, value.constData(), sizeof window);
    return window;
}

FocusedWindow X11FocusSource::describe(uint32_t window, bool& vanished)
{
    FocusedWindow w;
    w.window = QStringLiteral("x11:0x%1").arg(window, 0, 16);
    // "instance\0class\0"
    const QList<QByteArray> names =
        property(window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, kMaxClassLongs, &vanished).split('\0');
    if (!names.isEmpty())
        w.instance = QString::fromLocal8Bit(names.value(0));
    if (names.size() > 1)
        w.windowClass = QString::fromLocal8Bit(names.value(1));
    const QByteArray pid =
        property(window, atoms_.value("_NET_WM_PID"), XCB_ATOM_CARDINAL, 1, &vanished);
    if (pid.size() >= int(sizeof(uint32_t))) {
        uint32_t value = 0;
        memcpy(&value, pid.constData(), sizeof value);
        w.pid = value;
        w.executable = executableOfProcess(w.pid);
    }
    return w;
}

void X11FocusSource::activeWindowChanged()
{
    if (!connection_)
        return;
    const std::optional<uint32_t> window = activeWindow();
    if (!connection_ || !window || window == last_)
        return;
    forget();
    last_ = window;
    if (*window == XCB_WINDOW_NONE) {
        emit focusChanged(FocusedWindow{QStringLiteral("x11:none"), {}, {}, {}, {}, 0});
        return;
    }
    // Told when it goes (before it is read, so that no end is missed).
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection_, *window, XCB_CW_EVENT_MASK, &mask);
    bool vanished = false;
    FocusedWindow w = describe(*window, vanished);
    if (vanished) {
        // Gone already: no end will be told, and its id may come back with another window.
        last_.reset();
        qCInfo(lcPlatform).noquote()
            << "The focused window" << w.window << "went away before it could be read";
        w = FocusedWindow{w.window, {}, {}, {}, {}, 0};
    } else if (w.ids().isEmpty()) {
        qCInfo(lcPlatform).noquote()
            << "The focused window" << w.window << "has neither WM_CLASS nor a process id";
    }
    emit focusChanged(w);
}

QImage X11FocusSource::iconFromProperty(const uint32_t* data, size_t count, int size)
{
    constexpr uint32_t kMaxSide = 1024;
    const uint32_t* best = nullptr;
    uint32_t bestW = 0;
    uint32_t bestH = 0;
    auto better = [size](uint32_t w, uint32_t current) {
        if (current == 0)
            return true;
        const bool bigEnough = int(w) >= size;
        const bool currentBigEnough = int(current) >= size;
        if (bigEnough != currentBigEnough)
            return bigEnough;
        return bigEnough ? w < current : w > current;
    };
    size_t i = 0;
    while (count - i >= 2) {
        const uint32_t w = data[i];
        const uint32_t h = data[i + 1];
        if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide || size_t(w) * h > count - i - 2)
            break;
        if (better(w, bestW)) {
            best = data + i + 2;
            bestW = w;
            bestH = h;
        }
        i += 2 + size_t(w) * h;
    }
    if (!best)
        return {};
    QImage image(int(bestW), int(bestH), QImage::Format_ARGB32);
    for (uint32_t y = 0; y < bestH; ++y) {
        auto* line = reinterpret_cast<uint32_t*>(image.scanLine(int(y)));
        for (uint32_t x = 0; x < bestW; ++x)
            line[x] = best[size_t(y) * bestW + x];
    }
    return image;
}

QList<OpenApplication> X11FocusSource::openApplications()
{
    QList<OpenApplication> out;
    if (!connection_)
        return out;
    const QByteArray list =
        property(root_, atoms_.value("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW, kMaxListLongs);
    const qint64 ownPid = QCoreApplication::applicationPid();
    for (int i = 0; i + int(sizeof(uint32_t)) <= list.size(); i += int(sizeof(uint32_t))) {
        uint32_t window = 0;
        memcpy(&window, list.constData() + i, sizeof window);
        bool vanished = false;
        const FocusedWindow w = describe(window, vanished);
        if (vanished || w.pid == ownPid)
            continue;
        const QStringList ids = w.ids();
        if (ids.isEmpty())
            continue;
        // The class names an application better than its instance or executable.
        const QString id = w.windowClass.isEmpty() ? ids.first() : w.windowClass;
        bool known = false;
        for (const OpenApplication& a : out)
            known = known || a.id.compare(id, Qt::CaseInsensitive) == 0;
        if (known)
            continue;
        OpenApplication app;
        app.id = id;
        app.name = QString::fromUtf8(
            property(window, atoms_.value("_NET_WM_NAME"), atoms_.value("UTF8_STRING"), 256));
        if (app.name.isEmpty())
            app.name =
                QString::fromLocal8Bit(property(window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 256));
        if (app.name.isEmpty())
            app.name = id;
        const QByteArray icon =
            property(window, atoms_.value("_NET_WM_ICON"), XCB_ATOM_CARDINAL, kMaxIconLongs);
        // Format 32 arrives as native 32-bit words.
        std::vector<uint32_t> words(size_t(icon.size()) / sizeof(uint32_t));
        if (!words.empty()) // no icon: memcpy must not see the empty vector's null pointer
            memcpy(words.data(), icon.constData(), words.size() * sizeof(uint32_t));
        app.icon = iconFromProperty(words.data(), words.size());
        out << app;
    }
    return out;
}
