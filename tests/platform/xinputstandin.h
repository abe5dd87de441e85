#pragma once

// Xvfb has no input driver, so no device of it carries the libinput driver's properties. This
// stand-in plays the driver's part on a real X server: it adds pointer devices (each new master
// pointer brings a slave "<name> XTEST pointer") and puts properties on them the way the driver
// does, so that the program's XInput 2 requests go to a real server.

#include <QByteArray>
#include <QString>

#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <cstdlib>
#include <cstring>
#include <optional>

class XInputStandIn {
public:
    explicit XInputStandIn(const QByteArray& display)
    {
        c_ = xcb_connect(display.constData(), nullptr);
        if (xcb_connection_has_error(c_))
            return;
        free(xcb_input_xi_query_version_reply(c_, xcb_input_xi_query_version(c_, 2, 2), nullptr));
        floatAtom_ = atom("FLOAT");
    }
    ~XInputStandIn() { xcb_disconnect(c_); }
    XInputStandIn(const XInputStandIn&) = delete;
    XInputStandIn& operator=(const XInputStandIn&) = delete;

    bool isConnected() const { return !xcb_connection_has_error(c_); }

    // Adds a master pointer "<name> pointer" and returns the id of its slave "<name> XTEST
    // pointer"; 0 when that failed.
    int plugPointer(const QByteArray& name)
    {
        const int padded = (name.size() + 3) & ~3;
        QByteArray change(8 + padded, '\0');
        const uint16_t head[] = {XCB_INPUT_HIERARCHY_CHANGE_TYPE_ADD_MASTER,
                                 uint16_t(change.size() / 4), uint16_t(name.size())};
        std::memcpy(change.data(), head, sizeof head);
        change[6] = 1; // send core events
        change[7] = 1; // enabled
        std::memcpy(change.data() + 8, name.constData(), size_t(name.size()));
        xcb_generic_error_t* error = xcb_request_check(
            c_, xcb_input_xi_change_hierarchy_checked(
                    c_, 1, reinterpret_cast<const xcb_input_hierarchy_change_t*>(change.data())));
        if (error) {
            free(error);
            return 0;
        }
        return deviceId(name + " XTEST pointer");
    }

    int deviceId(const QByteArray& name)
    {
        auto* reply = xcb_input_xi_query_device_reply(
            c_, xcb_input_xi_query_device(c_, XCB_INPUT_DEVICE_ALL), nullptr);
        int id = 0;
        for (auto it = reply ? xcb_input_xi_query_device_infos_iterator(reply)
                             : xcb_input_xi_device_info_iterator_t{};
             reply && it.rem; xcb_input_xi_device_info_next(&it)) {
            const QByteArray device(xcb_input_xi_device_info_name(it.data),
                                    xcb_input_xi_device_info_name_length(it.data));
            if (device == name)
                id = it.data->deviceid;
        }
        free(reply);
        return id;
    }

    // What the libinput driver puts on its devices: one 32-bit float.
    bool setFloat(int device, const char* property, float value)
    {
        return change(device, property, floatAtom_, &value);
    }
    bool setInteger(int device, const char* property, int32_t value)
    {
        return change(device, property, XCB_ATOM_INTEGER, &value);
    }

    // The property's one float, or nothing when it is missing or no float.
    std::optional<float> getFloat(int device, const char* property)
    {
        auto* reply = xcb_input_xi_get_property_reply(
            c_,
            xcb_input_xi_get_property(c_, xcb_input_device_id_t(device), 0, atom(property),
                                      XCB_ATOM_ANY, 0, 1),
            nullptr);
        std::optional<float> value;
        if (reply && reply->type == floatAtom_ && reply->format == 32 && reply->num_items == 1) {
            float f = 0;
            std::memcpy(&f, xcb_input_xi_get_property_items(reply), sizeof f);
            value = f;
        }
        free(reply);
        return value;
    }
    std::optional<int32_t> getInteger(int device, const char* property)
    {
        auto* reply = xcb_input_xi_get_property_reply(
            c_,
            xcb_input_xi_get_property(c_, xcb_input_device_id_t(device), 0, atom(property),
                                      XCB_ATOM_ANY, 0, 1),
            nullptr);
        std::optional<int32_t> value;
        if (reply && reply->type == XCB_ATOM_INTEGER && reply->format == 32 &&
            reply->num_items == 1) {
            int32_t i = 0;
            std::memcpy(&i, xcb_input_xi_get_property_items(reply), sizeof i);
            value = i;
        }
        free(reply);
        return value;
    }

private:
    xcb_atom_t atom(const char* name)
    {
        auto* reply = xcb_intern_atom_reply(
            c_, xcb_intern_atom(c_, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(reply);
        return a;
    }
    bool change(int device, const char* property, xcb_atom_t type, const void* value)
    {
        xcb_generic_error_t* error =
            xcb_request_check(c_, xcb_input_xi_change_property_checked(
                                      c_, xcb_input_device_id_t(device), XCB_PROP_MODE_REPLACE, 32,
                                      atom(property), type, 1, value));
        free(error);
        return error == nullptr;
    }

    xcb_connection_t* c_ = nullptr;
    xcb_atom_t floatAtom_ = XCB_ATOM_NONE;
};
