// The find index of one library: built from the tree's entries on worker threads.
#pragma once

#include "find/indexed_entry.h"
#include "find/matcher.h"
#include "find/text_budget.h"

#include <QObject>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace find {

// Reads every entry and its example; safe on any thread. A file whose stamp
// equals its stamp in cached is moved from there instead. Stops early, with
// what it has, once cancel is set. The texts kept take at most textBudget
// bytes (as the text budget counts them): past it files are read in part.
std::vector<IndexedEntry> BuildEntries(const std::string& root, const std::vector<std::string>& paths,
                                       const std::atomic<bool>& cancel, std::vector<IndexedEntry>* cached = nullptr,
                                       std::uint64_t textBudget = TextBudgetOfThisMachine());

// BuildEntries with the cache file: what it holds for this library is
// reused; cacheStale tells whether it must be written anew to hold the
// entries, which keep their paths for that. An empty cacheFile, or one that
// cannot be read, means no cache.
std::vector<IndexedEntry> LoadEntries(const std::string& root, const std::vector<std::string>& paths,
                                      const std::string& cacheFile, const std::atomic<bool>& cancel, bool& cacheStale,
                                      std::uint64_t textBudget = TextBudgetOfThisMachine());

// LoadEntries, then the cache written anew where it is stale, all on the
// calling thread. The entries come back without their paths: entry i is paths[i].
std::vector<IndexedEntry> LoadOrBuildEntries(const std::string& root, const std::vector<std::string>& paths,
                                             const std::string& cacheFile, const std::atomic<bool>& cancel);

class FindIndex final : public QObject {
    Q_OBJECT
public:
    explicit FindIndex(QObject* parent = nullptr);
    ~FindIndex() override;

    // Starts over for these entries: paths match at once, declarations and
    // text once TextReady. The cache in cacheFolder ("" keeps none) is
    // written after Ready, off the GUI thread, and the folder's old caches
    // are evicted then.
    void Rebuild(const std::string& root, const std::vector<std::string>& paths, const std::string& cacheFolder = {});
    // The most text the next Rebuild keeps (TextBudgetOfThisMachine() unless set).
    void SetTextBudget(std::uint64_t bytes) { textBudget_ = bytes; }
    bool TextReady() const { return textReady_; }
    // Entries whose source or example was not read to its end (too big, or
    // past the text budget), once TextReady.
    int PartlyRead() const { return partlyRead_; }
    const std::vector<IndexedEntry>& Entries() const { return entries_; }
    // Each query that narrows the one before is tried only on its matches.
    std::vector<Match> Find(std::string_view query);

Q_SIGNALS:
    void Ready();
    // The cache file was written anew, after Ready.
    void CacheWritten();

private:
    void StopWorker();
    // Runs handOver on the GUI thread unless the build of cancel was stopped.
    void Deliver(const std::shared_ptr<std::atomic<bool>>& cancel, std::function<void()> handOver);

    std::vector<IndexedEntry> entries_;
    bool textReady_ = false;
    int partlyRead_ = 0;
    std::uint64_t textBudget_ = TextBudgetOfThisMachine();
    std::vector<std::string> lastTerms_;
    std::vector<int> lastMatches_; // ascending
    std::unique_ptr<std::thread> worker_;
    std::shared_ptr<std::atomic<bool>> cancel_;
};

} // namespace find
