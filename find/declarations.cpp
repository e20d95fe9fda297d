// Declarations: the statement reader over the lines that may declare, and a quick scan past the others.
#include "find/declarations.h"

#include "find/statement_reader.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace find {

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// What a byte can mean to a line's scan before any tokenizing.
enum ByteKind : unsigned char {
    kPlainByte,
    kWordByte,    // an ASCII letter, digit or "_": what the declaring words are made of
    kLoudByte,    // opens a string, comment or constant, or lies beyond ASCII: only the tokenizer can tell
    kLineEndByte, // CR or LF
};

// What the scan knows of every byte value, from the reader's tokenizer.
struct ScanTables {
    std::array<unsigned char, 256> kinds{};
    std::array<bool, 256> separator{};
#if defined(__SSE2__)
    // The loud bytes within ASCII, the first repeated to fill, each in every
    // byte of a vector: a chunk of text is compared with each.
    __m128i loud[4];
#endif
};

ScanTables ReadTables()
{
    ScanTables tables;
    std::array<char, 4> loudBytes{};
    int loud = 0;
    for (int c = 0; c < 256; ++c) {
        const auto byte = static_cast<unsigned char>(c);
        tables.separator[byte] = ReaderByteClasses()[byte].separator;
        if (c >= 0x80 || OpensHiddenText(byte)) {
            tables.kinds[byte] = kLoudByte;
            if (c < 0x80 && loud < static_cast<int>(loudBytes.size()))
                loudBytes[static_cast<std::size_t>(loud++)] = static_cast<char>(c);
        } else if (c == '\r' || c == '\n') {
            tables.kinds[byte] = kLineEndByte;
        } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_') {
            tables.kinds[byte] = kWordByte;
        }
    }
#if defined(__SSE2__)
    for (int i = 0; i < static_cast<int>(loudBytes.size()); ++i)
        tables.loud[i] = _mm_set1_epi8(loudBytes[static_cast<std::size_t>(i < loud ? i : 0)]);
#endif
    return tables;
}

const ScanTables& Tables()
{
    static const ScanTables tables = ReadTables();
    return tables;
}

// For each length below 32, the first letters of the words of that length.
using FirstLetters = std::array<std::uint32_t, 32>;

constexpr FirstLetters FirstLettersOf(std::span<const std::string_view> lowerWords)
{
    FirstLetters letters{};
    for (std::string_view word : lowerWords)
        letters[word.size()] |= std::uint32_t{1} << (word[0] - 'a');
    return letters;
}

// Whether the run of word bytes at word is one of the lower-case words, in any
// case. Setting bit 0x20 lowers a letter and leaves digits as they are; "_"
// becomes DEL, which no word holds. Length and first letter rule out nearly
// every run before a byte is compared.
bool IsOneOf(const char* word, std::size_t size, std::span<const std::string_view> lowerWords,
             const FirstLetters& letters)
{
    const unsigned first = static_cast<unsigned char>(word[0] | 0x20) - unsigned{'a'};
    if (size >= letters.size() || first >= 26 || ((letters[size] >> first) & 1) == 0)
        return false;
    for (std::string_view lower : lowerWords) {
        if (lower.size() != size)
            continue;
        std::size_t i = 0;
        while (i < size && static_cast<char>(word[i] | 0x20) == lower[i])
            ++i;
        if (i == size)
            return true;
    }
    return false;
}

bool IsDeclaringWord(const char* word, std::size_t size)
{
    static constexpr FirstLetters kLetters = FirstLettersOf(kDeclaringWords);
    return IsOneOf(word, size, kDeclaringWords, kLetters);
}

bool IsOperatorWord(const char* word, std::size_t size)
{
    static constexpr FirstLetters kLetters = FirstLettersOf(kOperatorWords);
    return IsOneOf(word, size, kOperatorWords, kLetters);
}

#if defined(__SSE2__)
constexpr std::ptrdiff_t kChunk = 16;

// One bit a byte of the 16 at p, lowest first.
struct ChunkBits {
    unsigned word = 0; // a word byte
    unsigned stop = 0; // a loud byte or a line end
};

__m128i Byte(char c)
{
    return _mm_set1_epi8(c);
}

// Bytes from lo to lo + width - 1, by a signed compare after moving lo to -128.
__m128i InRange(__m128i bytes, char lo, int width)
{
    const __m128i moved = _mm_add_epi8(bytes, Byte(static_cast<char>(-128 - lo)));
    return _mm_cmplt_epi8(moved, Byte(static_cast<char>(-128 + width)));
}

unsigned LineEndBits(__m128i bytes)
{
    const __m128i ends = _mm_or_si128(_mm_cmpeq_epi8(bytes, Byte('\r')), _mm_cmpeq_epi8(bytes, Byte('\n')));
    return static_cast<unsigned>(_mm_movemask_epi8(ends));
}

ChunkBits BitsOf(const char* p, const __m128i (&loud)[4])
{
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i letter = InRange(_mm_or_si128(bytes, Byte(0x20)), 'a', 26);
    const __m128i digit = InRange(bytes, '0', 10);
    const __m128i word = _mm_or_si128(_mm_or_si128(letter, digit), _mm_cmpeq_epi8(bytes, Byte('_')));
    const __m128i loudBits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, loud[0]), _mm_cmpeq_epi8(bytes, loud[1])),
                                          _mm_or_si128(_mm_cmpeq_epi8(bytes, loud[2]), _mm_cmpeq_epi8(bytes, loud[3])));
    // The movemask of the bytes themselves is their top bits: beyond ASCII.
    const unsigned stop =
        static_cast<unsigned>(_mm_movemask_epi8(loudBits) | _mm_movemask_epi8(bytes)) | LineEndBits(bytes);
    return {static_cast<unsigned>(_mm_movemask_epi8(word)), stop};
}
#endif

const char* LineEndFrom(const char* p, const char* end)
{
#if defined(__SSE2__)
    for (; end - p >= kChunk; p += kChunk) {
        if (const unsigned ends = LineEndBits(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))))
            return p + std::countr_zero(ends);
    }
#endif
    while (p < end && *p != '\r' && *p != '\n')
        ++p;
    return p;
}

std::size_t LineEndLength(const char* p, const char* end)
{
    if (p == end)
        return 0;
    return *p == '\r' && p + 1 < end && p[1] == '\n' ? 2 : 1;
}

// Whether the code that ends at end (blanks after it aside) carries its
// statement on to the next line: an operator byte, or an operator word
// standing alone. The last bytes before end are code, not a string or comment.
bool CarriesOn(const ScanTables& tables, const char* begin, const char* end)
{
    while (end > begin && IsBlank(end[-1]))
        --end;
    if (end == begin)
        return false;
    if (IsContinuationByte(end[-1]))
        return true;
    const char* word = end;
    while (word > begin && tables.kinds[static_cast<unsigned char>(word[-1])] == kWordByte)
        --word;
    return IsOperatorWord(word, static_cast<std::size_t>(end - word));
}

// A scan of the bytes from a statement's start to the line end.
struct StatementScan {
    const char* stop = nullptr;        // the line end, or the end of the text
    bool withoutDeclaringWord = false; // nothing the tokenizer would find could count
};

#if defined(__SSE2__)
// Whether one of the words that start in the chunk at p, among the word
// bytes words, is a declaring word.
bool HoldsDeclaringWord(const char* p, unsigned words, unsigned starts)
{
    for (; starts != 0; starts &= starts - 1) {
        const int start = std::countr_zero(starts);
        const int size = std::countr_one(words >> start);
        if (IsDeclaringWord(p + start, static_cast<std::size_t>(size)))
            return true;
    }
    return false;
}

// The words of the chunks from p on, up to the first loud byte or line end,
// or up to the last chunk whole in the text. Returns where it stopped, or
// nullptr after a declaring word. The byte before p is no word byte: a word
// that may go on past a chunk is read again with the next one.
const char* SkipPlainChunks(const ScanTables& tables, const char* p, const char* end)
{
    while (end - p >= kChunk) {
        const ChunkBits bits = BitsOf(p, tables.loud);
        const int stop = bits.stop ? std::countr_zero(bits.stop) : kChunk;
        const unsigned words = bits.word & ((1u << stop) - 1);
        unsigned starts = words & ~(words << 1);
        int next = stop;
        if (stop == kChunk && (words >> (kChunk - 1)) != 0) {
            next = std::bit_width(starts) - 1;
            starts &= ~(1u << next);
            if (next == 0) { // a word as long as the chunk, or longer
                const char* wordEnd = p + kChunk;
                while (wordEnd < end && tables.kinds[static_cast<unsigned char>(*wordEnd)] == kWordByte)
                    ++wordEnd;
                if (IsDeclaringWord(p, static_cast<std::size_t>(wordEnd - p)))
                    return nullptr;
                next = static_cast<int>(wordEnd - p);
            }
        }
        if (HoldsDeclaringWord(p, words, starts))
            return nullptr;
        p += next;
        if (stop < kChunk)
            break;
    }
    return p;
}
#endif

// Most lines of code declare nothing, and the tokenizer is the costly part of
// reading a file. A line without a declaring word is one that is a comment
// from its first byte on, or whose bytes hold nothing that opens a string,
// comment or constant (any of these could hide where the code ends), nothing
// outside ASCII, none of the declaring words standing alone (in any case),
// and no operator or operator word at its end. Every test here errs towards
// tokenizing. The line end is found on the way: each byte is looked at once,
// and words only where they start.
StatementScan ScanStatement(const ScanTables& tables, const char* begin, const char* end)
{
    const char* p = begin;
    while (p < end && IsBlank(*p))
        ++p;
    if (p < end && *p == ';')
        return {LineEndFrom(p, end), true};
#if defined(__SSE2__)
    p = SkipPlainChunks(tables, p, end);
    if (!p)
        return {LineEndFrom(begin, end), false};
#endif
    while (p < end) {
        const unsigned char kind = tables.kinds[static_cast<unsigned char>(*p)];
        if (kind == kPlainByte) {
            ++p;
        } else if (kind == kWordByte) {
            const char* word = p;
            do
                ++p;
            while (p < end && tables.kinds[static_cast<unsigned char>(*p)] == kWordByte);
            if (IsDeclaringWord(word, static_cast<std::size_t>(p - word)))
                return {LineEndFrom(p, end), false};
        } else if (kind == kLoudByte) {
            return {LineEndFrom(p, end), false};
        } else {
            break;
        }
    }
    return {p, !CarriesOn(tables, begin, p)};
}

// What the rest of a line can still do once its statement has been read as
// far as it could declare a name.
enum class Rest {
    Counts,  // it may start another statement or carry this one on: tokenize it
    Blank,   // blanks, a comment or nothing: the line ends as its last token left it
    EndsRun, // its last token keeps the statement from going on to the next line
};

// The length of the string or literal at p, 0 when none starts there. A
// quote within a word is part of the word, so a character constant starts
// only where a token may: at begin, after a blank, a separator or a literal.
std::size_t HiddenLength(const ScanTables& tables, const char* begin, const char* afterHidden, const char* p,
                         const char* end)
{
    const char c = *p;
    if (c == '"') {
        const void* closing = std::memchr(p + 1, '"', static_cast<std::size_t>(end - p - 1));
        return closing ? static_cast<std::size_t>(static_cast<const char*>(closing) + 1 - p)
                       : static_cast<std::size_t>(end - p);
    }
    if (c == '~')
        return LiteralLength(p, end);
    if (c != '\''
        || !(p == begin || p == afterHidden || IsBlank(p[-1]) || tables.separator[static_cast<unsigned char>(p[-1])]))
        return 0;
    return LiteralLength(p, end);
}

// Strings and comments are found by their first byte, as the tokenizer finds
// them from a token's start: no other token holds a quote or a ";". A lone
// ":" starts a statement, which must then be without a declaring word; two
// are a module's name before one of its own.
Rest RestOf(const ScanTables& tables, const char* begin, const char* end)
{
    const char* last = nullptr; // the last byte of code
    bool lastHidden = false;
    const char* afterHidden = begin;
    for (const char* p = begin; p < end; ++p) {
        const char c = *p;
        if (const std::size_t hidden = HiddenLength(tables, begin, afterHidden, p, end)) {
            p += hidden - 1;
            last = p;
            lastHidden = true;
            afterHidden = p + 1;
        } else if (c == ';') {
            break;
        } else if (c == ':' && (p + 1 == end || p[1] != ':') && (p == begin || p[-1] != ':')) {
            return ScanStatement(tables, p + 1, end).withoutDeclaringWord ? Rest::EndsRun : Rest::Counts;
        } else if (!IsBlank(c)) {
            last = p;
            lastHidden = false;
        }
    }
    if (!last)
        return Rest::Blank;
    return lastHidden || !CarriesOn(tables, begin, last + 1) ? Rest::EndsRun : Rest::Counts;
}

// A line that may count is tokenized as far as its statement can declare; the
// rest is tokenized only when it could still count.
void ReadLine(const ScanTables& tables, StatementReader& reader, const char* line, std::size_t content,
              std::size_t length)
{
    reader.BeginLine();
    const std::size_t at = reader.ReadUntilDecided(content, length);
    if (at < length) {
        const Rest rest = RestOf(tables, line + at, line + content);
        if (rest != Rest::Counts) {
            reader.PassOver(content - at, rest == Rest::EndsRun);
            reader.LineEnd(length - content);
            return;
        }
    }
    reader.ReadTokens(length - at);
}

} // namespace

std::vector<Declaration> DeclarationsOf(std::string_view utf8Text)
{
    std::vector<Declaration> out;
    const ScanTables& tables = Tables();
    StatementReader reader(utf8Text, out);
    const char* text = utf8Text.data();
    const char* const end = text + utf8Text.size();
    // Lines one by one, as a whole pass takes them; a text ending in a line
    // end has one more, empty line, which declares nothing.
    while (text < end) {
        const StatementScan scan = ScanStatement(tables, text, end);
        const auto content = static_cast<std::size_t>(scan.stop - text);
        const std::size_t length = content + LineEndLength(scan.stop, end);
        if (scan.withoutDeclaringWord && reader.AtStatementStart())
            reader.SkipLine(length);
        else
            ReadLine(tables, reader, text, content, length);
        text += length;
    }
    reader.Finish();
    return out;
}

} // namespace find
