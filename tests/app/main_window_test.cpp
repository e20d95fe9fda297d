// The main window on Qt's offscreen platform: the menu bar's corner rule, the
// layout that follows it, and the window state the settings read and write.
#include "app/ids.h"
#include "app/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("HOME", home.path().toUtf8());
        window = std::make_unique<MainWindow>(WindowMode::Tool, QUILLBOX_SOURCE_DIR "/examples/library");
        window->setGeometry(100, 100, 800, 600);
        window->show();
        window->activateWindow();
        QApplication::processEvents();
        ASSERT_TRUE(window->isActiveWindow());
    }

    // Puts the pointer at a point of the client area, as it is at that moment.
    void PointAt(int x, int y)
    {
        QCursor::setPos(window->ClientArea()->mapToGlobal(QPoint(x, y)));
        window->UpdateMenuBar();
        QApplication::processEvents();
    }

    QTemporaryDir home;
    std::unique_ptr<MainWindow> window;
};

TEST_F(MainWindowTest, MenuBarShowsFromTheCornerAndGoesBelowRowFive)
{
    struct Step {
        const char* name;
        int x, y;
        bool shownAfter;
    };
    // Coordinates are client coordinates at the moment of each step; once
    // the bar is attached the client area starts below it.
    const Step steps[] = {
        {"right of the corner", 90, 0, false},
        {"below the corner", 0, 5, false},
        {"last pixel of the corner", 89, 4, true},
        {"row five keeps it", 89, 5, true},
        {"far right on row five keeps it", 500, 5, true},
        {"row six hides it", 10, 6, false},
        {"first pixel of the corner", 0, 0, true},
    };
    for (const Step& step : steps) {
        PointAt(step.x, step.y);
        EXPECT_EQ(window->MenuBarShown(), step.shownAfter) << step.name;
        EXPECT_EQ(window->menuBar()->isVisible(), step.shownAfter) << step.name;
    }
}

TEST_F(MainWindowTest, MenuBarOverItselfStaysAndLeavesWhenNotInFront)
{
    PointAt(10, 2);
    ASSERT_TRUE(window->MenuBarShown());
    // Over the bar itself the pointer is outside the client area.
    QCursor::setPos(window->menuBar()->mapToGlobal(QPoint(20, 3)));
    window->UpdateMenuBar();
    EXPECT_TRUE(window->MenuBarShown());
    QWidget other;
    other.show();
    other.activateWindow();
    QApplication::processEvents();
    window->UpdateMenuBar();
    EXPECT_FALSE(window->MenuBarShown());
}

TEST_F(MainWindowTest, AttachingTheBarShrinksTheClientAreaAndTheSplitterFollows)
{
    const int fullHeight = window->ClientArea()->height();
    EXPECT_EQ(window->Splitter()->height(), fullHeight);
    PointAt(1, 1);
    ASSERT_TRUE(window->MenuBarShown());
    const int withBar = window->ClientArea()->height();
    EXPECT_LT(withBar, fullHeight);
    EXPECT_EQ(window->Splitter()->height(), withBar);
    EXPECT_EQ(window->Splitter()->geometry().topLeft(), QPoint(0, 0));
    PointAt(300, 300);
    EXPECT_EQ(window->ClientArea()->height(), fullHeight);
    EXPECT_EQ(window->Splitter()->height(), fullHeight);
}

TEST_F(MainWindowTest, WindowStateRoundTripsThroughTheSettingsInterface)
{
    window->SetSplitterPosition(250);
    EXPECT_EQ(window->SplitterPosition(), 250);
    // The tree keeps its width when the window changes size.
    window->resize(700, 500);
    QApplication::processEvents();
    EXPECT_EQ(window->SplitterPosition(), 250);

    window->SetActiveTab(ids::ExampleTab);
    EXPECT_EQ(window->ActiveTab(), ids::ExampleTab);

    ASSERT_EQ(window->DoubleclickItemCount(), 6);
    for (int checked : {2, 5}) {
        window->CheckDoubleclickItem(checked);
        for (int value = 0; value < window->DoubleclickItemCount(); ++value)
            EXPECT_EQ(window->DoubleclickItemChecked(value), value == checked) << value;
    }
    EXPECT_FALSE(window->DoubleclickItemChecked(6));

    window->SelectTreeIndex(3);
    EXPECT_EQ(window->SelectedTreeIndex(), 3);
    window->SelectTreeIndex(100000);
    EXPECT_EQ(window->SelectedTreeIndex(), -1);
}

// The window covers an editor of any size; 300 x 300 bounds only how far it can be made smaller.
TEST_F(MainWindowTest, CoversAnEditorSmallerThanTheMinimum)
{
    const struct {
        const char* name;
        QRect editor;
        QSize minimum;
    } cases[] = {
        {"smaller both ways", QRect(120, 80, 250, 200), QSize(250, 200)},
        {"narrower only", QRect(40, 30, 180, 500), QSize(180, 300)},
        {"larger", QRect(10, 20, 640, 480), QSize(300, 300)},
    };
    for (const auto& c : cases) {
        window->CoverScreenRect(c.editor);
        QApplication::processEvents();
        EXPECT_EQ(window->geometry(), c.editor) << c.name;
        EXPECT_EQ(window->minimumSize(), c.minimum) << c.name;
    }

    // Once grown past the minimum, the window cannot be made smaller than it again.
    window->CoverScreenRect(QRect(100, 100, 250, 200));
    QApplication::processEvents();
    window->resize(280, 400);
    QApplication::processEvents();
    EXPECT_EQ(window->minimumSize(), QSize(280, 300));
    window->resize(260, 220);
    QApplication::processEvents();
    EXPECT_EQ(window->size(), QSize(280, 300));
}

TEST_F(MainWindowTest, MenusCarryTheirIdsAndCaptions)
{
    const std::pair<int, const char*> items[] = {
        {ids::OpenSource, "Open Source"}, {ids::OpenExample, "Open Example"}, {ids::OpenFolder, "Open Folder"},
        {ids::PasteInclude, "Paste XIncludeFile to IDE"}, {ids::CopyInclude, "Copy XIncludeFile to Clipboard"},
        {ids::PasteSource, "Paste Source to IDE"}, {ids::CopySource, "Copy Source to Clipboard"},
        {ids::NewFolder, "New Folder"}, {ids::NewSource, "New Source"}, {ids::Rename, "Rename"},
        {ids::Delete, "Delete"},
        {ids::DoubleclickOpenSource, "Open Source"}, {ids::DoubleclickOpenExample, "Open Example"},
        {ids::DoubleclickPasteInclude, "Paste XIncludeFile to IDE"},
        {ids::DoubleclickCopyInclude, "Copy XIncludeFile to Clipboard"},
        {ids::DoubleclickPasteSource, "Paste Source to IDE"}, {ids::DoubleclickCopySource, "Copy Source to Clipboard"},
        {ids::About, "About"},
        {ids::Website, "Website"},
    };
    for (const auto& [id, caption] : items) {
        QAction* item = window->MenuItem(id);
        ASSERT_NE(item, nullptr) << id;
        EXPECT_EQ(item->text(), QString::fromUtf8(caption)) << id;
        EXPECT_FALSE(item->icon().isNull()) << id;
    }
    // The pop-up menu's order, separators as empty captions.
    QStringList order;
    for (const QAction* action : window->EntryMenu()->actions())
        order << action->text();
    EXPECT_EQ(order, (QStringList{"Open Source", "Open Example", "Open Folder", "", "Paste XIncludeFile to IDE",
                                  "Copy XIncludeFile to Clipboard", "Paste Source to IDE", "Copy Source to Clipboard",
                                  "", "New Folder", "New Source", "Rename", "Delete"}));
    EXPECT_EQ(window->MenuItem(ids::Rename)->shortcut(), QKeySequence(Qt::Key_F2));
    EXPECT_EQ(window->TabPanel()->tabText(0), QStringLiteral("Source"));
    EXPECT_EQ(window->TabPanel()->tabText(1), QStringLiteral("Example"));
}

} // namespace
