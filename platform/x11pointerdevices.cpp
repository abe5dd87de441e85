#include "x11pointerdevices.h"

#include "platform/logging.h"

#include <QDebug>
#include <QSocketNotifier>

#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// What the libinput X driver names its properties.
const char kAccelSpeed[] = "libinput Accel Speed";
const char kTapping[] = "libinput Tapping Enabled";

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template<class T> using Reply = std::unique_ptr<T, FreeReply>;

xcb_atom_t internAtom(xcb_connection_t* c, const char* name, bool onlyIfExists)
{
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, onlyIfExists, uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

} // namespace

X11PointerDevices::X11PointerDevices(const QByteArray& displayName, QObject* parent)
    : PointerDevices(parent)
{
    xcb_connection_t* c =
        xcb_connect(displayName.isEmpty() ? nullptr : displayName.constData(), nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return;
    }
    const xcb_query_extension_reply_t* xi = xcb_get_extension_data(c, &xcb_input_id);
    const Reply<xcb_input_xi_query_version_reply_t> version(
        xi && xi->present
            ? xcb_input_xi_query_version_reply(c, xcb_input_xi_query_version(c, 2, 0), nullptr)
            : nullptr);
    if (!version || version->major_version < 2) {
        qCInfo(lcPlatform) << "The X server has no XInput 2: its pointer devices are out of reach";
        xcb_disconnect(c);
        return;
    }
    connection_ = c;
    xiOpcode_ = xi->major_opcode;
    accelAtom_ = internAtom(c, kAccelSpeed, false);
    tappingAtom_ = internAtom(c, kTapping, false);
    floatAtom_ = internAtom(c, "FLOAT", false);

    // Hierarchy changes of every device: a device added or enabled.
    struct {
        xcb_input_event_mask_t head;
        uint32_t bits;
    } mask{{XCB_INPUT_DEVICE_ALL, 1}, XCB_INPUT_XI_EVENT_MASK_HIERARCHY};
    // Waited for: a device plugged in once this constructor returns is heard of.
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    std::free(
        xcb_request_check(c, xcb_input_xi_select_events_checked(c, screen->root, 1, &mask.head)));

    notifier_ = new QSocketNotifier(xcb_get_file_descriptor(c), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &X11PointerDevices::readEvents);
}

X11PointerDevices::~X11PointerDevices()
{
    dropConnection();
}

bool X11PointerDevices::isConnected() const
{
    return connection_ != nullptr;
}

QList<PointerDevices::Mouse> X11PointerDevices::mice()
{
    QList<Mouse> found;
    if (!connection_)
        return found;
    xcb_connection_t* c = connection_;
    const Reply<xcb_input_xi_query_device_reply_t> devices(xcb_input_xi_query_device_reply(
        c, xcb_input_xi_query_device(c, XCB_INPUT_DEVICE_ALL), nullptr));
    if (!devices) {
        if (xcb_connection_has_error(c))
            dropConnection();
        return found;
    }

    // Every slave pointer's property list asked at once, then the answers read in order.
    std::vector<Mouse> pointers;
    std::vector<xcb_input_xi_list_properties_cookie_t> cookies;
    for (auto it = xcb_input_xi_query_device_infos_iterator(devices.get()); it.rem;
         xcb_input_xi_device_info_next(&it)) {
        const xcb_input_xi_device_info_t* info = it.data;
        if (info->type != XCB_INPUT_DEVICE_TYPE_SLAVE_POINTER || !info->enabled)
            continue;
        pointers.push_back(
            {info->deviceid, QString::fromUtf8(xcb_input_xi_device_info_name(info),
                                               xcb_input_xi_device_info_name_length(info))});
        cookies.push_back(xcb_input_xi_list_properties(c, info->deviceid));
    }
    for (size_t i = 0; i < pointers.size(); ++i) {
        const Reply<xcb_input_xi_list_properties_reply_t> reply(
            xcb_input_xi_list_properties_reply(c, cookies[i], nullptr));
        if (!reply)
            continue; // unplugged meanwhile
        const xcb_atom_t* atoms = xcb_input_xi_list_properties_properties(reply.get());
        const int count = xcb_input_xi_list_properties_properties_length(reply.get());
        bool accel = false;
        bool touchpad = false;
        for (int a = 0; a < count; ++a) {
            accel = accel || atoms[a] == accelAtom_;
            touchpad = touchpad || atoms[a] == tappingAtom_;
        }
        if (accel && !touchpad)
            found.append(pointers[i]);
    }
    readQueuedLater();
    return found;
}

bool X11PointerDevices::setAcceleration(int id, double acceleration)
{
    if (!connection_ || !(acceleration >= -1.0 && acceleration <= 1.0))
        return false;
    xcb_connection_t* c = connection_;
    const auto device = xcb_input_device_id_t(id);
    // The driver's own property, one 32-bit float: anything else is not what it looks like.
    const Reply<xcb_input_xi_get_property_reply_t> current(xcb_input_xi_get_property_reply(
        c, xcb_input_xi_get_property(c, device, 0, accelAtom_, XCB_ATOM_ANY, 0, 1), nullptr));
    if (!current || current->type != floatAtom_ || current->format != 32 ||
        current->num_items != 1) {
        readQueuedLater();
        return false;
    }
    const float value = float(acceleration);
    xcb_generic_error_t* error = xcb_request_check(
        c, xcb_input_xi_change_property_checked(c, device, XCB_PROP_MODE_REPLACE, 32, accelAtom_,
                                                floatAtom_, 1, &value));
    const bool ok = error == nullptr && !xcb_connection_has_error(c);
    if (error)
        qCInfo(lcPlatform) << "The X server refused the acceleration of pointer device" << id
                           << "(error" << int(error->error_code) << ")";
    std::free(error);
    readQueuedLater();
    return ok;
}

void X11PointerDevices::readEvents()
{
    if (!connection_)
        return;
    bool plug = false;
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
        if ((event->response_type & 0x7f) == XCB_GE_GENERIC && generic->extension == xiOpcode_ &&
            generic->event_type == XCB_INPUT_HIERARCHY) {
            const auto* hierarchy = reinterpret_cast<const xcb_input_hierarchy_event_t*>(event);
            const uint32_t added =
                XCB_INPUT_HIERARCHY_MASK_SLAVE_ADDED | XCB_INPUT_HIERARCHY_MASK_DEVICE_ENABLED;
            for (auto it = xcb_input_hierarchy_infos_iterator(hierarchy); it.rem;
                 xcb_input_hierarchy_info_next(&it))
                plug = plug || ((it.data->flags & added) &&
                                it.data->type == XCB_INPUT_DEVICE_TYPE_SLAVE_POINTER);
        }
        std::free(event);
    }
    if (xcb_connection_has_error(connection_)) {
        qCInfo(lcPlatform) << "The X server went away: its pointer devices are out of reach";
        dropConnection();
    }
    // One announcement for what came together: a device is added and enabled in two events.
    if (plug)
        emit plugged();
}

void X11PointerDevices::readQueuedLater()
{
    QMetaObject::invokeMethod(this, &X11PointerDevices::readEvents, Qt::QueuedConnection);
}

void X11PointerDevices::dropConnection()
{
    delete notifier_;
    notifier_ = nullptr;
    if (connection_)
        xcb_disconnect(connection_);
    connection_ = nullptr;
}
