// Invariants over the sample sources in the code viewer's keyword set: every way of styling gives the same result.
#include "view_fixture.h"

#include "highlight/style_dump.h"
#include "viewer/code_viewer.h"

#include <QAbstractScrollArea>
#include <QDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace highlight_test;
using Sci = QsciScintillaBase;

QStringList SampleSources()
{
    const QDir input(QStringLiteral(QUILLBOX_SOURCE_DIR "/tests/highlight/input"));
    QStringList paths;
    for (const QString& name : input.entryList({QStringLiteral("*.pb")}, QDir::Files, QDir::Name))
        paths << input.filePath(name);
    return paths;
}

std::string DocumentText(int viewId)
{
    const ScintillaView view(ViewControl(viewId));
    std::string text(static_cast<std::size_t>(view.TextLength()) + 1, '\0');
    view.SendPointer(Sci::SCI_GETTEXT, text.size(), text.data());
    text.pop_back();
    return text;
}

class SampleSourcesTest : public ::testing::Test {
 protected:
    void SetUp() override
    {
        qputenv("PB_TOOL_Preferences", QUILLBOX_SOURCE_DIR "/tests/highlight/ide.prefs");
        sources_ = SampleSources();
        ASSERT_FALSE(sources_.isEmpty());
    }
    void TearDown() override
    {
        qunsetenv("PB_TOOL_Preferences");
        SetStylingMode(StylingMode::Batched);
    }
    QStringList sources_;
};

TEST_F(SampleSourcesTest, PerTokenAndBatchedStylingStoreTheSame)
{
    QWidget page;
    const auto viewer = NewCodeViewer(12, &page, 0, 0, 0, 0);
    for (const QString& path : sources_) {
        SCOPED_TRACE(path.toStdString());
        SetStylingMode(StylingMode::Batched);
        ASSERT_TRUE(viewer->LoadFile(path.toStdString()));
        const std::string batched = DumpStyles(12);
        SetStylingMode(StylingMode::PerToken);
        SetViewOption(12, ReadOnly, 0);
        SetText(12, DocumentText(12));  // fresh text, styles back to 0
        StyleLines(12, 0, -1, -1);
        EXPECT_EQ(DumpStyles(12), batched);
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
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shownPage));
    auto* control = ViewControl(13);
    ASSERT_NE(control, nullptr);
    const ScintillaView view(control);

    for (const QString& path : sources_) {
        SCOPED_TRACE(path.toStdString());
        ASSERT_TRUE(whole->LoadFile(path.toStdString()));
        SetViewOption(13, ReadOnly, 0);
        ClearText(13);
        SetText(13, DocumentText(12));
        const long lines = view.LineCount();
        const long page = std::max(1L, view.Send(Sci::SCI_LINESONSCREEN) / 2);
        for (long first = 0; first < lines + page; first += page) {
            view.Send(Sci::SCI_SETFIRSTVISIBLELINE, first);
            control->viewport()->repaint();
        }
        EXPECT_EQ(view.EndStyled(), view.TextLength()) << "painting asked for every line";
        EXPECT_EQ(DumpStyles(13), DumpStyles(12));
    }
}

}  // namespace
