// Icons from the desktop's icon theme, or the toolkit's own where the desktop has none.
#pragma once

#include <QIcon>
#include <QStyle>
#include <initializer_list>

namespace platform {

// False when no desktop set an icon theme: the only theme left is "hicolor",
// every system's last fallback, which holds application icons alone.
bool HasDesktopIconTheme();

// The first of the names that the desktop's theme has, else the style's icon.
QIcon DesktopIcon(std::initializer_list<const char*> names, QStyle::StandardPixmap fallback);

} // namespace platform
