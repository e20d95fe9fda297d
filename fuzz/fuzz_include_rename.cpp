// Fuzz target: the include statements of an example renamed, in arbitrary bytes under arbitrary names.
#include "library/include_rename.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

using library::IncludeRewrite;
using library::RenameIncludeLine;

bool IsAscii(const std::string& text)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

bool StartsWith(const std::string& bytes, const std::string& mark)
{
    return bytes.compare(0, mark.size(), mark) == 0;
}

// The file's units after its mark: bytes, or 2 or 4 bytes each. Written
// apart from the rewrite on purpose, so that it cannot share its faults.
std::size_t UnitWidth(const std::string& bytes, std::size_t& start)
{
    start = 0;
    if (StartsWith(bytes, "\xFF\xFE") || StartsWith(bytes, "\xFE\xFF")) {
        start = 2;
        return 2;
    }
    if (StartsWith(bytes, "\xEF\xBB\xBF")) {
        start = 3;
        return 1;
    }
    if (StartsWith(bytes, std::string("\x00\x00\xFE\xFF", 4))) {
        start = 4;
        return 4;
    }
    return 1;
}

// The units that make a file's statements: quotes and line ends, in order.
// A rewrite changes only what lies between two quotes, and the new name can
// hold neither, so this sequence never changes.
std::string Skeleton(const std::string& bytes)
{
    std::size_t start = 0;
    const std::size_t width = UnitWidth(bytes, start);
    const bool bigEndian = width == 4 || StartsWith(bytes, "\xFE\xFF");
    std::string skeleton;
    for (std::size_t at = start; at + width <= bytes.size(); at += width) {
        std::uint32_t value = 0;
        for (std::size_t k = 0; k < width; ++k)
            value = (value << 8) | static_cast<unsigned char>(bytes[at + (bigEndian ? k : width - 1 - k)]);
        if (value == '"' || value == '\r' || value == '\n')
            skeleton.push_back(static_cast<char>(value));
    }
    return skeleton;
}

} // namespace

// The input: a byte with the old name's length, one with the new name's,
// the two names, then the example's bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const std::size_t oldLength = data[0] % 32, newLength = data[1] % 32;
    if (size < 2 + oldLength + newLength)
        return 0;
    const char* p = reinterpret_cast<const char*>(data) + 2;
    const std::string oldName(p, oldLength);
    const std::string newName(p + oldLength, newLength);
    const std::string file(p + oldLength + newLength, size - 2 - oldLength - newLength);

    std::string bytes = file;
    const IncludeRewrite outcome = RenameIncludeLine(bytes, oldName, newName);
    if (outcome != IncludeRewrite::Rewritten) {
        if (bytes != file)
            std::abort();
        return 0;
    }
    if (Skeleton(bytes) != Skeleton(file))
        std::abort();
    // An ANSI file may spell a name two ways; with names of ASCII alone, or
    // in any other encoding, one name has one spelling, and the rewrite can
    // be checked against itself: nothing names the old file any more, and
    // renaming back gives the file as it was, when it named no new file.
    std::size_t start = 0;
    const bool oneSpelling =
        UnitWidth(file, start) != 1 || StartsWith(file, "\xEF\xBB\xBF") || (IsAscii(oldName) && IsAscii(newName));
    if (!oneSpelling || oldName == newName)
        return 0;
    std::string again = bytes;
    if (RenameIncludeLine(again, oldName, newName) != IncludeRewrite::Unchanged || again != bytes)
        std::abort();
    std::string probe = file;
    if (RenameIncludeLine(probe, newName, "x") != IncludeRewrite::Unchanged)
        return 0;
    std::string back = bytes;
    if (RenameIncludeLine(back, newName, oldName) != IncludeRewrite::Rewritten || back != file)
        std::abort();
    return 0;
}
