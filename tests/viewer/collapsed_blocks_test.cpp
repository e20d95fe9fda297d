// Collapsing after a load: the fold state equals the one that toggling every header, outer ones first, leaves.
#include "highlight/highlighter.h"
#include "highlight/scintilla_view.h"
#include "viewer/code_viewer.h"
#include "platform/code_page.h"
#include "text/source_text.h"
#include "tests/viewer/view_access.h"
#include "tests/viewer/viewer_fixture.h"

#include <Qsci/qsciscintillabase.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using Base = QsciScintillaBase;
using viewer_test::Send;

// Two pairs of folding words, so the cases below can nest one kind of block inside the other and
// leave either kind unclosed or unopened.
constexpr char kFoldingPrefs[] = "[Folding]\nStart_1 = Procedure\nStart_2 = If\nEnd_1 = EndProcedure\nEnd_2 = EndIf\n";

std::string Repeat(const std::string& line, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += line;
    return text;
}

// Per line: shown or hidden, and for a header whether it is expanded; then
// where the view is scrolled to and where the caret stands.
std::string FoldState(Base* control)
{
    const Highlighter::ScintillaView view(control);
    std::string state;
    for (long line = 0; line < view.LineCount(); ++line) {
        state += Send(control, Base::SCI_GETLINEVISIBLE, line) ? 'v' : 'h';
        // The header flag is one bit beside the level number, so it is masked out. A collapsed
        // header on show gives "v- ", a hidden line that is no header "h ".
        if (view.FoldLevel(line) & Base::SC_FOLDLEVELHEADERFLAG)
            state += view.FoldExpanded(line) ? '+' : '-';
        state += ' ';
    }
    // Scintilla counts this in display lines, which leave out the hidden ones, so it depends on
    // the folds above as well as on the scrolling.
    state += "top " + std::to_string(Send(control, Base::SCI_GETFIRSTVISIBLELINE));
    state += " caret " + std::to_string(Send(control, Base::SCI_GETCURRENTPOS));
    return state;
}

class CollapsedBlocksTest : public viewer_test::ViewerFixture {};

TEST_F(CollapsedBlocksTest, EqualsTogglingEveryHeaderInTurn)
{
    WritePrefs(kFoldingPrefs);
    // 4000 nested blocks are deeper than the level field can count.
    const struct {
        const char* name;
        // Scintilla's level number has 12 bits, up to 4095, and its base level is 1024. That
        // leaves 3071 levels above the base, which 4000 open blocks overrun.
        std::string text;
    } cases[] = {
        {"unclosed blocks", Repeat("If a\n", 300)},
        {"unclosed procedures, last line a header", Repeat("Procedure a()\n", 300) + "If b"},
        {"deep nesting, then closed", Repeat("If a\n", 300) + Repeat("EndIf\n", 300) + Repeat("x = 1\n", 40)},
        {"nesting past the level limit", Repeat("If a\n", 4000) + Repeat("EndIf\n", 4000) + "If b\n  c\nEndIf\n"},
        {"closing words without openers", Repeat("EndIf\n", 50) + "If a\n  b\nEndIf\n" + Repeat("EndProcedure\n", 20)},
        {"siblings inside unclosed blocks",
         Repeat("Procedure p()\n  If a\n    b\n  EndIf\n  If c : d : EndIf\n", 60) + Repeat("EndProcedure\n", 30)},
        {"caret inside an early block",
         "If a\n  b\nEndIf\n" + Repeat("Procedure p()\n  x\nEndProcedure\n", 100) + "If z\n  y\n"},
    };
    for (const auto& c : cases) {
        const auto viewer = MakeViewer();
        Base* control = Highlighter::ViewControl(viewer->GetViewId());
        ASSERT_NE(control, nullptr);
        ASSERT_TRUE(viewer->LoadFile(WriteSource("case.pb", c.text))) << c.name;
        // Taken before the second load below changes this view.
        const std::string loaded = FoldState(control);

        // The reference gets the same text without LoadFile, so its folds come only from the
        // toggling below.
        const auto reference = MakeViewer();
        const int id = reference->GetViewId();
        Base* referenceControl = Highlighter::ViewControl(id);
        ASSERT_NE(referenceControl, nullptr);
        const Highlighter::ScintillaView view(referenceControl);
        // Scintilla ignores changes to a read-only document, so this has to come before SetText.
        Highlighter::SetViewOption(id, Highlighter::ReadOnly, 0);
        Highlighter::SetText(id, SourceTextFromBytes(c.text, platform::AnsiToUtf8));
        // The loop below finds headers by their fold levels, so the lines are styled first.
        Highlighter::StyleLines(id, 0, -1, -1);
        view.GotoLine(0);
        // Headers of a fresh view start expanded, so one toggle collapses each. Going down the
        // lines reaches an outer header before those nested in it.
        for (long line = 0; line < view.LineCount(); ++line) {
            if (view.FoldLevel(line) & Base::SC_FOLDLEVELHEADERFLAG)
                view.ToggleFold(line);
        }
        const std::string expected = FoldState(referenceControl);
        EXPECT_EQ(loaded, expected) << c.name;

        // Loaded again into the view that holds it collapsed.
        ASSERT_TRUE(viewer->LoadFile(WriteSource("case.pb", c.text))) << c.name;
        // The view starts this load with folds already contracted, which must not show in the
        // result.
        EXPECT_EQ(FoldState(control), expected) << "reloaded: " << c.name;
    }
}

} // namespace
