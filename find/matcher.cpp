// Matching: declared names, then the path, then the text; the ranks add up over the terms.
#include "find/matcher.h"

#include "find/parallel_for.h"
#include "library/entry_description.h"
#include "text/case_folding.h"
#include "text/encoding.h"

#include <algorithm>
#include <cstring>

namespace find {

namespace {

bool StartsWith(std::string_view text, std::string_view prefix)
{
    return text.starts_with(prefix);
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

// How one term matched one entry, and the declaration it names there, if any.
struct TermMatch {
    MatchKind kind = MatchKind::None;
    const FileRecord* file = nullptr;
    const DeclaredName* declared = nullptr;
    bool exact = false; // the declared name is the term
};

// The first declaration of the term in the entry's files: the first exact
// name, or else the first that starts with the term. mayHold tells for each
// file whether its filter lets the term through.
TermMatch DeclarationOf(const IndexedEntry& entry, std::string_view term, const TrigramFilter::TermHashes& hashes,
                        bool (&mayHold)[2])
{
    // A declared name stands in its text, so a text whose filter rules the
    // term out declares no name that starts with it either: its names, which
    // lie all over the text, need not be touched.
    const FileRecord* const files[] = {&entry.source, &entry.example};
    TermMatch prefix;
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
            if (!StartsWith(file.NameOf(d), term))
                continue;
            if (d.length == term.size())
                return {MatchKind::DeclaredName, &file, &d, true};
            if (prefix.declared == nullptr)
                prefix = {MatchKind::DeclaredPrefix, &file, &d, false};
        }
    }
    return prefix;
}

// The entry's file name is the term, with its extension or without.
bool IsFileName(const IndexedEntry& entry, std::string_view term)
{
    const std::string_view name = std::string_view(entry.lowerPath).substr(entry.lowerNameStart);
    if (name.size() < term.size() || (name.size() > term.size() && name[term.size()] != '.'))
        return false;
    return StartsWith(name, term) && name.find('.', term.size() + 1) == std::string_view::npos;
}

TermMatch MatchOne(const IndexedEntry& entry, std::string_view term, const TrigramFilter::TermHashes& hashes,
                   bool withText)
{
    bool mayHold[2];
    TermMatch match = DeclarationOf(entry, term, hashes, mayHold);
    if (match.exact)
        return match;
    if (IsFileName(entry, term)) {
        match.kind = MatchKind::FileName;
        return match;
    }
    if (match.kind != MatchKind::None)
        return match;
    if (StartsWith(std::string_view(entry.lowerPath).substr(entry.lowerNameStart), term))
        match.kind = MatchKind::FileNamePrefix;
    else if (FuzzyContains(entry.lowerPath, term))
        match.kind = MatchKind::Path;
    // The entry's description opens its text: a term found there counts before one further down.
    else if (withText && mayHold[0]
             && library::DescriptionLines(entry.source.LowerText()).find(term) != std::string_view::npos)
        match.kind = MatchKind::Description;
    else if (withText
             && ((mayHold[0] && TextContains(entry.source, term)) || (mayHold[1] && TextContains(entry.example, term))))
        match.kind = MatchKind::Text;
    return match;
}

// The entry's match of every term, or false when a term does not match.
bool MatchEntry(const IndexedEntry& entry, const Query& query, bool withText, Match& match)
{
    TermMatch marked;
    for (std::size_t t = 0; t < query.terms.size(); ++t) {
        const TermMatch one = MatchOne(entry, query.terms[t], query.hashes[t], withText);
        if (one.kind == MatchKind::None)
            return false;
        if (t == 0)
            match.first = one.kind;
        match.score = static_cast<std::uint16_t>(match.score + RankOf(one.kind));
        match.fileNames = static_cast<std::uint8_t>(match.fileNames + (one.kind == MatchKind::FileName ? 1 : 0));
        if (one.declared != nullptr && (marked.declared == nullptr || (one.exact && !marked.exact))) {
            marked = one;
            match.term = static_cast<std::uint8_t>(std::min<std::size_t>(t, 255));
        }
    }
    if (marked.declared != nullptr) {
        match.declaredAt = marked.declared->At();
        match.inExample = marked.file == &entry.example;
    }
    return true;
}

// Best first, equal ranks in the order they came. A keystroke may rank
// every entry of the library, and the ranks are a few small numbers: one
// counting pass puts them in order for a fraction of what comparing them
// pairwise (std::stable_sort) cost.
void SortByRank(std::vector<Match>& matches)
{
    const auto key = [](const Match& m) { return std::size_t{m.score} * 256 + (255 - std::size_t{m.fileNames}); };
    std::size_t most = 0;
    for (const Match& m : matches)
        most = std::max(most, key(m));
    std::vector<std::size_t> starts(most + 2, 0);
    for (const Match& m : matches)
        ++starts[key(m) + 1];
    for (std::size_t k = 1; k < starts.size(); ++k)
        starts[k] += starts[k - 1];
    std::vector<Match> sorted(matches.size());
    for (const Match& m : matches)
        sorted[starts[key(m)]++] = m;
    matches.swap(sorted);
}

} // namespace

Query::Query(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
            ++i;
        std::size_t end = i;
        while (end < text.size() && text[end] != ' ' && text[end] != '\t')
            ++end;
        if (end > i) {
            terms.push_back(text::LowerUtf8(text.substr(i, end - i)));
            hashes.push_back(TrigramFilter::HashesOf(terms.back()));
        }
        i = end;
    }
}

bool FuzzyContains(std::string_view text, std::string_view term)
{
    // Whole characters are looked for, so that no byte of one is taken for part of another.
    std::size_t at = 0;
    for (std::size_t i = 0; i < term.size();) {
        const std::size_t length = std::min(text::SequenceLength(static_cast<unsigned char>(term[i])), term.size() - i);
        const std::size_t found = text.find(term.substr(i, length), at);
        if (found == std::string_view::npos)
            return false;
        at = found + length;
        i += length;
    }
    return true;
}

void Locate(const std::vector<IndexedEntry>& entries, Match& match)
{
    if (match.declaredAt == Match::kNoDeclaration || match.line >= 0 || match.entry < 0
        || static_cast<std::size_t>(match.entry) >= entries.size())
        return;
    const IndexedEntry& entry = entries[static_cast<std::size_t>(match.entry)];
    match.line = (match.inExample ? entry.example : entry.source).LineOf(DeclaredName::Of(match.declaredAt, 0));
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

std::vector<Match> FindMatches(const std::vector<IndexedEntry>& entries, const Query& query, bool withText,
                               const std::vector<int>* candidates)
{
    std::vector<Match> matches;
    if (query.terms.empty())
        return matches;
    const std::size_t count = candidates ? candidates->size() : entries.size();
    const auto matchRange = [&](std::size_t from, std::size_t to, std::vector<Match>& out) {
        for (std::size_t k = from; k < to; ++k) {
            const std::size_t i = candidates ? static_cast<std::size_t>((*candidates)[k]) : k;
            Match match{static_cast<int>(i)};
            if (MatchEntry(entries[i], query, withText, match))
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
    SortByRank(matches);
    if (!matches.empty())
        Locate(entries, matches.front());
    return matches;
}

} // namespace find
