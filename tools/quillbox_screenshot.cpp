// Saves a picture of one X window, by id, as PNG: for headless runs and docs.
#include "platform/toolkit_platform.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: quillbox-screenshot WINDOW-ID FILE.png\n");
        return 2;
    }
    // Window ids are X11's: the X display, whatever the desktop would pick.
    const platform::ToolkitPlatform display = platform::ChooseToolkitPlatform();
    if (!display.usable) {
        std::fprintf(stderr, "%s\n", display.problem.c_str());
        return 1;
    }
    platform::ToolkitArguments toolkitArguments(argc, argv, display);
    QGuiApplication app(toolkitArguments.Count(), toolkitArguments.Values());
    bool ok = false;
    const WId window = QString::fromLatin1(argv[1]).toULongLong(&ok, 0);
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!ok || screen == nullptr) {
        std::fprintf(stderr, "quillbox-screenshot: no window or no screen\n");
        return 1;
    }
    const QPixmap picture = screen->grabWindow(window);
    if (picture.isNull() || !picture.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "quillbox-screenshot: could not grab or save\n");
        return 1;
    }
    return 0;
}
