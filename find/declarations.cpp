// Declarations: a small statement reader over the tokens of the Highlighter's tokenizer.
#include "find/declarations.h"

#include "highlight/keyword_set.h"
#include "highlight/tokenizer.h"

#include <initializer_list>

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
        out_.push_back({std::string(name), line, static_cast<std::size_t>(name.data() - text_.data())});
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

char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

bool StartsWithLower(std::string_view text, std::size_t at, std::string_view lowerWord)
{
    if (text.size() - at < lowerWord.size())
        return false;
    for (std::size_t i = 0; i < lowerWord.size(); ++i) {
        if (LowerAscii(text[at + i]) != lowerWord[i])
            return false;
    }
    return true;
}

bool IsWordByte(char c)
{
    const char l = LowerAscii(c);
    return l == '_' || (l >= 'a' && l <= 'z') || (c >= '0' && c <= '9');
}

// Whether one of the words stands in line at "at" on its own: a letter,
// digit or "_" on either side would make it part of a longer word.
bool WordAt(std::string_view line, std::size_t at, std::initializer_list<std::string_view> lowerWords)
{
    if (at > 0 && IsWordByte(line[at - 1]))
        return false;
    for (std::string_view word : lowerWords) {
        if (StartsWithLower(line, at, word) && (at + word.size() == line.size() || !IsWordByte(line[at + word.size()])))
            return true;
    }
    return false;
}

// Most lines of code declare nothing, and the tokenizer is the costly part of
// reading a file. A line may be passed over when it starts a statement of its
// own and its bytes show that its tokens could neither declare a name nor
// carry the statement on: it is a comment from its first byte on, or it holds
// no "#", no string or comment (either could hide where the code ends),
// nothing outside ASCII (case folding could make a keyword of it), none of
// the declaring words standing alone in any case, and no operator or
// operator word at its end. Every test here errs towards reading the line.
bool IsQuiet(std::string_view line)
{
    std::size_t first = 0;
    while (first < line.size() && IsBlank(line[first]))
        ++first;
    if (first < line.size() && line[first] == ';')
        return true;
    for (std::size_t i = first; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '#' || c == '"' || c == ';' || static_cast<unsigned char>(c) >= 0x80)
            return false;
        switch (LowerAscii(c)) {
        case 'p':
            if (WordAt(line, i,
                       {"procedure", "procedurec", "proceduredll", "procedurecdll", "prototype", "prototypec"}))
                return false;
            break;
        case 'm':
            if (WordAt(line, i, {"macro", "module"}))
                return false;
            break;
        case 's':
            if (WordAt(line, i, {"structure"}))
                return false;
            break;
        case 'i':
            if (WordAt(line, i, {"interface"}))
                return false;
            break;
        case 'd':
            if (WordAt(line, i, {"declaremodule"}))
                return false;
            break;
        case 'e':
            if (WordAt(line, i, {"enumeration", "enumerationbinary", "endenumeration"}))
                return false;
            break;
        default: break;
        }
    }
    std::size_t end = line.size();
    while (end > 0 && IsBlank(line[end - 1]))
        --end;
    if (end == 0)
        return true;
    if (IsContinuationByte(line[end - 1]))
        return false;
    std::size_t start = end;
    while (start > 0 && IsWordByte(line[start - 1]))
        --start;
    return !WordAt(line, start, {"and", "or", "xor"});
}

} // namespace

std::vector<Declaration> DeclarationsOf(std::string_view utf8Text)
{
    std::vector<Declaration> out;
    Highlighter::ViewState state = Keywords().NewState();
    Highlighter::RefreshByteClasses(state);
    StatementReader reader(utf8Text, out);
    const auto* text = reinterpret_cast<const unsigned char*>(utf8Text.data());
    long left = static_cast<long>(utf8Text.size());
    // Lines are tokenized one by one, as a whole pass does; a text ending in a
    // line end has one more, empty line, which declares nothing.
    while (left > 0) {
        const long length = Highlighter::LineLengthAt(text, left);
        long content = length;
        while (content > 0 && (text[content - 1] == '\n' || text[content - 1] == '\r'))
            --content;
        if (reader.AtStatementStart()
            && IsQuiet(std::string_view(reinterpret_cast<const char*>(text), static_cast<std::size_t>(content)))) {
            reader.SkipLine(static_cast<std::size_t>(length));
        } else {
            Highlighter::BeginLine(state);
            Highlighter::ScanLine(state, text, static_cast<int>(length), false, reader);
        }
        text += length;
        left -= length;
    }
    reader.Finish();
    return out;
}

std::vector<Declaration> DeclarationsOfEveryLine(std::string_view utf8Text)
{
    std::vector<Declaration> out;
    Highlighter::ViewState state = Keywords().NewState();
    StatementReader reader(utf8Text, out);
    Highlighter::ScanText(state, reinterpret_cast<const unsigned char*>(utf8Text.data()),
                          static_cast<long>(utf8Text.size()), reader);
    reader.Finish();
    return out;
}

} // namespace find
