// Keeping the cache folder small: the caches of gone or long unused libraries are evicted, then the oldest.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace find {

struct EvictionRules {
    // A cache not used for this long goes.
    std::chrono::system_clock::duration unusedFor = std::chrono::hours(24 * 60);
    // All caches together stay under this many bytes, the least recently used going first.
    std::uint64_t mostBytes = std::uint64_t{1} << 30;
};

// Removes from folder the caches of libraries that no longer exist, those
// not used within rules.unusedFor of now, caches no version of today's can
// read, and a day-old unfinished one; then, least recently used first,
// caches until the rest stay under rules.mostBytes. keep (a path in folder)
// is the cache in use and always stays. Reads only each file's header.
void EvictCaches(const std::string& folder, const std::string& keep, const EvictionRules& rules = {},
                 std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

} // namespace find
