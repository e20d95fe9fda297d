// Icons from the desktop's icon theme, or the toolkit's own where the desktop has none.
#include "platform/desktop_icons.h"

#include <QApplication>
#include <QFile>

namespace platform {
namespace {

// The style's own pictures of a folder and a file, the ones it shows when the
// theme has none. Asking the style for them searches the theme first, and
// with "hicolor" that first search costs several milliseconds at every start
// and finds nothing. Null for other icons, or should the pictures be gone.
QIcon StylePictures(QStyle::StandardPixmap which)
{
    const QString base = QStringLiteral(":/qt-project.org/styles/commonstyle/images/");
    const char* closed = which == QStyle::SP_DirIcon ? "dirclosed" : which == QStyle::SP_FileIcon ? "file" : nullptr;
    if (closed == nullptr || !QFile::exists(base + QLatin1String(closed) + QStringLiteral("-16.png")))
        return {};
    QIcon icon;
    for (const int size : {16, 32, 128}) {
        const QString suffix = QLatin1Char('-') + QString::number(size) + QStringLiteral(".png");
        icon.addFile(base + QLatin1String(closed) + suffix, QSize(size, size), QIcon::Normal, QIcon::Off);
        if (which == QStyle::SP_DirIcon)
            icon.addFile(base + QStringLiteral("diropen") + suffix, QSize(size, size), QIcon::Normal, QIcon::On);
    }
    return icon;
}

} // namespace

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
    if (QApplication::style() == nullptr)
        return {};
    if (!HasDesktopIconTheme()) {
        QIcon pictures = StylePictures(fallback);
        if (!pictures.isNull())
            return pictures;
    }
    return QApplication::style()->standardIcon(fallback);
}

} // namespace platform
