// The include line of an example, found and replaced as the bytes of the file's own encoding.
#include "library/include_rename.h"

#include "platform/code_page.h"
#include "viewer/source_text.h"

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

// The line as the file holds it. A UTF-8 file names the file with its own
// bytes, as a new example does, even when they are not UTF-8.
std::string Encoded(const std::string& name, SourceEncoding encoding)
{
    const std::string line = "XIncludeFile \"" + name + "\"";
    switch (encoding) {
    case SourceEncoding::Utf8:
        return line;
    case SourceEncoding::Ansi:
        return platform::Utf8ToAnsi(line);
    case SourceEncoding::Utf16LittleEndian:
    case SourceEncoding::Utf16BigEndian:
    case SourceEncoding::Utf32BigEndian:
        break;
    }
    return Units(QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())), encoding);
}

std::size_t UnitSize(SourceEncoding encoding)
{
    switch (encoding) {
    case SourceEncoding::Utf16LittleEndian:
    case SourceEncoding::Utf16BigEndian:
        return 2;
    case SourceEncoding::Utf32BigEndian:
        return 4;
    default:
        return 1;
    }
}

} // namespace

bool RenameIncludeLine(std::string& bytes, const std::string& oldName, const std::string& newName)
{
    const SourceMark mark = DetectSourceEncoding(bytes);
    const std::string from = Encoded(oldName, mark.encoding);
    const std::string to = Encoded(newName, mark.encoding);
    const std::size_t unit = UnitSize(mark.encoding);
    bool changed = false;
    std::size_t at = mark.length;
    while ((at = bytes.find(from, at)) != std::string::npos) {
        // Only a match that starts on a character of the file counts.
        if ((at - mark.length) % unit != 0) {
            ++at;
            continue;
        }
        bytes.replace(at, from.size(), to);
        at += to.size();
        changed = true;
    }
    return changed;
}

} // namespace library
