// The SourceTree on a small fixture library: scan order and levels, queries, Refresh.
#include "library/source_tree.h"
#include "library/early_scan.h"
#include "library/library_scan.h"
#include "tests/library/tree_items.h"

#include <QAbstractItemModelTester>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QWidget>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Lays out a small library in a temporary folder and drives a SourceTree over it, reading results
// both through the tree's own queries and through the Qt view and model behind it. Items are
// addressed by their place in the scanned list, so the order in kFixtureItems is what the numbers
// in the tests refer to. Most queries answer for the current selection, which makes the order of
// calls matter: the helpers that look up an index or a position also move the selection. Tests
// that change the disk call Refresh or RefreshSelecting before they look again.
void Touch(const std::string& path)
{
    std::ofstream(path, std::ios::binary) << "; x\r\n";
}

// root/ holds the library; outside/ lies next to it and is reached through a link.
class SourceTreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp_.isValid());
        // Base and root end in a slash, so names can be appended to them directly.
        base_ = temp_.path().toStdString() + "/";
        root_ = base_ + "root/";
        for (const char* folder : {"root", "root/empty", "root/Lib.pb", "root/loop", "root/Net", "outside"})
            fs::create_directory(base_ + folder);
        // The mix covers what the tree leaves out: other extensions such as .pbx and .txt, names
        // without one, and examples. Bar_example.pbp is left out although no Bar entry exists,
        // while Example.pb is shown because it lacks the underscore.
        for (const char* file : {"alpha.pb", "Alpha_Example.pb", "beta.PBI", "Bar_example.pbp", "Example.pb", "Foo.pbx",
                                 "notes.txt", "README", "zeta.pbp", "_under.pb", "Lib.pb/inner.pbi", "Net/Tcp.pbi",
                                 "Net/Tcp_Example.pbi", "Net/Udp.pbi", "Net/Udp_Example.pb"})
            Touch(root_ + file);
        Touch(root_ + "caf\xE9.pb"); // Latin-1, not UTF-8
        Touch(base_ + "outside/shared.pb");
        fs::create_directory_symlink(base_ + "outside", root_ + "ext");
        // The target is resolved from root/loop, so ".." is the root itself and the link closes a
        // cycle that the scan must not follow forever.
        fs::create_directory_symlink("..", root_ + "loop/back");
    }

    // QTemporaryDir cannot remove a name that is not UTF-8.
    void TearDown() override { fs::remove_all(base_ + "root"); }

    // A test holds the tree as a local, so it is destroyed before window_, which goes with the
    // fixture.
    std::unique_ptr<SourceTree> MakeTree(const std::string& root)
    {
        return std::make_unique<SourceTree>(2, &window_, root);
    }

    // Declared before the window, so the folder is removed after the window is gone.
    QTemporaryDir temp_;
    QWidget window_;
    std::string base_;
    std::string root_;
};

// Each text is the nesting level and the path below the root, with a slash ending a folder. The
// place in the list is the item's index: 4 is Example.pb, 11 is Net/, 12 is Net/Tcp.pbi. Case does
// not count in the order, and _under.pb comes after zeta.pbp, as it does when letters compare as
// capitals: the underscore is 5F, Z is 5A.
const std::vector<std::string> kFixtureItems = {
    "0 alpha.pb",      "0 beta.PBI",    "0 caf\xE9.pb",       "0 empty/",    "0 Example.pb", "0 ext/",
    "1 ext/shared.pb", "0 Lib.pb/",     "1 Lib.pb/inner.pbi", "0 loop/",     "1 loop/back/", "0 Net/",
    "1 Net/Tcp.pbi",   "1 Net/Udp.pbi", "0 zeta.pbp",         "0 _under.pb",
};

TEST_F(SourceTreeTest, ScanShowsFoldersAndEntriesInListingOrder)
{
    auto tree = MakeTree(root_);
    EXPECT_EQ(TreeItems(*tree), kFixtureItems);

    // The same tree without the trailing slash, every path with one slash after the root.
    auto bare = MakeTree(base_ + "root");
    // The root comes back with the slash that was left off, so both trees give the same paths.
    EXPECT_EQ(bare->GetRootFolder(), root_);
    EXPECT_EQ(TreeItems(*bare), kFixtureItems);
    bare->SelectIndex(0);
    EXPECT_EQ(bare->GetSelectedPath(), root_ + "alpha.pb");
}

TEST_F(SourceTreeTest, ItemsShowNamesIconsAndExpandButtons)
{
    auto tree = MakeTree(root_);
    QAbstractItemModel* model = tree->Control()->model();
    // In Fatal mode a broken model rule ends the program at once, not just the test.
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // The tree counts items in one flat list while the model uses parents and rows, so the index
    // is fetched by selecting the item. The selection stays there afterwards.
    const auto indexOf = [&](int item) {
        tree->SelectIndex(item);
        return tree->Control()->currentIndex();
    };
    // Top-level rows only: 16 items less the five nested ones, at 6, 8, 10, 12 and 13.
    EXPECT_EQ(model->rowCount(), 11);
    EXPECT_EQ(model->data(indexOf(1)).toString(), QStringLiteral("beta.PBI"));
    EXPECT_EQ(model->data(indexOf(3)).toString(), QStringLiteral("empty"));
    EXPECT_FALSE(model->hasChildren(indexOf(3))) << "an empty folder has no expand button";
    EXPECT_TRUE(model->hasChildren(indexOf(7)));
    EXPECT_FALSE(model->hasChildren(indexOf(10))) << "a link back to the root is not entered again";
    EXPECT_FALSE(model->data(indexOf(7), Qt::DecorationRole).value<QIcon>().isNull());
    EXPECT_FALSE(model->data(indexOf(8), Qt::DecorationRole).value<QIcon>().isNull());

    // A name that is not UTF-8 shows its stray byte as Windows-1252 and keeps its bytes.
    EXPECT_EQ(model->data(indexOf(2)).toString(), QStringLiteral("caf\u00e9.pb"));
    // Relies on the selection that indexOf(2) just left.
    EXPECT_EQ(tree->GetSelectedPath(), root_ + "caf\xE9.pb");
    EXPECT_TRUE(fs::exists(fs::path(tree->GetSelectedPath())));

    tree->Refresh(); // the tester checks the reset as well
    EXPECT_EQ(tree->ItemCount(), static_cast<int>(kFixtureItems.size()));
}

TEST_F(SourceTreeTest, QueriesAnswerForTheSelection)
{
    auto tree = MakeTree(root_);
    tree->SelectIndex(-1);
    EXPECT_EQ(tree->SelectedIndex(), -1);
    for (const std::string& text : {tree->GetSelectedFolder(), tree->GetSelectedPath(), tree->GetSelectedRelativePath(),
                                    tree->GetSelectedExamplePath()})
        EXPECT_EQ(text, "");

    // A folder is its own selected folder, and its path keeps the slash. Net/Udp.pbi has no
    // example because Udp_Example.pb ends in .pb: the extensions have to agree.
    const struct {
        int index;
        std::string path, folder, relative, example;
    } rows[] = {
        {11, root_ + "Net/", root_ + "Net/", "Net/", ""},
        {12, root_ + "Net/Tcp.pbi", root_ + "Net/", "Net/Tcp.pbi", root_ + "Net/Tcp_Example.pbi"},
        {13, root_ + "Net/Udp.pbi", root_ + "Net/", "Net/Udp.pbi", ""},
        {0, root_ + "alpha.pb", root_, "alpha.pb", ""}, // Alpha_Example.pb differs in case
        {6, root_ + "ext/shared.pb", root_ + "ext/", "ext/shared.pb", ""},
    };
    for (const auto& row : rows) {
        tree->SelectIndex(row.index);
        EXPECT_EQ(tree->SelectedIndex(), row.index);
        EXPECT_EQ(tree->GetSelectedPath(), row.path);
        EXPECT_EQ(tree->GetSelectedFolder(), row.folder) << row.path;
        EXPECT_EQ(tree->GetSelectedRelativePath(), row.relative) << row.path;
        EXPECT_EQ(tree->GetSelectedExamplePath(), row.example) << row.path;
    }
    // Selecting opens the folders above the item.
    tree->SelectIndex(12);
    EXPECT_TRUE(tree->Control()->isExpanded(tree->Control()->currentIndex().parent()));

    // The items run from 0 to 15, so 16 is one past the end. Such an index clears the selection
    // and does not leave item 12 selected.
    tree->SelectIndex(static_cast<int>(kFixtureItems.size()));
    EXPECT_EQ(tree->SelectedIndex(), -1);
    EXPECT_EQ(tree->GetSelectedPath(), "");
}

// An example pairs with its entry by the rule that hides it from the tree:
// "_example" in any case, the extension in any case, the exact spelling first.
TEST_F(SourceTreeTest, ExamplesPairAsTheyHide)
{
    const std::string pairs = base_ + "pairs/";
    fs::create_directory(pairs);
    for (const char* file : {"Both.pb", "Both_example.pb", "Both_Example.pb", "Dll.pb", "Dll_example.pb", "Loud.pbi",
                             "Loud_EXAMPLE.PBI", "Lone.pb", "lone_Example.pb"})
        Touch(pairs + file);
    auto tree = MakeTree(pairs);
    // Nine files leave four entries, since the examples are hidden, lone_Example.pb among them
    // although it pairs with nothing. Both.pb has two candidates and takes the exact "_Example".
    const struct {
        int index;
        std::string path, example;
    } rows[] = {
        {0, pairs + "Both.pb", pairs + "Both_Example.pb"},
        {1, pairs + "Dll.pb", pairs + "Dll_example.pb"},
        {2, pairs + "Lone.pb", ""}, // the base name's case still counts
        {3, pairs + "Loud.pbi", pairs + "Loud_EXAMPLE.PBI"},
    };
    for (const auto& row : rows) {
        tree->SelectIndex(row.index);
        EXPECT_EQ(tree->GetSelectedPath(), row.path);
        EXPECT_EQ(tree->GetSelectedExamplePath(), row.example) << row.path;
        // Asking by index must give the same answer as asking for the selection.
        EXPECT_EQ(tree->ExamplePathAt(row.index), row.example) << row.path;
    }
}

// Linux names: a backslash and a leading double quote are ordinary bytes of the name.
TEST_F(SourceTreeTest, QuotesAndBackslashesBelongToTheName)
{
    const std::string names = base_ + "names/";
    fs::create_directory(names);
    for (const char* file : {"\"q.pb", "q.pb", "q_Example.pb", "a\\b.pb"})
        Touch(names + file);
    auto tree = MakeTree(names);
    // The folder of a\b.pb is the one that holds it, not one named a, and q_Example.pb belongs to
    // q.pb but not to the name with the quote.
    const struct {
        std::string path, folder, example;
    } rows[] = {
        {names + "\"q.pb", names, ""},
        {names + "a\\b.pb", names, ""},
        {names + "q.pb", names, names + "q_Example.pb"},
    };
    for (const auto& row : rows) {
        int index = 0;
        // Walks the list from the top, so the test does not depend on where the quote and the
        // backslash sort. Past the last item the selected path is empty, which ends the loop, and
        // the assertion below then reports the missing name.
        for (tree->SelectIndex(index); !tree->GetSelectedPath().empty() && tree->GetSelectedPath() != row.path;)
            tree->SelectIndex(++index);
        ASSERT_EQ(tree->GetSelectedPath(), row.path);
        EXPECT_EQ(tree->GetSelectedFolder(), row.folder) << row.path;
        EXPECT_EQ(tree->GetSelectedExamplePath(), row.example) << row.path;
    }
}

// Clicks select the entry under the pointer and never take the selection away,
// but for the right button below the items: the library's own pop-up menu
// acts on the root.
TEST_F(SourceTreeTest, ClicksSelectButNeverDeselect)
{
    auto tree = MakeTree(root_);
    QTreeView* view = tree->Control();
    // Tall enough to leave blank space under the items, which the clicks below need.
    view->setGeometry(0, 0, 300, 900);
    window_.resize(300, 900);
    window_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
    QWidget* viewport = view->viewport();
    // Selecting first opens the folders above the item, so that it has a rectangle in the view.
    // The selection moves as a side effect, which the callers below use or undo.
    const auto itemCentre = [&](int item) {
        tree->SelectIndex(item);
        return view->visualRect(view->currentIndex()).center();
    };
    const QPoint empty(viewport->width() / 2, viewport->height() - 4);
    ASSERT_FALSE(view->indexAt(empty).isValid()) << "the view must be taller than its items";

    const struct {
        const char* name;
        Qt::MouseButton button;
    } buttons[] = {{"left", Qt::LeftButton}, {"right", Qt::RightButton}, {"middle", Qt::MiddleButton}};
    const struct {
        const char* name;
        Qt::KeyboardModifiers keys;
    } modifiers[] = {{"", Qt::NoModifier},
                     {"ctrl+", Qt::ControlModifier},
                     {"shift+", Qt::ShiftModifier},
                     {"alt+", Qt::AltModifier},
                     {"ctrl+shift+", Qt::ControlModifier | Qt::ShiftModifier}};
    const int selected = 4;
    const int other = 1;
    for (const auto& button : buttons) {
        for (const auto& modifier : modifiers) {
            const std::string click = std::string(modifier.name) + button.name + " click";
            // Called for the selection it makes; the point is not needed.
            itemCentre(selected);
            // A right click below the items clears the selection, and the double click after it
            // finds it already cleared.
            const int below = button.button == Qt::RightButton ? -1 : selected;
            QTest::mouseClick(viewport, button.button, modifier.keys, empty);
            EXPECT_EQ(tree->SelectedIndex(), below) << click << " below the items";
            QTest::mouseDClick(viewport, button.button, modifier.keys, empty);
            EXPECT_EQ(tree->SelectedIndex(), below) << "double " << click << " below the items";
            // The argument is evaluated before the click, so the entry is selected again even
            // where the right button had just cleared it.
            QTest::mouseClick(viewport, button.button, modifier.keys, itemCentre(selected));
            EXPECT_EQ(tree->SelectedIndex(), selected) << click << " on the selected entry";
            const QPoint otherEntry = itemCentre(other);
            // Finding the centre of the other entry has selected it. Without going back first, the
            // check below would pass even if the click did nothing.
            tree->SelectIndex(selected);
            QTest::mouseClick(viewport, button.button, modifier.keys, otherEntry);
            EXPECT_EQ(tree->SelectedIndex(), other) << click << " on another entry";
        }
    }
}

TEST_F(SourceTreeTest, RefreshKeepsThePositionNotThePath)
{
    auto tree = MakeTree(root_);
    tree->SelectIndex(4);
    ASSERT_EQ(tree->GetSelectedPath(), root_ + "Example.pb");

    // The new file sorts first and moves the others down by one, so index 4 now holds empty/,
    // which was at 3.
    Touch(root_ + "aaa.pb");
    tree->Refresh();
    EXPECT_EQ(tree->ItemCount(), static_cast<int>(kFixtureItems.size()) + 1);
    EXPECT_EQ(tree->SelectedIndex(), 4);
    EXPECT_EQ(tree->GetSelectedPath(), root_ + "empty/");

    // The last of 17 items is 16. Without Net/ and its two files 14 remain, so the position no
    // longer exists and the selection is dropped, not moved to the new last item.
    tree->SelectIndex(tree->ItemCount() - 1);
    fs::remove_all(root_ + "Net");
    tree->Refresh();
    EXPECT_EQ(tree->SelectedIndex(), -1);

    tree->SelectIndex(-1);
    tree->Refresh();
    EXPECT_EQ(tree->SelectedIndex(), -1);
}

TEST_F(SourceTreeTest, RefreshKeepsOpenFoldersAndTheScrollPosition)
{
    auto tree = MakeTree(root_);
    QTreeView* view = tree->Control();
    // Low enough that the items do not fit, so there is something to scroll.
    view->setGeometry(0, 0, 300, 120);
    window_.resize(300, 120);
    window_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
    // Finds the item by path, since the numbers change when a folder is added. It also selects the
    // item.
    const auto indexOf = [&](const std::string& relative) {
        EXPECT_TRUE(tree->SelectPath(root_ + relative)) << relative;
        return view->currentIndex();
    };
    for (const char* folder : {"Net/", "Lib.pb/"})
        view->expand(indexOf(folder));
    // Cleared before the scroll bar is set, so the position checked later is not that of a
    // selected item.
    tree->SelectIndex(-1);
    view->verticalScrollBar()->setValue(3);
    // A scroll bar limits its value to its range, so this makes sure that 3 was really reached.
    ASSERT_EQ(view->verticalScrollBar()->value(), 3);

    // A new first item moves every other one down the list.
    fs::create_directory(root_ + "aaa");
    // Net/ goes from index 11 to 12 and must still be open: open folders are kept by path, unlike
    // the selection, which Refresh keeps by position.
    tree->Refresh();
    EXPECT_EQ(view->verticalScrollBar()->value(), 3);
    tree->SelectIndex(-1);
    const struct {
        const char* folder;
        bool open;
    } rows[] = {{"Net/", true}, {"Lib.pb/", true}, {"ext/", false}, {"loop/", false}, {"aaa/", false}};
    for (const auto& row : rows)
        EXPECT_EQ(view->isExpanded(indexOf(row.folder)), row.open) << row.folder;

    // A folder gone takes its open state with it; one made again under its name starts closed.
    fs::remove_all(root_ + "Net");
    // This refresh must come while Net/ is missing. Without it the tree would not see the folder
    // go, and the one made again could pass for the old one.
    tree->Refresh();
    fs::create_directory(root_ + "Net");
    Touch(root_ + "Net/New.pbi");
    tree->Refresh();
    EXPECT_FALSE(view->isExpanded(indexOf("Net/")));
}

TEST_F(SourceTreeTest, RefreshSelectingFindsThePathAfterTheScan)
{
    auto tree = MakeTree(root_);
    Touch(root_ + "aaa.pb");
    // The file has moved from 13 to 14 through aaa.pb, so it is found only if the path is looked
    // up in the new list.
    tree->RefreshSelecting(root_ + "Net/Udp.pbi");
    EXPECT_EQ(tree->GetSelectedPath(), root_ + "Net/Udp.pbi");
    EXPECT_TRUE(tree->Control()->isExpanded(tree->Control()->currentIndex().parent())) << "shown: its folder opens";
    tree->RefreshSelecting(root_ + "aaa.pb");
    EXPECT_EQ(tree->SelectedIndex(), 0);
    // An empty path and one that is not in the tree both clear the selection; the earlier one does
    // not stay.
    for (const std::string& gone : {std::string(), root_ + "nothing.pb"}) {
        tree->RefreshSelecting(gone);
        EXPECT_EQ(tree->SelectedIndex(), -1) << gone;
    }
}

TEST_F(SourceTreeTest, TheSelectedItemsNeighbour)
{
    auto tree = MakeTree(root_);
    // The choice goes in order: the next sibling, else the previous one, else the folder around
    // it. An item alone at the top level has none of these, and the answer is empty.
    const struct {
        const char* selected;
        const char* neighbour;
    } rows[] = {
        {"alpha.pb", "beta.PBI"},        // the next sibling
        {"_under.pb", "zeta.pbp"},       // the last at the top: the previous one
        {"Net/Tcp.pbi", "Net/Udp.pbi"},  // the next sibling inside a folder
        {"Net/Udp.pbi", "Net/Tcp.pbi"},  // the last inside a folder
        {"Lib.pb/inner.pbi", "Lib.pb/"}, // the only item of a folder: the folder
        {"Net/", "zeta.pbp"},            // a folder's next sibling, not its first item
    };
    for (const auto& row : rows) {
        ASSERT_TRUE(tree->SelectPath(root_ + row.selected)) << row.selected;
        EXPECT_EQ(tree->SelectedNeighbourPath(), root_ + row.neighbour) << row.selected;
    }
    tree->SelectIndex(-1);
    EXPECT_EQ(tree->SelectedNeighbourPath(), "");

    // The only item of the library has none.
    fs::create_directory(base_ + "single");
    Touch(base_ + "single/only.pb");
    auto single = MakeTree(base_ + "single");
    single->SelectIndex(0);
    EXPECT_EQ(single->SelectedNeighbourPath(), "");
}

TEST_F(SourceTreeTest, MissingRootGivesAnEmptyTree)
{
    // The root need not exist: its name is kept, with the slash added, and the list is empty.
    auto tree = MakeTree(base_ + "nothing-here");
    EXPECT_EQ(tree->ItemCount(), 0);
    EXPECT_EQ(tree->GetRootFolder(), base_ + "nothing-here/");
    // With no items even index 0 is out of range, so nothing is selected.
    tree->SelectIndex(0);
    EXPECT_EQ(tree->GetSelectedPath(), "");

    // The view is gone after Release, yet the queries and Refresh can still be called and answer
    // as for an empty tree.
    tree->Release();
    EXPECT_EQ(tree->Control(), nullptr);
    EXPECT_EQ(tree->SelectedIndex(), -1);
    tree->Refresh();
    EXPECT_EQ(tree->ItemCount(), 0);
}

// No folder is no library: never the drive's root, nor the working folder.
TEST(LibraryRoot, NoFolderReadsNothing)
{
    // An empty folder gets no slash added, since "/" would name the root of the file system.
    EXPECT_EQ(library::LibraryRootOf(""), "");
    std::vector<library::LibraryItem> items;
    library::ScanLibrary("", 0, items);
    EXPECT_TRUE(items.empty());
    library::BeginEarlyScan("");
    EXPECT_FALSE(library::TakeEarlyScan("", items));
    // Asks for "/" as well, to show that the empty folder was not turned into a scan of the
    // drive's root.
    EXPECT_FALSE(library::TakeEarlyScan(library::LibraryRootOf("/"), items));

    QWidget window;
    // The tree follows the same rule from its constructor on, and a refresh does not change that.
    SourceTree tree(2, &window, "");
    EXPECT_EQ(tree.GetRootFolder(), "");
    EXPECT_EQ(tree.ItemCount(), 0);
    tree.Refresh();
    EXPECT_EQ(tree.ItemCount(), 0);
}

} // namespace
