// Icons from the desktop's icon theme, or the toolkit's own where the desktop has none.
#pragma once

#include <QIcon>
#include <QStyle>
#include <initializer_list>
#include <string>

namespace platform {

// False when no desktop set an icon theme: the only theme left is "hicolor",
// every system's last fallback, which holds application icons alone.
bool HasDesktopIconTheme();

// The first of the names that the desktop's theme has, else the style's icon.
QIcon DesktopIcon(std::initializer_list<const char*> names, QStyle::StandardPixmap fallback);

// The icon of a text file with the extension: the desktop's own for the type
// when it knows the type as text, otherwise (PureBasic sources are unknown to
// most systems) a plain text file's.
QIcon TextFileIcon(const std::string& extension);

} // namespace platform
