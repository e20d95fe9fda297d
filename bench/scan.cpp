// Scanning a library of 100,000 files in 10,000 folders into the tree, next to find(1) on the same tree.
#include "bench/median.h"
#include "library/source_tree.h"

#include <QApplication>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kTopFolders = 10;
constexpr int kSubFolders = 999;    // per top folder: 10 + 9,990 = 10,000 folders
constexpr int kFilesPerFolder = 10; // 100,000 files

// Reused between runs: a marker is written only once the library is complete.
std::string MakeLibrary()
{
    const std::string root = (fs::temp_directory_path() / "quillbox-bench-library").string() + "/";
    // root ends in a slash, so the marker lies inside the library and goes away with it.
    const std::string marker = root + ".complete";
    if (fs::exists(marker))
        return root;
    // A folder without the marker may be left from an interrupted run, and its remains would
    // change the item count.
    fs::remove_all(root);
    const auto fill = [](const std::string& folder, int n) {
        fs::create_directories(folder);
        for (int f = 0; f < kFilesPerFolder; ++f) {
            std::string name = "Snippet" + std::to_string(n) + "_" + std::to_string(f);
            // Files 0 to 7 alternate between .pb and .pbi, file 8 is an example and file 9 a text
            // file: eight plain sources in each folder of ten.
            name += f == 8 ? "_Example.pb" : f == 9 ? ".txt" : (f % 2 ? ".pbi" : ".pb");
            std::ofstream(folder + name, std::ios::binary) << "\xEF\xBB\xBF; snippet\r\n";
        }
    };
    // The number runs on across all folders, so file names do not repeat: Group0 gets 0, its
    // topics 1 to 999, and Group1 gets 1000.
    int n = 0;
    for (int t = 0; t < kTopFolders; ++t) {
        const std::string top = root + "Group" + std::to_string(t) + "/";
        fill(top, n++);
        for (int s = 0; s < kSubFolders; ++s)
            fill(top + "topic_" + std::to_string(s) + "/", n++);
    }
    std::ofstream(marker) << "done\n";
    return root;
}

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform when QApplication is constructed, so the default has to be in place
    // before that. A value set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const std::string root = MakeLibrary();
    QWidget window;

    const std::string findCommand = "find '" + root + "' > /dev/null";
    if (std::system(findCommand.c_str()) != 0) // warms the cache for both
        std::fprintf(stderr, "find failed\n");

    const auto constructStart = std::chrono::steady_clock::now();
    // Construction is timed once and apart from the Refresh runs, after find has already read the
    // folders.
    SourceTree tree(2, &window, root);
    const double construct = std::chrono::duration<double>(std::chrono::steady_clock::now() - constructStart).count();

    const int runs = 5;
    const double scan = MedianSeconds(runs, [&] { tree.Refresh(); });
    // This time includes starting a shell for each run, since std::system goes through one.
    const double find = MedianSeconds(runs, [&] {
        if (std::system(findCommand.c_str()) != 0)
            std::fprintf(stderr, "find failed\n");
    });

    std::printf("library: %s (%d items in the tree)\n", root.c_str(), tree.ItemCount());
    std::printf("construct-ms: %.1f\n", construct * 1000.0);
    std::printf("scan-ms: %.1f\n", scan * 1000.0);
    std::printf("find-ms: %.1f\n", find * 1000.0);
    // Below 1 the refresh beats find: 0.05 s against 0.10 s prints 0.50.
    std::printf("scan-vs-find: %.2f\n", find > 0 ? scan / find : 0.0);
    return 0;
}
