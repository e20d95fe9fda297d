// Fold toggling on margin clicks and unfolding of lines that Scintilla must show.
#include "highlight/folding.h"

namespace Highlighter {

void FoldOnMarginClick(const ScintillaView& view, long position, int margin)
{
    if (margin != FoldMargin)
        return;
    const long line = view.LineFromPosition(position);
    if (view.FoldLevel(line) & kFoldHeader)
        view.ToggleFold(line);
}

void FoldOnNeedShown(const ScintillaView& view, long position, long length)
{
    const long first = view.LineFromPosition(position);
    const long last = view.LineFromPosition(position + length);
    for (long line = first; line <= last; ++line)
        view.EnsureVisible(line);
    // A header at the end of the range shows its block open too.
    const int lastLevel = view.FoldLevel(last);
    if ((lastLevel & kFoldHeader) && (view.FoldLevel(last + 1) & kFoldNumberMask) > (lastLevel & kFoldNumberMask))
        view.EnsureVisible(last + 1);
}

} // namespace Highlighter
