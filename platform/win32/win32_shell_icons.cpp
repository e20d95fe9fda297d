// Small icons from shell32.dll by index, and the shell's icon for a file type.
#include "platform/shell_icons.h"

#include "platform/win32/wide_text.h"

#include <QImage>
#include <QPixmap>

#include <windows.h>
#include <shellapi.h>

namespace platform {
namespace {

// Copies the icon into a toolkit icon and destroys it.
QIcon TakeIcon(HICON icon)
{
    if (icon == nullptr)
        return {};
    const QImage image = QImage::fromHICON(icon);
    DestroyIcon(icon);
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

} // namespace

QIcon ShellLibraryIcon(int index)
{
    // A negative number would name a resource id, not an index.
    if (index < 0)
        return {};
    HICON small = nullptr;
    if (ExtractIconExW(L"shell32.dll", index, nullptr, &small, 1) == 0)
        return {};
    return TakeIcon(small);
}

QIcon ShellExtensionIcon(const std::string& extension)
{
    const std::wstring name = L"." + win32::Widen(extension);
    SHFILEINFOW info{};
    if (SHGetFileInfoW(name.c_str(), FILE_ATTRIBUTE_NORMAL, &info, sizeof info,
                       SHGFI_ICON | SHGFI_SMALLICON | SHGFI_USEFILEATTRIBUTES)
        == 0)
        return {};
    return TakeIcon(info.hIcon);
}

} // namespace platform
