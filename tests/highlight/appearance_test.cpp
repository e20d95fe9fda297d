// Look and text operations of a highlighted view.
#include "view_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace highlight_test;
using Sci = QsciScintillaBase;

// Settings go in through the highlighter's calls by view id, and the results are read back from
// the Scintilla control itself with its SCI_GET messages, so the tests see what the control really
// holds. Order matters where calls build on each other: a font call for the whole view wipes what
// was set on single styles before it. StyleFont fetches a font name through a zeroed buffer, which
// Scintilla fills.
std::string StyleFont(const TestView& view, int style)
{
    char name[256] = {};
    view.View().SendPointer(Sci::SCI_STYLEGETFONT, style, name);
    return name;
}

TEST(Appearance, ViewOptionsAndMargins)
{
    TestView view;
    const int id = view.Id();
    SetViewOption(id, ReadOnly, 1);
    EXPECT_EQ(view.Send(Sci::SCI_GETREADONLY), 1);
    SetViewOption(id, ReadOnly, 0);
    EXPECT_EQ(view.Send(Sci::SCI_GETREADONLY), 0);

    const long automatic = view.Send(Sci::SCI_GETMARGINWIDTHN, 0);
    SetViewOption(id, LineNumberExtraWidth, 7);
    // The extra width is added to the automatic one, and a negative value leaves the 7 in force
    // instead of taking it away.
    EXPECT_EQ(view.Send(Sci::SCI_GETMARGINWIDTHN, 0), automatic + 7);
    SetViewOption(id, LineNumberExtraWidth, -1);
    EXPECT_EQ(view.Send(Sci::SCI_GETMARGINWIDTHN, 0), automatic + 7);

    SetMarginWidth(id, 0, 200);
    EXPECT_EQ(view.Send(Sci::SCI_GETMARGINWIDTHN, 0), automatic + 7) << "margin 0 is sized automatically";
    SetMarginWidth(id, 2, 24);
    EXPECT_EQ(view.Send(Sci::SCI_GETMARGINWIDTHN, 2), 24);
    SetMarginWidth(id, 2, -5);
    EXPECT_EQ(view.Send(Sci::SCI_GETMARGINWIDTHN, 2), 0);

    // Without automatic sizing, margin 0 takes a given width like any other margin.
    TestView plain(Folding, 46);
    SetMarginWidth(plain.Id(), 0, 33);
    EXPECT_EQ(plain.Send(Sci::SCI_GETMARGINWIDTHN, 0), 33);
}

TEST(Appearance, FontsAndResets)
{
    TestView view;
    const int id = view.Id();
    SetViewFont(id, QStringLiteral("Courier"), 10);
    SetStyleColors(id, 1, 0x0000FF, 0x00FF00);
    // An empty family and a size of -1 mean no change, so style 1 keeps Courier at 10 from the
    // view's font and gains only bold.
    SetStyleFont(id, 1, QString(), -1, Bold);
    EXPECT_EQ(view.Send(Sci::SCI_STYLEGETBOLD, 1), 1);
    EXPECT_EQ(view.Send(Sci::SCI_STYLEGETITALIC, 1), 0);
    EXPECT_EQ(view.Send(Sci::SCI_STYLEGETUNDERLINE, 1), 0);
    EXPECT_EQ(view.Send(Sci::SCI_STYLEGETSIZE, 1), 10);
    EXPECT_EQ(StyleFont(view, 1), "Courier");
    EXPECT_EQ(view.Send(Sci::SCI_STYLEGETFORE, 1), 0x0000FF);

    // The colour is set before the font because the reset gives every style the view's foreground:
    // style 1 loses its own 0x0000FF and its bold.
    SetViewColor(id, Foreground, 0x123456);
    SetViewFont(id, QStringLiteral("Monospace"), 12);
    EXPECT_EQ(view.Send(Sci::SCI_STYLEGETFORE, 1), 0x123456) << "the font call resets every style";
    EXPECT_EQ(view.Send(Sci::SCI_STYLEGETBOLD, 1), 0);
    EXPECT_EQ(view.Send(Sci::SCI_STYLEGETSIZE, 1), 12);
    EXPECT_EQ(StyleFont(view, 1), "Monospace");

    const long before = view.Send(Sci::SCI_GETMARGINWIDTHN, 0);
    SetStyleFont(id, Sci::STYLE_LINENUMBER, QString(), 30, -1);
    EXPECT_GT(view.Send(Sci::SCI_GETMARGINWIDTHN, 0), before) << "a larger line-number font widens the margin";
}

TEST(Appearance, ColoursTabsAndText)
{
    TestView view;
    const int id = view.Id();
    SetViewColor(id, CaretLine, 0x808080);
    EXPECT_EQ(view.Send(Sci::SCI_GETCARETLINEVISIBLE), 1);
    EXPECT_EQ(view.Send(Sci::SCI_GETCARETLINEBACK), 0x808080);
    // A colour of -1 switches the caret line off; setting a real colour had also switched it on.
    SetViewColor(id, CaretLine, -1);
    EXPECT_EQ(view.Send(Sci::SCI_GETCARETLINEVISIBLE), 0);

    SetViewColor(id, Background, 0xFFEEDD);
    // Style 5 was never set by itself, so its colour shows that the view's background reaches the
    // styles.
    EXPECT_EQ(view.Send(Sci::SCI_STYLEGETBACK, 5), 0xFFEEDD);
    SetViewColor(id, LineNumberFore, 0x010203);
    EXPECT_EQ(view.Send(Sci::SCI_STYLEGETFORE, Sci::STYLE_LINENUMBER), 0x010203);

    SetTabs(id, 2, 0);
    EXPECT_EQ(view.Send(Sci::SCI_GETTABWIDTH), 2);
    EXPECT_EQ(view.Send(Sci::SCI_GETUSETABS), 1);

    // TextLength counts UTF-8 bytes, not characters: 2 + 1 + 2 = 5.
    SetText(id, QStringLiteral("\u00E9t\u00E9"));
    EXPECT_EQ(view.View().TextLength(), 5) << "two 2-byte characters and one ASCII";
    ClearText(id);
    EXPECT_EQ(view.View().TextLength(), 0);
}

} // namespace
