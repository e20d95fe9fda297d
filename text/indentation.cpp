// Taking off and putting on the leading blanks of a block's lines.
#include "text/indentation.h"

#include <vector>

namespace text {
namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The lines are views into the text given to SplitLines, so that text must outlive this struct.
struct Lines {
    std::vector<std::string_view> lines; // without their line ends
    bool endsWithLineEnd = false;
};

Lines SplitLines(std::string_view text)
{
    Lines result;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos) {
            result.lines.push_back(text);
            return result;
        }
        std::string_view line = text.substr(0, end);
        // Only a CR right before the LF belongs to the line end; any other CR stays in the line as
        // content.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        result.lines.push_back(line);
        text.remove_prefix(end + 1);
    }
    // Reached only once the text is used up, so the last line had its LF; empty text has no lines
    // and leaves this false.
    result.endsWithLineEnd = !result.lines.empty();
    return result;
}

// The leading blanks that every line holding more than blanks begins with.
std::size_t CommonIndentation(const std::vector<std::string_view>& lines)
{
    std::string_view common;
    bool first = true;
    for (const std::string_view line : lines) {
        const std::string_view blanks = LeadingBlanks(line);
        // Lines of blanks alone have no say; otherwise one empty line would bring the shared run
        // down to nothing.
        if (blanks.size() == line.size())
            continue;
        if (first) {
            common = blanks;
            first = false;
            continue;
        }
        std::size_t shared = 0;
        // Blanks are compared as written, not by width: two tabs against a tab and two spaces
        // share just the one tab.
        while (shared < common.size() && shared < blanks.size() && common[shared] == blanks[shared])
            ++shared;
        common = common.substr(0, shared);
    }
    return common.size();
}

std::string Joined(const Lines& split, std::size_t indentation, std::string_view laterPrefix)
{
    std::string out;
    for (std::size_t i = 0; i < split.lines.size(); ++i) {
        const std::string_view line = split.lines[i];
        // The indentation is no longer than the leading blanks of any line that passes this test,
        // which keeps substr within the line; lines of blanks add only their line end.
        if (LeadingBlanks(line).size() < line.size()) {
            if (i > 0)
                out += laterPrefix;
            out += line.substr(indentation);
        }
        if (i + 1 < split.lines.size() || split.endsWithLineEnd)
            out += "\r\n";
    }
    return out;
}

} // namespace

std::string_view LeadingBlanks(std::string_view line)
{
    std::size_t n = 0;
    while (n < line.size() && IsBlank(line[n]))
        ++n;
    // For a line of blanks alone the result is as long as the line, which is how the callers here
    // recognise one.
    return line.substr(0, n);
}

std::string WithoutCommonIndentation(std::string_view text)
{
    const Lines split = SplitLines(text);
    return Joined(split, CommonIndentation(split.lines), {});
}

std::string IndentedToCaret(std::string_view text, std::string_view caretBlanks)
{
    const Lines split = SplitLines(text);
    // With a tab as caretBlanks, "  a\n    b" loses two spaces per line and becomes "a\r\n\t  b".
    return Joined(split, CommonIndentation(split.lines), caretBlanks);
}

} // namespace text
