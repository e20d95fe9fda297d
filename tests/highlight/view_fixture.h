// Shared helpers of the Highlighter tests: a view on a real control, token capture, stored styles.
#pragma once

#include "highlight/highlighter.h"
#include "highlight/scintilla_view.h"
#include "highlight/styling_pass.h"
#include "highlight/tokenizer.h"

#include <QWidget>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace highlight_test {

using namespace Highlighter;

// One highlighted view inside a hidden parent, freed at the end of the test.
class TestView {
public:
    explicit TestView(int options = LineNumbers | Folding, int id = 40) : parent_(std::make_unique<QWidget>()), id_(id)
    {
        created_ = CreateView(id_, parent_.get(), 0, 0, 400, 300, options);
    }
    ~TestView() { FreeView(id_); }
    TestView(const TestView&) = delete;
    TestView& operator=(const TestView&) = delete;

    int Id() const { return id_; }
    int Created() const { return created_; }
    QWidget* Parent() const { return parent_.get(); }
    ScintillaView View() const { return ScintillaView(ViewControl(id_)); }

    long Send(unsigned int message, unsigned long w = 0, long l = 0) const { return View().Send(message, w, l); }

    // The view's text and a whole-document pass.
    void Load(std::string_view utf8)
    {
        SetText(id_, utf8);
        StyleLines(id_, 0, -1, -1);
    }

    std::vector<int> StoredStyles() const
    {
        const ScintillaView view = View();
        std::vector<int> styles;
        const long length = view.TextLength();
        for (long i = 0; i < length; ++i)
            styles.push_back(view.StyleAt(i));
        return styles;
    }
    // Stores one style on every byte: a later pass shows where it styled.
    void FillStyles(int style) const
    {
        const ScintillaView view = View();
        view.StartStyling(0, 31);
        view.SetStyling(view.TextLength(), style);
    }
    std::vector<int> FoldLevels() const
    {
        const ScintillaView view = View();
        std::vector<int> levels;
        for (long line = 0; line < view.LineCount(); ++line)
            levels.push_back(view.FoldLevel(line));
        return levels;
    }

private:
    std::unique_ptr<QWidget> parent_;
    int id_;
    int created_ = 0;
};

// A sink that keeps every (length, style) and every (line, fold level).
struct TokenRecorder {
    std::vector<std::pair<int, int>> tokens;
    std::vector<std::pair<long, int>> levels;

    void Token(const Highlighter::Token& token) { tokens.emplace_back(token.length, token.style); }
    void FoldLevel(long line, int level) { levels.emplace_back(line, level); }
};

// The view's text, as Scintilla holds it.
inline std::string DocumentText(int viewId)
{
    const ScintillaView view(ViewControl(viewId));
    std::string text(static_cast<std::size_t>(view.TextLength()) + 1, '\0');
    view.SendPointer(QsciScintillaBase::SCI_GETTEXT, text.size(), text.data());
    text.pop_back();
    return text;
}

// What the tokenizer alone reports for the lines of a view from the top, with
// the view's keyword state and StyleLines' arguments; the view stays as it is.
inline TokenRecorder PassTokens(int viewId, long lastLine = -1, long endPosition = -1)
{
    ViewState state = FindView(viewId)->state;
    const std::string text = DocumentText(viewId);
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const long length = static_cast<long>(text.size());
    const long lines = LineCountOf(bytes, length);
    RefreshByteClasses(state);
    state.foldLevel = kFoldBase;
    TokenRecorder recorder;
    ScanLines(
        state, bytes, length, 0, lastLine == -1 || lastLine >= lines ? lines - 1 : lastLine,
        endPosition == -1 ? length : endPosition,
        [](long, const unsigned char* at, long left) { return LineLengthAt(at, left); }, recorder);
    return recorder;
}

// The keyword set of the tokenizer cases: the program's separators and
// characters, plus "if" as a keyword.
inline void RegisterTokenizerCase(int id)
{
    SetLexerOption(id, SeparatorChars, QStringLiteral("=+-*\\/%()[],."));
    SetLexerOption(id, NumberStyle, 4);
    AddKeywords(id, QStringLiteral("="), 6, Word);
    AddKeywords(id, QStringLiteral(")"), 9, Word);
    AddKeywords(id, QStringLiteral("\\"), 5, Word);
    AddKeywords(id, QStringLiteral("if"), 1, Word);
    AddKeywords(id, QStringLiteral("!"), 6, Word);
    AddKeywords(id, QStringLiteral(";"), 2, LineComment);
    AddKeywords(id, QStringLiteral("\"\""), 3, StringDelimiter);
    AddKeywords(id, QStringLiteral("#"), 8, Prefix);
    AddKeywords(id, QStringLiteral("*"), 11, Prefix);
    AddKeywords(id, QStringLiteral("."), 7, Prefix);
    AddKeywords(id, QStringLiteral("("), 9, Suffix);
}

} // namespace highlight_test
