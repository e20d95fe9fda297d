// Makes the running Quillbox fault as a crash would: finds its window by
// title and queues a call of address 0 on the thread that made it (its GUI
// thread, which runs it when it next waits for messages), an access
// violation that only the process's own unhandled-exception filter sees.
#include <windows.h>

#include <cstdio>

int main()
{
    HWND window = FindWindowW(nullptr, L"Quillbox");
    if (window == nullptr) {
        std::fprintf(stderr, "fault-injector: no Quillbox window\n");
        return 1;
    }
    const DWORD threadId = GetWindowThreadProcessId(window, nullptr);
    HANDLE thread = OpenThread(THREAD_SET_CONTEXT, FALSE, threadId);
    if (thread == nullptr) {
        std::fprintf(stderr, "fault-injector: cannot open the GUI thread\n");
        return 1;
    }
    const bool started = QueueUserAPC(reinterpret_cast<PAPCFUNC>(static_cast<ULONG_PTR>(0)), thread, 0) != 0;
    CloseHandle(thread);
    return started ? 0 : 1;
}
