// Which top-level window is active, and asking for another one to become active.
#include "platform/window_system.h"

#include "platform/x11/x11_private_connection.h"
#include "platform/x11/x11_xcb.h"

#include <cstdlib>

namespace platform {
namespace {

using x11::FirstPropertyValue;
using x11::InternAtom;
using x11::IsViewable;
using x11::Owned;
using x11::ParentOf;
using x11::RootChildOf;
using x11::WindowExists;

bool HasProperty(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property)
{
    xcb_generic_error_t* error = nullptr;
    auto reply = Owned(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 0), &error));
    std::free(error);
    return reply && reply->type != XCB_ATOM_NONE;
}

// An EWMH window manager names a check window that names itself again.
bool HasEwmhManager(xcb_connection_t* c, xcb_window_t root)
{
    const xcb_atom_t check = InternAtom(c, "_NET_SUPPORTING_WM_CHECK");
    const xcb_window_t manager = FirstPropertyValue(c, root, check, XCB_ATOM_WINDOW);
    return manager != XCB_WINDOW_NONE && FirstPropertyValue(c, manager, check, XCB_ATOM_WINDOW) == manager;
}

// The window the manager manages (it carries WM_STATE): the window itself, an
// ancestor, or, for a manager's frame, a window inside it.
xcb_window_t ManagedClientOf(xcb_connection_t* c, xcb_window_t root, xcb_window_t window)
{
    const xcb_atom_t wmState = InternAtom(c, "WM_STATE");
    for (xcb_window_t w = window; w != XCB_WINDOW_NONE && w != root; w = ParentOf(c, w)) {
        if (HasProperty(c, w, wmState))
            return w;
    }
    auto tree = Owned(xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr));
    if (tree) {
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
            if (HasProperty(c, children[i], wmState))
                return children[i];
        }
    }
    return window;
}

std::uint32_t ActiveWindowOn(xcb_connection_t* c, xcb_window_t root)
{
    if (HasEwmhManager(c, root)) {
        // The manager may leave a window that was just unmapped named as
        // active; a window that is not on screen is in front of nobody.
        const xcb_window_t active = FirstPropertyValue(c, root, InternAtom(c, "_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW);
        return active != XCB_WINDOW_NONE && IsViewable(c, active) ? active : 0;
    }
    // Without a manager the focus is the truth; toolkits focus a child of
    // their top-level, so walk up to the root's child.
    auto focus = Owned(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    if (!focus || focus->focus == XCB_NONE || focus->focus == XCB_INPUT_FOCUS_POINTER_ROOT || focus->focus == root)
        return 0;
    return RootChildOf(c, root, focus->focus);
}

bool ActivateOn(xcb_connection_t* c, xcb_window_t root, xcb_window_t window)
{
    if (window == XCB_WINDOW_NONE || !WindowExists(c, window))
        return false;
    if (HasEwmhManager(c, root)) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = ManagedClientOf(c, root, window);
        message.type = InternAtom(c, "_NET_ACTIVE_WINDOW");
        message.data.data32[0] = 2; // the request comes from a pager-like tool, not the application
        message.data.data32[1] = XCB_CURRENT_TIME;
        message.data.data32[2] = 0;
        auto error = Owned(xcb_request_check(
            c,
            xcb_send_event_checked(c, 0, root,
                                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                                   reinterpret_cast<const char*>(&message))));
        return error == nullptr;
    }
    auto focusError =
        Owned(xcb_request_check(c, xcb_set_input_focus_checked(c, XCB_INPUT_FOCUS_PARENT, window, XCB_CURRENT_TIME)));
    if (focusError)
        return false;
    const xcb_window_t top = RootChildOf(c, root, window);
    const std::uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(c, top != XCB_WINDOW_NONE ? top : window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    xcb_flush(c);
    return true;
}

} // namespace

std::uint32_t ActiveWindow()
{
    x11::PrivateConnection* connection = x11::Private();
    if (connection == nullptr)
        return 0;
    const std::uint32_t active = ActiveWindowOn(connection->xcb, connection->root);
    x11::ServeQueuedEvents();
    return active;
}

bool ActivateWindow(std::uint32_t window)
{
    x11::PrivateConnection* connection = x11::Private();
    if (connection == nullptr)
        return false;
    const bool sent = ActivateOn(connection->xcb, connection->root, window);
    x11::ServeQueuedEvents();
    return sent;
}

// The window's own _NET_WM_STATE_ABOVE comes from the toolkit's stays-on-top
// hint; an EWMH manager raises the window it activates.
bool BringToFront(std::uint32_t window)
{
    return ActivateWindow(window);
}

} // namespace platform
