// Finding in a library of 10,000 entries in 1,000 folders (over 100 MB of text), next to ripgrep on the same folder.
#include "bench/median.h"
#include "app/dispatch.h"
#include "app/find_field.h"
#include "app/main_window.h"
#include "find/find_index.h"
#include "find/index_cache.h"
#include "library/library_scan.h"
#include "library/source_tree.h"
#include "platform/cache_folder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QEventLoop>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kTopFolders = 10;
constexpr int kSubFolders = 99;       // per top folder: 10 + 990 = 1,000 folders
constexpr int kEntriesPerFolder = 10; // 10,000 entries
constexpr int kProceduresPerEntry = 48;
// Occurs in a few entries only: the full-text query.
constexpr const char* kRareWord = "Quokkamatic";

const char* const kWords[] = {"buffer", "window", "gadget", "socket", "string", "vector", "matrix", "image",
                              "sprite", "sound",  "thread", "mutex",  "file",   "folder", "packet", "client",
                              "server", "parser", "token",  "record", "list",   "map",    "array",  "cache"};

struct Random {
    std::uint64_t state;
    std::uint32_t Next()
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<std::uint32_t>(state >> 33);
    }
    const char* Word() { return kWords[Next() % (sizeof kWords / sizeof kWords[0])]; }
};

std::string EntryText(int n, Random& random)
{
    std::string text = "; Snippet " + std::to_string(n) + "\r\n\r\n";
    for (int p = 0; p < kProceduresPerEntry; ++p) {
        const std::string name = std::string(random.Word()) + "_" + random.Word() + std::to_string(n * 100 + p);
        text += "Procedure.i " + name + "(*" + random.Word() + ".i, " + random.Word() + "$)\r\n";
        text += "  Protected result.i = Len(" + std::string(random.Word()) + "$) * "
            + std::to_string(random.Next() % 997) + "\r\n";
        text += "  ; keeps the " + std::string(random.Word()) + " of the " + random.Word() + " in step\r\n";
        text += "  If result > 100 : result - 100 : EndIf\r\n";
        if (n % 2000 == 7 && p == 3)
            text += "  ; " + std::string(kRareWord) + " mode\r\n";
        text += "  ProcedureReturn result\r\nEndProcedure\r\n\r\n";
    }
    return text;
}

// Reused between runs: a marker is written only once the library is complete.
std::string MakeLibrary(std::uint64_t& textBytes)
{
    const std::string root = (fs::temp_directory_path() / "quillbox-bench-find-library").string() + "/";
    const std::string marker = root + ".complete";
    textBytes = 0;
    if (!fs::exists(marker)) {
        fs::remove_all(root);
        Random random{42};
        int n = 0;
        for (int t = 0; t < kTopFolders; ++t) {
            for (int s = -1; s < kSubFolders; ++s) {
                const std::string folder =
                    root + "Group" + std::to_string(t) + "/" + (s < 0 ? "" : "topic_" + std::to_string(s) + "/");
                fs::create_directories(folder);
                for (int e = 0; e < kEntriesPerFolder; ++e, ++n)
                    std::ofstream(folder + "Snippet" + std::to_string(n) + ".pbi", std::ios::binary)
                        << EntryText(n, random);
            }
        }
        std::ofstream(marker) << "done\n";
    }
    for (const auto& item : fs::recursive_directory_iterator(root)) {
        if (item.is_regular_file() && item.path().extension() == ".pbi")
            textBytes += item.file_size();
    }
    return root;
}

double Shell(const std::string& command, int runs)
{
    return MedianSeconds(runs, [&] {
        if (std::system(command.c_str()) < 0)
            std::fprintf(stderr, "could not run: %s\n", command.c_str());
    });
}

std::vector<std::string> EntryPaths(const std::string& root)
{
    std::vector<library::LibraryItem> items;
    library::ScanLibrary(root, 0, items);
    std::vector<std::string> paths;
    for (const library::LibraryItem& item : items) {
        if (!item.isFolder)
            paths.push_back(item.path);
    }
    return paths;
}

// One start from the cache in this new process, as Quillbox starts: nothing
// of the index's is warm but the page cache (no heap, no threads). Prints
// its milliseconds.
int CachedStart(const std::string& root, const std::string& cacheFile)
{
    const std::vector<std::string> paths = EntryPaths(root);
    const std::atomic<bool> cancel{false};
    const auto start = std::chrono::steady_clock::now();
    const std::vector<find::IndexedEntry> entries = find::LoadOrBuildEntries(root, paths, cacheFile, cancel);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("%.3f\n", ms);
    return entries.size() == paths.size() ? 0 : 1;
}

std::size_t IndexBytes(const std::vector<find::IndexedEntry>& entries)
{
    std::size_t bytes = entries.capacity() * sizeof(find::IndexedEntry);
    for (const find::IndexedEntry& e : entries) {
        bytes += e.path.capacity() + e.lowerPath.capacity();
        for (const find::FileRecord* f : {&e.source, &e.example}) {
            // A block of its own is one allocation with its shared count in front.
            bytes += f->OwnedBytes() > 0 ? f->OwnedBytes() + 16 : 0;
        }
    }
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--cached-start") == 0)
        return CachedStart(argv[2], argv[3]);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CACHE_HOME", (home.path() + "/cache").toUtf8());
    QApplication app(argc, argv);
    std::uint64_t textBytes = 0;
    const std::string root = MakeLibrary(textBytes);

    const std::vector<std::string> paths = EntryPaths(root);

    const std::string rgCount = "rg -i -c -F " + std::string(kRareWord) + " '" + root + "' > /dev/null";
    const std::string rgList = "rg -i -l -F " + std::string(kRareWord) + " '" + root + "' > /dev/null";
    Shell(rgCount, 1); // warms the page cache for everyone
    const double rgCountSeconds = Shell(rgCount, 5);
    const double rgListSeconds = Shell(rgList, 5);

    const std::atomic<bool> cancel{false};
    std::vector<find::IndexedEntry> entries;
    // The index a run before built is freed outside the timing: a real start has none to free.
    const auto build = [&](const std::string& cacheFile) {
        std::vector<double> times;
        for (int run = 0; run < 3; ++run) {
            entries = std::vector<find::IndexedEntry>();
            const auto start = std::chrono::steady_clock::now();
            entries = find::LoadOrBuildEntries(root, paths, cacheFile, cancel);
            times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        return Median(std::move(times));
    };
    const double cold = build("");
    const std::size_t indexBytes = IndexBytes(entries);
    const std::string cacheFile = find::CacheFileOf(home.path().toStdString() + "/", root);
    find::LoadOrBuildEntries(root, paths, cacheFile, cancel); // writes the cache
    const double cached = build(cacheFile);
    // The runs above share one process, whose heap and threads the cold
    // builds before them have warmed; a real start has neither.
    std::vector<double> starts;
    for (int run = 0; run < 3; ++run) {
        QProcess child;
        child.start(
            QCoreApplication::applicationFilePath(),
            {QStringLiteral("--cached-start"), QString::fromStdString(root), QString::fromStdString(cacheFile)});
        bool ok = false;
        const double ms =
            child.waitForFinished(120000) && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0
            ? child.readAllStandardOutput().trimmed().toDouble(&ok)
            : 0.0;
        if (!ok) {
            std::fprintf(stderr, "bench_find: the start from the cache in a process of its own failed\n");
            return 1;
        }
        starts.push_back(ms);
    }

    // From Rebuild to Ready, as the find field starts the index: with no
    // cache, and on a first start, which writes one after Ready. Taken in
    // turns; each first start's cache is written whole before the next run.
    const std::string cacheFolder = home.path().toStdString() + "/first-start/";
    QDir().mkpath(QString::fromStdString(cacheFolder));
    const auto timeToReady = [&](const std::string& folder) {
        QFile::remove(QString::fromStdString(find::CacheFileOf(folder, root)));
        find::FindIndex index;
        QEventLoop loop;
        QObject::connect(&index, &find::FindIndex::Ready, &loop, &QEventLoop::quit);
        QObject::connect(&index, &find::FindIndex::CacheWritten, &loop, &QEventLoop::quit);
        QTimer::singleShot(60000, &loop, &QEventLoop::quit); // a write that fails says nothing
        const auto start = std::chrono::steady_clock::now();
        index.Rebuild(root, paths, folder);
        loop.exec();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!folder.empty())
            loop.exec(); // until the cache is written
        return seconds;
    };
    std::vector<double> readyCold, readyFirst;
    for (int run = 0; run < 3; ++run) {
        readyCold.push_back(timeToReady(""));
        readyFirst.push_back(timeToReady(cacheFolder));
    }

    // From a keystroke to the updated tree, in the program's own window.
    MainWindow window(WindowMode::StandAlone, root);
    Dispatcher dispatcher(window);
    dispatcher.ConnectEvents();
    auto* field = new FindField(window, dispatcher);
    window.show();
    QEventLoop waiting;
    QObject::connect(&field->Index(), &find::FindIndex::Ready, &waiting, &QEventLoop::quit);
    QObject::connect(&field->Index(), &find::FindIndex::CacheWritten, &waiting, &QEventLoop::quit);
    field->BuildIndex();
    if (!field->Index().TextReady())
        waiting.exec();
    // The keystrokes are timed once the cache is written: a first start
    // writes it in the second after Ready, beside the first searches.
    if (!QFile::exists(QString::fromStdString(find::CacheFileOf(platform::CacheFolder(), root))))
        waiting.exec();
    if (!field->Index().TextReady()) {
        std::fprintf(stderr, "bench_find: the index was not ready\n");
        return 1;
    }
    field->Open();
    const auto type = [&](const QString& text) {
        const auto start = std::chrono::steady_clock::now();
        field->Field()->setText(text);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    std::vector<double> fullText;
    for (int run = 0; run < 5; ++run) {
        // A query the word does not narrow, so that every text is searched again.
        type(QStringLiteral("sprite"));
        fullText.push_back(type(QString::fromLatin1(kRareWord)));
    }
    const std::size_t found = field->MatchingItems().size();
    std::vector<double> keystrokes;
    for (const char* query : {"socket", "gadget", "Quokka", "sprite_map", "buffer cache", "Group3 client", "HttpGet"}) {
        type(QString());
        const QString q = QString::fromLatin1(query);
        for (int i = 1; i <= q.size(); ++i)
            keystrokes.push_back(type(q.left(i)));
    }

    std::printf("library: %s, %zu entries, %.1f MB of text\n", root.c_str(), paths.size(), textBytes / 1e6);
    std::printf("rg-count-ms: %.1f\n", rgCountSeconds * 1000.0);
    std::printf("rg-list-ms: %.1f\n", rgListSeconds * 1000.0);
    std::printf("index-cold-ms: %.1f\n", cold * 1000.0);
    std::printf("find-full-text-ms: %.1f (%zu entries found)\n", Median(fullText) * 1000.0, found);
    std::printf("find-vs-rg: %.3f\n", Median(fullText) / rgListSeconds);
    std::printf("find-keystroke-ms: %.1f\n", Median(keystrokes) * 1000.0);
    std::printf("index-vs-rg: %.2f\n", cold / rgCountSeconds);
    std::printf("index-cached-ms: %.1f\n", cached * 1000.0);
    std::printf("index-cached-start-ms: %.1f\n", Median(starts));
    std::printf("index-first-start-ms: %.1f (no cache: %.1f)\n", Median(readyFirst) * 1000.0,
                Median(readyCold) * 1000.0);
    std::printf("index-first-start-vs-cold: %.2f\n", Median(readyFirst) / Median(readyCold));
    std::printf("index-mb: %.1f (%.3f times the text)\n", indexBytes / 1e6,
                static_cast<double>(indexBytes) / static_cast<double>(textBytes));
    return 0;
}
