// Unhandled exceptions reported through a fresh process, and the session's end.
#include "platform/process.h"

#include "platform/win32/wide_text.h"

#include <windows.h>

#include <cstdlib>
#include <cwchar>
#include <string>

namespace platform {
namespace {

wchar_t g_selfPath[32768];
wchar_t g_reportArgument[64];
// Prepared at installation: the filter may run with a broken heap.
wchar_t g_commandLine[33000];
// Taken by the first thread to fault; the filter of any later one waits.
LONG g_reporting = 0;
DWORD g_guiThreadId = 0;
HANDLE g_guiThread = nullptr;

struct FaultName {
    DWORD code;
    const char* description;
};

constexpr FaultName kFaultNames[] = {
    {EXCEPTION_ACCESS_VIOLATION, "Invalid memory access"},
    {EXCEPTION_ARRAY_BOUNDS_EXCEEDED, "Array bounds exceeded"},
    {EXCEPTION_BREAKPOINT, "Debugger breakpoint reached"},
    {EXCEPTION_DATATYPE_MISALIGNMENT, "Misaligned data access"},
    {EXCEPTION_FLT_DENORMAL_OPERAND, "Denormal floating-point operand"},
    {EXCEPTION_FLT_DIVIDE_BY_ZERO, "Division by zero (floating-point)"},
    {EXCEPTION_FLT_INEXACT_RESULT, "Inexact floating-point result"},
    {EXCEPTION_FLT_INVALID_OPERATION, "Invalid floating-point operation"},
    {EXCEPTION_FLT_OVERFLOW, "Floating-point overflow (exponent too large)"},
    {EXCEPTION_FLT_STACK_CHECK, "Floating-point stack overflow or underflow"},
    {EXCEPTION_FLT_UNDERFLOW, "Floating-point underflow (exponent too small)"},
    {EXCEPTION_ILLEGAL_INSTRUCTION, "Illegal instruction"},
    {EXCEPTION_IN_PAGE_ERROR, "Memory page error"},
    {EXCEPTION_INT_DIVIDE_BY_ZERO, "Division by zero "},
    {EXCEPTION_INT_OVERFLOW, "Integer overflow"},
    {EXCEPTION_INVALID_DISPOSITION, "Exception handler returned unknown value"},
    {EXCEPTION_NONCONTINUABLE_EXCEPTION, "Exception handler tried to continue after non-continuable exception"},
    {EXCEPTION_PRIV_INSTRUCTION, "Privileged instruction"},
    {EXCEPTION_SINGLE_STEP, "Single step trap"},
    {EXCEPTION_STACK_OVERFLOW, "Stack overflow"},
};

// Appends text to the command line being built, as one argument in quotes
// (the texts here hold no quotes of their own).
void AppendArgument(wchar_t* line, std::size_t size, const wchar_t* text)
{
    std::size_t used = std::wcslen(line);
    auto put = [&](wchar_t c) {
        if (used + 1 < size) {
            line[used++] = c;
            line[used] = L'\0';
        }
    };
    if (used > 0)
        put(L' ');
    put(L'"');
    for (const wchar_t* p = text; *p != L'\0'; ++p)
        put(*p);
    put(L'"');
}

LONG WINAPI OnUnhandledException(EXCEPTION_POINTERS* pointers)
{
    // One report for the process: a thread that faults while another
    // reports waits here until that one ends the process. Under Wine an
    // endless sleep comes back now and then, so it sleeps again.
    if (InterlockedExchange(&g_reporting, 1) != 0) {
        for (;;)
            Sleep(INFINITE);
    }
    const DWORD code =
        pointers != nullptr && pointers->ExceptionRecord != nullptr ? pointers->ExceptionRecord->ExceptionCode : 0;
    const char* description = DescribeFault(static_cast<int>(code), 0);
    // The descriptions are ASCII: widened byte by byte, with no allocation.
    wchar_t wideDescription[128] = {};
    for (std::size_t i = 0; description[i] != '\0' && i + 1 < std::size(wideDescription); ++i)
        wideDescription[i] = static_cast<unsigned char>(description[i]);
    AppendArgument(g_commandLine, std::size(g_commandLine), wideDescription);
    AppendArgument(g_commandLine, std::size(g_commandLine), L"-1");

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child{};
    if (CreateProcessW(g_selfPath, g_commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &child)) {
        // The faulted process may hold the foreground; the report may take it.
        AllowSetForegroundWindow(child.dwProcessId);
        // A worker's fault stops the GUI thread too: left to run, it would
        // lose the foreground to the report, save the settings from a
        // possibly broken heap and end the process under the report. Only
        // once the report is started: the thread may hold the heap's lock.
        if (GetCurrentThreadId() != g_guiThreadId && g_guiThread != nullptr)
            SuspendThread(g_guiThread);
        WaitForSingleObject(child.hProcess, INFINITE);
        CloseHandle(child.hThread);
        CloseHandle(child.hProcess);
    }
    TerminateProcess(GetCurrentProcess(), 0);
    return EXCEPTION_EXECUTE_HANDLER;
}

BOOL WINAPI OnConsoleEvent(DWORD event)
{
    if (event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT || event == CTRL_CLOSE_EVENT)
        EndProcessNow();
    return FALSE;
}

} // namespace

void InstallFaultHandler(const char* reportArgument)
{
    const DWORD length = GetModuleFileNameW(nullptr, g_selfPath, static_cast<DWORD>(std::size(g_selfPath)));
    if (length == 0 || length >= std::size(g_selfPath))
        return;
    std::size_t i = 0;
    for (; reportArgument[i] != '\0' && i + 1 < std::size(g_reportArgument); ++i)
        g_reportArgument[i] = static_cast<unsigned char>(reportArgument[i]);
    g_reportArgument[i] = L'\0';
    g_commandLine[0] = L'\0';
    AppendArgument(g_commandLine, std::size(g_commandLine), g_selfPath);
    AppendArgument(g_commandLine, std::size(g_commandLine), g_reportArgument);
    g_guiThreadId = GetCurrentThreadId();
    g_guiThread = OpenThread(THREAD_SUSPEND_RESUME, FALSE, g_guiThreadId);
    // Room for the filter to run after the stack itself has overflowed.
    ULONG guarantee = 64 * 1024;
    SetThreadStackGuarantee(&guarantee);
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    SetUnhandledExceptionFilter(OnUnhandledException);
}

void PrepareThreadForFaults()
{
    // A stack overflow leaves the handler only the guard page's few
    // kilobytes; this keeps room for it on threads other than the first.
    thread_local const bool kept = [] {
        ULONG room = 64 * 1024;
        return SetThreadStackGuarantee(&room) != 0;
    }();
    (void)kept;
}

const char* DescribeFault(int code, int)
{
    for (const FaultName& name : kFaultNames) {
        if (name.code == static_cast<DWORD>(code))
            return name.description;
    }
    return "Unknown error code";
}

void EndOnSessionSignals()
{
    // A GUI program learns of the session's end through WM_QUERYENDSESSION,
    // which the toolkit turns into its commit-data request; a console, if one
    // is attached, through its control events.
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

std::string EnvironmentVariable(const char* name)
{
    const std::wstring wide = win32::Widen(name);
    const wchar_t* value = wide.empty() ? nullptr : _wgetenv(wide.c_str());
    return value != nullptr ? win32::Narrow(value) : std::string();
}

void Sleep(int milliseconds)
{
    timeBeginPeriod(1);
    ::Sleep(static_cast<DWORD>(milliseconds > 0 ? milliseconds : 0));
    timeEndPeriod(1);
}

[[noreturn]] void EndProcessNow()
{
    TerminateProcess(GetCurrentProcess(), 0);
    ExitProcess(0);
}

} // namespace platform
