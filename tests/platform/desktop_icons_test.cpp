// The icons the tree takes when the desktop has no icon theme.
#include "platform/desktop_icons.h"

#include <QApplication>
#include <QImage>
#include <gtest/gtest.h>

namespace {

// Pixels, so that two icons built differently compare equal when they look the same.
QImage Picture(const QIcon& icon, int size, QIcon::State state)
{
    return icon.pixmap(QSize(size, size), 1.0, QIcon::Normal, state).toImage().convertToFormat(QImage::Format_ARGB32);
}

TEST(DesktopIcons, WithoutAThemeTheFolderAndFileAreTheStylesOwnPictures)
{
    const QString theme = QIcon::themeName();
    QIcon::setThemeName(QStringLiteral("hicolor"));
    ASSERT_FALSE(platform::HasDesktopIconTheme());
    for (const QStyle::StandardPixmap which : {QStyle::SP_DirIcon, QStyle::SP_FileIcon}) {
        const QIcon ours = platform::DesktopIcon({"folder"}, which);
        const QIcon style = QApplication::style()->standardIcon(which);
        for (const int size : {16, 22, 32, 64, 128}) {
            for (const QIcon::State state : {QIcon::Off, QIcon::On}) {
                SCOPED_TRACE(testing::Message() << "icon " << which << " size " << size << " state " << state);
                const QImage expected = Picture(style, size, state);
                ASSERT_FALSE(expected.isNull());
                EXPECT_EQ(Picture(ours, size, state), expected);
            }
        }
    }
    QIcon::setThemeName(theme);
}

} // namespace
