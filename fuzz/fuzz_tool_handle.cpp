// Fuzz target: tool handles read from arbitrary text, directly and through the environment.
#include "ide/tool_handle.h"

#include <QByteArray>
#include <QtGlobal>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);
    const std::int64_t parsed = ParseToolHandle(text);

    // An environment value ends at its first NUL; the variable must read as
    // that text does. The C library keeps every value ever set, so only the
    // first inputs go through the environment, or a long run would end in an
    // out-of-memory report that is not Quillbox's.
    const std::string_view visible = text.substr(0, text.find('\0'));
    static int throughEnvironment = 200000;
    if (throughEnvironment > 0) {
        --throughEnvironment;
        qputenv("QUILLBOX_FUZZ_HANDLE", QByteArray(visible.data(), static_cast<qsizetype>(visible.size())));
        if (ReadToolHandle("QUILLBOX_FUZZ_HANDLE") != ParseToolHandle(visible))
            std::abort();
    }
    if (visible.size() == text.size() && parsed != ParseToolHandle(visible))
        std::abort();
    return 0;
}
