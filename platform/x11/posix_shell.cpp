// Starting programs directly and opening paths and addresses with the desktop's opener.
#include "platform/shell.h"

#include "platform/x11/posix_detached_start.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

bool IsExecutableFile(const std::string& path)
{
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)
        && ::access(path.c_str(), X_OK) == 0;
}

// A web address keeps its own form; anything else is taken as a local path.
QUrl UrlOf(const std::string& target)
{
    struct stat info {};
    const QString text = QFile::decodeName(QByteArray::fromStdString(target));
    if (::stat(target.c_str(), &info) != 0) {
        const QUrl url(text, QUrl::TolerantMode);
        // A scheme of one letter would be a drive, not a protocol.
        if (url.isValid() && url.scheme().size() > 1)
            return url;
    }
    return QUrl::fromLocalFile(QFileInfo(text).absoluteFilePath());
}

// How long after its start the opener's failure is still the answer to the
// user's request. An opener that finds no application says so at once; one
// that runs the application in its own foreground returns when that ends,
// and whatever it says then is no news about the request.
constexpr qint64 kFailureCountsMs = 10000;

// Hands the address to the desktop's opener. xdg-open is started as our child
// and its exit status watched from the event loop, never waited for: it may
// run the application itself and return only when that is closed. Without
// xdg-open Qt's own search for a launcher decides, at once.
bool OpenUrl(const QUrl& url, OpenFailedLater failedLater)
{
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty())
        return QDesktopServices::openUrl(url);

    // The process object is never deleted while the opener runs: that would
    // kill it. It deletes itself once the opener has ended and been reaped;
    // one still running when Quillbox ends lives on by itself.
    auto* process = new QProcess;
    process->setProgram(opener);
    process->setArguments({QString::fromLatin1(url.toEncoded())});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->setChildProcessModifier([] {
        ::setsid();
        posix::PrepareChildForExec();
    });
    process->start();
    if (process->state() == QProcess::NotRunning) {
        delete process;
        return false;
    }

    auto tell = std::make_shared<OpenFailedLater>(std::move(failedLater));
    QElapsedTimer started;
    started.start();
    // Told from the event loop, not from inside the process's signal: the
    // message may run a dialog of its own.
    auto failed = [tell, started] {
        if (*tell && started.elapsed() < kFailureCountsMs)
            QTimer::singleShot(0, QCoreApplication::instance(), std::move(*tell));
        *tell = nullptr;
    };
    QObject::connect(process, &QProcess::finished, process, [process, failed](int code, QProcess::ExitStatus status) {
        if (status != QProcess::NormalExit || code != 0)
            failed();
        process->deleteLater();
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [process, failed](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            failed();
            process->deleteLater();
        }
    });
    return true;
}

} // namespace

bool StartProgram(const std::string& path)
{
    return IsExecutableFile(path) && posix::StartDetached(path, {});
}

bool StartProgramWith(const std::string& program, const std::string& argument)
{
    return IsExecutableFile(program) && posix::StartDetached(program, {argument});
}

bool OpenFileWithDesktop(const std::string& path, OpenFailedLater failedLater)
{
    if (path.empty())
        return false;
    const QString name = QFile::decodeName(QByteArray::fromStdString(path));
    return OpenUrl(QUrl::fromLocalFile(QFileInfo(name).absoluteFilePath()), std::move(failedLater));
}

bool OpenWithDesktop(const std::string& target, OpenFailedLater failedLater)
{
    if (target.empty())
        return false;
    return OpenUrl(UrlOf(target), std::move(failedLater));
}

} // namespace platform
