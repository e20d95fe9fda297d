// Name rules of the library: base names, entries, examples, and the listing order.
#include "library/display_name.h"
#include "library/entry_names.h"
#include "library/source_tree.h"
#include "platform/directory_listing.h"

#include <gtest/gtest.h>

namespace {

// Pins the rules that decide which files are entries, which are examples, how the two pair, and
// how names are sorted and shown. The splitting functions take a set of file name rules as an
// argument, so the POSIX and the Windows answers are both checked in one run. The hiding of
// examples and their pairing are tested against the same names, since the two must agree. The
// tests share no state; each loops over its own table.
struct TextCase {
    const char* name;
    std::string input;
    std::string expected;
};

// Each row gives the result under the POSIX rules and under the Windows rules.
struct PlatformCase {
    const char* name;
    std::string input;
    std::string posix;
    std::string windows;
};

using platform::kPosixFileNameRules;
using platform::kWindowsFileNameRules;

TEST(EntryNames, GetBaseName)
{
    // Under the POSIX rules only a slash separates; the Windows rules also split at a backslash
    // and drop a double quote. The extension is cut at the last dot, so "a.b.pb" leaves "a.b", but
    // a dot at the very end cuts nothing: "name." stays whole. A path that ends in a separator has
    // an empty base name.
    const PlatformCase cases[] = {
        {"two dots", "a.b.pb", "a.b", "a.b"},
        {"no extension", "readme", "readme", "readme"},
        {"trailing slash", "/lib/Net/", "", ""},
        {"trailing backslash", "C:\\Snippets\\", "C:\\Snippets\\", ""},
        {"dot in folder only", "/lib/v1.2/readme", "readme", "readme"},
        {"last character a dot", "/lib/name.", "name.", "name."},
        {"full path", "/lib/Net/Tcp.pbi", "Tcp", "Tcp"},
        {"backslash path", "C:\\lib\\Net.pbi", "C:\\lib\\Net", "Net"},
        {"mixed separators", "/lib\\sub/x.y.pb", "x.y", "x.y"},
        {"backslash in the name", "/lib/a\\b.pb", "a\\b", "b"},
        {"leading quote", "\"Net.pb", "\"Net", "Net"},
        {"quote in the extension", "/lib/x.p\"b", "x", "x.p"},
        {"dot file", ".pb", "", ""},
    };
    for (const PlatformCase& c : cases) {
        EXPECT_EQ(library::GetBaseName(c.input, kPosixFileNameRules), c.posix) << c.name;
        EXPECT_EQ(library::GetBaseName(c.input, kWindowsFileNameRules), c.windows) << c.name;
    }
    // Without a rules argument the answer is "a\b", as under the POSIX rules; the Windows rules
    // would give "b".
    EXPECT_EQ(library::GetBaseName("/lib/a\\b.pb"), "a\\b") << "Linux names follow the POSIX rules";
}

// The names that once made one entry's commands act on another entry's files.
TEST(EntryNames, FoldersAndExamplesFollowThePlatform)
{
    // FolderPart here and FilePart below cut at the same place. "/lib/a\b.pb" splits into "/lib/"
    // and "a\b.pb" under the POSIX rules, and into "/lib/a\" and "b.pb" under the Windows rules.
    const PlatformCase folders[] = {
        {"backslash in the name", "/lib/a\\b.pb", "/lib/", "/lib/a\\"},
        {"leading quote", "/lib/\"q.pb", "/lib/", "/lib/"},
        {"folder item", "/lib/a\\b/", "/lib/a\\b/", "/lib/a\\b/"},
    };
    for (const PlatformCase& c : folders) {
        EXPECT_EQ(library::FolderPart(c.input, kPosixFileNameRules), c.posix) << c.name;
        EXPECT_EQ(library::FolderPart(c.input, kWindowsFileNameRules), c.windows) << c.name;
    }
    const PlatformCase files[] = {
        {"backslash in the name", "/lib/a\\b.pb", "a\\b.pb", "b.pb"},
        {"leading quote", "/lib/\"q.pb", "\"q.pb", "q.pb"},
    };
    for (const PlatformCase& c : files) {
        EXPECT_EQ(library::FilePart(c.input, kPosixFileNameRules), c.posix) << c.name;
        EXPECT_EQ(library::FilePart(c.input, kWindowsFileNameRules), c.windows) << c.name;
    }
    // With the backslash both rules reach the same path, because the folder part keeps what the
    // file part loses. With the quote they do not: the Windows rules drop it, and the result names
    // the example of q.pb instead.
    const PlatformCase examples[] = {
        {"backslash in the name", "/lib/a\\b.pb", "/lib/a\\b_Example.pb", "/lib/a\\b_Example.pb"},
        {"leading quote", "/lib/\"q.pb", "/lib/\"q_Example.pb", "/lib/q_Example.pb"},
    };
    for (const PlatformCase& c : examples) {
        EXPECT_EQ(library::ExampleFileOf(c.input, kPosixFileNameRules), c.posix) << c.name;
        EXPECT_EQ(library::ExampleFileOf(c.input, kWindowsFileNameRules), c.windows) << c.name;
    }
    // A leading quote belongs to the base name and leaves the extension "pb" alone. A trailing one
    // makes the extension pb" under the POSIX rules, which is no entry's.
    EXPECT_TRUE(library::IsLibraryEntry("\"q.pb", kPosixFileNameRules));
    EXPECT_FALSE(library::IsLibraryEntry("q.pb\"", kPosixFileNameRules)) << "the quote is part of the extension";
    EXPECT_TRUE(library::IsLibraryEntry("q.pb\"", kWindowsFileNameRules));
}

TEST(EntryNames, EntriesAndExamples)
{
    // An entry ends in pb, pbi or pbp in either case, and its base name does not end in "_example"
    // in either case. "Example.pb" lacks the underscore and "x_examples.pb" has a letter more, so
    // both are entries. Only the last extension counts, which rules out "Lib.pb.txt".
    const struct {
        const char* name;
        bool entry;
    } cases[] = {
        {"Foo.pb", true},          {"Foo.PBI", true},          {"Foo.pbp", true},
        {"Foo.pbx", false},        {"Foo.txt", false},         {"Foo", false},
        {"Foo_Example.pb", false}, {"Foo_EXAMPLE.pbi", false}, {"Bar_example.pbp", false},
        {"Example.pb", true},      {"_example.pb", false},     {"x_examples.pb", true},
        {"Lib.pb.txt", false},     {"a.b_Example.pb", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(library::IsLibraryEntry(c.name), c.entry) << c.name;

    // The suffix goes before the last dot and the extension keeps its spelling. ExampleFileOf does
    // not refuse a folder: with base name and extension both empty, only "_Example." is added to
    // the path.
    const TextCase examples[] = {
        {"pbi", "/lib/Net/Net.pbi", "/lib/Net/Net_Example.pbi"},
        {"extension as spelled", "/lib/Foo.PB", "/lib/Foo_Example.PB"},
        {"double extension", "/lib/Tools.pb.pb", "/lib/Tools.pb_Example.pb"},
        {"folder item", "/lib/Net/", "/lib/Net/_Example."},
    };
    for (const TextCase& c : examples)
        EXPECT_EQ(library::ExampleFileOf(c.input), c.expected) << c.name;
}

// An example pairs with its entry by the same rule that hides it.
TEST(EntryNames, ExamplesPairAsTheyHide)
{
    // IsExampleOf ignores case in the suffix and the extension but compares the base names
    // exactly. IsExactExampleOf also wants "_Example" and the extension spelled the same, so
    // "Net_EXAMPLE.pbi" pairs with "Net.PBI" but is not exact.
    const struct {
        const char* entry;
        const char* example;
        bool pairs, exact;
    } cases[] = {
        {"HighlightingDll.pb", "HighlightingDll_Example.pb", true, true},
        {"HighlightingDll.pb", "HighlightingDll_example.pb", true, false},
        {"HighlightingDll.pb", "HighlightingDll_Example.PB", true, false},
        {"Net.PBI", "Net_EXAMPLE.pbi", true, false},
        {"Net.pbi", "Net_Example.pb", false, false},  // another extension
        {"net.pbi", "Net_Example.pbi", false, false}, // the base name keeps its case
        {".pb", "_example.pb", true, false},
        {"x_examples.pb", "x_examples_Example.pb", true, true},
    };
    for (const auto& c : cases) {
        // Filled by SplitPairedName. The ASSERTs end the test if a name cannot be split, before
        // the checks below use the result.
        library::PairedName entry, example;
        ASSERT_TRUE(library::SplitPairedName(c.entry, entry)) << c.entry;
        ASSERT_TRUE(library::SplitPairedName(c.example, example)) << c.example;
        EXPECT_FALSE(entry.IsExample()) << c.entry;
        EXPECT_TRUE(example.IsExample()) << c.example;
        EXPECT_EQ(library::IsLibraryEntry(c.example), false) << "hidden: " << c.example;
        EXPECT_EQ(example.IsExampleOf(entry), c.pairs) << c.example;
        EXPECT_EQ(example.IsExactExampleOf(entry), c.exact) << c.example;
    }
}

TEST(EntryNames, ListingOrder)
{
    // Letters compare as upper case: B (0x42) comes before the underscore (0x5F), where a lower
    // case b (0x62) would come after it. Names equal apart from case fall back to their bytes, so
    // "AB" precedes "ab". The accented literal is split in two because a following "a" would be
    // read as part of the hex escape.
    const struct {
        const char* name;
        std::string first;
        std::string second;
    } cases[] = {
        {"case ignored", "a", "B"},
        {"equal letters by bytes", "AB", "ab"},
        {"underscore after letters", "aB", "a_b"},
        {"dot before underscore", "alpha.pb", "Alpha_Example.pb"},
        {"prefix first", "Net", "net.pb"},
        {"accented upper case", "\xC3\x89", "\xC3\xA9"},
        {"accented letter after ascii", "Ez",
         "\xC3\xA9"
         "a"},
        {"invalid utf-8 after letters", "f", "\xE9"},
    };
    for (const auto& c : cases) {
        // Checked both ways round: sorting needs a strict order, in which two names never each
        // precede the other.
        EXPECT_TRUE(platform::ListingOrderLess(c.first, c.second)) << c.name;
        EXPECT_FALSE(platform::ListingOrderLess(c.second, c.first)) << c.name;
    }
}

TEST(EntryNames, DisplayName)
{
    // Valid UTF-8 sequences are decoded, and a byte outside them is shown as its Windows-1252
    // character: 0xE9 as é, 0x80 as the euro sign. The choice is made within the name, so "mixed"
    // shows the same é from two bytes and from one. Overlong forms, surrogates and cut sequences
    // count as invalid and appear byte by byte.
    const struct {
        const char* name;
        std::string bytes;
        QString shown;
    } cases[] = {
        {"utf-8", "Caf\xC3\xA9 \xE2\x82\xAC.pb", QStringLiteral("Caf\u00e9 \u20ac.pb")},
        {"latin-1 byte", "caf\xE9.pb", QStringLiteral("caf\u00e9.pb")},
        {"mixed", "\xC3\xA9-\xE9-\x80", QStringLiteral("\u00e9-\u00e9-\u20ac")},
        {"overlong slash", "a\xC0\xAF", QStringLiteral("a\u00c0\u00af")},
        {"encoded surrogate", "\xED\xA0\x80", QStringLiteral("\u00ed\u00a0\u20ac")},
        {"cut short", "x\xE2\x82", QStringLiteral("x\u00e2\u201a")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(library::DisplayName(c.bytes), c.shown) << c.name;
}

} // namespace
