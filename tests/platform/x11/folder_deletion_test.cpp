// Deleting a folder tree while another program swaps a folder inside it for a link to the outside.
#include "platform/file_system.h"
#include "tests/name_swapper.h"

#include <QTemporaryDir>
#include <atomic>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <stdio.h>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

void Touch(const fs::path& path)
{
    std::ofstream(path, std::ios::binary) << "x";
}

TEST(FolderDeletion, SwappedInLinkNeverLeadsOutside)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const fs::path base = temp.path().toStdString();
    const fs::path outside = base / "outside";
    fs::create_directories(outside / "inner");
    for (int i = 0; i < 20; ++i) {
        Touch(outside / ("precious" + std::to_string(i) + ".pb"));
        Touch(outside / "inner" / ("precious" + std::to_string(i) + ".pb"));
    }
    const auto outsideFiles = [&] {
        int count = 0;
        for (const auto& item : fs::recursive_directory_iterator(outside))
            count += item.is_regular_file() ? 1 : 0;
        return count;
    };
    const int before = outsideFiles();

    // A file system that cannot exchange two names would let the rounds below pass without any race.
    const fs::path probe = base / "probe";
    fs::create_directories(probe / "sub");
    fs::create_directory_symlink(outside, probe / "swap");
    if (::renameat2(AT_FDCWD, (probe / "sub").c_str(), AT_FDCWD, (probe / "swap").c_str(), RENAME_EXCHANGE) != 0)
        GTEST_SKIP() << "the temporary folder's file system cannot exchange names";
    ASSERT_TRUE(fs::is_symlink(probe / "sub"));

    // Each round the race is lost or won anew; a walk that checks names and
    // then opens them lost it within 180 rounds in each of ten runs.
    const fs::path doomed = base / "doomed";
    for (int round = 0; round < 500; ++round) {
        SCOPED_TRACE(round);
        fs::create_directories(doomed / "sub" / "deeper");
        for (int i = 0; i < 5; ++i) {
            Touch(doomed / "sub" / ("own" + std::to_string(i) + ".pb"));
            Touch(doomed / "sub" / "deeper" / ("own" + std::to_string(i) + ".pb"));
        }
        fs::create_directory_symlink(outside, doomed / "swap");
        {
            NameSwapper swapper(doomed.string(), "sub", "swap");
            platform::DeleteFolderTree(doomed.string());
        }
        ASSERT_EQ(outsideFiles(), before);
        // What the swapping kept from the delete goes now, links as links.
        fs::remove_all(doomed);
    }
}

} // namespace
