// The SourceTree on libraries that are broken, strange or hostile: it shows what can be shown and never hangs.
#include "library/source_tree.h"
#include "tests/library/tree_items.h"

#include <QTemporaryDir>
#include <QTreeView>
#include <QWidget>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Builds small broken or odd libraries on disk and checks what a SourceTree shows of each. A row
// of Cases joins a set-up function, which fills a fresh temporary folder and returns the root,
// with the items the tree must list. The test runs the rows in turn: it compares the listing,
// selects each item to check its path, and scans again.
void Touch(const std::string& path)
{
    std::ofstream(path, std::ios::binary) << "; x\r\n";
}

// Builds a library below base and returns the root to give the tree.
using Setup = std::function<std::string(const std::string& base)>;

// An expected item is its depth, a blank and its path below the root, with a slash at the end of a
// folder: "1 a/b/". A folder is followed directly by its contents. An empty list means that the
// tree shows nothing.
struct LibraryCase {
    const char* name;
    Setup setup;
    std::vector<std::string> expected;
};

// Deep(3) gives "d1/d2/d3/". The slash at the end lets a file name be appended directly, and
// Deep(0) is empty.
std::string Deep(int levels)
{
    std::string path;
    for (int i = 1; i <= levels; ++i)
        path += "d" + std::to_string(i) + "/";
    return path;
}

// One item for each folder plus the leaf: DeepItems(2) gives "0 d1/", "1 d1/d2/" and "2
// d1/d2/leaf.pb". The leaf's depth equals the number of folders above it.
std::vector<std::string> DeepItems(int levels)
{
    std::vector<std::string> items;
    for (int i = 1; i <= levels; ++i)
        items.push_back(std::to_string(i - 1) + " " + Deep(i));
    items.push_back(std::to_string(levels) + " " + Deep(levels) + "leaf.pb");
    return items;
}

// The root (or a folder below it) can be unlistable without any permission
// trick, which root would ignore: it is a file, a dangling link or a link loop.
const std::vector<LibraryCase>& Cases()
{
    // Built once, on the first call. The set-up functions are only stored here; they touch the
    // disk when the test calls them.
    static const std::vector<LibraryCase> cases = {
        {"root is a file",
         [](const std::string& base) {
             Touch(base + "file.pb");
             return base + "file.pb";
         },
         {}},
        {"root is missing", [](const std::string& base) { return base + "missing"; }, {}},
        {"root is a dangling link",
         [](const std::string& base) {
             fs::create_symlink(base + "gone", base + "root");
             return base + "root";
         },
         {}},
        {"root is a link to itself",
         [](const std::string& base) {
             // A symbolic link may be made before its target exists, which is what lets it name
             // itself. Following it then fails instead of reaching a folder.
             fs::create_symlink(base + "root", base + "root");
             return base + "root";
         },
         {}},
        {"root is a link to a folder",
         [](const std::string& base) {
             fs::create_directory(base + "real");
             Touch(base + "real/a.pb");
             fs::create_directory_symlink(base + "real", base + "root");
             return base + "root";
         },
         {"0 a.pb"}},
        // A name that leads nowhere is a file to the tree: shown when it is named like an entry.
        {"unlistable names inside",
         [](const std::string& base) {
             // "dangling", "ping" and "pong" have no entry extension and stay out of the list,
             // while "dangling.pb" and "self.pb" appear though they cannot be opened. The ordinary
             // z.pb shows that the bad names do not end the scan.
             fs::create_directory(base + "root");
             fs::create_symlink(base + "gone", base + "root/dangling");
             fs::create_symlink(base + "gone", base + "root/dangling.pb");
             fs::create_symlink(base + "root/self.pb", base + "root/self.pb");
             fs::create_symlink(base + "root/ping", base + "root/pong");
             fs::create_symlink(base + "root/pong", base + "root/ping");
             Touch(base + "root/z.pb");
             return base + "root";
         },
         {"0 dangling.pb", "0 self.pb", "0 z.pb"}},
        {"folder links in a loop are entered once",
         [](const std::string& base) {
             // "up" leads back to a and "top" back to the root. Both are listed as folders with
             // nothing below them; entering them again would go on as a/b/up/b/up and so forth.
             fs::create_directories(base + "root/a/b");
             Touch(base + "root/a/b/x.pb");
             fs::create_directory_symlink(base + "root/a", base + "root/a/b/up");
             fs::create_directory_symlink(base + "root", base + "root/a/top");
             return base + "root";
         },
         {"0 a/", "1 a/b/", "2 a/b/up/", "2 a/b/x.pb", "1 a/top/"}},
        {"names that are not UTF-8, hold a line end or start with a dash",
         [](const std::string& base) {
             fs::create_directory(base + "root");
             // "-dir" is a file without an extension here, so it is missing from the expected
             // items. The folder "-n" stands between "--help.pbi" and "-rf.pb": folders are sorted
             // among the files by name, not put in front.
             for (const char* name : {"bad\xFF\xFE.pb", "two\nlines.pb", "-rf.pb", "--help.pbi", "-dir", "cr\r.pbp"})
                 Touch(base + "root/" + name);
             fs::create_directory(base + "root/-n");
             Touch(base + "root/-n/-e.pb");
             return base + "root";
         },
         {"0 --help.pbi", "0 -n/", "1 -n/-e.pb", "0 -rf.pb", "0 bad\xFF\xFE.pb", "0 cr\r.pbp", "0 two\nlines.pb"}},
        {"twenty levels of folders",
         [](const std::string& base) {
             fs::create_directories(base + "root/" + Deep(20));
             Touch(base + "root/" + Deep(20) + "leaf.pb");
             return base + "root";
         },
         DeepItems(20)},
    };
    return cases;
}

TEST(SourceTreeBadInput, ShowsWhatCanBeShown)
{
    for (const LibraryCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        // A new folder for each row, so no row sees another's files. Declared before the window
        // and the tree, it is removed after both are gone.
        QTemporaryDir temp;
        ASSERT_TRUE(temp.isValid());
        const std::string base = temp.path().toStdString() + "/";
        const std::string root = c.setup(base);
        QWidget window;
        SourceTree tree(2, &window, root);
        // The set-ups return the root without a slash at its end and the tree adds it, even when
        // the root is missing or no folder.
        EXPECT_EQ(tree.GetRootFolder(), root + "/");
        EXPECT_EQ(TreeItems(tree), c.expected);
        // Every item's path is the bytes on disk below the root.
        for (int i = 0; i < tree.ItemCount(); ++i) {
            tree.SelectIndex(i);
            // Cutting the expected item after its first blank removes the depth: "1 a/b/" becomes
            // "a/b/". Blanks or line ends later in a name do no harm.
            EXPECT_EQ(tree.GetSelectedPath(),
                      root + "/"
                          + c.expected[static_cast<std::size_t>(i)].substr(
                              c.expected[static_cast<std::size_t>(i)].find(' ') + 1));
            // A name that is not valid UTF-8 must still have some text to show.
            EXPECT_FALSE(tree.Control()->model()->data(tree.Control()->currentIndex()).toString().isEmpty());
        }
        // A second scan of the unchanged folder must neither double items nor lose any.
        tree.Refresh();
        EXPECT_EQ(tree.ItemCount(), static_cast<int>(c.expected.size()));
        // QTemporaryDir cannot remove names that are not UTF-8.
        std::error_code ignored;
        // The error_code form does not throw, and a row that made no "root" is no error. Links are
        // removed themselves, not followed, so the loops end here too.
        fs::remove_all(base + "root", ignored);
    }
}

} // namespace
