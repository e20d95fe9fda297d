// Synthetic key events sent to the focused window, and the keyboard's state.
#pragma once

#include <span>

namespace platform {

// The keys Quillbox types into other programs. Control stands for both Ctrl
// keys when the state is read; the left one is the one pressed.
enum class Key { Control, V };

struct KeyEvent {
    Key key;
    bool down;
};

// Sends the events as one burst, in the given order, with nothing between
// them, to whichever window has the keyboard focus. False when they could not
// be sent (no display, no key for a symbol); then none was sent.
bool SendKeyEvents(std::span<const KeyEvent> events);

// True while the key is held down on the keyboard (for Control: either one).
bool KeyIsDown(Key key);

} // namespace platform
