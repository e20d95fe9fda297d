// While a modal dialog, the pop-up menu or the paste runs, losing the
// foreground does not end the program; it is looked at again afterwards.
#pragma once

#include <functional>

class ModalScope {
public:
    ModalScope();
    ~ModalScope();
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;

    // True while any scope is open, nested or not.
    static bool Open();
    // Called each time the outermost scope closes; the main loop looks at the
    // foreground again then. An empty function removes the hook.
    static void WhenAllClosed(std::function<void()> hook);
};
