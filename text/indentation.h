// Lines' leading blanks: the common indentation taken off a block of code, and a block indented to a caret.
#pragma once

#include <string>
#include <string_view>

namespace text {

// The spaces and tabs a line begins with.
std::string_view LeadingBlanks(std::string_view line);

// The text with the leading blanks its non-blank lines share taken off each
// line (the longest common run of them, tabs and spaces as written) and
// lines of blanks alone made empty. Lines end at LF or CR LF and come out
// ended by CR LF; a last line without a line end stays without one.
std::string WithoutCommonIndentation(std::string_view text);

// The text as pasted at a caret in a line that begins with caretBlanks: the
// common indentation taken off as above, the first line left to the caret,
// and every later non-empty line begun with caretBlanks, so that each keeps
// its own indentation relative to the least-indented line.
std::string IndentedToCaret(std::string_view text, std::string_view caretBlanks);

} // namespace text
