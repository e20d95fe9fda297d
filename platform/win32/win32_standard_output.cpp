// Standard output through its handle, past the C runtime's text mode.
#include "platform/standard_output.h"

#include <windows.h>

#include <cstdio>

namespace platform {

// Sends the bytes straight to the process's output handle, looping because one WriteFile call may
// take only part of them. False can come after some bytes are already out.
bool WriteStandardOutput(std::string_view bytes)
{
    // Text still in stdio's buffer goes first, or it would appear after these bytes.
    std::fflush(stdout);
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (out == nullptr || out == INVALID_HANDLE_VALUE)
        return false;
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const DWORD chunk = left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(left);
        DWORD written = 0;
        if (!WriteFile(out, p, chunk, &written, nullptr) || written == 0)
            return false;
        p += written;
        left -= written;
    }
    return true;
}

} // namespace platform
