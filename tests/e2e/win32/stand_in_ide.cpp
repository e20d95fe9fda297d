// A stand-in for the IDE under Wine: a main window with a Scintilla editor in
// its own native window. It writes "main editor x y width height" (the two
// window handles and the editor's screen rectangle in device pixels, as the
// IDE's handle gives it to a tool) to the status file named first, and the
// editor's whole text to that name + ".text" whenever it changes.
#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QSaveFile>
#include <QStatusBar>
#include <QTimer>

#include <windows.h>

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
    // Small enough to stay on the screen at 200 %.
    window.setGeometry(60, 60, 640, 480);
    // The IDE's editor is a window of its own, whose handle tools are given.
    editor->setAttribute(Qt::WA_NativeWindow);
    QObject::connect(editor, &QsciScintilla::textChanged,
                     [&] { WriteFile(status + QStringLiteral(".text"), editor->text().toUtf8()); });
    window.show();
    window.activateWindow();
    editor->setFocus();

    // Reported once the window is shown, placed and laid out. The rectangle
    // is what a tool reads through the handle: on a scaled screen Qt's own
    // geometry of the editor is in scaled pixels.
    QTimer::singleShot(300, [&] {
        RECT rect{};
        GetWindowRect(reinterpret_cast<HWND>(editor->winId()), &rect);
        WriteFile(status,
                  QByteArray::number(static_cast<qulonglong>(window.winId())) + ' '
                      + QByteArray::number(static_cast<qulonglong>(editor->winId())) + ' '
                      + QByteArray::number(rect.left) + ' ' + QByteArray::number(rect.top) + ' '
                      + QByteArray::number(rect.right - rect.left) + ' ' + QByteArray::number(rect.bottom - rect.top)
                      + '\n');
    });
    return app.exec();
}
