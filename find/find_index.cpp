// Building the find index: entries are read in parallel, then handed to the GUI thread at once.
#include "find/find_index.h"

#include "find/countdown.h"
#include "find/index_cache.h"
#include "library/entry_names.h"
#include "platform/file_stamper.h"

#include <QMetaObject>
#include <algorithm>
#include <functional>
#include <limits>
#include <unordered_map>

namespace find {

namespace {

// The file's record from cached while the file's stamp, as taken before
// (size -1: no regular file), is the one it was read with, else read anew
// from pathOf(); reused tells which. The path is made only when needed:
// making an example's costs a fourth of its stamp.
template <typename PathOf>
FileRecord ReadOrReuse(const PathOf& pathOf, const platform::FileStamp* taken, FileRecord* cached, bool& reused)
{
    reused = false;
    if (cached != nullptr && taken != nullptr
        && (taken->size == -1 ? cached->stamp.size == -1 : cached->stamp == *taken)) {
        reused = true;
        return std::move(*cached);
    }
    return ReadFileRecord(pathOf());
}

// What a cache knows of one entry: mine says whether its path may be taken.
struct Known {
    IndexedEntry* entry = nullptr;
    bool mine = false;
};

// The example of each entry: where ExampleFileOf puts it, unless odd names another.
struct ExamplePaths {
    const std::vector<std::string>& paths;
    const std::vector<std::string>* odd = nullptr;

    std::string operator()(std::size_t i) const
    {
        return odd != nullptr && i < odd->size() && !(*odd)[i].empty() ? (*odd)[i] : library::ExampleFileOf(paths[i]);
    }
};

// One entry: from before where its files' stamps, taken (source and
// example; nullptr when none were taken), say it may be, else read anew.
// example() makes the example's path.
template <typename ExampleOf>
IndexedEntry ReadEntry(const std::string& root, const std::string& path, const ExampleOf& example, Known before,
                       const platform::FileStamp* taken, char& reused)
{
    if (before.entry != nullptr && before.entry->path != path)
        before = {};
    IndexedEntry entry = before.mine ? IndexedEntry{std::move(before.entry->path),
                                                    std::move(before.entry->lowerPath),
                                                    before.entry->lowerNameStart,
                                                    {},
                                                    {}}
                                     : EntryOfPath(root, path);
    bool sourceReused = false;
    bool exampleReused = false;
    entry.source =
        ReadOrReuse([&] { return path; }, taken, before.entry ? &before.entry->source : nullptr, sourceReused);
    entry.example = ReadOrReuse(example, taken ? taken + 1 : nullptr, before.entry ? &before.entry->example : nullptr,
                                exampleReused);
    reused = sourceReused && exampleReused;
    return entry;
}

// Entries a thread takes at once: about a folder's worth, so that the
// stamps of one folder are taken by one thread with the folder held open.
constexpr std::size_t kChunk = 16;

// Reads every entry, or takes it from known(i, scratch), on every core.
// Without open, nothing is known and every file is read. With it, the same
// threads first take the stamps of every entry and example, folder by folder,
// while the calling thread runs open, which readies known and says whether it
// knows anything. reused[i] is set when the entry came whole from there;
// read, when given, counts the entries done.
template <typename KnownOf>
std::vector<IndexedEntry> Build(const std::string& root, const std::vector<std::string>& paths,
                                const ExamplePaths& examples, const std::atomic<bool>& cancel,
                                const std::function<bool()>& open, const KnownOf& known, std::vector<char>& reused,
                                std::atomic<std::size_t>* read)
{
    std::vector<IndexedEntry> entries;
    reused.assign(paths.size(), 0);
    const std::size_t chunks = (paths.size() + kChunk - 1) / kChunk;
    enum : int { kOpening, kKnown, kNothingKnown };
    std::atomic<int> state{open ? kOpening : kNothingKnown};
    // The entries are built once open is done and their places are made. On
    // a new process's fresh memory making those takes milliseconds, so the
    // first thread done with the stamps makes them while the cache is checked.
    Countdown unready(open ? 2 : 0);
    std::atomic_flag making = ATOMIC_FLAG_INIT;
    const auto ready = [&] { unready.CountDown(); };
    std::vector<platform::FileStamp> stamps(open ? 2 * paths.size() : 0);
    std::atomic<std::size_t> nextStamps{0};
    Countdown unstamped(static_cast<std::ptrdiff_t>(chunks));
    // Stops taking stamps as soon as nothing is known: then nobody asks for them.
    const auto takeStamps = [&] {
        platform::FileStamper stamper;
        for (std::size_t c; state.load() != kNothingKnown && (c = nextStamps.fetch_add(1)) < chunks;) {
            for (std::size_t i = c * kChunk; i < std::min(paths.size(), (c + 1) * kChunk); ++i) {
                if (!stamper.Stamp(paths[i], stamps[2 * i]))
                    stamps[2 * i] = {};
                if (!stamper.Stamp(examples(i), stamps[2 * i + 1]))
                    stamps[2 * i + 1] = {};
            }
            unstamped.CountDown();
        }
    };
    const unsigned helpers = std::min<unsigned>(std::max(1u, std::thread::hardware_concurrency()), 16u) - 1;
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        if (open) {
            takeStamps();
            if (!making.test_and_set()) {
                entries.resize(paths.size());
                ready();
            }
        }
        unready.Wait();
        const bool anyKnown = state.load() == kKnown;
        if (anyKnown)
            unstamped.Wait();
        IndexedEntry scratch;
        for (std::size_t from; (from = next.fetch_add(kChunk)) < paths.size();) {
            for (std::size_t i = from; i < std::min(paths.size(), from + kChunk); ++i) {
                if (cancel.load(std::memory_order_relaxed))
                    return;
                entries[i] = ReadEntry(
                    root, paths[i], [&] { return examples(i); }, anyKnown ? known(i, scratch) : Known{},
                    anyKnown ? &stamps[2 * i] : nullptr, reused[i]);
                if (read != nullptr)
                    read->fetch_add(1, std::memory_order_relaxed);
            }
        }
    };
    if (!open)
        entries.resize(paths.size());
    std::vector<std::thread> threads;
    for (unsigned h = 0; h < helpers && h + 1 < paths.size(); ++h)
        threads.emplace_back(work);
    if (open) {
        state = open() ? kKnown : kNothingKnown;
        ready();
    }
    work();
    for (std::thread& t : threads)
        t.join();
    return entries;
}

std::vector<IndexedEntry> BuildFresh(const std::string& root, const std::vector<std::string>& paths,
                                     const ExamplePaths& examples, const std::atomic<bool>& cancel,
                                     std::vector<char>& reused, std::atomic<std::size_t>* read = nullptr)
{
    return Build(
        root, paths, examples, cancel, {}, [](std::size_t, IndexedEntry&) { return Known{}; }, reused, read);
}

// The tree keeps every path, and a finished index is looked up by entry
// number: its copies would be a tenth of the memory that is not text.
void DropPaths(std::vector<IndexedEntry>& entries)
{
    for (IndexedEntry& entry : entries)
        std::string().swap(entry.path);
}

} // namespace

std::vector<IndexedEntry> BuildEntries(const std::string& root, const std::vector<std::string>& paths,
                                       const std::atomic<bool>& cancel, std::vector<IndexedEntry>* cached)
{
    std::vector<char> reused;
    const ExamplePaths examples{paths};
    if (cached == nullptr)
        return BuildFresh(root, paths, examples, cancel, reused);
    bool sameOrder = false;
    std::unordered_map<std::string_view, IndexedEntry*> byPath;
    const auto open = [&] {
        // A library that has not changed lists its entries in the cache's order: then no lookup is needed.
        sameOrder = cached->size() == paths.size();
        for (std::size_t i = 0; sameOrder && i < paths.size(); ++i)
            sameOrder = (*cached)[i].path == paths[i];
        if (!sameOrder) {
            for (IndexedEntry& entry : *cached)
                byPath.emplace(entry.path, &entry);
        }
        return true;
    };
    // Only an entry in its own place may give up its path: the lookup compares against the others'.
    return Build(
        root, paths, examples, cancel, open,
        [&](std::size_t i, IndexedEntry&) {
            if (sameOrder)
                return Known{&(*cached)[i], true};
            const auto found = byPath.find(paths[i]);
            return found != byPath.end() ? Known{found->second, false} : Known{};
        },
        reused, nullptr);
}

std::vector<IndexedEntry> LoadOrBuildEntries(const std::string& root, const std::vector<std::string>& paths,
                                             const std::string& cacheFile, const std::atomic<bool>& cancel,
                                             std::atomic<std::size_t>* read,
                                             const std::vector<std::string>* oddExamples)
{
    std::vector<char> reused;
    const ExamplePaths examples{paths, oddExamples};
    if (cacheFile.empty()) {
        std::vector<IndexedEntry> entries = BuildFresh(root, paths, examples, cancel, reused, read);
        DropPaths(entries);
        return entries;
    }
    // Mapped, not read: the texts stay in the page cache's copy of the file.
    auto mapping = std::make_shared<platform::MappedFile>();
    IndexFile file;
    bool sameOrder = false;
    std::atomic<bool> broken{false};
    std::vector<IndexedEntry> cached;
    std::unordered_map<std::string_view, IndexedEntry*> byPath;
    // Runs while the other threads take the files' stamps.
    const auto open = [&] {
        if (!mapping->Open(cacheFile, std::numeric_limits<std::size_t>::max())
            || !file.Open(mapping->Bytes(), mapping, root))
            return false;
        sameOrder = file.Count() == paths.size();
        for (std::size_t i = 0; sameOrder && i < paths.size(); ++i)
            sameOrder = file.PathAt(i) == paths[i];
        // The cache's entries in the tree's order: each is taken apart right where its files are checked.
        if (sameOrder)
            return true;
        // Otherwise the cache is taken apart whole and looked up by path.
        cached.resize(file.Count());
        IndexFile::ForEachShare(cached.size(), [&](std::size_t from, std::size_t to) {
            for (std::size_t i = from; i < to; ++i) {
                if (!file.EntryAt(i, cached[i]))
                    broken = true;
            }
        });
        if (broken)
            return false;
        for (IndexedEntry& entry : cached)
            byPath.emplace(entry.path, &entry);
        return true;
    };
    std::vector<IndexedEntry> entries = Build(
        root, paths, examples, cancel, open,
        [&](std::size_t i, IndexedEntry& scratch) {
            if (!sameOrder) {
                const auto found = byPath.find(paths[i]);
                return found != byPath.end() ? Known{found->second, false} : Known{};
            }
            if (!file.EntryAt(i, scratch)) {
                broken = true;
                return Known{};
            }
            return Known{&scratch, true};
        },
        reused, read);
    if (sameOrder && broken) // whole and ours, yet not readable: trusted in nothing
        entries = BuildFresh(root, paths, examples, cancel, reused, read);
    if (cancel.load())
        return entries;
    const bool same = sameOrder && !broken && std::all_of(reused.begin(), reused.end(), [](char r) { return r != 0; });
    if (!same)
        platform::WriteFileAtomically(cacheFile, EncodeIndex(root, entries));
    DropPaths(entries);
    return entries;
}

std::vector<Match> FindIndex::Find(const Query& query)
{
    const bool narrows = Narrows(lastTerms_, query.terms);
    std::vector<Match> matches = FindMatches(entries_, query, textReady_, narrows ? &lastMatches_ : nullptr);
    lastTerms_ = query.terms;
    lastMatches_.clear();
    for (const Match& m : matches)
        lastMatches_.push_back(m.entry);
    std::sort(lastMatches_.begin(), lastMatches_.end());
    return matches;
}

FindIndex::FindIndex(QObject* parent) : QObject(parent) {}

FindIndex::~FindIndex()
{
    StopWorker();
}

void FindIndex::StopWorker()
{
    if (cancel_)
        cancel_->store(true);
    if (worker_ && worker_->joinable())
        worker_->join();
    worker_.reset();
    cancel_.reset();
}

void FindIndex::Rebuild(const std::string& root, const std::vector<std::string>& paths, const std::string& cacheFolder,
                        const std::vector<std::string>& oddExamples)
{
    StopWorker();
    entries_.clear();
    lastTerms_.clear();
    lastMatches_.clear();
    entries_.reserve(paths.size());
    for (const std::string& path : paths)
        entries_.push_back(EntryOfPath(root, path));
    textReady_ = false;

    cancel_ = std::make_shared<std::atomic<bool>>(false);
    // Without a root there is no library to keep a cache of.
    const std::string cacheFile = root.empty() ? std::string() : CacheFileOf(cacheFolder, root);
    read_ = std::make_shared<std::atomic<std::size_t>>(0);
    worker_ =
        std::make_unique<std::thread>([this, root, paths, oddExamples, cacheFile, cancel = cancel_, read = read_] {
            auto built = std::make_shared<std::vector<IndexedEntry>>(
                LoadOrBuildEntries(root, paths, cacheFile, *cancel, read.get(), &oddExamples));
            if (cancel->load())
                return;
            // Delivered on the GUI thread; dropped with this object if it goes first.
            QMetaObject::invokeMethod(
                this,
                [this, built, cancel] {
                    if (cancel->load() || cancel != cancel_)
                        return;
                    entries_ = std::move(*built);
                    textReady_ = true;
                    lastTerms_.clear(); // the text may match where the names did not
                    lastMatches_.clear();
                    Q_EMIT Ready();
                },
                Qt::QueuedConnection);
        });
}

} // namespace find
