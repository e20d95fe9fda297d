// The process's own life: its fault handler, the session's end signals, and ending it.
#pragma once

#include <string>

namespace platform {

// Called (outside any signal handler) with the description of an unexpected
// fault and the source line where it happened (-1 when unknown). The handler
// shows the report and ends the process; it never returns.
using FaultReporter = void (*)(const char* description, int line);

// Installs the process-wide handler for fatal signals. The report is made by a
// fresh process: the running one is no longer in a state to show a window, so
// the handler starts this program again with the arguments
// `reportArgument description line`, waits for it, and ends with exit code 0.
void InstallFaultHandler(const char* reportArgument);

// Readies the calling thread for the fault handler, so that a fault on it,
// a stack overflow too, is still reported: on POSIX a signal stack of its
// own (the GUI thread has the process's), on Windows room kept on its stack
// for the handler. For threads Quillbox runs work on; cheap after the first
// call on a thread.
void PrepareThreadForFaults();

// The fault description, as the report shows it: for a signal and its si_code
// on Linux, for an exception code (and 0) on Windows.
const char* DescribeFault(int signal, int code);

// Ends the process at once, with exit code 0, when the desktop session asks
// programs to end (SIGTERM, SIGHUP). Nothing is saved.
void EndOnSessionSignals();

// The environment variable's bytes; empty when it is not set.
std::string EnvironmentVariable(const char* name);

// Sleeps the calling thread for at least the given milliseconds.
void Sleep(int milliseconds);

// Ends the process now with exit code 0, without running exit handlers.
[[noreturn]] void EndProcessNow();

} // namespace platform
