// The main window on Qt's offscreen platform: the menu bar's corner rule and
// its keyboard, the layout that follows it, and the window state the settings
// read and write.
#include "app/ids.h"
#include "app/main_window.h"
#include "library/source_tree.h"
#include "platform/path_separator.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QCursor>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

#include <functional>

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

    // The tree's item by its path below the library, the library absolute
    // and clean whatever the start named.
    const char separator = platform::PathSeparator();
    // (On Windows the source folder's path gains the current drive.)
    const QString library = QFileInfo(QStringLiteral(QUILLBOX_SOURCE_DIR "/examples/library")).absoluteFilePath();
    EXPECT_EQ(window->TreeLibraryFolder(), QDir::toNativeSeparators(library).toStdString() + separator);
    const std::string vector = std::string("Math") + separator + "Vector.pb";
    ASSERT_TRUE(window->SelectTreeItem(vector));
    EXPECT_EQ(window->SelectedTreeItem(), vector);
    EXPECT_EQ(window->Tree().GetSelectedPath(), window->Tree().GetRootFolder() + vector);
    EXPECT_FALSE(window->SelectTreeItem("Math/Gone.pb"));
    EXPECT_EQ(window->SelectedTreeIndex(), -1);
    EXPECT_EQ(window->SelectedTreeItem(), "");
    const QString working = QDir::currentPath();
    QDir::setCurrent(QStringLiteral(QUILLBOX_SOURCE_DIR "/examples"));
    {
        MainWindow relative(WindowMode::Tool, "./library/../library");
        EXPECT_EQ(relative.TreeLibraryFolder(), window->TreeLibraryFolder());
    }
    QDir::setCurrent(working);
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

// Each row: the keys given to the bar (to the open menu once one is open), and
// whether the pointer is over the bar when the keyboard leaves it.
TEST_F(MainWindowTest, MenuBarGivenTheKeyboardStaysUntilTheKeyboardLeavesIt)
{
    const struct {
        const char* name;
        std::vector<Qt::Key> keys;
        bool pointerOverBar;
        int chosen;
        bool keyboardAfter;
        bool shownAfter;
    } cases[] = {
        {"Escape", {Qt::Key_Escape}, false, -1, false, false},
        {"Escape with the pointer over the bar", {Qt::Key_Escape}, true, -1, false, true},
        {"an item chosen from a menu", {Qt::Key_Right, Qt::Key_Down, Qt::Key_Return}, false, ids::About, false, false},
        {"a menu closed again gives the keyboard back to the bar",
         {Qt::Key_Down, Qt::Key_Escape},
         false,
         -1,
         true,
         true},
    };
    QTreeView* tree = window->Tree().Control();
    QMenuBar* bar = window->menuBar();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tree->setFocus();
        PointAt(300, 300);
        ASSERT_FALSE(window->MenuBarShown());
        window->GiveMenuBarTheKeyboard();
        ASSERT_TRUE(window->MenuBarShown());
        EXPECT_TRUE(window->MenuBarHasKeyboard());
        EXPECT_EQ(bar->activeAction(), bar->actions().front());
        // The pointer far from the corner does not take it away meanwhile.
        PointAt(300, 300);
        EXPECT_TRUE(window->MenuBarShown());

        int chosen = -1;
        const auto connection = QObject::connect(window.get(), &MainWindow::MenuChosen, [&](int id) { chosen = id; });
        for (Qt::Key key : c.keys) {
            QWidget* target = QApplication::activePopupWidget() ? QApplication::activePopupWidget() : bar;
            QTest::keyClick(target, key);
            QApplication::processEvents();
        }
        QObject::disconnect(connection);
        if (c.pointerOverBar)
            QCursor::setPos(bar->mapToGlobal(QPoint(200, bar->height() / 2)));
        window->UpdateMenuBar();
        EXPECT_EQ(chosen, c.chosen);
        EXPECT_EQ(window->MenuBarHasKeyboard(), c.keyboardAfter);
        EXPECT_EQ(window->MenuBarShown(), c.shownAfter);
        if (!c.keyboardAfter)
            EXPECT_TRUE(tree->hasFocus());
        window->TakeKeyboardFromMenuBar();
        QApplication::processEvents();
        EXPECT_FALSE(window->MenuBarHasKeyboard());
        PointAt(300, 300);
    }
}

// The menus as the user meets them, top to bottom ("-" a separator, "[x]"
// an item that takes a check mark), each item with the event it sends and
// the key it names.
QStringList Shown(QMenu* menu, const std::function<int(QAction*)>& chosen)
{
    QStringList lines;
    for (QAction* item : menu->actions()) {
        if (item->isSeparator())
            lines << QStringLiteral("-");
        else if (item->menu() != nullptr)
            lines << item->text() + QStringLiteral(" >");
        else
            lines << (item->isCheckable() ? QStringLiteral("[x] ") : QString()) + item->text() + QStringLiteral(" = ")
                    + QString::number(chosen(item))
                    + (item->shortcut().isEmpty()
                           ? QString()
                           : QStringLiteral(" ") + item->shortcut().toString(QKeySequence::PortableText));
        if (!item->isSeparator() && item->menu() == nullptr)
            EXPECT_FALSE(item->icon().isNull()) << item->text().toStdString();
    }
    return lines;
}

TEST_F(MainWindowTest, MenusShowTheirItemsAndEachSendsItsEvent)
{
    // The pop-up's choice comes back from its modal loop and is sent by the
    // item it names; the menu bar's items send their event when triggered.
    const auto fromPopUp = [](QAction* item) { return item->data().toInt(); };
    const auto whenTriggered = [this](QAction* item) {
        int sent = -1;
        const auto connection = QObject::connect(window.get(), &MainWindow::MenuChosen, [&sent](int id) { sent = id; });
        item->trigger();
        QObject::disconnect(connection);
        return sent;
    };
    EXPECT_EQ(Shown(window->EntryMenu(), fromPopUp),
              (QStringList{"Open Source = 4", "Open Example = 5", "Open Folder = 6", "-",
                           "Paste XIncludeFile to IDE = 7", "Copy XIncludeFile to Clipboard = 8 Ctrl+C",
                           "Paste Source to IDE = 23", "Copy Source to Clipboard = 24 Ctrl+Shift+C", "-",
                           "New Folder = 9 Ctrl+Shift+N", "New Source = 10 Ctrl+N",
                           "New Source from Selection = 30 Ins", "Rename = 25 F2", "Delete = 11 Del"}));
    // Named in the menu, the keys act only while it is open: the tree's own
    // keys give the commands, and a key held by both would fire neither.
    for (QAction* item : window->EntryMenu()->actions()) {
        if (!item->shortcut().isEmpty())
            EXPECT_EQ(item->shortcutContext(), Qt::WidgetShortcut) << item->text().toStdString();
    }

    const QList<QAction*> bar = window->menuBar()->actions();
    ASSERT_EQ(bar.size(), 2);
    EXPECT_EQ(bar[0]->text(), QStringLiteral("Options"));
    EXPECT_EQ(Shown(bar[0]->menu(), whenTriggered), (QStringList{"On Doubleclick >", "Include Paths >"}));
    EXPECT_EQ(Shown(bar[0]->menu()->actions()[0]->menu(), whenTriggered),
              (QStringList{"[x] Open Source = 17", "[x] Open Example = 18", "[x] Paste XIncludeFile to IDE = 19",
                           "[x] Copy XIncludeFile to Clipboard = 20", "[x] Paste Source to IDE = 26",
                           "[x] Copy Source to Clipboard = 27"}));
    EXPECT_EQ(Shown(bar[0]->menu()->actions()[1]->menu(), whenTriggered),
              (QStringList{"[x] Absolute = 28", "[x] Relative to the Source = 29"}));
    EXPECT_EQ(bar[1]->text(), QStringLiteral("?"));
    EXPECT_EQ(Shown(bar[1]->menu(), whenTriggered), (QStringList{"About = 21", "Website = 22"}));

    EXPECT_EQ(window->TabPanel()->tabText(0), QStringLiteral("Source"));
    EXPECT_EQ(window->TabPanel()->tabText(1), QStringLiteral("Example"));
}

} // namespace
