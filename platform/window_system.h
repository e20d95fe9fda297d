// Other programs' windows: where they are, which one is in front, bringing one forward.
#pragma once

#include <cstdint>

namespace platform {

// A rectangle in screen pixels; empty (all zero) when nothing was found.
struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool IsEmpty() const { return width <= 0 || height <= 0; }
};

// The native window that a tool handle of the IDE stands for. The low 32 bits
// of the handle name the window; when they name no window of this display, the
// IDE's top-level window is taken instead (the visible window owned by the
// process that started Quillbox). 0 when neither exists.
std::uint32_t ResolveToolWindow(std::int64_t handle);

// The screen rectangle of a window's client area; empty when the id names no window.
ScreenRect ForeignWindowRect(std::uint32_t window);

// Lays one of Quillbox's own top-level windows on a screen rectangle in device
// pixels, as ForeignWindowRect gives them. The toolkit's geometry counts in
// scaled pixels, and at a fractional scale most device rectangles have no
// exact equivalent there. Where a window manager lays the window elsewhere
// afterwards on its own, it is asked again, a few times at most. False when
// the request could not be made.
bool PlaceWindow(std::uint32_t window, const ScreenRect& rect);

// The top-level window that has the keyboard focus in the desktop's sense; 0 when unknown.
std::uint32_t ActiveWindow();

// The child of the root window that contains the given window: the window
// itself or its top-level ancestor, or the frame of a reparenting window manager.
std::uint32_t TopLevelWindowOf(std::uint32_t window);

// Asks the desktop to make the window the active one; false when the request could not be sent.
bool ActivateWindow(std::uint32_t window);

// For one of Quillbox's own windows: puts it above every other window, there
// to stay while it is shown, and asks for it to become the active one; false
// when the request could not be sent.
bool BringToFront(std::uint32_t window);

} // namespace platform
