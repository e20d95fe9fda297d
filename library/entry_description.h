// An entry's description: the comment lines at the top of its text.
#pragma once

#include <string>
#include <string_view>

namespace library {

// The bytes of an entry's start that are enough for its description.
constexpr std::size_t kDescriptionBytes = std::size_t{16} << 10;

// After a byte-order mark and blank lines, the lines that begin with ";" (a
// comment) up to the first that does not, each without its ";" and the one
// blank after it, joined by "\n"; empty comment lines at the end are left
// out. "" when the text does not begin with a comment.
std::string DescriptionOf(std::string_view utf8Text);

// The part of utf8Text that DescriptionOf reads the description from: its
// comment lines as they stand, from the first ";" to the end of the last of
// them; a search that looks only there needs nothing made.
std::string_view DescriptionLines(std::string_view utf8Text);

// DescriptionOf the start of the file at path, decoded as its preview is.
std::string DescriptionOfFile(const std::string& path);

} // namespace library
