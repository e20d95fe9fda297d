// Reading an entry for the find index: the same decoding as the preview, then declarations and search text.
#include "find/indexed_entry.h"

#include "library/entry_names.h"
#include "platform/file_name_rules.h"
#include "text/case_folding.h"
#include "text/encoding.h"
#include "platform/code_page.h"
#include "text/source_text.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace find {

namespace {

constexpr std::uint64_t kOnes = ~std::uint64_t{0} / 255;
constexpr std::uint64_t kHigh = kOnes * 0x80;

std::uint64_t Word(const char* p)
{
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    return word;
}

// The high bit of each byte of word that is zero, and of no other.
std::uint64_t ZeroBytes(std::uint64_t word)
{
    const std::uint64_t low = kOnes * 0x7F;
    return ~(((word & low) + low) | word) & kHigh;
}

// True when text is ASCII without a NUL: then the preview's decoding changes
// nothing but its line ends, which the search text makes LF anyway, and the
// file's bytes can be read as they are.
bool IsPlainAscii(std::string_view text)
{
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        const std::uint64_t word = Word(text.data() + i);
        if ((word & kHigh) != 0 || ZeroBytes(word) != 0)
            return false;
    }
    for (; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b == 0 || b >= 0x80)
            return false;
    }
    return true;
}

// Writes the search text of a text whose lines end in LF, CR LF or a lone
// CR, and finds where each declared name lands in it. Names start on
// something that is neither blank nor line end, so each lands on exactly
// one byte that is kept.
class SearchTextWriter {
public:
    SearchTextWriter(std::string_view text, const std::vector<Declaration>& declarations, std::string& out,
                     std::vector<DeclaredName>& placed)
        : text_(text), declarations_(declarations), out_(out), placed_(placed)
    {
        // Lowering outside ASCII may lengthen a character: room is made as needed.
        out_.resize(text.size() + 8);
        o_ = out_.data();
        placed_.clear();
        placed_.reserve(declarations.size());
    }

    void Write()
    {
        const std::size_t n = text_.size();
        while (i_ < n) {
            if (i_ + 8 <= n && TakeAsciiRun())
                continue;
            const auto b = static_cast<unsigned char>(text_[i_]);
            if (b == '\r' || b == '\n') {
                EndLine();
                i_ += b == '\r' && i_ + 1 < n && text_[i_ + 1] == '\n' ? 2 : 1;
            } else if (b == ' ' || b == '\t') {
                TakeBlanks();
            } else {
                TakeCharacter(b);
            }
        }
        if (open_)
            EndLine();
        out_.resize(Written());
    }

private:
    std::size_t Written() const { return static_cast<std::size_t>(o_ - out_.data()); }

    // The declaration at or after the next one that starts at byte i of the text lands at byte at of the search text.
    void PlaceAt(std::size_t i, std::size_t at)
    {
        while (next_ < declarations_.size() && declarations_[next_].offset < i)
            ++next_;
        if (next_ < declarations_.size() && declarations_[next_].offset == i)
            Place(at);
    }

    void Place(std::size_t at)
    {
        const std::string_view name = declarations_[next_].name;
        const std::size_t length = text::IsAscii(name) ? name.size() : text::LowerUtf8(name).size();
        placed_.push_back(DeclaredName::Of(static_cast<std::uint32_t>(at), length));
        ++next_;
    }

    // The bytes up to the first that needs a look of its own (a line end, a
    // tab or control byte, a blank after a blank or at a line's start,
    // anything outside ASCII), lowered eight at a time; the store may run
    // past them, into room that is written over next. False when the first
    // byte needs that look.
    bool TakeAsciiRun()
    {
        const std::uint64_t word = Word(text_.data() + i_);
        const std::uint64_t spaces = ZeroBytes(word ^ (kOnes * ' '));
        // Carries out of a byte from 0xA0 up reach only bytes after it, which are not taken.
        std::uint64_t special = (word & kHigh) | (~(word + kOnes * 0x60) & kHigh) | (spaces & (spaces << 8));
        if (!content_ || blank_)
            special |= spaces & 0x80;
        const std::size_t take = special == 0 ? 8 : static_cast<std::size_t>(std::countr_zero(special)) / 8;
        if (take == 0)
            return false;
        while (next_ < declarations_.size() && declarations_[next_].offset < i_ + take) {
            if (declarations_[next_].offset >= i_)
                Place(Written() + (declarations_[next_].offset - i_));
            else
                ++next_;
        }
        const std::uint64_t lowered = text::LowerAscii8(word);
        std::memcpy(o_, &lowered, 8);
        o_ += take;
        i_ += take;
        content_ = open_ = true;
        blank_ = ((spaces >> (8 * take - 1)) & 1) != 0;
        return true;
    }

    void EndLine()
    {
        if (blank_ && content_)
            --o_; // the space a blank run left at the line's end
        *o_++ = '\n';
        content_ = blank_ = open_ = false;
    }

    // The whole run at once: indentation is most of a line's blanks.
    void TakeBlanks()
    {
        open_ = true;
        if (content_ && !blank_)
            *o_++ = ' ';
        blank_ = true;
        do
            ++i_;
        while (i_ < text_.size() && (text_[i_] == ' ' || text_[i_] == '\t'));
    }

    void TakeCharacter(unsigned char b)
    {
        PlaceAt(i_, Written());
        open_ = content_ = true;
        blank_ = false;
        if (b < 0x80) {
            *o_++ = text::LowerAscii(static_cast<char>(b));
            ++i_;
            return;
        }
        const text::Utf8Sequence sequence = text::DecodeUtf8(text_.substr(i_));
        const std::size_t length = sequence.length > 0 ? sequence.length : 1;
        std::string lowered;
        text::AppendLowerUtf8(text_.substr(i_, length), lowered);
        const std::size_t at = Written();
        // What is left of the input fits as it is; a lengthened character needs more.
        const std::size_t n = text_.size();
        if (at + lowered.size() + (n - i_ - length) + 8 > out_.size()) {
            out_.resize(at + lowered.size() + (n - i_ - length) + 8 + n / 16);
            o_ = out_.data() + at;
        }
        std::memcpy(o_, lowered.data(), lowered.size());
        o_ += lowered.size();
        i_ += length;
    }

    std::string_view text_;
    const std::vector<Declaration>& declarations_;
    std::string& out_;
    std::vector<DeclaredName>& placed_;
    char* o_ = nullptr;
    std::size_t i_ = 0;    // the next byte of the text
    std::size_t next_ = 0; // the next declaration to place
    bool content_ = false; // the line holds something other than blanks
    bool blank_ = false;   // the last byte was a blank
    bool open_ = false;    // the line holds anything at all
};

// The record of a text: its declarations and search text, in one block of their own.
FileRecord RecordOfDecoded(std::string_view text)
{
    std::vector<Declaration> declarations = DeclarationsOf(text);
    if (!std::is_sorted(declarations.begin(), declarations.end(),
                        [](const Declaration& a, const Declaration& b) { return a.offset < b.offset; }))
        std::stable_sort(declarations.begin(), declarations.end(),
                         [](const Declaration& a, const Declaration& b) { return a.offset < b.offset; });
    // Made and freed for each file: the heap hands the same memory to the
    // next one. Kept per thread instead, the buffers' destructors would run
    // at thread exit, which the Windows build's threads do not always survive.
    std::string searchText;
    std::vector<DeclaredName> placed;
    SearchTextWriter(text, declarations, searchText, placed).Write();
    return RecordOf(searchText, placed);
}

} // namespace

DeclaredName DeclaredName::Of(std::uint32_t at, std::size_t length)
{
    return {static_cast<std::uint16_t>(at & 0xFFFF), static_cast<std::uint16_t>(at >> 16),
            static_cast<std::uint16_t>(std::min<std::size_t>(length, 0xFFFF))};
}

int FileRecord::LineOf(const DeclaredName& name) const
{
    const std::string_view before = LowerText().substr(0, name.At());
    return static_cast<int>(std::count(before.begin(), before.end(), '\n'));
}

IndexedEntry EntryOfPath(const std::string& root, const std::string& path)
{
    IndexedEntry entry;
    entry.path = path;
    const std::string_view relative =
        path.compare(0, root.size(), root) == 0 ? std::string_view(path).substr(root.size()) : std::string_view(path);
    entry.lowerPath = text::LowerUtf8(relative);
    const std::size_t slash = entry.lowerPath.find_last_of(platform::NativeFileNameRules().separators);
    entry.lowerNameStart = slash == std::string::npos ? 0 : static_cast<std::uint32_t>(slash + 1);
    return entry;
}

FileRecord ReadFileRecord(const std::string& path, TextBudget* budget)
{
    std::string bytes;
    platform::FileStamp stamp;
    std::uint64_t reserved = 0;
    bool partial = false;
    const auto limitFor = [&](std::uint64_t size) {
        const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(size, kMaxTextBytes));
        const std::size_t limit = budget != nullptr ? budget->Claim(wanted, reserved) : wanted;
        partial = limit < size;
        return limit;
    };
    if (!platform::ReadFileHead(path, limitFor, bytes, stamp)) {
        if (budget != nullptr && reserved > 0)
            budget->Settle(reserved, 0);
        return {};
    }
    const SourceMark mark = DetectSourceEncoding(bytes);
    const std::string_view body = std::string_view(bytes).substr(mark.length);
    FileRecord record;
    if ((mark.encoding == SourceEncoding::Ansi || mark.encoding == SourceEncoding::Utf8) && IsPlainAscii(body)) {
        record = RecordOfDecoded(body);
    } else {
        record = RecordOfText(SourceTextFromBytes(std::move(bytes), platform::AnsiToUtf8));
    }
    record.stamp = stamp;
    record.partial = partial;
    if (budget != nullptr)
        budget->Settle(reserved, record.OwnedBytes());
    return record;
}

FileRecord RecordOfText(std::string_view utf8Text)
{
    return RecordOfDecoded(utf8Text);
}

FileRecord RecordOf(std::string_view lowerText, std::span<const DeclaredName> declared)
{
    FileRecord record;
    if (lowerText.empty() && declared.empty())
        return record;
    const std::size_t filterBytes = TrigramFilter::WordsFor(lowerText.size()) * 8;
    // Words, so that the filter at the block's start is aligned for them.
    std::shared_ptr<std::uint64_t[]> block = std::make_shared_for_overwrite<std::uint64_t[]>(
        (FileRecord::BlockBytes(lowerText.size(), declared.size()) + 7) / 8);
    char* bytes = reinterpret_cast<char*>(block.get());
    auto* words = block.get();
    TrigramFilter::Fill(lowerText, {words, filterBytes / 8});
    if (!declared.empty())
        std::memcpy(bytes + filterBytes, declared.data(), declared.size_bytes());
    if (!lowerText.empty())
        std::memcpy(bytes + filterBytes + declared.size_bytes(), lowerText.data(), lowerText.size());
    record.block = bytes;
    record.textBytes = static_cast<std::uint32_t>(lowerText.size());
    record.nameCount = static_cast<std::uint32_t>(declared.size());
    record.storage = std::shared_ptr<const void>(std::move(block), bytes);
    return record;
}

TrigramFilter::TermHashes TrigramFilter::HashesOf(std::string_view term)
{
    TermHashes hashes;
    for (std::size_t k = 0; k + 3 <= term.size(); ++k) {
        hashes.phase[k % kStride].push_back(Hash(static_cast<unsigned char>(term[k]),
                                                 static_cast<unsigned char>(term[k + 1]),
                                                 static_cast<unsigned char>(term[k + 2])));
    }
    return hashes;
}

void TrigramFilter::Fill(std::string_view text, std::span<std::uint64_t> words)
{
    std::fill(words.begin(), words.end(), 0);
    if (words.empty())
        return;
    static_assert(kStride == 3, "two pieces are taken from each eight bytes read");
    const std::uint64_t bits = words.size() * 64;
    const auto set = [&](std::uint32_t piece, bool kept) {
        const std::uint64_t bit = BitOf(Hash(piece), bits);
        words[bit / 64] |= std::uint64_t{kept} << (bit % 64);
    };
    const char* const p = text.data();
    std::size_t i = 0;
    // Two pieces from each eight bytes read, their blanks and line ends found
    // all at once: a branch on them would be guessed wrong every few bytes.
    for (; i + 8 <= text.size(); i += 2 * kStride) {
        const std::uint64_t word = Word(p + i);
        const std::uint64_t separators = ZeroBytes(word ^ (kOnes * ' ')) | ZeroBytes(word ^ (kOnes * '\n'));
        set(static_cast<std::uint32_t>(word & 0xFFFFFF), (separators & 0x808080u) == 0);
        set(static_cast<std::uint32_t>((word >> 24) & 0xFFFFFF), (separators & 0x808080000000u) == 0);
    }
    for (; i + 3 <= text.size(); i += kStride) {
        const auto a = static_cast<unsigned char>(p[i]);
        const auto b = static_cast<unsigned char>(p[i + 1]);
        const auto c = static_cast<unsigned char>(p[i + 2]);
        set(a | (std::uint32_t{b} << 8) | (std::uint32_t{c} << 16),
            a != ' ' && a != '\n' && b != ' ' && b != '\n' && c != ' ' && c != '\n');
    }
}

std::vector<std::string> DeclaredNames(const IndexedEntry& entry)
{
    std::vector<std::string> names;
    for (const FileRecord* file : {&entry.source, &entry.example}) {
        for (const DeclaredName& d : file->Declared())
            names.emplace_back(file->NameOf(d));
    }
    return names;
}

} // namespace find
