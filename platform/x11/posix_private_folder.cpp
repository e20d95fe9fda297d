// A private folder's files by descriptor: O_NOFOLLOW on every open, pread for the reads, an unnamed file until commit.
#include "platform/private_folder.h"

#include <cerrno>
#include <cstdint>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

int Fd(std::intptr_t handle)
{
    return static_cast<int>(handle);
}

std::string FolderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

// Gives the unnamed file open as fd a free name beside path. Linking
// through /proc needs no privilege.
bool NameUnnamedFile(int fd, const std::string& path, std::string& name)
{
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = path + ".new" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return true;
        if (errno != EEXIST)
            break;
    }
    name.clear();
    return false;
}

} // namespace

bool IsPrivateFolder(const std::string& folder)
{
    if (folder.empty())
        return false;
    std::string path = folder;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid()
        && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

PrivateFileReader::~PrivateFileReader()
{
    if (handle_ >= 0)
        ::close(Fd(handle_));
}

bool PrivateFileReader::Open(const std::string& path, std::size_t limit)
{
    if (handle_ >= 0)
        ::close(Fd(handle_));
    handle_ = -1;
    size_ = 0;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<std::uint64_t>(st.st_size) > limit) {
        ::close(fd);
        return false;
    }
    handle_ = fd;
    size_ = static_cast<std::size_t>(st.st_size);
    return true;
}

std::size_t PrivateFileReader::ReadAt(std::uint64_t offset, char* to, std::size_t n) const
{
    std::size_t got = 0;
    while (handle_ >= 0 && got < n) {
        const ssize_t r = ::pread(Fd(handle_), to + got, n - got, static_cast<off_t>(offset + got));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            break;
        got += static_cast<std::size_t>(r);
    }
    return got;
}

void PrivateFileReader::MarkUsed()
{
    if (handle_ >= 0)
        ::futimens(Fd(handle_), nullptr);
}

PrivateFileWriter::~PrivateFileWriter()
{
    Discard();
}

void PrivateFileWriter::Discard()
{
    if (handle_ >= 0)
        ::close(Fd(handle_));
    handle_ = -1;
    if (!temp_.empty())
        ::unlink(temp_.c_str());
    temp_.clear();
}

bool PrivateFileWriter::Begin(const std::string& path)
{
    Discard();
    path_ = path;
    // Unnamed until it is complete, so that a process killed meanwhile leaves nothing.
    int fd = ::open(FolderOf(path).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) {
        // A file system without unnamed files: a new name of its own, made
        // here and nowhere else (O_EXCL refuses a link put there meanwhile).
        for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
            temp_ = path + ".new" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
            fd = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (fd < 0 && errno != EEXIST)
                break;
        }
        if (fd < 0) {
            temp_.clear();
            return false;
        }
    }
    handle_ = fd;
    return true;
}

bool PrivateFileWriter::Write(std::string_view bytes)
{
    while (handle_ >= 0 && !bytes.empty()) {
        const ssize_t n = ::write(Fd(handle_), bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            Discard();
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return handle_ >= 0;
}

bool PrivateFileWriter::Commit()
{
    if (handle_ < 0 || (temp_.empty() && !NameUnnamedFile(Fd(handle_), path_, temp_))) {
        Discard();
        return false;
    }
    // No fsync: a cache torn by a crash fails its checksum and is made again.
    // rename replaces a link at path itself; it never writes where one leads.
    const bool closed = ::close(Fd(handle_)) == 0;
    handle_ = -1;
    if (!closed || ::rename(temp_.c_str(), path_.c_str()) != 0) {
        Discard();
        return false;
    }
    temp_.clear();
    return true;
}

std::vector<PrivateFile> PrivateFilesIn(const std::string& folder)
{
    std::vector<PrivateFile> files;
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir < 0)
        return files;
    DIR* listing = ::fdopendir(dir);
    if (listing == nullptr) {
        ::close(dir);
        return files;
    }
    while (const dirent* item = ::readdir(listing)) {
        struct stat st {};
        if (::fstatat(dir, item->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
            continue;
        files.push_back({item->d_name, static_cast<std::uint64_t>(st.st_size),
                         static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec});
    }
    ::closedir(listing);
    return files;
}

bool RemovePrivateFile(const std::string& path)
{
    return ::unlink(path.c_str()) == 0;
}

} // namespace platform
