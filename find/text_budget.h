// The most text the find index holds, shared by the threads that read the library.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>

namespace find {

// 512 MB, or a quarter of the machine's memory when that is less.
std::uint64_t TextBudgetOfThisMachine();

// Bytes of text the index may hold, taken by each file as it is read. A read
// claims room for its work as well (the file's bytes, their decoding, the
// search text and its block), so that the memory of the reads under way and
// of what is kept together stays within the budget; once the file is read
// only what it keeps stays claimed. Safe on any thread.
class TextBudget {
public:
    explicit TextBudget(std::uint64_t bytes) : left_(static_cast<std::int64_t>(bytes)) {}

    // A read's share of a file's bytes; how many of them may be read.
    // reserved gets what must be given back to Settle.
    std::size_t Claim(std::uint64_t fileBytes, std::uint64_t& reserved);
    // The read is done and keeps kept bytes.
    void Settle(std::uint64_t reserved, std::uint64_t kept);
    // Bytes that are kept without a read (taken from the cache).
    void Keep(std::uint64_t kept);

    // A read needs this many bytes for each byte of its file while it runs.
    static constexpr std::uint64_t kWorkPerByte = 4;

private:
    bool TryTake(std::int64_t need);

    // Below zero when texts grew in their decoding past what was claimed.
    std::atomic<std::int64_t> left_;
    std::atomic<int> reading_{0}; // claims not yet settled
    std::atomic<int> waiting_{0}; // claims that did not fit
    std::mutex mutex_;
    std::condition_variable settled_;
};

} // namespace find
