// Quillbox's own connection to the X display, beside Qt's, for the clipboard, keys and activation.
#pragma once

#include "platform/x11/x11_xcb.h"

#include <xcb/xcb.h>

struct _XDisplay;

namespace platform::x11 {

class ClipboardSelection;

// A connection of our own, so that the clipboard can be served while Qt's
// event loop does not run, and without ever dispatching Qt's events.
struct PrivateConnection {
    _XDisplay* display = nullptr; // Xlib view of the connection, for XTest
    xcb_connection_t* xcb = nullptr;
    xcb_window_t root = XCB_WINDOW_NONE;
    ClipboardSelection* clipboard = nullptr;
};

// The connection to the display Qt uses, opened on first use; nullptr when
// Qt does not run on X11 or the display cannot be opened.
PrivateConnection* Private();

// Answers whatever clipboard requests have come in: called after round trips
// that may have left events waiting inside xcb, out of the socket's sight.
void ServeQueuedEvents();

} // namespace platform::x11
