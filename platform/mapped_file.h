// A regular file's bytes, mapped read-only into memory instead of copied
// (read into memory where a mapped file could not be replaced meanwhile).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

class MappedFile {
public:
    MappedFile() = default;
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // Maps the whole file; false, holding nothing, for anything that is not a
    // regular file of at most limit bytes. Never waits on a pipe or a device.
    // Meant for files this program writes by replacing them whole, never
    // shortened in place while mapped.
    bool Open(const std::string& path, std::size_t limit);
    std::string_view Bytes() const { return {static_cast<const char*>(data_), size_}; }

private:
    void* data_ = nullptr;
    std::size_t size_ = 0;
    std::string held_; // the bytes themselves, where they are read rather than mapped
};

} // namespace platform
