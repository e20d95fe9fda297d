// The process's standard output as a byte stream, for the command-line tools.
#pragma once

#include <string_view>

namespace platform {

// Writes the bytes exactly as they are (no line-end translation, which the C
// runtime's text mode does on Windows) and flushes them; false on failure.
bool WriteStandardOutput(std::string_view bytes);

} // namespace platform
