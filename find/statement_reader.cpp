// The statement reader: a small state machine over the tokens of the Highlighter's tokenizer.
#include "find/statement_reader.h"

#include "highlight/keyword_set.h"

#include <QStringList>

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

constexpr int kStyleDefault = Highlighter::kStyleDefault;

QString WordList(std::span<const std::string_view> words)
{
    QStringList list;
    for (std::string_view word : words)
        list.append(QString::fromLatin1(word.data(), static_cast<qsizetype>(word.size())));
    return list.join(QLatin1Char(' '));
}

const KeywordSet& Keywords()
{
    static const KeywordSet* const set = [] {
        auto* s = new KeywordSet(0, QStringLiteral("=+-*\\/%()[],.:|&<>!~@?{}"), 0);
        s->Add(QStringLiteral(";"), kComment, Highlighter::LineComment);
        s->Add(QStringLiteral("\"\""), kString, Highlighter::StringDelimiter);
        s->Add(QStringLiteral("#"), kConstant, Highlighter::Prefix);
        s->Add(QStringLiteral("."), kType, Highlighter::Prefix);
        s->Add(WordList(kNamingWords), kNamer, Highlighter::Word);
        s->Add(WordList(kEnumerationWords), kEnumeration, Highlighter::Word);
        s->Add(WordList(kEndEnumerationWords), kEndEnumeration, Highlighter::Word);
        s->Add(WordList(kOperatorWords), kContinues, Highlighter::Word);
        return s;
    }();
    return *set;
}

// A fresh state works out the class of every byte value; copied from one
// made once, a file does not pay for that again.
const Highlighter::ViewState& FreshState()
{
    static const Highlighter::ViewState* const fresh = [] {
        auto* state = new Highlighter::ViewState(Keywords().NewState());
        Highlighter::RefreshByteClasses(*state);
        return state;
    }();
    return *fresh;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}
bool IsLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

// A word of the style a name gets in its place, that is no keyword of the set.
bool IsName(const Highlighter::Token& token, std::string_view bytes, int style)
{
    if (token.entry || token.style != style)
        return false;
    const unsigned char c = static_cast<unsigned char>(bytes[0]);
    return c >= 0x80 || c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsContinuation(const Highlighter::Token& token, std::string_view bytes)
{
    if (token.style == kContinues)
        return true;
    return bytes.size() == 1 && IsContinuationByte(bytes[0]);
}

const char* LineEndOrEnd(const char* p, const char* end)
{
    while (p < end && !IsLineEnd(*p))
        ++p;
    return p;
}

} // namespace

std::size_t LiteralLength(const char* text, const char* end)
{
    const char* const line = LineEndOrEnd(text, end);
    if (text[0] == '\'') {
        // The quote itself: ''' holds one character, as any other constant does.
        if (line - text >= 3 && text[1] == '\'' && text[2] == '\'')
            return 3;
        for (const char* p = text + 1; p < line; ++p) {
            if (*p == '\'')
                return static_cast<std::size_t>(p + 1 - text);
        }
        return 0;
    }
    if (text[0] != '~' || line - text < 2 || text[1] != '"')
        return 0;
    const char* p = text + 2;
    while (p < line) {
        if (*p == '"')
            return static_cast<std::size_t>(p + 1 - text);
        p += *p == '\\' && p + 1 < line ? 2 : 1;
    }
    return static_cast<std::size_t>(line - text);
}

const std::array<Highlighter::ByteClass, 256>& ReaderByteClasses()
{
    return FreshState().byteClasses;
}

bool OpensHiddenText(unsigned char byte)
{
    const Highlighter::KeywordEntry* entry = ReaderByteClasses()[byte].entry;
    return entry != nullptr && (entry->style == kComment || entry->style == kString || entry->style == kConstant);
}

StatementReader::StatementReader(std::string_view text, std::vector<Declaration>& out)
    : state_(FreshState()), text_(text), out_(out)
{}

inline std::size_t StatementReader::ReadToken(std::size_t left)
{
    const char* const at = text_.data() + position_;
    Highlighter::Token token;
    if (const std::size_t literal = (*at == '\'' || *at == '~') ? LiteralLength(at, at + left) : 0) {
        state_.pendingStyle = kStyleDefault;
        token = {static_cast<int>(literal), kString, nullptr};
    } else {
        token = Highlighter::NextToken(state_, reinterpret_cast<const unsigned char*>(at), static_cast<int>(left));
    }
    Token(token);
    return static_cast<std::size_t>(token.length);
}

void StatementReader::ReadTokens(std::size_t bytes)
{
    while (bytes > 0)
        bytes -= ReadToken(bytes);
}

std::size_t StatementReader::ReadUntilDecided(std::size_t content, std::size_t length)
{
    std::size_t at = 0;
    while (at < length && !(at <= content && Decided()))
        at += ReadToken(length - at);
    return at;
}

inline void StatementReader::Token(const Highlighter::Token& token)
{
    const std::string_view bytes = text_.substr(position_, static_cast<std::size_t>(token.length));
    const char first = bytes[0];
    if (IsLineEnd(first)) {
        position_ += bytes.size();
        EndLine(first);
        return;
    }
    if (!IsBlank(first) && token.style != kComment) {
        if (IsStatementEnd(bytes))
            EndStatement();
        else
            Step(token, bytes);
        continues_ = IsContinuation(token, bytes);
    }
    position_ += bytes.size();
}

// A ":" ends a statement; two of them are the module qualifier of Module::Name.
inline bool StatementReader::IsStatementEnd(std::string_view bytes) const
{
    if (bytes != ":")
        return false;
    const bool before = position_ > 0 && text_[position_ - 1] == ':';
    const bool after = position_ + 1 < text_.size() && text_[position_ + 1] == ':';
    return !before && !after;
}

inline void StatementReader::Step(const Highlighter::Token& token, std::string_view bytes)
{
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

inline void StatementReader::StartStatement(const Highlighter::Token& token, std::string_view bytes)
{
    expect_ = Expect::Nothing;
    if (token.style == kConstant && bytes == "#") {
        expect_ = Expect::ConstantName;
    } else if (token.style == kNamer) {
        expect_ = Expect::TypeOrName;
    } else if (token.style == kEnumeration) {
        inEnumeration_ = true;
        expect_ = Expect::Name;
    } else if (token.style == kEndEnumeration) {
        inEnumeration_ = false;
    }
}

// A member of an enumeration needs no value; a constant elsewhere does.
inline void StatementReader::EndLine(char end)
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

} // namespace find
