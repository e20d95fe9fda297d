// Starting programs directly and opening paths and addresses with the desktop's opener.
#include "platform/shell.h"

#include "platform/x11/posix_detached_start.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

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

} // namespace

bool StartProgram(const std::string& path)
{
    return IsExecutableFile(path) && posix::StartDetached(path, {});
}

bool StartProgramWith(const std::string& program, const std::string& argument)
{
    return IsExecutableFile(program) && posix::StartDetached(program, {argument});
}

bool OpenFileWithDesktop(const std::string& path)
{
    if (path.empty())
        return false;
    const QString name = QFile::decodeName(QByteArray::fromStdString(path));
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(name).absoluteFilePath()));
}

bool OpenWithDesktop(const std::string& target)
{
    if (target.empty())
        return false;
    return QDesktopServices::openUrl(UrlOf(target));
}

} // namespace platform
