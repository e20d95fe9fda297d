// Folder listings on POSIX calls: readdir's own file types, one stat only for links and unknowns.
#include "platform/directory_listing.h"

#include "text/encoding.h"

#include <QChar>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// The name with every letter upper-cased; bytes that are not UTF-8 stay as they are.
std::string UpperKey(const std::string& name)
{
    std::string key;
    key.reserve(name.size());
    for (std::size_t i = 0; i < name.size();) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (c < 0x80) {
            key += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : static_cast<char>(c);
            ++i;
            continue;
        }
        const text::Utf8Sequence sequence = text::DecodeUtf8(std::string_view(name).substr(i));
        // Length 0 marks bytes that don't decode; one is copied and passed over, so the loop moves
        // on.
        if (sequence.length == 0) {
            key += static_cast<char>(c);
            ++i;
            continue;
        }
        text::AppendUtf8(QChar::toUpper(sequence.codePoint), key);
        i += sequence.length;
    }
    return key;
}

inline unsigned char AsciiUpper(unsigned char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

// The common case, names in plain ASCII, without building keys.
bool AsciiOrderLess(const std::string& a, const std::string& b)
{
    // Compares upper-cased bytes, so "_" (0x5F) sorts after every letter: "abc" comes before
    // "a_b", since "B" is 0x42.
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char x = AsciiUpper(static_cast<unsigned char>(a[i]));
        const unsigned char y = AsciiUpper(static_cast<unsigned char>(b[i]));
        if (x != y)
            return x < y;
    }
    // With one name a prefix of the other, the shorter goes first: "main" before "main.pb".
    if (a.size() != b.size())
        return a.size() < b.size();
    // Names that differ only in case fall back to their raw bytes, "README" before "readme", so
    // two different names never tie.
    return a < b;
}

// Must give the same order as AsciiOrderLess for ASCII names, because ReadNames picks one or the
// other by what the folder holds.
bool KeyOrderLess(const std::string& keyA, const std::string& a, const std::string& keyB, const std::string& b)
{
    if (keyA != keyB)
        return keyA < keyB;
    return a < b;
}

} // namespace

// On any failure handle_ is not set, and ReadNames then returns false.
FolderListing::FolderListing(const std::string& folder)
{
    if (folder.empty())
        return;
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        pathTooLong_ = errno == ENAMETOOLONG;
        return;
    }
    // Asked of the descriptor, not the path, so the identity belongs to the very folder that was
    // opened, even if the path is renamed meanwhile.
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return;
    }
    // Once this succeeds the stream owns fd and closedir closes it; until then each early return
    // has to close fd itself.
    DIR* dir = ::fdopendir(fd);
    if (dir == nullptr) {
        ::close(fd);
        return;
    }
    identity_ = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
    handle_ = dir;
}

FolderListing::~FolderListing()
{
    if (handle_ != nullptr)
        ::closedir(static_cast<DIR*>(handle_));
}

// Reads on from where the stream stands and does not rewind it, so call this once per object.
bool FolderListing::ReadNames(std::vector<ListedName>& names)
{
    names.clear();
    if (handle_ == nullptr)
        return false;
    DIR* dir = static_cast<DIR*>(handle_);
    const int fd = ::dirfd(dir);
    bool allAscii = true;
    while (const dirent* item = ::readdir(dir)) {
        const char* name = item->d_name;
        // Skips just "." and ".."; other dot names such as ".git" are listed.
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            continue;
        bool isFolder = false;
        if (item->d_type == DT_DIR) {
            isFolder = true;
        } else if (item->d_type == DT_LNK || item->d_type == DT_UNKNOWN) {
            // A link counts as what it leads to; a broken one as a file.
            struct stat st {};
            if (::fstatat(fd, name, &st, 0) == 0)
                isFolder = S_ISDIR(st.st_mode);
        }
        // The name is copied because the next readdir may overwrite the entry.
        names.push_back({std::string(name), isFolder});
        if (allAscii && !text::IsAscii(names.back().name))
            allAscii = false;
    }
    if (allAscii) {
        std::sort(names.begin(), names.end(),
                  [](const ListedName& a, const ListedName& b) { return AsciiOrderLess(a.name, b.name); });
        return true;
    }
    // Each key is built once here rather than in every comparison; the index leads back to the
    // name it came from.
    std::vector<std::pair<std::string, std::size_t>> keys;
    keys.reserve(names.size());
    for (std::size_t i = 0; i < names.size(); ++i)
        keys.emplace_back(UpperKey(names[i].name), i);
    std::sort(keys.begin(), keys.end(), [&](const auto& a, const auto& b) {
        return KeyOrderLess(a.first, names[a.second].name, b.first, names[b.second].name);
    });
    std::vector<ListedName> sorted;
    sorted.reserve(names.size());
    // Names are moved out only after the sort, since its comparison still reads them through the
    // indexes.
    for (const auto& key : keys)
        sorted.push_back(std::move(names[key.second]));
    names = std::move(sorted);
    return true;
}

bool ListingOrderLess(const std::string& a, const std::string& b)
{
    // Both names must be ASCII for the short way; a mixed pair goes through keys, as it would in
    // ReadNames.
    if (text::IsAscii(a) && text::IsAscii(b))
        return AsciiOrderLess(a, b);
    return KeyOrderLess(UpperKey(a), a, UpperKey(b), b);
}

} // namespace platform
