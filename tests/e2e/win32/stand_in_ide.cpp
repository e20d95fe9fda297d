// A stand-in for the IDE under Wine: a main window with a Scintilla editor in
// its own native window. It writes "main editor x y width height" (the two
// window handles and the editor's screen rectangle) to the status file named
// first, and the editor's whole text to that name + ".text" whenever it changes.
#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QSaveFile>
#include <QStatusBar>
#include <QTimer>

namespace {

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(bytes);
        file.commit();
    }
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString status = QString::fromLocal8Bit(argv[1]);

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Stand-in IDE"));
    auto* editor = new QsciScintilla(&window);
    editor->setUtf8(true);
    editor->setText(QStringLiteral("; scratch\n"));
    window.setCentralWidget(editor);
    // Bars above and below, as the IDE has: the editor is not the window's client area.
    window.menuBar()->addMenu(QStringLiteral("File"));
    window.statusBar()->showMessage(QStringLiteral("Ready"));
    window.setGeometry(120, 140, 900, 640);
    // The IDE's editor is a window of its own, whose handle tools are given.
    editor->setAttribute(Qt::WA_NativeWindow);
    QObject::connect(editor, &QsciScintilla::textChanged,
                     [&] { WriteFile(status + QStringLiteral(".text"), editor->text().toUtf8()); });
    window.show();
    window.activateWindow();
    editor->setFocus();

    // Reported once the window is shown, placed and laid out.
    QTimer::singleShot(300, [&] {
        const QPoint origin = editor->mapToGlobal(QPoint(0, 0));
        WriteFile(status,
                  QByteArray::number(static_cast<qulonglong>(window.winId())) + ' '
                      + QByteArray::number(static_cast<qulonglong>(editor->winId())) + ' '
                      + QByteArray::number(origin.x()) + ' ' + QByteArray::number(origin.y()) + ' '
                      + QByteArray::number(editor->width()) + ' ' + QByteArray::number(editor->height()) + '\n');
    });
    return app.exec();
}
