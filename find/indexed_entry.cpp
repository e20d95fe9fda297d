// Reading an entry for the find index: the same decoding as the preview, then declarations and lower-cased text.
#include "find/indexed_entry.h"

#include "highlight/keyword_table.h"
#include "library/entry_names.h"
#include "viewer/source_text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace find {

namespace {

std::string Lowered(std::string_view text, bool dropCr)
{
    // Code is mostly ASCII: those bytes are lowered in place, every other run
    // goes through the full Unicode mapping, which may change its length.
    const std::size_t crs = dropCr ? static_cast<std::size_t>(std::count(text.begin(), text.end(), '\r')) : 0;
    std::string out(text.size() - crs, '\0');
    std::size_t o = 0;
    std::string run;
    constexpr std::uint64_t kOnes = ~std::uint64_t{0} / 255;
    constexpr std::uint64_t kHigh = kOnes * 0x80;
    for (std::size_t i = 0; i < text.size();) {
        // Eight ASCII bytes without a CR to drop are lowered at once: a byte
        // from 'A' to 'Z' is the one that adding 0x3F lifts to 0x80 and adding
        // 0x25 does not, and 0x20 is its lower-case bit.
        if (i + 8 <= text.size() && o + 8 <= out.size()) {
            std::uint64_t word;
            std::memcpy(&word, text.data() + i, 8);
            const std::uint64_t cr = word ^ (kOnes * '\r');
            if ((word & kHigh) == 0 && (!dropCr || ((cr - kOnes) & ~cr & kHigh) == 0)) {
                const std::uint64_t upper = (word + kOnes * 0x3F) & ~(word + kOnes * 0x25) & kHigh;
                word |= upper >> 2;
                std::memcpy(out.data() + o, &word, 8);
                o += 8;
                i += 8;
                continue;
            }
        }
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            if (b != '\r' || !dropCr)
                out[o++] = static_cast<char>(b >= 'A' && b <= 'Z' ? b + ('a' - 'A') : b);
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < text.size() && static_cast<unsigned char>(text[j]) >= 0x80)
            ++j;
        run.clear();
        Highlighter::AppendLowerUtf8(text.substr(i, j - i), run);
        if (o + run.size() + (text.size() - j) > out.size())
            out.resize(o + run.size() + (text.size() - j));
        out.replace(o, run.size(), run);
        o += run.size();
        i = j;
    }
    out.resize(o);
    return out;
}

} // namespace

std::string LowerText(std::string_view text)
{
    return Lowered(text, false);
}

IndexedEntry EntryOfPath(const std::string& root, const std::string& path)
{
    IndexedEntry entry;
    entry.path = path;
    const std::string_view relative =
        path.compare(0, root.size(), root) == 0 ? std::string_view(path).substr(root.size()) : std::string_view(path);
    entry.lowerPath = LowerText(relative);
    const std::size_t slash = entry.lowerPath.find_last_of('/');
    entry.lowerNameStart = slash == std::string::npos ? 0 : static_cast<std::uint32_t>(slash + 1);
    return entry;
}

FileRecord ReadFileRecord(const std::string& path)
{
    FileRecord record;
    std::string bytes;
    if (!platform::ReadFileHead(path, kMaxTextBytes, bytes, record.stamp)) {
        record.stamp = {};
        return record;
    }
    const platform::FileStamp stamp = record.stamp;
    record = RecordOfText(SourceTextFromBytes(std::move(bytes)));
    record.stamp = stamp;
    return record;
}

FileRecord RecordOfText(std::string_view utf8Text)
{
    FileRecord record;
    record.declarations = DeclarationsOf(utf8Text);
    record.declarations.shrink_to_fit(); // kept for the whole run, one per file
    for (Declaration& d : record.declarations)
        d.name = LowerText(d.name);
    // A term never holds a line end, so the CR of each CR LF is only weight.
    record.lowerText = Lowered(utf8Text, true);
    return record;
}

std::vector<std::string> DeclaredNames(const IndexedEntry& entry)
{
    std::vector<std::string> names;
    for (const FileRecord* file : {&entry.source, &entry.example}) {
        for (const Declaration& d : file->declarations)
            names.push_back(d.name);
    }
    return names;
}

} // namespace find
