// Building the find index: entries are read in parallel, then handed to the GUI thread at once.
#include "find/find_index.h"

#include "find/cache_eviction.h"
#include "find/index_cache.h"
#include "find/parallel_for.h"
#include "library/entry_names.h"
#include "platform/file_stamper.h"
#include "platform/process.h"

#include <QMetaObject>
#include <algorithm>
#include <functional>
#include <unordered_map>

namespace find {

namespace {

// The file's record from cached while the file's stamp, as taken before
// (size -1: no regular file), is the one it was read with, else read anew
// from pathOf() as budget allows; reused tells which, and reusedBytes adds
// up what was kept without a read. The path is made only when needed:
// making an example's costs a fourth of its stamp.
template <typename PathOf>
FileRecord ReadOrReuse(const PathOf& pathOf, const platform::FileStamp* taken, FileRecord* cached, bool& reused,
                       TextBudget& budget, std::uint64_t& reusedBytes)
{
    reused = false;
    if (cached != nullptr && taken != nullptr
        && (taken->size == -1 ? cached->stamp.size == -1 : cached->stamp == *taken)) {
        reused = true;
        reusedBytes += FileRecord::BlockBytes(cached->textBytes, cached->nameCount);
        return std::move(*cached);
    }
    return ReadFileRecord(pathOf(), &budget);
}

// What a cache knows of one entry: mine says whether its path may be taken.
struct Known {
    IndexedEntry* entry = nullptr;
    bool mine = false;
};

// What a cache gives a build: open readies it and says whether it knows
// anything, known(i, scratch) then tells what it knows of entry i.
struct Cached {
    std::function<bool()> open;
    std::function<Known(std::size_t i, IndexedEntry& scratch)> known;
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

// Entries a loop's chunk takes at once: about a folder's worth, so that the
// stamps of one folder are taken with the folder held open.
constexpr std::size_t kChunk = 16;

// Runs every job at once, each on a thread of its own where one is free.
void AtOnce(const std::vector<std::function<void()>>& jobs)
{
    ParallelFor(jobs.size(), 1, [&](std::size_t from, std::size_t to) {
        for (std::size_t j = from; j < to; ++j)
            jobs[j]();
    });
}

// The stamps of every entry (2i) and its example (2i + 1), size -1 where
// there is no regular file. Stops once giveUp is set: nobody will ask.
void TakeStamps(const std::vector<std::string>& paths, const ExamplePaths& examples,
                std::vector<platform::FileStamp>& stamps, const std::atomic<bool>& giveUp)
{
    stamps.assign(2 * paths.size(), {});
    ParallelFor(paths.size(), kChunk, [&](std::size_t from, std::size_t to) {
        platform::FileStamper stamper;
        for (std::size_t i = from; i < to && !giveUp.load(std::memory_order_relaxed); ++i) {
            if (!stamper.Stamp(paths[i], stamps[2 * i]))
                stamps[2 * i] = {};
            if (!stamper.Stamp(examples(i), stamps[2 * i + 1]))
                stamps[2 * i + 1] = {};
        }
    });
}

// The entry at path with its example, its files taken from before where
// taken (the stamps of both files, or null when nothing is known) says they
// are unchanged. reused tells whether both came from there. What is read is
// taken from budget.
IndexedEntry ReadEntry(const std::string& root, const std::string& path, const std::string& example, Known before,
                       const platform::FileStamp* taken, TextBudget& budget, std::uint64_t& reusedBytes, bool& reused)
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
    entry.source = ReadOrReuse([&] { return path; }, taken, before.entry ? &before.entry->source : nullptr,
                               sourceReused, budget, reusedBytes);
    entry.example = ReadOrReuse([&] { return example; }, taken ? taken + 1 : nullptr,
                                before.entry ? &before.entry->example : nullptr, exampleReused, budget, reusedBytes);
    reused = sourceReused && exampleReused;
    return entry;
}

// Reads every entry, or takes it from cached where its stamps allow. The
// cache is opened while the stamps are taken and the entries' places made
// (on a new process's fresh memory that takes milliseconds). reused[i] is
// set when entry i came whole from the cache; read, when given, counts the
// entries done.
std::vector<IndexedEntry> Build(const std::string& root, const std::vector<std::string>& paths,
                                const ExamplePaths& examples, const std::atomic<bool>& cancel, const Cached* cached,
                                std::uint64_t textBudget, std::vector<char>& reused, std::atomic<std::size_t>* read)
{
    TextBudget budget(textBudget);
    std::vector<IndexedEntry> entries;
    std::vector<platform::FileStamp> stamps;
    std::atomic<bool> nothingKnown{cached == nullptr};
    if (cached != nullptr) {
        AtOnce({[&] { nothingKnown = !cached->open(); }, [&] { TakeStamps(paths, examples, stamps, nothingKnown); },
                [&] { entries.resize(paths.size()); }});
    } else {
        entries.resize(paths.size());
    }
    const bool anyKnown = !nothingKnown;
    reused.assign(paths.size(), 0);
    ParallelFor(paths.size(), kChunk, [&](std::size_t from, std::size_t to) {
        IndexedEntry scratch;
        // What comes from the cache is counted once a chunk: a lock of the
        // budget for each file held the threads up.
        std::uint64_t reusedBytes = 0;
        for (std::size_t i = from; i < to && !cancel.load(std::memory_order_relaxed); ++i) {
            bool whole = false;
            entries[i] = ReadEntry(root, paths[i], examples(i), anyKnown ? cached->known(i, scratch) : Known{},
                                   anyKnown ? &stamps[2 * i] : nullptr, budget, reusedBytes, whole);
            reused[i] = whole;
            if (read != nullptr)
                read->fetch_add(1, std::memory_order_relaxed);
        }
        budget.Keep(reusedBytes);
    });
    return entries;
}

std::vector<IndexedEntry> BuildFresh(const std::string& root, const std::vector<std::string>& paths,
                                     const ExamplePaths& examples, const std::atomic<bool>& cancel,
                                     std::uint64_t textBudget, std::vector<char>& reused,
                                     std::atomic<std::size_t>* read = nullptr)
{
    return Build(root, paths, examples, cancel, nullptr, textBudget, reused, read);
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
                                       const std::atomic<bool>& cancel, std::vector<IndexedEntry>* cached,
                                       std::uint64_t textBudget)
{
    std::vector<char> reused;
    const ExamplePaths examples{paths};
    if (cached == nullptr)
        return BuildFresh(root, paths, examples, cancel, textBudget, reused);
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
    const Cached known{open, [&](std::size_t i, IndexedEntry&) {
                           if (sameOrder)
                               return Known{&(*cached)[i], true};
                           const auto found = byPath.find(paths[i]);
                           return found != byPath.end() ? Known{found->second, false} : Known{};
                       }};
    return Build(root, paths, examples, cancel, &known, textBudget, reused, nullptr);
}

namespace {

// A cache file being read for a build: opened while the stamps are taken,
// then asked what it knows of each entry.
class CacheReader {
public:
    CacheReader(const std::string& root, const std::vector<std::string>& paths, const std::string& cacheFile)
        : root_(root), paths_(paths), cacheFile_(cacheFile)
    {}

    bool Open()
    {
        std::string_view bytes;
        std::shared_ptr<const void> storage = ReadIndexFile(cacheFile_, bytes);
        if (storage == nullptr || !file_.Open(bytes, std::move(storage), root_, true))
            return false;
        sameOrder_ = file_.Count() == paths_.size();
        for (std::size_t i = 0; sameOrder_ && i < paths_.size(); ++i)
            sameOrder_ = file_.PathAt(i) == paths_[i];
        // The cache's entries in the tree's order: each is taken apart right where its files are checked.
        return sameOrder_ || TakeApartWhole();
    }

    Known KnownOf(std::size_t i, IndexedEntry& scratch)
    {
        if (!sameOrder_) {
            const auto found = byPath_.find(paths_[i]);
            return found != byPath_.end() ? Known{found->second, false} : Known{};
        }
        if (!file_.EntryAt(i, scratch)) {
            broken_ = true;
            return Known{};
        }
        return Known{&scratch, true};
    }
    // Whole and ours, yet not readable: trusted in nothing.
    bool Broken() const { return sameOrder_ && broken_; }
    // True when the file holds every entry as it was built.
    bool Holds(const std::vector<char>& reused) const
    {
        return sameOrder_ && !broken_ && std::all_of(reused.begin(), reused.end(), [](char r) { return r != 0; });
    }

private:
    // The cache in another order than the tree's is taken apart whole and looked up by path.
    bool TakeApartWhole()
    {
        cached_.resize(file_.Count());
        ParallelFor(cached_.size(), 64, [&](std::size_t from, std::size_t to) {
            for (std::size_t i = from; i < to; ++i) {
                if (!file_.EntryAt(i, cached_[i]))
                    broken_ = true;
            }
        });
        if (broken_)
            return false;
        for (IndexedEntry& entry : cached_)
            byPath_.emplace(entry.path, &entry);
        return true;
    }

    const std::string& root_;
    const std::vector<std::string>& paths_;
    const std::string& cacheFile_;
    IndexFile file_;
    bool sameOrder_ = false;
    std::atomic<bool> broken_{false};
    std::vector<IndexedEntry> cached_;
    std::unordered_map<std::string_view, IndexedEntry*> byPath_;
};

// The entries as the index keeps them, sharing their texts with entries,
// which keep their paths for the cache file.
std::vector<IndexedEntry> WithoutPaths(const std::vector<IndexedEntry>& entries)
{
    std::vector<IndexedEntry> kept;
    kept.reserve(entries.size());
    for (const IndexedEntry& e : entries)
        kept.push_back({{}, e.lowerPath, e.lowerNameStart, e.source, e.example});
    return kept;
}

} // namespace

std::vector<IndexedEntry> LoadEntries(const std::string& root, const std::vector<std::string>& paths,
                                      const std::string& cacheFile, const std::atomic<bool>& cancel, bool& cacheStale,
                                      std::uint64_t textBudget, std::atomic<std::size_t>* read,
                                      const std::vector<std::string>* oddExamples)
{
    std::vector<char> reused;
    const ExamplePaths examples{paths, oddExamples};
    cacheStale = false;
    if (cacheFile.empty())
        return BuildFresh(root, paths, examples, cancel, textBudget, reused, read);
    CacheReader reader(root, paths, cacheFile);
    const Cached known{[&] { return reader.Open(); },
                       [&](std::size_t i, IndexedEntry& scratch) { return reader.KnownOf(i, scratch); }};
    std::vector<IndexedEntry> entries = Build(root, paths, examples, cancel, &known, textBudget, reused, read);
    if (reader.Broken()) {
        if (read != nullptr)
            read->store(0, std::memory_order_relaxed);
        entries = BuildFresh(root, paths, examples, cancel, textBudget, reused, read);
    }
    cacheStale = !cancel.load() && !reader.Holds(reused);
    return entries;
}

std::vector<IndexedEntry> LoadOrBuildEntries(const std::string& root, const std::vector<std::string>& paths,
                                             const std::string& cacheFile, const std::atomic<bool>& cancel,
                                             std::atomic<std::size_t>* read,
                                             const std::vector<std::string>* oddExamples)
{
    bool stale = false;
    std::vector<IndexedEntry> entries =
        LoadEntries(root, paths, cacheFile, cancel, stale, TextBudgetOfThisMachine(), read, oddExamples);
    if (stale)
        WriteIndexFile(cacheFile, root, entries, cancel);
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

void FindIndex::Deliver(const std::shared_ptr<std::atomic<bool>>& cancel, std::function<void()> handOver)
{
    // Run on the GUI thread; dropped with this object if it goes first, and
    // when a newer build has begun.
    QMetaObject::invokeMethod(
        this,
        [this, cancel, handOver = std::move(handOver)] {
            if (!cancel->load() && cancel == cancel_)
                handOver();
        },
        Qt::QueuedConnection);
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
    partlyRead_ = 0;

    cancel_ = std::make_shared<std::atomic<bool>>(false);
    // Without a root there is no library to keep a cache of.
    const std::string cacheFile = root.empty() ? std::string() : CacheFileOf(cacheFolder, root);
    read_ = std::make_shared<std::atomic<std::size_t>>(0);
    worker_ = std::make_unique<std::thread>([this, root, paths, oddExamples, cacheFolder, cacheFile,
                                             budget = textBudget_, cancel = cancel_, read = read_] {
        platform::PrepareThreadForFaults();
        bool stale = false;
        std::vector<IndexedEntry> entries =
            LoadEntries(root, paths, cacheFile, *cancel, stale, budget, read.get(), &oddExamples);
        if (cancel->load())
            return;
        // The results go first; the cache is written after them, from the
        // same texts, and never holds them back.
        auto built = std::make_shared<std::vector<IndexedEntry>>(stale ? WithoutPaths(entries) : std::move(entries));
        if (!stale)
            DropPaths(*built);
        Deliver(cancel, [this, built] {
            entries_ = std::move(*built);
            partlyRead_ = static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [](const IndexedEntry& e) {
                return e.source.partial || e.example.partial;
            }));
            textReady_ = true;
            lastTerms_.clear(); // the text may match where the names did not
            lastMatches_.clear();
            Q_EMIT Ready();
        });
        if (cacheFile.empty())
            return;
        if (stale && WriteIndexFile(cacheFile, root, entries, *cancel))
            Deliver(cancel, [this] { Q_EMIT CacheWritten(); });
        EvictCaches(cacheFolder, cacheFile);
    });
}

} // namespace find
