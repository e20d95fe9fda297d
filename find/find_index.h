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
// cannot be read, means no cache. read, when given, counts the entries read
// so far. An entry's example is named as ExampleFileOf names it, unless
// oddExamples holds another name for it.
std::vector<IndexedEntry> LoadEntries(const std::string& root, const std::vector<std::string>& paths,
                                      const std::string& cacheFile, const std::atomic<bool>& cancel, bool& cacheStale,
                                      std::uint64_t textBudget = TextBudgetOfThisMachine(),
                                      std::atomic<std::size_t>* read = nullptr,
                                      const std::vector<std::string>* oddExamples = nullptr);

// LoadEntries, then the cache written anew where it is stale, all on the
// calling thread. The entries come back without their paths: entry i is paths[i].
std::vector<IndexedEntry> LoadOrBuildEntries(const std::string& root, const std::vector<std::string>& paths,
                                             const std::string& cacheFile, const std::atomic<bool>& cancel,
                                             std::atomic<std::size_t>* read = nullptr,
                                             const std::vector<std::string>* oddExamples = nullptr);

class FindIndex final : public QObject {
    Q_OBJECT
public:
    explicit FindIndex(QObject* parent = nullptr);
    ~FindIndex() override;

    // Starts over for these entries: paths match at once, declarations and
    // text once TextReady. The cache in cacheFolder ("" keeps none) is
    // written after Ready, off the GUI thread, and the folder's old caches
    // are evicted then. oddExamples[i], where not empty, is entry i's
    // example, which ExampleFileOf does not name.
    void Rebuild(const std::string& root, const std::vector<std::string>& paths, const std::string& cacheFolder = {},
                 const std::vector<std::string>& oddExamples = {});
    // The most text the next Rebuild keeps (TextBudgetOfThisMachine() unless set).
    void SetTextBudget(std::uint64_t bytes) { textBudget_ = bytes; }
    bool TextReady() const { return textReady_; }
    // Entries whose source or example was not read to its end (too big, or
    // past the text budget), once TextReady.
    int PartlyRead() const { return partlyRead_; }
    // How many entries have been read for the text that is not ready yet.
    std::size_t EntriesRead() const { return read_ ? read_->load(std::memory_order_relaxed) : 0; }
    const std::vector<IndexedEntry>& Entries() const { return entries_; }
    // Each query that narrows the one before is tried only on its matches.
    std::vector<Match> Find(const Query& query);
    // Works out the line of a match that Find gave.
    void Locate(Match& match) const { find::Locate(entries_, match); }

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
    std::shared_ptr<std::atomic<std::size_t>> read_;
};

} // namespace find
