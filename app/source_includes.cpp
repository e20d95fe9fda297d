// Include statements found over the tokenizer's tokens, one statement at a time.
#include "app/source_includes.h"

#include "highlight/keyword_set.h"
#include "highlight/tokenizer.h"

#include <QDir>

namespace {

using Highlighter::KeywordSet;

// The styles of this set only tell token kinds apart.
enum Style : int { kComment = 1, kString, kInclude, kIncludePath };

const KeywordSet& Keywords()
{
    // The preview's separators, with ":" between statements; comments and
    // strings are the preview's own.
    static const KeywordSet* const set = [] {
        auto* s = new KeywordSet(0, QStringLiteral("=+-*\\/%()[],.:"), 0);
        s->Add(QStringLiteral(";"), kComment, Highlighter::LineComment);
        s->Add(QStringLiteral("\"\""), kString, Highlighter::StringDelimiter);
        s->Add(QStringLiteral("XIncludeFile IncludeFile"), kInclude, Highlighter::Word);
        s->Add(QStringLiteral("IncludePath"), kIncludePath, Highlighter::Word);
        return s;
    }();
    return *set;
}

QString FromBytes(std::string_view bytes)
{
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// Follows each statement: its first token, then one string, then its end.
class IncludeReader {
public:
    IncludeReader(std::string_view text, const std::string& sourceFolder, std::vector<SourceInclude>& out)
        : text_(text), sourceFolder_(FromBytes(sourceFolder)), folder_(sourceFolder_), out_(out)
    {}

    void Token(const Highlighter::Token& token)
    {
        const std::string_view bytes = text_.substr(position_, static_cast<std::size_t>(token.length));
        position_ += static_cast<std::size_t>(token.length);
        const char first = bytes[0];
        if (first == '\r' || first == '\n') {
            EndStatement();
            // CR LF is one line end.
            if (!(first == '\r' && position_ < text_.size() && text_[position_] == '\n'))
                ++line_;
            return;
        }
        if (first == ' ' || first == '\t' || token.style == kComment)
            return;
        if (first == ':' && token.length == 1) {
            EndStatement();
            return;
        }
        Step(token, bytes);
    }
    void FoldLevel(long, int) {}
    void Finish() { EndStatement(); }

private:
    enum class Expect { StatementStart, Name, End, Nothing };

    void Step(const Highlighter::Token& token, std::string_view bytes)
    {
        switch (expect_) {
        case Expect::StatementStart:
            expect_ = Expect::Nothing;
            if (token.style == kInclude || token.style == kIncludePath) {
                isPath_ = token.style == kIncludePath;
                expect_ = Expect::Name;
            }
            break;
        case Expect::Name:
            expect_ = Expect::Nothing;
            if (token.style == kString && bytes.size() >= 2 && bytes.back() == '"') {
                name_ = bytes.substr(1, bytes.size() - 2);
                expect_ = Expect::End;
            }
            break;
        case Expect::End:
            // More after the string ("a" + "b", a constant): no plain file name.
            expect_ = Expect::Nothing;
            break;
        case Expect::Nothing: break;
        }
    }

    void EndStatement()
    {
        if (expect_ == Expect::End)
            Take();
        expect_ = Expect::StatementStart;
    }

    // The name in the folder that applies, or "" when none applies.
    QString Resolved(const QString& folder) const
    {
        const QString name = FromBytes(name_);
        if (QDir::isAbsolutePath(name))
            return QDir::cleanPath(name);
        if (folder.isEmpty())
            return {};
        return QDir::cleanPath(folder + QLatin1Char('/') + name);
    }

    void Take()
    {
        const QString path = Resolved(isPath_ ? sourceFolder_ : folder_);
        // An IncludePath that cannot be resolved leaves the relative names after it unresolved too.
        if (isPath_)
            folder_ = path;
        else if (!path.isEmpty())
            out_.push_back({QDir::toNativeSeparators(path).toStdString(), line_});
    }

    std::string_view text_;
    QString sourceFolder_;
    QString folder_;
    std::vector<SourceInclude>& out_;
    std::size_t position_ = 0;
    int line_ = 1;
    Expect expect_ = Expect::StatementStart;
    bool isPath_ = false;
    std::string_view name_;
};

} // namespace

std::vector<SourceInclude> IncludesOf(std::string_view utf8Text, const std::string& sourceFolder)
{
    std::vector<SourceInclude> includes;
    Highlighter::ViewState state = Keywords().NewState();
    IncludeReader reader(utf8Text, sourceFolder, includes);
    Highlighter::ScanText(state, reinterpret_cast<const unsigned char*>(utf8Text.data()),
                          static_cast<long>(utf8Text.size()), reader);
    reader.Finish();
    return includes;
}
