// The include line of an example, found and replaced as the bytes of the file's own encoding.
#include "library/include_rename.h"

#include "platform/code_page.h"
#include "text/source_text.h"

#include <QList>
#include <QString>

namespace library {
namespace {

std::string Units(const QString& text, SourceEncoding encoding)
{
    std::string bytes;
    const auto put = [&bytes](char32_t value, int width, bool bigEndian) {
        for (int i = 0; i < width; ++i) {
            const int shift = 8 * (bigEndian ? width - 1 - i : i);
            bytes.push_back(static_cast<char>((value >> shift) & 0xFF));
        }
    };
    if (encoding == SourceEncoding::Utf32BigEndian) {
        for (const char32_t c : text.toUcs4())
            put(c, 4, true);
    } else {
        for (const QChar c : text)
            put(c.unicode(), 2, encoding == SourceEncoding::Utf16BigEndian);
    }
    return bytes;
}

std::string Line(const std::string& name)
{
    return "XIncludeFile \"" + name + "\"";
}

// The line as the file holds it, in a file of 16 or 32 bits per unit.
std::string Encoded(const std::string& name, SourceEncoding encoding)
{
    const std::string line = Line(name);
    return Units(QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())), encoding);
}

std::size_t UnitSize(SourceEncoding encoding)
{
    switch (encoding) {
    case SourceEncoding::Utf16LittleEndian:
    case SourceEncoding::Utf16BigEndian: return 2;
    case SourceEncoding::Utf32BigEndian: return 4;
    default: return 1;
    }
}

bool Replace(std::string& bytes, std::size_t start, std::size_t unit, const std::string& from, const std::string& to)
{
    bool changed = false;
    std::size_t at = start;
    while ((at = bytes.find(from, at)) != std::string::npos) {
        // Only a match that starts on a character of the file counts.
        if ((at - start) % unit != 0) {
            ++at;
            continue;
        }
        bytes.replace(at, from.size(), to);
        at += to.size();
        changed = true;
    }
    return changed;
}

} // namespace

bool RenameIncludeLine(std::string& bytes, const std::string& oldName, const std::string& newName)
{
    const SourceMark mark = DetectSourceEncoding(bytes);
    switch (mark.encoding) {
    case SourceEncoding::Utf8:
        // Quillbox writes the name's own bytes, even where they are not UTF-8.
        return Replace(bytes, mark.length, 1, Line(oldName), Line(newName));
    case SourceEncoding::Ansi: {
        // The name's bytes, as Quillbox writes them, or the name in the code
        // page, as an editor on another system would have written it.
        bool changed = Replace(bytes, 0, 1, Line(oldName), Line(newName));
        const std::string oldAnsi = platform::Utf8ToAnsi(Line(oldName));
        if (oldAnsi != Line(oldName))
            changed = Replace(bytes, 0, 1, oldAnsi, platform::Utf8ToAnsi(Line(newName))) || changed;
        return changed;
    }
    case SourceEncoding::Utf16LittleEndian:
    case SourceEncoding::Utf16BigEndian:
    case SourceEncoding::Utf32BigEndian: break;
    }
    return Replace(bytes, mark.length, UnitSize(mark.encoding), Encoded(oldName, mark.encoding),
                   Encoded(newName, mark.encoding));
}

} // namespace library
