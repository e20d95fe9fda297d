// Finding the IDE's windows on the X display, and where they are.
#include "platform/window_system.h"

#include <QGuiApplication>

#include "platform/x11/x11_xcb.h"

#include <cstdlib>
#include <unistd.h>

namespace platform {
namespace {

xcb_connection_t* Connection()
{
    if (qGuiApp == nullptr)
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

using x11::FirstPropertyValue;
using x11::InternAtom;
using x11::IsViewable;
using x11::Owned;
using x11::RootChildOf;
using x11::RootOf;
using x11::WindowExists;

// A client window (one carrying _NET_WM_PID) of the given process, searched
// below w; window managers put clients inside frame windows of their own, so
// the search goes down the tree.
xcb_window_t FindClientOfProcess(xcb_connection_t* c, xcb_window_t w, std::uint32_t pid, xcb_atom_t pidAtom, int depth)
{
    auto tree = Owned(xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr));
    if (tree == nullptr)
        return XCB_WINDOW_NONE;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    // Topmost first: the IDE's main window is normally above its own dialogs' parents.
    for (int i = count - 1; i >= 0; --i) {
        const xcb_window_t child = children[i];
        if (!IsViewable(c, child))
            continue;
        if (FirstPropertyValue(c, child, pidAtom, XCB_ATOM_CARDINAL) == pid)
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
    const xcb_atom_t pidAtom = InternAtom(c, "_NET_WM_PID", true);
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
    auto geometry = Owned(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), &error));
    std::free(error);
    if (geometry == nullptr)
        return rect;
    auto origin =
        Owned(xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, geometry->root, 0, 0), nullptr));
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
    // Under a reparenting window manager that is the manager's frame;
    // without one it is the client itself.
    return RootChildOf(c, RootOf(c), window);
}

} // namespace platform
