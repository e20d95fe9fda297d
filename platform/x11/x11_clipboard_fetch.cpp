// Fetching the CLIPBOARD selection's text from the program that owns it.
#include "platform/x11/x11_clipboard_selection.h"
#include "platform/x11/x11_xcb.h"
#include "text/encoding.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace platform::x11 {
namespace {

// The wait for one answer: the owner's own bound, cut short by the whole fetch's deadline.
int WaitMs(const std::chrono::steady_clock::time_point& deadline, int answerMs)
{
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, answerMs));
}

} // namespace

bool ClipboardSelection::FetchText(const FetchLimits& limits, std::string& text)
{
    text.clear();
    if (owns_) {
        text = *text_;
        return true;
    }
    if (!IsValid() || CurrentOwner() == XCB_WINDOW_NONE)
        return true;
    const Deadline deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limits.wholeMs);
    // Some owners hand out their data for whatever target is asked, so an
    // image could come back as "text": the owner's list decides first.
    std::string list;
    const Reply listed = FetchTarget(targets_, deadline, limits, list);
    // An owner that does not reply at all would not reply to the next
    // question either; it holds no text that could be read, now or later.
    if (listed == Reply::Silent)
        return true;
    if (listed == Reply::Incomplete)
        return false;
    const bool answered = listed == Reply::Data;
    bool offersUtf8 = !answered;
    bool offersLatin1 = !answered;
    for (std::size_t i = 0; answered && i + sizeof(xcb_atom_t) <= list.size(); i += sizeof(xcb_atom_t)) {
        xcb_atom_t target;
        std::memcpy(&target, list.data() + i, sizeof target);
        offersUtf8 = offersUtf8 || target == utf8_;
        offersLatin1 = offersLatin1 || target == XCB_ATOM_STRING;
    }
    // Text that was offered but did not arrive whole is unknown, not absent:
    // a part of it, or nothing, must not pass for what the clipboard held.
    if (offersUtf8) {
        const Reply reply = FetchTarget(utf8_, deadline, limits, text);
        if (reply == Reply::Data)
            return true;
        text.clear();
        if (reply != Reply::Refused)
            return false;
    }
    // Older programs offer only ISO 8859-1 text.
    if (offersLatin1) {
        std::string latin1;
        const Reply reply = FetchTarget(XCB_ATOM_STRING, deadline, limits, latin1);
        if (reply == Reply::Data) {
            text = text::Latin1ToUtf8(latin1);
            return true;
        }
        if (reply != Reply::Refused)
            return false;
    }
    return true;
}

ClipboardSelection::Reply ClipboardSelection::FetchTarget(xcb_atom_t target, Deadline deadline,
                                                          const FetchLimits& limits, std::string& whole)
{
    whole.clear();
    xcb_delete_property(connection_, window_, fetch_property_);
    xcb_convert_selection(connection_, window_, clipboard_, target, fetch_property_, XCB_CURRENT_TIME);
    xcb_atom_t property = XCB_ATOM_NONE;
    const bool notified = Pump(WaitMs(deadline, limits.answerMs), [&](const xcb_generic_event_t* event) {
        if (EventType(event) != XCB_SELECTION_NOTIFY)
            return false;
        const auto* notify = reinterpret_cast<const xcb_selection_notify_event_t*>(event);
        if (notify->requestor != window_ || notify->selection != clipboard_)
            return false;
        property = notify->property;
        return true;
    });
    if (!notified)
        return Reply::Silent;
    if (property == XCB_ATOM_NONE)
        return Reply::Refused;

    // Reading with delete also tells an owner sending in pieces to go on. No
    // more than what still fits below the size bound is asked for; anything
    // beyond it is left unread and makes the content too large.
    bool tooLarge = false;
    auto readProperty = [&](xcb_atom_t& type, std::string& bytes) {
        const std::size_t room = limits.mostBytes - std::min(limits.mostBytes, whole.size());
        const auto units = static_cast<std::uint32_t>(std::min<std::size_t>(room / 4 + 1, 0x1fffffff));
        auto reply = Owned(xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 1, window_, property, XCB_GET_PROPERTY_TYPE_ANY, 0, units),
            nullptr));
        if (!reply)
            return false;
        type = reply->type;
        const auto* value = static_cast<const char*>(xcb_get_property_value(reply.get()));
        const int length = xcb_get_property_value_length(reply.get());
        bytes.assign(value, value + (length > 0 ? length : 0));
        tooLarge = reply->bytes_after > 0 || bytes.size() > room;
        return true;
    };
    xcb_atom_t type = XCB_ATOM_NONE;
    std::string bytes;
    if (!readProperty(type, bytes))
        return Reply::Refused;
    if (type != incr_) {
        if (tooLarge)
            return Reply::Incomplete;
        whole = std::move(bytes);
        return Reply::Data;
    }
    // An owner may send pieces without end, slowly or fast: the fetch's one
    // deadline and the size bound hold for all of them together.
    for (;;) {
        const bool more = Pump(WaitMs(deadline, limits.answerMs), [&](const xcb_generic_event_t* event) {
            if (EventType(event) != XCB_PROPERTY_NOTIFY)
                return false;
            const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            return notify->window == window_ && notify->atom == property && notify->state == XCB_PROPERTY_NEW_VALUE;
        });
        if (!more || !readProperty(type, bytes) || tooLarge) {
            whole.clear();
            return Reply::Incomplete;
        }
        if (bytes.empty())
            break;
        whole += bytes;
    }
    return Reply::Data;
}

} // namespace platform::x11
