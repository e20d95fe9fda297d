// Owns the CLIPBOARD and answers every request for its text with an
// incremental transfer that never ends: a new piece each time the receiver
// takes the last one, after a pause. Prints "owned" once it owns the
// clipboard, "served N" (bytes so far) after each piece, and ends with "lost"
// when another program takes the clipboard.
//
//   streaming-clipboard-owner PIECE_BYTES PAUSE_MS
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Takes the CLIPBOARD for a small input-only window, then runs a single event loop until another
// program takes the selection or the connection ends. A request for UTF8_STRING is answered with
// an INCR property, and the receiver's window and property are remembered as a Transfer. From then
// on each deletion of that property brings the next piece, so the receiver sets the pace. Replies
// and events from xcb go through Owned, which frees them.
struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
// xcb hands out replies and events as malloc blocks that the caller must release with free, not
// delete. A null pointer stays null in the result, so callers can test it.
template <typename T>
std::unique_ptr<T, FreeDeleter> Owned(T* p)
{
    return std::unique_ptr<T, FreeDeleter>(p);
}

// Sends the request and waits for its reply at once, one round trip for each name. The 0 asks the
// server to create an atom that does not exist yet, so XCB_ATOM_NONE comes back only when there is
// no reply.
xcb_atom_t Intern(xcb_connection_t* c, const char* name)
{
    auto reply = Owned(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// Where one receiver's pieces go. Both fields are compared with a property event to find the
// transfer it belongs to, and an entry stays in the list until the program ends.
struct Transfer {
    xcb_window_t requestor;
    xcb_atom_t property;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("usage: streaming-clipboard-owner PIECE_BYTES PAUSE_MS\n", stderr);
        return 2;
    }
    const std::size_t pieceBytes = std::strtoull(argv[1], nullptr, 10);
    const int pauseMs = std::atoi(argv[2]);
    std::string piece;
    // Adds 7 characters at a time until the size is reached or passed, and resize cuts the
    // surplus: for 10 the text grows to 7, then 14, and ends as "stream str".
    while (piece.size() < pieceBytes)
        piece += "stream ";
    piece.resize(pieceBytes);

    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    // xcb_connect returns a connection object even when it fails, so the error has to be asked
    // for.
    if (xcb_connection_has_error(c))
        return 1;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_atom_t clipboard = Intern(c, "CLIPBOARD");
    const xcb_atom_t targets = Intern(c, "TARGETS");
    const xcb_atom_t utf8 = Intern(c, "UTF8_STRING");
    const xcb_atom_t incr = Intern(c, "INCR");
    const xcb_window_t window = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_set_selection_owner(c, window, clipboard, XCB_CURRENT_TIME);
    // Setting the owner brings no answer of its own; reading the owner back shows whether the
    // claim took effect before "owned" is printed.
    auto owner = Owned(xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, clipboard), nullptr));
    if (!owner || owner->owner != window)
        return 1;
    std::puts("owned");
    // Output to a pipe is held in a buffer, so without the flush a program waiting for this line
    // would not see it.
    std::fflush(stdout);

    std::vector<Transfer> transfers;
    std::size_t served = 0;
    // A null event means that the connection broke, which ends the loop.
    while (auto event = Owned(xcb_wait_for_event(c))) {
        // The top bit marks an event that a client sent with SendEvent; without the mask such an
        // event would match no case.
        switch (event->response_type & 0x7f) {
        case XCB_SELECTION_REQUEST: {
            const auto* request = reinterpret_cast<const xcb_selection_request_event_t*>(event.get());
            xcb_selection_notify_event_t notify{};
            notify.response_type = XCB_SELECTION_NOTIFY;
            notify.time = request->time;
            notify.requestor = request->requestor;
            notify.selection = request->selection;
            notify.target = request->target;
            notify.property = request->property;
            if (request->target == targets) {
                const xcb_atom_t offered[] = {targets, utf8};
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, request->requestor, request->property, XCB_ATOM_ATOM, 32,
                                    2, offered);
            } else if (request->target == utf8) {
                // Property events of the receiver's window come here only once they are selected.
                // This must happen before the INCR property is announced, or the deletion that
                // starts the transfer could be missed.
                const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
                xcb_change_window_attributes(c, request->requestor, XCB_CW_EVENT_MASK, &mask);
                const auto announced = static_cast<std::uint32_t>(pieceBytes);
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, request->requestor, request->property, incr, 32, 1,
                                    &announced);
                transfers.push_back({request->requestor, request->property});
            } else {
                // A property of None tells the requestor that the target is refused.
                notify.property = XCB_ATOM_NONE;
            }
            xcb_send_event(c, 0, request->requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&notify));
            xcb_flush(c);
            break;
        }
        case XCB_PROPERTY_NOTIFY: {
            const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event.get());
            // Writing a piece raises a property event too, with the state for a new value. Only a
            // deletion says that the receiver has taken the last piece.
            if (notify->state != XCB_PROPERTY_DELETE)
                break;
            for (const Transfer& t : transfers) {
                if (t.requestor != notify->window || t.property != notify->atom)
                    continue;
                // The pause holds up the whole loop, so other requests wait as well.
                std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, t.requestor, t.property, utf8, 8,
                                    static_cast<std::uint32_t>(piece.size()), piece.data());
                xcb_flush(c);
                served += piece.size();
                std::printf("served %zu\n", served);
                std::fflush(stdout);
            }
            break;
        }
        case XCB_SELECTION_CLEAR:
            std::puts("lost");
            std::fflush(stdout);
            xcb_disconnect(c);
            return 0;
        default: break;
        }
    }
    xcb_disconnect(c);
    return 0;
}
