// The Highlighter's tokenizer without a widget: reads bytes and a view's keyword
// state, and reports tokens and fold levels to a sink of the caller's choosing.
#pragma once

#include "highlight/fold_rules.h"
#include "highlight/view_state.h"

namespace Highlighter {

// One token as the tokenizer sees it: its style before any reduction to the
// bits a control stores, and the entry it counts as for folding.
struct Token {
    int length = 0;
    int style = kStyleDefault;
    const KeywordEntry* entry = nullptr;
};

// A sink has two members, called in text order:
//   void Token(const Token& token);          every byte belongs to one token
//   void FoldLevel(long line, int level);    after each line, only when folding
// The tokenizer calls them directly, so a sink costs no indirection per token.

// Brings the per-byte classes up to date with the keyword table; the other
// functions here expect it done once before a pass.
void RefreshByteClasses(ViewState& state);

// The token at the start of text (count > 0 bytes, all within one line).
Token NextToken(ViewState& state, const unsigned char* text, int count);

struct NumberScan {
    int length = 0; // 0: the bytes do not begin with a number
    int digits = 0;
};
NumberScan ScanNumber(ViewState& state, const unsigned char* text, int count);

// The length of the line at text, line end included, for the line ends CR, LF
// and CR LF.
long LineLengthAt(const unsigned char* text, long left);

inline void BeginLine(ViewState& state)
{
    state.foldDelta = 0;
    state.pendingStyle = kStyleDefault;
}

template <class Sink>
void ScanLine(ViewState& state, const unsigned char* text, int count, bool folding, Sink& sink)
{
    while (count > 0) {
        const Token token = NextToken(state, text, count);
        sink.Token(token);
        if (folding && token.entry)
            FoldToken(state, *token.entry);
        text += token.length;
        count -= token.length;
    }
}

template <class Sink>
void EndLine(ViewState& state, long line, bool folding, Sink& sink)
{
    if (folding)
        sink.FoldLevel(line, FoldEndOfLine(state));
}

// Lines first..last of a range whose bytes start at the first line's start.
// lineLength(line, text, left) gives a line's length with its line end, left
// being the bytes of the range from text on. Bytes past budget get no tokens;
// every line still gets its fold level. The caller sets state.foldLevel for
// the line before first, or kFoldBase.
template <class Sink, class LineLength>
void ScanLines(ViewState& state, const unsigned char* text, long rangeLength, long first, long last, long budget,
               LineLength&& lineLength, Sink& sink)
{
    const bool folding = state.HasOption(Folding);
    long left = rangeLength;
    for (long line = first; line <= last; ++line) {
        BeginLine(state);
        const long fullLength = lineLength(line, text, left);
        left -= fullLength;
        long length = fullLength < budget ? fullLength : budget;
        budget -= length;
        if (length > 0 && text)
            ScanLine(state, text, static_cast<int>(length), folding, sink);
        if (text)
            text += fullLength;
        EndLine(state, line, folding, sink);
    }
}

// The number of lines of a text as a control counts them: a text ending in a
// line end has one more, empty line.
inline long LineCountOf(const unsigned char* text, long length)
{
    long lines = 1;
    for (long i = 0; i < length; ++i) {
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == length || text[i + 1] != '\n')))
            ++lines;
    }
    return lines;
}

// A whole text from its first line, as a pass over a fresh control sees it.
template <class Sink>
void ScanText(ViewState& state, const unsigned char* text, long length, Sink& sink)
{
    RefreshByteClasses(state);
    state.foldLevel = kFoldBase;
    const long budget = length;
    ScanLines(
        state, text, length, 0, LineCountOf(text, length) - 1, budget,
        [](long, const unsigned char* at, long left) { return LineLengthAt(at, left); }, sink);
}

} // namespace Highlighter
