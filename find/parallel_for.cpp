// The parallel for-loop over the find pool: helpers that start after the loop is done find nothing left and leave.
#include "find/parallel_for.h"

#include "platform/process.h"

#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace find {

namespace {

QThreadPool& Pool()
{
    // Never destroyed: a search may still be winding down while the program exits.
    static QThreadPool* const pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1));
        p->setExpiryTimeout(60 * 1000);
        return p;
    }();
    return *pool;
}

// One call's chunks. A helper holds it after the call has returned when the
// pool started it late, so it never touches work then: no chunk is left.
class Loop {
public:
    Loop(std::size_t count, std::size_t chunk, const std::function<void(std::size_t, std::size_t)>& work)
        : count_(count), chunk_(chunk), chunks_((count + chunk - 1) / chunk), work_(&work)
    {}
    std::size_t Chunks() const { return chunks_; }

    void Run()
    {
        for (std::size_t c; (c = next_.fetch_add(1)) < chunks_;) {
            (*work_)(c * chunk_, std::min(count_, (c + 1) * chunk_));
            if (finished_.fetch_add(1) + 1 == chunks_) {
                const std::lock_guard<std::mutex> lock(mutex_);
                done_.notify_all();
            }
        }
    }
    // A mutex and a condition variable, not C++20's atomic waits: those of
    // the Windows build's standard library can miss a wake-up.
    void Wait()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [this] { return finished_.load() == chunks_; });
    }

private:
    const std::size_t count_;
    const std::size_t chunk_;
    const std::size_t chunks_;
    const std::function<void(std::size_t, std::size_t)>* const work_;
    std::atomic<std::size_t> next_{0};
    std::atomic<std::size_t> finished_{0};
    std::mutex mutex_;
    std::condition_variable done_;
};

} // namespace

void ParallelFor(std::size_t count, std::size_t chunk,
                 const std::function<void(std::size_t from, std::size_t to)>& work)
{
    if (count == 0)
        return;
    const auto loop = std::make_shared<Loop>(count, std::max<std::size_t>(chunk, 1), work);
    QThreadPool& pool = Pool();
    const std::size_t helpers =
        std::min<std::size_t>(loop->Chunks(), static_cast<std::size_t>(pool.maxThreadCount()) + 1) - 1;
    for (std::size_t h = 0; h < helpers; ++h)
        pool.start([loop] {
            platform::PrepareThreadForFaults();
            loop->Run();
        });
    loop->Run();
    loop->Wait();
}

} // namespace find
