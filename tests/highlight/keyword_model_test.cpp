// Keyword registration and look-up, view set-up and the line-number margin.
#include "view_fixture.h"

#include "highlight/keyword_table.h"
#include "highlight/style_dump.h"
#include "text/case_folding.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace {

using namespace highlight_test;
using Sci = QsciScintillaBase;

// Drives each view's keyword table through AddKeywords and reads it back with FindKeyword, one
// rule at a time: splitting, field lengths, case, word length and the lifetime of views. A
// TestView creates its control when constructed and frees it when it goes out of scope, so ids can
// be used again by later tests. Where restyling matters, every byte first gets a marker style, and
// the stored styles are compared with it after the call. The last tests read set-up values,
// separators and margin widths back from the control itself.
TEST(KeywordModel, SplittingAndFieldLengths)
{
    TestView view;
    const int id = view.Id();
    SetText(id, std::string_view("x\r\n"));

    // The double space leaves an empty field between the two words; the look-up of "" below shows
    // that it makes no entry.
    AddKeywords(id, QStringLiteral("alpha  beta"), 1, Word);
    EXPECT_NE(FindKeyword(id, "alpha"), nullptr);
    EXPECT_NE(FindKeyword(id, "beta"), nullptr);
    EXPECT_EQ(FindKeyword(id, ""), nullptr);

    // Three entries for the three bytes of "x\r\n". Style 7 is not used by the keywords added so
    // far, so a byte that no longer reads 7 has been styled again.
    const std::vector<int> marked(3, 7);
    view.FillStyles(7);
    AddKeywords(id, QStringLiteral("    "), 1, Word);
    EXPECT_EQ(view.StoredStyles(), marked) << "a list of spaces restyles nothing";

    // A two-character field of kind Prefix makes no entry, neither whole nor for its first
    // character. Unlike the list of spaces above, the call still restyles.
    AddKeywords(id, QStringLiteral("ab"), 8, Prefix);
    EXPECT_EQ(FindKeyword(id, "a"), nullptr);
    EXPECT_EQ(FindKeyword(id, "ab"), nullptr);
    EXPECT_NE(view.StoredStyles(), marked) << "the document is restyled all the same";

    // A StringDelimiter field is a pair: the first character becomes the key and the second goes
    // into closing, so the pair as a whole is not found.
    AddKeywords(id, QStringLiteral("\"\""), 3, StringDelimiter);
    const KeywordEntry* quote = FindKeyword(id, "\"");
    ASSERT_NE(quote, nullptr);
    EXPECT_EQ(quote->Kind(), StringDelimiter);
    EXPECT_EQ(quote->closing, '"');
    EXPECT_EQ(FindKeyword(id, "\"\""), nullptr);

    // "*" stands in both lists, and the later registration wins: its kind turns from Word to
    // Prefix and its style from 6 to 11. "!" is only in the first list and keeps style 6.
    AddKeywords(id, QStringLiteral("! / & % * ~ + - = | <>"), 6, Word);
    AddKeywords(id, QStringLiteral("* @ ?"), 11, Prefix);
    const KeywordEntry* star = FindKeyword(id, "*");
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star->Kind(), Prefix);
    EXPECT_EQ(star->style, 11);
    EXPECT_EQ(star->closing, 0);
    ASSERT_NE(FindKeyword(id, "!"), nullptr);
    EXPECT_EQ(FindKeyword(id, "!")->style, 6);
    // As a Word the two characters stay one key, where StringDelimiter would take them apart.
    ASSERT_NE(FindKeyword(id, "<>"), nullptr);
    EXPECT_EQ(FindKeyword(id, " <> ")->Kind(), Word) << "look-ups ignore surrounding spaces";

    AddKeywords(id, QStringLiteral("If"), 1, Word | FoldOpen);
    ASSERT_NE(FindKeyword(id, "if"), nullptr);
    EXPECT_EQ(FindKeyword(id, "if")->flags, Word | FoldOpen) << "modifiers are kept";
}

TEST(KeywordModel, CaseRules)
{
    // The two views differ only in CaseSensitive and id. Both get the same words, so one row below
    // can state the result for each.
    TestView insensitive(LineNumbers | Folding, 41);
    TestView sensitive(LineNumbers | Folding | CaseSensitive, 42);
    for (const TestView* v : {&insensitive, &sensitive})
        AddKeywords(v->Id(), QString::fromUtf8("EndIf \xC3\x84rger"), 1, Word); // Ärger

    struct Case {
        const char* word;
        bool inInsensitive;
        bool inSensitive;
    };
    // In UTF-8 the capital and the small umlaut differ in their second byte, 0x84 against 0xA4, so
    // folding ASCII letters alone would fail the umlaut rows. "End" only starts a registered word
    // and must be found in neither view.
    const Case cases[] = {
        {"EndIf", true, true},         {"endif", true, false},
        {"ENDIF", true, false},        {"\xC3\xA4rger", true, false}, // ärger
        {"\xC3\x84RGER", true, false},                                // ÄRGER
        {"\xC3\x84rger", true, true},  {"End", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(FindKeyword(insensitive.Id(), c.word) != nullptr, c.inInsensitive);
        EXPECT_EQ(FindKeyword(sensitive.Id(), c.word) != nullptr, c.inSensitive);
    }
}

// Short words are looked up eight bytes at a time: every length, past the
// short ones too, is found in any case its view allows, and a word that
// differs in any one byte is not.
TEST(KeywordModel, WordsOfEveryLength)
{
    TestView insensitive(LineNumbers | Folding, 41);
    TestView sensitive(LineNumbers | Folding | CaseSensitive, 42);
    // The pattern has neither Z nor q in either case. That leaves Z free to end each word and q
    // free to be a byte that is wrong at every position.
    const std::string pattern = "aB_9cDeF0gH1iJkL";
    std::vector<std::string> words;
    for (std::size_t n = 1; n <= 70; ++n) {
        std::string word;
        // Stops one byte short to leave room for the Z: n = 1 gives "Z", n = 3 gives "aBZ", and
        // from n = 18 on the 16-byte pattern starts over.
        while (word.size() + 1 < n)
            word += pattern[word.size() % pattern.size()];
        words.push_back(word + "Z"); // no word is the start of another
    }
    QString all;
    for (const std::string& word : words)
        all += QString::fromStdString(word) + ' ';
    for (const TestView* v : {&insensitive, &sensitive})
        AddKeywords(v->Id(), all, 1, Word);

    for (const std::string& word : words) {
        SCOPED_TRACE(word);
        std::string upper = word;
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_NE(FindKeyword(insensitive.Id(), word), nullptr);
        EXPECT_NE(FindKeyword(insensitive.Id(), upper), nullptr);
        EXPECT_NE(FindKeyword(sensitive.Id(), word), nullptr);
        // The two spellings are equal only for the one-byte word "Z". Each longer word has a small
        // "a" in front, so the case-sensitive view must miss its upper-case form.
        EXPECT_EQ(FindKeyword(sensitive.Id(), upper) != nullptr, upper == word);
        for (std::size_t i = 0; i < word.size(); ++i) {
            std::string changed = word;
            changed[i] = 'q';
            EXPECT_EQ(FindKeyword(insensitive.Id(), changed), nullptr) << "byte " << i;
            EXPECT_EQ(FindKeyword(sensitive.Id(), changed), nullptr) << "byte " << i;
        }
        // Without its last byte a word has no Z left, so it cannot equal another registered word;
        // for "Z" itself this looks up the empty string.
        EXPECT_EQ(FindKeyword(insensitive.Id(), word.substr(0, word.size() - 1)), nullptr);
    }
}

TEST(KeywordModel, LowerCasingMatchesQt)
{
    // Mismatches are gathered as hexadecimal code points and checked once at the end, so a failure
    // prints one list instead of a message for each character.
    std::string mismatches;
    std::string lowered;
    for (char32_t c = 1; c <= 0x10FFFF; ++c) {
        // Surrogates are halves of UTF-16 pairs, not characters, and have no valid UTF-8 form to
        // compare.
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        const QString text = QString::fromUcs4(&c, 1);
        const QByteArray utf8 = text.toUtf8();
        // AppendLowerUtf8 adds to the string it is given, so the result for the previous character
        // has to go first.
        lowered.clear();
        text::AppendLowerUtf8(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())), lowered);
        const QByteArray expected = text.toLower().toUtf8();
        if (lowered != std::string_view(expected.constData(), static_cast<std::size_t>(expected.size())))
            mismatches += QString::number(static_cast<uint>(c), 16).toStdString() + " ";
    }
    EXPECT_EQ(mismatches, "");
}

TEST(KeywordModel, FreeViewKeepsOtherViewsEntries)
{
    // Held by pointer so that reset() can run the destructor, and with it FreeView(43), while the
    // second view is still alive.
    auto first = std::make_unique<TestView>(LineNumbers | Folding, 43);
    TestView second(LineNumbers | Folding, 44);
    AddKeywords(43, QStringLiteral("Procedure"), 1, Word);
    AddKeywords(44, QStringLiteral("Procedure"), 2, Word);
    first.reset();
    EXPECT_EQ(FindKeyword(43, "procedure"), nullptr);
    ASSERT_NE(FindKeyword(44, "procedure"), nullptr);
    EXPECT_EQ(FindKeyword(44, "procedure")->style, 2);

    // Takes the freed id again: a new view under 43 must start without the old entries, even
    // though view 44 still has the same word.
    TestView again(LineNumbers | Folding, 43);
    EXPECT_EQ(FindKeyword(43, "procedure"), nullptr) << "the freed view's entries are gone";
}

TEST(KeywordModel, UnknownAndDestroyedViews)
{
    // No view has the id 999. Look-ups must give null or an empty dump, and the calls without a
    // result must simply return.
    EXPECT_EQ(ViewControl(999), nullptr);
    EXPECT_EQ(FindKeyword(999, "x"), nullptr);
    EXPECT_EQ(DumpStyles(999), "");
    StyleLines(999, 0, -1, -1);
    AddKeywords(999, QStringLiteral("x"), 1, Word);
    SetText(999, QStringLiteral("x"));
    SetViewColor(999, Background, 0);
    FreeView(999);

    // The control is a child of this widget, so Qt deletes it along with the parent. FreeView is
    // not called here, and the id must stop resolving all the same.
    auto parent = std::make_unique<QWidget>();
    ASSERT_NE(CreateView(45, parent.get(), 0, 0, 10, 10, LineNumbers), 0);
    ASSERT_NE(ViewControl(45), nullptr);
    parent.reset();
    EXPECT_EQ(ViewControl(45), nullptr) << "a control destroyed by its parent takes its state along";

    // With AnyViewId the caller learns the id only from the return value, which the following
    // calls have to use. There is no parent to delete this control, so FreeView ends it.
    const int chosen = CreateView(AnyViewId, nullptr, 0, 0, 10, 10, 0);
    EXPECT_NE(chosen, 0);
    EXPECT_NE(ViewControl(chosen), nullptr);
    FreeView(chosen);
    EXPECT_EQ(ViewControl(chosen), nullptr);
}

TEST(KeywordModel, SetUpMessages)
{
    TestView view;
    EXPECT_EQ(view.Send(Sci::SCI_GETCODEPAGE), Sci::SC_CP_UTF8);
    EXPECT_EQ(view.Send(Sci::SCI_GETLEXER), Sci::SCLEX_CONTAINER);
    EXPECT_EQ(view.Send(Sci::SCI_GETMARGINWIDTHN, 1), 0);
    EXPECT_EQ(view.Send(Sci::SCI_GETMARGINSENSITIVEN, 2), 1);
    // The mask has its top bit set and comes back as a signed long, so only the low 32 bits are
    // compared. 0xFE000000 covers markers 25 to 31, the seven folding markers listed below.
    EXPECT_EQ(static_cast<unsigned long>(view.Send(Sci::SCI_GETMARGINMASKN, 2)) & 0xFFFFFFFFu, 0xFE000000u);
    const std::pair<int, int> markers[] = {{Sci::SC_MARKNUM_FOLDEROPEN, Sci::SC_MARK_BOXMINUS},
                                           {Sci::SC_MARKNUM_FOLDER, Sci::SC_MARK_BOXPLUS},
                                           {Sci::SC_MARKNUM_FOLDERSUB, Sci::SC_MARK_VLINE},
                                           {Sci::SC_MARKNUM_FOLDERTAIL, Sci::SC_MARK_LCORNER},
                                           {Sci::SC_MARKNUM_FOLDEREND, Sci::SC_MARK_BOXPLUSCONNECTED},
                                           {Sci::SC_MARKNUM_FOLDEROPENMID, Sci::SC_MARK_BOXMINUSCONNECTED},
                                           {Sci::SC_MARKNUM_FOLDERMIDTAIL, Sci::SC_MARK_TCORNER}};
    for (const auto& [marker, symbol] : markers)
        EXPECT_EQ(view.Send(Sci::SCI_MARKERSYMBOLDEFINED, marker), symbol) << marker;
}

TEST(KeywordModel, SeparatorOptionRestylesOnlyOnChange)
{
    TestView view;
    SetText(view.Id(), std::string_view("a+b\r\n"));
    // Five entries for the five bytes of "a+b\r\n".
    const std::vector<int> marked(5, 7);
    view.FillStyles(7);
    SetLexerOption(view.Id(), SeparatorChars, QStringLiteral("+"));
    EXPECT_NE(view.StoredStyles(), marked) << "restyled";
    EXPECT_EQ(PassTokens(view.Id()).tokens.size(), 5u) << "a, +, b, CR, LF";

    view.FillStyles(7);
    // Giving the same separators again and setting the number style must both leave the stored
    // styles alone, so the marker survives on every byte.
    SetLexerOption(view.Id(), SeparatorChars, QStringLiteral("+"));
    SetLexerOption(view.Id(), NumberStyle, 32);
    EXPECT_EQ(view.StoredStyles(), marked);
}

TEST(KeywordModel, LineNumberMarginGrowsWithTheDigits)
{
    TestView view;
    SetViewOption(view.Id(), LineNumberExtraWidth, 10);
    const ScintillaView v = view.View();
    // Measured in the control's own line-number style, so the expected widths follow whatever font
    // the platform provides.
    const long nine = v.TextWidth(Sci::STYLE_LINENUMBER, "9");
    const long ninetyNine = v.TextWidth(Sci::STYLE_LINENUMBER, "99");
    // Eight line feeds and no final one make nine lines, the largest count that needs a single
    // digit.
    SetText(view.Id(), std::string_view("1\n2\n3\n4\n5\n6\n7\n8\n9"));
    ASSERT_EQ(v.LineCount(), 9);
    EXPECT_EQ(view.Send(Sci::SCI_GETMARGINWIDTHN, 0), nine + 10 + 10);
    // Appends two bytes by message, past SetText, so the margin has to follow the change of the
    // document itself. The tenth line brings the second digit.
    v.SendPointer(Sci::SCI_APPENDTEXT, 2, "\n0");
    ASSERT_EQ(v.LineCount(), 10);
    EXPECT_EQ(view.Send(Sci::SCI_GETMARGINWIDTHN, 0), ninetyNine + 10 + 10);
}

} // namespace
