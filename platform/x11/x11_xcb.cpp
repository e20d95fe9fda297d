// The small xcb pieces every X11 file needs: one owner for replies, atoms
// interned once, and the window tree's questions.
#include "platform/x11/x11_xcb.h"

#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace platform::x11 {

// Turns xcb request and reply pairs into plain answers: a missing reply reads as false, 0 or a
// none value. Replies pass through Owned, so they are freed on every return path. InternAtom keeps
// a process-wide cache behind a mutex, while RootChildOf climbs the tree through ParentOf at one
// round trip per level.
xcb_atom_t InternAtom(xcb_connection_t* c, const char* name, bool onlyIfExists)
{
    static std::mutex lock;
    static std::map<std::string, xcb_atom_t, std::less<>> atoms;
    {
        const std::lock_guard<std::mutex> hold(lock);
        const auto it = atoms.find(std::string_view(name));
        if (it != atoms.end())
            return it->second;
    }
    // The lock is not held during the round trip, so two threads may ask for the same name; both
    // get the same atom and the second emplace changes nothing.
    auto reply = Owned(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, onlyIfExists ? 1 : 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    if (!reply || reply->atom == XCB_ATOM_NONE)
        return XCB_ATOM_NONE; // asked again next time: it may exist by then
    const std::lock_guard<std::mutex> hold(lock);
    atoms.emplace(name, reply->atom);
    return reply->atom;
}

xcb_window_t RootOf(xcb_connection_t* c)
{
    // The screen data belongs to the connection, so nothing is freed here.
    const xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    return it.rem > 0 ? it.data->root : xcb_window_t{XCB_WINDOW_NONE};
}

bool WindowExists(xcb_connection_t* c, xcb_window_t window)
{
    if (window == XCB_WINDOW_NONE)
        return false;
    // A vanished window yields an error that the caller must free; it stays null on success, which
    // free accepts.
    xcb_generic_error_t* error = nullptr;
    auto reply = Owned(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), &error));
    std::free(error);
    return reply != nullptr;
}

bool IsViewable(xcb_connection_t* c, xcb_window_t window)
{
    xcb_generic_error_t* error = nullptr;
    auto reply = Owned(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), &error));
    std::free(error);
    return reply != nullptr && reply->map_state == XCB_MAP_STATE_VIEWABLE;
}

std::uint32_t FirstPropertyValue(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
{
    xcb_generic_error_t* error = nullptr;
    // Offset 0 and length 1 count 32-bit units, so at most four bytes come back; the 0 before the
    // window keeps the property undeleted.
    auto reply = Owned(xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, type, 0, 1), &error));
    std::free(error);
    // A property of another type comes back with an empty value, so the length test also covers a
    // type mismatch.
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
        return 0;
    return *static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
}

xcb_window_t ParentOf(xcb_connection_t* c, xcb_window_t window)
{
    xcb_generic_error_t* error = nullptr;
    auto tree = Owned(xcb_query_tree_reply(c, xcb_query_tree(c, window), &error));
    std::free(error);
    return tree ? tree->parent : xcb_window_t{XCB_WINDOW_NONE};
}

xcb_window_t RootChildOf(xcb_connection_t* c, xcb_window_t root, xcb_window_t window)
{
    // The root has no parent, so the climb below would answer XCB_WINDOW_NONE for it.
    if (window == root)
        return root;
    // Trees are shallow; the bound only keeps a server's broken answer from looping.
    xcb_window_t current = window;
    for (int guard = 0; guard < 64; ++guard) {
        const xcb_window_t parent = ParentOf(c, current);
        if (parent == XCB_WINDOW_NONE)
            return XCB_WINDOW_NONE;
        // With a window inside frame F inside the root, the first pass moves to F and the second
        // returns F.
        if (parent == root)
            return current;
        current = parent;
    }
    return XCB_WINDOW_NONE;
}

} // namespace platform::x11
