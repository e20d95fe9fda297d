// Renaming a pair while another program swaps its folder for a link to the outside, over and over.
#include "library/file_operations.h"
#include "library/scripted_user_dialogs.h"
#include "settings/ide_preferences.h"
#include "tests/name_swapper.h"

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
    // The real folder, wherever the swaps put its name.
    const int held = ::open((lib / "Sub").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    const fs::path real = "/proc/self/fd/" + std::to_string(held);
    // Outside nothing changed; inside the pair kept together, the example
    // naming its entry, and no temporary file stayed.
    const auto intact = [&] {
        const std::vector<std::string> inside = Names(real);
        return Names(outside) == outsideNames && Read(outside / "Net.pbi") == "; outside\r\n"
            && Read(outside / "Net_Example.pbi") == Example("Net.pbi") && inside.size() == 2
            && inside[1] == inside[0].substr(0, inside[0].size() - 4) + "_Example.pbi"
            && Read(real / inside[0]) == "; net\r\n" && Read(real / inside[1]) == Example(inside[0]);
    };
    // Each round the race is lost or won anew: renaming by paths broke one
    // of these within 8 rounds in each of ten runs.
    std::string name = "Net";
    int brokenAt = -1; // the round that first broke any of them

    {
        NameSwapper swapper(lib.string(), "Sub", "Swap");
        for (int round = 0; round < 500; ++round) {
            const std::string other = name == "Net" ? "Web" : "Net";
            dialogs.Forget();
            dialogs.AnswerText(QString::fromStdString(other + ".pbi"));
            const std::string folder = lib.string() + "/Sub/";
            operations.RenameEntry(folder + name + ".pbi", folder + name + "_Example.pbi");
            if (!intact()) {
                brokenAt = round;
                break;
            }
            name = Names(real)[0].substr(0, 3);
        }
    }
    ::close(held);
    EXPECT_EQ(brokenAt, -1);
    SetNewFileEncoding(FileEncoding::Ansi);
}

} // namespace
