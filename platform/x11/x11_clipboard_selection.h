// The CLIPBOARD selection over one xcb connection: owning and serving a text, and fetching another owner's.
#pragma once

#include <xcb/xcb.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::x11 {

// One hidden window on the given connection (which the caller owns and keeps
// open longer than this object). Everything runs on the caller's thread: the
// connection's events are handled only inside Pump and the calls that wait.
class ClipboardSelection {
public:
    explicit ClipboardSelection(xcb_connection_t* connection);
    ~ClipboardSelection();
    ClipboardSelection(const ClipboardSelection&) = delete;
    ClipboardSelection& operator=(const ClipboardSelection&) = delete;

    // False when the window could not be made; nothing else then works.
    bool IsValid() const { return window_ != XCB_WINDOW_NONE; }
    xcb_window_t Window() const { return window_; }

    // Takes the clipboard with the UTF-8 text as its content; false when the
    // server did not make this window the owner.
    bool Own(const std::string& utf8);
    bool Owns() const { return owns_; }
    const std::string& OwnedText() const { return *text_; }

    // How often programs asked for the owned text itself (not just for the
    // list of targets or the time stamp) since the last Own.
    int FetchCount() const { return fetches_; }

    // True while an incremental transfer to some program is still going on.
    bool IsSending() const { return !transfers_.empty(); }

    // The window that owns the clipboard now, whoever it belongs to.
    xcb_window_t CurrentOwner();

    // The bounds of one fetch of another program's text.
    struct FetchLimits {
        int answerMs;          // for each answer of the owner
        int wholeMs;           // for the whole fetch, every piece of a text sent in pieces included
        std::size_t mostBytes; // the largest text taken
    };

    // Sets text to the clipboard's text as UTF-8: ours when we own it,
    // otherwise fetched from the owner (UTF8_STRING, else STRING). Empty when
    // there is no owner, it offers no text, or it does not answer at all.
    // False, with text empty, when the owner offers text that does not arrive
    // whole within the limits: the clipboard's text is then unknown.
    bool FetchText(const FetchLimits& limits, std::string& text);

    // Handles the connection's events (answering requests) until stop claims
    // one or timeoutMs has passed (a negative timeout never ends on time).
    // Events that stop does not claim are handled as usual. stop may be empty.
    // True when stop claimed an event.
    using EventFilter = std::function<bool(const xcb_generic_event_t*)>;
    bool Pump(int timeoutMs, const EventFilter& stop = {});

    // Handles the connection's events until done() holds after one of them,
    // or timeoutMs has passed (negative: no time limit). True when done.
    bool PumpUntil(int timeoutMs, const std::function<bool()>& done);

    // Handles one event of the connection; events of no interest are ignored.
    void Handle(const xcb_generic_event_t* event);

private:
    struct Transfer {
        xcb_window_t requestor;
        xcb_atom_t property;
        xcb_atom_t type;
        std::shared_ptr<const std::string> bytes;
        std::size_t sent = 0;
        bool finished = false;
        std::chrono::steady_clock::time_point lastActivity;
    };

    // Feeds each event to take until it returns true or the time is up.
    bool Run(int timeoutMs, const EventFilter& take);
    xcb_timestamp_t ServerTime();
    void Answer(const xcb_selection_request_event_t& request);
    bool SendData(const xcb_selection_request_event_t& request, xcb_atom_t property);
    void ContinueTransfer(xcb_window_t requestor, xcb_atom_t property);
    void DropStaleTransfers();
    void StopWatching(xcb_window_t requestor);
    // How the owner answered one request for a target.
    enum class Reply {
        Data,       // the whole content arrived
        Refused,    // the owner said no, or the content could not be read
        Silent,     // no answer in time
        Incomplete, // the content began to arrive but not all of it within the limits
    };
    using Deadline = std::chrono::steady_clock::time_point;
    Reply FetchTarget(xcb_atom_t target, Deadline deadline, const FetchLimits& limits, std::string& bytes);

    xcb_connection_t* connection_;
    xcb_window_t window_ = XCB_WINDOW_NONE;
    xcb_atom_t clipboard_ = XCB_ATOM_NONE;
    xcb_atom_t targets_ = XCB_ATOM_NONE;
    xcb_atom_t timestamp_ = XCB_ATOM_NONE;
    xcb_atom_t multiple_ = XCB_ATOM_NONE;
    xcb_atom_t utf8_ = XCB_ATOM_NONE;
    xcb_atom_t text_atom_ = XCB_ATOM_NONE;
    xcb_atom_t mime_utf8_ = XCB_ATOM_NONE;
    xcb_atom_t incr_ = XCB_ATOM_NONE;
    xcb_atom_t fetch_property_ = XCB_ATOM_NONE;
    xcb_atom_t time_property_ = XCB_ATOM_NONE;

    bool owns_ = false;
    int fetches_ = 0;
    xcb_timestamp_t owned_since_ = XCB_CURRENT_TIME;
    std::shared_ptr<const std::string> text_;
    std::vector<Transfer> transfers_;
};

} // namespace platform::x11
