// Fold levels computed by the styling pass and the fold notifications.
#include "view_fixture.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace highlight_test;

// Text is loaded into a view with a small set of block words, and the levels that the styling pass
// stores for each line are compared with Scintilla's encoding. Later tests use those levels: a
// restyle takes up the level stored at its first line, and margin clicks and need-shown
// notifications fold or open the headers. Register the words before loading, as the levels come
// from the pass over the text. Openers and closers include marks such as ;{ and ;} that stand in
// comments.
void RegisterFoldWords(int id)
{
    RegisterTokenizerCase(id);
    AddKeywords(id, QStringLiteral("Procedure If While ;{ ;Region"), 1, Word | FoldOpen);
    AddKeywords(id, QStringLiteral("EndProcedure EndIf Wend ;} ;EndRegion"), 1, Word | FoldClose);
}

struct FoldCase {
    const char* name;
    std::string text;
    // In Scintilla's encoding 0x400 is the base level, 0x2000 marks a header and the low bits
    // count the depth: 0x2401 is a header one block deep. A line holds the level it starts with,
    // so a closing line still belongs to its block and only the next line drops, as in 0x2400,
    // 0x401, 0x401, 0x400 for the first case up to the line after EndProcedure.
    std::vector<int> levels; // every line of the document, the empty last one included
};

TEST(Folding, LevelsOfBlocks)
{
    // A line is a header only if it ends deeper than it began: "If a : EndIf" stays at 0x400. A
    // surplus Wend cannot push the level below 0x400. In comments a mark counts only at the very
    // start, so "; see ;{" opens nothing. Text may follow ;{ directly, but ;Region must end as a
    // word: a comma ends it, the s of ;Regions does not.
    const std::vector<FoldCase> cases = {
        {"procedure", "Procedure Foo()\r\nx = 1\r\nEndProcedure\r\ny = 2\r\n", {0x2400, 0x401, 0x401, 0x400, 0x400}},
        {"open and close on one line", "If a : EndIf\r\n", {0x400, 0x400}},
        {"close at base level", "EndIf\r\n", {0x400, 0x400}},
        {"close then open", "Procedure P()\r\nEndIf : If b\r\nEndProcedure\r\n", {0x2400, 0x401, 0x401, 0x400}},
        {"surplus close clamps", "While x\r\nWend : Wend\r\nz\r\n", {0x2400, 0x401, 0x400, 0x400}},
        {"nested", "If a\r\nIf b\r\nEndIf\r\nEndIf\r\n", {0x2400, 0x2401, 0x402, 0x401, 0x400}},
        {"in a string", "x = \"If\"\r\ny\r\n", {0x400, 0x400, 0x400}},
        {"in a comment", "x ; If\r\ny\r\n", {0x400, 0x400, 0x400}},
        {"after a prefix", "#If\r\n*While\r\nx.If\r\n", {0x2400, 0x2401, 0x2402, 0x403}},
        {"colon joins words", "EndIf:If\r\n", {0x400, 0x400}},
        {"any case", "procedure p()\r\nENDPROCEDURE\r\n", {0x2400, 0x401, 0x400}},
        {"unclosed at the end", "If a\r\nx", {0x2400, 0x401}},
        {"comment marks", ";{ Section\r\nx\r\n;}\r\ny\r\n", {0x2400, 0x401, 0x401, 0x400, 0x400}},
        {"comment marks after code", "x = 1 ;{\r\ny\r\nz ;} end\r\n", {0x2400, 0x401, 0x401, 0x400}},
        {"comment marks with text right after", ";{Section\r\n;}-\r\n", {0x2400, 0x401, 0x400}},
        {"comment mark inside a block", "If a\r\n;{\r\n;}\r\nEndIf\r\n", {0x2400, 0x2401, 0x402, 0x401, 0x400}},
        {"comment mark closing at base level", ";}\r\nx\r\n", {0x400, 0x400, 0x400}},
        {"comment mark further in", "; see ;{\r\ny\r\n", {0x400, 0x400, 0x400}},
        {"comment mark after a blank", "; {\r\ny\r\n", {0x400, 0x400, 0x400}},
        {"comment mark in a string", "x = \";{\"\r\ny\r\n", {0x400, 0x400, 0x400}},
        {"comment word in any case", ";REGION Maths\r\nx\r\n;endregion\r\n", {0x2400, 0x401, 0x401, 0x400}},
        {"comment word within a longer one", ";Regions\r\nx\r\n", {0x400, 0x400, 0x400}},
        {"comment word then a comma", ";Region, maths\r\n", {0x2400, 0x401}},
    };
    TestView view;
    RegisterFoldWords(view.Id());
    // One view serves all cases, so each load must also replace the levels of the text before it.
    for (const FoldCase& c : cases) {
        SCOPED_TRACE(c.name);
        view.Load(c.text);
        EXPECT_EQ(view.FoldLevels(), c.levels);
    }
}

// A comment that opens or closes a block is styled as any other comment.
TEST(Folding, CommentMarksKeepTheCommentStyle)
{
    const std::string text = ";{ Section\r\nx = 1 ;} end\r\n;Region\r\n";
    TestView plain;
    RegisterTokenizerCase(plain.Id());
    plain.Load(text);
    TestView marked;
    RegisterFoldWords(marked.Id());
    marked.Load(text);
    EXPECT_EQ(marked.StoredStyles(), plain.StoredStyles());
    // The levels show that the marks did fold here; without this check, equal styles could also
    // mean that the fold words were never recognised.
    const std::vector<int> levels = {0x2400, 0x401, 0x2400, 0x401};
    EXPECT_EQ(marked.FoldLevels(), levels);
}

TEST(Folding, RestyleFromLineFiveStartsAtLineFour)
{
    TestView view;
    RegisterFoldWords(view.Id());
    view.Load("If a\r\nIf b\r\nx\r\ny\r\nz\r\nw\r\nEndIf\r\nEndIf\r\n");
    const std::vector<int> whole = view.FoldLevels();
    const std::vector<int> wholeStyles = view.StoredStyles();
    // Filling every style with 7 makes the bytes that the next pass leaves alone stand out from
    // those it writes.
    view.FillStyles(7);
    StyleLines(view.Id(), 5, -1, -1);
    // z, w and the two EndIf lines are styled again, the lines before keep the mark.
    const long lineFour = view.View().PositionFromLine(4);
    const std::vector<int> styles = view.StoredStyles();
    for (long i = 0; i < static_cast<long>(styles.size()); ++i)
        EXPECT_EQ(styles[static_cast<std::size_t>(i)], i < lineFour ? 7 : wholeStyles[static_cast<std::size_t>(i)])
            << i;
    // The pass started in the middle must still run to the end of the text, leaving nothing for a
    // later styling request.
    EXPECT_EQ(view.View().EndStyled(), view.View().TextLength());
    EXPECT_EQ(view.FoldLevels(), whole);

    // The pass continues from whatever level line 4 holds.
    view.View().SetFoldLevel(4, 0x405);
    StyleLines(view.Id(), 5, -1, -1);
    const std::vector<int> expected = {0x2400, 0x2401, 0x402, 0x402, 0x405, 0x405, 0x405, 0x404, 0x403};
    EXPECT_EQ(view.FoldLevels(), expected);
}

TEST(Folding, MarginClickTogglesHeadersOnly)
{
    TestView view;
    RegisterFoldWords(view.Id());
    view.Load("Procedure P()\r\nx = 1\r\nEndProcedure\r\ny\r\n");
    const ScintillaView v = view.View();
    // The notification is built by hand and passed straight to OnNotify, so this test needs no
    // shown window. The line is given as the position of its first character.
    const auto click = [&](long line, int margin) {
        Notification n;
        n.code = SCN_MARGINCLICK;
        n.position = v.PositionFromLine(line);
        n.margin = margin;
        OnNotify(view.Id(), n);
    };
    const auto visible = [&](long line) { return v.Send(QsciScintillaBase::SCI_GETLINEVISIBLE, line) != 0; };
    click(0, 2);
    EXPECT_FALSE(visible(1));
    // EndProcedure is hidden with the body, as its level is still 0x401; the line after it is back
    // at the base and stays in sight.
    EXPECT_FALSE(visible(2));
    EXPECT_TRUE(visible(3));
    click(0, 2);
    EXPECT_TRUE(visible(1));
    click(0, 1); // not the fold margin
    EXPECT_TRUE(visible(1));
    click(1, 2); // not a header
    EXPECT_TRUE(visible(1));
    EXPECT_TRUE(visible(2));
}

TEST(Folding, MouseClickInTheFoldMarginReachesTheView)
{
    TestView view;
    RegisterFoldWords(view.Id());
    // The fold margin gets a known width, so that the click below can be aimed at its middle.
    SetMarginWidth(view.Id(), 2, 24);
    view.Load("Procedure P()\r\nx = 1\r\nEndProcedure\r\n");
    view.Parent()->resize(400, 300);
    view.Parent()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.Parent()));
    const ScintillaView v = view.View();
    QWidget* surface = v.Control()->viewport();
    const int x = static_cast<int>(v.Send(QsciScintillaBase::SCI_GETMARGINWIDTHN, 0)) + 12;
    const int y = static_cast<int>(v.Send(QsciScintillaBase::SCI_TEXTHEIGHT, 0)) / 2;
    QTest::mouseClick(surface, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
    EXPECT_EQ(v.Send(QsciScintillaBase::SCI_GETLINEVISIBLE, 1), 0);
    QTest::mouseClick(surface, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
    EXPECT_EQ(v.Send(QsciScintillaBase::SCI_GETLINEVISIBLE, 1), 1);
}

TEST(Folding, NeedShownOpensAHeaderAtTheRangeEnd)
{
    TestView view;
    RegisterFoldWords(view.Id());
    view.Load("Procedure A()\r\nIf x\r\ny\r\nEndIf\r\nEndProcedure\r\n");
    const ScintillaView v = view.View();
    v.ToggleFold(1);
    v.ToggleFold(0);
    const auto visible = [&](long line) { return v.Send(QsciScintillaBase::SCI_GETLINEVISIBLE, line) != 0; };
    ASSERT_FALSE(visible(1));
    Notification n;
    n.code = SCN_NEEDSHOWN;
    n.position = v.PositionFromLine(1);
    n.length = 0;
    OnNotify(view.Id(), n);
    EXPECT_TRUE(visible(1));
    EXPECT_TRUE(visible(2)); // the If block at the end of the range opened too
}

} // namespace
