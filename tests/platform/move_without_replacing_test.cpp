// Moving a path within one file system: it never replaces anything and tells why it did not move.
#include "platform/file_system.h"

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using platform::MoveOutcome;

namespace {

// Runs a table of moves, each in a newly filled temporary folder, and compares the outcome that
// MoveWithoutReplacing returns with the one in the row. After each call it also looks at the file
// and the empty folder that serve as occupied targets, so a move that replaced something fails the
// test even if it reported Taken. A last part moves a symbolic link.
TEST(MoveWithoutReplacing, NeverReplacesAndSaysWhy)
{
    const struct {
        const char* name;
        std::string from, to;
        MoveOutcome outcome;
    } rows[] = {
        {"file to a free name", "a.pb", "b.pb", MoveOutcome::Moved},
        {"onto a file", "a.pb", "taken.pb", MoveOutcome::Taken},
        {"onto an empty folder", "a.pb", "empty", MoveOutcome::Taken},
        {"folder onto an empty folder", "dir", "empty", MoveOutcome::Taken},
        {"folder into itself", "dir", "dir/inner/dir", MoveOutcome::IntoItself},
        {"folder with a trailing slash", "dir/", "moved/", MoveOutcome::Moved},
        {"nothing there", "gone.pb", "b.pb", MoveOutcome::Failed},
        {"into a missing folder", "a.pb", "nowhere/a.pb", MoveOutcome::Failed},
    };
    for (const auto& row : rows) {
        // Made anew for each row and removed at the end of it, so a row that moves a.pb or dir
        // away changes nothing for the next.
        QTemporaryDir temp;
        const std::string base = temp.path().toStdString() + "/";
        std::ofstream(base + "a.pb") << "a";
        std::ofstream(base + "taken.pb") << "taken";
        fs::create_directories(base + "dir/inner");
        fs::create_directory(base + "empty");
        fs::create_symlink(base + "dir", base + "link");
        EXPECT_EQ(platform::MoveWithoutReplacing(base + row.from, base + row.to), row.outcome) << row.name;
        // The 5 bytes are the text "taken"; with a.pb in its place the size would be 1.
        EXPECT_EQ(fs::file_size(base + "taken.pb"), 5u) << row.name;
        EXPECT_TRUE(fs::is_empty(base + "empty")) << row.name;
        // A move that did not happen must leave its source where it was. Only gone.pb never
        // existed, so for that row the expected value is false.
        if (row.outcome != MoveOutcome::Moved)
            EXPECT_EQ(fs::exists(fs::symlink_status(base + row.from)), std::string(row.name) != "nothing there")
                << row.name;
    }
    // A link moves as itself: the folder it leads to stays where it is.
    QTemporaryDir temp;
    const std::string base = temp.path().toStdString() + "/";
    fs::create_directory(base + "dir");
    fs::create_symlink(base + "dir", base + "link");
    ASSERT_EQ(platform::MoveWithoutReplacing(base + "link", base + "moved"), MoveOutcome::Moved);
    EXPECT_TRUE(fs::is_symlink(base + "moved"));
    // symlink_status does not follow links, so this holds only if dir is still a real folder.
    EXPECT_TRUE(fs::is_directory(fs::symlink_status(base + "dir")));
}

} // namespace
