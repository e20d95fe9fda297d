// Settings files that are binary, have huge lines or no final line end: readable keys still read, the rest gives defaults.
#include "settings/preference_file.h"

#include "platform/file_system.h"
#include "temporary_home.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

namespace {

using namespace std::string_literals;

// Bytes of every value, the same on every run.
std::string NoiseBytes(std::size_t size)
{
    std::string bytes(size, '\0');
    std::uint32_t state = 777;
    for (char& c : bytes) {
        state = state * 1664525u + 1013904223u;
        c = static_cast<char>(state >> 24);
    }
    return bytes;
}

struct ReadCase {
    const char* name;
    std::string bytes;
    const char* group;
    const char* key;
    std::int32_t integer;   // ReadInteger with the default -7
    std::size_t textLength; // length in characters of ReadText with the default "none"
};

TEST(PreferenceFileBadInput, ReadableKeysReadAndTheRestGivesDefaults)
{
    const std::string megabyte(1 << 20, 'A');
    const std::string digits(1 << 20, '9');
    const ReadCase cases[] = {
        {"binary noise without the key", NoiseBytes(1 << 16), "", "SplitterGadget", -7, 4},
        {"binary bytes around a good line", "\x00\xFF\xFE\x01\r\nSplitterGadget = 25\x00\xFF\r\n\x80\x81\x00"s, "",
         "SplitterGadget", 25, 4},
        {"NUL inside a key name is part of it", "Splitter\x00Gadget = 3\r\n"s, "", "SplitterGadget", -7, 4},
        {"a megabyte line before the key", "[Editor]\r\nEditorFontName = " + megabyte + "\r\nEditorFontSize = 12\r\n",
         "Editor", "EditorFontSize", 12, 2},
        {"the megabyte value itself", "[Editor]\r\nEditorFontName = " + megabyte + "\r\n", "Editor", "EditorFontName", 0,
         megabyte.size()},
        {"a megabyte of digits saturates", "SplitterGadget = " + digits, "", "SplitterGadget", INT32_MAX, digits.size()},
        {"a megabyte of minus signs", "SplitterGadget = " + std::string(1 << 20, '-'), "", "SplitterGadget", 0, 1 << 20},
        {"no final line end", "[Editor]\nEditorFontSize = 12", "Editor", "EditorFontSize", 12, 2},
        {"a final lone CR", "[Editor]\rEditorFontSize = 12\r", "Editor", "EditorFontSize", 12, 2},
        {"a group header without its bracket", "[Editor\nEditorFontSize = 9", "Editor", "EditorFontSize", 9, 1},
        {"half a byte-order mark is Latin-1", "\xEF\xBB", "", "\xC3\xAF\xC2\xBB", 0, 0},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryHome home;
        const std::string path = home.Path("bad.ini");
        TemporaryHome::Write(path, c.bytes);
        PreferenceFile file;
        ASSERT_TRUE(file.OpenPreferenceFile(path));
        file.SelectGroup(c.group);
        EXPECT_EQ(file.ReadInteger(c.key, -7), c.integer);
        EXPECT_EQ(static_cast<std::size_t>(file.ReadText(c.key, QStringLiteral("none")).size()), c.textLength);
        // Iterating the group ends however the file looks.
        if (file.ExamineKeys()) {
            std::size_t keys = 0;
            while (file.NextKey())
                ++keys;
            EXPECT_LE(keys, c.bytes.size());
        }
        file.ClosePreferenceFile();
        // Reading never writes.
        EXPECT_EQ(TemporaryHome::Read(path), c.bytes);
    }
}

TEST(PreferenceFileBadInput, SavingOverABinaryFileReplacesItWhole)
{
    TemporaryHome home;
    const std::string path = home.Path("tool.ini");
    TemporaryHome::Write(path, NoiseBytes(1 << 16));
    PreferenceFile file;
    ASSERT_TRUE(file.CreatePreferenceFile(path));
    file.WriteInteger("SplitterGadget", 250);
    file.ClosePreferenceFile();
    EXPECT_EQ(TemporaryHome::Read(path), "\xEF\xBB\xBF\r\nSplitterGadget = 250\r\n");
}

} // namespace
