// Tokenizer and styling-pass behaviour on real Scintilla controls.
#include "view_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace highlight_test;

// Feeds short texts to the tokenizer and checks the lengths, styles and fold levels it reports,
// then runs StyleLines and checks what the control stored. The table-driven test describes each
// line as pieces of text with a style and derives both expectations from them. PassTokens leaves
// the view as it is, so the report and the stored result can be compared on the same text. The
// other tests single out line ends, nested delimiters, numbers and the end position.
struct Token {
    std::string text;
    int style;
};

struct TokenCase {
    const char* name;
    std::string line;
    std::vector<Token> tokens;
};

TEST(StylingPass, TokensAndStoredStyles)
{
    // Styles other than 32 come from RegisterTokenizerCase. In "Foo (1)" the blank joins the word
    // before the suffix "(", giving "Foo " in style 9. "1.2.3" is no number as a whole, so "1"
    // stays plain, "." acts as a prefix in style 7 and "2.3" is then read as a number. ":" is no
    // separator, which keeps "EndIf:If" one plain word.
    const std::vector<TokenCase> cases = {
        {"assignment", "x = 10.5", {{"x", 32}, {" ", 32}, {"=", 6}, {" ", 32}, {"10.5", 4}}},
        {"constant", "#Size", {{"#", 8}, {"Size", 8}}},
        {"prefix then blank", "# x", {{"#", 8}, {" ", 32}, {"x", 32}}},
        {"call", "Foo(1)", {{"Foo", 9}, {"(", 9}, {"1", 4}, {")", 9}}},
        {"call with blank", "Foo (1)", {{"Foo ", 9}, {"(", 9}, {"1", 4}, {")", 9}}},
        {"comment", "a ; note\r\n", {{"a", 32}, {" ", 32}, {"; note", 2}, {"\r", 32}, {"\n", 32}}},
        {"open string", "\"abc\r\n", {{"\"abc", 3}, {"\r", 32}, {"\n", 32}}},
        {"closed string", "\"a;b\"c", {{"\"a;b\"", 3}, {"c", 32}}},
        {"keyword any case", "If", {{"If", 1}}},
        {"point number", ".5", {{".5", 4}}},
        {"structure field", ".x", {{".", 7}, {"x", 7}}},
        {"second point", "1.2.3", {{"1", 32}, {".", 7}, {"2.3", 4}}},
        {"own first byte", "!Foo(", {{"!Foo", 32}, {"(", 9}}},
        {"pointer", "*p\\x", {{"*", 11}, {"p", 11}, {"\\", 5}, {"x", 32}}},
        {"number after prefix", "#12", {{"#", 8}, {"12", 4}}},
        {"colon joins words", "EndIf:If", {{"EndIf:If", 32}}},
        {"suffix past bare separator", "Foo[(", {{"Foo[", 9}, {"(", 9}}},
        {"comment brace", ";{", {{";{", 2}}},
        {"utf8 word", "\xC3\xA9t\xC3\xA9 = 1", {{"\xC3\xA9t\xC3\xA9", 32}, {" ", 32}, {"=", 6}, {" ", 32}, {"1", 4}}},
        {"lone prefix at end", "*", {{"*", 11}}},
        {"tab run", "\t\tx", {{"\t\t", 32}, {"x", 32}}},
    };
    TestView view;
    RegisterTokenizerCase(view.Id());
    for (const TokenCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetText(view.Id(), c.line);
        std::vector<std::pair<int, int>> expected;
        std::vector<int> expectedStored;
        std::string joined;
        for (const Token& t : c.tokens) {
            expected.emplace_back(static_cast<int>(t.text.size()), t.style);
            // Tokens carry the full style number, but the control keeps five bits, so plain text
            // is reported as 32 and stored as 0.
            expectedStored.insert(expectedStored.end(), t.text.size(), t.style & 31);
            joined += t.text;
        }
        // Checks the table row itself: if the pieces do not add up to the line, both expectations
        // below would be off.
        ASSERT_EQ(joined, c.line);
        EXPECT_EQ(PassTokens(view.Id()).tokens, expected);
        StyleLines(view.Id(), 0, -1, -1);
        EXPECT_EQ(view.StoredStyles(), expectedStored);
    }
}

TEST(StylingPass, EveryKindOfLineEnd)
{
    TestView view;
    AddKeywords(view.Id(), QStringLiteral("If"), 1, Word | FoldOpen);
    // The bytes form six lines: "If\r", "b\n", "If\r\n", "\r", "\r" and "d". A lone CR, a lone LF
    // and the pair each end one line, yet CR and LF of the pair are separate tokens.
    SetText(view.Id(), std::string_view("If\rb\nIf\r\n\r\rd"));
    const TokenRecorder recorder = PassTokens(view.Id());
    StyleLines(view.Id(), 0, -1, -1);
    const std::vector<std::pair<int, int>> expected = {{2, 1},  {1, 32}, {1, 32}, {1, 32}, {2, 1},
                                                       {1, 32}, {1, 32}, {1, 32}, {1, 32}, {1, 32}};
    EXPECT_EQ(recorder.tokens, expected);
    // 0x400 is the base level and 0x2000 marks a fold header. Each "If" heads its own line and
    // raises the level from the next line on, so the depth goes 0, 1, 1, 2 and stays at 2, as
    // nothing closes a fold.
    const std::vector<int> levels = {0x2400, 0x401, 0x2401, 0x402, 0x402, 0x402};
    EXPECT_EQ(view.FoldLevels(), levels);
    std::vector<int> reported;
    for (const auto& [line, level] : recorder.levels)
        reported.push_back(level);
    EXPECT_EQ(reported, levels);
}

TEST(StylingPass, NestingDelimiterEndsAtMatchingClose)
{
    TestView view;
    AddKeywords(view.Id(), QStringLiteral("<>"), 3, StringDelimiter);
    SetText(view.Id(), std::string_view("<a<b>c>d"));
    // The second "<" opens an inner level, so the ">" at offset 4 closes only that one. The ">" at
    // offset 6 ends the string after seven bytes and leaves "d" plain.
    const std::vector<std::pair<int, int>> expected = {{7, 3}, {1, 32}};
    EXPECT_EQ(PassTokens(view.Id()).tokens, expected);
}

TEST(StylingPass, ScanNumber)
{
    struct Case {
        const char* text;
        int length;
        int digits;
    };
    // length counts the point and digits does not, so "1.5" gives 3 and 2. A blank, a separator or
    // a line end stops the number, as in "12+3". If anything else follows, as in "12abc" or "1e5",
    // the length is 0 for the whole word.
    const Case cases[] = {
        {"10", 2, 2},  {"1.5", 3, 2},  {".5", 2, 1},   {"1.", 2, 1},   {"1.2.3", 0, 0}, {"12abc", 0, 0}, {"1e5", 0, 0},
        {"$FF", 0, 0}, {"%101", 0, 0}, {"12 x", 2, 2}, {"12+3", 2, 2}, {"7\r\n", 1, 1}, {".", 1, 0},     {"", 0, 0},
    };
    TestView view;
    RegisterTokenizerCase(view.Id());
    // ScanNumber takes the state as an argument, so one is filled by hand, with the same
    // separators that RegisterTokenizerCase gives the view.
    ViewState probe;
    probe.viewId = view.Id();
    probe.options = LineNumbers | Folding;
    probe.separatorChars = QStringLiteral("=+-*\\/%()[],.");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string text = c.text;
        const NumberScan scan =
            ScanNumber(probe, reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
        EXPECT_EQ(scan.length, c.length);
        if (c.length > 0)
            EXPECT_EQ(scan.digits, c.digits);
    }
}

TEST(StylingPass, EndPositionLimitsThePass)
{
    TestView view;
    SetText(view.Id(), std::string_view("abcdef\r\nxyz\r\n"));
    // Position 3 lies inside the word "abcdef", so the token is cut to "abc" and neither the rest
    // of the line nor the second line is reported.
    const std::vector<std::pair<int, int>> expected = {{3, 32}};
    EXPECT_EQ(PassTokens(view.Id(), 0, 3).tokens, expected);
    StyleLines(view.Id(), 0, 0, 3);
    EXPECT_EQ(view.View().EndStyled(), 3);
}

TEST(StylingPass, LineEndsAreTokensAndTheLastEmptyLineNone)
{
    TestView view;
    SetText(view.Id(), std::string_view("\r\n\r\n"));
    const TokenRecorder recorder = PassTokens(view.Id());
    // Each CR and each LF is a token of its own. The text has three lines; the last is empty and
    // yields a fold level but no token.
    const std::vector<std::pair<int, int>> expected = {{1, 32}, {1, 32}, {1, 32}, {1, 32}};
    EXPECT_EQ(recorder.tokens, expected);
    EXPECT_EQ(recorder.levels.size(), 3u);
}

} // namespace
