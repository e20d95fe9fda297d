// Shared helpers of the Highlighter tests: a view on a real control, token capture, stored styles.
#pragma once

#include "highlight/highlighter.h"
#include "highlight/scintilla_view.h"
#include "highlight/styling_pass.h"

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
    explicit TestView(int options = LineNumbers | Folding, int id = 40)
        : parent_(std::make_unique<QWidget>()), id_(id)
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

// Records every (length, style) the pass hands over while it lives.
class TokenRecorder {
 public:
    TokenRecorder() { SetStylingTap(&Record, this); }
    ~TokenRecorder() { SetStylingTap(nullptr, nullptr); }
    TokenRecorder(const TokenRecorder&) = delete;
    TokenRecorder& operator=(const TokenRecorder&) = delete;

    std::vector<std::pair<int, int>> tokens;

 private:
    static void Record(void* self, int length, int style)
    {
        static_cast<TokenRecorder*>(self)->tokens.emplace_back(length, style);
    }
};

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

}  // namespace highlight_test
