// Key events through SendInput, and the key state through GetAsyncKeyState.
#include "platform/keyboard.h"

#include <windows.h>

#include <vector>

namespace platform {
namespace {

WORD VirtualKey(Key key)
{
    return key == Key::Control ? VK_CONTROL : static_cast<WORD>('V');
}

} // namespace

bool SendKeyEvents(std::span<const KeyEvent> events)
{
    // Virtual keys with scan code 0 and no extra information, all in one
    // call, so that no other input comes between them.
    std::vector<INPUT> inputs(events.size());
    for (std::size_t i = 0; i < events.size(); ++i) {
        inputs[i].type = INPUT_KEYBOARD;
        inputs[i].ki.wVk = VirtualKey(events[i].key);
        inputs[i].ki.wScan = 0;
        inputs[i].ki.dwFlags = events[i].down ? 0 : KEYEVENTF_KEYUP;
        inputs[i].ki.time = 0;
        inputs[i].ki.dwExtraInfo = 0;
    }
    if (inputs.empty())
        return true;
    return SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)) == inputs.size();
}

bool KeyIsDown(Key key)
{
    // Nonzero while the key is down, and also when it was pressed since the
    // previous query: a press that came and went still counts once.
    return GetAsyncKeyState(VirtualKey(key)) != 0;
}

} // namespace platform
