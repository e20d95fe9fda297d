// The fixed numbers of Quillbox's windows, controls, menus and menu items; events are told apart by them.
#pragma once

#include <array>

namespace ids {

constexpr int OwnerWindow = 0;
constexpr int MainWindow = 1;
constexpr int Tree = 2;
constexpr int EntryMenu = 3;
constexpr int SourceView = 12;
constexpr int ExampleView = 13;
constexpr int Splitter = 14;
constexpr int TabPanel = 15;
constexpr int MainMenu = 16;

// EntryMenu items.
constexpr int OpenSource = 4;
constexpr int OpenExample = 5;
constexpr int OpenFolder = 6;
constexpr int PasteInclude = 7;
constexpr int CopyInclude = 8;
constexpr int NewFolder = 9;
constexpr int NewSource = 10;
constexpr int Delete = 11;
constexpr int PasteSource = 23;
constexpr int CopySource = 24;
constexpr int Rename = 25;
constexpr int NewSourceFromSelection = 30;

// MainMenu items: "Options" > "On Doubleclick", then "?".
constexpr int DoubleclickOpenSource = 17;
constexpr int DoubleclickOpenExample = 18;
constexpr int DoubleclickPasteInclude = 19;
constexpr int DoubleclickCopyInclude = 20;
constexpr int About = 21;
constexpr int Website = 22;
constexpr int DoubleclickPasteSource = 26;
constexpr int DoubleclickCopySource = 27;
// "Options" > "Include Paths".
constexpr int IncludePathsAbsolute = 28;
constexpr int IncludePathsRelative = 29;

// The "On Doubleclick" items in menu order; an item's position is the value
// the settings store for it.
constexpr std::array<int, 6> DoubleclickItems = {DoubleclickOpenSource,   DoubleclickOpenExample,
                                                 DoubleclickPasteInclude, DoubleclickCopyInclude,
                                                 DoubleclickPasteSource,  DoubleclickCopySource};

// Tabs of the tab panel.
constexpr int SourceTab = 0;
constexpr int ExampleTab = 1;

} // namespace ids
