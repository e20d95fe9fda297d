// The small xcb pieces every X11 file needs: one owner for replies, atoms
// interned once, and the window tree's questions.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

namespace platform::x11 {

// xcb replies, errors and events are malloc'ed; this gives them one owner.
template <typename T>
std::unique_ptr<T, decltype(&std::free)> Owned(T* reply)
{
    return {reply, &std::free};
}

// The atom of the name, asked of the server once per process: atoms belong
// to the server, so every connection to it shares them. XCB_ATOM_NONE when
// the server could not be asked, or, with onlyIfExists, has no such atom yet.
xcb_atom_t InternAtom(xcb_connection_t* c, const char* name, bool onlyIfExists = false);

// An event's type without the bit that marks it as sent by another client.
inline int EventType(const xcb_generic_event_t* event)
{
    return event->response_type & 0x7f;
}

// The screen's root window of the connection's first screen.
xcb_window_t RootOf(xcb_connection_t* c);

bool WindowExists(xcb_connection_t* c, xcb_window_t window);
bool IsViewable(xcb_connection_t* c, xcb_window_t window);

// The first 32-bit value of a window's property of that type; 0 when it has none.
std::uint32_t FirstPropertyValue(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property, xcb_atom_t type);

// The window's parent; XCB_WINDOW_NONE for the root or a window that is gone.
xcb_window_t ParentOf(xcb_connection_t* c, xcb_window_t window);

// The child of the root that holds the window: the window itself when it is
// one, else its top-level ancestor, or the frame of a reparenting window
// manager. The root stands for itself; XCB_WINDOW_NONE when the window is gone.
xcb_window_t RootChildOf(xcb_connection_t* c, xcb_window_t root, xcb_window_t window);

} // namespace platform::x11
