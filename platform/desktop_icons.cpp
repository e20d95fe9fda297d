// Icons from the desktop's icon theme, or the toolkit's own where the desktop has none.
#include "platform/desktop_icons.h"

#include <QApplication>

namespace platform {

bool HasDesktopIconTheme()
{
    const QString theme = QIcon::themeName();
    return !theme.isEmpty() && theme != QStringLiteral("hicolor");
}

QIcon DesktopIcon(std::initializer_list<const char*> names, QStyle::StandardPixmap fallback)
{
    // Searching "hicolor" for document icons costs milliseconds at every
    // start and never finds one.
    if (HasDesktopIconTheme()) {
        for (const char* name : names) {
            const QIcon icon = QIcon::fromTheme(QString::fromLatin1(name));
            if (!icon.isNull())
                return icon;
        }
    }
    return QApplication::style() != nullptr ? QApplication::style()->standardIcon(fallback) : QIcon();
}

} // namespace platform
