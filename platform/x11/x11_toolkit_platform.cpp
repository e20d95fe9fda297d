// Quillbox runs on X11: on a Wayland desktop that means Xwayland, whatever
// the toolkit would pick there by itself.
#include "platform/toolkit_platform.h"

#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace platform {
namespace {

constexpr const char* kNeedsX11 = "Quillbox needs an X11 display (Xwayland on Wayland desktops)";

// The variable's text as one printable line.
std::string Printable(const char* text)
{
    std::string line;
    for (const char* c = text; *c != '\0' && line.size() < 200; ++c)
        line += static_cast<unsigned char>(*c) < 0x20 || *c == 0x7f ? '?' : *c;
    return line;
}

} // namespace

ToolkitPlatform ChooseToolkitPlatform()
{
    ToolkitPlatform platform;
    const char* requested = std::getenv("QT_QPA_PLATFORM");
    // Another platform asked for by name (offscreen for tests, or Wayland by
    // a user who knows what stays unavailable there) is the user's choice.
    if (requested != nullptr && *requested != '\0' && std::strcmp(requested, "xcb") != 0) {
        platform.usable = true;
        return platform;
    }
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        platform.problem = std::string(kNeedsX11) + ", and DISPLAY is not set.";
        return platform;
    }
    // The toolkit aborts the program when it cannot connect; a connection
    // of our own first tells the user why instead.
    xcb_connection_t* connection = xcb_connect(display, nullptr);
    const bool connected = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    if (!connected) {
        platform.problem = std::string(kNeedsX11) + ", and none answers at DISPLAY=" + Printable(display) + ".";
        return platform;
    }
    platform.usable = true;
    platform.name = "xcb";
    return platform;
}

} // namespace platform
