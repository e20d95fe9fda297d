// Text dump of a view's stored styles and fold levels, for reference files and tools.
#pragma once

#include <string>

namespace Highlighter {

// One line per document line, numbered from 0 as Scintilla numbers them: "n\t0xLLLL\tRUNS\n". LLLL is the
// line's fold level in upper-case hex (4 digits); RUNS lists "SxN" (stored style S
// for N bytes), space-separated, over every byte of the line including its line
// end, so an empty last line has no runs. Empty text for an unknown view.
std::string DumpStyles(int viewId);

} // namespace Highlighter
