// The yardstick for start-up: the least a Qt program with one QScintilla editor does before its first frame.
#include <QApplication>
#include <Qsci/qsciscintilla.h>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QsciScintilla editor;
    editor.setWindowTitle(QStringLiteral("Bare editor"));
    editor.resize(800, 600);
    editor.show();
    return app.exec();
}
