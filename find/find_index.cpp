// Building the find index: entries are read in parallel, then handed to the GUI thread at once.
#include "find/find_index.h"

#include "library/entry_names.h"

#include <QMetaObject>
#include <algorithm>

namespace find {

std::vector<IndexedEntry> BuildEntries(const std::string& root, const std::vector<std::string>& paths,
                                       const std::atomic<bool>& cancel)
{
    std::vector<IndexedEntry> entries(paths.size());
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (;;) {
            const std::size_t i = next.fetch_add(1);
            if (i >= paths.size() || cancel.load(std::memory_order_relaxed))
                return;
            IndexedEntry entry = EntryOfPath(root, paths[i]);
            entry.source = ReadFileRecord(paths[i]);
            entry.example = ReadFileRecord(library::ExampleFileOf(paths[i]));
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

void FindIndex::Rebuild(const std::string& root, const std::vector<std::string>& paths)
{
    StopWorker();
    entries_.clear();
    entries_.reserve(paths.size());
    for (const std::string& path : paths)
        entries_.push_back(EntryOfPath(root, path));
    textReady_ = false;

    cancel_ = std::make_shared<std::atomic<bool>>(false);
    worker_ = std::make_unique<std::thread>([this, root, paths, cancel = cancel_] {
        auto built = std::make_shared<std::vector<IndexedEntry>>(BuildEntries(root, paths, *cancel));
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
