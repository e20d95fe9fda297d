// Building the find index: entries are read in parallel, then handed to the GUI thread at once.
#include "find/find_index.h"

#include "find/index_cache.h"
#include "library/entry_names.h"

#include <QMetaObject>
#include <algorithm>
#include <unordered_map>

namespace find {

namespace {

FileRecord ReadOrReuse(const std::string& path, const FileRecord* cached)
{
    if (cached != nullptr) {
        platform::FileStamp stamp;
        const bool regular = platform::RegularFileStamp(path, stamp);
        if (regular ? cached->stamp == stamp : cached->stamp.size == -1)
            return *cached;
    }
    return ReadFileRecord(path);
}

}  // namespace

std::vector<IndexedEntry> BuildEntries(const std::string& root, const std::vector<std::string>& paths,
                                       const std::atomic<bool>& cancel, const std::vector<IndexedEntry>* cached)
{
    std::unordered_map<std::string_view, const IndexedEntry*> known;
    if (cached != nullptr) {
        for (const IndexedEntry& entry : *cached)
            known.emplace(entry.path, &entry);
    }
    std::vector<IndexedEntry> entries(paths.size());
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (;;) {
            const std::size_t i = next.fetch_add(1);
            if (i >= paths.size() || cancel.load(std::memory_order_relaxed))
                return;
            IndexedEntry entry = EntryOfPath(root, paths[i]);
            const auto found = known.find(paths[i]);
            const IndexedEntry* before = found != known.end() ? found->second : nullptr;
            entry.source = ReadOrReuse(paths[i], before ? &before->source : nullptr);
            entry.example = ReadOrReuse(library::ExampleFileOf(paths[i]), before ? &before->example : nullptr);
            CollectNames(entry);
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
    std::string bytes;
    if (!cacheFile.empty() && platform::ReadFileBytes(cacheFile, bytes))
        DecodeIndex(bytes, root, cached);
    bytes = std::string();
    std::vector<IndexedEntry> entries = BuildEntries(root, paths, cancel, &cached);
    if (cacheFile.empty() || cancel.load())
        return entries;
    bool same = cached.size() == entries.size();
    for (std::size_t i = 0; same && i < entries.size(); ++i) {
        same = cached[i].path == entries[i].path && cached[i].source.stamp == entries[i].source.stamp &&
               cached[i].example.stamp == entries[i].example.stamp;
    }
    if (!same)
        platform::WriteFileAtomically(cacheFile, EncodeIndex(root, entries));
    return entries;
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
            Q_EMIT Ready();
        }, Qt::QueuedConnection);
    });
}

}  // namespace find
