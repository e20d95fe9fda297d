// Finding the IDE's windows on the X display, and where they are.
#include "platform/window_system.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>

#include "platform/x11/x11_xcb.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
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

namespace {

// WM_SIZE_HINTS: 18 CARD32 fields, the first one the flags of those given.
constexpr std::uint32_t kSizeHintsFields = 18;
constexpr std::uint32_t kUserPosition = 1u << 0;
constexpr std::uint32_t kUserSize = 1u << 1;
constexpr std::uint32_t kResizeIncrement = 1u << 6;
constexpr int kHintsX = 1, kHintsY = 2, kHintsWidth = 3, kHintsHeight = 4;

// A scaled Qt asks for resizing in steps of its ratio, which a window manager
// applies to every placement too: at 2 the editor's odd pixel would be cut
// off. The panel covers whatever the editor measures, so it asks for no steps,
// and names the rectangle it is placed on.
void HintExactRect(xcb_connection_t* c, xcb_window_t window, const ScreenRect& rect)
{
    std::uint32_t hints[kSizeHintsFields] = {};
    auto reply = Owned(xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 0, kSizeHintsFields),
        nullptr));
    if (reply != nullptr && reply->format == 32) {
        const auto count = std::min<std::uint32_t>(xcb_get_property_value_length(reply.get()) / 4, kSizeHintsFields);
        std::memcpy(hints, xcb_get_property_value(reply.get()), count * sizeof(std::uint32_t));
    }
    hints[0] = (hints[0] & ~kResizeIncrement) | kUserPosition | kUserSize;
    hints[kHintsX] = static_cast<std::uint32_t>(rect.x);
    hints[kHintsY] = static_cast<std::uint32_t>(rect.y);
    hints[kHintsWidth] = static_cast<std::uint32_t>(rect.width);
    hints[kHintsHeight] = static_cast<std::uint32_t>(rect.height);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32,
                        kSizeHintsFields, hints);
}

} // namespace

namespace {

bool AsksForSteps(xcb_connection_t* c, xcb_window_t window)
{
    auto reply = Owned(xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 0, 1), nullptr));
    if (reply == nullptr || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
        return false;
    std::uint32_t flags = 0;
    std::memcpy(&flags, xcb_get_property_value(reply.get()), sizeof flags);
    return (flags & kResizeIncrement) != 0;
}

void Place(xcb_connection_t* c, xcb_window_t window, const ScreenRect& rect)
{
    HintExactRect(c, window, rect);
    // Unmapped, the window takes this at once; mapped, the window manager is
    // asked, as for any client's own move, and sees the hints first.
    const std::uint32_t values[] = {static_cast<std::uint32_t>(rect.x), static_cast<std::uint32_t>(rect.y),
                                    static_cast<std::uint32_t>(rect.width), static_cast<std::uint32_t>(rect.height)};
    const std::uint16_t mask =
        XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT;
    xcb_configure_window(c, window, mask, values);
    xcb_flush(c);
}

// Qt writes its size hints anew whenever it sees cause (a screen of another
// scale, a new minimum), steps included, and the window manager may apply
// them to the window after it was placed: the keeper watches the window's
// size and hints as Qt receives them, and places it again. A window manager
// that keeps refusing the rectangle is left to have its way after a few tries.
class PlacementKeeper final : public QAbstractNativeEventFilter {
public:
    void Keep(xcb_window_t window, const ScreenRect& rect)
    {
        if (!installed_) {
            QCoreApplication::instance()->installNativeEventFilter(this);
            installed_ = true;
        }
        window_ = window;
        rect_ = rect;
        corrections_ = 0;
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (window_ == XCB_WINDOW_NONE || eventType != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        const int type = event->response_type & 0x7f;
        if (type == XCB_CONFIGURE_NOTIFY) {
            const auto* configure = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
            if (configure->window == window_ && (configure->width != rect_.width || configure->height != rect_.height))
                Correct();
        } else if (type == XCB_PROPERTY_NOTIFY) {
            const auto* property = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            if (property->window == window_ && property->atom == XCB_ATOM_WM_NORMAL_HINTS
                && property->state == XCB_PROPERTY_NEW_VALUE) {
                xcb_connection_t* c = Connection();
                if (c != nullptr && AsksForSteps(c, window_))
                    Correct();
            }
        }
        // Qt still handles every event itself.
        return false;
    }

private:
    static constexpr int kMostCorrections = 8;

    void Correct()
    {
        xcb_connection_t* c = Connection();
        if (c == nullptr || corrections_ >= kMostCorrections)
            return;
        ++corrections_;
        Place(c, window_, rect_);
    }

    bool installed_ = false;
    xcb_window_t window_ = XCB_WINDOW_NONE;
    ScreenRect rect_;
    int corrections_ = 0;
};

} // namespace

bool PlaceWindow(std::uint32_t window, const ScreenRect& rect)
{
    xcb_connection_t* c = Connection();
    if (c == nullptr || window == 0 || rect.IsEmpty())
        return false;
    static PlacementKeeper keeper;
    keeper.Keep(window, rect);
    Place(c, window, rect);
    return true;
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
