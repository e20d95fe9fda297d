// The report of an unexpected fault, shown by a fresh Quillbox process.
#include "app/fault_report.h"

#include "platform/clipboard.h"

#include <QApplication>
#include <QMessageBox>

int ReportUnexpectedError(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString description = argc > 2 ? QString::fromUtf8(argv[2]) : QStringLiteral("Unknown error code");
    const QString line = argc > 3 ? QString::fromUtf8(argv[3]) : QStringLiteral("-1");
    // Qt breaks lines at "\n" alone; the clipboard keeps the exact CR LF text.
    const QString text = QStringLiteral("An unexpected error has occurred!\nMessage: ") + description
        + QStringLiteral("\nLine: ") + line + QStringLiteral("\n\nThe error message is copied to the clipboard!");
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Quillbox - Error"), text, QMessageBox::Ok);
    box.exec();
    platform::SetClipboardText(QStringLiteral("Message: ") + description + QStringLiteral("\r\nLine: ") + line);
    platform::KeepClipboardAfterExit();
    return 0;
}
