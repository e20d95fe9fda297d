// The first argument of a whole command line, by the rule Windows programs read it with.
#include "platform/command_line.h"

#include <gtest/gtest.h>

namespace {

TEST(CommandLine, FirstArgumentAfterTheProgramName)
{
    const struct {
        const char* line;
        const char* argument;
    } rows[] = {
        {"Quillbox.exe C:\\Lib", "C:\\Lib"},
        {"\"C:\\Program Files\\Quillbox.exe\" \"C:\\My Library\\\" more", "C:\\My Library\\"},
        {"Quillbox.exe \"C:\\My Library\\\"", "C:\\My Library\\"},
        {"Quillbox.exe   \t C:\\Lib  second", "C:\\Lib"},
        {"Quillbox.exe \"C:\\unclosed folder", "C:\\unclosed folder"},
        {"Quillbox.exe \"\"", ""},
        {"Quillbox.exe ab\"cd ef\"", "ab\"cd"},
        {"Quillbox.exe", ""},
        {"\"C:\\Quill box.exe\"", ""},
        {"", ""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(platform::FirstCommandLineArgument(row.line), row.argument) << row.line;
}

// The IDE's Arguments field with its folder empty for an unsaved source: the
// empty argument stays one, and a folder's closing backslash stays in it.
TEST(CommandLine, EveryArgumentAfterTheProgramName)
{
    const struct {
        const char* line;
        std::vector<std::string> arguments;
    } rows[] = {
        {"Q.exe \"C:\\Lib\" --ide-source \"C:\\Temp\\PB_EditorOutput.pb\" --ide-folder \"C:\\Src\\\"",
         {"C:\\Lib", "--ide-source", "C:\\Temp\\PB_EditorOutput.pb", "--ide-folder", "C:\\Src\\"}},
        {"Q.exe \"C:\\Lib\" --ide-folder \"\"", {"C:\\Lib", "--ide-folder", ""}},
        {"Q.exe  a \t b  ", {"a", "b"}},
        {"Q.exe", {}},
        {"", {}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(platform::CommandLineArgumentsOf(row.line), row.arguments) << row.line;
}

} // namespace
