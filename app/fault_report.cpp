// The report of an unexpected fault, shown by a fresh Quillbox process.
#include "app/fault_report.h"

#include "platform/clipboard.h"
#include "platform/window_system.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <cstdint>

namespace {

// How often, and for how long, the report asks to be the active window.
constexpr int kFrontRequestMs = 50;
constexpr int kMostFrontRequests = 60;

} // namespace

int ReportUnexpectedError(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString description = argc > 2 ? QString::fromUtf8(argv[2]) : QStringLiteral("Unknown error code");
    const QString line = argc > 3 ? QString::fromUtf8(argv[3]) : QStringLiteral("-1");
    // Qt breaks lines at "\n" alone; the clipboard keeps the exact CR LF text.
    const QString text = QStringLiteral("An unexpected error has occurred!\nMessage: ") + description
        + QStringLiteral("\nLine: ") + line + QStringLiteral("\n\nThe error message is copied to the clipboard!");
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Quillbox - Error"), text, QMessageBox::Ok);
    // The report opens over the faulted Quillbox, whose window no longer
    // answers and would stay in front of it. Once the window manager has
    // taken the report, it is asked for the foreground until it has it.
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.show();
    const auto window = static_cast<std::uint32_t>(box.winId());
    QTimer front;
    int asked = 0;
    QObject::connect(&front, &QTimer::timeout, &box, [&] {
        if (platform::TopLevelWindowOf(platform::ActiveWindow()) == platform::TopLevelWindowOf(window)
            || ++asked > kMostFrontRequests)
            front.stop();
        else
            platform::BringToFront(window);
    });
    front.start(kFrontRequestMs);
    box.exec();
    platform::SetClipboardText(QStringLiteral("Message: ") + description + QStringLiteral("\r\nLine: ") + line);
    platform::KeepClipboardAfterExit();
    return 0;
}
