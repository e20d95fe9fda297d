// DumpStyles: one text line per document line with its fold level and style runs.
#include "highlight/style_dump.h"

#include "highlight/scintilla_view.h"
#include "highlight/view_state.h"

#include <cstdio>

namespace Highlighter {

// Walks the control line by line and joins neighbouring bytes of equal style into runs. It reads
// the styles already stored and starts no styling pass, so text not yet styled shows whatever the
// control holds for it.
std::string DumpStyles(int viewId)
{
    ViewRecord* record = FindView(viewId);
    if (!record)
        return {};
    const ScintillaView view(record->control);
    std::string out;
    char field[32];
    const long lines = view.LineCount();
    for (long line = 0; line < lines; ++line) {
        std::snprintf(field, sizeof field, "%ld\t0x%04X\t", line, static_cast<unsigned>(view.FoldLevel(line)));
        out += field;
        const long start = view.PositionFromLine(line);
        const long end = start + view.LineLength(line);
        bool firstRun = true;
        long position = start;
        while (position < end) {
            const int style = view.StyleAt(position);
            // A run starts with one byte counted, so the outer loop always advances. Stored styles
            // 5 5 5 0 0 come out as "5x3 0x2".
            long runEnd = position + 1;
            // The bound is tested first, which keeps a run from reaching into the next line.
            while (runEnd < end && view.StyleAt(runEnd) == style)
                ++runEnd;
            std::snprintf(field, sizeof field, "%s%dx%ld", firstRun ? "" : " ", style, runEnd - position);
            out += field;
            firstRun = false;
            position = runEnd;
        }
        out += '\n';
    }
    return out;
}

} // namespace Highlighter
