// Quillbox's start-up and main loop.
#include "app/application.h"

#include <QApplication>

int RunQuillbox(int argc, char** argv)
{
    QApplication app(argc, argv);
    return 0;
}
