// The includes a source makes, as the Highlighter reads its comments and strings.
#include "app/source_includes.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// Gives IncludesOf short source texts with the folder they lie in, and compares the paths and line
// numbers it returns, in order. Expected paths are written with forward slashes and go through
// Native, which puts in the platform's separators, as the results carry them.
std::string Native(const char* path)
{
    return QDir::toNativeSeparators(QString::fromUtf8(path)).toStdString();
}

TEST(SourceIncludes, WhatCountsAndWhere)
{
    const struct {
        const char* name;
        // A relative IncludePath starts from the source's folder, not from the IncludePath before
        // it: after "/lib", "x/" leads to /src/x/b.pbi. The closing slash is optional.
        const char* text;
        const char* folder;
        std::vector<SourceInclude> expected;
    } rows[] = {
        {"both statements, any case",
         "XIncludeFile \"Net.pbi\"\r\nincludefile \"../Lib/Tools.pbi\"\r\n",
         "/src/app/",
         {{Native("/src/app/Net.pbi"), 1}, {Native("/src/Lib/Tools.pbi"), 2}}},
        {"an absolute name", "\n\nXIncludeFile \"/lib/Net.pbi\"", "/src/", {{Native("/lib/Net.pbi"), 3}}},
        {"commented out", "; XIncludeFile \"Net.pbi\"\r\nx = 1 ; IncludeFile \"Tools.pbi\"\r\n", "/src/", {}},
        {"inside a string", "Debug \"XIncludeFile \" : s$ = \"IncludeFile \\\"a.pbi\\\"\"\r\n", "/src/", {}},
        {"after another statement on the line",
         "x = 1 : XIncludeFile \"Net.pbi\" ; net\r\n",
         "/src/",
         {{Native("/src/Net.pbi"), 1}}},
        {"not a plain name",
         "XIncludeFile #PB_Compiler_Home + \"a.pbi\"\r\nXIncludeFile \"a\" + \"b.pbi\"\r\n",
         "/src/",
         {}},
        {"an IncludePath before it",
         "IncludePath \"Lib\"\r\nXIncludeFile \"Net.pbi\"\r\n",
         "/src/",
         {{Native("/src/Lib/Net.pbi"), 2}}},
        {"an absolute IncludePath, then another",
         "IncludePath \"/lib\"\r\nXIncludeFile \"a.pbi\"\r\n"
         "IncludePath \"x/\"\r\nXIncludeFile \"b.pbi\"\r\n",
         "/src/",
         {{Native("/lib/a.pbi"), 2}, {Native("/src/x/b.pbi"), 4}}},
        {"an IncludePath after it counts for later lines only",
         "XIncludeFile \"a.pbi\"\r\nIncludePath \"Lib\"\r\n",
         "/src/",
         {{Native("/src/a.pbi"), 1}}},
        {"an unsaved source: only absolute names",
         "XIncludeFile \"a.pbi\"\r\nXIncludeFile \"/lib/b.pbi\"\r\nIncludePath \"x\"\r\nXIncludeFile \"c.pbi\"\r\n"
         "IncludePath \"/y\"\r\nXIncludeFile \"d.pbi\"\r\n",
         "",
         {{Native("/lib/b.pbi"), 2}, {Native("/y/d.pbi"), 6}}},
        {"lone CR and LF line ends", "\rx\nXIncludeFile \"a.pbi\"", "/s/", {{Native("/s/a.pbi"), 3}}},
        {"an unclosed string", "XIncludeFile \"a.pbi\r\n", "/s/", {}},
    };
    for (const auto& row : rows) {
        const std::vector<SourceInclude> found = IncludesOf(row.text, row.folder);
        // Must stop the test on a mismatch, since the loop below indexes both vectors by the size
        // of one.
        ASSERT_EQ(found.size(), row.expected.size()) << row.name;
        for (std::size_t i = 0; i < found.size(); ++i) {
            EXPECT_EQ(found[i].path, row.expected[i].path) << row.name;
            EXPECT_EQ(found[i].line, row.expected[i].line) << row.name;
        }
    }
}

#ifdef _WIN32
// Backslashes, drives and a folder with its closing backslash, as the IDE writes them.
TEST(SourceIncludes, WindowsPaths)
{
    // The backslash before the closing quote of "Sub\" belongs to the path and does not escape the
    // quote; otherwise the string would run on and y.pbi would be lost.
    const auto found = IncludesOf("XIncludeFile \"..\\Lib\\Net.pbi\"\r\nXIncludeFile \"D:\\Other\\x.pbi\"\r\n"
                                  "IncludePath \"Sub\\\"\r\nXIncludeFile \"y.pbi\"\r\n",
                                  "C:\\Src\\App\\");
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].path, "C:\\Src\\Lib\\Net.pbi");
    EXPECT_EQ(found[1].path, "D:\\Other\\x.pbi");
    EXPECT_EQ(found[2].path, "C:\\Src\\App\\Sub\\y.pbi");
}
#endif

} // namespace
