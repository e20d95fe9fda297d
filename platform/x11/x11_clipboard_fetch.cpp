// Fetching the CLIPBOARD selection's text from the program that owns it.
#include "platform/x11/x11_clipboard_selection.h"
#include "platform/x11/x11_private_connection.h"

#include <cstdlib>
#include <cstring>

namespace platform::x11 {

std::string ClipboardSelection::FetchText(int timeoutMs)
{
    if (owns_)
        return *text_;
    if (!IsValid() || CurrentOwner() == XCB_WINDOW_NONE)
        return {};
    // Some owners hand out their data for whatever target is asked, so an
    // image could come back as "text": the owner's list decides first.
    bool answered = false;
    const std::string list = FetchTarget(targets_, timeoutMs, answered);
    // An owner that does not reply at all would not reply to the next question either.
    if (!answered && !replied_)
        return {};
    bool offersUtf8 = !answered;
    bool offersLatin1 = !answered;
    for (std::size_t i = 0; answered && i + sizeof(xcb_atom_t) <= list.size(); i += sizeof(xcb_atom_t)) {
        xcb_atom_t target;
        std::memcpy(&target, list.data() + i, sizeof target);
        offersUtf8 = offersUtf8 || target == utf8_;
        offersLatin1 = offersLatin1 || target == XCB_ATOM_STRING;
    }
    std::string text;
    if (offersUtf8) {
        text = FetchTarget(utf8_, timeoutMs, answered);
        if (answered)
            return text;
    }
    // Older programs offer only ISO 8859-1 text.
    if (offersLatin1) {
        text = FetchTarget(XCB_ATOM_STRING, timeoutMs, answered);
        if (answered)
            return Latin1ToUtf8(text);
    }
    return {};
}

// answered is false when the owner refused the target or did not reply in time.
std::string ClipboardSelection::FetchTarget(xcb_atom_t target, int timeoutMs, bool& answered)
{
    answered = false;
    replied_ = false;
    xcb_delete_property(connection_, window_, fetch_property_);
    xcb_convert_selection(connection_, window_, clipboard_, target, fetch_property_, XCB_CURRENT_TIME);
    xcb_atom_t property = XCB_ATOM_NONE;
    const bool notified = Pump(timeoutMs, [&](const xcb_generic_event_t* event) {
        if (EventType(event) != XCB_SELECTION_NOTIFY)
            return false;
        const auto* notify = reinterpret_cast<const xcb_selection_notify_event_t*>(event);
        if (notify->requestor != window_ || notify->selection != clipboard_)
            return false;
        property = notify->property;
        return true;
    });
    replied_ = notified;
    if (!notified || property == XCB_ATOM_NONE)
        return {};

    // Reading with delete also tells an owner sending in pieces to go on.
    auto readProperty = [&](xcb_atom_t& type, std::string& bytes) {
        auto reply = Owned(xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 1, window_, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 0x1fffffff),
            nullptr));
        if (!reply)
            return false;
        type = reply->type;
        const auto* value = static_cast<const char*>(xcb_get_property_value(reply.get()));
        const int length = xcb_get_property_value_length(reply.get());
        bytes.assign(value, value + (length > 0 ? length : 0));
        return true;
    };
    xcb_atom_t type = XCB_ATOM_NONE;
    std::string bytes;
    if (!readProperty(type, bytes))
        return {};
    if (type != incr_) {
        answered = true;
        return bytes;
    }
    std::string whole;
    for (;;) {
        const bool more = Pump(timeoutMs, [&](const xcb_generic_event_t* event) {
            if (EventType(event) != XCB_PROPERTY_NOTIFY)
                return false;
            const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            return notify->window == window_ && notify->atom == property && notify->state == XCB_PROPERTY_NEW_VALUE;
        });
        if (!more || !readProperty(type, bytes))
            return {};
        if (bytes.empty())
            break;
        whole += bytes;
    }
    answered = true;
    return whole;
}

} // namespace platform::x11
