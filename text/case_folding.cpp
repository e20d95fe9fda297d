// Lower-casing UTF-8: ASCII at once, every other character through QChar's mapping.
#include "text/case_folding.h"

#include "text/encoding.h"

#include <QChar>
#include <cstring>

namespace text {

void AppendLowerUtf8(std::string_view text, std::string& out)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            out.push_back(LowerAscii(static_cast<char>(b)));
            ++i;
            continue;
        }
        const Utf8Sequence sequence = DecodeUtf8(text.substr(i));
        if (sequence.length == 0) {
            out.push_back(static_cast<char>(b));
            ++i;
            continue;
        }
        // QString::toLower maps capital I with dot above to two characters; the
        // per-character mapping alone would give a plain i.
        if (sequence.codePoint == 0x130) {
            out.push_back('i');
            AppendUtf8(0x307, out);
        } else {
            AppendUtf8(QChar::toLower(sequence.codePoint), out);
        }
        i += sequence.length;
    }
}

std::string LowerUtf8(std::string_view text)
{
    constexpr std::uint64_t kHigh = 0x8080808080808080ull;
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (i + 8 <= text.size()) {
            std::uint64_t word;
            std::memcpy(&word, text.data() + i, 8);
            if ((word & kHigh) == 0) {
                const std::uint64_t lowered = LowerAscii8(word);
                out.append(reinterpret_cast<const char*>(&lowered), 8);
                i += 8;
                continue;
            }
        }
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            out.push_back(LowerAscii(text[i]));
            ++i;
            continue;
        }
        // A run beyond ASCII at once: its lower case may differ in length.
        std::size_t j = i;
        while (j < text.size() && static_cast<unsigned char>(text[j]) >= 0x80)
            ++j;
        AppendLowerUtf8(text.substr(i, j - i), out);
        i = j;
    }
    return out;
}

} // namespace text
