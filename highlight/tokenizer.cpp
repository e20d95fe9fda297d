// The tokenizer: blanks, separators (strings, comments, prefixes), numbers and words.
#include "highlight/tokenizer.h"

#include "highlight/keyword_table.h"

#include <algorithm>
#include <functional>

namespace Highlighter {

namespace {

inline bool IsBlank(unsigned char b)
{
    return b == ' ' || b == '\t';
}
inline bool IsLineEnd(unsigned char b)
{
    return b == '\r' || b == '\n';
}

inline NumberScan Scan(const ViewState& state, const unsigned char* text, int count)
{
    int points = 0;
    int digits = 0;
    int n = 0;
    while (n < count) {
        const unsigned char b = text[n];
        if (b == '.') {
            if (points == 1)
                return {};
            points = 1;
        } else if (b >= '0' && b <= '9') {
            ++digits;
        } else if (IsBlank(b) || state.byteClasses[b].separator) {
            break;
        } else {
            return {};
        }
        ++n;
    }
    return {n, digits};
}

inline int BlankRun(const unsigned char* text, int count)
{
    int n = 1;
    while (n < count && IsBlank(text[n]))
        ++n;
    return n;
}

// A string runs to its closing character, nesting when it opens and closes
// with different ones; a line end cuts it off.
inline int DelimitedLength(const unsigned char* text, int count, unsigned char closing)
{
    const unsigned char opening = text[0];
    int n = 1;
    int depth = 1;
    while (n < count && depth > 0) {
        const unsigned char b = text[n++];
        if (b == closing) {
            --depth;
        } else if (b == opening) {
            ++depth;
        } else if (IsLineEnd(b)) {
            --n;
            break;
        }
    }
    return n;
}

// A comment runs to the line end, which stays a token of its own.
inline int CommentLength(const unsigned char* text, int count)
{
    int n = count;
    while (IsLineEnd(text[n - 1]))
        --n;
    return n;
}

inline bool IsWordByte(unsigned char b)
{
    const unsigned char lower = b | 0x20;
    return b >= 0x80 || b == '_' || (b >= '0' && b <= '9') || (lower >= 'a' && lower <= 'z');
}

// A comment that begins with a folding word made of the comment character and
// more, as ";{ Section" does, counts for folding as that word; further into
// the comment the word is only text. Where the word ends in a letter or digit
// and the comment goes on with one, the comment holds a longer word instead.
const KeywordEntry* CommentMark(ViewState& state, const unsigned char* text, int length)
{
    if (length < 2 || !state.byteClasses[text[1]].secondOfCommentMark)
        return nullptr;
    for (const int mark : state.commentMarkLengths) {
        if (mark > length || (mark < length && IsWordByte(text[mark - 1]) && IsWordByte(text[mark])))
            continue;
        const KeywordEntry* entry =
            FindBareWord(state, std::string_view(reinterpret_cast<const char*>(text), static_cast<std::size_t>(mark)));
        if (entry && (entry->flags & (FoldOpen | FoldClose)) != 0)
            return entry;
    }
    return nullptr;
}

// Kept out of line, so that nothing lives across the call: inlined into the
// tokenizer, or called from it with the token held, it cost every token of
// the pass a register saved and restored.
[[gnu::noinline]] Token CommentToken(ViewState& state, const unsigned char* text, int count, const KeywordEntry* entry)
{
    Token token{CommentLength(text, count), entry->style, entry};
    // The comment keeps its style; only its count for folding changes.
    if (const KeywordEntry* mark = CommentMark(state, text, token.length))
        token.entry = mark;
    return token;
}

Token SeparatorToken(ViewState& state, const unsigned char* text, int count, const KeywordEntry* entry)
{
    state.pendingStyle = kStyleDefault;
    Token token{1, entry ? entry->style : kStyleDefault, entry};
    if (text[0] == '.') {
        const NumberScan scan = Scan(state, text, count);
        if (scan.length > 0 && scan.digits > 0)
            return {scan.length, state.numberStyle, entry};
    }
    if (count < 2 || !entry)
        return token;
    switch (entry->Kind()) {
    case StringDelimiter:
        token.length = DelimitedLength(text, count, static_cast<unsigned char>(entry->closing));
        break;
    case LineComment: return CommentToken(state, text, count, entry);
    case Prefix:
        if (!IsBlank(text[1]))
            state.pendingStyle = entry->style;
        break;
    default: break;
    }
    return token;
}

// A word takes its own entry's style, a pending prefix's, or that of a suffix
// right after it (blanks before the suffix then belong to the word).
Token WordToken(ViewState& state, const unsigned char* text, int count)
{
    const auto& classes = state.byteClasses;
    int n = 1;
    while (n < count && !classes[text[n]].separator && !IsBlank(text[n]))
        ++n;
    const KeywordEntry* own =
        FindBareWord(state, std::string_view(reinterpret_cast<const char*>(text), static_cast<std::size_t>(n)));
    Token token{n, state.pendingStyle, own};

    if (state.pendingStyle != kStyleDefault) {
        // The prefix's style wins; the word still counts for folding.
        state.pendingStyle = kStyleDefault;
        return token;
    }
    if (own) {
        token.style = own->style;
        return token;
    }
    if (classes[text[0]].entry || classes[text[n - 1]].entry)
        return token;

    const KeywordEntry* after = n < count && classes[text[n]].separator ? classes[text[n]].entry : nullptr;
    int extra = 0;
    if (!after) {
        extra = 1;
        while (n + extra < count) {
            const unsigned char b = text[n + extra];
            if (!IsBlank(b)) {
                after = classes[b].separator ? classes[b].entry : nullptr;
                break;
            }
            ++extra;
        }
    }
    if (after && after->Kind() == Suffix) {
        token.length = n + extra;
        token.style = after->style;
    }
    return token;
}

// The comment character opens a token that runs to the line end, so a folding
// word that starts with it never reaches the word look-up: the comment looks
// for it at its own start, among the lengths and second bytes gathered here.
void CollectCommentMarks(ViewState& state)
{
    auto& classes = state.byteClasses;
    std::vector<int>& lengths = state.commentMarkLengths;
    lengths.clear();
    for (ByteClass& item : classes)
        item.secondOfCommentMark = false;
    const bool foldCase = !state.HasOption(CaseSensitive);
    TableOf(state).ForEach([&](std::string_view key, const KeywordEntry& entry) {
        if (entry.viewId != state.viewId || (entry.flags & (FoldOpen | FoldClose)) == 0)
            return;
        const std::string_view word = key.substr(sizeof entry.viewId);
        if (word.size() < 2)
            return;
        const KeywordEntry* first = classes[static_cast<unsigned char>(word[0])].entry;
        if (!first || first->Kind() != LineComment)
            return;
        const int length = static_cast<int>(word.size());
        if (std::find(lengths.begin(), lengths.end(), length) == lengths.end())
            lengths.push_back(length);
        const auto second = static_cast<unsigned char>(word[1]);
        if (second >= 0x80) {
            // Lower-casing beyond ASCII can change any lead byte.
            for (std::size_t b = 0x80; b < classes.size(); ++b)
                classes[b].secondOfCommentMark = true;
        } else {
            classes[second].secondOfCommentMark = true;
            if (foldCase && second >= 'a' && second <= 'z')
                classes[second - ('a' - 'A')].secondOfCommentMark = true;
        }
    });
    std::sort(lengths.begin(), lengths.end(), std::greater<>());
}

} // namespace

void RefreshByteClasses(ViewState& state)
{
    const std::uint64_t generation = TableOf(state).Generation();
    if (state.byteClassesGeneration == generation)
        return;
    for (int value = 0; value < 256; ++value) {
        const char byte = static_cast<char>(value);
        ByteClass& item = state.byteClasses[static_cast<std::size_t>(value)];
        item.entry = FindWord(state, std::string_view(&byte, 1));
        bool separator = IsLineEnd(static_cast<unsigned char>(value));
        // A byte of UTF-8 text can only equal an ASCII character.
        if (!separator && value < 0x80)
            separator = state.separatorChars.contains(QChar(static_cast<char16_t>(value)));
        if (!separator && item.entry && item.entry->Kind() != Word)
            separator = true;
        item.separator = separator;
    }
    CollectCommentMarks(state);
    state.byteClassesGeneration = generation;
}

Token NextToken(ViewState& state, const unsigned char* text, int count)
{
    const unsigned char c = text[0];
    if (IsBlank(c))
        return {BlankRun(text, count), state.pendingStyle, nullptr};
    if (const ByteClass& item = state.byteClasses[c]; item.separator)
        return SeparatorToken(state, text, count, item.entry);
    if (const NumberScan scan = Scan(state, text, count); scan.length > 0) {
        state.pendingStyle = kStyleDefault;
        return {scan.length, state.numberStyle, nullptr};
    }
    return WordToken(state, text, count);
}

NumberScan ScanNumber(ViewState& state, const unsigned char* text, int count)
{
    RefreshByteClasses(state);
    return Scan(state, text, count);
}

long LineLengthAt(const unsigned char* text, long left)
{
    long n = 0;
    while (n < left) {
        const unsigned char b = text[n++];
        if (b == '\n')
            break;
        if (b == '\r') {
            if (n < left && text[n] == '\n')
                ++n;
            break;
        }
    }
    return n;
}

} // namespace Highlighter
