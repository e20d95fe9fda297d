// Finding the IDE's windows on the X display, and where they are.
#include "platform/window_system.h"

#include <QGuiApplication>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <unistd.h>
#include <xcb/xcb.h>

namespace platform {
namespace {

xcb_connection_t* Connection()
{
    if (qGuiApp == nullptr)
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> Wrap(T* reply)
{
    return Reply<T>(reply, &std::free);
}

xcb_window_t RootOf(xcb_connection_t* c)
{
    const xcb_setup_t* setup = xcb_get_setup(c);
    const xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
    return it.rem > 0 ? it.data->root : xcb_window_t{XCB_WINDOW_NONE};
}

bool WindowExists(xcb_connection_t* c, xcb_window_t w)
{
    if (w == XCB_WINDOW_NONE)
        return false;
    xcb_generic_error_t* error = nullptr;
    auto reply = Wrap(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), &error));
    std::free(error);
    return reply != nullptr;
}

xcb_atom_t Atom(xcb_connection_t* c, const char* name)
{
    auto reply = Wrap(xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    return reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

bool IsViewable(xcb_connection_t* c, xcb_window_t w)
{
    auto reply = Wrap(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr));
    return reply != nullptr && reply->map_state == XCB_MAP_STATE_VIEWABLE;
}

std::uint32_t PidOf(xcb_connection_t* c, xcb_window_t w, xcb_atom_t pidAtom)
{
    auto reply = Wrap(xcb_get_property_reply(c, xcb_get_property(c, 0, w, pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr));
    if (reply == nullptr || xcb_get_property_value_length(reply.get()) < 4)
        return 0;
    return *static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
}

// A client window (one carrying _NET_WM_PID) of the given process, searched
// below w; window managers put clients inside frame windows of their own, so
// the search goes down the tree.
xcb_window_t FindClientOfProcess(xcb_connection_t* c, xcb_window_t w, std::uint32_t pid,
                                 xcb_atom_t pidAtom, int depth)
{
    auto tree = Wrap(xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr));
    if (tree == nullptr)
        return XCB_WINDOW_NONE;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    // Topmost first: the IDE's main window is normally above its own dialogs' parents.
    for (int i = count - 1; i >= 0; --i) {
        const xcb_window_t child = children[i];
        if (!IsViewable(c, child))
            continue;
        if (PidOf(c, child, pidAtom) == pid)
            return child;
        if (depth < 2) {
            const xcb_window_t found = FindClientOfProcess(c, child, pid, pidAtom, depth + 1);
            if (found != XCB_WINDOW_NONE)
                return found;
        }
    }
    return XCB_WINDOW_NONE;
}

} // namespace

std::uint32_t ResolveToolWindow(std::int64_t handle)
{
    const auto window = static_cast<std::uint32_t>(static_cast<std::uint64_t>(handle) & 0xFFFFFFFFu);
    xcb_connection_t* c = Connection();
    if (c == nullptr || window == 0)
        return 0;
    if (WindowExists(c, window))
        return window;
    // The IDE passed a number that is not an X window (a toolkit pointer, say):
    // take the top-level window of the process that started us instead.
    const xcb_atom_t pidAtom = Atom(c, "_NET_WM_PID");
    if (pidAtom == XCB_ATOM_NONE)
        return 0;
    return FindClientOfProcess(c, RootOf(c), static_cast<std::uint32_t>(::getppid()), pidAtom, 0);
}

ScreenRect ForeignWindowRect(std::uint32_t window)
{
    ScreenRect rect;
    xcb_connection_t* c = Connection();
    if (c == nullptr || window == 0)
        return rect;
    xcb_generic_error_t* error = nullptr;
    auto geometry = Wrap(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), &error));
    std::free(error);
    if (geometry == nullptr)
        return rect;
    auto origin = Wrap(xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, window, geometry->root, 0, 0), nullptr));
    if (origin == nullptr)
        return rect;
    rect.x = origin->dst_x;
    rect.y = origin->dst_y;
    rect.width = geometry->width;
    rect.height = geometry->height;
    return rect;
}

std::uint32_t TopLevelWindowOf(std::uint32_t window)
{
    xcb_connection_t* c = Connection();
    if (c == nullptr || window == 0)
        return 0;
    const xcb_window_t root = RootOf(c);
    xcb_window_t current = window;
    // Walk up to the child of the root. Under a reparenting window manager
    // that is the manager's frame; without one it is the client itself.
    xcb_window_t previous = current;
    for (int guard = 0; guard < 64 && current != root; ++guard) {
        auto tree = Wrap(xcb_query_tree_reply(c, xcb_query_tree(c, current), nullptr));
        if (tree == nullptr)
            return 0;
        previous = current;
        current = tree->parent;
    }
    return previous;
}

} // namespace platform
