// Decoding of preview files: byte-order marks, the four Unicode forms, the ANSI code page, and line ends.
#include "text/source_text.h"

#include "text/encoding.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD";

bool IsLineEnd(char32_t c)
{
    return c == U'\n' || c == U'\r' || c == 0;
}

// The number of bytes at the start of text before the first line end (LF, CR or NUL).
std::size_t LineBodyRun(std::string_view text)
{
    std::size_t n = 0;
    while (n < text.size()) {
        const auto b = static_cast<unsigned char>(text[n]);
        if (b == '\n' || b == '\r' || b == 0)
            break;
        ++n;
    }
    return n;
}

// The number of ASCII bytes at the start of text before the first line end
// or the first byte of a longer sequence: code is mostly such runs, and they
// are copied whole.
std::size_t PlainAsciiRun(std::string_view text)
{
    std::size_t n = 0;
    while (n < text.size()) {
        const auto b = static_cast<unsigned char>(text[n]);
        if (b >= 0x80 || b == '\n' || b == '\r' || b == 0)
            break;
        ++n;
    }
    return n;
}

// Collects lines as they are decoded and ends each with CR LF. A CR directly
// followed by LF is one line end; the end of the input closes a line only
// when something stands on it.
class LineBuilder {
public:
    explicit LineBuilder(std::size_t expectedBytes) { text_.reserve(expectedBytes + expectedBytes / 16 + 2); }

    // True when c ends a line (or is the LF of a CR LF) and was taken as such;
    // every other character goes to one of the Append calls.
    bool TakeLineEnd(char32_t c)
    {
        if (c == U'\n' && afterCr_) {
            afterCr_ = false;
            return true;
        }
        if (!IsLineEnd(c))
            return false;
        text_ += "\r\n";
        lineOpen_ = false;
        afterCr_ = c == U'\r';
        return true;
    }

    void AppendBytes(const char* bytes, std::size_t count)
    {
        text_.append(bytes, count);
        lineOpen_ = true;
        afterCr_ = false;
    }

    void AppendCodePoint(char32_t c)
    {
        text::AppendUtf8(c, text_);
        lineOpen_ = true;
        afterCr_ = false;
    }

    void AppendReplacement() { AppendBytes(kReplacement, 3); }

    std::string Finish()
    {
        if (lineOpen_)
            text_ += "\r\n";
        lineOpen_ = false;
        return std::move(text_);
    }

private:
    std::string text_;
    bool lineOpen_ = false;
    bool afterCr_ = false;
};

std::string DecodeUtf8Lines(std::string_view body)
{
    LineBuilder lines(body.size());
    std::size_t i = 0;
    while (i < body.size()) {
        const std::size_t plain = PlainAsciiRun(body.substr(i));
        if (plain > 0) {
            lines.AppendBytes(body.data() + i, plain);
            i += plain;
            continue;
        }
        const char c = body[i];
        if (static_cast<unsigned char>(c) < 0x80) {
            lines.TakeLineEnd(static_cast<unsigned char>(c));
            ++i;
            continue;
        }
        // Each broken start of a sequence becomes a single U+FFFD.
        const text::Utf8Sequence sequence = text::DecodeUtf8(body.substr(i));
        if (sequence.length > 0) {
            lines.AppendBytes(body.data() + i, sequence.length);
            i += sequence.length;
        } else {
            lines.AppendReplacement();
            i += sequence.brokenLength;
        }
    }
    return lines.Finish();
}

// Line ends of the ANSI code page are the ASCII bytes, so lines are split on
// the raw bytes and the whole text is converted once.
std::string DecodeAnsi(std::string bytes, AnsiDecoder decodeAnsi)
{
    LineBuilder lines(bytes.size());
    const std::string_view all(bytes);
    std::size_t i = 0;
    while (i < all.size()) {
        const std::size_t run = LineBodyRun(all.substr(i));
        if (run > 0)
            lines.AppendBytes(all.data() + i, run);
        i += run;
        if (i < all.size())
            lines.TakeLineEnd(static_cast<unsigned char>(all[i++]));
    }
    bytes = std::string(); // the file is no longer needed; keep the peak low
    std::string joined = lines.Finish();
    // Plain ASCII reads the same in both; handing it back saves a copy of the whole text.
    if (text::IsAscii(joined))
        return joined;
    return decodeAnsi(joined);
}

std::uint32_t Unit16(const unsigned char* p, bool bigEndian)
{
    return bigEndian ? (p[0] << 8u) | p[1] : (p[1] << 8u) | p[0];
}

void AppendDecoded(LineBuilder& lines, char32_t c)
{
    if (!lines.TakeLineEnd(c))
        lines.AppendCodePoint(c);
}

std::string DecodeUtf16(std::string_view body, bool bigEndian)
{
    LineBuilder lines(body.size());
    const auto* p = reinterpret_cast<const unsigned char*>(body.data());
    const std::size_t units = body.size() / 2;
    for (std::size_t i = 0; i < units; ++i) {
        const std::uint32_t u = Unit16(p + 2 * i, bigEndian);
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units) {
            const std::uint32_t next = Unit16(p + 2 * (i + 1), bigEndian);
            if (next >= 0xDC00 && next <= 0xDFFF) {
                AppendDecoded(lines, 0x10000 + ((u - 0xD800) << 10) + (next - 0xDC00));
                ++i;
                continue;
            }
        }
        if (u >= 0xD800 && u <= 0xDFFF) {
            lines.AppendReplacement();
        } else {
            AppendDecoded(lines, u);
        }
    }
    if (body.size() % 2 != 0) {
        lines.AppendReplacement();
    }
    return lines.Finish();
}

std::string DecodeUtf32BigEndian(std::string_view body)
{
    LineBuilder lines(body.size() / 2);
    const auto* p = reinterpret_cast<const unsigned char*>(body.data());
    const std::size_t units = body.size() / 4;
    for (std::size_t i = 0; i < units; ++i) {
        const unsigned char* q = p + 4 * i;
        const std::uint32_t c =
            (std::uint32_t{q[0]} << 24) | (std::uint32_t{q[1]} << 16) | (std::uint32_t{q[2]} << 8) | q[3];
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            lines.AppendReplacement();
        } else {
            AppendDecoded(lines, c);
        }
    }
    if (body.size() % 4 != 0) {
        lines.AppendReplacement();
    }
    return lines.Finish();
}

bool StartsWith(std::string_view bytes, std::string_view mark)
{
    return bytes.substr(0, mark.size()) == mark;
}

} // namespace

SourceMark DetectSourceEncoding(std::string_view bytes)
{
    using namespace std::string_view_literals;
    if (StartsWith(bytes, "\xFF\xFE"sv))
        return {SourceEncoding::Utf16LittleEndian, 2};
    if (StartsWith(bytes, "\xEF\xBB\xBF"sv))
        return {SourceEncoding::Utf8, 3};
    if (StartsWith(bytes, "\xFE\xFF"sv))
        return {SourceEncoding::Utf16BigEndian, 2};
    if (StartsWith(bytes, "\x00\x00\xFE\xFF"sv))
        return {SourceEncoding::Utf32BigEndian, 4};
    return {SourceEncoding::Ansi, 0};
}

std::string SourceTextFromBytes(std::string bytes, AnsiDecoder decodeAnsi)
{
    const SourceMark mark = DetectSourceEncoding(bytes);
    const std::string_view body = std::string_view(bytes).substr(mark.length);
    switch (mark.encoding) {
    case SourceEncoding::Utf8: return DecodeUtf8Lines(body);
    case SourceEncoding::Utf16LittleEndian: return DecodeUtf16(body, false);
    case SourceEncoding::Utf16BigEndian: return DecodeUtf16(body, true);
    case SourceEncoding::Utf32BigEndian: return DecodeUtf32BigEndian(body);
    case SourceEncoding::Ansi: break;
    }
    return DecodeAnsi(std::move(bytes), decodeAnsi);
}

std::size_t SourceLineCounter::Feed(std::string_view start, std::size_t minLines, std::size_t bytesPerLine)
{
    if (!unitKnown_) {
        // The longest mark has four bytes; a file that ends sooner has too few lines to cut.
        if (start.size() < 4)
            return 0;
        const SourceMark mark = DetectSourceEncoding(start);
        switch (mark.encoding) {
        case SourceEncoding::Utf16LittleEndian: unit_ = 2; break;
        case SourceEncoding::Utf16BigEndian:
            unit_ = 2;
            bigEndian_ = true;
            break;
        case SourceEncoding::Utf32BigEndian:
            unit_ = 4;
            bigEndian_ = true;
            break;
        default: unit_ = 1; break;
        }
        seen_ = mark.length;
        unitKnown_ = true;
    }
    const auto* p = reinterpret_cast<const unsigned char*>(start.data());
    const std::size_t whole = start.size() - (start.size() - seen_) % unit_;
    for (; seen_ < whole; seen_ += unit_) {
        // Line ends are rare in single-byte text: eight bytes that are all
        // above CR are passed over at once (and end any CR LF pair).
        if (unit_ == 1) {
            constexpr std::uint64_t kOnes = ~std::uint64_t{0} / 255;
            std::uint64_t word = 0;
            bool skipped = false;
            while (seen_ + 8 <= whole) {
                std::memcpy(&word, p + seen_, 8);
                if (((word - kOnes * ('\r' + 1)) & ~word & (kOnes * 0x80)) != 0)
                    break;
                seen_ += 8;
                skipped = true;
            }
            if (skipped)
                afterCr_ = false;
            if (seen_ >= whole)
                break;
        }
        std::uint32_t c = p[seen_];
        if (unit_ == 2)
            c = Unit16(p + seen_, bigEndian_);
        else if (unit_ == 4)
            c = (std::uint32_t{p[seen_]} << 24) | (std::uint32_t{p[seen_ + 1]} << 16)
                | (std::uint32_t{p[seen_ + 2]} << 8) | p[seen_ + 3];
        if (c > '\r') {
            afterCr_ = false;
            continue;
        }
        if (c == '\n' && afterCr_) {
            afterCr_ = false;
            continue;
        }
        afterCr_ = c == '\r';
        if ((c == '\n' || c == '\r' || c == 0) && ++lines_ > minLines && lines_ * bytesPerLine > seen_ + unit_)
            return seen_ + unit_;
    }
    return 0;
}
