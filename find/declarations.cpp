// Declarations: a small statement reader over the tokens of the Highlighter's tokenizer.
#include "find/declarations.h"

#include "highlight/keyword_set.h"
#include "highlight/tokenizer.h"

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
        afterCr_ = false;
        const bool statementEnd = first == ':' && token.length == 1;
        Step(token, bytes, statementEnd);
        continues_ = IsContinuation(token, bytes);
    }
    void FoldLevel(long, int) {}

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
        // CR LF is one line end.
        if (end == '\n' && afterCr_) {
            afterCr_ = false;
            return;
        }
        afterCr_ = end == '\r';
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
        if (bytes.size() != 1)
            return false;
        switch (bytes[0]) {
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

    void Add(std::string_view name, int line) { out_.push_back({std::string(name), line}); }

    std::string_view text_;
    std::vector<Declaration>& out_;
    std::size_t position_ = 0;
    Expect expect_ = Expect::StatementStart;
    std::string_view pending_;
    int pendingLine_ = 0;
    int line_ = 0;
    bool inEnumeration_ = false;
    bool continues_ = false;
    bool afterCr_ = false;
};

} // namespace

std::vector<Declaration> DeclarationsOf(std::string_view utf8Text)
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
