// The tree's items as "level relative-path" lines, in list order, for tests that compare whole trees.
#pragma once

#include "library/source_tree.h"

#include <QModelIndex>
#include <string>
#include <vector>

inline std::vector<std::string> TreeItems(SourceTree& tree)
{
    std::vector<std::string> items;
    for (int i = 0; i < tree.ItemCount(); ++i) {
        tree.SelectIndex(i);
        int level = 0;
        for (QModelIndex up = tree.Control()->currentIndex().parent(); up.isValid(); up = up.parent())
            ++level;
        items.push_back(std::to_string(level) + " " + tree.GetSelectedRelativePath());
    }
    return items;
}
