// The report's description of a fatal signal and its code.
#include "platform/process.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>

namespace {

// Compares the texts of DescribeFault for pairs of a signal and its code; SIGFPE alone has three
// texts, told apart by the code.
TEST(FaultDescription, SignalsAndCodesByTheTable)
{
    const struct {
        int signal;
        // Has a meaning only together with its signal: on Linux SEGV_MAPERR and FPE_INTDIV are
        // both 1.
        int code;
        const char* description;
    } rows[] = {
        {SIGSEGV, SEGV_MAPERR, "Invalid memory access"},
        {SIGFPE, FPE_INTDIV, "Division by zero "},
        {SIGFPE, FPE_FLTOVF, "Floating-point overflow (exponent too large)"},
        {SIGFPE, FPE_FLTUND, "Floating-point underflow (exponent too small)"},
        {SIGILL, ILL_PRVOPC, "Privileged instruction"},
        {SIGBUS, BUS_ADRALN, "Misaligned data access"},
        {SIGTRAP, TRAP_BRKPT, "Debugger breakpoint reached"},
        {SIGABRT, 0, "Unknown error code"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(std::string(platform::DescribeFault(row.signal, row.code)), row.description) << row.signal;
}

} // namespace
