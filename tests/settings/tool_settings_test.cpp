// Loading and saving the window state through a fake main window.
#include "settings/tool_settings.h"

#include "platform/file_system.h"
#include "settings/app_data_folder.h"
#include "temporary_home.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

namespace {

// Runs LoadToolSettings and SaveToolSettings on FakeHost, a window kept in plain fields: a test
// fills the fields and checks the saved bytes, or writes a file and checks the fields after a
// load. A TemporaryHome has to exist before a settings path is asked for or a save runs, since it
// redirects the environment variables that decide where the settings folder lies.
// RememberLibraryFolder writes to the same file outside a full save, so its key is also followed
// through a later save.
class FakeHost : public ToolSettingsHost {
public:
    int innerWidth = 800;
    // No test expects -100 after a load, so a setter that is never called shows up as a failed
    // comparison.
    int splitter = -100;
    int tab = -100;
    std::array<bool, 6> checked{};
    int treeIndex = -100;
    bool relative = false;

    int MainWindowInnerWidth() const override { return innerWidth; }
    int SplitterPosition() const override { return splitter; }
    void SetSplitterPosition(int position) override { splitter = position; }
    int ActiveTab() const override { return tab; }
    void SetActiveTab(int index) override { tab = index; }
    int DoubleclickItemCount() const override { return static_cast<int>(checked.size()); }
    bool DoubleclickItemChecked(int value) const override { return checked.at(static_cast<std::size_t>(value)); }
    // Clears the old choice first, so at most one item is checked. at() throws for a value past 5,
    // and a negative one becomes a huge index and throws as well, so a load has to drop stored
    // values such as 7 or -1 before it gets here.
    void CheckDoubleclickItem(int value) override
    {
        checked = {};
        checked.at(static_cast<std::size_t>(value)) = true;
    }
    int SelectedTreeIndex() const override { return treeIndex; }
    void SelectTreeIndex(int index) override { treeIndex = index; }
    std::string TreeLibraryFolder() const override { return library; }
    // Gives an empty string when no row is selected or the row lies beyond items, as with
    // treeIndex 7 and an empty tree; the row number is then saved without an item.
    std::string SelectedTreeItem() const override
    {
        return treeIndex >= 0 && treeIndex < static_cast<int>(items.size()) ? items[static_cast<std::size_t>(treeIndex)]
                                                                            : std::string();
    }
    // Needs an exact match of the whole path. A failed search clears the selection instead of
    // keeping the old row, and tells the caller by returning false.
    bool SelectTreeItem(const std::string& relativePath) override
    {
        const auto found = std::find(items.begin(), items.end(), relativePath);
        treeIndex = found == items.end() ? -1 : static_cast<int>(found - items.begin());
        return found != items.end();
    }

    // The tree: its library and the path of each row below it.
    std::string library;
    std::vector<std::string> items;
    bool IncludePathsRelative() const override { return relative; }
    void SetIncludePathsRelative(bool value) override { relative = value; }

    int CheckedItem() const
    {
        for (int i = 0; i < DoubleclickItemCount(); ++i) {
            if (checked[static_cast<std::size_t>(i)])
                return i;
        }
        return -1;
    }
};

struct LoadCase {
    const char* name;
    std::optional<std::string> file; // none: no settings file at all
    int innerWidth;
    int splitter, tab, checkedItem, treeIndex;
};

TEST(ToolSettings, LoadRestoresTheStoredStateOrTheDefaults)
{
    // Without a SplitterGadget key the position is half the inner width in whole numbers: 800 / 2
    // and 801 / 2 both give 400. A key that is there but holds no number reads as 0 instead of the
    // default. Keys after a group header are not seen, and the tab and tree row reach the host
    // without a range check.
    const std::vector<LoadCase> rows = {
        {"NoFile", std::nullopt, 800, 400, 0, 0, -1},
        {"OddWidthRoundsDown", std::nullopt, 801, 400, 0, 0, -1},
        {"AllFour",
         "\xEF\xBB\xBF\r\nSplitterGadget = 250\r\nPanelGadgetState = 1\r\nOnDoubleclick = 2\r\n"
         "TreeListGadgetState = 7\r\n",
         800, 250, 1, 2, 7},
        {"HandWrittenLfLowerCase", "splittergadget=180\npanelgadgetstate = 1\nondoubleclick = 3", 800, 180, 1, 3, -1},
        {"PasteSourceAction", "OnDoubleclick = 4\r\n", 800, 400, 0, 4, -1},
        {"CopySourceAction", "OnDoubleclick = 5\r\n", 800, 400, 0, 5, -1},
        {"ActionPastTheLastChecksNothing", "OnDoubleclick = 6\r\n", 800, 400, 0, -1, -1},
        {"ActionOutOfRangeChecksNothing", "OnDoubleclick = 7\r\n", 800, 400, 0, -1, -1},
        {"NegativeActionChecksNothing", "OnDoubleclick = -1\r\n", 800, 400, 0, -1, -1},
        {"EmptyValuesReadZero", "SplitterGadget =\r\nOnDoubleclick = x\r\nTreeListGadgetState =\r\n", 800, 0, 0, 0, 0},
        {"CommentedSplitterKeepsDefault", ";SplitterGadget = 250\r\n", 800, 400, 0, 0, -1},
        {"GroupFirstHidesKeys", "[Quillbox]\r\nSplitterGadget = 250\r\nPanelGadgetState = 1\r\n", 800, 400, 0, 0, -1},
        {"OutOfRangePassedThrough", "PanelGadgetState = 5\r\nTreeListGadgetState = 100000\r\n", 800, 400, 5, 0, 100000},
    };
    for (const LoadCase& row : rows) {
        TemporaryHome home;
        if (row.file) {
            platform::CreateFolder(TemporaryHome::SettingsFolder());
            TemporaryHome::Write(ToolSettingsPath(), *row.file);
        }
        FakeHost host;
        host.innerWidth = row.innerWidth;
        LoadToolSettings(host);
        EXPECT_EQ(host.splitter, row.splitter) << row.name;
        EXPECT_EQ(host.tab, row.tab) << row.name;
        EXPECT_EQ(host.CheckedItem(), row.checkedItem) << row.name;
        EXPECT_EQ(host.treeIndex, row.treeIndex) << row.name;
    }
}

TEST(ToolSettings, SaveWritesExactlyTheKeysThatApply)
{
    TemporaryHome home;
    platform::CreateFolder(TemporaryHome::SettingsFolder());
    TemporaryHome::Write(ToolSettingsPath(), "[Old]\r\nSomething = 1\r\n");

    FakeHost host;
    host.splitter = 250;
    host.tab = 1;
    host.CheckDoubleclickItem(2);
    host.treeIndex = 7;
    SaveToolSettings(host);
    // The fake has no library and no items, so the two keys that would accompany the tree row stay
    // out.
    EXPECT_EQ(TemporaryHome::Read(ToolSettingsPath()),
              "\xEF\xBB\xBF\r\nSplitterGadget = 250\r\nPanelGadgetState = 1\r\nOnDoubleclick = 2\r\n"
              "IncludePaths = 0\r\nTreeListGadgetState = 7\r\n");

    // "OnDoubleclick = 7" leaves nothing checked, so the next save drops the key;
    // a pane dragged shut drops "SplitterGadget".
    TemporaryHome::Write(ToolSettingsPath(), "OnDoubleclick = 7\r\n");
    FakeHost loaded;
    LoadToolSettings(loaded);
    // A splitter at 0 is left out of the file, while tab 0 and tree row -1 are written as they
    // are.
    loaded.splitter = 0;
    loaded.tab = 0;
    loaded.treeIndex = -1;
    SaveToolSettings(loaded);
    EXPECT_EQ(TemporaryHome::Read(ToolSettingsPath()),
              "\xEF\xBB\xBF\r\nPanelGadgetState = 0\r\nIncludePaths = 0\r\nTreeListGadgetState = -1\r\n");

    FakeHost next;
    LoadToolSettings(next);
    EXPECT_EQ(next.splitter, 400);

    // The last choice is stored under its own value.
    next.CheckDoubleclickItem(5);
    next.tab = 0;
    next.treeIndex = -1;
    SaveToolSettings(next);
    // The default position from the load is now stored like any other, so a later load takes 400
    // whatever the inner width.
    EXPECT_EQ(TemporaryHome::Read(ToolSettingsPath()),
              "\xEF\xBB\xBF\r\nSplitterGadget = 400\r\nPanelGadgetState = 0\r\nOnDoubleclick = 5\r\n"
              "IncludePaths = 0\r\nTreeListGadgetState = -1\r\n");
}

// Absolute unless the file says 1; saved as it was chosen.
TEST(ToolSettings, IncludePathsChoiceRoundTrips)
{
    const struct {
        const char* file;
        bool relative;
    } rows[] = {{"IncludePaths = 1\r\n", true},
                {"IncludePaths = 0\r\n", false},
                {"IncludePaths = 2\r\n", false},
                {"", false},
                {"includepaths=1\n", true}};
    for (const auto& row : rows) {
        TemporaryHome home;
        platform::CreateFolder(TemporaryHome::SettingsFolder());
        TemporaryHome::Write(ToolSettingsPath(), row.file);
        FakeHost host;
        // Starts from the opposite choice, so the load has to set the value in both directions,
        // even to false when the key is missing.
        host.relative = !row.relative;
        LoadToolSettings(host);
        EXPECT_EQ(host.relative, row.relative) << row.file;
        SaveToolSettings(host);
        EXPECT_NE(TemporaryHome::Read(ToolSettingsPath())
                      .find(row.relative ? "IncludePaths = 1\r\n" : "IncludePaths = 0\r\n"),
                  std::string::npos)
            << row.file;
    }
}

// The row is kept with the library it belongs to and the item it showed, so
// that another library's row, or a row that moved, selects no unrelated entry.
TEST(ToolSettings, TheTreeRowBelongsToItsLibraryAndFollowsItsItem)
{
    const std::vector<std::string> tree = {"Math/", "Math/Vector.pb", "Net.pbi", "Web.pb"};
    // Math/Matrix.pb pushes the rows after it down by one: Math/Vector.pb goes from 1 to 2 and
    // Net.pbi from 2 to 3, while Math/ stays at 0.
    const std::vector<std::string> changed = {"Math/", "Math/Matrix.pb", "Math/Vector.pb", "Net.pbi", "Web.pb"};
    // A stored library that differs from the host's settles it: nothing is selected, and /lib/sub/
    // counts as different although it begins with /lib/. With the same library a stored item
    // outranks the row, so row 2 with Net.pbi becomes 3 in the changed tree. The bare row number
    // counts when no item is stored.
    const struct {
        const char* name;
        const char* file;
        std::string library;
        std::vector<std::string> items;
        int treeIndex;
    } rows[] = {
        {"FileWithoutTheLibraryKeepsTheRow", "TreeListGadgetState = 2\r\n", "/lib/", changed, 2},
        {"SameLibrarySameTree",
         "TreeListGadgetState = 2\r\nTreeListGadgetLibrary = /lib/\r\nTreeListGadgetItem = Net.pbi\r\n", "/lib/", tree,
         2},
        {"SameLibraryTreeChangedFollowsTheItem",
         "TreeListGadgetState = 2\r\nTreeListGadgetLibrary = /lib/\r\nTreeListGadgetItem = Net.pbi\r\n", "/lib/",
         changed, 3},
        {"AFolderToo", "TreeListGadgetState = 3\r\nTreeListGadgetLibrary = /lib/\r\nTreeListGadgetItem = Math/\r\n",
         "/lib/", changed, 0},
        {"ItemGoneSelectsNothing",
         "TreeListGadgetState = 1\r\nTreeListGadgetLibrary = /lib/\r\nTreeListGadgetItem = Math/Gone.pb\r\n", "/lib/",
         changed, -1},
        {"AnotherLibrarySelectsNothing",
         "TreeListGadgetState = 2\r\nTreeListGadgetLibrary = /lib/\r\nTreeListGadgetItem = Net.pbi\r\n", "/other/",
         tree, -1},
        {"AnotherLibraryWithoutItem", "TreeListGadgetState = 2\r\nTreeListGadgetLibrary = /lib/\r\n", "/lib/sub/", tree,
         -1},
        {"SameLibraryWithoutItemKeepsTheRow", "TreeListGadgetState = 2\r\nTreeListGadgetLibrary = /lib/\r\n", "/lib/",
         changed, 2},
        {"NothingSelected", "TreeListGadgetState = -1\r\nTreeListGadgetLibrary = /lib/\r\n", "/lib/", tree, -1},
    };
    for (const auto& row : rows) {
        TemporaryHome home;
        platform::CreateFolder(TemporaryHome::SettingsFolder());
        TemporaryHome::Write(ToolSettingsPath(), row.file);
        FakeHost host;
        host.library = row.library;
        host.items = row.items;
        LoadToolSettings(host);
        EXPECT_EQ(host.treeIndex, row.treeIndex) << row.name;
    }

    // Saved: the row as before, then its library and item; no item when
    // nothing is selected, neither when the library's path cannot be kept.
    const struct {
        const char* name;
        // A line break in this path would split its line in two, and the second half would read as
        // another TreeListGadgetState key.
        std::string library;
        int treeIndex;
        const char* saved;
    } saves[] = {
        {"Selected", "/lib/", 1,
         "TreeListGadgetState = 1\r\nTreeListGadgetLibrary = /lib/\r\nTreeListGadgetItem = Math/Vector.pb\r\n"},
        {"NothingSelected", "/lib/", -1, "TreeListGadgetState = -1\r\nTreeListGadgetLibrary = /lib/\r\n"},
        {"UnkeptLibrary", "/lib\nTreeListGadgetState = 3/", 1, "TreeListGadgetState = 1\r\n"},
    };
    // The splitter stays at -100 and no item is checked, so neither key appears in the expected
    // bytes. No settings folder is made beforehand; the save creates it.
    for (const auto& save : saves) {
        TemporaryHome home;
        FakeHost host;
        host.tab = 0;
        host.library = save.library;
        host.items = tree;
        host.treeIndex = save.treeIndex;
        SaveToolSettings(host);
        EXPECT_EQ(TemporaryHome::Read(ToolSettingsPath()),
                  std::string("\xEF\xBB\xBF\r\nPanelGadgetState = 0\r\nIncludePaths = 0\r\n") + save.saved)
            << save.name;
    }
}

TEST(ToolSettings, RememberedLibraryIsKeptAtOnceAndThroughEverySave)
{
    TemporaryHome home;
    platform::CreateFolder(TemporaryHome::SettingsFolder());
    EXPECT_EQ(RememberedLibraryFolder(), "");

    // Kept at once, beside whatever the file held; the window state is untouched.
    TemporaryHome::Write(ToolSettingsPath(), "\xEF\xBB\xBF\r\nSplitterGadget = 250\r\n[Other]\r\nA = 1\r\n");
    // The new key goes before [Other], at the end of the keys without a group. Appended to the end
    // of the file it would belong to that group, and reads outside groups would not find it.
    ASSERT_TRUE(RememberLibraryFolder("/home/me/My Snippets"));
    EXPECT_EQ(TemporaryHome::Read(ToolSettingsPath()),
              "\xEF\xBB\xBF\r\nSplitterGadget = 250\r\nLibraryFolder = /home/me/My Snippets\r\n[Other]\r\nA = 1\r\n");
    EXPECT_EQ(RememberedLibraryFolder(), "/home/me/My Snippets");

    // The save writes the file anew, and the library with it.
    FakeHost host;
    host.splitter = 300;
    host.tab = 0;
    host.treeIndex = 2;
    // The host has no field for LibraryFolder, so the save itself has to carry the stored value
    // over. The [Other] group is not kept.
    SaveToolSettings(host);
    EXPECT_EQ(TemporaryHome::Read(ToolSettingsPath()),
              "\xEF\xBB\xBF\r\nSplitterGadget = 300\r\nPanelGadgetState = 0\r\nIncludePaths = 0\r\n"
              "TreeListGadgetState = 2\r\nLibraryFolder = /home/me/My Snippets\r\n");
    EXPECT_EQ(RememberedLibraryFolder(), "/home/me/My Snippets");

    // A later choice replaces it; a path the file cannot hold leaves it as it was.
    ASSERT_TRUE(RememberLibraryFolder("/srv/library"));
    EXPECT_EQ(RememberedLibraryFolder(), "/srv/library");
    // Refused are an empty path, one with a line break, which would read back as a second key, and
    // paths with a space at either end.
    for (const char* unkept : {"", "/a\nSplitterGadget = 1", " /leading", "/trailing "}) {
        const std::string before = TemporaryHome::Read(ToolSettingsPath());
        EXPECT_FALSE(RememberLibraryFolder(unkept)) << unkept;
        EXPECT_EQ(TemporaryHome::Read(ToolSettingsPath()), before) << unkept;
    }

    // A home where the IDE has never run gets its settings folder, so the
    // first folder a new user chooses is not asked for again.
    TemporaryHome bare;
    // The second TemporaryHome redirects the environment while the first is still alive. They are
    // destroyed in reverse order, so each puts back what it found.
    EXPECT_TRUE(RememberLibraryFolder("/srv/library"));
    EXPECT_EQ(platform::PathSize(TemporaryHome::SettingsFolder()), platform::kPathIsFolder);
    EXPECT_EQ(RememberedLibraryFolder(), "/srv/library");
}

TEST(ToolSettings, SaveMakesTheSettingsFolderWhereTheIdeHasNeverRun)
{
    FakeHost host;
    host.splitter = 250;
    host.tab = 1;
    host.treeIndex = 3;
    TemporaryHome home;
    SaveToolSettings(host);
    FakeHost loaded;
    LoadToolSettings(loaded);
    // The three values differ from the defaults 400, 0 and -1, so they can only come from the file
    // the save made.
    EXPECT_EQ(loaded.splitter, 250);
    EXPECT_EQ(loaded.tab, 1);
    EXPECT_EQ(loaded.treeIndex, 3);
}

TEST(ToolSettings, SaveWithoutAUsableFolderLosesTheStateSilently)
{
    FakeHost host;
    host.splitter = 250;
    host.tab = 1;
    host.treeIndex = 3;
    {
        // No application-data folder at all: nothing is made in its place.
        TemporaryHome home;
        const QByteArray gone = QByteArray::fromStdString(home.Path("gone"));
        // TemporaryHome puts back the values it read in its constructor, so overwriting the
        // variables here does not leak into the next block.
        qputenv("HOME", gone);
        qputenv("APPDATA", gone);
        SaveToolSettings(host);
        EXPECT_EQ(platform::PathSize(home.Path("gone")), platform::kPathMissing);
    }
    {
        TemporaryHome home;
        TemporaryHome::Write(TemporaryHome::SettingsFolder(), "old bytes");
        SaveToolSettings(host);
        EXPECT_EQ(TemporaryHome::Read(TemporaryHome::SettingsFolder()), "old bytes");
    }
    {
        TemporaryHome home;
        platform::CreateFolder(TemporaryHome::SettingsFolder());
        // A folder sits at the path of the settings file itself and has to outlast the save.
        platform::CreateFolder(ToolSettingsPath());
        SaveToolSettings(host);
        EXPECT_EQ(platform::PathSize(ToolSettingsPath()), platform::kPathIsFolder);
    }
}

} // namespace
