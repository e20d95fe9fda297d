// Windows-1252 conversion through the C library's iconv, with the five bytes iconv leaves undefined added back.
#include "platform/code_page.h"

#include "text/encoding.h"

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

// Makes room for at least room more bytes after used.
void Reserve(std::string& out, std::size_t used, std::size_t room)
{
    if (out.size() - used < room)
        out.resize(std::max(out.size() + out.size() / 2, used + room));
}

void Append(std::string& out, std::size_t& used, char byte)
{
    Reserve(out, used, 1);
    out[used++] = byte;
}

// The number of bytes before the first undefined one (all of them when none is).
std::size_t UndefinedByteRun(std::string_view ansi)
{
    const auto* begin = reinterpret_cast<const unsigned char*>(ansi.data());
    const auto* end = begin + ansi.size();
    const auto* p = begin;
    // All five lie in 0x81..0x9D: one compare passes over everything else.
    while (p != end && (static_cast<unsigned>(*p - 0x81u) > 0x1Cu || !IsUndefinedAnsiByte(*p)))
        ++p;
    return static_cast<std::size_t>(p - begin);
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

    // Converts as much of in as it can into out at used, moving used along;
    // returns false at the first byte sequence it cannot convert, with in left
    // there. out is only ever grown (geometrically), so that a text full of
    // bytes iconv stops at costs no more than one without them.
    bool Run(std::string_view& in, std::string& out, std::size_t& used)
    {
        while (!in.empty()) {
            Reserve(out, used, std::min<std::size_t>(in.size(), kStep) * 3 + 16);
            char* src = const_cast<char*>(in.data());
            std::size_t srcLeft = in.size();
            char* dst = out.data() + used;
            std::size_t dstLeft = out.size() - used;
            const std::size_t rc = ::iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
            const int error = errno;
            used = out.size() - dstLeft;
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

} // namespace

std::string AnsiToUtf8(std::string_view ansi)
{
    // Most sources are plain ASCII, the same bytes in both: no converter to load.
    if (text::IsAscii(ansi))
        return std::string(ansi);
    Converter converter("UTF-8", "WINDOWS-1252");
    if (!converter.ok())
        return text::Latin1ToUtf8(ansi); // keeps every byte readable, exact for all but 27
    std::string out(ansi.size() + ansi.size() / 8 + 16, '\0');
    std::size_t used = 0;
    // iconv stops at every undefined byte, and a call costs what the input it
    // is handed costs to check: it only ever gets the run up to the next one.
    while (!ansi.empty()) {
        const std::size_t run = UndefinedByteRun(ansi);
        std::string_view chunk = ansi.substr(0, run);
        while (!converter.Run(chunk, out, used)) {
            Append(out, used, '?');
            chunk.remove_prefix(1);
        }
        ansi.remove_prefix(run);
        if (!ansi.empty()) {
            // U+0081 .. U+009D are C2 xx.
            Append(out, used, static_cast<char>(0xC2));
            Append(out, used, ansi.front());
            ansi.remove_prefix(1);
        }
    }
    out.resize(used);
    return out;
}

std::string Utf8ToAnsi(std::string_view utf8)
{
    Converter converter("WINDOWS-1252", "UTF-8");
    if (!converter.ok()) {
        std::string out;
        out.reserve(utf8.size());
        for (const char c : utf8)
            out.push_back(static_cast<unsigned char>(c) < 0x80 ? c : '?');
        return out;
    }
    std::string out(utf8.size() + 16, '\0');
    std::size_t used = 0;
    while (!converter.Run(utf8, out, used)) {
        const unsigned char lead = static_cast<unsigned char>(utf8.front());
        if (lead == 0xC2 && utf8.size() >= 2 && IsUndefinedAnsiByte(static_cast<unsigned char>(utf8[1]))) {
            Append(out, used, utf8[1]);
            utf8.remove_prefix(2);
            continue;
        }
        Append(out, used, '?');
        std::size_t skip = text::SequenceLength(lead);
        if (skip > utf8.size())
            skip = utf8.size();
        // Skip only continuation bytes, so a broken sequence costs one "?" and
        // the character after it is still converted.
        std::size_t n = 1;
        while (n < skip && (static_cast<unsigned char>(utf8[n]) & 0xC0) == 0x80)
            ++n;
        utf8.remove_prefix(n);
    }
    out.resize(used);
    return out;
}

} // namespace platform
