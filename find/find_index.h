// The find index of one library: built from the tree's entries on worker threads.
#pragma once

#include "find/indexed_entry.h"
#include "find/matcher.h"

#include <QObject>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace find {

// Reads every entry and its example; safe on any thread. A file whose stamp
// equals its stamp in cached is moved from there instead. Stops early, with
// what it has, once cancel is set.
std::vector<IndexedEntry> BuildEntries(const std::string& root, const std::vector<std::string>& paths,
                                       const std::atomic<bool>& cancel, std::vector<IndexedEntry>* cached = nullptr);

// BuildEntries with the cache file: what it holds for this library is
// reused, and it is written anew (atomically) when anything differs. An
// empty cacheFile, or one that cannot be read or written, means no cache.
// The entries come back without their paths: entry i is paths[i]. read,
// when given, counts the entries read so far. An entry's example is named as
// ExampleFileOf names it, unless oddExamples holds another name for it.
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
    // text once TextReady.
    // cacheFolder "" keeps no cache. oddExamples[i], where not empty, is
    // entry i's example, which ExampleFileOf does not name.
    void Rebuild(const std::string& root, const std::vector<std::string>& paths, const std::string& cacheFolder = {},
                 const std::vector<std::string>& oddExamples = {});
    bool TextReady() const { return textReady_; }
    // How many entries have been read for the text that is not ready yet.
    std::size_t EntriesRead() const { return read_ ? read_->load(std::memory_order_relaxed) : 0; }
    const std::vector<IndexedEntry>& Entries() const { return entries_; }
    // Each query that narrows the one before is tried only on its matches.
    std::vector<Match> Find(const Query& query);
    // Works out the line of a match that Find gave.
    void Locate(Match& match) const { find::Locate(entries_, match); }

Q_SIGNALS:
    void Ready();

private:
    void StopWorker();

    std::vector<IndexedEntry> entries_;
    bool textReady_ = false;
    std::vector<std::string> lastTerms_;
    std::vector<int> lastMatches_; // ascending
    std::unique_ptr<std::thread> worker_;
    std::shared_ptr<std::atomic<bool>> cancel_;
    std::shared_ptr<std::atomic<std::size_t>> read_;
};

} // namespace find
