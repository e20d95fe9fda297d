// Reading an entry's description from its leading comment lines.
#include "library/entry_description.h"

#include "platform/code_page.h"
#include "platform/file_system.h"
#include "text/source_text.h"

namespace library {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view WithoutLeadingBlanks(std::string_view line)
{
    while (!line.empty() && IsBlank(line.front()))
        line.remove_prefix(1);
    return line;
}

// The next line of text without its line end; text moves past it.
std::string_view NextLine(std::string_view& text)
{
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // With no '\n' left, find gives npos: substr has taken the whole rest and text becomes empty.
    // Otherwise the + 1 drops the '\n' too, so a loop that runs until text is empty moves on even
    // over an empty line.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

} // namespace

// The result is one stretch of the caller's buffer, which must outlive it. Both offsets count from
// whole, so a skipped byte-order mark does not shift them.
std::string_view DescriptionLines(std::string_view utf8Text)
{
    const std::string_view whole = utf8Text;
    if (utf8Text.starts_with(kByteOrderMark))
        utf8Text.remove_prefix(kByteOrderMark.size());
    std::size_t start = std::string_view::npos;
    std::size_t end = 0;
    while (!utf8Text.empty()) {
        const std::string_view line = WithoutLeadingBlanks(NextLine(utf8Text));
        // Blank lines are passed over only ahead of the first comment line; after it, a blank line
        // ends the description.
        if (start == std::string_view::npos && line.empty())
            continue;
        if (line.empty() || line.front() != ';')
            break;
        if (start == std::string_view::npos)
            start = static_cast<std::size_t>(line.data() - whole.data());
        // The size leaves out the line end, so line ends stay between the comment lines but not
        // after the last.
        end = static_cast<std::size_t>(line.data() - whole.data()) + line.size();
    }
    return start == std::string_view::npos ? std::string_view() : whole.substr(start, end - start);
}

std::string DescriptionOf(std::string_view utf8Text)
{
    std::string_view lines = DescriptionLines(utf8Text);
    std::string description;
    std::size_t kept = 0; // the description's length up to its last line with text
    while (!lines.empty()) {
        // substr(1) would throw on an empty line; DescriptionLines lets through only lines whose
        // first character after blanks is ";".
        std::string_view comment = WithoutLeadingBlanks(NextLine(lines)).substr(1);
        if (!comment.empty() && IsBlank(comment.front()))
            comment.remove_prefix(1);
        while (!comment.empty() && IsBlank(comment.back()))
            comment.remove_suffix(1);
        if (description.empty() && comment.empty())
            continue;
        if (!description.empty())
            description += '\n';
        description += comment;
        if (!comment.empty())
            kept = description.size();
    }
    // For the lines "; a", ";", "; b", ";" the string grows to "a\n\nb\n" with kept at 4, so only
    // the last '\n' is cut off.
    description.resize(kept);
    return description;
}

std::string DescriptionOfFile(const std::string& path)
{
    std::string bytes;
    bool more = false;
    const bool read = platform::ReadFileStart(
        path, kDescriptionBytes,
        [&](std::string_view piece) {
            bytes += piece;
            return true;
        },
        more);
    // A file that cannot be read gives "", just like one without a comment.
    if (!read)
        return {};
    return DescriptionOf(SourceTextFromBytes(std::move(bytes), platform::AnsiToUtf8));
}

} // namespace library
