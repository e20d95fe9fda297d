// The events that the main loop hands to the dispatch: control events, menu events and raw messages.
#pragma once

#include <variant>

enum class ControlEventType {
    SelectionChanged, // the tree's selection moved
    LeftDoubleClick,  // the tree's own double-click on an item
    RightClick,       // the tree's right click (the item under the pointer is selected first)
    MenuKey,          // the tree's pop-up menu asked for by a key (Shift+F10, the Menu key)
    Changed,          // any event of a control without types of its own (the splitter moved)
    Drop,             // an item of the tree was dragged onto a folder
};

struct ControlEvent {
    int control = 0;
    ControlEventType type = ControlEventType::Changed;
    // Drop only: the dragged item's index and the folder item's (-1: the root).
    int item = -1;
    int target = -1;
};

struct MenuEvent {
    int item = 0;
};

// A platform message taken as it comes; the only one Quillbox acts on is the
// left double-click, under the number it has on the platform the design comes from.
struct RawMessage {
    int number = 0;
};
constexpr int kLeftButtonDoubleClick = 515;

using Event = std::variant<ControlEvent, MenuEvent, RawMessage>;
