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

FileRecord ReadOrReuse(const std::string& path, FileRecord* cached)
{
    if (cached != nullptr) {
        platform::FileStamp stamp;
        const bool regular = platform::RegularFileStamp(path, stamp);
        if (regular ? cached->stamp == stamp : cached->stamp.size == -1)
            return std::move(*cached);
    }
    return ReadFileRecord(path);
}

}  // namespace

std::vector<IndexedEntry> BuildEntries(const std::string& root, const std::vector<std::string>& paths,
                                       const std::atomic<bool>& cancel, std::vector<IndexedEntry>* cached)
{
    // A library that has not changed lists its entries in the cache's order: then no lookup is needed.
    bool sameOrder = cached != nullptr && cached->size() == paths.size();
    for (std::size_t i = 0; sameOrder && i < paths.size(); ++i)
        sameOrder = (*cached)[i].path == paths[i];
    std::unordered_map<std::string_view, IndexedEntry*> known;
    if (cached != nullptr && !sameOrder) {
        for (IndexedEntry& entry : *cached)
            known.emplace(entry.path, &entry);
    }
    std::vector<IndexedEntry> entries(paths.size());
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (;;) {
            const std::size_t i = next.fetch_add(1);
            if (i >= paths.size() || cancel.load(std::memory_order_relaxed))
                return;
            IndexedEntry* before = nullptr;
            if (sameOrder) {
                before = &(*cached)[i];
            } else if (const auto found = known.find(paths[i]); found != known.end()) {
                before = found->second;
            }
            // Only an entry of the same place may give up its path: the lookup compares against the others'.
            IndexedEntry entry = sameOrder ? IndexedEntry{std::move(before->path), std::move(before->lowerPath),
                                                          before->lowerNameStart, {}, {}}
                                           : EntryOfPath(root, paths[i]);
            entry.source = ReadOrReuse(paths[i], before ? &before->source : nullptr);
            entry.example = ReadOrReuse(library::ExampleFileOf(paths[i]), before ? &before->example : nullptr);
            entries[i] = std::move(entry);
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

std::vector<IndexedEntry> LoadOrBuildEntries(const std::string& root, const std::vector<std::string>& paths,
                                             const std::string& cacheFile, const std::atomic<bool>& cancel)
{
    std::vector<IndexedEntry> cached;
    if (!cacheFile.empty()) {
        // Mapped, not read: the texts stay in the page cache's copy of the file.
        auto mapping = std::make_shared<platform::MappedFile>();
        if (mapping->Open(cacheFile, std::numeric_limits<std::size_t>::max()))
            DecodeIndex(std::shared_ptr<const platform::MappedFile>(std::move(mapping)), root, cached);
    }
    // What the cache held, to tell afterwards whether it still says the same.
    std::vector<std::pair<platform::FileStamp, platform::FileStamp>> stamps;
    std::vector<std::string> cachedPaths;
    for (const IndexedEntry& entry : cached) {
        stamps.emplace_back(entry.source.stamp, entry.example.stamp);
        cachedPaths.push_back(entry.path);
    }
    std::vector<IndexedEntry> entries = BuildEntries(root, paths, cancel, &cached);
    if (cacheFile.empty() || cancel.load())
        return entries;
    bool same = stamps.size() == entries.size();
    for (std::size_t i = 0; same && i < entries.size(); ++i) {
        same = cachedPaths[i] == entries[i].path && stamps[i].first == entries[i].source.stamp &&
               stamps[i].second == entries[i].example.stamp;
    }
    if (!same)
        platform::WriteFileAtomically(cacheFile, EncodeIndex(root, entries));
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

FindIndex::~FindIndex() { StopWorker(); }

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
        QMetaObject::invokeMethod(this, [this, built, cancel] {
            if (cancel->load() || cancel != cancel_)
                return;
            entries_ = std::move(*built);
            textReady_ = true;
            lastTerms_.clear();  // the text may match where the names did not
            lastMatches_.clear();
            Q_EMIT Ready();
        }, Qt::QueuedConnection);
    });
}

}  // namespace find
