// The include statements of an example, found by a small scanner of statements and replaced in the file's own encoding.
#include "library/include_rename.h"

#include "platform/code_page.h"
#include "text/encoding.h"
#include "text/source_text.h"

#include <optional>
#include <string_view>
#include <vector>

namespace library {
namespace {

// One value per unit of the file: a byte, a UTF-16 unit or a code point.
using Units = std::u32string;

// The units of the file after its byte-order mark.
struct UnitReader {
    std::string_view bytes;
    std::size_t start = 0;
    std::size_t width = 1;
    bool bigEndian = false;

    std::size_t Count() const { return (bytes.size() - start) / width; }
    char32_t At(std::size_t i) const
    {
        char32_t value = 0;
        const std::size_t at = start + i * width;
        for (std::size_t k = 0; k < width; ++k) {
            const auto byte = static_cast<unsigned char>(bytes[at + (bigEndian ? k : width - 1 - k)]);
            value = (value << 8) | byte;
        }
        return value;
    }
    std::size_t Offset(std::size_t i) const { return start + i * width; }
    void Append(const Units& units, std::string& out) const
    {
        for (const char32_t value : units)
            for (std::size_t k = 0; k < width; ++k) {
                const std::size_t shift = 8 * (bigEndian ? width - 1 - k : k);
                out.push_back(static_cast<char>((value >> shift) & 0xFF));
            }
    }
};

Units Bytes(std::string_view bytes)
{
    Units units;
    for (const char c : bytes)
        units.push_back(static_cast<unsigned char>(c));
    return units;
}

// The code points of well-formed UTF-8; nothing for any other bytes.
std::optional<Units> CodePoints(std::string_view utf8)
{
    Units points;
    while (!utf8.empty()) {
        const text::Utf8Sequence sequence = text::DecodeUtf8(utf8);
        if (sequence.length == 0)
            return std::nullopt;
        points.push_back(sequence.codePoint);
        utf8.remove_prefix(sequence.length);
    }
    return points;
}

std::optional<Units> Utf16(std::string_view utf8)
{
    const std::optional<Units> points = CodePoints(utf8);
    if (!points)
        return std::nullopt;
    Units units;
    for (const char32_t c : *points) {
        if (c < 0x10000) {
            units.push_back(c);
        } else {
            units.push_back(0xD800 + ((c - 0x10000) >> 10));
            units.push_back(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
    }
    return units;
}

// The name in the ANSI code page, when the code page holds every character of it.
std::optional<Units> InCodePage(const std::string& name)
{
    const std::string ansi = platform::Utf8ToAnsi(name);
    if (name.empty() || platform::AnsiToUtf8(ansi) != name)
        return std::nullopt;
    return Bytes(ansi);
}

bool IsLineEnd(char32_t c)
{
    return c == '\r' || c == '\n';
}

// A string between double quotes can hold neither a quote nor a line end,
// and an empty one names no file.
std::optional<Units> Held(std::optional<Units> name)
{
    if (name && (name->empty() || name->find_first_of(U"\"\r\n") != Units::npos))
        return std::nullopt;
    return name;
}

// An old name as the file may spell it, and the new one in the same form
// (nothing when that form cannot hold it).
struct NameForm {
    Units from;
    std::optional<Units> to;
};

std::vector<NameForm> Forms(SourceEncoding encoding, const std::string& oldName, const std::string& newName)
{
    std::vector<NameForm> forms;
    const auto add = [&forms](const std::optional<Units>& from, const std::optional<Units>& to) {
        if (from && !from->empty())
            forms.push_back({*from, Held(to)});
    };
    switch (encoding) {
    case SourceEncoding::Utf8:
        // Quillbox writes the name's own bytes, even where they are not UTF-8.
        add(Bytes(oldName), Bytes(newName));
        break;
    case SourceEncoding::Ansi: {
        // The name's bytes as Quillbox writes them keep that form; the name
        // in the code page, as an editor would have written it (and any
        // name of ASCII alone), takes the new one in the code page.
        const std::optional<Units> oldAnsi = InCodePage(oldName);
        if (!oldAnsi || *oldAnsi != Bytes(oldName))
            add(Bytes(oldName), Bytes(newName));
        add(oldAnsi, InCodePage(newName));
        break;
    }
    case SourceEncoding::Utf16LittleEndian:
    case SourceEncoding::Utf16BigEndian: add(Utf16(oldName), Utf16(newName)); break;
    case SourceEncoding::Utf32BigEndian: add(CodePoints(oldName), CodePoints(newName)); break;
    }
    return forms;
}

std::size_t UnitWidth(SourceEncoding encoding)
{
    switch (encoding) {
    case SourceEncoding::Utf16LittleEndian:
    case SourceEncoding::Utf16BigEndian: return 2;
    case SourceEncoding::Utf32BigEndian: return 4;
    default: return 1;
    }
}

bool IsBlank(char32_t c)
{
    return c == ' ' || c == '\t';
}

bool IsWordUnit(char32_t c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$';
}

char32_t Lower(char32_t c)
{
    return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
}

struct Replacement {
    std::size_t from = 0, to = 0; // the string's content, in units
    const Units* with = nullptr;
};

// Reads the statements of the file and gathers the strings of the include
// statements that name the old file.
class IncludeScanner {
public:
    IncludeScanner(const UnitReader& file, const std::vector<NameForm>& forms) : file_(file), forms_(forms) {}

    void Scan()
    {
        const std::size_t count = file_.Count();
        std::size_t i = 0;
        bool statementStart = true;
        while (i < count) {
            if (statementStart) {
                while (i < count && IsBlank(file_.At(i)))
                    ++i;
                statementStart = false;
                i = Include(i);
                continue;
            }
            const char32_t c = file_.At(i);
            if (IsLineEnd(c)) {
                statementStart = true;
                ++i;
            } else if (c == ':') {
                // "::" names a module's item; one colon separates statements.
                const bool module = i + 1 < count && file_.At(i + 1) == ':';
                statementStart = !module;
                i += module ? 2 : 1;
            } else if (c == ';') {
                while (i < count && !IsLineEnd(file_.At(i)))
                    ++i;
            } else if (c == '"' || c == '\'') {
                i = Quoted(i, i > 0 && file_.At(i - 1) == '~');
            } else {
                ++i;
            }
        }
    }

    const std::vector<Replacement>& Replacements() const { return replacements_; }
    bool CannotHold() const { return cannotHold_; }

private:
    // The unit after the quoted text that starts at i; "~" strings escape with a backslash.
    std::size_t Quoted(std::size_t i, bool escapes) const
    {
        const char32_t quote = file_.At(i);
        const std::size_t count = file_.Count();
        ++i;
        while (i < count && file_.At(i) != quote && !IsLineEnd(file_.At(i))) {
            if (escapes && file_.At(i) == '\\' && i + 1 < count && !IsLineEnd(file_.At(i + 1)))
                ++i;
            ++i;
        }
        return i < count && file_.At(i) == quote ? i + 1 : i;
    }

    bool Keyword(std::size_t i, std::u32string_view word) const
    {
        if (i + word.size() > file_.Count())
            return false;
        for (std::size_t k = 0; k < word.size(); ++k)
            if (Lower(file_.At(i + k)) != word[k])
                return false;
        return i + word.size() == file_.Count() || !IsWordUnit(file_.At(i + word.size()));
    }

    // At a statement's start: past the include statement there, when one is,
    // with its string taken when it names the old file; i itself otherwise.
    std::size_t Include(std::size_t i)
    {
        std::size_t at = i;
        if (Keyword(i, U"xincludefile"))
            at += 12;
        else if (Keyword(i, U"includefile"))
            at += 11;
        else
            return i;
        const std::size_t count = file_.Count();
        while (at < count && IsBlank(file_.At(at)))
            ++at;
        if (at >= count || file_.At(at) != '"')
            return at;
        const std::size_t open = at + 1;
        const std::size_t end = Quoted(at, false);
        if (end == open || file_.At(end - 1) != '"' || end - 1 < open)
            return end;
        const std::size_t close = end - 1;
        for (const NameForm& form : forms_) {
            if (form.from.size() != close - open)
                continue;
            bool same = true;
            for (std::size_t k = 0; same && k < form.from.size(); ++k)
                same = file_.At(open + k) == form.from[k];
            if (!same)
                continue;
            if (form.to)
                replacements_.push_back({open, close, &*form.to});
            else
                cannotHold_ = true;
            break;
        }
        return end;
    }

    const UnitReader& file_;
    const std::vector<NameForm>& forms_;
    std::vector<Replacement> replacements_;
    bool cannotHold_ = false;
};

} // namespace

IncludeRewrite RenameIncludeLine(std::string& bytes, const std::string& oldName, const std::string& newName)
{
    const SourceMark mark = DetectSourceEncoding(bytes);
    UnitReader file{bytes, mark.length, UnitWidth(mark.encoding), mark.encoding != SourceEncoding::Utf16LittleEndian};
    const std::vector<NameForm> forms = Forms(mark.encoding, oldName, newName);
    IncludeScanner scanner(file, forms);
    scanner.Scan();
    if (scanner.CannotHold())
        return IncludeRewrite::CannotHold;
    if (scanner.Replacements().empty())
        return IncludeRewrite::Unchanged;
    std::string out;
    out.reserve(bytes.size());
    std::size_t copied = 0;
    for (const Replacement& replacement : scanner.Replacements()) {
        out.append(bytes, copied, file.Offset(replacement.from) - copied);
        file.Append(*replacement.with, out);
        copied = file.Offset(replacement.to);
    }
    out.append(bytes, copied, std::string::npos);
    bytes = std::move(out);
    return IncludeRewrite::Rewritten;
}

} // namespace library
