// Fold-level rules applied by the styling pass, and the fold notifications.
#pragma once

#include "highlight/scintilla_view.h"
#include "highlight/view_state.h"

namespace Highlighter {

constexpr int kFoldBase = QsciScintillaBase::SC_FOLDLEVELBASE;
constexpr int kFoldHeader = QsciScintillaBase::SC_FOLDLEVELHEADERFLAG;
constexpr int kFoldNumberMask = QsciScintillaBase::SC_FOLDLEVELNUMBERMASK;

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

// After each token that has an entry.
inline void FoldToken(ViewState& state, const KeywordEntry& entry)
{
    if ((entry.flags & ModifierMask) == FoldOpen)
        ++state.foldDelta;
    if ((entry.flags & FoldClose) != 0 && (state.foldLevel > kFoldBase || state.foldDelta != 0))
        --state.foldDelta;
}

// After every line of the pass, also empty ones.
inline void FoldEndOfLine(ViewState& state, const ScintillaView& view, long line)
{
    view.SetFoldLevel(line, state.foldLevel | (state.foldDelta >= 1 ? kFoldHeader : 0));
    int level = state.foldLevel + state.foldDelta;
    if (level < kFoldBase)
        level = kFoldBase;
    // Deeper nesting than the level field holds would spill into the flag bits.
    if (level > kFoldNumberMask)
        level = kFoldNumberMask;
    state.foldLevel = level;
}

void FoldOnMarginClick(const ScintillaView& view, long position, int margin);
void FoldOnNeedShown(const ScintillaView& view, long position, long length);

}  // namespace Highlighter
