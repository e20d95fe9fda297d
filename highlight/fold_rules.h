// The fold-level rules of the tokenizer: how tokens open and close blocks, and the level a line ends with.
#pragma once

#include "highlight/view_state.h"

namespace Highlighter {

constexpr int kFoldBase = QsciScintillaBase::SC_FOLDLEVELBASE;
constexpr int kFoldHeader = QsciScintillaBase::SC_FOLDLEVELHEADERFLAG;
constexpr int kFoldNumberMask = QsciScintillaBase::SC_FOLDLEVELNUMBERMASK;

// After each token that has an entry.
inline void FoldToken(ViewState& state, const KeywordEntry& entry)
{
    if ((entry.flags & ModifierMask) == FoldOpen)
        ++state.foldDelta;
    if ((entry.flags & FoldClose) != 0 && (state.foldLevel > kFoldBase || state.foldDelta != 0))
        --state.foldDelta;
}

// After every line, also empty ones: the level the line itself keeps (with the
// header flag when it opens a block), and the level the next line starts at.
inline int FoldEndOfLine(ViewState& state)
{
    const int own = state.foldLevel | (state.foldDelta >= 1 ? kFoldHeader : 0);
    int level = state.foldLevel + state.foldDelta;
    if (level < kFoldBase)
        level = kFoldBase;
    // Deeper nesting than the level field holds would spill into the flag bits.
    if (level > kFoldNumberMask)
        level = kFoldNumberMask;
    state.foldLevel = level;
    return own;
}

} // namespace Highlighter
