// While a modal dialog, the pop-up menu or the paste runs, losing the
// foreground does not end the program; it is looked at again afterwards.
#include "app/modal_scope.h"

#include <utility>

namespace {

// Modal loops nest on the one GUI thread, so one depth serves the process.
int g_depth = 0;
std::function<void()> g_whenAllClosed;

} // namespace

ModalScope::ModalScope()
{
    ++g_depth;
}

ModalScope::~ModalScope()
{
    --g_depth;
    if (g_depth == 0 && g_whenAllClosed)
        g_whenAllClosed();
}

bool ModalScope::Open()
{
    return g_depth > 0;
}

void ModalScope::WhenAllClosed(std::function<void()> hook)
{
    g_whenAllClosed = std::move(hook);
}
