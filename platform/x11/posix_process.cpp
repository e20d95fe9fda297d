// Fatal signals reported through a fresh process, and the session's end signals.
#include "platform/process.h"

#include <atomic>
#include <csignal>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform {
namespace {

char g_selfPath[4096];
char g_reportArgument[64];
std::uintptr_t g_stackLow = 0;
alignas(16) char g_alternateStack[64 * 1024];
// Taken by the first thread to fault; lock-free, so safe in a handler.
std::atomic_flag g_reporting = ATOMIC_FLAG_INIT;
pthread_t g_guiThread;
constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGABRT, SIGSYS};

// A fault address this close below or inside the low end of the main stack
// means the stack ran into its guard page.
constexpr std::uintptr_t kGuardReach = 256 * 1024;

bool IsStackOverflow(const siginfo_t* info)
{
    if (g_stackLow == 0 || info == nullptr)
        return false;
    const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
    return address + kGuardReach >= g_stackLow && address < g_stackLow + kGuardReach;
}

void OnFault(int signal, siginfo_t* info, void*)
{
    // One report for the process: a thread that faults while another
    // reports waits here until that one ends the process. The handler stays
    // installed for them (a handler reset to the default would let the
    // second fault end the process before the report is up).
    if (g_reporting.test_and_set()) {
        for (;;)
            ::pause();
    }
    // A worker's fault stops the GUI thread too, in the wait above: left to
    // run, it would lose the foreground to the report, save the settings
    // from a possibly broken heap and end the process under the report.
    if (!::pthread_equal(::pthread_self(), g_guiThread))
        ::pthread_kill(g_guiThread, SIGSEGV);
    const char* description = (signal == SIGSEGV && IsStackOverflow(info))
        ? "Stack overflow"
        : DescribeFault(signal, info != nullptr ? info->si_code : 0);
    char line[] = "-1";
    char* argv[] = {g_selfPath, g_reportArgument, const_cast<char*>(description), line, nullptr};
    // Only async-signal-safe calls from here on: the heap may be broken.
    const pid_t child = ::vfork();
    if (child == 0) {
        ::execv(g_selfPath, argv);
        ::_exit(127);
    }
    if (child > 0) {
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    }
    ::_exit(0);
}

void OnSessionEnd(int)
{
    ::_exit(0);
}

void NoteMainStack()
{
    pthread_attr_t attr;
    if (::pthread_getattr_np(::pthread_self(), &attr) != 0)
        return;
    void* low = nullptr;
    std::size_t size = 0;
    if (::pthread_attr_getstack(&attr, &low, &size) == 0) {
        g_stackLow = reinterpret_cast<std::uintptr_t>(low);
    }
    ::pthread_attr_destroy(&attr);
}

// A thread's own signal stack, switched off and given back when the thread
// ends. A thread that has one already (the GUI thread) keeps it.
class ThreadSignalStack {
public:
    ThreadSignalStack()
    {
        stack_t current{};
        if (::sigaltstack(nullptr, &current) != 0 || (current.ss_flags & SS_DISABLE) == 0)
            return;
        memory_ = std::make_unique<char[]>(kSize);
        stack_t stack{};
        stack.ss_sp = memory_.get();
        stack.ss_size = kSize;
        if (::sigaltstack(&stack, nullptr) != 0)
            memory_.reset();
    }
    ~ThreadSignalStack()
    {
        if (memory_ == nullptr)
            return;
        stack_t off{};
        off.ss_flags = SS_DISABLE;
        ::sigaltstack(&off, nullptr);
    }
    ThreadSignalStack(const ThreadSignalStack&) = delete;
    ThreadSignalStack& operator=(const ThreadSignalStack&) = delete;

private:
    static constexpr std::size_t kSize = sizeof g_alternateStack;
    std::unique_ptr<char[]> memory_;
};

} // namespace

void PrepareThreadForFaults()
{
    thread_local ThreadSignalStack stack;
}

const char* DescribeFault(int signal, int code)
{
    switch (signal) {
    case SIGSEGV: return "Invalid memory access";
    case SIGFPE:
        switch (code) {
        case FPE_INTDIV: return "Division by zero ";
        case FPE_INTOVF: return "Integer overflow";
        case FPE_FLTDIV: return "Division by zero (floating-point)";
        case FPE_FLTOVF: return "Floating-point overflow (exponent too large)";
        case FPE_FLTUND: return "Floating-point underflow (exponent too small)";
        case FPE_FLTRES: return "Inexact floating-point result";
        case FPE_FLTINV: return "Invalid floating-point operation";
        case FPE_FLTSUB: return "Array bounds exceeded";
        default: return "Unknown error code";
        }
    case SIGILL: return (code == ILL_PRVOPC || code == ILL_PRVREG) ? "Privileged instruction" : "Illegal instruction";
    case SIGBUS: return code == BUS_ADRALN ? "Misaligned data access" : "Memory page error";
    case SIGTRAP:
        if (code == TRAP_BRKPT)
            return "Debugger breakpoint reached";
        if (code == TRAP_TRACE)
            return "Single step trap";
        return "Unknown error code";
    default: return "Unknown error code";
    }
}

void InstallFaultHandler(const char* reportArgument)
{
    const ssize_t n = ::readlink("/proc/self/exe", g_selfPath, sizeof g_selfPath - 1);
    if (n <= 0)
        return;
    g_selfPath[n] = '\0';
    g_guiThread = ::pthread_self();
    std::strncpy(g_reportArgument, reportArgument, sizeof g_reportArgument - 1);
    NoteMainStack();

    // The handler must still run when the fault is a stack overflow.
    stack_t stack{};
    stack.ss_sp = g_alternateStack;
    stack.ss_size = sizeof g_alternateStack;
    ::sigaltstack(&stack, nullptr);

    struct sigaction action {};
    action.sa_sigaction = &OnFault;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    // A fault inside the handler itself finds its signal blocked, and the
    // kernel ends the process at once instead of entering the handler again.
    sigemptyset(&action.sa_mask);
    for (int signal : kFaultSignals)
        sigaddset(&action.sa_mask, signal);
    for (int signal : kFaultSignals)
        ::sigaction(signal, &action, nullptr);
}

void EndOnSessionSignals()
{
    struct sigaction action {};
    action.sa_handler = &OnSessionEnd;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGHUP, &action, nullptr);
}

std::string EnvironmentVariable(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

void Sleep(int milliseconds)
{
    timespec left{milliseconds / 1000, static_cast<long>(milliseconds % 1000) * 1000000L};
    // A signal's handler cuts a sleep short; the rest is slept afterwards.
    while (::nanosleep(&left, &left) != 0 && errno == EINTR) {}
}

void EndProcessNow()
{
    ::_exit(0);
}

} // namespace platform
