// CodeViewer on the offscreen platform: the IDE's look, the keyword set, loading, folding and the read-only lock.
#include "highlight/highlighter.h"
#include "highlight/style_dump.h"
#include "settings/ide_preferences.h"
#include "viewer/code_viewer.h"
#include "viewer/found_text.h"
#include "platform/code_page.h"
#include "text/source_text.h"
#include "tests/viewer/view_access.h"
#include "tests/viewer/viewer_fixture.h"

#include <Qsci/qsciscintillabase.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontInfo>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace std::string_literals;
using Base = QsciScintillaBase;
using viewer_test::Document;
using viewer_test::Send;

// Drives a CodeViewer from outside: a test writes the preferences, makes a viewer, loads a source
// and then asks the Scintilla control behind it what it shows. The preferences are written before
// the viewer is made, and a test that changes them makes a new viewer. Colours, fonts, keywords
// and fold words are compared first, then loading, scrolling, collapsed blocks and the lock. The
// last test compares styling done screen by screen with that of a normal load.
constexpr char kFoldingPrefs[] = "[Folding]\n"
                                 "Start_1 = Procedure\n"
                                 "Start_2 = If\n"
                                 "End_1 = EndProcedure\n"
                                 "End_2 = EndIf\n";

class CodeViewerTest : public viewer_test::ViewerFixture {
protected:
    // Finds the control through the view's id. The result can be null, so the tests check it
    // before they send messages to it.
    static Base* Control(const CodeViewer& viewer) { return Highlighter::ViewControl(viewer.GetViewId()); }
};

// Everything of a view's look that Scintilla can be asked for, with the
// styles and fold levels it gives a sample that has blocks.
std::string LookOf(const CodeViewer& viewer)
{
    Base* control = Highlighter::ViewControl(viewer.GetViewId());
    if (control == nullptr)
        return {};
    std::string look;
    // 0 to 11 are the highlighter's own styles, 32 is Scintilla's default style and 33 the line
    // number margin.
    for (const long style : {0L, 1L, 2L, 3L, 4L, 5L, 6L, 7L, 8L, 9L, 10L, 11L, 32L, 33L}) {
        char font[128] = {};
        // Scintilla writes the font's name into the buffer instead of returning it, so this
        // message needs a pointer and goes to the control directly.
        control->SendScintilla(Base::SCI_STYLEGETFONT, static_cast<unsigned long>(style), static_cast<void*>(font));
        look += "style " + std::to_string(style) + ": fore "
            + std::to_string(Send(control, Base::SCI_STYLEGETFORE, style)) + " back "
            + std::to_string(Send(control, Base::SCI_STYLEGETBACK, style)) + " bold "
            + std::to_string(Send(control, Base::SCI_STYLEGETBOLD, style)) + " size "
            + std::to_string(Send(control, Base::SCI_STYLEGETSIZE, style)) + " font " + font + "\n";
    }
    look += "caret line " + std::to_string(Send(control, Base::SCI_GETCARETLINEVISIBLE)) + " "
        + std::to_string(Send(control, Base::SCI_GETCARETLINEBACK)) + "\n";
    // Scintilla has no getter for the selection's colours.
    look += "selection " + std::to_string(viewer.SelectionColor) + " " + std::to_string(viewer.SelectionFrontColor)
        + "\ncustom keywords " + viewer.CustomKeywords.toStdString() + "\nfold words "
        + viewer.FoldStartWords.toStdString() + "/ " + viewer.FoldEndWords.toStdString() + "\n";
    return look;
}

// Eleven lines with four outer blocks: a comment pair, a procedure with an If inside, a macro and
// a compiler block. The line end after the last one adds an empty twelfth line.
constexpr char kBlocks[] = ";{ notes\n; one\n;}\nProcedure A(*p.Point, x)\n  If x, y\n  EndIf\nEndProcedure\n"
                           "Macro M()\nEndMacro\nCompilerIf #True\nCompilerEndIf\n";

// Lines a loaded preview hides, one flag a line: what folded.
std::string HiddenLines(Base* control)
{
    std::string hidden;
    // Scintilla's count includes the empty line behind the last line end, so the string has a flag
    // for that line too.
    for (long line = 0; line < Send(control, Base::SCI_GETLINECOUNT); ++line)
        hidden += Send(control, Base::SCI_GETLINEVISIBLE, static_cast<unsigned long>(line)) ? '.' : 'h';
    return hidden;
}

// Without the IDE's file the previews look exactly as they do with a file
// holding the IDE's own defaults, and those are the IDE's scheme. Read off
// the view, so that a default lost between the file and the control shows.
TEST_F(CodeViewerTest, WithoutTheIdesFileThePreviewsTakeTheIdesDefaults)
{
    // This viewer has to be made before the preferences are written below, or it would not show
    // the look without a file.
    const auto bare = MakeViewer();
    // Both looks are taken before a source is loaded, so they compare like with like; the style
    // dumps after loading cover the text.
    const std::string bareLook = LookOf(*bare);
    ASSERT_TRUE(bare->LoadFile(WriteSource("blocks.pb", kBlocks)));
    const std::string bareDump = Highlighter::DumpStyles(bare->GetViewId());
    Base* control = Control(*bare);
    ASSERT_NE(control, nullptr);

    // From here on a file exists. The first viewer stays alive, because the table below still
    // reads its control.
    WritePrefs(IdeDefaultPreferences());
    const auto withFile = MakeViewer();
    EXPECT_EQ(bareLook, LookOf(*withFile));
    ASSERT_TRUE(withFile->LoadFile(WriteSource("blocks.pb", kBlocks)));
    EXPECT_EQ(bareDump, Highlighter::DumpStyles(withFile->GetViewId()));

    // Scintilla keeps a colour as blue, green, red from the high byte down. 0xDFFFFF is thus full
    // red and green with a little less blue, a light yellow, and 0xFF8000 is a blue, not an
    // orange.
    const auto fore = [control](long style) { return Send(control, Base::SCI_STYLEGETFORE, style); };
    const auto back = [control](long style) { return Send(control, Base::SCI_STYLEGETBACK, style); };
    const struct {
        const char* name;
        long value;
        long expected;
    } looks[] = {
        {"background", back(Base::STYLE_DEFAULT), 0xDFFFFF},
        {"commas and dots on it", back(5), 0xDFFFFF},
        {"basic keywords", fore(1), 0x666600},
        {"comments", fore(2), 0xAAAA00},
        {"strings", fore(3), 0xFF8000},
        {"numbers", fore(4), 0},
        {"separators", fore(5), 0},
        {"operators", fore(6), 0},
        {"structures", fore(7), 0},
        {"constants", fore(8), 0x724B92},
        {"pure keywords", fore(9), 0x666600},
        {"custom keywords", fore(10), 0x660000},
        {"pointers", fore(11), 0},
        {"pointers' background", back(11), 0xDFFFFF},
        {"normal text", fore(Base::STYLE_DEFAULT), 0},
        {"line numbers", fore(Base::STYLE_LINENUMBER), 0x808080},
        {"line number background", back(Base::STYLE_LINENUMBER), 0xD7FFFF},
        {"current line", Send(control, Base::SCI_GETCARETLINEBACK), 0xB7FFFF},
        {"selection", bare->SelectionColor, 0xC0C0C0},
        {"selected text", bare->SelectionFrontColor, 0},
        {"font size", Send(control, Base::SCI_STYLEGETSIZE, Base::STYLE_DEFAULT), 10},
        {"keywords bold", Send(control, Base::SCI_STYLEGETBOLD, 1), 1},
    };
    for (const auto& look : looks)
        EXPECT_EQ(look.value, look.expected) << look.name;
    // The comment marks, the procedure with its If, the macro and the
    // compiler block fold.
    EXPECT_EQ(HiddenLines(control), ".hh.hhh.h.h.");
}

// A file that names a key misses only that key; the rest of the IDE's look
// stays as the file gives it.
TEST_F(CodeViewerTest, AKeyMissingFromTheIdesFileTakesItsOwnDefault)
{
    // One unrelated key is enough for the file to count as present. The colours then come from a
    // second set of defaults: the background is white here, 16777215, and not the light yellow
    // used without a file.
    WritePrefs("[Global]\nEnableKeywordBolding = 1\n");
    const auto viewer = MakeViewer();
    Base* control = Control(*viewer);
    ASSERT_NE(control, nullptr);
    const auto fore = [control](long style) { return Send(control, Base::SCI_STYLEGETFORE, style); };
    const auto back = [control](long style) { return Send(control, Base::SCI_STYLEGETBACK, style); };
    // The numbers have the same byte order as above, in decimal: 65280 is 0x00FF00, green,
    // 16711680 is 0xFF0000, blue, and 255 is red.
    const struct {
        const char* name;
        long value;
        long expected;
    } looks[] = {
        {"basic keywords", fore(1), 65280},
        {"comments", fore(2), 16239493},
        {"strings", fore(3), 7633275},
        {"numbers", fore(4), 16711680},
        {"separators", fore(5), 16777215},
        {"operators", fore(6), 255},
        {"structures", fore(7), 5997609},
        {"constants", fore(8), 4800891},
        {"pure keywords", fore(9), 42752},
        {"custom keywords follow basic keywords", fore(10), 65280},
        {"pointers", fore(11), 65535},
        {"normal text", fore(Base::STYLE_DEFAULT), 2264541},
        {"background", back(Base::STYLE_DEFAULT), 16777215},
        {"current line", Send(control, Base::SCI_GETCARETLINEBACK), 8421504},
        {"line numbers", fore(Base::STYLE_LINENUMBER), 0},
        {"line number background", back(Base::STYLE_LINENUMBER), 16777215},
        {"font size", Send(control, Base::SCI_STYLEGETSIZE, Base::STYLE_DEFAULT), 10},
        {"keywords bold", Send(control, Base::SCI_STYLEGETBOLD, 1), 1},
    };
    for (const auto& look : looks)
        EXPECT_EQ(look.value, look.expected) << look.name;
    // These are read from the viewer's fields. EditorFontName is the name asked for, which need
    // not be the face that the control shows.
    EXPECT_EQ(viewer->EditorFontName, QStringLiteral("Courier"));
    EXPECT_EQ(viewer->SelectionColor, 0);
    EXPECT_EQ(viewer->SelectionFrontColor, 16777215);
    // Without their groups in the file the word lists are empty, so no keyword or fold word comes
    // from a default.
    EXPECT_TRUE(viewer->CustomKeywords.isEmpty());
    EXPECT_TRUE(viewer->FoldStartWords.isEmpty());
    EXPECT_TRUE(viewer->FoldEndWords.isEmpty());
}

// Columns of code line up only in a fixed-pitch face, whatever face the IDE
// names: a proportional one, one the system lacks, or none.
TEST_F(CodeViewerTest, ThePreviewFontIsFixedPitchWhateverTheName)
{
    // The list mixes fixed-pitch and proportional names, one that should not exist and an empty
    // one. Which of them a system has may differ, so the checks ask Qt about the face instead of
    // expecting a certain one.
    const char* const names[] = {"Monospace",    "Courier", "DejaVu Sans Mono", "DejaVu Serif", "Sans",
                                 "No Such Face", ""};
    for (const char* name : names) {
        WritePrefs("[Editor]\nEditorFontName = "s + name + "\nEditorFontSize = 13\n");
        const auto viewer = MakeViewer();
        Base* control = Control(*viewer);
        ASSERT_NE(control, nullptr) << name;
        char face[128] = {};
        control->SendScintilla(Base::SCI_STYLEGETFONT, static_cast<unsigned long>(Base::STYLE_DEFAULT),
                               static_cast<void*>(face));
        QFont shown{QString::fromUtf8(face)};
        // QFontInfo tells about the font that the system really picks, which can depend on the
        // size, so the size from the preferences is used here too.
        shown.setPointSize(13);
        EXPECT_TRUE(QFontInfo(shown).fixedPitch()) << name << " shows as " << face;
        EXPECT_EQ(Send(control, Base::SCI_STYLEGETSIZE, Base::STYLE_DEFAULT), 13) << name;
        // The keyword style is asked as well, because a size set on the default style alone would
        // not prove that the other styles have it.
        EXPECT_EQ(Send(control, Base::SCI_STYLEGETSIZE, 1), 13) << name << ": keywords";
        // A fixed-pitch face the system has is the one shown.
        QFont named{QString::fromUtf8(name)};
        // Qt replaces a font that it can't find, so the family it settled on must be the one asked
        // for. Otherwise the name is not installed here and there is no exact face to expect.
        if (QFontInfo(named).fixedPitch() && QFontInfo(named).family() == QString::fromUtf8(name))
            EXPECT_STREQ(face, name);
    }
}

TEST_F(CodeViewerTest, ReadsEveryKeyOfTheIdeFile)
{
    // Each colour has a number of its own, so two swapped keys would show. The lines end in CR LF,
    // which must not become part of a value.
    WritePrefs("[Editor]\r\n"
               "OperatorColor = 1\r\nNormalTextColor = 2\r\nBasicKeywordColor = 3\r\nNumberColor = 4\r\n"
               "StringColor = 5\r\nCommentColor = 6\r\nSeparatorColor = 7\r\nPureKeywordColor = 8\r\n"
               "PointerColor = 9\r\nStructureColor = 10\r\nConstantColor = 11\r\n"
               "CurrentLineColor = 13\r\nBackgroundColor = 14\r\nLineNumberColor = 15\r\n"
               "LineNumberBackColor = 16\r\nSelectionColor = 17\r\nSelectionFrontColor = 18\r\n"
               "EditorFontName = DejaVu Sans Mono\r\nEditorFontSize = 13\r\n"
               "[Global]\r\nEnableKeywordBolding = 0\r\n"
               "[Folding]\r\nStart_1 = Procedure\r\nEnd_1 = EndProcedure\r\nStart_2 = Macro\r\nOther = Nope\r\nEnd_2 = "
               "EndMacro\r\n");
    const auto viewer = MakeViewer();
    // The order has to match the expected numbers below; a failure names only the index.
    const std::int32_t colours[] = {viewer->OperatorColor,       viewer->NormalTextColor,  viewer->BasicKeywordColor,
                                    viewer->NumberColor,         viewer->StringColor,      viewer->CommentColor,
                                    viewer->SeparatorColor,      viewer->PureKeywordColor, viewer->PointerColor,
                                    viewer->StructureColor,      viewer->ConstantColor,    viewer->CustomKeywordColor,
                                    viewer->CurrentLineColor,    viewer->BackgroundColor,  viewer->LineNumberColor,
                                    viewer->LineNumberBackColor, viewer->SelectionColor,   viewer->SelectionFrontColor};
    // CustomKeywordColor is absent and follows BasicKeywordColor.
    const std::int32_t expected[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 3, 13, 14, 15, 16, 17, 18};
    for (std::size_t i = 0; i < std::size(colours); ++i)
        EXPECT_EQ(colours[i], expected[i]) << "colour " << i;
    EXPECT_EQ(viewer->EditorFontName, QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(viewer->EditorFontSize, 13);
    EXPECT_EQ(viewer->EnableKeywordBolding, 0);
    // The words come in the order of the file with a space after each, the last one included.
    // "Other" is in the same group but is neither a Start_ nor an End_ key, so its value appears
    // in neither list.
    EXPECT_EQ(viewer->FoldStartWords, QStringLiteral("Procedure Macro "));
    EXPECT_EQ(viewer->FoldEndWords, QStringLiteral("EndProcedure EndMacro "));
}

TEST_F(CodeViewerTest, KeywordBoldingOnlyForTheValueOne)
{
    // The value 2 must not count as on, so a test for anything but zero would be wrong, and a
    // missing key means bold.
    const struct {
        const char* name;
        std::string prefs;
        bool bold;
    } cases[] = {
        {"0", "[Global]\nEnableKeywordBolding = 0\n", false},
        {"1", "[Global]\nEnableKeywordBolding = 1\n", true},
        {"2", "[Global]\nEnableKeywordBolding = 2\n", false},
        {"missing", "[Global]\nOther = 0\n", true},
    };
    for (const auto& c : cases) {
        WritePrefs(c.prefs);
        const auto viewer = MakeViewer();
        Base* control = Control(*viewer);
        ASSERT_NE(control, nullptr) << c.name;
        EXPECT_EQ(Send(control, Base::SCI_STYLEGETBOLD, 1) != 0, c.bold) << c.name << ": basic keywords";
        EXPECT_EQ(Send(control, Base::SCI_STYLEGETBOLD, 10) != 0, c.bold) << c.name << ": custom keywords";
        // Style 9 stays plain even when bolding is on, so setting bold for all styles at once
        // would fail here.
        EXPECT_EQ(Send(control, Base::SCI_STYLEGETBOLD, 9), 0) << c.name << ": other styles";
    }
}

TEST_F(CodeViewerTest, CustomKeywordGroupSkipsFileAndCount)
{
    WritePrefs("[CustomKeywords]\nFile = mywords.txt\nCount = 2\n");
    auto viewer = MakeViewer();
    EXPECT_TRUE(viewer->CustomKeywords.isEmpty());
    // The lookup shows that the file name was not registered as a word either, which the empty
    // field alone does not prove.
    EXPECT_EQ(Highlighter::FindKeyword(viewer->GetViewId(), "mywords.txt"), nullptr);

    // The words are the values and not the keys: "W1 = MyProc" gives MyProc, and "count = 2" gives
    // the word 2.
    WritePrefs("[CustomKeywords]\nFile = mywords.txt\nW1 = MyProc\ncount = 2\nW2 = Debug\n");
    viewer = MakeViewer();
    // Only the exact names are skipped: "count" is a keyword line like any other.
    EXPECT_EQ(viewer->CustomKeywords, QStringLiteral("MyProc 2 Debug "));
}

// The final entry of every word registered more than once shows the order of registration.
TEST_F(CodeViewerTest, KeywordSetEndsAsRegisteredLast)
{
    using namespace Highlighter;
    // The custom words and the fold words are both present, so that one keyword set has to hold
    // the two groups together with the fixed entries.
    WritePrefs("[CustomKeywords]\nW1 = MyProc\nW2 = Debug\n"s + kFoldingPrefs);
    const auto viewer = MakeViewer();
    const struct {
        const char* word;
        int kind;
        int modifiers;
        int style;
    } cases[] = {
        {"(", Suffix, 0, 9},
        {")", Word, 0, 9},
        {"*", Prefix, 0, 11},
        {"@", Prefix, 0, 11},
        {"?", Prefix, 0, 11},
        {".", Prefix, 0, 7},
        {"#", Prefix, 0, 8},
        {";", LineComment, 0, 2},
        {"\"", StringDelimiter, 0, 3},
        {"\\", Word, 0, 5},
        {"<>", Word, 0, 6},
        {"[", Word, 0, 5},
        {"forever", Word, 0, 1},
        {"Debug", Word, 0, 10},
        {"myproc", Word, 0, 10},
        {"MYPROC", Word, 0, 10},
        {"PROCEDURE", Word, FoldOpen, 1},
        {"if", Word, FoldOpen, 1},
        {"EndIf", Word, FoldClose, 1},
    };
    for (const auto& c : cases) {
        // The lookup ignores case: MyProc from the preferences is found as "myproc" and as
        // "MYPROC", and Procedure as "PROCEDURE".
        const KeywordEntry* entry = FindKeyword(viewer->GetViewId(), c.word);
        // A missing word stops the test here, before the entry is read through the pointer.
        ASSERT_NE(entry, nullptr) << c.word;
        EXPECT_EQ(entry->Kind(), c.kind) << c.word;
        // The fold flags sit in the same field as other bits, so they are masked out before the
        // comparison. Procedure and If must open a fold and EndIf must close one, while the words
        // without a fold role have 0.
        EXPECT_EQ(entry->flags & ModifierMask, c.modifiers) << c.word;
        EXPECT_EQ(entry->style, c.style) << c.word;
    }
    // A string has to end at the same character that opened it.
    EXPECT_EQ(FindKeyword(viewer->GetViewId(), "\"")->closing, '"');
}

TEST_F(CodeViewerTest, CustomKeywordMatchesAnyCase)
{
    WritePrefs("[CustomKeywords]\nW1 = MyProc\n");
    const auto viewer = MakeViewer();
    ASSERT_TRUE(viewer->LoadFile(WriteSource("custom.pb", "myproc MYPROC MyProc\n")));
    Base* control = Control(*viewer);
    ASSERT_NE(control, nullptr);
    // These are the first letters of the three words: each has six letters and a space behind it,
    // so they start at 0, 7 and 14.
    for (const long position : {0L, 7L, 14L})
        EXPECT_EQ(Send(control, Base::SCI_GETSTYLEAT, static_cast<unsigned long>(position)), 10) << "at " << position;
}

TEST_F(CodeViewerTest, ThreeLinesShowFour)
{
    const auto viewer = MakeViewer();
    Base* control = Control(*viewer);
    ASSERT_NE(control, nullptr);
    // With or without a line end after the last line, the loaded text ends with one, and Scintilla
    // counts the empty line behind it as the fourth.
    for (const char* bytes : {"a = 1\nb = 2\nc = 3\n", "a = 1\nb = 2\nc = 3"}) {
        ASSERT_TRUE(viewer->LoadFile(WriteSource("three.pb", bytes))) << bytes;
        EXPECT_EQ(Send(control, Base::SCI_GETLINECOUNT), 4) << bytes;
        EXPECT_EQ(Send(control, Base::SCI_GETCURRENTPOS), 0) << bytes;
        EXPECT_NE(Send(control, Base::SCI_GETREADONLY), 0);
    }
}

// A preview opens at its first line, whatever the file before it showed;
// only the find moves it to a match.
TEST_F(CodeViewerTest, APreviewOpensAtItsTopAndTheFindScrollsToTheMatch)
{
    WritePrefs(kFoldingPrefs);
    QWidget window;
    window.resize(500, 300);
    // The view needs a parent window of a fixed size that is really shown, because scrolling
    // depends on how many lines fit.
    const auto viewer = NewCodeViewer(Highlighter::AnyViewId, &window, 0, 0, 500, 300);
    Base* control = Control(*viewer);
    ASSERT_NE(control, nullptr);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    std::string lines;
    for (int i = 1; i <= 60; ++i)
        lines += "x" + std::to_string(i) + " = " + std::to_string(i) + "\n";
    std::string blocks;
    // Each round adds four lines, of which two stay visible once the procedure is collapsed.
    for (int i = 0; i < 40; ++i)
        blocks += "Procedure P" + std::to_string(i) + "()\n  y = 1\nEndProcedure\nz = 2\n";
    // The order of the rows matters: each one scrolls what the row before it loaded. The third
    // scrolls the blocks and the fourth the plain lines.
    const struct {
        const char* name;
        std::string bytes;
        long scrolledTo; // where the previous file was left
    } cases[] = {
        {"60 lines without blocks", lines, 0},
        {"blocks", blocks, 0},
        {"after a file scrolled to its end", lines, 1000},
        {"after a file scrolled into its middle", blocks, 30},
    };
    for (const auto& c : cases) {
        // 1000 is beyond the end, and Scintilla stops at the last position that it allows.
        Send(control, Base::SCI_SETFIRSTVISIBLELINE, static_cast<unsigned long>(c.scrolledTo));
        ASSERT_TRUE(viewer->LoadFile(WriteSource("case.pb", c.bytes))) << c.name;
        (void)window.grab();
        // Read after the paint above, so that scrolling put off until then would be seen as well.
        EXPECT_EQ(Send(control, Base::SCI_GETFIRSTVISIBLELINE), 0) << c.name;
        EXPECT_EQ(Send(control, Base::SCI_GETCURRENTPOS), 0) << c.name;
    }

    // Long enough that the view can scroll the match near its top.
    std::string more = lines;
    for (int i = 61; i <= 300; ++i)
        more += "x" + std::to_string(i) + " = " + std::to_string(i) + "\n";
    ASSERT_TRUE(viewer->LoadFile(WriteSource("case.pb", more)));
    ASSERT_TRUE(ShowFoundText(*viewer, "x50 "));
    (void)window.grab();
    // The match's line, with two lines above it.
    EXPECT_EQ(Send(control, Base::SCI_GETFIRSTVISIBLELINE), 47);
}

TEST_F(CodeViewerTest, EveryEncodingShowsTheSameDocument)
{
    // "Größe = 1 ; €" then "x" in each encoding.
    const std::string utf8 = "Gr\xC3\xB6\xC3\x9F"
                             "e = 1 ; \xE2\x82\xAC\r\nx\r\n";
    // Strings with NUL bytes carry the s suffix, since a plain literal would end at the first NUL.
    // Some literals are split because an escape takes in the digits behind it: \x9F followed
    // directly by e would be read as one longer number. The rows also mix LF, CR LF, a lone CR and
    // a missing last line end, and all must come out as CR LF.
    const struct {
        const char* name;
        std::string bytes;
        std::string document;
    } cases[] = {
        {"UTF-8 with mark",
         "\xEF\xBB\xBFGr\xC3\xB6\xC3\x9F"
         "e = 1 ; \xE2\x82\xAC\nx",
         utf8},
        {"UTF-16LE with mark",
         "\xFF\xFEG\0r\0\xF6\0\xDF\0e\0 \0=\0 \0"
         "1\0 \0;\0 \0\xAC\x20\r\0\n\0x\0"s,
         utf8},
        {"Windows-1252",
         "Gr\xF6\xDF"
         "e = 1 ; \x80\r\nx\r\n",
         utf8},
        {"UTF-16BE with mark",
         "\xFE\xFF\0G\0r\0\xF6\0\xDF\0e\0 \0=\0 \0"
         "1\0 \0;\0 \x20\xAC\0\r\0x"s,
         utf8},
        {"UTF-32BE with mark",
         "\0\0\xFE\xFF\0\0\0G\0\0\0r\0\0\0\xF6\0\0\0\xDF\0\0\0e\0\0\0 \0\0\0=\0\0\0 "
         "\0\0\0"
         "1\0\0\0 \0\0\0;\0\0\0 \0\0\x20\xAC\0\0\0\n\0\0\0x"s,
         utf8},
        {"a NUL starts a new line", "a = 1\0b = 2"s, "a = 1\r\nb = 2\r\n"},
    };
    const auto viewer = MakeViewer();
    Base* control = Control(*viewer);
    ASSERT_NE(control, nullptr);
    for (const auto& c : cases) {
        // One viewer takes all the files in turn, so text left over from the row before would show
        // up as a difference.
        ASSERT_TRUE(viewer->LoadFile(WriteSource("enc.pb", c.bytes))) << c.name;
        EXPECT_EQ(Document(control), c.document) << c.name;
    }
}

TEST_F(CodeViewerTest, UnreadablePathsEmptyTheView)
{
    const auto viewer = MakeViewer();
    Base* control = Control(*viewer);
    ASSERT_NE(control, nullptr);
    const std::string folder = home_.path().toStdString();
    const struct {
        const char* name;
        std::string path;
    } cases[] = {{"folder", folder}, {"missing file", folder + "/nothing.pb"}, {"empty path", ""}};
    for (const auto& c : cases) {
        // A good file goes in first, so that the empty view afterwards is the work of the failed
        // load and not just the state of a new viewer.
        ASSERT_TRUE(viewer->LoadFile(WriteSource("full.pb", "x = 1\n"))) << c.name;
        EXPECT_FALSE(viewer->LoadFile(c.path)) << c.name;
        EXPECT_EQ(Send(control, Base::SCI_GETTEXTLENGTH), 0) << c.name;
        // The failed load has to leave the view locked, just like a successful one.
        EXPECT_NE(Send(control, Base::SCI_GETREADONLY), 0) << c.name;
    }
}

TEST_F(CodeViewerTest, BlocksComeUpCollapsedNestedOnesToo)
{
    WritePrefs(kFoldingPrefs);
    const auto viewer = MakeViewer();
    ASSERT_TRUE(viewer->LoadFile(WriteSource("folds.pb",
                                             "Procedure A()\n"    // 0
                                             "  If x\n"           // 1
                                             "    y = 1\n"        // 2
                                             "  EndIf\n"          // 3
                                             "EndProcedure\n"     // 4
                                             "Procedure B()\n"    // 5
                                             "  z = 2\n"          // 6
                                             "EndProcedure\n"))); // 7
    Base* control = Control(*viewer);
    ASSERT_NE(control, nullptr);
    auto visible = [&](int line) { return Send(control, Base::SCI_GETLINEVISIBLE, line) != 0; };
    auto expanded = [&](int line) { return Send(control, Base::SCI_GETFOLDEXPANDED, line) != 0; };

    for (const int header : {0, 1, 5})
        EXPECT_FALSE(expanded(header)) << "header " << header;
    for (const int line : {0, 5, 8})
        EXPECT_TRUE(visible(line)) << "line " << line;
    for (const int line : {1, 2, 3, 4, 6, 7})
        EXPECT_FALSE(visible(line)) << "line " << line;

    // Another entry with a block on its first line, loaded into the same view.
    const std::string folds = WriteSource(
        "folds.pb", "Procedure A()\n  If x\n    y = 1\n  EndIf\nEndProcedure\nProcedure B()\n  z = 2\nEndProcedure\n");
    // The same text comes again into a view whose folds are already set, and the blocks must be
    // collapsed afresh.
    ASSERT_TRUE(viewer->LoadFile(folds));
    for (const int header : {0, 1, 5})
        EXPECT_FALSE(expanded(header)) << "reloaded, header " << header;
    for (const int line : {1, 2, 3, 4, 6, 7})
        EXPECT_FALSE(visible(line)) << "reloaded, line " << line;

    Send(control, Base::SCI_TOGGLEFOLD, 0);
    for (const int line : {1, 4})
        EXPECT_TRUE(visible(line)) << "after expanding A, line " << line;
    EXPECT_FALSE(expanded(1));
    for (const int line : {2, 3, 6})
        EXPECT_FALSE(visible(line)) << "after expanding A, line " << line;
}

TEST_F(CodeViewerTest, TypingPastingAndDeletingChangeNothing)
{
    const auto viewer = MakeViewer();
    Base* control = Control(*viewer);
    ASSERT_NE(control, nullptr);
    ASSERT_TRUE(viewer->LoadFile(WriteSource("locked.pb", "a = 1\nb = 2\n")));
    const std::string before = Document(control);
    // Gives the paste something to insert; with an empty clipboard it would change nothing even in
    // an unlocked view.
    QApplication::clipboard()->setText(QStringLiteral("pasted"));

    // Selects "a =", so that the cut and the delete keys have text to remove and typing has text
    // to replace.
    Send(control, Base::SCI_SETSEL, 0, 3);
    QTest::keyClicks(control, QStringLiteral("typed"));
    QTest::keyClick(control, Qt::Key_Return);
    QTest::keyClick(control, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(control, Qt::Key_Backspace);
    QTest::keyClick(control, Qt::Key_Delete);
    QTest::keyClick(control, Qt::Key_X, Qt::ControlModifier);
    // The same commands are sent as messages too, which reach the control without going through
    // its key handling.
    Send(control, Base::SCI_PASTE);
    Send(control, Base::SCI_CLEAR);
    Send(control, Base::SCI_UNDO);
    EXPECT_EQ(Document(control), before);

    // The same keys do edit a view that is not locked, so the events did arrive.
    Highlighter::SetViewOption(viewer->GetViewId(), Highlighter::ReadOnly, 0);
    QTest::keyClicks(control, QStringLiteral("typed"));
    // Without this check the test would also pass if the key events had never reached the control.
    EXPECT_NE(Document(control), before);
}

// A long nested sample, so that a shown view needs many screens.
std::string NestedSample()
{
    std::string text;
    // Each round adds seven lines, the empty one included, so the sample has 420 and an empty last
    // line. Strings with a semicolon, constants, pointers and blocks within one line give the
    // highlighter different styles to carry across screen borders.
    for (int i = 0; i < 60; ++i) {
        text += "Procedure P" + std::to_string(i) + "(*p.Point, a$ = \"x;y\") ; note\n";
        text += "  If a$ <> \"\" And #Limit > 1.5 : x = @a$ : EndIf\n";
        text += "  If *p\\x\n    While i < 10 : i + 1 : Wend\n  EndIf\n";
        text += "EndProcedure\n\n";
    }
    return text;
}

// Styling that Scintilla asks for screen by screen while a shown view scrolls
// must end exactly as one pass over the whole document.
TEST_F(CodeViewerTest, ScrolledStylingEqualsWholeDocumentPass)
{
    // The highlighter's sample sources come with the preferences they are meant for.
    const QString samplePrefs = QStringLiteral(QUILLBOX_SOURCE_DIR "/tests/highlight/ide.prefs");
    // When the samples' own preferences are there, the environment variable points the viewers to
    // them. Otherwise the fixture's file has to do, with While and Wend added because the nested
    // sample uses them.
    if (QFile::exists(samplePrefs))
        qputenv("PB_TOOL_Preferences", samplePrefs.toUtf8());
    else
        WritePrefs(kFoldingPrefs + "Start_3 = While\nEnd_3 = Wend\n"s);
    // The nested sample has to stay first, because the check before the window is shown is made
    // for the first entry.
    std::vector<std::pair<std::string, std::string>> samples = {{"nested sample", NestedSample()}};
    const QDir inputs(QStringLiteral(QUILLBOX_SOURCE_DIR "/tests/highlight/input"));
    for (const QString& name : inputs.entryList({QStringLiteral("*.pb")}, QDir::Files, QDir::Name)) {
        QFile file(inputs.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        const QByteArray bytes = file.readAll();
        // The length is passed along, so a NUL in a sample does not cut it short.
        samples.emplace_back(name.toStdString(),
                             std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    }

    for (const auto& [name, bytes] : samples) {
        const auto whole = MakeViewer();
        ASSERT_TRUE(whole->LoadFile(WriteSource("sample.pb", bytes))) << name;
        // The reference: an ordinary load with nothing scrolled.
        const std::string expected = Highlighter::DumpStyles(whole->GetViewId());

        QWidget window;
        // Small on purpose, so that the long sample takes many screens.
        window.resize(500, 300);
        const auto scrolled = NewCodeViewer(Highlighter::AnyViewId, &window, 0, 0, 500, 300);
        Base* control = Control(*scrolled);
        ASSERT_NE(control, nullptr) << name;
        // Scintilla ignores changes to a read-only text, so the lock comes off before the text is
        // set.
        Highlighter::SetViewOption(scrolled->GetViewId(), Highlighter::ReadOnly, 0);
        // Sets the text without LoadFile, so that the styling is left to the paints, but decodes
        // the bytes through the same kind of conversion. The view points into a temporary string
        // that lives until the end of this statement, so it must not be kept in a variable.
        Highlighter::SetText(scrolled->GetViewId(), std::string_view(SourceTextFromBytes(bytes, platform::AnsiToUtf8)));
        if (name == samples.front().first) {
            // Proves that the paints still have something to do; if the dumps were equal already,
            // the comparison at the end would say nothing about scrolling.
            ASSERT_NE(Highlighter::DumpStyles(scrolled->GetViewId()), expected) << "styled before it was shown";
        }
        window.show();
        const long lineCount = Send(control, Base::SCI_GETLINECOUNT);
        // At least 1, because a page of 0 lines would leave the loop below on the same line for
        // good.
        const long page = std::max(1L, Send(control, Base::SCI_LINESONSCREEN));
        for (long first = 0;; first += page) {
            Send(control, Base::SCI_SETFIRSTVISIBLELINE, static_cast<unsigned long>(first));
            (void)window.grab(); // paints, and the paint asks for styling
            // Ends once the page just painted reaches the last line. With 421 lines and 20 to a
            // page, the step at 400 reaches only 420, so one more is made at 420.
            if (first + page >= lineCount)
                break;
        }
        const std::string actual = Highlighter::DumpStyles(scrolled->GetViewId());
        if (actual == expected)
            continue;
        // Report the first line that differs rather than two whole dumps.
        std::size_t at = 0, line = 0;
        // Walks over the part that both dumps share and counts its line ends. If one dump is the
        // beginning of the other, it stops at the end of the shorter one.
        while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) {
            if (actual[at] == '\n')
                ++line;
            ++at;
        }
        const auto lineOf = [&](const std::string& dump) {
            // Looks for the line end before the difference, starting one character earlier so that
            // a line end at the difference itself is not taken. In "ab\ncd\nef" with the
            // difference at 4, it finds the one at 2, the line starts at 3, and the result is
            // "cd".
            const std::size_t start = dump.rfind('\n', at == 0 ? 0 : at - 1);
            const std::size_t from = start == std::string::npos || at == 0 ? 0 : start + 1;
            return dump.substr(from, dump.find('\n', from) - from);
        };
        // Does not stop the test, so the samples that follow are still compared. The line number
        // counts from 0.
        ADD_FAILURE() << name << ": dump line " << line << " differs\n  whole pass: " << lineOf(expected)
                      << "\n  scrolled:   " << lineOf(actual);
    }
}

} // namespace
