// Windows-1252 conversion through the C library's iconv, with the five bytes iconv leaves undefined added back.
#include "platform/code_page.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>

namespace platform {
namespace {

constexpr std::size_t kStep = 1 << 16;

// The bytes Windows-1252 leaves without a character; Windows maps each to the
// C1 control of the same value, and so do we.
bool IsUndefinedAnsiByte(unsigned char byte)
{
    return byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D;
}

// One iconv descriptor for the duration of one conversion.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(::iconv_open(to, from)) {}
    ~Converter()
    {
        if (ok())
            ::iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts as much of in as it can into out (grown as needed); returns
    // false at the first byte sequence it cannot convert, with in left there.
    bool Run(std::string_view& in, std::string& out)
    {
        while (!in.empty()) {
            const std::size_t used = out.size();
            // Bounded steps keep the output's spare room small on big inputs.
            out.resize(used + std::min<std::size_t>(in.size(), kStep) * 3 + 16);
            char* src = const_cast<char*>(in.data());
            std::size_t srcLeft = in.size();
            char* dst = out.data() + used;
            std::size_t dstLeft = out.size() - used;
            const std::size_t rc = ::iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
            const int error = errno;
            out.resize(out.size() - dstLeft);
            in.remove_prefix(in.size() - srcLeft);
            if (rc != static_cast<std::size_t>(-1))
                return true;
            if (error != E2BIG)
                return false;
        }
        return true;
    }

private:
    iconv_t cd_;
};

// Length of the UTF-8 sequence led by byte, 1 for a byte that leads none.
std::size_t Utf8SequenceLength(unsigned char byte)
{
    if (byte >= 0xF0 && byte <= 0xF4)
        return 4;
    if (byte >= 0xE0)
        return byte <= 0xEF ? 3 : 1;
    if (byte >= 0xC2)
        return 2;
    return 1;
}

// Latin-1 decoding of the whole text: the fallback when iconv is missing the
// code page, which keeps every byte readable (and exact for all but 27 bytes).
std::string Latin1ToUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (const unsigned char byte : bytes) {
        if (byte < 0x80) {
            out.push_back(static_cast<char>(byte));
        } else {
            out.push_back(static_cast<char>(0xC0 | (byte >> 6)));
            out.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
        }
    }
    return out;
}

} // namespace

std::string AnsiToUtf8(std::string_view ansi)
{
    Converter converter("UTF-8", "WINDOWS-1252");
    if (!converter.ok())
        return Latin1ToUtf8(ansi);
    std::string out;
    out.reserve(ansi.size() + ansi.size() / 8);
    while (!converter.Run(ansi, out)) {
        // Only the undefined bytes stop the conversion: U+0081 .. U+009D are C2 xx.
        const unsigned char byte = static_cast<unsigned char>(ansi.front());
        if (IsUndefinedAnsiByte(byte)) {
            out.push_back(static_cast<char>(0xC2));
            out.push_back(static_cast<char>(byte));
        } else {
            out.push_back('?');
        }
        ansi.remove_prefix(1);
    }
    return out;
}

std::string Utf8ToAnsi(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    Converter converter("WINDOWS-1252", "UTF-8");
    if (!converter.ok()) {
        for (const char c : utf8)
            out.push_back(static_cast<unsigned char>(c) < 0x80 ? c : '?');
        return out;
    }
    while (!converter.Run(utf8, out)) {
        const unsigned char lead = static_cast<unsigned char>(utf8.front());
        if (lead == 0xC2 && utf8.size() >= 2 && IsUndefinedAnsiByte(static_cast<unsigned char>(utf8[1]))) {
            out.push_back(utf8[1]);
            utf8.remove_prefix(2);
            continue;
        }
        out.push_back('?');
        std::size_t skip = Utf8SequenceLength(lead);
        if (skip > utf8.size())
            skip = utf8.size();
        // Skip only continuation bytes, so a broken sequence costs one "?" and
        // the character after it is still converted.
        std::size_t n = 1;
        while (n < skip && (static_cast<unsigned char>(utf8[n]) & 0xC0) == 0x80)
            ++n;
        utf8.remove_prefix(n);
    }
    return out;
}

} // namespace platform
