// The report's description of an exception code.
#include "platform/process.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Compares the texts of DescribeFault for Windows exception codes, including two that give only
// the general text.
TEST(FaultDescription, ExceptionCodesByTheTable)
{
    const struct {
        // Codes with the top bit set do not fit an int; the cast in the loop keeps their 32 bits,
        // so 0xC0000005 is passed as -1073741819.
        unsigned code;
        // Compared exactly, so the space after "Division by zero" counts.
        const char* description;
    } rows[] = {
        {0xC0000005u, "Invalid memory access"},
        {0xC0000094u, "Division by zero "},
        {0xC0000091u, "Floating-point overflow (exponent too large)"},
        {0x80000003u, "Debugger breakpoint reached"},
        {0xC00000FDu, "Stack overflow"},
        {0xC0000025u, "Exception handler tried to continue after non-continuable exception"},
        {0xE06D7363u, "Unknown error code"},
        {0u, "Unknown error code"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(std::string(platform::DescribeFault(static_cast<int>(row.code), 0)), row.description) << row.code;
}

} // namespace
