// Building the find index: entries are read in parallel, then handed to the GUI thread at once.
#include "find/find_index.h"

#include "find/index_cache.h"
#include "library/entry_names.h"

#include <QMetaObject>
#include <algorithm>
#include <limits>
#include <unordered_map>

namespace find {

namespace {

// The file's record from cached while the file's stamp is the one it was
// read with, else read anew; reused tells which.
FileRecord ReadOrReuse(const std::string& path, FileRecord* cached, bool& reused)
{
    reused = false;
    if (cached != nullptr) {
        platform::FileStamp stamp;
        const bool regular = platform::RegularFileStamp(path, stamp);
        if (regular ? cached->stamp == stamp : cached->stamp.size == -1) {
            reused = true;
            return std::move(*cached);
        }
    }
    return ReadFileRecord(path);
}

// What a cache knows of one entry: mine says whether its path may be taken.
struct Known {
    IndexedEntry* entry = nullptr;
    bool mine = false;
};

// Reads every entry, or takes it from known(i, scratch), on every core.
// reused[i] is set when the entry came whole from there.
template <typename KnownOf>
std::vector<IndexedEntry> Build(const std::string& root, const std::vector<std::string>& paths,
                                const std::atomic<bool>& cancel, const KnownOf& known, std::vector<char>& reused)
{
    std::vector<IndexedEntry> entries(paths.size());
    reused.assign(paths.size(), 0);
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        IndexedEntry scratch;
        for (;;) {
            const std::size_t i = next.fetch_add(1);
            if (i >= paths.size() || cancel.load(std::memory_order_relaxed))
                return;
            Known before = known(i, scratch);
            if (before.entry != nullptr && before.entry->path != paths[i])
                before = {};
            IndexedEntry entry = before.mine ? IndexedEntry{std::move(before.entry->path),
                                                            std::move(before.entry->lowerPath),
                                                            before.entry->lowerNameStart,
                                                            {},
                                                            {}}
                                             : EntryOfPath(root, paths[i]);
            bool sourceReused = false;
            bool exampleReused = false;
            entry.source = ReadOrReuse(paths[i], before.entry ? &before.entry->source : nullptr, sourceReused);
            entry.example = ReadOrReuse(library::ExampleFileOf(paths[i]),
                                        before.entry ? &before.entry->example : nullptr, exampleReused);
            entries[i] = std::move(entry);
            reused[i] = sourceReused && exampleReused;
        }
    };
    const unsigned helpers = std::min<unsigned>(std::max(1u, std::thread::hardware_concurrency()), 16u) - 1;
    std::vector<std::thread> threads;
    for (unsigned h = 0; h < helpers && h + 1 < paths.size(); ++h)
        threads.emplace_back(work);
    work();
    for (std::thread& t : threads)
        t.join();
    return entries;
}

std::vector<IndexedEntry> BuildFresh(const std::string& root, const std::vector<std::string>& paths,
                                     const std::atomic<bool>& cancel, std::vector<char>& reused)
{
    return Build(
        root, paths, cancel, [](std::size_t, IndexedEntry&) { return Known{}; }, reused);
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
    if (cached == nullptr)
        return BuildFresh(root, paths, cancel, reused);
    // A library that has not changed lists its entries in the cache's order: then no lookup is needed.
    bool sameOrder = cached->size() == paths.size();
    for (std::size_t i = 0; sameOrder && i < paths.size(); ++i)
        sameOrder = (*cached)[i].path == paths[i];
    std::unordered_map<std::string_view, IndexedEntry*> byPath;
    if (!sameOrder) {
        for (IndexedEntry& entry : *cached)
            byPath.emplace(entry.path, &entry);
    }
    // Only an entry in its own place may give up its path: the lookup compares against the others'.
    return Build(
        root, paths, cancel,
        [&](std::size_t i, IndexedEntry&) {
            if (sameOrder)
                return Known{&(*cached)[i], true};
            const auto found = byPath.find(paths[i]);
            return found != byPath.end() ? Known{found->second, false} : Known{};
        },
        reused);
}

std::vector<IndexedEntry> LoadOrBuildEntries(const std::string& root, const std::vector<std::string>& paths,
                                             const std::string& cacheFile, const std::atomic<bool>& cancel)
{
    std::vector<char> reused;
    if (cacheFile.empty()) {
        std::vector<IndexedEntry> entries = BuildFresh(root, paths, cancel, reused);
        DropPaths(entries);
        return entries;
    }
    // Mapped, not read: the texts stay in the page cache's copy of the file.
    auto mapping = std::make_shared<platform::MappedFile>();
    IndexFile file;
    const bool opened =
        mapping->Open(cacheFile, std::numeric_limits<std::size_t>::max()) && file.Open(mapping->Bytes(), mapping, root);
    bool sameOrder = opened && file.Count() == paths.size();
    for (std::size_t i = 0; sameOrder && i < paths.size(); ++i)
        sameOrder = file.PathAt(i) == paths[i];
    std::vector<IndexedEntry> entries;
    bool same = false;
    if (sameOrder) {
        // The cache's entries in the tree's order: each is taken apart right where its files are checked.
        std::atomic<bool> broken{false};
        entries = Build(
            root, paths, cancel,
            [&](std::size_t i, IndexedEntry& scratch) {
                if (!file.EntryAt(i, scratch)) {
                    broken = true;
                    return Known{};
                }
                return Known{&scratch, true};
            },
            reused);
        if (broken) // whole and ours, yet not readable: trusted in nothing
            entries = BuildFresh(root, paths, cancel, reused);
        same = !broken && std::all_of(reused.begin(), reused.end(), [](char r) { return r != 0; });
    } else {
        std::vector<IndexedEntry> cached(opened ? file.Count() : 0);
        std::atomic<bool> broken{false};
        IndexFile::ForEachShare(cached.size(), [&](std::size_t from, std::size_t to) {
            for (std::size_t i = from; i < to; ++i) {
                if (!file.EntryAt(i, cached[i]))
                    broken = true;
            }
        });
        if (broken)
            cached.clear();
        entries = BuildEntries(root, paths, cancel, &cached);
    }
    if (cancel.load())
        return entries;
    if (!same)
        platform::WriteFileAtomically(cacheFile, EncodeIndex(root, entries));
    DropPaths(entries);
    return entries;
}

std::vector<Match> FindIndex::Find(std::string_view query)
{
    std::vector<std::string> terms = QueryTerms(query);
    const bool narrows = Narrows(lastTerms_, terms);
    std::vector<Match> matches = FindMatches(entries_, query, textReady_, narrows ? &lastMatches_ : nullptr);
    lastTerms_ = std::move(terms);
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

void FindIndex::Rebuild(const std::string& root, const std::vector<std::string>& paths, const std::string& cacheFolder)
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
    const std::string cacheFile = CacheFileOf(cacheFolder, root);
    worker_ = std::make_unique<std::thread>([this, root, paths, cacheFile, cancel = cancel_] {
        auto built = std::make_shared<std::vector<IndexedEntry>>(LoadOrBuildEntries(root, paths, cacheFile, *cancel));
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
