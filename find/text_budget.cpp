// The text budget: claims that fit take their room at once, without a lock;
// one that does not fit waits for the reads under way, so that only what is
// kept can cut a file.
#include "find/text_budget.h"

#include "platform/machine_memory.h"

#include <algorithm>

namespace find {

std::uint64_t TextBudgetOfThisMachine()
{
    constexpr std::uint64_t kMost = std::uint64_t{512} << 20;
    const std::uint64_t memory = platform::PhysicalMemoryBytes();
    return memory == 0 ? kMost : std::min(kMost, memory / 4);
}

bool TextBudget::TryTake(std::int64_t need)
{
    std::int64_t left = left_.load();
    while (need == 0 || left >= need) {
        if (need == 0 || left_.compare_exchange_weak(left, left - need))
            return true;
    }
    return false;
}

std::size_t TextBudget::Claim(std::uint64_t fileBytes, std::uint64_t& reserved)
{
    const auto need = static_cast<std::int64_t>(fileBytes * kWorkPerByte);
    reserved = static_cast<std::uint64_t>(need);
    if (!TryTake(need)) {
        std::unique_lock<std::mutex> lock(mutex_);
        ++waiting_;
        // Room that other reads only borrow comes back when they are done;
        // with none under way, what is left is all there is.
        bool fits = false;
        settled_.wait(lock, [&] { return (fits = TryTake(need)) || reading_.load() == 0; });
        --waiting_;
        if (!fits) {
            std::int64_t left = left_.load();
            while (!left_.compare_exchange_weak(left, left - std::clamp<std::int64_t>(left, 0, need))) {}
            reserved = static_cast<std::uint64_t>(std::clamp<std::int64_t>(left, 0, need));
        }
    }
    ++reading_;
    return static_cast<std::size_t>(reserved / kWorkPerByte);
}

void TextBudget::Settle(std::uint64_t reserved, std::uint64_t kept)
{
    // A text that grew in its decoding keeps what it grew to.
    left_ += static_cast<std::int64_t>(reserved) - static_cast<std::int64_t>(kept);
    --reading_;
    if (waiting_.load() > 0) {
        const std::lock_guard<std::mutex> lock(mutex_);
        settled_.notify_all();
    }
}

void TextBudget::Keep(std::uint64_t kept)
{
    left_ -= static_cast<std::int64_t>(kept);
}

} // namespace find
