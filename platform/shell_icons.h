// The shell's own small icons, where the platform has a shell icon library.
#pragma once

#include <QIcon>

#include <string>

namespace platform {

// The small icon number index of the shell's icon library ("shell32.dll");
// a null icon where the platform has none (Linux), for a negative index, or
// when the index names none.
QIcon ShellLibraryIcon(int index);

// The shell's small icon for files with the extension (without the dot),
// going by the name alone, so that no such file needs to exist; a null icon
// where the platform keeps no icons per extension (Linux).
QIcon ShellExtensionIcon(const std::string& extension);

} // namespace platform
