// Matching and ranking of queries over entries held in memory.
#include "find/matcher.h"

#include <gtest/gtest.h>
#include <random>

namespace {

using namespace find;

IndexedEntry Entry(const std::string& relative, const std::string& text)
{
    IndexedEntry entry = EntryOfPath("/lib/", "/lib/" + relative);
    entry.source = RecordOfText(text);
    return entry;
}

std::vector<std::string> Found(const std::vector<IndexedEntry>& entries, const std::string& query, bool withText = true)
{
    std::vector<std::string> paths;
    for (const Match& m : FindMatches(entries, query, withText))
        paths.push_back(entries[static_cast<std::size_t>(m.entry)].lowerPath);
    return paths;
}

TEST(Matcher, RankingBestFirst)
{
    const std::vector<IndexedEntry> entries = {
        Entry("zz/text.pbi", "; calls httpget somewhere\r\n"),
        Entry("zz/h_t_t_p.pbi", ""),
        Entry("net/httpget.pbi", ""),
        Entry("zz/prefix.pbi", "Procedure HttpGetAll()\r\n"),
        Entry("zz/exact.pbi", "Procedure.s HttpGet(url.s)\r\n"),
        Entry("zz/other.pbi", "Procedure Post()\r\n"),
    };
    // An entry named for the term ranks with the declared names, and first among them.
    const std::vector<std::string> expected = {"net/httpget.pbi", "zz/exact.pbi", "zz/prefix.pbi", "zz/text.pbi"};
    EXPECT_EQ(Found(entries, "HttpGet"), expected);

    // Two declared prefixes keep the entries' order; a fuzzy path beats the text.
    EXPECT_EQ(Found(entries, "HTTP"),
              (std::vector<std::string>{"zz/prefix.pbi", "zz/exact.pbi", "net/httpget.pbi", "zz/h_t_t_p.pbi",
                                        "zz/text.pbi"}));
}

// A description's words come after declared names, file names and paths, before the rest of the text.
TEST(Matcher, DescriptionsBeforeTheRestOfTheText)
{
    const std::vector<IndexedEntry> entries = {
        Entry("zz/below.pbi", "; Vectors\r\nx = 1 ; socket pool\r\n"),
        Entry("zz/described.pbi", "\r\n; A socket pool\r\n;  with timeouts\r\nx = 1\r\n"),
        Entry("zz/example.pbi", ""),
        Entry("zz/socketpool.pbi", ""),
        Entry("zz/declares.pbi", "Procedure SocketPool()\r\n"),
    };
    EXPECT_EQ(Found(entries, "socket"),
              (std::vector<std::string>{"zz/declares.pbi", "zz/socketpool.pbi", "zz/described.pbi", "zz/below.pbi"}));
    EXPECT_EQ(Found(entries, "timeouts"), (std::vector<std::string>{"zz/described.pbi"}));
    // The example's comments describe no entry.
    std::vector<IndexedEntry> withExample = {Entry("a.pbi", "x = 1\r\n; socket\r\n"), Entry("b.pbi", "; socket\r\n")};
    withExample[0].example = RecordOfText("; socket\r\n");
    const std::vector<Match> found = FindMatches(withExample, "socket", true);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].first, MatchKind::Description);
    EXPECT_EQ(withExample[static_cast<std::size_t>(found[0].entry)].lowerPath, "b.pbi");
    EXPECT_EQ(found[1].first, MatchKind::Text);
}

// The place a match is marked at: the declaration itself, an exact name
// before a prefix whatever their order, in the example when only it declares one.
TEST(Matcher, AMatchCarriesTheLineOfItsDeclaration)
{
    IndexedEntry dialog = Entry("dialog.pbi",
                                "Structure DialogObjectData\r\nEndStructure\r\n\r\n"
                                "Interface DialogObject\r\nEndInterface\r\n");
    IndexedEntry inExample = Entry("other.pbi", "; DialogObject is made elsewhere\r\n");
    inExample.example = RecordOfText("\r\nProcedure DialogObjectMaker()\r\nEndProcedure\r\n");
    const std::vector<IndexedEntry> entries = {dialog, inExample};
    struct Case {
        const char* query;
        int entry, line;
        bool inExample;
        int term;
    };
    const Case cases[] = {
        {"DialogObject", 0, 3, false, 0}, {"dialogobjectd", 0, 0, false, 0},
        {"dialogobjectm", 1, 1, true, 0}, {"dialog dialogobject", 0, 3, false, 1}, // the exact name of the later term
        {"dialog.pbi", 0, -1, false, 0},                                           // the file name is no declaration
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        const std::vector<Match> matches = FindMatches(entries, c.query, true);
        ASSERT_FALSE(matches.empty());
        const Match& m = matches.front();
        EXPECT_EQ(m.entry, c.entry);
        EXPECT_EQ(m.line, c.line);
        EXPECT_EQ(m.inExample, c.inExample);
        EXPECT_EQ(m.term, c.term);
    }
    // Any other match has its line once located.
    std::vector<Match> both = FindMatches(entries, "DialogObject", true);
    ASSERT_EQ(both.size(), 2u);
    Locate(entries, both[1]);
    EXPECT_EQ(both[1].line, 1);
    EXPECT_TRUE(both[1].inExample);
}

TEST(Matcher, EveryTermMustMatchSomething)
{
    const std::vector<IndexedEntry> entries = {
        Entry("net/client.pbi", "Procedure Connect()\r\n; uses sockets\r\n"),
        Entry("net/server.pbi", "Procedure Listen()\r\n"),
    };
    EXPECT_EQ(Found(entries, "net connect"), (std::vector<std::string>{"net/client.pbi"}));
    EXPECT_EQ(Found(entries, "  net   sockets "), (std::vector<std::string>{"net/client.pbi"}));
    EXPECT_EQ(Found(entries, "net nowhere"), (std::vector<std::string>{}));
    EXPECT_EQ(Found(entries, "   "), (std::vector<std::string>{}));
    EXPECT_EQ(Found(entries, "sockets", false), (std::vector<std::string>{})) << "no text before it is read";
}

TEST(Matcher, CaseInsensitiveFullUnicode)
{
    const std::vector<IndexedEntry> entries = {
        Entry("\xC3\x9C"
              "bung/a.pbi",
              "; \xC3\x9C"
              "berlauf der Gr\xC3\x96\xC3\x9F"
              "e\r\n"),
        Entry("b.pbi", "Procedure \xCE\xA3\xCE\xA9()\r\n"), // Greek capitals
    };
    EXPECT_EQ(Found(entries,
                    "\xC3\xBC"
                    "berlauf"),
              (std::vector<std::string>{"\xC3\xBC"
                                        "bung/a.pbi"}));
    EXPECT_EQ(Found(entries,
                    "gr\xC3\xB6\xC3\x9F"
                    "e"),
              (std::vector<std::string>{"\xC3\xBC"
                                        "bung/a.pbi"}));
    EXPECT_EQ(Found(entries, "\xCF\x83\xCF\x89"), (std::vector<std::string>{"b.pbi"}));
}

TEST(Matcher, FuzzyTakesWholeCharacters)
{
    struct Case {
        const char* text;
        const char* term;
        bool found;
    };
    const Case cases[] = {
        {"net/httpget.pbi", "ngt", true},
        {"net/httpget.pbi", "tgn", false},
        {"abc", "", true},
        // U+00E9 is C3 A9; U+00C3 U+00A9 spelled apart must not make it.
        {"\xC3\x83\xC2\xA9", "\xC3\xA9", false},
        {"x\xC3\xA9y", "\xC3\xA9y", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FuzzyContains(c.text, c.term), c.found) << c.text << " / " << c.term;
}

TEST(Matcher, WhenAQueryNarrowsTheOneBefore)
{
    struct Case {
        std::vector<std::string> earlier, later;
        bool narrows;
    };
    const Case cases[] = {
        {{"ht"}, {"htt"}, true},  {{"ht"}, {"ht"}, true},   {{"ht"}, {"ht", "x"}, true}, {{"ht", "x"}, {"ht"}, false},
        {{"htt"}, {"ht"}, false}, {{"ab"}, {"xab"}, false}, {{}, {"a"}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Narrows(c.earlier, c.later), c.narrows)
            << ::testing::PrintToString(c.earlier) << " -> " << ::testing::PrintToString(c.later);
}

TEST(Matcher, TheTextFiltersNeverHideWhatTheTextHolds)
{
    // Every piece of a text, of any length, in files of every size (so
    // filters of one word and of many), is found; a piece it does not hold is not.
    std::mt19937 random(5);
    const std::string letters = "abcdefghijklmnorstuvwxyz0123456789_$(),.=*+-";
    for (const std::size_t size : {2u, 40u, 700u, 5000u, 40000u}) {
        std::string text;
        while (text.size() < size) {
            const std::size_t word = 1 + random() % 9;
            for (std::size_t k = 0; k < word; ++k)
                text += letters[random() % letters.size()];
            text += random() % 6 == 0 ? "\r\n" : " ";
        }
        const std::vector<IndexedEntry> entries = {Entry("q.pb", text)};
        const std::string_view searched = entries[0].source.LowerText();
        SCOPED_TRACE(size);
        for (int round = 0; round < 300; ++round) {
            const std::size_t at = random() % searched.size();
            std::size_t length = 1 + random() % 12;
            length = std::min(length, searched.find_first_of(" \n", at) - at);
            if (length == 0 || length > searched.size())
                continue;
            const std::string term(searched.substr(at, length));
            ASSERT_EQ(Found(entries, term).size(), 1u) << term;
        }
        EXPECT_TRUE(Found(entries, "quokkamatic").empty());
    }
}

} // namespace
