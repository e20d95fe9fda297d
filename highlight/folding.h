// Where a pass over a view starts its fold levels, and the fold notifications.
#pragma once

#include "highlight/fold_rules.h"
#include "highlight/scintilla_view.h"

namespace Highlighter {

// Before the first line: a pass that does not start at the top begins one line
// early, from the level recorded there, so the nesting carries on.
inline void FoldStartOfPass(ViewState& state, const ScintillaView& view, long& firstLine)
{
    if (firstLine == 0) {
        state.foldLevel = kFoldBase;
        return;
    }
    --firstLine;
    state.foldLevel = view.FoldLevel(firstLine) & kFoldNumberMask;
}

void FoldOnMarginClick(const ScintillaView& view, long position, int margin);
void FoldOnNeedShown(const ScintillaView& view, long position, long length);

} // namespace Highlighter
