// The IDE's arguments, its selection and caret, and the text they cut from its source.
#include "app/ide_options.h"
#include "app/ide_source.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Runs argument lists through ParseIdeOptions and compares both values and the number of arguments
// it set aside. An option's name is not taken as the value of the one before it: in "--ide-source
// --ide-folder /src/" the source stays empty and the folder is still read.
TEST(IdeOptions, EitherOrderAndWhatIsIgnored)
{
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        const char* source;
        const char* folder;
        // An option without its value counts as one; an unknown option and the word after it count
        // as two.
        std::size_t ignored;
    } rows[] = {
        {"both", {"--ide-source", "/tmp/a.pb", "--ide-folder", "/src/"}, "/tmp/a.pb", "/src/", 0},
        {"other order", {"--ide-folder", "/src/", "--ide-source", "/tmp/a.pb"}, "/tmp/a.pb", "/src/", 0},
        {"unsaved source", {"--ide-source", "/tmp/a.pb", "--ide-folder", ""}, "/tmp/a.pb", "", 0},
        {"none", {}, "", "", 0},
        {"value missing at the end", {"--ide-source", "/tmp/a.pb", "--ide-folder"}, "/tmp/a.pb", "", 1},
        {"value missing before another option", {"--ide-source", "--ide-folder", "/src/"}, "", "/src/", 1},
        {"unknown", {"--ide-word", "x", "--ide-folder", "/src/"}, "", "/src/", 2},
    };
    for (const auto& row : rows) {
        std::vector<std::string> ignored;
        const IdeOptions options = ParseIdeOptions(row.arguments, ignored);
        EXPECT_EQ(options.source, row.source) << row.name;
        EXPECT_EQ(options.folder, row.folder) << row.name;
        EXPECT_EQ(ignored.size(), row.ignored) << row.name;
    }
}

TEST(IdeSource, SelectionAndCursorValues)
{
    // Line and column of one end, then of the other. The ends may come in either order: 3x5 is
    // given first here, yet 1x2 becomes the start.
    const auto selection = ParseToolSelection("3x5x1x2");
    ASSERT_TRUE(selection);
    EXPECT_EQ(selection->start.line, 1);
    EXPECT_EQ(selection->start.column, 2);
    EXPECT_EQ(selection->end.line, 3);
    EXPECT_EQ(selection->end.column, 5);
    for (const char* bad : {"", "1x2x3", "1x2x3x4x5", "0x1x1x2", "1x2x3xa", "1 x2x3x4", "-1x2x3x4"})
        EXPECT_FALSE(ParseToolSelection(bad)) << bad;
    const auto cursor = ParseToolCursor("12x7");
    ASSERT_TRUE(cursor);
    EXPECT_EQ(cursor->line, 12);
    EXPECT_EQ(cursor->column, 7);
    for (const char* bad : {"", "12", "12x", "x7", "12x7x1"})
        EXPECT_FALSE(ParseToolCursor(bad)) << bad;
}

TEST(IdeSource, TextOfASelection)
{
    const std::string text = "a = 1\r\n\tProcedure F()\r\n\t\tg(\"\xC3\xA9t\xC3\xA9\")\r\n\tEndProcedure\r\nb";
    const struct {
        const char* name;
        TextRange range;
        const char* expected;
    } rows[] = {
        {"whole lines", {{2, 1}, {5, 1}}, "\tProcedure F()\r\n\t\tg(\"\xC3\xA9t\xC3\xA9\")\r\n\tEndProcedure\r\n"},
        {"from the first word keeps the line's blanks",
         {{2, 2}, {4, 14}},
         "\tProcedure F()\r\n\t\tg(\"\xC3\xA9t\xC3\xA9\")\r\n\tEndProcedure"},
        {"inside a line", {{1, 5}, {1, 6}}, "1"},
        {"columns are characters, not bytes", {{3, 6}, {3, 9}}, "\xC3\xA9t\xC3\xA9"},
        {"a column past the line's end stands at its end", {{1, 3}, {1, 99}}, "= 1"},
        {"to the text's end", {{5, 1}, {9, 1}}, "b"},
        {"empty", {{2, 3}, {2, 3}}, ""},
        {"beyond the text", {{9, 1}, {9, 4}}, ""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(TextOfRange(text, row.range), row.expected) << row.name;
    // A single line comes without its line end, and a line number past the last gives an empty
    // string.
    EXPECT_EQ(LineOfText(text, 4), "\tEndProcedure");
    EXPECT_EQ(LineOfText(text, 5), "b");
    EXPECT_EQ(LineOfText(text, 6), "");
}

// The IDE's copy is in the IDE's encoding; the selection counts its characters.
TEST(IdeSource, ReadsTheCopyInItsEncodingAndLeavesIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("PB_EditorOutput.pb"));
    // A lone E9 byte is é in Latin-1 but not valid UTF-8, so the encoding has to be recognised
    // before characters can be counted.
    const QByteArray latin1("x\n  s = \"\xE9t\xE9\"\n  y\n");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(latin1);
    }
    IdeSource source({path.toStdString(), dir.path().toStdString()}, "2x8x2x11", "3x4");
    EXPECT_EQ(source.SelectedText(), "\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(source.CaretLineBlanks(), std::optional<std::string>("  "));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), latin1);

    // With no source file the positions have nothing to refer to: the selection is empty and the
    // blanks have no value, which differs from a line with no blanks.
    IdeSource none({}, "2x8x2x11", "3x4");
    EXPECT_EQ(none.SelectedText(), "");
    EXPECT_FALSE(none.CaretLineBlanks());
    IdeSource noCursor({path.toStdString(), {}}, "2x8x2x11", "");
    EXPECT_FALSE(noCursor.CaretLineBlanks());
}

} // namespace
