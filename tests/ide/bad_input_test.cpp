// Tool handles from the environment that overflow 64 bits, run on, or hold no number: never a fault, and the low 32
// bits stay exact.
#include "ide/tool_handle.h"

#include <QByteArray>
#include <QtGlobal>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

struct EnvironmentCase {
    const char* name;
    std::string value;
    std::int64_t expected;
};

TEST(ToolHandleBadInput, OverflowingValuesKeepTheirLowBits)
{
    const EnvironmentCase cases[] = {
        {"2^64 wraps to no window", "18446744073709551616", 0},
        {"2^64 + 4194313 names window 4194313", "18446744073713745929", 4194313},
        {"a sign after the digits ends the number", "18446744073709551616+1", 0},
        {"-(2^64 + 1)", "-18446744073709551617", -1},
        {"INT64_MIN", "-9223372036854775808", INT64_MIN},
        {"one past INT64_MAX wraps to INT64_MIN", "9223372036854775808", INT64_MIN},
        {"17 hexadecimal digits", "$10000000000400009", 0x400009},
        {"2^64 in binary", "%1" + std::string(64, '0'), 0},
        {"65 binary ones", "%" + std::string(65, '1'), -1},
        // 10^10000 is a multiple of 2^64.
        {"ten thousand nines", std::string(10000, '9'), -1},
        {"thirty digits, then letters", "123456789012345678901234567890xyz", -4362896299872285998},
    };
    const char* variable = "PB_TOOL_QuillboxBadInput";
    for (const EnvironmentCase& c : cases) {
        qputenv(variable, QByteArray::fromStdString(c.value));
        EXPECT_EQ(ReadToolHandle(variable), c.expected) << c.name;
    }
    qunsetenv(variable);
}

} // namespace
