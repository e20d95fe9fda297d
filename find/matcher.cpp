// Matching: declared names, then the path, then the text; the ranks add up over the terms.
#include "find/matcher.h"

#include <algorithm>
#include <functional>
#include <thread>

namespace find {

namespace {

// The length of the UTF-8 sequence its first byte announces (1 for any stray byte).
std::size_t SequenceLength(unsigned char b)
{
    if (b >= 0xF0 && b < 0xF8)
        return 4;
    if (b >= 0xE0)
        return b < 0xF0 ? 3 : 1;
    if (b >= 0xC0)
        return 2;
    return 1;
}

bool StartsWith(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

bool TextContains(const FileRecord& file, std::string_view term)
{
    const std::string_view text = file.lowerText;
    return std::search(text.begin(), text.end(), std::boyer_moore_horspool_searcher(term.begin(), term.end()))
        != text.end();
}

} // namespace

std::vector<std::string> QueryTerms(std::string_view query)
{
    std::vector<std::string> terms;
    std::size_t i = 0;
    while (i < query.size()) {
        while (i < query.size() && (query[i] == ' ' || query[i] == '\t'))
            ++i;
        std::size_t end = i;
        while (end < query.size() && query[end] != ' ' && query[end] != '\t')
            ++end;
        if (end > i)
            terms.push_back(LowerText(query.substr(i, end - i)));
        i = end;
    }
    return terms;
}

bool FuzzyContains(std::string_view text, std::string_view term)
{
    // Whole characters are looked for, so that no byte of one is taken for part of another.
    std::size_t at = 0;
    for (std::size_t i = 0; i < term.size();) {
        const std::size_t length = std::min(SequenceLength(static_cast<unsigned char>(term[i])), term.size() - i);
        const std::size_t found = text.find(term.substr(i, length), at);
        if (found == std::string_view::npos)
            return false;
        at = found + length;
        i += length;
    }
    return true;
}

MatchKind MatchTerm(const IndexedEntry& entry, std::string_view term, bool withText)
{
    MatchKind best = MatchKind::None;
    for (const FileRecord* file : {&entry.source, &entry.example}) {
        for (const DeclaredName& d : file->declared) {
            // Most names differ from the term in their first byte: that is looked at before any call.
            if (d.length < term.size() || (!term.empty() && file->lowerText[d.At()] != term[0]))
                continue;
            const std::string_view name = file->NameOf(d);
            if (!StartsWith(name, term))
                continue;
            if (name.size() == term.size())
                return MatchKind::DeclaredName;
            best = MatchKind::DeclaredPrefix;
        }
    }
    if (best != MatchKind::None)
        return best;
    if (StartsWith(std::string_view(entry.lowerPath).substr(entry.lowerNameStart), term))
        return MatchKind::FileNamePrefix;
    if (FuzzyContains(entry.lowerPath, term))
        return MatchKind::Path;
    if (withText && (TextContains(entry.source, term) || TextContains(entry.example, term)))
        return MatchKind::Text;
    return MatchKind::None;
}

bool Narrows(const std::vector<std::string>& earlier, const std::vector<std::string>& later)
{
    if (earlier.empty() || later.size() < earlier.size())
        return false;
    for (std::size_t t = 0; t < earlier.size(); ++t) {
        if (!StartsWith(later[t], earlier[t]))
            return false;
    }
    return true;
}

std::vector<Match> FindMatches(const std::vector<IndexedEntry>& entries, std::string_view query, bool withText,
                               const std::vector<int>* candidates)
{
    const std::vector<std::string> terms = QueryTerms(query);
    std::vector<Match> matches;
    if (terms.empty())
        return matches;
    const std::size_t count = candidates ? candidates->size() : entries.size();
    const auto matchRange = [&](std::size_t from, std::size_t to, std::vector<Match>& out) {
        for (std::size_t k = from; k < to; ++k) {
            const std::size_t i = candidates ? static_cast<std::size_t>((*candidates)[k]) : k;
            Match match{static_cast<int>(i), 0, MatchKind::None};
            bool all = true;
            for (std::size_t t = 0; t < terms.size(); ++t) {
                const MatchKind kind = MatchTerm(entries[i], terms[t], withText);
                if (kind == MatchKind::None) {
                    all = false;
                    break;
                }
                if (t == 0)
                    match.first = kind;
                match.score += static_cast<int>(kind);
            }
            if (all)
                out.push_back(match);
        }
    };
    // Text is searched on every core, each on a contiguous share, so that
    // joining the shares keeps the entries' order.
    constexpr std::size_t kShare = 256;
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t shares = withText ? std::min<std::size_t>(cores, (count + kShare - 1) / kShare) : 1;
    if (shares <= 1) {
        matchRange(0, count, matches);
    } else {
        std::vector<std::vector<Match>> found(shares);
        std::vector<std::thread> threads;
        for (std::size_t s = 1; s < shares; ++s)
            threads.emplace_back(matchRange, count * s / shares, count * (s + 1) / shares, std::ref(found[s]));
        matchRange(0, count / shares, found[0]);
        for (std::thread& t : threads)
            t.join();
        for (const std::vector<Match>& part : found)
            matches.insert(matches.end(), part.begin(), part.end());
    }
    std::stable_sort(matches.begin(), matches.end(), [](const Match& a, const Match& b) { return a.score < b.score; });
    return matches;
}

} // namespace find
