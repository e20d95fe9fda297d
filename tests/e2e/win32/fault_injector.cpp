// Makes the running Quillbox fault as a crash would: finds its window by
// title and queues a call of address 0 on the thread that made it (its GUI
// thread, which runs it when it next waits for messages), an access
// violation that only the process's own unhandled-exception filter sees.
// With the argument "threads", eight new threads of Quillbox's start at
// address 0 together instead, while the GUI thread runs on.
#include <windows.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr int kFaultingThreads = 8;

int FaultOnTheGuiThread(DWORD threadId)
{
    HANDLE thread = OpenThread(THREAD_SET_CONTEXT, FALSE, threadId);
    if (thread == nullptr) {
        std::fprintf(stderr, "fault-injector: cannot open the GUI thread\n");
        return 1;
    }
    const bool started = QueueUserAPC(reinterpret_cast<PAPCFUNC>(static_cast<ULONG_PTR>(0)), thread, 0) != 0;
    CloseHandle(thread);
    return started ? 0 : 1;
}

int FaultOnNewThreads(DWORD processId)
{
    HANDLE process = OpenProcess(PROCESS_CREATE_THREAD | PROCESS_QUERY_INFORMATION | PROCESS_VM_OPERATION
                                     | PROCESS_VM_WRITE | PROCESS_VM_READ,
                                 FALSE, processId);
    if (process == nullptr) {
        std::fprintf(stderr, "fault-injector: cannot open Quillbox\n");
        return 1;
    }
    HANDLE threads[kFaultingThreads] = {};
    int made = 0;
    // Made suspended and then let go one after another, so that they fault together.
    for (; made < kFaultingThreads; ++made) {
        threads[made] = CreateRemoteThread(process, nullptr, 0, nullptr, nullptr, CREATE_SUSPENDED, nullptr);
        if (threads[made] == nullptr)
            break;
    }
    for (int i = 0; i < made; ++i) {
        ResumeThread(threads[i]);
        CloseHandle(threads[i]);
    }
    CloseHandle(process);
    return made == kFaultingThreads ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    HWND window = FindWindowW(nullptr, L"Quillbox");
    if (window == nullptr) {
        std::fprintf(stderr, "fault-injector: no Quillbox window\n");
        return 1;
    }
    DWORD processId = 0;
    const DWORD threadId = GetWindowThreadProcessId(window, &processId);
    if (argc > 1 && std::strcmp(argv[1], "threads") == 0)
        return FaultOnNewThreads(processId);
    return FaultOnTheGuiThread(threadId);
}
