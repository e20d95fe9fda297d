// Bytes of every value for the bad-input tests, the same on every run for one seed.
#pragma once

#include <cstdint>
#include <string>

namespace test_support {

inline std::string NoiseBytes(std::size_t size, std::uint32_t seed)
{
    std::string bytes(size, '\0');
    std::uint32_t state = seed;
    for (char& c : bytes) {
        state = state * 1664525u + 1013904223u;
        c = static_cast<char>(state >> 24);
    }
    return bytes;
}

} // namespace test_support
