// The find pool: its threads wait for work instead of being started for each search.
#include "find/work_share.h"

#include "find/countdown.h"

#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <atomic>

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

} // namespace

void ShareOut(std::size_t count, std::size_t chunk, const std::function<void(std::size_t from, std::size_t to)>& work)
{
    if (count == 0)
        return;
    chunk = std::max<std::size_t>(chunk, 1);
    std::atomic<std::size_t> next{0};
    const auto run = [&] {
        for (std::size_t from; (from = next.fetch_add(chunk)) < count;)
            work(from, std::min(count, from + chunk));
    };
    QThreadPool& pool = Pool();
    const std::size_t chunks = (count + chunk - 1) / chunk;
    const auto helpers = static_cast<std::ptrdiff_t>(
        std::min<std::size_t>(chunks, static_cast<std::size_t>(pool.maxThreadCount()) + 1) - 1);
    Countdown done(helpers);
    for (std::ptrdiff_t h = 0; h < helpers; ++h) {
        pool.start([&] {
            run();
            done.CountDown();
        });
    }
    run();
    done.Wait();
}

} // namespace find
