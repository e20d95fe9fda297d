// Which entries a query finds, best first.
#pragma once

#include "find/indexed_entry.h"

#include <string>
#include <string_view>
#include <vector>

namespace find {

// How well one term matches one entry, best first.
enum class MatchKind : int { DeclaredName, DeclaredPrefix, FileNamePrefix, Path, Description, Text, None };

struct Match {
    int entry = 0;                     // into the entries given
    int score = 0;                     // the sum over the terms of their MatchKind: lower is better
    MatchKind first = MatchKind::None; // how the first term matched
};

// The query split at blanks, each term lower-cased; empty for a blank query.
std::vector<std::string> QueryTerms(std::string_view query);

// True when the term's characters occur in text in their order.
bool FuzzyContains(std::string_view text, std::string_view term);

// How the term matches the entry; texts are searched only when withText is set.
MatchKind MatchTerm(const IndexedEntry& entry, std::string_view term, bool withText);

// Every entry that each term matches, best first; equal scores keep the
// entries' order. With candidates (entry numbers, ascending), only those are tried.
std::vector<Match> FindMatches(const std::vector<IndexedEntry>& entries, std::string_view query, bool withText,
                               const std::vector<int>* candidates = nullptr);

// True when every entry that later matches also matches earlier: each term
// of earlier begins the term in its place in later.
bool Narrows(const std::vector<std::string>& earlier, const std::vector<std::string>& later);

} // namespace find
