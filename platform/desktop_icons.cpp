// Icons from the desktop's icon theme, or the toolkit's own where the desktop has none.
#include "platform/desktop_icons.h"

#include <QApplication>
#include <QImage>
#include <QImageReader>
#include <QMimeDatabase>
#include <QPixmap>

namespace platform {
namespace {

// The style's own pictures of a folder and a file, the ones it shows when the
// theme has none. Asking the style for them searches the theme first, and
// with "hicolor" that first search costs several milliseconds at every start
// and finds nothing; and an icon given file names loads every image format
// plugin to tell what the files hold. These are PNG files, read as such.
// Null for other icons, or should the pictures be gone.
QIcon StylePictures(QStyle::StandardPixmap which)
{
    const QString base = QStringLiteral(":/qt-project.org/styles/commonstyle/images/");
    const char* closed = which == QStyle::SP_DirIcon ? "dirclosed" : which == QStyle::SP_FileIcon ? "file" : nullptr;
    if (closed == nullptr)
        return {};
    QIcon icon;
    const auto add = [&icon, &base](const char* name, int size, QIcon::State state) {
        QImageReader reader(
            base + QLatin1String(name) + QLatin1Char('-') + QString::number(size) + QStringLiteral(".png"), "png");
        const QImage image = reader.read();
        if (image.isNull() || image.size() != QSize(size, size))
            return false;
        icon.addPixmap(QPixmap::fromImage(image), QIcon::Normal, state);
        return true;
    };
    for (const int size : {16, 32, 128}) {
        if (!add(closed, size, QIcon::Off) || (which == QStyle::SP_DirIcon && !add("diropen", size, QIcon::On)))
            return {};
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

QIcon TextFileIcon(const std::string& extension)
{
    if (!HasDesktopIconTheme())
        return DesktopIcon({}, QStyle::SP_FileIcon);
    const QMimeDatabase types;
    const QMimeType type =
        types.mimeTypeForFile(QStringLiteral("x.") + QString::fromUtf8(extension), QMimeDatabase::MatchExtension);
    if (type.isValid() && type.inherits(QStringLiteral("text/plain"))) {
        for (const QString& name : {type.iconName(), type.genericIconName()}) {
            const QIcon icon = QIcon::fromTheme(name);
            if (!icon.isNull())
                return icon;
        }
    }
    return DesktopIcon({"text-x-generic", "text-plain"}, QStyle::SP_FileIcon);
}

} // namespace platform
