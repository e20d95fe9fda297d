// Windows-1252 decoding of 8 MB inputs: plain text, binary noise, and bytes the code page leaves undefined.
#include "platform/code_page.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

constexpr std::size_t kSize = 8u << 20;

double SecondsFor(const std::string& bytes, std::size_t& outSize)
{
    const auto start = std::chrono::steady_clock::now();
    outSize = platform::AnsiToUtf8(bytes).size();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main()
{
    std::string text;
    while (text.size() < kSize)
        text += "Procedure Caf\xE9(a.s = \"\xE0 la \x80\") ; comment\r\n";
    std::string noise(kSize, '\0');
    std::uint32_t state = 12345;
    for (char& c : noise) {
        state = state * 1664525u + 1013904223u;
        c = static_cast<char>(state >> 24);
    }
    // 0x81 is one of the five bytes without a character; binary files hold them often.
    const std::string undefined(kSize, '\x81');

    const struct {
        const char* name;
        const std::string& bytes;
    } inputs[] = {{"text", text}, {"noise", noise}, {"undefined_bytes", undefined}};
    for (const auto& input : inputs) {
        std::size_t outSize = 0;
        const double seconds = SecondsFor(input.bytes, outSize);
        std::printf("ansi_%s_mb_per_s: %.1f\n", input.name,
                    static_cast<double>(input.bytes.size()) / (1 << 20) / seconds);
    }
    return 0;
}
