// Evicting caches: their last use is their modification time, which every start that reads one sets.
#include "find/cache_eviction.h"

#include "find/index_cache.h"
#include "platform/file_system.h"
#include "platform/private_folder.h"

#include <algorithm>
#include <vector>

namespace find {

namespace {

bool EndsWith(const std::string& s, std::string_view end)
{
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// True when the cache has no use left: its library gone, unused too long,
// or of a format no longer read.
bool Useless(const std::string& path, const platform::PrivateFile& file, std::int64_t oldestUseNs)
{
    if (file.usedNs < oldestUseNs)
        return true;
    const std::string library = LibraryOfIndexFile(path);
    return library.empty() || platform::PathSize(library) != platform::kPathIsFolder;
}

} // namespace

void EvictCaches(const std::string& folder, const std::string& keep, const EvictionRules& rules,
                 std::chrono::system_clock::time_point now)
{
    if (folder.empty())
        return;
    const auto nsOf = [](std::chrono::system_clock::time_point t) {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
    };
    const std::int64_t oldestUse = nsOf(now - rules.unusedFor);
    const std::int64_t dayAgo = nsOf(now - std::chrono::hours(24));
    std::vector<platform::PrivateFile> kept;
    for (platform::PrivateFile& file : platform::PrivateFilesIn(folder)) {
        const std::string path = folder + file.name;
        if (path == keep) {
            kept.push_back(std::move(file));
        } else if (EndsWith(file.name, ".index")) {
            if (Useless(path, file, oldestUse))
                platform::RemovePrivateFile(path);
            else
                kept.push_back(std::move(file));
        } else if (file.name.find(".index.new") != std::string::npos && file.usedNs < dayAgo) {
            platform::RemovePrivateFile(path); // left by a writer that was stopped
        }
    }
    // The cache in use first, then the most recently used.
    std::sort(kept.begin(), kept.end(), [&](const platform::PrivateFile& a, const platform::PrivateFile& b) {
        const bool aKept = folder + a.name == keep;
        const bool bKept = folder + b.name == keep;
        return aKept != bKept ? aKept : a.usedNs > b.usedNs;
    });
    std::uint64_t total = 0;
    for (const platform::PrivateFile& file : kept) {
        total += file.size;
        if (total >= rules.mostBytes && folder + file.name != keep)
            platform::RemovePrivateFile(folder + file.name);
    }
}

} // namespace find
