// Matching: declared names, then the path, then the text; the ranks add up over the terms.
#include "find/matcher.h"

#include "find/parallel_for.h"
#include "library/entry_description.h"

#include <algorithm>
#include <cstring>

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

// How often a byte turns up in code, roughly, from rare to common: a text
// is searched for the term's rarest byte, and the term is compared only
// where that byte stands. Bytes outside ASCII count as the rarest.
int Commonness(unsigned char b)
{
    static constexpr std::string_view kByFrequency = "qjzxkvbywgfmpucdlhsrnioat ";
    if (b >= 0x80)
        return -1;
    const std::size_t letter = kByFrequency.find(static_cast<char>(b));
    if (letter != std::string_view::npos)
        return static_cast<int>(letter);
    return b >= '0' && b <= '9' ? 12 : 20; // punctuation and digits are everywhere in code
}

bool TextContains(const FileRecord& file, std::string_view term)
{
    const std::string_view text = file.LowerText();
    if (term.empty())
        return true;
    if (term.size() > text.size())
        return false;
    std::size_t anchor = 0;
    for (std::size_t k = 1; k < term.size(); ++k) {
        if (Commonness(static_cast<unsigned char>(term[k])) < Commonness(static_cast<unsigned char>(term[anchor])))
            anchor = k;
    }
    const char wanted = term[anchor];
    const std::size_t last = text.size() - term.size(); // the last place the term may start
    for (std::size_t from = anchor; from <= last + anchor;) {
        const void* hit = std::memchr(text.data() + from, wanted, last + anchor + 1 - from);
        if (hit == nullptr)
            return false;
        const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
        if (std::memcmp(text.data() + at - anchor, term.data(), term.size()) == 0)
            return true;
        from = at + 1;
    }
    return false;
}

MatchKind MatchOne(const IndexedEntry& entry, std::string_view term, const TrigramFilter::TermHashes& hashes,
                   bool withText)
{
    // A declared name stands in its text, so a text whose filter rules the
    // term out declares no name that starts with it either: its names, which
    // lie all over the text, need not be touched.
    const FileRecord* const files[] = {&entry.source, &entry.example};
    bool mayHold[2];
    MatchKind best = MatchKind::None;
    for (int f = 0; f < 2; ++f) {
        const FileRecord& file = *files[f];
        const std::string_view text = file.LowerText();
        mayHold[f] = term.size() <= text.size() && TrigramFilter::MayHold(file.Filter(), hashes);
        if (!mayHold[f])
            continue;
        for (const DeclaredName& d : file.Declared()) {
            // Most names differ from the term in their first byte: that is looked at before any call.
            if (d.length < term.size() || (!term.empty() && text[d.At()] != term[0]))
                continue;
            const std::string_view name = file.NameOf(d);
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
    // The entry's description opens its text: a term found there counts before one further down.
    if (withText && mayHold[0]
        && library::DescriptionLines(entry.source.LowerText()).find(term) != std::string_view::npos)
        return MatchKind::Description;
    if (withText
        && ((mayHold[0] && TextContains(entry.source, term)) || (mayHold[1] && TextContains(entry.example, term))))
        return MatchKind::Text;
    return MatchKind::None;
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
    return MatchOne(entry, term, TrigramFilter::HashesOf(term), withText);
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
    std::vector<TrigramFilter::TermHashes> hashes;
    for (const std::string& term : terms)
        hashes.push_back(TrigramFilter::HashesOf(term));
    const std::size_t count = candidates ? candidates->size() : entries.size();
    const auto matchRange = [&](std::size_t from, std::size_t to, std::vector<Match>& out) {
        for (std::size_t k = from; k < to; ++k) {
            const std::size_t i = candidates ? static_cast<std::size_t>((*candidates)[k]) : k;
            Match match{static_cast<int>(i), 0, MatchKind::None};
            bool all = true;
            for (std::size_t t = 0; t < terms.size(); ++t) {
                const MatchKind kind = MatchOne(entries[i], terms[t], hashes[t], withText);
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
    // Text is searched on every core, a chunk at a time; joining the chunks
    // in their order keeps the entries' order.
    if (!withText) {
        matchRange(0, count, matches);
    } else {
        constexpr std::size_t kChunk = 128;
        std::vector<std::vector<Match>> found((count + kChunk - 1) / kChunk);
        ParallelFor(count, kChunk,
                    [&](std::size_t from, std::size_t to) { matchRange(from, to, found[from / kChunk]); });
        for (const std::vector<Match>& part : found)
            matches.insert(matches.end(), part.begin(), part.end());
    }
    std::stable_sort(matches.begin(), matches.end(), [](const Match& a, const Match& b) { return a.score < b.score; });
    return matches;
}

} // namespace find
