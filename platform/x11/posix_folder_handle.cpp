// A folder held as a descriptor: every step is an *at call relative to it, and no link is followed below it.
#include "platform/folder_handle.h"
#include "platform/x11/posix_regular_file.h"
#include "platform/x11/posix_move_outcome.h"

#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

int Fd(std::intptr_t native)
{
    return static_cast<int>(native);
}

// One plain name: a path of more than one step would walk outside the folder.
bool IsPlainName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos
        && name.find('\0') == std::string::npos;
}

// True when the folder open as fd is the folder st describes, or lies inside
// it: the chain of ".." is walked up by descriptors to the root.
bool LiesInside(int fd, const struct stat& ancestor)
{
    int current = ::dup(fd);
    bool inside = false;
    for (int depth = 0; current >= 0 && depth < 4096; ++depth) {
        struct stat st {};
        if (::fstat(current, &st) != 0)
            break;
        if (st.st_dev == ancestor.st_dev && st.st_ino == ancestor.st_ino) {
            inside = true;
            break;
        }
        const int parent = ::openat(current, "..", kFolderFlags);
        struct stat up {};
        const bool atRoot =
            parent < 0 || ::fstat(parent, &up) != 0 || (up.st_dev == st.st_dev && up.st_ino == st.st_ino);
        ::close(current);
        current = parent;
        if (atRoot)
            break;
    }
    if (current >= 0)
        ::close(current);
    return inside;
}

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// A free name beside name for the new content, made with six random letters.
std::string TemporaryName(const std::string& name)
{
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string temp = name.size() > 200 ? name.substr(0, 200) : name;
    temp += '.';
    for (int i = 0; i < 6; ++i)
        temp += kLetters[QRandomGenerator::global()->bounded(static_cast<int>(sizeof kLetters - 1))];
    return temp;
}

// The new content under a temporary name in the folder, flushed; the name
// given is the one made. An unnamed file (O_TMPFILE) is written first where
// the file system has them, so that the name exists only just before the
// rename; elsewhere the name is made exclusively and written under it.
bool WriteTemporary(int folder, std::string_view bytes, const struct stat& old, const std::string& name,
                    std::string& temp)
{
    const auto prepare = [&](int fd) {
        // The owner is kept where the process may give it (root renaming a
        // user's library); elsewhere the file is the user's own anyway. The
        // permissions are kept always, after the owner, which clears setuid.
        const bool owned = ::fchown(fd, old.st_uid, old.st_gid) == 0 || errno == EPERM;
        return owned && ::fchmod(fd, old.st_mode & 07777) == 0 && WriteAll(fd, bytes) && ::fsync(fd) == 0;
    };
    int fd = ::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0) {
        bool linked = false;
        if (prepare(fd)) {
            const std::string self = "/proc/self/fd/" + std::to_string(fd);
            for (int attempt = 0; attempt < 100 && !linked; ++attempt) {
                temp = TemporaryName(name);
                if (::linkat(AT_FDCWD, self.c_str(), folder, temp.c_str(), AT_SYMLINK_FOLLOW) == 0)
                    linked = true;
                else if (errno != EEXIST)
                    break;
            }
        }
        ::close(fd);
        return linked;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = TemporaryName(name);
        fd = ::openat(folder, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0)
            break;
        if (errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false;
    const bool written = prepare(fd);
    if (::close(fd) != 0 || !written) {
        ::unlinkat(folder, temp.c_str(), 0);
        return false;
    }
    return true;
}

} // namespace

FolderHandle::~FolderHandle()
{
    if (IsOpen())
        ::close(Fd(native_));
}

FolderHandle::FolderHandle(FolderHandle&& other) noexcept : native_(other.native_), path_(std::move(other.path_))
{
    other.native_ = kNone;
}

FolderHandle& FolderHandle::operator=(FolderHandle&& other) noexcept
{
    if (this != &other) {
        if (IsOpen())
            ::close(Fd(native_));
        native_ = other.native_;
        path_ = std::move(other.path_);
        other.native_ = kNone;
    }
    return *this;
}

FolderHandle FolderHandle::Open(const std::string& path)
{
    FolderHandle folder;
    if (path.empty())
        return folder;
    const int fd = ::open(path.c_str(), kFolderFlags);
    if (fd >= 0) {
        folder.native_ = fd;
        folder.path_ = path;
    }
    return folder;
}

FolderHandle FolderHandle::OpenBelow(const std::string& root, const std::string& relative)
{
    FolderHandle folder = Open(root);
    std::size_t start = 0;
    while (folder.IsOpen() && start < relative.size()) {
        std::size_t end = relative.find('/', start);
        if (end == std::string::npos)
            end = relative.size();
        const std::string name = relative.substr(start, end - start);
        start = end + 1;
        if (name.empty())
            continue;
        FolderHandle below;
        const int fd = IsPlainName(name) ? ::openat(Fd(folder.native_), name.c_str(), kFolderFlags | O_NOFOLLOW) : -1;
        if (fd >= 0) {
            below.native_ = fd;
            below.path_ = folder.path_ + "/" + name;
        }
        folder = std::move(below);
    }
    return folder;
}

bool FolderHandle::IsSameFolder(const FolderHandle& other) const
{
    struct stat a {
    }, b{};
    return IsOpen() && other.IsOpen() && ::fstat(Fd(native_), &a) == 0 && ::fstat(Fd(other.native_), &b) == 0
        && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

EntryStatus FolderHandle::Status(const std::string& name) const
{
    EntryStatus status;
    struct stat st {};
    if (!IsOpen() || !IsPlainName(name) || ::fstatat(Fd(native_), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return status;
    status.kind = S_ISREG(st.st_mode) ? EntryKind::File
        : S_ISDIR(st.st_mode)         ? EntryKind::Folder
        : S_ISLNK(st.st_mode)         ? EntryKind::Link
                                      : EntryKind::Other;
    status.readOnly = !S_ISLNK(st.st_mode) && (st.st_mode & S_IWUSR) == 0;
    if (status.kind == EntryKind::File) {
        status.shared = st.st_nlink > 1;
        status.stamp = posix::StampOf(st);
    }
    return status;
}

MoveOutcome FolderHandle::Move(const std::string& name, const FolderHandle& into, const std::string& newName) const
{
    struct stat st {};
    if (!IsOpen() || !into.IsOpen() || !IsPlainName(name) || !IsPlainName(newName)
        || ::fstatat(Fd(native_), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return MoveOutcome::Failed;
    const int from = Fd(native_);
    const int to = Fd(into.native_);
    if (::renameat2(from, name.c_str(), to, newName.c_str(), RENAME_NOREPLACE) == 0)
        return MoveOutcome::Moved;
    const int error = errno;
    // EINVAL is both "a folder into itself" and "this file system cannot
    // refuse to replace"; ENOSYS a kernel without the call.
    if (error != EINVAL && error != ENOSYS)
        return posix::MoveOutcomeOf(error);
    if (S_ISDIR(st.st_mode))
        return LiesInside(to, st) ? MoveOutcome::IntoItself : MoveOutcome::Failed;
    // A hard link is made only under a free name, so link and unlink never
    // replace anything; a link is linked as the link itself.
    if (::linkat(from, name.c_str(), to, newName.c_str(), 0) != 0)
        return posix::MoveOutcomeOf(errno);
    if (::unlinkat(from, name.c_str(), 0) != 0) {
        ::unlinkat(to, newName.c_str(), 0);
        return MoveOutcome::Failed;
    }
    return MoveOutcome::Moved;
}

bool FolderHandle::ReadFile(const std::string& name, std::size_t limit, std::string& bytes, FileStamp& stamp) const
{
    bytes.clear();
    if (!IsOpen() || !IsPlainName(name))
        return false;
    const int fd = ::openat(Fd(native_), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_size) <= limit;
    if (ok) {
        stamp = posix::StampOf(st);
        char buffer[1 << 16];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                ok = n == 0;
                break;
            }
            bytes.append(buffer, static_cast<std::size_t>(n));
            if (bytes.size() > limit) {
                ok = false;
                break;
            }
        }
    }
    ::close(fd);
    if (!ok)
        bytes.clear();
    return ok;
}

bool FolderHandle::ReplaceContent(const std::string& name, const FileStamp& expected, std::string_view bytes) const
{
    if (!IsOpen() || !IsPlainName(name))
        return false;
    const int folder = Fd(native_);
    struct stat old {};
    if (::fstatat(folder, name.c_str(), &old, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(old.st_mode)
        || (old.st_mode & S_IWUSR) == 0 || old.st_nlink > 1 || !SameFileAndContent(posix::StampOf(old), expected))
        return false;
    std::string temp;
    if (!WriteTemporary(folder, bytes, old, name, temp))
        return false;
    if (::renameat(folder, temp.c_str(), folder, name.c_str()) != 0) {
        ::unlinkat(folder, temp.c_str(), 0);
        return false;
    }
    // The rename itself made durable, so that a crash cannot bring back a
    // state in which the name holds nothing.
    ::fsync(folder);
    return true;
}

} // namespace platform
