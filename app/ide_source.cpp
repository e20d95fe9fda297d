// Reading the IDE's copy of its source, and the selection and caret it hands its tools.
#include "app/ide_source.h"

#include "platform/code_page.h"
#include "platform/file_system.h"
#include "platform/process.h"
#include "text/indentation.h"
#include "text/source_text.h"

#include <charconv>
#include <vector>

namespace {

// As much of the IDE's source as a preview shows.
constexpr std::size_t kMostSourceBytes = std::size_t{64} << 20;

// Reads exactly count decimal numbers from 1 up, with one 'x' between neighbours and nothing
// around them. For a count of 2, "12x5" gives 12 and 5, while "12", "12x0" and "12x5x1" give
// nothing.
std::optional<std::vector<int>> NumbersSeparatedByX(std::string_view value, std::size_t count)
{
    std::vector<int> numbers;
    while (numbers.size() < count) {
        int number = 0;
        // from_chars skips no blanks and reports a number too large for int as an error, so such a
        // value is refused instead of wrapping. It does read a minus sign, which the test for less
        // than 1 catches.
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
        if (error != std::errc() || number < 1)
            return std::nullopt;
        numbers.push_back(number);
        value.remove_prefix(static_cast<std::size_t>(end - value.data()));
        if (numbers.size() < count) {
            if (value.empty() || value.front() != 'x')
                return std::nullopt;
            value.remove_prefix(1);
        }
    }
    if (!value.empty())
        return std::nullopt;
    return numbers;
}

// Strictly before: equal positions give false, so an empty selection is not swapped.
bool Before(const TextPosition& a, const TextPosition& b)
{
    return a.line < b.line || (a.line == b.line && a.column < b.column);
}

// The start of line number line (from 1), or npos past the text.
std::size_t LineStart(std::string_view text, int line)
{
    std::size_t at = 0;
    for (int n = 1; n < line; ++n) {
        const std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos)
            return std::string_view::npos;
        at = end + 1;
    }
    return at <= text.size() ? at : std::string_view::npos;
}

std::size_t LineContentEnd(std::string_view text, std::size_t start)
{
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos)
        end = text.size();
    // The test against start keeps an empty line from looking at the byte before it, which at the
    // start of the text does not exist.
    if (end > start && text[end - 1] == '\r')
        --end;
    return end;
}

// The byte of the character at column (from 1) of the line at start, the
// line's end when the column lies past it.
std::size_t ColumnOffset(std::string_view text, std::size_t start, int column)
{
    // Stopping at the content's end keeps a large column out of the line end and the next line. In
    // "aéb" column 3 is byte 3, because the é takes two bytes.
    const std::size_t end = LineContentEnd(text, start);
    std::size_t at = start;
    for (int c = 1; c < column && at < end; ++c) {
        ++at;
        // UTF-8 continuation bytes belong to the character before.
        while (at < end && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
            ++at;
    }
    return at;
}

// A line past the text becomes the text's end, so a range that ends too far down is cut there and
// not dropped.
std::size_t Offset(std::string_view text, const TextPosition& position)
{
    const std::size_t start = LineStart(text, position.line);
    return start == std::string_view::npos ? text.size() : ColumnOffset(text, start, position.column);
}

} // namespace

std::optional<TextPosition> ParseToolCursor(std::string_view value)
{
    const auto numbers = NumbersSeparatedByX(value, 2);
    if (!numbers)
        return std::nullopt;
    return TextPosition{(*numbers)[0], (*numbers)[1]};
}

std::optional<TextRange> ParseToolSelection(std::string_view value)
{
    const auto numbers = NumbersSeparatedByX(value, 4);
    if (!numbers)
        return std::nullopt;
    // Made backwards, "1x5x1x2" is read as start 1,5 and end 1,2, then swapped to run from column
    // 2 to column 5.
    TextRange range{{(*numbers)[0], (*numbers)[1]}, {(*numbers)[2], (*numbers)[3]}};
    if (Before(range.end, range.start))
        std::swap(range.start, range.end);
    return range;
}

std::string TextOfRange(std::string_view utf8Text, const TextRange& range)
{
    const std::size_t lineStart = LineStart(utf8Text, range.start.line);
    if (lineStart == std::string_view::npos)
        return {};
    std::size_t from = ColumnOffset(utf8Text, lineStart, range.start.column);
    const std::size_t to = Offset(utf8Text, range.end);
    // This has to come before the step back to the line's start. With both ends at column 3 of an
    // indented line the range is empty, but widened first it would return two blanks.
    if (from >= to)
        return {};
    // With four leading blanks, a start at column 3 lies 2 bytes in, so the copy begins at the
    // line's start; a start at column 6 lies 5 bytes in and stays.
    if (text::LeadingBlanks(utf8Text.substr(lineStart)).size() >= from - lineStart)
        from = lineStart;
    return std::string(utf8Text.substr(from, to - from));
}

// The result is a view into utf8Text and must not outlive it.
std::string_view LineOfText(std::string_view utf8Text, int line)
{
    const std::size_t start = LineStart(utf8Text, line);
    if (start == std::string_view::npos || start >= utf8Text.size())
        return {};
    return utf8Text.substr(start, LineContentEnd(utf8Text, start) - start);
}

// Both values are parsed once, here. A malformed one leaves its member empty, just as if the IDE
// had set none.
IdeSource::IdeSource(IdeOptions options, std::string selection, std::string cursor)
    : options_(std::move(options)), selection_(ParseToolSelection(selection)), cursor_(ParseToolCursor(cursor))
{}

IdeSource IdeSource::FromEnvironment(IdeOptions options)
{
    return IdeSource(std::move(options), platform::EnvironmentVariable("PB_TOOL_Selection"),
                     platform::EnvironmentVariable("PB_TOOL_Cursor"));
}

const std::string& IdeSource::Text()
{
    // An empty optional means not read yet, an empty string means read without result. A failed
    // read is therefore kept too and not tried again.
    if (!text_) {
        std::string bytes;
        // Read only: the copy is the IDE's, and it deletes it itself.
        if (HasSource() && platform::ReadFileBytes(options_.source, bytes, kMostSourceBytes))
            text_ = SourceTextFromBytes(std::move(bytes), platform::AnsiToUtf8);
        else
            text_.emplace();
    }
    return *text_;
}

std::string IdeSource::SelectedText()
{
    if (!HasSource() || !selection_)
        return {};
    return TextOfRange(Text(), *selection_);
}

std::optional<std::string> IdeSource::CaretLineBlanks()
{
    // The LineStart test tells a caret beyond the text, which gives nothing, from a line without
    // indentation, which gives "". The earlier tests spare reading the file when there is no
    // source or caret.
    if (!HasSource() || !cursor_ || LineStart(Text(), cursor_->line) == std::string_view::npos)
        return std::nullopt;
    return std::string(text::LeadingBlanks(LineOfText(Text(), cursor_->line)));
}
