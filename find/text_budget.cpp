// The text budget: a claim that does not fit waits for the reads under way, so that only what is kept can cut a file.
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

std::size_t TextBudget::Claim(std::uint64_t fileBytes, std::uint64_t& reserved)
{
    const std::uint64_t need = fileBytes * kWorkPerByte;
    std::unique_lock<std::mutex> lock(mutex_);
    // Room that other reads only borrow comes back when they are done.
    settled_.wait(lock, [&] { return left_ >= need || reading_ == 0; });
    reserved = std::min(need, left_);
    left_ -= reserved;
    ++reading_;
    return static_cast<std::size_t>(reserved / kWorkPerByte);
}

void TextBudget::Settle(std::uint64_t reserved, std::uint64_t kept)
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        // A text that grew in its decoding keeps what it grew to.
        left_ = left_ + reserved > kept ? left_ + reserved - kept : 0;
        --reading_;
    }
    settled_.notify_all();
}

void TextBudget::Keep(std::uint64_t kept)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    left_ = left_ > kept ? left_ - kept : 0;
}

} // namespace find
