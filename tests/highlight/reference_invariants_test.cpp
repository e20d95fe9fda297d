// Invariants over the sample sources in the code viewer's keyword set: every way of styling gives the same result.
#include "view_fixture.h"

#include "highlight/style_dump.h"
#include "viewer/code_viewer.h"

#include <QAbstractScrollArea>
#include <QDir>
#include <QTest>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

using namespace highlight_test;
using Sci = QsciScintillaBase;

// Loads every sample source, taken from the input directory in name order, and checks that
// different routes to styling end in the same dump. One test rebuilds the dump from the
// tokenizer's report alone and compares it with what the view stores. The other scrolls a shown
// view through the text, so that painting drives the styling, and compares it with a view that was
// never shown. Both rely on the fixture to set the preferences variable before a viewer is made.
QStringList SampleSources()
{
    const QDir input(QStringLiteral(QUILLBOX_SOURCE_DIR "/tests/highlight/input"));
    QStringList paths;
    for (const QString& name : input.entryList({QStringLiteral("*.pb")}, QDir::Files, QDir::Name))
        paths << input.filePath(name);
    return paths;
}

// The dump DumpStyles would write for what the tokenizer alone reports.
std::string DumpOfTokens(int viewId)
{
    const std::string text = DocumentText(viewId);
    const TokenRecorder recorder = PassTokens(viewId);
    // Spreads the tokens out to one style per byte, which is how the control holds them. Only the
    // low five bits are stored, so the tokenizer's style 32 becomes 0.
    std::string styles;
    for (const auto& [length, style] : recorder.tokens)
        styles.append(static_cast<std::size_t>(length), static_cast<char>(style & 31));
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    std::string out;
    char field[32];
    long start = 0;
    // There is one level per line, in order, so start can move along the text line by line. The
    // length includes the line end, which puts start on the first byte of the next line.
    for (const auto& [line, level] : recorder.levels) {
        std::snprintf(field, sizeof field, "%ld\t0x%04X\t", line, static_cast<unsigned>(level));
        out += field;
        const long end = start + LineLengthAt(bytes + start, static_cast<long>(text.size()) - start);
        // Neighbouring tokens of equal style merge into one run: bytes styled 0 0 6 0 4 are
        // written as "0x2 6x1 0x1 4x1". An empty last line gets its number and level but no run.
        for (long position = start; position < end;) {
            long runEnd = position + 1;
            while (runEnd < end
                   && styles[static_cast<std::size_t>(runEnd)] == styles[static_cast<std::size_t>(position)])
                ++runEnd;
            std::snprintf(field, sizeof field, "%s%dx%ld", position == start ? "" : " ",
                          styles[static_cast<std::size_t>(position)], runEnd - position);
            out += field;
            position = runEnd;
        }
        out += '\n';
        start = end;
    }
    return out;
}

class SampleSourcesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("PB_TOOL_Preferences", QUILLBOX_SOURCE_DIR "/tests/highlight/ide.prefs");
        sources_ = SampleSources();
        // Without samples the loops in the tests would run zero times and pass without checking
        // anything.
        ASSERT_FALSE(sources_.isEmpty());
    }
    void TearDown() override { qunsetenv("PB_TOOL_Preferences"); }
    QStringList sources_;
};

TEST_F(SampleSourcesTest, TheTokenizerAloneReportsWhatTheViewStores)
{
    QWidget page;
    // The page is never shown, so no painting takes part in styling this view.
    const auto viewer = NewCodeViewer(12, &page, 0, 0, 0, 0);
    for (const QString& path : sources_) {
        SCOPED_TRACE(path.toStdString());
        ASSERT_TRUE(viewer->LoadFile(path.toStdString()));
        EXPECT_EQ(DumpOfTokens(12), DumpStyles(12));
    }
}

TEST_F(SampleSourcesTest, ScrollingAShownViewMatchesTheWholePass)
{
    QWidget wholePage;
    const auto whole = NewCodeViewer(12, &wholePage, 0, 0, 0, 0);
    QWidget shownPage;
    shownPage.resize(480, 160);
    const auto shown = NewCodeViewer(13, &shownPage, 0, 0, 480, 160);
    shownPage.show();
    // The window has to be on screen before the loop, because repaint() does nothing for a hidden
    // widget.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shownPage));
    auto* control = ViewControl(13);
    ASSERT_NE(control, nullptr);
    const ScintillaView view(control);

    for (const QString& path : sources_) {
        SCOPED_TRACE(path.toStdString());
        ASSERT_TRUE(whole->LoadFile(path.toStdString()));
        // A read-only document refuses changes, so the option goes off before the text is replaced
        // by the exact bytes of view 12.
        SetViewOption(13, ReadOnly, 0);
        ClearText(13);
        SetText(13, DocumentText(12));
        const long lines = view.LineCount();
        // Steps of half a screen make the painted parts overlap. The lower limit of 1 keeps the
        // loop moving when fewer than two lines fit.
        const long page = std::max(1L, view.Send(Sci::SCI_LINESONSCREEN) / 2);
        for (long first = 0; first < lines + page; first += page) {
            view.Send(Sci::SCI_SETFIRSTVISIBLELINE, first);
            // repaint() paints at once, where update() would only queue it, so each position is
            // drawn before the next scroll.
            control->viewport()->repaint();
        }
        EXPECT_EQ(view.EndStyled(), view.TextLength()) << "painting asked for every line";
        EXPECT_EQ(DumpStyles(13), DumpStyles(12));
    }
}

} // namespace
