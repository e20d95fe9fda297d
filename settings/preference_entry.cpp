// Decoding, parsing and formatting of the settings dialect's lines.
#include "settings/preference_entry.h"

#include "text/encoding.h"

#include <limits>

namespace {

// Converts settings files between raw bytes and a list of entries. Reading goes from
// DecodePreferenceBytes, which yields UTF-8, to ParsePreferenceText, which cuts lines and hands
// each non-blank one to ParseLine; FormatPreferenceEntries goes the other way. The remaining
// functions hold the rules for comparing names, trimming and reading numbers. The trimming helpers
// return views into the caller's text, which must outlive them.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool IsLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

// Bytes outside A to Z pass unchanged, so the bytes of a multi-byte UTF-8 character must match
// exactly.
char FoldAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string_view TrimTrailingBlanks(std::string_view text)
{
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string_view SkipLeadingBlanks(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    return text;
}

// The line must be non-empty with its leading blanks already removed, because front() is read at
// once and decides the kind.
PreferenceEntry ParseLine(std::string_view line)
{
    PreferenceEntry entry;
    if (line.front() == ';') {
        line.remove_prefix(1);
        // Just one space goes, matching the one the formatter adds, so a comment does not gain a
        // space with each save.
        if (!line.empty() && line.front() == ' ')
            line.remove_prefix(1);
        entry.kind = PreferenceEntry::Kind::Comment;
        entry.name = line;
    } else if (line.front() == '[') {
        line.remove_prefix(1);
        entry.kind = PreferenceEntry::Kind::GroupHeader;
        // Text after the bracket is dropped; without a closing bracket, the rest of the line is
        // the name.
        entry.name = line.substr(0, line.find(']'));
    } else {
        entry.kind = PreferenceEntry::Kind::Key;
        // The first equals sign splits the line: "a = b=c" gives name "a" and value "b=c". Without
        // one, the whole line is a key with an empty value.
        const auto equals = line.find('=');
        entry.name = TrimTrailingBlanks(line.substr(0, equals));
        if (equals != std::string_view::npos)
            entry.value = SkipLeadingBlanks(line.substr(equals + 1));
    }
    return entry;
}

} // namespace

std::string DecodePreferenceBytes(std::string_view bytes)
{
    if (bytes.size() > 2 && bytes.substr(0, 3) == "\xEF\xBB\xBF")
        return std::string(bytes.substr(3));
    // Each Latin-1 byte stands for one character, so this reading has no invalid input.
    return text::Latin1ToUtf8(bytes);
}

std::vector<PreferenceEntry> ParsePreferenceText(std::string_view utf8)
{
    std::vector<PreferenceEntry> entries;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        std::size_t end = pos;
        while (end < utf8.size() && !IsLineEnd(utf8[end]))
            ++end;
        const std::string_view line = SkipLeadingBlanks(utf8.substr(pos, end - pos));
        if (!line.empty())
            entries.push_back(ParseLine(line));
        pos = end;
        // Skipping the whole run treats CR LF as one break and drops empty lines, which is why a
        // write-back does not preserve them.
        while (pos < utf8.size() && IsLineEnd(utf8[pos]))
            ++pos;
    }
    return entries;
}

std::string FormatPreferenceEntries(const std::vector<PreferenceEntry>& entries)
{
    // The empty line after the mark vanishes on parsing, so repeated saves do not add more.
    std::string bytes = "\xEF\xBB\xBF\r\n";
    for (const PreferenceEntry& entry : entries) {
        switch (entry.kind) {
        case PreferenceEntry::Kind::GroupHeader: bytes += "[" + entry.name + "]"; break;
        case PreferenceEntry::Kind::Comment: bytes += "; " + entry.name; break;
        case PreferenceEntry::Kind::Key: bytes += entry.name + " = " + entry.value; break;
        }
        bytes += "\r\n";
    }
    return bytes;
}

bool PreferenceNamesMatch(std::string_view a, std::string_view b)
{
    // Folding never changes a length, so names of different sizes cannot match.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldAscii(a[i]) != FoldAscii(b[i]))
            return false;
    }
    return true;
}

std::int32_t ParsePreferenceInteger(std::string_view value)
{
    value = SkipLeadingBlanks(value);
    bool negative = false;
    if (!value.empty() && (value.front() == '-' || value.front() == '+')) {
        negative = value.front() == '-';
        value.remove_prefix(1);
    }
    // Accumulate towards the sign's own end so that the lowest value fits, and
    // stop growing once past the range: the result saturates instead of wrapping.
    constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t magnitude = 0;
    for (const char c : value) {
        if (c < '0' || c > '9')
            break;
        // The last step starts from at most 2147483648, so the result stays near 21 billion, well
        // inside 64 bits. Later digits are still walked over but change nothing.
        if (magnitude <= kLimit)
            magnitude = magnitude * 10 + (c - '0');
    }
    // "-2147483648" reaches kLimit and gives the lowest value exactly, while "2147483648" is one
    // too many and gives 2147483647. "12abc" gives 12.
    if (negative)
        return magnitude >= kLimit ? std::numeric_limits<std::int32_t>::min() : static_cast<std::int32_t>(-magnitude);
    return magnitude > std::numeric_limits<std::int32_t>::max() ? std::numeric_limits<std::int32_t>::max()
                                                                : static_cast<std::int32_t>(magnitude);
}

// A value of blanks alone becomes an empty view.
std::string_view TrimPreferenceBlanks(std::string_view value)
{
    return TrimTrailingBlanks(SkipLeadingBlanks(value));
}
