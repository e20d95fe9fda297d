// Collapsing every fold block of a freshly loaded view, in time linear in its lines.
#pragma once

#include "highlight/scintilla_view.h"

// Leaves the view as toggling every header line, outer ones first, leaves it:
// each block collapsed, nested ones too, so that opening a parent shows its
// children closed.
void CollapseEveryBlock(const Highlighter::ScintillaView& view);
