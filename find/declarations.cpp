// Declarations: a small statement reader over the tokens of the Highlighter's tokenizer.
#include "find/declarations.h"

#include "highlight/keyword_set.h"
#include "highlight/tokenizer.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace find {

namespace {

using Highlighter::KeywordSet;

// The styles of this keyword set only tell token kinds apart; nothing shows them.
enum Style : int {
    kComment = 1,
    kString,
    kConstant, // after "#"
    kType,     // after "."
    kNamer,    // a keyword followed by the name it declares
    kEnumeration,
    kEndEnumeration,
    kContinues, // an operator word that carries the statement to the next line
};

const KeywordSet& Keywords()
{
    static const KeywordSet* const set = [] {
        auto* s = new KeywordSet(0, QStringLiteral("=+-*\\/%()[],.:|&<>!~@?{}"), 0);
        s->Add(QStringLiteral(";"), kComment, Highlighter::LineComment);
        s->Add(QStringLiteral("\"\""), kString, Highlighter::StringDelimiter);
        s->Add(QStringLiteral("#"), kConstant, Highlighter::Prefix);
        s->Add(QStringLiteral("."), kType, Highlighter::Prefix);
        s->Add(QStringLiteral("Procedure ProcedureC ProcedureDLL ProcedureCDLL Macro Structure Interface "
                              "Prototype PrototypeC DeclareModule Module"),
               kNamer, Highlighter::Word);
        s->Add(QStringLiteral("Enumeration EnumerationBinary"), kEnumeration, Highlighter::Word);
        s->Add(QStringLiteral("EndEnumeration"), kEndEnumeration, Highlighter::Word);
        s->Add(QStringLiteral("And Or Xor"), kContinues, Highlighter::Word);
        return s;
    }();
    return *set;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}
bool IsLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

// Reads one statement at a time: what it starts with decides whether a name follows.
// A statement goes on to the next line when its last token is one of these.
bool IsContinuationByte(char c)
{
    switch (c) {
    case ',':
    case '+':
    case '-':
    case '*':
    case '/':
    case '|':
    case '&':
    case '=':
    case '<':
    case '>':
    case '(':
    case '\\': return true;
    default: return false;
    }
}

class StatementReader {
public:
    explicit StatementReader(std::string_view text, std::vector<Declaration>& out) : text_(text), out_(out) {}

    void Token(const Highlighter::Token& token)
    {
        const std::string_view bytes = text_.substr(position_, static_cast<std::size_t>(token.length));
        position_ += static_cast<std::size_t>(token.length);
        const char first = bytes[0];
        if (IsLineEnd(first)) {
            EndLine(first);
            return;
        }
        if (IsBlank(first) || token.style == kComment)
            return;
        const bool statementEnd = first == ':' && token.length == 1;
        Step(token, bytes, statementEnd);
        continues_ = IsContinuation(token, bytes);
    }
    void FoldLevel(long, int) {}

    // Between statements: a line that cannot declare lets the next start afresh.
    bool AtStatementStart() const { return expect_ == Expect::StatementStart; }

    // Read as far as the statement could declare: only a ":" or the line's
    // last token can still count.
    bool Decided() const { return expect_ == Expect::Nothing; }

    // What reading the rest of a line's tokens would have done, without them:
    // its last token, if it has one, does not carry the statement on.
    void PassOver(std::size_t bytes, bool hasLastToken)
    {
        position_ += bytes;
        if (hasLastToken)
            continues_ = false;
    }
    // A line end of bytes (none at the end of the text) after tokens passed over.
    void LineEnd(std::size_t bytes)
    {
        if (bytes == 0)
            return;
        position_ += bytes;
        ++line_;
        if (!continues_)
            EndStatement();
        continues_ = false;
    }

    // What reading a quiet line's tokens would have done, without them.
    void SkipLine(std::size_t length)
    {
        position_ += length;
        ++line_;
        EndStatement();
    }

    void Finish() { EndStatement(); }

private:
    enum class Expect { StatementStart, Name, TypeOrName, TypeWord, ConstantName, ConstantAssign, Nothing };

    void Step(const Highlighter::Token& token, std::string_view bytes, bool statementEnd)
    {
        if (statementEnd) {
            EndStatement();
            return;
        }
        switch (expect_) {
        case Expect::StatementStart: StartStatement(token, bytes); break;
        case Expect::TypeOrName:
            if (token.style == kType && bytes == ".") {
                expect_ = Expect::TypeWord;
                break;
            }
            [[fallthrough]];
        case Expect::Name:
            expect_ = Expect::Nothing;
            if (IsName(token, bytes, kStyleDefault))
                Add(bytes, line_);
            break;
        case Expect::TypeWord: expect_ = Expect::Name; break;
        case Expect::ConstantName:
            expect_ = Expect::Nothing;
            if (IsName(token, bytes, kConstant)) {
                pending_ = bytes;
                pendingLine_ = line_;
                expect_ = Expect::ConstantAssign;
            }
            break;
        case Expect::ConstantAssign:
            if (bytes == "=")
                Add(pending_, pendingLine_);
            pending_ = {};
            expect_ = Expect::Nothing;
            break;
        case Expect::Nothing: break;
        }
    }

    void StartStatement(const Highlighter::Token& token, std::string_view bytes)
    {
        expect_ = Expect::Nothing;
        if (token.style == kConstant && bytes == "#") {
            expect_ = Expect::ConstantName;
        } else if (token.style == kNamer) {
            expect_ = Expect::TypeOrName;
        } else if (token.style == kEnumeration) {
            inEnumeration_ = true;
        } else if (token.style == kEndEnumeration) {
            inEnumeration_ = false;
        }
    }

    // A member of an enumeration needs no value; a constant elsewhere does.
    void EndStatement()
    {
        if (expect_ == Expect::ConstantAssign && inEnumeration_)
            Add(pending_, pendingLine_);
        pending_ = {};
        expect_ = Expect::StatementStart;
    }

    void EndLine(char end)
    {
        // CR LF is one line end: the LF right behind its CR. Blanks between
        // them make two lines.
        if (end == '\n' && position_ >= 2 && text_[position_ - 2] == '\r')
            return;
        ++line_;
        if (!continues_)
            EndStatement();
        continues_ = false;
    }

    static constexpr int kStyleDefault = Highlighter::kStyleDefault;

    // A word of the style a name gets in its place, that is no keyword of the set.
    static bool IsName(const Highlighter::Token& token, std::string_view bytes, int style)
    {
        if (token.entry || token.style != style)
            return false;
        const unsigned char c = static_cast<unsigned char>(bytes[0]);
        return c >= 0x80 || c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    }

    static bool IsContinuation(const Highlighter::Token& token, std::string_view bytes)
    {
        if (token.style == kContinues)
            return true;
        return bytes.size() == 1 && IsContinuationByte(bytes[0]);
    }

    void Add(std::string_view name, int line)
    {
        out_.push_back({name, line, static_cast<std::size_t>(name.data() - text_.data())});
    }

    std::string_view text_;
    std::vector<Declaration>& out_;
    std::size_t position_ = 0;
    Expect expect_ = Expect::StatementStart;
    std::string_view pending_;
    int pendingLine_ = 0;
    int line_ = 0;
    bool inEnumeration_ = false;
    bool continues_ = false;
};

// What a byte can mean to a line's scan before any tokenizing.
enum ByteKind : unsigned char {
    kPlainByte,
    kWordByte,    // an ASCII letter, digit or "_": what the declaring words are made of
    kLoudByte,    // "#", a string or comment, or beyond ASCII: only the tokenizer can tell
    kLineEndByte, // CR or LF
};

constexpr std::array<unsigned char, 256> kByteKinds = [] {
    std::array<unsigned char, 256> kinds{};
    for (int c = 0; c < 256; ++c) {
        if (c >= 0x80 || c == '#' || c == '"' || c == ';')
            kinds[c] = kLoudByte;
        else if (c == '\r' || c == '\n')
            kinds[c] = kLineEndByte;
        else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')
            kinds[c] = kWordByte;
    }
    return kinds;
}();

unsigned char KindOf(char c)
{
    return kByteKinds[static_cast<unsigned char>(c)];
}

// The words that start a declaration, and the operator words that carry a
// statement on, in lower case.
constexpr std::string_view kDeclaringWords[] = {
    "procedure", "procedurec", "proceduredll",  "procedurecdll", "prototype",         "prototypec",     "macro",
    "module",    "structure",  "declaremodule", "interface",     "enumerationbinary", "endenumeration", "enumeration"};
constexpr std::string_view kOperatorWords[] = {"and", "or", "xor"};

// For each length below 32, the first letters of the words of that length.
using FirstLetters = std::array<std::uint32_t, 32>;

template <std::size_t N>
constexpr FirstLetters FirstLettersOf(const std::string_view (&lowerWords)[N])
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
template <std::size_t N>
bool IsOneOf(const char* word, std::size_t size, const std::string_view (&lowerWords)[N], const FirstLetters& letters)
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

ChunkBits BitsOf(const char* p)
{
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i letter = InRange(_mm_or_si128(bytes, Byte(0x20)), 'a', 26);
    const __m128i digit = InRange(bytes, '0', 10);
    const __m128i word = _mm_or_si128(_mm_or_si128(letter, digit), _mm_cmpeq_epi8(bytes, Byte('_')));
    const __m128i loud = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, Byte('#')), _mm_cmpeq_epi8(bytes, Byte('"'))),
                                      _mm_cmpeq_epi8(bytes, Byte(';')));
    // The movemask of the bytes themselves is their top bits: beyond ASCII.
    const unsigned stop =
        static_cast<unsigned>(_mm_movemask_epi8(loud) | _mm_movemask_epi8(bytes)) | LineEndBits(bytes);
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
    while (p < end && KindOf(*p) != kLineEndByte)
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
bool CarriesOn(const char* begin, const char* end)
{
    while (end > begin && IsBlank(end[-1]))
        --end;
    if (end == begin)
        return false;
    if (IsContinuationByte(end[-1]))
        return true;
    const char* word = end;
    while (word > begin && KindOf(word[-1]) == kWordByte)
        --word;
    return IsOperatorWord(word, static_cast<std::size_t>(end - word));
}

// A scan of the bytes from a statement's start to the line end.
struct StatementScan {
    const char* stop = nullptr; // the line end, or the end of the text
    bool quiet = false;         // nothing the tokenizer would find could count
};

#if defined(__SSE2__)
// The words of the chunks from p on, up to the first loud byte or line end,
// or up to the last chunk whole in the text. Returns where it stopped, or
// nullptr after a declaring word. The byte before p is no word byte: a word
// that may go on past a chunk is read again with the next one.
const char* SkipPlainChunks(const char* p, const char* end)
{
    while (end - p >= kChunk) {
        const ChunkBits bits = BitsOf(p);
        const int stop = bits.stop ? std::countr_zero(bits.stop) : kChunk;
        const unsigned words = bits.word & ((1u << stop) - 1);
        unsigned starts = words & ~(words << 1);
        int next = stop;
        if (stop == kChunk && (words >> (kChunk - 1)) != 0) {
            next = std::bit_width(starts) - 1;
            starts &= ~(1u << next);
            if (next == 0) { // a word as long as the chunk, or longer
                const char* wordEnd = p + kChunk;
                while (wordEnd < end && KindOf(*wordEnd) == kWordByte)
                    ++wordEnd;
                if (IsDeclaringWord(p, static_cast<std::size_t>(wordEnd - p)))
                    return nullptr;
                next = static_cast<int>(wordEnd - p);
            }
        }
        for (; starts != 0; starts &= starts - 1) {
            const int start = std::countr_zero(starts);
            const int size = std::countr_one(words >> start);
            if (IsDeclaringWord(p + start, static_cast<std::size_t>(size)))
                return nullptr;
        }
        p += next;
        if (stop < kChunk)
            break;
    }
    return p;
}
#endif

// Most lines of code declare nothing, and the tokenizer is the costly part of
// reading a file. A statement is quiet when it is a comment from its first
// byte on, or when its bytes hold no "#", no string or comment (either could
// hide where the code ends), nothing outside ASCII, none of the declaring words
// standing alone (in any case), and no operator or operator word at its end.
// Every test here errs towards tokenizing. The line end is found on the way:
// each byte is looked at once, and words only where they start.
StatementScan ScanStatement(const char* begin, const char* end)
{
    const char* p = begin;
    while (p < end && IsBlank(*p))
        ++p;
    if (p < end && *p == ';')
        return {LineEndFrom(p, end), true};
#if defined(__SSE2__)
    p = SkipPlainChunks(p, end);
    if (!p)
        return {LineEndFrom(begin, end), false};
#endif
    while (p < end) {
        const unsigned char kind = KindOf(*p);
        if (kind == kPlainByte) {
            ++p;
        } else if (kind == kWordByte) {
            const char* word = p;
            do
                ++p;
            while (p < end && KindOf(*p) == kWordByte);
            if (IsDeclaringWord(word, static_cast<std::size_t>(p - word)))
                return {LineEndFrom(p, end), false};
        } else if (kind == kLoudByte) {
            return {LineEndFrom(p, end), false};
        } else {
            break;
        }
    }
    return {p, !CarriesOn(begin, p)};
}

// What the rest of a line can still do once its statement has been read as
// far as it could declare a name.
enum class Rest {
    Counts,  // it may start another statement or carry this one on: tokenize it
    Blank,   // blanks, a comment or nothing: the line ends as its last token left it
    EndsRun, // its last token keeps the statement from going on to the next line
};

// Strings and comments are found by their first byte, as the tokenizer finds
// them from a token's start: no other token holds a quote or a ";". A ":"
// starts a statement, which must then be quiet.
Rest RestOf(const char* begin, const char* end)
{
    const char* last = nullptr; // the last byte of code
    bool lastInString = false;
    for (const char* p = begin; p < end; ++p) {
        const char c = *p;
        if (c == '"') {
            const void* closing = std::memchr(p + 1, '"', static_cast<std::size_t>(end - p - 1));
            p = closing ? static_cast<const char*>(closing) : end - 1;
            last = p;
            lastInString = true;
        } else if (c == ';') {
            break;
        } else if (c == ':') {
            return ScanStatement(p + 1, end).quiet ? Rest::EndsRun : Rest::Counts;
        } else if (!IsBlank(c)) {
            last = p;
            lastInString = false;
        }
    }
    if (!last)
        return Rest::Blank;
    return lastInString || !CarriesOn(begin, last + 1) ? Rest::EndsRun : Rest::Counts;
}

// A line that may count is tokenized as far as its statement can declare; the
// rest is tokenized only when it could still count.
void ReadLine(Highlighter::ViewState& state, StatementReader& reader, const char* line, std::size_t content,
              std::size_t length)
{
    Highlighter::BeginLine(state);
    const auto* bytes = reinterpret_cast<const unsigned char*>(line);
    bool restJudged = false;
    std::size_t at = 0;
    while (at < length) {
        if (!restJudged && at <= content && reader.Decided()) {
            restJudged = true;
            const Rest rest = RestOf(line + at, line + content);
            if (rest != Rest::Counts) {
                reader.PassOver(content - at, rest == Rest::EndsRun);
                reader.LineEnd(length - content);
                return;
            }
        }
        const Highlighter::Token token = Highlighter::NextToken(state, bytes + at, static_cast<int>(length - at));
        reader.Token(token);
        at += static_cast<std::size_t>(token.length);
    }
}

// A fresh state works out the class of every byte value; copied from one
// made once, a file does not pay for that again.
Highlighter::ViewState FreshState()
{
    static const Highlighter::ViewState* const fresh = new Highlighter::ViewState(Keywords().NewState());
    return *fresh;
}

} // namespace

std::vector<Declaration> DeclarationsOf(std::string_view utf8Text)
{
    std::vector<Declaration> out;
    Highlighter::ViewState state = FreshState();
    Highlighter::RefreshByteClasses(state);
    StatementReader reader(utf8Text, out);
    const char* text = utf8Text.data();
    const char* const end = text + utf8Text.size();
    // Lines one by one, as a whole pass takes them; a text ending in a line
    // end has one more, empty line, which declares nothing.
    while (text < end) {
        const StatementScan scan = ScanStatement(text, end);
        const auto content = static_cast<std::size_t>(scan.stop - text);
        const std::size_t length = content + LineEndLength(scan.stop, end);
        if (scan.quiet && reader.AtStatementStart())
            reader.SkipLine(length);
        else
            ReadLine(state, reader, text, content, length);
        text += length;
    }
    reader.Finish();
    return out;
}

std::vector<Declaration> DeclarationsOfEveryLine(std::string_view utf8Text)
{
    std::vector<Declaration> out;
    Highlighter::ViewState state = FreshState();
    StatementReader reader(utf8Text, out);
    Highlighter::ScanText(state, reinterpret_cast<const unsigned char*>(utf8Text.data()),
                          static_cast<long>(utf8Text.size()), reader);
    reader.Finish();
    return out;
}

} // namespace find
