// One line of a settings file: a group header, a comment or a key, and the dialect's text rules.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct PreferenceEntry {
    enum class Kind { GroupHeader, Comment, Key };
    Kind kind = Kind::Key;
    std::string name;  // group name, comment text or key name (UTF-8)
    std::string value; // keys only, as stored: leading blanks gone, trailing kept

    bool operator==(const PreferenceEntry&) const = default;
};

// The file's bytes as UTF-8: after the mark EF BB BF when the file is longer
// than 2 bytes and starts with it, otherwise every byte taken as Latin-1.
std::string DecodePreferenceBytes(std::string_view bytes);

// Splits text into entries, one per line that holds more than blanks.
std::vector<PreferenceEntry> ParsePreferenceText(std::string_view utf8);

// The write-back form: the mark, an empty line, then one line per entry, all ending in CR LF.
std::string FormatPreferenceEntries(const std::vector<PreferenceEntry>& entries);

// Group and key names compare folding the letters A to Z only.
bool PreferenceNamesMatch(std::string_view a, std::string_view b);

// A stored value as a decimal number: leading blanks, optional sign, digits up
// to the first other byte; 0 when it does not start with a number. Numbers
// beyond the 32-bit range saturate at its nearest end.
std::int32_t ParsePreferenceInteger(std::string_view value);

// The value without spaces and tabs at either end.
std::string_view TrimPreferenceBlanks(std::string_view value);
