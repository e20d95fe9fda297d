// Include lines relative to the current source, and paths told equal by the file system's rules.
#include "library/include_path.h"

#include <gtest/gtest.h>

namespace {

// Feeds rows of paths to IncludePathFor and compares the text an include statement would carry.
// One table serves Windows and another the other platforms, because drives, case and separators
// follow different rules there. Check runs a row and adds its name to a failure. A second test
// turns to PathKey and passes the file name rules as an argument, so Windows rules are tried on
// other systems too.
struct IncludePathRow {
    const char* name;
    const char* entry;
    const char* folder;
    // False asks for the entry as it stands, even where a relative path exists.
    bool relative;
    const char* expected;
};

void Check(const IncludePathRow& row)
{
    EXPECT_EQ(library::IncludePathFor(row.entry, row.folder, row.relative), row.expected) << row.name;
}

TEST(IncludePath, RelativeToTheSourcesFolder)
{
#ifdef _WIN32
    // No relative path leads from one drive to another, so the D: entry comes back whole.
    const IncludePathRow rows[] = {
        {"same folder", "C:\\Src\\Net.pbi", "C:\\Src\\", true, "Net.pbi"},
        {"parent", "C:\\Lib\\Net.pbi", "C:\\Src\\", true, "..\\Lib\\Net.pbi"},
        {"below", "C:\\Src\\Lib\\Net.pbi", "C:\\Src", true, "Lib\\Net.pbi"},
        {"case does not matter", "c:\\src\\lib\\Net.pbi", "C:\\Src\\", true, "lib\\Net.pbi"},
        {"forward slashes become the platform's", "C:/Lib/Net.pbi", "C:/Src/", true, "..\\Lib\\Net.pbi"},
        {"other drive", "D:\\Lib\\Net.pbi", "C:\\Src\\", true, "D:\\Lib\\Net.pbi"},
        {"no folder", "C:\\Lib\\Net.pbi", "", true, "C:\\Lib\\Net.pbi"},
        {"absolute chosen", "C:\\Lib\\Net.pbi", "C:\\Src\\", false, "C:\\Lib\\Net.pbi"},
    };
#else
    // A folder counts as one without its trailing slash: from /a/b/c two steps up reach /a, which
    // gives ../../Lib/Net.pbi.
    const IncludePathRow rows[] = {
        {"same folder", "/src/Net.pbi", "/src/", true, "Net.pbi"},
        {"parent", "/home/me/Lib/Net.pbi", "/home/me/Src/", true, "../Lib/Net.pbi"},
        {"two up", "/a/Lib/Net.pbi", "/a/b/c", true, "../../Lib/Net.pbi"},
        {"below", "/src/Lib/Net.pbi", "/src", true, "Lib/Net.pbi"},
        {"case matters", "/Src/Net.pbi", "/src/", true, "../Src/Net.pbi"},
        {"a backslash is part of a name", "/src/a\\b.pbi", "/src/", true, "a\\b.pbi"},
        {"no folder", "/lib/Net.pbi", "", true, "/lib/Net.pbi"},
        {"absolute chosen", "/lib/Net.pbi", "/src/", false, "/lib/Net.pbi"},
    };
#endif
    for (const auto& row : rows)
        Check(row);
}

TEST(IncludePath, KeysOfTheSamePath)
{
    using platform::kPosixFileNameRules;
    using platform::kWindowsFileNameRules;
    EXPECT_EQ(library::PathKey("/src/./Lib/../Net.pbi", kPosixFileNameRules), "/src/Net.pbi");
    EXPECT_NE(library::PathKey("/src/NET.pbi", kPosixFileNameRules), library::PathKey("/src/Net.pbi"));
#ifndef _WIN32
    // Qt itself reads a backslash as a separator on Windows, whatever the rules.
    EXPECT_EQ(library::PathKey("/src/a\\b.pbi", kPosixFileNameRules), "/src/a\\b.pbi");
#endif
    // The two keys are compared with each other, so the test does not fix which spelling a Windows
    // key takes.
    EXPECT_EQ(library::PathKey("C:\\Src\\Lib\\..\\NET.PBI", kWindowsFileNameRules),
              library::PathKey("c:/src/Net.pbi", kWindowsFileNameRules));
}

} // namespace
