// A count that threads take down, and wait on until it reaches zero.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>

namespace find {

// What std::latch does, on a mutex and a condition variable: the C++20
// waits of the Windows build's standard library can miss a wake-up, and a
// search or a start from the cache then never ends.
class Countdown {
public:
    explicit Countdown(std::ptrdiff_t count) : left_(count) {}

    void CountDown()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (--left_ == 0)
            reached_.notify_all();
    }
    // Returns once the count is zero.
    void Wait()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        reached_.wait(lock, [this] { return left_ <= 0; });
    }

private:
    std::mutex mutex_;
    std::condition_variable reached_;
    std::ptrdiff_t left_;
};

} // namespace find
