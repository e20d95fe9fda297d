// Owning the CLIPBOARD selection and answering other programs' requests for its text.
#include "platform/x11/x11_clipboard_selection.h"
#include "platform/x11/x11_xcb.h"
#include "text/encoding.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace platform::x11 {
namespace {

// Texts above this size go out in pieces (the INCR protocol), so no single
// request comes near the server's limit.
constexpr std::size_t kIncrementalAbove = 256 * 1024;
// A text of 300 KiB (307200 bytes) is above the limit and goes out as four pieces of 65536 bytes,
// one of 45056 and an empty one that marks the end.
constexpr std::size_t kChunkBytes = 64 * 1024;
// A receiver that stops reading for this long is given up.
constexpr auto kTransferIdleLimit = std::chrono::seconds(5);
// Waiting for the server's answer to our own property change.
constexpr int kServerTimeLimitMs = 1000;

} // namespace

// window_ is assigned last, once the server has confirmed the window, so each early return leaves
// the object without one and the destructor then has nothing to destroy. The connection is
// borrowed: it is neither opened nor closed here.
ClipboardSelection::ClipboardSelection(xcb_connection_t* connection)
    : connection_(connection), text_(std::make_shared<const std::string>())
{
    if (connection_ == nullptr || xcb_connection_has_error(connection_))
        return;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    if (screen == nullptr)
        return;
    clipboard_ = InternAtom(connection_, "CLIPBOARD");
    targets_ = InternAtom(connection_, "TARGETS");
    timestamp_ = InternAtom(connection_, "TIMESTAMP");
    multiple_ = InternAtom(connection_, "MULTIPLE");
    utf8_ = InternAtom(connection_, "UTF8_STRING");
    text_atom_ = InternAtom(connection_, "TEXT");
    mime_utf8_ = InternAtom(connection_, "text/plain;charset=utf-8");
    incr_ = InternAtom(connection_, "INCR");
    fetch_property_ = InternAtom(connection_, "QUILLBOX_CLIPBOARD_FETCH");
    time_property_ = InternAtom(connection_, "QUILLBOX_CLIPBOARD_TIME");
    if (clipboard_ == XCB_ATOM_NONE || utf8_ == XCB_ATOM_NONE || fetch_property_ == XCB_ATOM_NONE)
        return;

    const xcb_window_t window = xcb_generate_id(connection_);
    // The values must stand in the order of their mask bits: override-redirect first, then the
    // event mask. Property events on this window are what ServerTime and the piecewise fetch wait
    // for.
    const std::uint32_t values[] = {1, XCB_EVENT_MASK_PROPERTY_CHANGE};
    xcb_void_cookie_t cookie = xcb_create_window_checked(
        connection_, XCB_COPY_FROM_PARENT, window, screen->root, -10, -10, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
        XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    if (auto error = Owned(xcb_request_check(connection_, cookie)))
        return;
    window_ = window;
}

ClipboardSelection::~ClipboardSelection()
{
    if (window_ != XCB_WINDOW_NONE && !xcb_connection_has_error(connection_)) {
        xcb_destroy_window(connection_, window_);
        // Without the flush the destroy request could stay in xcb's buffer. Once the window is
        // gone, the server no longer names it as the selection's owner.
        xcb_flush(connection_);
    }
}

// The selection owner's time stamp must be a real server time: appending
// nothing to a property of our window makes the server report its time.
xcb_timestamp_t ClipboardSelection::ServerTime()
{
    xcb_change_property(connection_, XCB_PROP_MODE_APPEND, window_, time_property_, XCB_ATOM_STRING, 8, 0, nullptr);
    xcb_timestamp_t time = XCB_CURRENT_TIME;
    // Other events that arrive meanwhile are still served by Pump. If no answer comes within the
    // limit, the result stays XCB_CURRENT_TIME and Own goes on with that.
    Pump(kServerTimeLimitMs, [&](const xcb_generic_event_t* event) {
        if (EventType(event) != XCB_PROPERTY_NOTIFY)
            return false;
        const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        if (notify->window != window_ || notify->atom != time_property_)
            return false;
        time = notify->time;
        return true;
    });
    return time;
}

bool ClipboardSelection::Own(const std::string& utf8)
{
    if (!IsValid())
        return false;
    const xcb_timestamp_t time = ServerTime();
    xcb_set_selection_owner(connection_, window_, clipboard_, time);
    // Setting the owner reports no outcome, and the server silently ignores a time stamp older
    // than the last change of owner. Only asking back shows whether the claim held.
    if (CurrentOwner() != window_) {
        owns_ = false;
        return false;
    }
    // The text is replaced by a new string, never changed in place, because running transfers may
    // share the old one. Requests served during ServerTime above still got the previous text.
    text_ = std::make_shared<const std::string>(utf8);
    owned_since_ = time;
    owns_ = true;
    fetches_ = 0;
    return true;
}

xcb_window_t ClipboardSelection::CurrentOwner()
{
    auto reply =
        Owned(xcb_get_selection_owner_reply(connection_, xcb_get_selection_owner(connection_, clipboard_), nullptr));
    return reply ? reply->owner : xcb_window_t{XCB_WINDOW_NONE};
}

// An event accepted by stop ends the wait and does not reach Handle; all others are handled as
// usual. With no filter this serves events until the time is up and returns false, so false is no
// sign of an error there.
bool ClipboardSelection::Pump(int timeoutMs, const EventFilter& stop)
{
    return Run(timeoutMs, [&](const xcb_generic_event_t* event) {
        if (stop && stop(event))
            return true;
        Handle(event);
        return false;
    });
}

// The condition is tested only after an event has been handled. If it may already hold on entry,
// test it before the call, as KeepClipboardAfterExit does, or the wait lasts until the next event
// or the timeout.
bool ClipboardSelection::PumpUntil(int timeoutMs, const std::function<bool()>& done)
{
    return Run(timeoutMs, [&](const xcb_generic_event_t* event) {
        Handle(event);
        return done();
    });
}

// The one event loop behind both pumps. A negative timeout waits without limit; zero takes what is
// already there. True means that take accepted an event, false that time ran out or the connection
// or poll failed.
bool ClipboardSelection::Run(int timeoutMs, const EventFilter& take)
{
    if (connection_ == nullptr)
        return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    bool fromSocket = false;
    for (;;) {
        xcb_flush(connection_);
        // Replies read while waiting for something else leave events queued
        // inside xcb, where the socket no longer shows them: take those first.
        while (xcb_generic_event_t* raw =
                   fromSocket ? xcb_poll_for_event(connection_) : xcb_poll_for_queued_event(connection_)) {
            auto event = Owned(raw);
            const bool taken = take(event.get());
            xcb_flush(connection_);
            if (taken)
                return true;
        }
        DropStaleTransfers();
        if (xcb_connection_has_error(connection_))
            return false;
        int wait = -1;
        if (timeoutMs >= 0) {
            const auto left =
                std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
            // Even a timeout of zero must look at the socket once: the first round drains only
            // xcb's queue and polls without waiting, the second reads the socket and then ends
            // here.
            if (left <= 0 && fromSocket)
                return false;
            wait = static_cast<int>(std::max<long long>(left, 0));
        }
        // Waking at least once a second lets DropStaleTransfers run even when a stalled receiver
        // sends no events at all.
        if (!transfers_.empty())
            wait = wait < 0 ? 1000 : std::min(wait, 1000);
        pollfd fd{xcb_get_file_descriptor(connection_), POLLIN, 0};
        const int ready = ::poll(&fd, 1, fromSocket ? wait : 0);
        // An interrupted poll is no failure: the next round works out the remaining time from the
        // fixed deadline, so signals do not lengthen the wait.
        if (ready < 0 && errno != EINTR)
            return false;
        fromSocket = true;
    }
}

void ClipboardSelection::Handle(const xcb_generic_event_t* event)
{
    switch (EventType(event)) {
    case XCB_SELECTION_REQUEST: Answer(*reinterpret_cast<const xcb_selection_request_event_t*>(event)); break;
    case XCB_SELECTION_CLEAR: {
        const auto* clear = reinterpret_cast<const xcb_selection_clear_event_t*>(event);
        if (clear->owner == window_ && clear->selection == clipboard_)
            owns_ = false;
        break;
    }
    case XCB_PROPERTY_NOTIFY: {
        const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        // Our own writes to a receiver's property are reported too, as new values. Only a deletion
        // asks for the next piece.
        if (notify->state == XCB_PROPERTY_DELETE)
            ContinueTransfer(notify->window, notify->atom);
        break;
    }
    default: break;
    }
}

void ClipboardSelection::Answer(const xcb_selection_request_event_t& request)
{
    // Obsolete requestors leave the property out and mean the target's name.
    const xcb_atom_t property = request.property != XCB_ATOM_NONE ? request.property : request.target;
    bool answered = false;
    if (owns_ && request.owner == window_ && request.selection == clipboard_) {
        if (request.target == targets_) {
            const xcb_atom_t offered[] = {targets_, timestamp_, utf8_, mime_utf8_, text_atom_, XCB_ATOM_STRING};
            xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request.requestor, property, XCB_ATOM_ATOM, 32,
                                sizeof offered / sizeof offered[0], offered);
            answered = true;
        } else if (request.target == timestamp_) {
            xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request.requestor, property, XCB_ATOM_INTEGER, 32,
                                1, &owned_since_);
            answered = true;
        } else if (request.target == utf8_ || request.target == mime_utf8_ || request.target == text_atom_
                   || request.target == XCB_ATOM_STRING) {
            answered = SendData(request, property);
        }
        // MULTIPLE and anything else are refused: no program we serve needs them.
    }
    // Refused requests are answered as well, with no property, so that the requestor need not wait
    // for its timeout. The notice goes out after the property is written, since the receiver reads
    // it on this signal.
    xcb_selection_notify_event_t notify{};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.time = request.time;
    notify.requestor = request.requestor;
    notify.selection = request.selection;
    notify.target = request.target;
    notify.property = answered ? property : xcb_atom_t{XCB_ATOM_NONE};
    xcb_send_event(connection_, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&notify));
    xcb_flush(connection_);
}

bool ClipboardSelection::SendData(const xcb_selection_request_event_t& request, xcb_atom_t property)
{
    const bool latin1 = request.target == XCB_ATOM_STRING;
    // A request for TEXT leaves the choice of encoding to the owner, so it is answered as
    // UTF8_STRING.
    const xcb_atom_t type = latin1 ? xcb_atom_t{XCB_ATOM_STRING} : request.target == mime_utf8_ ? mime_utf8_ : utf8_;
    auto bytes = latin1 ? std::make_shared<const std::string>(text::Utf8ToLatin1(*text_)) : text_;
    ++fetches_;
    if (bytes->size() <= kIncrementalAbove) {
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request.requestor, property, type, 8,
                            static_cast<std::uint32_t>(bytes->size()), bytes->data());
        return true;
    }
    // The transfer keeps its own reference to the text, so it stays whole even
    // when the clipboard is given another text while it is still being read.
    const std::uint32_t eventMask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    // Watching must begin before the INCR announcement: the receiver's deletion of that
    // announcement is the signal for the first piece, and missing it would stall the transfer.
    xcb_change_window_attributes(connection_, request.requestor, XCB_CW_EVENT_MASK, &eventMask);
    const auto size = static_cast<std::uint32_t>(bytes->size());
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request.requestor, property, incr_, 32, 1, &size);
    // A repeated request for the same window and property starts over. With two entries,
    // ContinueTransfer would find the older one first.
    transfers_.erase(
        std::remove_if(transfers_.begin(), transfers_.end(),
                       [&](const Transfer& t) { return t.requestor == request.requestor && t.property == property; }),
        transfers_.end());
    transfers_.push_back(
        Transfer{request.requestor, property, type, std::move(bytes), 0, false, std::chrono::steady_clock::now()});
    return true;
}

// The receiver deleted the property: it has read the last piece and wants the next.
void ClipboardSelection::ContinueTransfer(xcb_window_t requestor, xcb_atom_t property)
{
    const auto it = std::find_if(transfers_.begin(), transfers_.end(),
                                 [&](const Transfer& t) { return t.requestor == requestor && t.property == property; });
    // Deletions without an entry are normal: FetchTarget, for one, deletes its property on our own
    // window.
    if (it == transfers_.end())
        return;
    // The receiver has now deleted the empty last piece too, so the transfer is complete.
    if (it->finished) {
        transfers_.erase(it);
        StopWatching(requestor);
        return;
    }
    // Once everything is sent, this gives 0 and the empty end piece goes out. With 307200 bytes
    // and 262144 sent, the length is 45056; the next call gives 0.
    const std::size_t length = std::min(kChunkBytes, it->bytes->size() - it->sent);
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, requestor, property, it->type, 8,
                        static_cast<std::uint32_t>(length), it->bytes->data() + it->sent);
    it->sent += length;
    // The piece of length zero that ends the transfer has now gone out.
    it->finished = length == 0;
    // The idle limit counts from the latest piece, so a long transfer may take any time as long as
    // the receiver keeps reading.
    it->lastActivity = std::chrono::steady_clock::now();
    xcb_flush(connection_);
}

void ClipboardSelection::DropStaleTransfers()
{
    const auto now = std::chrono::steady_clock::now();
    for (auto it = transfers_.begin(); it != transfers_.end();) {
        if (now - it->lastActivity > kTransferIdleLimit) {
            const xcb_window_t requestor = it->requestor;
            it = transfers_.erase(it);
            StopWatching(requestor);
        } else {
            ++it;
        }
    }
}

// Call this only after the transfer has been erased, or it would count itself as still in use. One
// window can receive several transfers through different properties, and the others still need its
// events.
void ClipboardSelection::StopWatching(xcb_window_t requestor)
{
    const bool stillUsed =
        std::any_of(transfers_.begin(), transfers_.end(), [&](const Transfer& t) { return t.requestor == requestor; });
    if (stillUsed)
        return;
    const std::uint32_t noEvents = XCB_EVENT_MASK_NO_EVENT;
    xcb_change_window_attributes(connection_, requestor, XCB_CW_EVENT_MASK, &noEvents);
}

} // namespace platform::x11
