// Reading the window handles that the IDE passes to its tools in the environment.
#pragma once

#include <cstdint>
#include <string_view>

// The number written in text, read the way the IDE writes its tool handles:
// leading blanks and tabs skipped, an optional sign, then decimal digits, or
// "$" and hexadecimal digits, or "%" and binary digits, up to the first other
// character. No digits give 0. A value beyond 64 bits wraps around (it is
// kept modulo 2^64), so the low 32 bits, which name the window, stay exact.
std::int64_t ParseToolHandle(std::string_view text);

// The environment variable's value read with ParseToolHandle; 0 when it is
// not set, empty or holds no number.
std::int64_t ReadToolHandle(const char* name);
