// Showing found text in a preview: scrolled to, unfolded as far as needed, and marked.
#pragma once

#include <string_view>

class CodeViewer;

// Clears the previous mark. With a term, marks its first occurrence (compared
// without regard to case) from line on, or from the top when line is -1, scrolls
// to its line and opens only the fold blocks that hide it. False when the term
// does not occur there.
bool ShowFoundText(const CodeViewer& viewer, std::string_view utf8Term, int line = -1);

// The line of the first mark, -1 when there is none.
int FoundTextLine(const CodeViewer& viewer);
