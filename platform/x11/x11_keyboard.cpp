// Synthetic key events through XTest, and the keyboard's state from the key map.
#include "platform/keyboard.h"

#include "platform/x11/x11_private_connection.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <vector>

namespace platform {
namespace {

// Control is sent as the left key alone; every other Key value becomes v.
KeySym PressedSymbol(Key key)
{
    return key == Key::Control ? XK_Control_L : XK_v;
}

// The key map holds one bit per key code: code 37 is bit 5 of byte 4 (37 / 8 = 4, 37 % 8 = 5).
// Code 0 means no key carries the symbol, and reads as up.
bool BitSet(const char (&keys)[32], KeyCode code)
{
    return code != 0 && (static_cast<unsigned char>(keys[code / 8]) & (1u << (code % 8))) != 0;
}

} // namespace

bool SendKeyEvents(std::span<const KeyEvent> events)
{
    x11::PrivateConnection* connection = x11::Private();
    if (connection == nullptr)
        return false;
    Display* display = connection->display;
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor)) {
        x11::ServeQueuedEvents();
        return false;
    }
    // All key codes are looked up first, so that either every event goes out or none.
    std::vector<KeyCode> codes;
    for (const KeyEvent& event : events) {
        const KeyCode code = XKeysymToKeycode(display, PressedSymbol(event.key));
        if (code == 0) {
            x11::ServeQueuedEvents();
            return false;
        }
        codes.push_back(code);
    }
    // codes[i] belongs to events[i], and the order given is the order sent. CurrentTime is 0, here
    // a delay of no milliseconds.
    for (std::size_t i = 0; i < events.size(); ++i)
        XTestFakeKeyEvent(display, codes[i], events[i].down ? True : False, CurrentTime);
    // The fake events wait for no reply, so without the flush they could stay in Xlib's output
    // buffer.
    XFlush(display);
    x11::ServeQueuedEvents();
    return true;
}

// False also when there is no private connection, so it does not prove the key is up.
bool KeyIsDown(Key key)
{
    x11::PrivateConnection* connection = x11::Private();
    if (connection == nullptr)
        return false;
    Display* display = connection->display;
    char keys[32] = {};
    XQueryKeymap(display, keys);
    bool down = false;
    if (key == Key::Control) {
        // Either Control key counts here, though SendKeyEvents presses only the left one.
        down = BitSet(keys, XKeysymToKeycode(display, XK_Control_L))
            || BitSet(keys, XKeysymToKeycode(display, XK_Control_R));
    } else {
        down = BitSet(keys, XKeysymToKeycode(display, XK_v));
    }
    x11::ServeQueuedEvents();
    return down;
}

} // namespace platform
