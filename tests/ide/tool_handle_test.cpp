// Reading the IDE's tool handles from text and from the environment.
#include "ide/tool_handle.h"

#include <QByteArray>
#include <QtGlobal>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// Pins how text becomes a 64-bit tool handle, first through ParseToolHandle on a table of
// spellings, then through ReadToolHandle on an environment variable. Text without a number gives
// 0, the same answer as a variable that is unset or empty.
struct HandleCase {
    const char* name;
    std::string text;
    std::int64_t expected;
};

TEST(ToolHandle, ParsesTheIdesNumberForms)
{
    // Reading stops at the first character that is no digit of the base: "%1021" takes 1 and 0 and
    // yields 2. For the wrapping rows, 18446744073709551621 is 2^64 + 5 and leaves 5, and of 24
    // hexadecimal digits the last 16 remain.
    const HandleCase cases[] = {
        {"decimal", "4194313", 4194313},
        {"blanks and tabs, then digits, then letters", " \t 123abc", 123},
        {"letters only", "abc", 0},
        {"empty", "", 0},
        {"sign alone", "-", 0},
        {"plus sign", "+77", 77},
        {"minus sign", "-5", -5},
        {"dollar hexadecimal", "$1F", 31},
        {"hexadecimal lower case", "$ff", 255},
        {"dollar without digits", "$G", 0},
        {"percent binary", "%101", 5},
        {"binary stops at 2", "%1021", 2},
        {"negative hexadecimal", "-$10", -16},
        {"blank after the sign ends it", "- 5", 0},
        {"leading newline is not a blank", "\n5", 0},
        {"largest 64-bit value", "9223372036854775807", INT64_MAX},
        {"a full 64-bit word in hex", "$FFFFFFFFFFFFFFFF", -1},
        // Beyond 64 bits the value wraps; the low 32 bits stay those of the number.
        {"wraps beyond 64 bits", "18446744073709551621", 5},
        {"wraps in hex", "$1234567890ABCDEF12345678", static_cast<std::int64_t>(0x90ABCDEF12345678ull)},
    };
    for (const HandleCase& c : cases)
        EXPECT_EQ(ParseToolHandle(c.text), c.expected) << c.name;
}

TEST(ToolHandle, ReadsTheNamedVariable)
{
    const char* name = "QUILLBOX_TEST_TOOL_HANDLE";
    // Clears a value inherited from the caller's environment, which would spoil the first check.
    qunsetenv(name);
    EXPECT_EQ(ReadToolHandle(name), 0) << "not set";
    qputenv(name, QByteArray(""));
    EXPECT_EQ(ReadToolHandle(name), 0) << "empty";
    qputenv(name, QByteArray("  $400009 "));
    EXPECT_EQ(ReadToolHandle(name), 0x400009);
    qunsetenv(name);
}

} // namespace
