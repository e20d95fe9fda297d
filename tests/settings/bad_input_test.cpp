// Settings files that are binary, have huge lines or no final line end: readable keys still read, the rest gives
// defaults.
#include "settings/preference_file.h"

#include "platform/file_system.h"
#include "temporary_home.h"
#include "tests/noise_bytes.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace std::string_literals;

std::string NoiseBytes(std::size_t size)
{
    // The second argument is the same for each call, so the callers here differ only in the size
    // they ask for.
    return test_support::NoiseBytes(size, 777);
}

// One file and one key looked up in it, read both as a number and as text. The bytes are a
// std::string because some of them hold NULs.
struct ReadCase {
    const char* name;
    std::string bytes;
    const char* group;
    const char* key;
    std::int32_t integer;   // ReadInteger with the default -7
    // A missing key shows as 4, the length of "none", together with the integer -7. A key that is
    // there but empty shows as 0 and 0.
    std::size_t textLength; // length in characters of ReadText with the default "none"
};

TEST(PreferenceFileBadInput, ReadableKeysReadAndTheRestGivesDefaults)
{
    const std::string megabyte(1 << 20, 'A');
    const std::string digits(1 << 20, '9');
    // The s suffix keeps the bytes after a NUL, which a plain literal would lose on its way into
    // std::string. In the second row the length 4 is not the default's: the value is "2", "5", NUL
    // and the byte FF, four characters, and its number ends at the NUL, giving 25. The row of
    // minus signs reads 0, since a sign without digits is no number, yet its text is kept in full.
    const ReadCase cases[] = {
        {"binary noise without the key", NoiseBytes(1 << 16), "", "SplitterGadget", -7, 4},
        {"binary bytes around a good line", "\x00\xFF\xFE\x01\r\nSplitterGadget = 25\x00\xFF\r\n\x80\x81\x00"s, "",
         "SplitterGadget", 25, 4},
        {"NUL inside a key name is part of it", "Splitter\x00Gadget = 3\r\n"s, "", "SplitterGadget", -7, 4},
        {"a megabyte line before the key", "[Editor]\r\nEditorFontName = " + megabyte + "\r\nEditorFontSize = 12\r\n",
         "Editor", "EditorFontSize", 12, 2},
        {"the megabyte value itself", "[Editor]\r\nEditorFontName = " + megabyte + "\r\n", "Editor", "EditorFontName",
         0, megabyte.size()},
        {"a megabyte of digits saturates", "SplitterGadget = " + digits, "", "SplitterGadget", INT32_MAX,
         digits.size()},
        {"a megabyte of minus signs", "SplitterGadget = " + std::string(1 << 20, '-'), "", "SplitterGadget", 0,
         1 << 20},
        {"no final line end", "[Editor]\nEditorFontSize = 12", "Editor", "EditorFontSize", 12, 2},
        {"a final lone CR", "[Editor]\rEditorFontSize = 12\r", "Editor", "EditorFontSize", 12, 2},
        {"a group header without its bracket", "[Editor\nEditorFontSize = 9", "Editor", "EditorFontSize", 9, 1},
        {"half a byte-order mark is Latin-1", "\xEF\xBB", "", "\xC3\xAF\xC2\xBB", 0, 0},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the PreferenceFile, so the folder outlives the object that reads from
        // it.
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
            // A key takes up at least one byte of the file, so more keys than bytes would mean
            // that the iteration visits some line twice.
            EXPECT_LE(keys, c.bytes.size());
        }
        // Closed before the bytes are compared, so that a write put off until closing would show
        // as well.
        file.ClosePreferenceFile();
        // Reading never writes.
        EXPECT_EQ(TemporaryHome::Read(path), c.bytes);
    }
}

// Settings files are small: a pipe, or a file past 16 MB, is no settings file,
// and every key takes its default without a wait.
TEST(PreferenceFileBadInput, PipesAndHugeFilesAreUnreadable)
{
    TemporaryHome home;
    const std::string fifo = home.Path("pipe.ini");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string link = home.Path("link.ini");
    ASSERT_EQ(::symlink(fifo.c_str(), link.c_str()), 0);
    // The line is 21 bytes long. 798915 copies make 16777215 bytes, one short of 16 MB, and the
    // padding below adds the one blank that is left. The blank forms a last line without a key,
    // and of the many equal keys the first is read, so the file still gives 25.
    const std::string line = "SplitterGadget = 25\r\n";
    std::string sixteen;
    while (sixteen.size() + line.size() <= (16u << 20))
        sixteen += line;
    sixteen.append((16u << 20) - sixteen.size(), ' ');
    const std::string fits = home.Path("sixteen.ini");
    TemporaryHome::Write(fits, sixteen);
    const std::string huge = home.Path("huge.ini");
    // One more blank is the only difference from the file that fits, so the refusal can come from
    // the size alone.
    TemporaryHome::Write(huge, sixteen + " ");
    const struct {
        const char* name;
        std::string path;
        bool readable;
    } cases[] = {
        // Nobody writes into the pipe: a plain open would wait for good.
        {"named pipe", fifo, false},
        {"link to a named pipe", link, false},
        {"16 MB exactly", fits, true},
        {"a byte over 16 MB", huge, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PreferenceFile file;
        EXPECT_EQ(file.OpenPreferenceFile(c.path), c.readable);
        // After a refused open the object can still be asked, and answers with the default of the
        // call.
        EXPECT_EQ(file.ReadInteger("SplitterGadget", -7), c.readable ? 25 : -7);
        file.ClosePreferenceFile();
    }
}

// The old content is noise, so anything carried over from it would show in the exact comparison at
// the end. What remains is the byte-order mark, the empty line that a written file starts with,
// and the one key.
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
