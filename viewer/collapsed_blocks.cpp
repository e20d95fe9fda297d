// CollapseEveryBlock: one real toggle per outermost block, the nested headers only marked collapsed.
#include "viewer/collapsed_blocks.h"

void CollapseEveryBlock(const Highlighter::ScintillaView& view)
{
    using Base = QsciScintillaBase;
    constexpr int kNumber = Base::SC_FOLDLEVELNUMBERMASK;
    const long lineCount = view.LineCount();
    // Lines hiddenFrom..hiddenTo are known to be hidden by an earlier toggle.
    // A header among them would only hide them again: toggling it still walks
    // its whole block and every line of it, which for thousands of unclosed
    // blocks, each reaching the end of the file, made the load quadratic.
    long hiddenFrom = 1;
    long hiddenTo = 0;
    int next = lineCount > 0 ? view.FoldLevel(0) : 0;
    for (long line = 0; line < lineCount; ++line) {
        const int level = next;
        next = line + 1 < lineCount ? view.FoldLevel(line + 1) : 0;
        if ((level & Base::SC_FOLDLEVELHEADERFLAG) == 0)
            continue;
        if (line >= hiddenFrom && line <= hiddenTo && view.FoldExpanded(line)) {
            // What the toggle would do to it: a header whose block has lines
            // (the level field can stop growing at its limit) is marked
            // collapsed, and its lines are among the hidden ones already.
            // The levels here never carry the white-space flag, so the block
            // has lines exactly when the next line is deeper.
            if (line + 1 < lineCount && (next & kNumber) > (level & kNumber))
                view.SetFoldExpanded(line, false);
            continue;
        }
        const bool expanded = view.FoldExpanded(line);
        view.ToggleFold(line);
        if (expanded) {
            hiddenFrom = line + 1;
            hiddenTo = view.LastChild(line);
        } else {
            // It opened instead, and may have shown lines.
            hiddenFrom = 1;
            hiddenTo = 0;
        }
    }
}
