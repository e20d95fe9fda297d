// Which entries a query finds, best first.
#pragma once

#include "find/indexed_entry.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace find {

// How well one term matches one entry, best first.
enum class MatchKind : std::uint8_t {
    DeclaredName,
    FileName,
    DeclaredPrefix,
    FileNamePrefix,
    Path,
    Description,
    Text,
    None
};

// What a kind adds to a match's score: a declared name and the entry's own
// file name rank alike.
constexpr int RankOf(MatchKind kind)
{
    switch (kind) {
    case MatchKind::DeclaredName:
    case MatchKind::FileName: return 0;
    case MatchKind::DeclaredPrefix: return 1;
    case MatchKind::FileNamePrefix: return 2;
    case MatchKind::Path: return 3;
    case MatchKind::Description: return 4;
    case MatchKind::Text: return 5;
    case MatchKind::None: break;
    }
    return 6;
}

// A query as typed, split at blanks, each term lowered and hashed for the
// text filters: done once for each text typed. Any text makes one.
struct Query {
    Query(std::string_view text);
    Query(const char* text) : Query(std::string_view(text)) {}
    Query(const std::string& text) : Query(std::string_view(text)) {}

    std::vector<std::string> terms; // empty for a blank query
    std::vector<TrigramFilter::TermHashes> hashes;
};

// Small, since a keystroke sorts thousands of them.
struct Match {
    static constexpr std::uint32_t kNoDeclaration = ~std::uint32_t{0};

    int entry = 0;                     // into the entries given
    std::uint16_t score = 0;           // the sum over the terms of their RankOf: lower is better
    std::uint8_t fileNames = 0;        // terms that are the entry's file name: these go first among equal scores
    MatchKind first = MatchKind::None; // how the first term matched
    // Where the preview marks the match: a declaration of one of the terms
    // (an exact name before a prefix, the earlier term first), on this line
    // of the entry's source or of its example; -1 when no term is declared.
    // Counting the lines before a name costs what reading them does, so the
    // line is worked out for the best match only, and for any other by
    // Locate before it is shown.
    int line = -1;
    std::uint32_t declaredAt = kNoDeclaration; // the declaration's place in its file's search text
    std::uint8_t term = 0;                     // the term declared there, or the first
    bool inExample = false;
};

// Works out match.line, when a term is declared, in the entries it was found in.
void Locate(const std::vector<IndexedEntry>& entries, Match& match);

// True when the term's characters occur in text in their order.
bool FuzzyContains(std::string_view text, std::string_view term);

// Every entry that each term matches, best first; equal scores keep the
// entries' order. Texts are searched only when withText is set. With
// candidates (entry numbers, ascending), only those are tried.
std::vector<Match> FindMatches(const std::vector<IndexedEntry>& entries, const Query& query, bool withText,
                               const std::vector<int>* candidates = nullptr);

// True when every entry that later matches also matches earlier: each term
// of earlier begins the term in its place in later.
bool Narrows(const std::vector<std::string>& earlier, const std::vector<std::string>& later);

} // namespace find
