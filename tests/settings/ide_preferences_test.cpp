// The tree's look and the new-file encoding taken from the IDE's preference file.
#include "settings/ide_preferences.h"

#include "platform/file_system.h"
#include "settings/app_data_folder.h"
#include "settings/preference_document.h"
#include "temporary_home.h"

#include <QTreeView>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// Writes the IDE's file at its default place below the temporary home.
void WriteDefaultPreferences(const TemporaryHome& home, const std::string& text)
{
    // The folder has to be there before the file can be written into it. Both paths come from
    // functions that take no home, so the caller's TemporaryHome must be alive by now.
    platform::CreateFolder(TemporaryHome::SettingsFolder());
    TemporaryHome::Write(IdePreferencesPath(), text);
}

TEST(IdePreferences, TextEncodingDecidesNewFiles)
{
    // With a file, 1 and 2 give UTF-8, while 0, a word or a missing key gives ANSI. Only the
    // [CompilerDefaults] group counts, in whatever letter case. Without a file the answer turns
    // round to UTF-8, so a missing file and a missing key are different cases.
    const struct {
        const char* name;
        std::optional<std::string> file;
        FileEncoding expected;
    } rows[] = {
        {"One", "[CompilerDefaults]\r\nTextEncoding = 1\r\n", FileEncoding::Utf8},
        {"Two", "[Editor]\r\nBackgroundColor = 0\r\n[compilerdefaults]\r\ntextencoding = 2\r\n", FileEncoding::Utf8},
        {"Zero", "[CompilerDefaults]\r\nTextEncoding = 0\r\n", FileEncoding::Ansi},
        {"NotANumber", "[CompilerDefaults]\r\nTextEncoding = utf8\r\n", FileEncoding::Ansi},
        {"KeyMissing", "[CompilerDefaults]\r\nOther = 1\r\n", FileEncoding::Ansi},
        {"InAnotherGroup", "TextEncoding = 1\r\n[Editor]\r\nTextEncoding = 1\r\n[CompilerDefaults]\r\n",
         FileEncoding::Ansi},
        {"GroupMissing", "[Editor]\r\nTextEncoding = 1\r\n", FileEncoding::Ansi},
        // Without the IDE's file, as a new installation of the IDE writes them.
        {"NoFile", std::nullopt, FileEncoding::Utf8},
    };
    for (const auto& row : rows) {
        TemporaryHome home;
        if (row.file)
            WriteDefaultPreferences(home, *row.file);
        // Starts from the opposite of what is expected, so a row cannot pass because nothing was
        // set. For "Zero" the encoding is UTF-8 before the call and must be ANSI after it.
        SetNewFileEncoding(row.expected == FileEncoding::Utf8 ? FileEncoding::Ansi : FileEncoding::Utf8);
        QTreeView tree;
        ApplyIdePreferences(tree);
        EXPECT_EQ(NewFileEncoding(), row.expected) << row.name;
    }
    // The encoding is shared by the whole process and outlives the test, so it is set to a fixed
    // value at the end.
    SetNewFileEncoding(FileEncoding::Ansi);
}

TEST(IdePreferences, TreeTakesTheEditorsColoursAndFont)
{
    TemporaryHome home;
    // Each wrong source has a value of its own: the background in [Global] is red where [editor]
    // says black, and the text must be the red of BasicKeywordColor, not the green of
    // NormalTextColor. The blank after "Consolas" must not become part of the font's name.
    WriteDefaultPreferences(home,
                            "[Global]\r\nBackgroundColor = 255\r\n"
                            "[editor]\r\nBackgroundColor = 0\r\nBasicKeywordColor = 255\r\n"
                            "NormalTextColor = 65280\r\nEditorFontName = Consolas \r\nEditorFontSize = 12\r\n");
    QTreeView tree;
    ApplyIdePreferences(tree);
    EXPECT_EQ(tree.palette().color(QPalette::Base), QColor(0, 0, 0));
    EXPECT_EQ(tree.palette().color(QPalette::Text), QColor(255, 0, 0));
    // family() gives the name that was asked for, so the font need not be installed on the machine
    // that runs the test.
    EXPECT_EQ(tree.font().family(), "Consolas");
    EXPECT_EQ(tree.font().pointSize(), 12);
    EXPECT_FALSE(tree.font().bold());
    EXPECT_FALSE(tree.font().italic());
}

TEST(IdePreferences, MissingValuesKeepTheTreesColoursAndGiveCourier10)
{
    const struct {
        const char* name;
        std::optional<std::string> file;
        // A key without a value is not a missing key: it reads as 0, which is black, and so
        // replaces the tree's colour.
        std::optional<QColor> background; // none: the tree's own colour stays
    } rows[] = {
        {"EmptyFile", "", std::nullopt},
        {"NoEditorGroup", "[Global]\r\nBackgroundColor = 255\r\nEditorFontSize = 20\r\n", std::nullopt},
        {"EmptyBackgroundIsBlack", "[Editor]\r\nBackgroundColor =\r\n", QColor(0, 0, 0)},
    };
    for (const auto& row : rows) {
        TemporaryHome home;
        if (row.file)
            WriteDefaultPreferences(home, *row.file);
        QTreeView tree;
        QPalette own = tree.palette();
        // Colours that no row's file names, so a colour left alone can be told from one that was
        // set. The text colour stays in each row, since none of the files has BasicKeywordColor.
        own.setColor(QPalette::Base, QColor(1, 2, 3));
        own.setColor(QPalette::Text, QColor(4, 5, 6));
        tree.setPalette(own);
        ApplyIdePreferences(tree);
        EXPECT_EQ(tree.palette().color(QPalette::Base), row.background.value_or(QColor(1, 2, 3))) << row.name;
        EXPECT_EQ(tree.palette().color(QPalette::Text), QColor(4, 5, 6)) << row.name;
        // The font has no such way out: a file without a font name and size gives Courier 10,
        // whatever the tree had. The size 20 under [Global] does not count.
        EXPECT_EQ(tree.font().family(), "Courier") << row.name;
        EXPECT_EQ(tree.font().pointSize(), 10) << row.name;
    }
}

// A new machine, or Quillbox started by hand: the tree takes the IDE's own
// look, exactly as from a file that holds it.
TEST(IdePreferences, WithoutAFileTheTreeTakesTheIdesDefaults)
{
    // The temporary home is gone when the tree is returned, so the checks see only what the tree
    // itself holds. The tree is on the heap because a QTreeView cannot be copied.
    const auto treeWith = [](const std::optional<std::string>& file, bool folderInstead) {
        TemporaryHome home;
        if (file)
            WriteDefaultPreferences(home, *file);
        // Puts a folder where the file should be. The path then exists but cannot be read as a
        // file, and must count as no file.
        if (folderInstead) {
            platform::CreateFolder(TemporaryHome::SettingsFolder());
            platform::CreateFolder(IdePreferencesPath());
        }
        auto tree = std::make_unique<QTreeView>();
        ApplyIdePreferences(*tree);
        return tree;
    };
    // The tree that the others are compared with. Its own values are checked first, as two trees
    // that are wrong in the same way would still be equal.
    const auto fromFile = treeWith(IdeDefaultPreferences(), false);
    EXPECT_EQ(fromFile->palette().color(QPalette::Base), QColor(0xFF, 0xFF, 0xDF));
    EXPECT_EQ(fromFile->palette().color(QPalette::Text), QColor(0x00, 0x66, 0x66));
    EXPECT_EQ(fromFile->font().family(), QString::fromLatin1(platform::IdeDefaultEditorFont()));
    EXPECT_EQ(fromFile->font().pointSize(), 10);
    for (const bool folderInstead : {false, true}) {
        const auto tree = treeWith(std::nullopt, folderInstead);
        EXPECT_EQ(tree->palette().color(QPalette::Base), fromFile->palette().color(QPalette::Base)) << folderInstead;
        EXPECT_EQ(tree->palette().color(QPalette::Text), fromFile->palette().color(QPalette::Text)) << folderInstead;
        EXPECT_EQ(tree->font(), fromFile->font()) << folderInstead;
    }
}

// The defaults read back through the dialect as the IDE's scheme and folding words.
TEST(IdePreferences, TheDefaultsAreTheIdesScheme)
{
    PreferenceDocument document = PreferenceDocument::FromFileBytes(IdeDefaultPreferences());
    ASSERT_TRUE(document.SelectGroup("Editor"));
    const struct {
        // The numbers are written as blue, green, red from the high byte down: 0xFF8000 is blue
        // FF, green 80 and red 00. The background 0xDFFFFF is the QColor(0xFF, 0xFF, 0xDF) of the
        // test above.
        const char* key;
        std::int32_t color;
    } colors[] = {
        {"BackgroundColor", 0xDFFFFF},  {"BasicKeywordColor", 0x666600},
        {"PureKeywordColor", 0x666600}, {"CommentColor", 0xAAAA00},
        {"StringColor", 0xFF8000},      {"ConstantColor", 0x724B92},
        {"NormalTextColor", 0},         {"NumberColor", 0},
        {"OperatorColor", 0},           {"SeparatorColor", 0},
        {"StructureColor", 0},          {"PointerColor", 0},
        {"LineNumberColor", 0x808080},  {"LineNumberBackColor", 0xD7FFFF},
        {"CurrentLineColor", 0xB7FFFF}, {"SelectionColor", 0xC0C0C0},
        {"SelectionFrontColor", 0},     {"CustomKeywordColor", 0x660000},
    };
    // No colour in the table is -1, so a key that is missing from the defaults fails here, even
    // where the expected colour is 0.
    for (const auto& c : colors)
        EXPECT_EQ(document.ReadInteger(c.key, -1), c.color) << c.key;
    EXPECT_EQ(document.ReadInteger("EditorFontSize", -1), 10);
    ASSERT_TRUE(document.SelectGroup("Folding"));
    QStringList starts;
    QStringList ends;
    ASSERT_TRUE(document.ExamineKeys());
    // A key that does not begin with "Start_" goes to the ends, so a stray key in the group would
    // show up there. The words are collected in file order, and joining them checks their order
    // and number along with their spelling.
    while (document.NextKey())
        (document.KeyName().startsWith(QLatin1String("Start_")) ? starts : ends) << document.KeyValue();
    EXPECT_EQ(starts.join(' '),
              QStringLiteral(";{ Macro Procedure ProcedureC ProcedureDLL ProcedureCDLL Module "
                             "DeclareModule CompilerIf EnableASM"));
    EXPECT_EQ(ends.join(' '),
              QStringLiteral(";} EndMacro EndProcedure EndModule EndDeclareModule CompilerEndIf "
                             "DisableASM"));
}

TEST(IdePreferences, FileNamedByTheIdeWinsWhenItExists)
{
    TemporaryHome home;
    // Must come before the variable is set: this helper writes to IdePreferencesPath(), which
    // would then lead to the other file.
    WriteDefaultPreferences(home, "[Editor]\r\nEditorFontSize = 9\r\n");
    const std::string other = home.Path("elsewhere.prefs");
    TemporaryHome::Write(other, "[Editor]\r\nEditorFontSize = 15\r\n");

    qputenv("PB_TOOL_Preferences", QByteArray::fromStdString(other));
    EXPECT_EQ(IdePreferencesPath(), other);
    QTreeView tree;
    ApplyIdePreferences(tree);
    EXPECT_EQ(tree.font().pointSize(), 15);

    // The variable now names a file that does not exist, so the default file counts again. The
    // tree is the same one, and its size has to go back from 15 to 9.
    qputenv("PB_TOOL_Preferences", QByteArray::fromStdString(home.Path("gone.prefs")));
    ApplyIdePreferences(tree);
    EXPECT_EQ(tree.font().pointSize(), 9);
}

TEST(IdePreferences, ColoursAreStoredWithRedInTheLowByte)
{
    EXPECT_EQ(ColorFromIde(255), QColor(255, 0, 0));
    EXPECT_EQ(ColorFromIde(65280), QColor(0, 255, 0));
    EXPECT_EQ(ColorFromIde(16711680), QColor(0, 0, 255));
    // The low byte 99 is red, 66 is green and 33 is blue. The next line sets the top byte too,
    // which makes the number negative, and the colour must stay the same.
    EXPECT_EQ(ColorFromIde(0x00336699), QColor(0x99, 0x66, 0x33));
    EXPECT_EQ(ColorFromIde(static_cast<std::int32_t>(0xFF336699)), QColor(0x99, 0x66, 0x33));
}

} // namespace
