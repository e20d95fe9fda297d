// Fuzz target: preview files of arbitrary bytes decoded and split into lines.
#include "platform/code_page.h"
#include "text/source_text.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Valid UTF-8 without NUL, every line ending in CR LF and no other CR or LF:
// what the view is promised. The check is written apart from text/ on
// purpose: an oracle sharing the decoder's code would share its faults.
bool IsViewText(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == 0 || c == '\n')
            return false;
        if (c == '\r') {
            if (i + 1 >= text.size() || text[i + 1] != '\n')
                return false;
            i += 2;
            continue;
        }
        int length = c < 0x80        ? 1
            : c >= 0xC2 && c <= 0xDF ? 2
            : c >= 0xE0 && c <= 0xEF ? 3
            : c >= 0xF0 && c <= 0xF4 ? 4
                                     : 0;
        if (length == 0 || i + static_cast<std::size_t>(length) > text.size())
            return false;
        char32_t value = length == 1 ? c : c & (0x7F >> length);
        for (int k = 1; k < length; ++k) {
            const auto b = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((b & 0xC0) != 0x80)
                return false;
            value = (value << 6) | (b & 0x3F);
        }
        constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (value < kSmallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            return false;
        i += static_cast<std::size_t>(length);
    }
    return text.empty() || text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0;
}

std::size_t LineEnds(const std::string& text)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i + 1 < text.size(); ++i)
        count += text[i] == '\r' && text[i + 1] == '\n';
    return count;
}

// The preview's cut comes right after the line end that makes kMinLines + 1
// lines as the decoder counts them, whether the bytes come whole or in pieces.
void CheckCut(const std::string& file)
{
    constexpr std::size_t kMinLines = 2;
    constexpr std::size_t kDense = std::size_t{1} << 30; // every line counts as dense
    SourceLineCounter whole;
    const std::size_t cut = whole.Feed(file, kMinLines, kDense);
    SourceLineCounter pieces;
    std::size_t piecewise = 0;
    for (std::size_t n = 3; piecewise == 0 && n < file.size() + 3; n += 3)
        piecewise = pieces.Feed(std::string_view(file).substr(0, n), kMinLines, kDense);
    if (piecewise != cut)
        std::abort();
    // Files shorter than the longest mark are never cut.
    if (file.size() < 4)
        return;
    if (cut == 0 ? LineEnds(SourceTextFromBytes(file, platform::AnsiToUtf8)) > kMinLines + 1
                 : LineEnds(SourceTextFromBytes(file.substr(0, cut), platform::AnsiToUtf8)) != kMinLines + 1)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    std::string file(reinterpret_cast<const char*>(bytes), size);
    (void)DetectSourceEncoding(file);
    CheckCut(file);
    const std::string text = SourceTextFromBytes(std::move(file), platform::AnsiToUtf8);
    if (!IsViewText(text))
        std::abort();
    return 0;
}
