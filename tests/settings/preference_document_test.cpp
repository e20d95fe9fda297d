// Reading, writing and iterating the settings dialect on text in memory.
#include "settings/preference_document.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>
#include <vector>

namespace {

using Kind = PreferenceEntry::Kind;

// One lookup: the file's bytes, the group to select, where "" is the part before the first header,
// and the key to read there.
struct IntegerRead {
    const char* name;
    std::string bytes;
    const char* group;
    const char* key;
    std::int32_t expected;
};

// No row stores 99, so this result means that the key was not found. A key that is found but holds
// no number gives 0 instead.
constexpr std::int32_t kDefault = 99;

TEST(PreferenceDocument, ReadsIntegersAsTheDialectDefines)
{
    // The number is read from the start of the value and ends at the first character that does not
    // fit: "12px" gives 12, "$1F" gives 0. Values out of range stop at the nearest limit, even the
    // 20 digits of the last row, which would not fit into 64 bits either. Letter case is ignored
    // for keys and groups, but only in ASCII letters: a header with a capital accented E is not
    // found under the small one.
    const std::vector<IntegerRead> rows = {
        {"GroupFirstLeavesTopLevelEmpty", "[Editor]\r\nSplitterGadget = 5\r\n", "", "SplitterGadget", kDefault},
        {"KeyInsideItsGroup", "[Editor]\r\nSplitterGadget = 5\r\n", "Editor", "SplitterGadget", 5},
        {"NoBlanksAroundEquals", "SplitterGadget=250", "", "SplitterGadget", 250},
        {"ExtraBlanksEverywhere", " \t SplitterGadget \t =  \t 250 \t \r\n", "", "SplitterGadget", 250},
        {"KeyInLowerCase", "splittergadget = 250\r\n", "", "SplitterGadget", 250},
        {"EmptyValueReadsZero", "TreeListGadgetState =\r\n", "", "TreeListGadgetState", 0},
        {"LineWithoutEqualsReadsZero", "TreeListGadgetState  \r\n", "", "TreeListGadgetState", 0},
        {"CommentLineIsNoKey", "; SplitterGadget = 250\r\n", "", "SplitterGadget", kDefault},
        {"IndentedCommentLineIsNoKey", " \t;SplitterGadget = 250\r\n", "", "SplitterGadget", kDefault},
        {"FirstDuplicateWins", "SplitterGadget = 1\r\nSplitterGadget = 2\r\n", "", "SplitterGadget", 1},
        {"LfOnly", "A = 1\nSplitterGadget = 3\n", "", "SplitterGadget", 3},
        {"LoneCr", "A = 1\rSplitterGadget = 3\r", "", "SplitterGadget", 3},
        {"UnterminatedLastLine", "A = 1\r\nSplitterGadget = 3", "", "SplitterGadget", 3},
        {"BlankLinesAround", "\r\n\n  \t\r\nSplitterGadget = 3\r\n\r\n", "", "SplitterGadget", 3},
        {"LowerCaseGroupHeader", "[editor]\r\nEditorFontSize = 12\r\n", "Editor", "EditorFontSize", 12},
        {"GroupNameNotTrimmed", "[ Editor ]\r\nEditorFontSize = 12\r\n", "Editor", "EditorFontSize", kDefault},
        {"TextAfterBracketIgnored", "[Editor] old\r\nEditorFontSize = 12\r\n", "Editor", "EditorFontSize", 12},
        {"HeaderWithoutClosingBracket", "[Editor\r\nEditorFontSize = 12\r\n", "Editor", "EditorFontSize", 12},
        {"KeyOfAnotherGroupNotSeen", "[Editor]\r\nTextEncoding = 1\r\n[CompilerDefaults]\r\nX = 1\r\n",
         "CompilerDefaults", "TextEncoding", kDefault},
        {"SecondHeaderOfSameGroupNeverReached", "[A]\r\nX = 1\r\n[B]\r\n[a]\r\nY = 2\r\n", "A", "Y", kDefault},
        {"PendingGroupReadsDefaults", "X = 1\r\n[G]\r\nX = 2\r\n", "Missing", "X", kDefault},
        {"NonAsciiLettersNotFolded", "\xEF\xBB\xBF[\xC3\x89t\xC3\xA9]\r\nX = 1\r\n", "\xC3\xA9t\xC3\xA9", "X",
         kDefault},
        {"DollarHexReadsZero", "X = $1F\r\n", "", "X", 0},
        {"WordReadsZero", "X = many\r\n", "", "X", 0},
        {"NumberThenLetters", "X = 12px\r\n", "", "X", 12},
        {"SemicolonAfterValueBelongsToIt", "X = 12 ; twelve\r\n", "", "X", 12},
        {"Negative", "X = -7\r\n", "", "X", -7},
        {"PlusSign", "X = +7\r\n", "", "X", 7},
        {"SignWithoutDigits", "X = -\r\n", "", "X", 0},
        {"LargestInRange", "X = 2147483647\r\n", "", "X", INT32_MAX},
        {"SmallestInRange", "X = -2147483648\r\n", "", "X", INT32_MIN},
        {"AboveRangeSaturates", "X = 2147483648\r\n", "", "X", INT32_MAX},
        {"FarBelowRangeSaturates", "X = -99999999999999999999\r\n", "", "X", INT32_MIN},
    };
    for (const IntegerRead& row : rows) {
        PreferenceDocument document = PreferenceDocument::FromFileBytes(row.bytes);
        // The result is not checked, because a group that is not there still becomes the current
        // one. Reads in it then give defaults and do not fall back to the top level.
        document.SelectGroup(row.group);
        EXPECT_EQ(document.ReadInteger(row.key, kDefault), row.expected) << row.name;
    }
}

struct TextRead {
    const char* name;
    std::string bytes;
    const char* key;
    QString expected;
};

TEST(PreferenceDocument, ReadsTextTrimmedAndDecoded)
{
    const QString e9 = QString(QChar(0xE9));
    // The byte-order mark decides how the text is decoded. With it C3 A9 is one character, without
    // it the same two bytes are two Latin-1 characters. Keys and values in plain ASCII read the
    // same both ways.
    const std::vector<TextRead> rows = {
        {"TrailingBlanksTrimmed", "EditorFontName = Consolas \t \r\n", "EditorFontName", "Consolas"},
        {"InnerBlanksKept", "EditorFontName =Courier  New\r\n", "EditorFontName", "Courier  New"},
        {"SemicolonInValue", "Words = If ; Then\r\n", "Words", "If ; Then"},
        {"EmptyValue", "Words =   \r\n", "Words", ""},
        {"AbsentGivesDefault", "Other = 1\r\n", "Words", "fallback"},
        {"Latin1ByteE9", "Name = Caf\xE9\r\n", "Name", "Caf" + e9},
        {"Utf8WithMark", "\xEF\xBB\xBFName = Caf\xC3\xA9\r\n", "Name", "Caf" + e9},
        {"Utf8WithoutMarkIsLatin1", "Name = Caf\xC3\xA9\r\n", "Name", "Caf" + QString(QChar(0xC3)) + QChar(0xA9)},
        {"AsciiSameEitherWay", "\xEF\xBB\xBFName = Courier\r\n", "Name", "Courier"},
    };
    for (const TextRead& row : rows) {
        // No group is selected: a new document stands at the top level, where the keys of these
        // rows are.
        const PreferenceDocument document = PreferenceDocument::FromFileBytes(row.bytes);
        EXPECT_EQ(document.ReadText(row.key, "fallback"), row.expected) << row.name;
    }
}

TEST(PreferenceDocument, KeepsEachLineFormAsStored)
{
    // A comment loses its semicolon and one blank after it, so two blanks are kept as one. A
    // header loses what follows its bracket. A value loses the blanks in front but keeps those
    // behind, "v \t", which means that ReadText trims them only when it reads. A line without an
    // equals sign is a key with an empty value, and "=5" is a key with an empty name.
    const PreferenceDocument document =
        PreferenceDocument::FromFileBytes(";  two spaces\r\n;\r\n [G] tail\r\n  Key \t=  v \t\r\nbare key \r\n=5\r\n");
    const std::vector<PreferenceEntry> expected = {
        {Kind::Comment, " two spaces", ""}, {Kind::Comment, "", ""},     {Kind::GroupHeader, "G", ""},
        {Kind::Key, "Key", "v \t"},         {Kind::Key, "bare key", ""}, {Kind::Key, "", "5"},
    };
    EXPECT_EQ(document.Entries(), expected);
    // A two-byte file cannot hold the mark, so its bytes are Latin-1 text.
    EXPECT_EQ(PreferenceDocument::FromFileBytes("\xEF\xBB").Entries(),
              (std::vector<PreferenceEntry>{{Kind::Key, "\xC3\xAF\xC2\xBB", ""}}));
    // A file of nothing but the mark has no entries at all, not one empty key.
    EXPECT_TRUE(PreferenceDocument::FromFileBytes("\xEF\xBB\xBF").Entries().empty());
}

// Goes on from where the cursor stands, so ExamineKeys has to come first. Afterwards the cursor is
// left on the last key, which the iteration test relies on.
std::vector<std::pair<QString, QString>> Keys(PreferenceDocument& document)
{
    std::vector<std::pair<QString, QString>> keys;
    while (document.NextKey())
        keys.emplace_back(document.KeyName(), document.KeyValue());
    return keys;
}

TEST(PreferenceDocument, IteratesTheCurrentGroupsKeys)
{
    PreferenceDocument document = PreferenceDocument::FromFileBytes(
        "Top = 0\r\n[folding]\r\nStart_1 = If \r\n; note\r\nend_1 =  EndIf\r\n[Other]\r\nZ = 1\r\n");
    using KeyList = std::vector<std::pair<QString, QString>>;

    // Without a selected group the iteration covers the top level and ends at the first header, so
    // "Top" is the only key.
    ASSERT_TRUE(document.ExamineKeys());
    EXPECT_EQ(Keys(document), (KeyList{{"Top", "0"}}));

    ASSERT_TRUE(document.SelectGroup("Folding"));
    ASSERT_TRUE(document.ExamineKeys());
    EXPECT_EQ(document.KeyName(), QString()) << "stands on the header, not on a key";
    // The comment between the two keys is stepped over, and the values come back trimmed: "If " is
    // stored, "If" is given. The key names keep the spelling of the file, although the group was
    // found without regard to case.
    EXPECT_EQ(Keys(document), (KeyList{{"Start_1", "If"}, {"end_1", "EndIf"}}));
    EXPECT_EQ(document.KeyName(), "end_1") << "a failed step leaves the cursor in place";

    // Selecting a missing group leaves nothing to iterate. After the failed ExamineKeys the cursor
    // no longer stands on "end_1", so the name is empty again.
    EXPECT_FALSE(document.SelectGroup("Missing"));
    EXPECT_FALSE(document.ExamineKeys());
    EXPECT_FALSE(document.NextKey());
    EXPECT_EQ(document.KeyName(), QString());

    // A document made by default differs from a blank one: it cannot be iterated at all, while the
    // blank one starts an iteration that has no keys.
    PreferenceDocument nothing;
    EXPECT_FALSE(nothing.ExamineKeys());
    EXPECT_FALSE(nothing.NextKey());
    PreferenceDocument blank = PreferenceDocument::Blank();
    EXPECT_TRUE(blank.ExamineKeys());
    EXPECT_FALSE(blank.NextKey());
}

// One write: the file before, the group selected, the key and number written, and the file that
// must come out.
struct Placement {
    const char* name;
    std::string before;
    const char* group;
    const char* key;
    std::int32_t value;
    std::string after; // the written file without its leading mark and empty line
};

TEST(PreferenceDocument, WriteIntegerReplacesOrInsertsInTheSection)
{
    // An existing key is replaced where it stands and takes the new spelling. If it occurs twice,
    // only the first one changes, which is also the one that reads find. A new key goes behind the
    // last entry of its group, comments included, and at the top level that means in front of the
    // first header. A missing group gets its header only with this write, at the end of the file.
    // Lines that were not written may still change their form: ";c" comes out as "; c".
    const std::vector<Placement> rows = {
        {"BlankFile", "", "", "A", 5, "A = 5\r\n"},
        {"ReplacesFirstWithNewSpelling", "splitter = 1\r\nSPLITTER = 2\r\n", "", "Splitter", 9,
         "Splitter = 9\r\nSPLITTER = 2\r\n"},
        {"TopLevelGoesBeforeFirstHeader", "A = 1\r\n; c\r\n[G]\r\nB = 2\r\n", "", "C", 3,
         "A = 1\r\n; c\r\nC = 3\r\n[G]\r\nB = 2\r\n"},
        {"TopLevelGoesFirstWhenFileStartsWithHeader", "[G]\r\nB = 2\r\n", "", "C", 3, "C = 3\r\n[G]\r\nB = 2\r\n"},
        {"GroupGetsItAfterItsLastEntry", "[G]\r\nB = 2\r\n;c\r\n[H]\r\nD = 4\r\n", "g", "E", 5,
         "[G]\r\nB = 2\r\n; c\r\nE = 5\r\n[H]\r\nD = 4\r\n"},
        {"LastGroupGetsItAtTheEnd", "[G]\r\nB = 2\r\n", "G", "E", 5, "[G]\r\nB = 2\r\nE = 5\r\n"},
        {"SameKeyInOtherGroupUntouched", "[G]\r\nX = 1\r\n[H]\r\n", "H", "X", 2, "[G]\r\nX = 1\r\n[H]\r\nX = 2\r\n"},
        {"PendingGroupAppendedAtEnd", "A = 1\r\n[H]\r\nD = 4\r\n", "New", "X", -42,
         "A = 1\r\n[H]\r\nD = 4\r\n[New]\r\nX = -42\r\n"},
        {"ValueTextReplacedWhole", "X = 12 old  \r\n", "", "X", 0, "X = 0\r\n"},
    };
    for (const Placement& row : rows) {
        PreferenceDocument document = PreferenceDocument::FromFileBytes(row.before);
        document.SelectGroup(row.group);
        document.WriteInteger(row.key, row.value);
        EXPECT_TRUE(document.IsModified()) << row.name;
        // Each written file starts with the mark and an empty line, though none of the inputs has
        // them. The tables leave both out to stay readable.
        EXPECT_EQ(document.ToFileBytes(), "\xEF\xBB\xBF\r\n" + row.after) << row.name;
        // Read from the same document without selecting again, so a group that the write has just
        // created must be the current one by now.
        EXPECT_EQ(document.ReadInteger(row.key, kDefault), row.value) << row.name;
    }
}

TEST(PreferenceDocument, WriteTextStoresOnlyWhatReadsBackTheSame)
{
    struct TextWrite {
        const char* name;
        std::string before;
        std::string text;
        bool stored;
        std::string after; // the written file without its leading mark and empty line
    };
    // A value is refused if reading would change it. A line feed or a carriage return would end
    // the line, so "/a\nB = 1" would become a value and a second key B. Blanks and tabs at either
    // end would be trimmed away. Blanks and equals signs inside are harmless, because only the
    // first equals sign divides a line, and backslashes are stored as they are.
    const std::vector<TextWrite> rows = {
        {"Inserted", "A = 1\r\n[G]\r\n", "/home/me/Snippets", true, "A = 1\r\nX = /home/me/Snippets\r\n[G]\r\n"},
        {"ReplacesTheOldValue", "x = old\r\n", "C:\\Snippets\\", true, "X = C:\\Snippets\\\r\n"},
        {"InnerBlanksEqualsAndUtf8Kept", "", "/a b = c/\xC3\xA9t\xC3\xA9", true, "X = /a b = c/\xC3\xA9t\xC3\xA9\r\n"},
        {"LineFeedRefused", "X = old\r\n", "/a\nB = 1", false, "X = old\r\n"},
        {"CarriageReturnRefused", "X = old\r\n", "/a\r", false, "X = old\r\n"},
        {"LeadingBlankRefused", "X = old\r\n", " /a", false, "X = old\r\n"},
        {"TrailingTabRefused", "X = old\r\n", "/a\t", false, "X = old\r\n"},
    };
    for (const TextWrite& row : rows) {
        PreferenceDocument document = PreferenceDocument::FromFileBytes(row.before);
        // A refusal has to leave no trace: the old value stays and the document does not count as
        // modified.
        EXPECT_EQ(document.WriteText("X", row.text), row.stored) << row.name;
        EXPECT_EQ(document.IsModified(), row.stored) << row.name;
        EXPECT_EQ(document.ToFileBytes(), "\xEF\xBB\xBF\r\n" + row.after) << row.name;
        // What was stored comes back byte for byte from the written file.
        if (row.stored) {
            // The written bytes begin with the mark, so they are decoded as UTF-8 here and the
            // accented letters survive the round trip.
            const PreferenceDocument reread = PreferenceDocument::FromFileBytes(document.ToFileBytes());
            EXPECT_EQ(reread.ReadText("X", QString()).toStdString(), row.text) << row.name;
        }
    }
}

TEST(PreferenceDocument, InsertingDuringIterationKeepsTheCursor)
{
    // The entries are A, [G], B, C, and the cursor comes to stand on B at index 2. The insertion
    // puts Z in front of [G] and so moves B to index 3. A cursor that stayed at 2 would stand on
    // the header and give no name.
    PreferenceDocument document = PreferenceDocument::FromFileBytes("A = 1\r\n[G]\r\nB = 2\r\nC = 3\r\n");
    document.SelectGroup("G");
    ASSERT_TRUE(document.ExamineKeys());
    ASSERT_TRUE(document.NextKey());
    // Selecting another group does not move the cursor either. The iteration goes on in G, from B
    // to C, although the top level is now the current group for reads and writes.
    document.SelectGroup("");
    document.WriteInteger("Z", 0);
    EXPECT_EQ(document.KeyName(), "B");
    ASSERT_TRUE(document.NextKey());
    EXPECT_EQ(document.KeyName(), "C");
}

} // namespace
