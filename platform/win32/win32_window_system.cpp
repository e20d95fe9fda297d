// Other programs' windows by their handles.
#include "platform/window_system.h"

#include <windows.h>

namespace platform {
namespace {

// Window handles carry 32 significant bits, also in 64-bit processes; they
// are sign-extended to pointer size.
HWND ToHandle(std::uint32_t window)
{
    return reinterpret_cast<HWND>(static_cast<INT_PTR>(static_cast<std::int32_t>(window)));
}

std::uint32_t FromHandle(HWND window)
{
    return static_cast<std::uint32_t>(reinterpret_cast<UINT_PTR>(window));
}

} // namespace

std::uint32_t ResolveToolWindow(std::int64_t handle)
{
    const auto window = static_cast<std::uint32_t>(handle);
    return window != 0 && IsWindow(ToHandle(window)) ? window : 0;
}

ScreenRect ForeignWindowRect(std::uint32_t window)
{
    RECT rect{};
    if (window == 0 || !GetWindowRect(ToHandle(window), &rect))
        return {};
    return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

bool PlaceWindow(std::uint32_t window, const ScreenRect& rect)
{
    if (window == 0 || rect.IsEmpty())
        return false;
    // Quillbox is aware of each monitor's scale, so these are the same
    // physical pixels GetWindowRect gives for the IDE's editor.
    return SetWindowPos(ToHandle(window), nullptr, rect.x, rect.y, rect.width, rect.height,
                        SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_NOACTIVATE)
        != FALSE;
}

std::uint32_t ActiveWindow()
{
    return FromHandle(GetForegroundWindow());
}

std::uint32_t TopLevelWindowOf(std::uint32_t window)
{
    if (window == 0)
        return 0;
    HWND root = GetAncestor(ToHandle(window), GA_ROOT);
    return root != nullptr ? FromHandle(root) : window;
}

bool ActivateWindow(std::uint32_t window)
{
    return window != 0 && SetForegroundWindow(ToHandle(window));
}

bool BringToFront(std::uint32_t window)
{
    if (window == 0)
        return false;
    const HWND handle = ToHandle(window);
    // Topmost, or a window of another process that stopped answering stays over it.
    const bool topmost =
        SetWindowPos(handle, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW) != FALSE;
    BringWindowToTop(handle);
    return SetForegroundWindow(handle) != FALSE && topmost;
}

} // namespace platform
