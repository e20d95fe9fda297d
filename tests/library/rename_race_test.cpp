// Renaming a pair while another program swaps its folder for a link to the outside, over and over.
#include "library/file_operations.h"
#include "library/scripted_user_dialogs.h"
#include "settings/ide_preferences.h"

#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <stdio.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

void Write(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string Read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> Names(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& item : fs::directory_iterator(folder))
        names.push_back(item.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string Example(const std::string& entry)
{
    return "\xEF\xBB\xBFXIncludeFile \"" + entry + "\"\r\n";
}

// Until stopped, exchanges the library's two names "Sub" (a real folder) and
// "Swap" (a link to the outside) as fast as the system allows.
class Swapper {
public:
    explicit Swapper(const std::string& folder)
        : dir_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)), thread_([this] { Run(); })
    {}
    ~Swapper()
    {
        stop_ = true;
        thread_.join();
        ::close(dir_);
    }

private:
    void Run()
    {
        while (!stop_)
            ::renameat2(dir_, "Sub", dir_, "Swap", RENAME_EXCHANGE);
    }

    int dir_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

TEST(RenameRace, ASwappedInLinkNeverSplitsThePairOrReachesOutside)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const fs::path base = temp.path().toStdString();
    const fs::path lib = base / "lib";
    const fs::path outside = base / "outside";
    fs::create_directories(lib / "Sub");
    fs::create_directories(outside);
    Write(lib / "Sub" / "Net.pbi", "; net\r\n");
    Write(lib / "Sub" / "Net_Example.pbi", Example("Net.pbi"));
    Write(outside / "Net.pbi", "; outside\r\n");
    Write(outside / "Net_Example.pbi", Example("Net.pbi"));
    Write(outside / "Web.pbi", "; outside too\r\n");
    fs::create_directory_symlink(outside, lib / "Swap");
    if (::renameat2(AT_FDCWD, (lib / "Sub").c_str(), AT_FDCWD, (lib / "Swap").c_str(), RENAME_EXCHANGE) != 0)
        GTEST_SKIP() << "the temporary folder's file system cannot exchange names";
    ::renameat2(AT_FDCWD, (lib / "Sub").c_str(), AT_FDCWD, (lib / "Swap").c_str(), RENAME_EXCHANGE);
    SetNewFileEncoding(FileEncoding::Utf8);

    library::ScriptedUserDialogs dialogs;
    library::FileOperations operations(
        dialogs, [](const std::string&) {}, lib.string() + "/");
    const std::vector<std::string> outsideNames = Names(outside);
    // Each round the race is lost or won anew: renaming by paths split the
    // pair, rewrote an outside example or left a temporary file in 374 to
    // 765 of 2000 rounds.
    std::string name = "Net";
    {
        Swapper swapper(lib.string());
        for (int round = 0; round < 500; ++round) {
            const std::string other = name == "Net" ? "Web" : "Net";
            dialogs.Forget();
            dialogs.AnswerText(QString::fromStdString(other + ".pbi"));
            const std::string folder = lib.string() + "/Sub/";
            if (!operations.RenameEntry(folder + name + ".pbi", folder + name + "_Example.pbi").empty())
                name = other;
        }
    }
    if (fs::is_symlink(lib / "Sub"))
        ::renameat2(AT_FDCWD, (lib / "Sub").c_str(), AT_FDCWD, (lib / "Swap").c_str(), RENAME_EXCHANGE);

    // Outside, nothing changed; inside, the pair kept together and named each other.
    EXPECT_EQ(Names(outside), outsideNames);
    EXPECT_EQ(Read(outside / "Net.pbi"), "; outside\r\n");
    EXPECT_EQ(Read(outside / "Net_Example.pbi"), Example("Net.pbi"));
    std::vector<std::string> inside = Names(lib / "Sub");
    ASSERT_EQ(inside.size(), 2u) << inside[0];
    const std::string entry = inside[0];
    EXPECT_EQ(inside[1], entry.substr(0, entry.size() - 4) + "_Example.pbi");
    EXPECT_EQ(Read(lib / "Sub" / entry), "; net\r\n");
    EXPECT_EQ(Read(lib / "Sub" / inside[1]), Example(entry));
    SetNewFileEncoding(FileEncoding::Ansi);
}

} // namespace
