// Files and folders by path, on POSIX calls so that any byte sequence works as a name.
#include "platform/file_system.h"
#include "platform/x11/posix_regular_file.h"
#include "platform/x11/posix_move_outcome.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

bool WriteAll(int fd, std::string_view bytes)
{
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

std::string FolderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// Gives the unnamed file open as fd a free name made from pattern (ending in
// "XXXXXX", replaced). Linking through /proc needs no privilege.
bool LinkUnnamedFile(int fd, std::string& pattern)
{
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    const std::string stem = pattern.substr(0, pattern.size() - 6);
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned long long seed = static_cast<unsigned long long>(::getpid()) * 0x9E3779B97F4A7C15ull
        ^ reinterpret_cast<std::uintptr_t>(&pattern);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = stem;
        for (int i = 0; i < 6; ++i) {
            seed = seed * 6364136223846793005ull + 1442695040888963407ull;
            name += kLetters[(seed >> 33) % (sizeof kLetters - 1)];
        }
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            pattern = name;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

// Linux itself gives up a path lookup after this many links.
constexpr int kMostLinksFollowed = 40;

// The name that path leads to through a chain of symbolic links, each
// relative target taken from its own link's folder: path itself when it is no
// link, the last target when that names nothing (yet). Empty when the chain
// loops or goes on too long.
std::string FileBehindLinks(const std::string& path)
{
    std::string current = path;
    for (int followed = 0; followed <= kMostLinksFollowed; ++followed) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return current;
        char target[PATH_MAX];
        const ssize_t length = ::readlink(current.c_str(), target, sizeof target);
        if (length <= 0 || static_cast<std::size_t>(length) >= sizeof target)
            return {};
        const std::string next(target, static_cast<std::size_t>(length));
        current = next.front() == '/' ? next : FolderOf(current) + "/" + next;
    }
    return {};
}

std::string WithoutTrailingSlashes(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// True when the folder at folder lies inside the folder (or is the folder)
// identified by ancestor: its chain of ".." is walked up to the root.
bool LiesInside(const std::string& folder, const struct stat& ancestor)
{
    std::string up = folder;
    for (int depth = 0; depth < 4096; ++depth) {
        struct stat st {};
        if (::stat(up.c_str(), &st) != 0)
            return false;
        if (st.st_dev == ancestor.st_dev && st.st_ino == ancestor.st_ino)
            return true;
        struct stat parent {};
        const std::string next = up + "/..";
        if (::stat(next.c_str(), &parent) != 0 || (parent.st_dev == st.st_dev && parent.st_ino == st.st_ino))
            return false; // the root is its own parent
        up = next;
    }
    return false;
}

bool IsReadOnly(const struct stat& st)
{
    return (st.st_mode & S_IWUSR) == 0;
}

// Deletes the folder called name inside the folder open as parent, with
// everything in it. A name that is no folder by the time it is opened (a link
// swapped in, say) is not entered: O_NOFOLLOW refuses a link as the last step,
// and every name below is looked at and removed relative to its own folder's
// descriptor, so no path through a link is ever resolved.
bool DeleteTreeAt(int parent, const char* name)
{
    const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    DIR* dir = ::fdopendir(fd);
    if (dir == nullptr) {
        ::close(fd);
        return false;
    }
    while (const dirent* item = ::readdir(dir)) {
        const char* child = item->d_name;
        if (std::strcmp(child, ".") == 0 || std::strcmp(child, "..") == 0)
            continue;
        struct stat st {};
        if (::fstatat(fd, child, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISDIR(st.st_mode))
            DeleteTreeAt(fd, child);
        else if (S_ISLNK(st.st_mode) || !IsReadOnly(st))
            ::unlinkat(fd, child, 0);
    }
    ::closedir(dir);
    // A link swapped in under this name since it was opened is no folder to
    // AT_REMOVEDIR, so it stays too.
    return ::unlinkat(parent, name, AT_REMOVEDIR) == 0;
}

} // namespace

std::int64_t PathSize(const std::string& path)
{
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0)
        return kPathMissing;
    if (S_ISDIR(st.st_mode))
        return kPathIsFolder;
    return static_cast<std::int64_t>(st.st_size);
}

bool IsFile(const std::string& path)
{
    return PathSize(path) >= 0;
}

bool IsReadOnlyPath(const std::string& path)
{
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && IsReadOnly(st);
}

std::string WorkingFolder()
{
    std::string folder(256, '\0');
    for (;;) {
        if (::getcwd(folder.data(), folder.size()) != nullptr) {
            folder.resize(std::char_traits<char>::length(folder.c_str()));
            return folder;
        }
        if (errno != ERANGE || folder.size() > (1u << 20))
            return {};
        folder.resize(folder.size() * 2);
    }
}

bool ReadFileStart(const std::string& path, std::size_t limit, const std::function<bool(std::string_view piece)>& take,
                   bool& more)
{
    more = false;
    struct stat st {};
    const int fd = posix::OpenRegularFile(path, st);
    if (fd < 0)
        return false;
    // Some files (those under /proc) report no size and stream on, so the
    // limit, not the reported size, ends the read.
    std::size_t left = limit;
    char buffer[1 << 16];
    bool ok = true;
    while (left > 0) {
        const ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ok = false;
            break;
        }
        if (n == 0)
            break;
        left -= static_cast<std::size_t>(n);
        if (!take(std::string_view(buffer, static_cast<std::size_t>(n)))) {
            more = true;
            break;
        }
    }
    if (ok && left == 0) {
        char probe = 0;
        ssize_t n;
        do
            n = ::read(fd, &probe, 1);
        while (n < 0 && errno == EINTR);
        more = n != 0;
    }
    ::close(fd);
    return ok;
}

bool RegularFileStamp(const std::string& path, FileStamp& stamp)
{
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    stamp = posix::StampOf(st);
    return true;
}

bool ReadFileHead(const std::string& path, std::size_t limit, std::string& bytes, FileStamp& stamp)
{
    return ReadFileHead(
        path, [limit](std::uint64_t) { return limit; }, bytes, stamp);
}

bool ReadFileHead(const std::string& path, const std::function<std::size_t(std::uint64_t size)>& limitFor,
                  std::string& bytes, FileStamp& stamp)
{
    bytes.clear();
    struct stat st {};
    const int fd = posix::OpenRegularFile(path, st);
    if (fd < 0)
        return false;
    stamp = posix::StampOf(st);
    const std::size_t wanted =
        std::min(limitFor(static_cast<std::uint64_t>(st.st_size)), static_cast<std::size_t>(st.st_size));
    bytes.resize(wanted);
    std::size_t got = 0;
    while (got < wanted) {
        const ssize_t n = ::read(fd, bytes.data() + got, wanted - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    bytes.resize(got);
    return true;
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes)
{
    if (path.empty())
        return false;
    // A settings file kept as a link (dotfile managers do that) stays a link:
    // what is replaced is the file it leads to, in that file's own folder.
    const std::string file = FileBehindLinks(path);
    if (file.empty())
        return false;
    // Keep the permissions of the file being replaced, if there is one.
    struct stat old {};
    mode_t mode = 0644;
    if (::lstat(file.c_str(), &old) == 0) {
        // A link may lead anywhere; only a regular file is ever replaced
        // through one, never a device, a pipe or a folder.
        if (file != path && !S_ISREG(old.st_mode))
            return false;
        mode = old.st_mode & 07777;
    }
    const std::string folder = FolderOf(file);
    // The new content is written and flushed into a file without a name where
    // the file system allows it, so that a process killed during the slow part
    // leaves no trace; it gets a temporary name only just before the rename.
    std::string temp = file + ".XXXXXX";
    bool written = false;
    int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::fchmod(fd, mode);
        written = WriteAll(fd, bytes) && ::fsync(fd) == 0 && LinkUnnamedFile(fd, temp);
        if (!written) {
            ::close(fd);
            fd = -1;
        }
    }
    if (fd < 0) {
        fd = ::mkostemp(temp.data(), O_CLOEXEC);
        if (fd < 0)
            return false;
        ::fchmod(fd, mode);
        written = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    }
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::rename(temp.c_str(), file.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    // Make the rename itself durable, so that a crash cannot bring back a
    // state in which the new name points at nothing.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

bool FolderIsWritable(const std::string& folder)
{
    struct stat st {};
    if (folder.empty() || ::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    // A file without a name answers the question and leaves nothing behind,
    // even when the process is killed right here.
    int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
        return false;
    std::string probe = folder + "/.quillbox-probe.XXXXXX";
    fd = ::mkostemp(probe.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

bool CreateNewFile(const std::string& path, std::string_view bytes)
{
    if (path.empty())
        return false;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool written = WriteAll(fd, bytes);
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        // A half-written new file would look like a real source; take it back.
        ::unlink(path.c_str());
        return false;
    }
    return true;
}

bool CreateFolder(const std::string& path)
{
    return !path.empty() && ::mkdir(path.c_str(), 0777) == 0;
}

MoveOutcome MoveWithoutReplacing(const std::string& fromPath, const std::string& toPath)
{
    const std::string from = WithoutTrailingSlashes(fromPath);
    const std::string to = WithoutTrailingSlashes(toPath);
    struct stat st {};
    if (from.empty() || to.empty() || ::lstat(from.c_str(), &st) != 0)
        return MoveOutcome::Failed;
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return MoveOutcome::Moved;
    const int error = errno;
    // EINVAL is both "a folder into itself" and "this file system cannot
    // refuse to replace"; ENOSYS a kernel without the call.
    if (error != EINVAL && error != ENOSYS)
        return posix::MoveOutcomeOf(error);
    if (S_ISDIR(st.st_mode)) {
        const std::string parent = FolderOf(to);
        // Without a way to move a folder that cannot replace, it stays.
        return LiesInside(parent, st) ? MoveOutcome::IntoItself : MoveOutcome::Failed;
    }
    // A hard link is made only under a free name, so link and unlink never
    // replace anything; links to links are made as they are.
    if (::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), 0) != 0)
        return posix::MoveOutcomeOf(errno);
    if (::unlink(from.c_str()) != 0) {
        ::unlink(to.c_str());
        return MoveOutcome::Failed;
    }
    return MoveOutcome::Moved;
}

bool DeleteFile(const std::string& path)
{
    struct stat st {};
    if (path.empty() || ::lstat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        return false;
    if (!S_ISLNK(st.st_mode) && IsReadOnly(st))
        return false;
    return ::unlink(path.c_str()) == 0;
}

bool DeleteFolderTree(const std::string& path)
{
    std::string folder = path;
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    const auto slash = folder.find_last_of('/');
    const std::string name = slash == std::string::npos ? folder : folder.substr(slash + 1);
    if (name.empty() || name == "." || name == "..")
        return false;
    // Only the folders above the one to delete are taken by name; from there
    // on every step goes through the descriptor of the folder just opened.
    const int parent = ::open(FolderOf(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0)
        return false;
    struct stat st {};
    const bool deleted = ::fstatat(parent, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode)
        && DeleteTreeAt(parent, name.c_str());
    ::close(parent);
    return deleted;
}

} // namespace platform
