// Reading PureBasic statements from the tokens of the Highlighter's tokenizer: what each one declares.
#pragma once

#include "find/declarations.h"
#include "highlight/tokenizer.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>
#include <span>
#include <string_view>
#include <vector>

namespace find {

// The words that decide what a statement declares, in lower case. The
// reader's keyword set is made of them, and the quick line scan looks for them.
inline constexpr std::string_view kNamingWords[] = {
    "procedure", "procedurec", "proceduredll", "procedurecdll", "macro", "structure",
    "interface", "prototype",  "prototypec",   "declaremodule", "module"}; // each followed by the name it declares
// An enumeration declares its members, and its own name when it has one.
inline constexpr std::string_view kEnumerationWords[] = {"enumeration", "enumerationbinary"};
inline constexpr std::string_view kEndEnumerationWords[] = {"endenumeration"};
// Operator words: one at a line's end carries the statement on to the next line.
inline constexpr std::string_view kOperatorWords[] = {"and", "or", "xor"};

template <std::size_t... N>
constexpr std::array<std::string_view, (N + ...)> Joined(const std::string_view (&... lists)[N])
{
    std::array<std::string_view, (N + ...)> all{};
    std::size_t i = 0;
    ((std::copy(std::begin(lists), std::end(lists), all.begin() + static_cast<std::ptrdiff_t>(i)), i += N), ...);
    return all;
}
// What a line must hold to declare anything, or to end an enumeration.
inline constexpr auto kDeclaringWords = Joined(kNamingWords, kEnumerationWords, kEndEnumerationWords);

// The length of a literal of PureBasic's that the tokenizer does not know,
// at the start of the bytes up to end: a character constant ('"', ';',
// ''') closed on its line, or a string with escapes (~"a \"b\""), which a
// line end cuts off. 0 when none starts there.
std::size_t LiteralLength(const char* text, const char* end);

// True when a statement whose last token is this byte goes on to the next line.
constexpr bool IsContinuationByte(char c)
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

// The byte classes of the reader's tokenizer, after refreshing.
const std::array<Highlighter::ByteClass, 256>& ReaderByteClasses();

// True when the reader's tokenizer takes what follows the byte for a string,
// a comment or a constant's name.
bool OpensHiddenText(unsigned char byte);

// Reads the statements of one text from its tokens, from its start: a
// statement's first tokens decide whether a name follows. Lines may also be
// passed over without tokens, where the caller knows what they would have done.
class StatementReader {
public:
    StatementReader(std::string_view text, std::vector<Declaration>& out);

    void BeginLine() { Highlighter::BeginLine(state_); }
    // Reads the tokens of the bytes from the reader's place on, all within
    // one line (its line end included).
    void ReadTokens(std::size_t bytes);
    // Reads the tokens of a line from the reader's place on, of length
    // bytes (its line end included), up to where its statement is Decided()
    // with at most content bytes read; returns the bytes read. One call for
    // many tokens: a call for each cost a fifth of the reading.
    std::size_t ReadUntilDecided(std::size_t content, std::size_t length);

    // Between statements: a line without a declaring word lets the next start afresh.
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
    // What reading a line that declares nothing and carries nothing on would have done.
    void SkipLine(std::size_t length)
    {
        position_ += length;
        ++line_;
        EndStatement();
    }
    void Finish() { EndStatement(); }

private:
    // The steps of a token are inline, in the reader's own file, and those
    // of a line here: each token or line passes through them, and calls for
    // them cost a tenth of the reading.
    void Token(const Highlighter::Token& token);
    // Reads the token at the reader's place, within the left bytes of its
    // line; returns the token's length.
    std::size_t ReadToken(std::size_t left);

    enum class Expect { StatementStart, Name, TypeOrName, TypeWord, ConstantName, ConstantAssign, Nothing };

    void Step(const Highlighter::Token& token, std::string_view bytes);
    void StartStatement(const Highlighter::Token& token, std::string_view bytes);
    // A member of an enumeration needs no value; a constant elsewhere does.
    void EndStatement()
    {
        if (expect_ == Expect::ConstantAssign && inEnumeration_)
            Add(pending_, pendingLine_);
        pending_ = {};
        expect_ = Expect::StatementStart;
    }
    void EndLine(char end);
    bool IsStatementEnd(std::string_view bytes) const;
    void Add(std::string_view name, int line)
    {
        out_.push_back({name, line, static_cast<std::size_t>(name.data() - text_.data())});
    }

    Highlighter::ViewState state_;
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

} // namespace find
