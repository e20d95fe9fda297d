// The index file: little-endian fixed-width numbers and length-prefixed strings, checked by a 64-bit checksum.
#include "find/index_cache.h"

#include "find/parallel_for.h"
#include "platform/private_folder.h"

#include <algorithm>
#include <bit>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace find {

// Numbers and names are kept as the machine holds them, which the format says is little-endian.
static_assert(std::endian::native == std::endian::little);

namespace {

constexpr char kMagic[8] = {'Q', 'B', 'X', 'F', 'I', 'N', 'D', '\n'};
// Changes whenever the layout or what is extracted changes: an older file is read again from the sources.
constexpr std::uint32_t kVersion = 9;
// The fewest bytes an entry takes, its place in the table included: the
// path's length, two files' stamps and counts, and the table's place.
constexpr std::size_t kLeastEntryBytes = 8 + 2 * (32 + 4 + 4 + 4) + 8;

std::uint64_t BlockChecksum(std::string_view bytes)
{
    // Four independent lanes of multiply-and-mix over 8-byte words, folded at
    // the end: fast on a whole cache file, and any change of a byte shows.
    constexpr std::uint64_t kPrime = 0x100000001b3ull;
    std::uint64_t lanes[4] = {0xcbf29ce484222325ull, 0x84222325cbf29ce4ull, 0x9e3779b97f4a7c15ull,
                              0xc2b2ae3d27d4eb4full};
    std::size_t i = 0;
    for (; i + 32 <= bytes.size(); i += 32) {
        for (int l = 0; l < 4; ++l) {
            std::uint64_t word;
            std::memcpy(&word, bytes.data() + i + 8 * l, 8);
            lanes[l] = (lanes[l] ^ word) * kPrime;
            lanes[l] ^= lanes[l] >> 29;
        }
    }
    std::uint64_t hash = bytes.size();
    for (std::uint64_t lane : lanes)
        hash = (hash ^ lane) * kPrime;
    for (; i < bytes.size(); ++i)
        hash = (hash ^ static_cast<unsigned char>(bytes[i])) * kPrime;
    return hash;
}

// The checksum is taken over blocks of this size, then over their sums.
constexpr std::size_t kBlock = 1u << 20;

std::uint64_t ChecksumOfSums(const std::vector<std::uint64_t>& sums, std::size_t bytes)
{
    std::string_view all(reinterpret_cast<const char*>(sums.data()), sums.size() * sizeof(std::uint64_t));
    return BlockChecksum(all) ^ bytes;
}

// The checksum of each block, then of those: the blocks are summed on every core.
std::uint64_t Checksum(std::string_view bytes)
{
    const std::size_t blocks = (bytes.size() + kBlock - 1) / kBlock;
    std::vector<std::uint64_t> sums(blocks);
    ParallelFor(blocks, 1, [&](std::size_t from, std::size_t to) {
        for (std::size_t b = from; b < to; ++b)
            sums[b] = BlockChecksum(bytes.substr(b * kBlock, kBlock));
    });
    return ChecksumOfSums(sums, bytes.size());
}

// Hands its bytes to a sink a block at a time, each block's checksum taken
// on the way, so that a whole cache is never held in memory twice.
class Writer {
public:
    explicit Writer(const std::function<bool(std::string_view)>& sink) : sink_(sink) {}
    void U32(std::uint32_t v) { Raw(&v, sizeof v); }
    void U64(std::uint64_t v) { Raw(&v, sizeof v); }
    void I64(std::int64_t v) { Raw(&v, sizeof v); }
    void Text(std::string_view s)
    {
        U64(s.size());
        Raw(s.data(), s.size());
    }
    void Raw(const void* p, std::size_t n)
    {
        std::string_view bytes(static_cast<const char*>(p), n);
        while (ok_ && !bytes.empty()) {
            const std::size_t take = std::min(bytes.size(), kBlock - pending_.size());
            if (pending_.empty() && take == kBlock) {
                Block(bytes.substr(0, kBlock)); // a whole block straight from where it lies
            } else {
                pending_.append(bytes.substr(0, take));
                if (pending_.size() == kBlock) {
                    Block(pending_);
                    pending_.clear();
                }
            }
            bytes.remove_prefix(take);
        }
    }
    void Pad() { Raw("\0\0\0\0\0\0\0", (8 - Position() % 8) % 8); }
    std::size_t Position() const { return written_ + pending_.size(); }
    // The last block and the checksum of everything before it.
    bool Finish()
    {
        if (!pending_.empty())
            Block(pending_);
        pending_.clear();
        const std::uint64_t checksum = ChecksumOfSums(sums_, written_);
        return ok_ && sink_(std::string_view(reinterpret_cast<const char*>(&checksum), sizeof checksum));
    }

private:
    void Block(std::string_view block)
    {
        sums_.push_back(BlockChecksum(block));
        written_ += block.size();
        ok_ = ok_ && sink_(block);
    }

    const std::function<bool(std::string_view)>& sink_;
    std::string pending_;
    std::vector<std::uint64_t> sums_;
    std::size_t written_ = 0;
    bool ok_ = true;
};

class Reader {
public:
    // base: where bytes start in the file, so that Position() counts from the file's start.
    explicit Reader(std::string_view bytes, std::size_t base = 0) : bytes_(bytes), base_(base) {}
    bool U32(std::uint32_t& v) { return Raw(&v, sizeof v); }
    bool U64(std::uint64_t& v) { return Raw(&v, sizeof v); }
    bool I64(std::int64_t& v) { return Raw(&v, sizeof v); }
    bool Text(std::string& s)
    {
        std::uint64_t n = 0;
        if (!U64(n) || n > bytes_.size() - at_)
            return false;
        s.assign(bytes_.data() + at_, static_cast<std::size_t>(n));
        at_ += static_cast<std::size_t>(n);
        return true;
    }
    bool View(std::string_view& s)
    {
        std::uint64_t n = 0;
        if (!U64(n) || n > bytes_.size() - at_)
            return false;
        s = bytes_.substr(at_, static_cast<std::size_t>(n));
        at_ += static_cast<std::size_t>(n);
        return true;
    }
    bool Bytes(std::string_view& s, std::size_t n)
    {
        if (n > bytes_.size() - at_)
            return false;
        s = bytes_.substr(at_, n);
        at_ += n;
        return true;
    }
    bool Skip(std::size_t n)
    {
        std::string_view skipped;
        return Bytes(skipped, n);
    }
    bool Raw(void* p, std::size_t n)
    {
        if (n > bytes_.size() - at_)
            return false;
        std::memcpy(p, bytes_.data() + at_, n);
        at_ += n;
        return true;
    }
    // A count of items each at least minBytes long that could still follow.
    bool Count(std::uint64_t& n, std::size_t minBytes) { return U64(n) && n <= (bytes_.size() - at_) / minBytes; }
    bool AtEnd() const { return at_ == bytes_.size(); }
    std::size_t Position() const { return base_ + at_; }

private:
    std::string_view bytes_;
    std::size_t base_ = 0;
    std::size_t at_ = 0;
};

void WriteFile(Writer& w, const FileRecord& file)
{
    w.I64(file.stamp.size);
    w.I64(file.stamp.modifiedNs);
    w.U64(file.stamp.inode);
    w.I64(file.stamp.changedNs);
    w.U32(file.textBytes);
    w.U32(file.nameCount);
    w.U32(file.partial ? 1 : 0);
    // The block starts on a multiple of eight, so that it can be read in place.
    w.Pad();
    w.Raw(file.block, FileRecord::BlockBytes(file.textBytes, file.nameCount));
}

// With storage, the block stays where it is in the file's bytes; without it is copied.
bool ReadFile(Reader& r, FileRecord& file, const std::shared_ptr<const void>& storage)
{
    std::uint32_t textBytes = 0;
    std::uint32_t nameCount = 0;
    std::uint32_t partial = 0;
    std::string_view block;
    if (!r.I64(file.stamp.size) || !r.I64(file.stamp.modifiedNs) || !r.U64(file.stamp.inode)
        || !r.I64(file.stamp.changedNs) || !r.U32(textBytes) || !r.U32(nameCount) || !r.U32(partial) || partial > 1
        || !r.Skip((8 - r.Position() % 8) % 8) || !r.Bytes(block, FileRecord::BlockBytes(textBytes, nameCount)))
        return false;
    FileRecord read;
    read.stamp = file.stamp;
    read.textBytes = textBytes;
    read.nameCount = nameCount;
    read.partial = partial != 0;
    if (!block.empty()) {
        // Read in place only where the block stands aligned.
        if (storage && reinterpret_cast<std::uintptr_t>(block.data()) % alignof(std::uint64_t) == 0) {
            read.block = block.data();
            read.storage = storage;
        } else {
            std::shared_ptr<std::uint64_t[]> copy =
                std::make_shared_for_overwrite<std::uint64_t[]>((block.size() + 7) / 8);
            std::memcpy(copy.get(), block.data(), block.size());
            read.block = reinterpret_cast<const char*>(copy.get());
            read.storage = std::shared_ptr<const void>(std::move(copy), read.block);
        }
    }
    for (const DeclaredName& d : read.Declared()) {
        if (d.At() > textBytes || d.length > textBytes - d.At())
            return false;
    }
    file = std::move(read);
    return true;
}

} // namespace

std::string CacheFileOf(const std::string& cacheFolder, const std::string& root)
{
    if (cacheFolder.empty())
        return {};
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.index", static_cast<unsigned long long>(Checksum(root)));
    return cacheFolder + name;
}

std::uint64_t IndexChecksum(std::string_view bytes)
{
    return Checksum(bytes);
}

bool EncodeIndex(const std::string& root, const std::vector<IndexedEntry>& entries,
                 const std::function<bool(std::string_view)>& sink, const std::atomic<bool>* cancel)
{
    Writer w(sink);
    w.Raw(kMagic, sizeof kMagic);
    w.U32(kVersion);
    w.Text(root);
    w.U64(entries.size());
    // Where each entry starts, so that a reader can take them apart on several threads.
    std::vector<std::uint64_t> starts;
    starts.reserve(entries.size());
    for (const IndexedEntry& entry : entries) {
        if (cancel != nullptr && cancel->load(std::memory_order_relaxed))
            return false;
        starts.push_back(w.Position());
        w.Text(entry.path);
        WriteFile(w, entry.source);
        WriteFile(w, entry.example);
    }
    for (std::uint64_t start : starts)
        w.U64(start);
    return w.Finish();
}

std::string EncodeIndex(const std::string& root, const std::vector<IndexedEntry>& entries)
{
    std::string out;
    EncodeIndex(root, entries, [&](std::string_view bytes) {
        out.append(bytes);
        return true;
    });
    return out;
}

bool WriteIndexFile(const std::string& path, const std::string& root, const std::vector<IndexedEntry>& entries,
                    const std::atomic<bool>& cancel)
{
    platform::PrivateFileWriter file;
    return file.Begin(path)
        && EncodeIndex(
               root, entries, [&](std::string_view bytes) { return file.Write(bytes); }, &cancel)
        && file.Commit();
}

std::shared_ptr<const void> ReadIndexFile(const std::string& path, std::string_view& bytes)
{
    bytes = {};
    platform::PrivateFileReader file;
    if (!file.Open(path, std::numeric_limits<std::size_t>::max()) || file.Size() < 8)
        return nullptr;
    // Words, so that the blocks in it stand aligned as they do in the file.
    const std::size_t size = file.Size();
    std::shared_ptr<std::uint64_t[]> copy = std::make_shared_for_overwrite<std::uint64_t[]>((size + 7) / 8);
    char* const to = reinterpret_cast<char*>(copy.get());
    // Read on every core, each block's checksum taken while it is fresh in
    // the processor's cache: the copy's new pages are faulted in where they
    // are read, and the bytes are not gone through a second time.
    const std::size_t body = size - 8;
    std::vector<std::uint64_t> sums((body + kBlock - 1) / kBlock);
    std::atomic<bool> shortened{false};
    ParallelFor((size + kBlock - 1) / kBlock, 1, [&](std::size_t from, std::size_t until) {
        for (std::size_t b = from; b < until; ++b) {
            const std::size_t n = std::min(kBlock, size - b * kBlock);
            if (file.ReadAt(b * kBlock, to + b * kBlock, n) != n)
                shortened = true;
            else if (b < sums.size())
                sums[b] = BlockChecksum(std::string_view(to + b * kBlock, std::min(kBlock, body - b * kBlock)));
        }
    });
    std::uint64_t stored = 0;
    std::memcpy(&stored, to + body, 8);
    if (shortened || stored != ChecksumOfSums(sums, body))
        return nullptr;
    file.MarkUsed();
    bytes = std::string_view(to, size);
    return std::shared_ptr<const void>(std::move(copy), to);
}

std::string LibraryOfIndexFile(const std::string& path)
{
    platform::PrivateFileReader file;
    // A path takes at most a few tens of kilobytes, on any platform.
    constexpr std::size_t kMostHeaderBytes = 1u << 20;
    if (!file.Open(path, std::numeric_limits<std::size_t>::max()))
        return {};
    std::string head(std::min(file.Size(), kMostHeaderBytes), '\0');
    head.resize(file.ReadAt(0, head.data(), head.size()));
    Reader r(head);
    char magic[sizeof kMagic];
    std::uint32_t version = 0;
    std::string library;
    if (!r.Raw(magic, sizeof magic) || std::memcmp(magic, kMagic, sizeof kMagic) != 0 || !r.U32(version)
        || version != kVersion || !r.Text(library))
        return {};
    return library;
}

bool IndexFile::Open(std::string_view bytes, std::shared_ptr<const void> storage, const std::string& root,
                     bool checksumChecked)
{
    body_ = {};
    starts_.clear();
    storage_ = std::move(storage);
    root_ = root;
    if (bytes.size() < sizeof kMagic + 4 + 8 || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
        return false;
    const std::string_view body = bytes.substr(0, bytes.size() - 8);
    std::uint64_t stored = 0;
    std::memcpy(&stored, bytes.data() + body.size(), 8);
    if (!checksumChecked && stored != Checksum(body))
        return false;
    Reader r(body);
    char magic[sizeof kMagic];
    std::uint32_t version = 0;
    std::string library;
    std::uint64_t count = 0;
    if (!r.Raw(magic, sizeof magic) || !r.U32(version) || version != kVersion || !r.Text(library) || library != root
        || !r.Count(count, kLeastEntryBytes))
        return false;
    const std::size_t first = r.Position();
    const std::size_t table = body.size() - static_cast<std::size_t>(count) * 8;
    std::vector<std::size_t> starts(static_cast<std::size_t>(count) + 1, table);
    for (std::size_t i = 0; i < count; ++i) {
        std::uint64_t start = 0;
        std::memcpy(&start, body.data() + table + 8 * i, 8);
        if (start < (i == 0 ? first : starts[i - 1]) || start > table || (i == 0 && start != first))
            return false;
        starts[i] = static_cast<std::size_t>(start);
    }
    if (count == 0 && first != table)
        return false;
    body_ = body;
    starts_ = std::move(starts);
    return true;
}

std::string_view IndexFile::PathAt(std::size_t i) const
{
    if (i + 1 >= starts_.size())
        return {};
    Reader one(body_.substr(starts_[i], starts_[i + 1] - starts_[i]));
    std::string_view path;
    return one.View(path) ? path : std::string_view();
}

bool IndexFile::EntryAt(std::size_t i, IndexedEntry& entry) const
{
    if (i + 1 >= starts_.size())
        return false;
    Reader one(body_.substr(starts_[i], starts_[i + 1] - starts_[i]), starts_[i]);
    std::string path;
    if (!one.Text(path))
        return false;
    entry = EntryOfPath(root_, path);
    return ReadFile(one, entry.source, storage_) && ReadFile(one, entry.example, storage_) && one.AtEnd();
}

namespace {

bool Decode(std::string_view bytes, const std::shared_ptr<const void>& storage, const std::string& root,
            std::vector<IndexedEntry>& entries)
{
    entries.clear();
    IndexFile file;
    if (!file.Open(bytes, storage, root))
        return false;
    entries.resize(file.Count());
    std::atomic<bool> broken{false};
    ParallelFor(file.Count(), 64, [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to && !broken.load(std::memory_order_relaxed); ++i) {
            if (!file.EntryAt(i, entries[i]))
                broken = true;
        }
    });
    if (broken) {
        entries.clear();
        return false;
    }
    return true;
}

} // namespace

bool DecodeIndex(std::string_view bytes, const std::string& root, std::vector<IndexedEntry>& entries)
{
    return Decode(bytes, nullptr, root, entries);
}

bool DecodeIndex(std::string_view bytes, const std::shared_ptr<const void>& storage, const std::string& root,
                 std::vector<IndexedEntry>& entries)
{
    return Decode(bytes, storage, root, entries);
}

} // namespace find
