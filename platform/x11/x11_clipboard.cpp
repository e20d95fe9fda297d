// The desktop clipboard's text: served from Quillbox's own X connection, or Qt's clipboard off X11.
#include "platform/clipboard.h"

#include "platform/x11/posix_detached_start.h"
#include "platform/x11/x11_clipboard_selection.h"
#include "platform/x11/x11_private_connection.h"

#include <QClipboard>
#include <QGuiApplication>

#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>

namespace platform {
namespace {

// An owner that has not answered in this time is taken to hold nothing.
constexpr int kAnswerLimitMs = 1000;
// A text that is still arriving after this time, or is larger than this, is
// given up: an owner can stream without end, and the paste that reads the
// clipboard keeps to the same two seconds for each of its own steps.
constexpr int kFetchLimitMs = 2000;
constexpr std::size_t kMostFetchedBytes = std::size_t{32} << 20;
// How long the ending process waits for the helper to take the clipboard
// (it took about 40 ms when measured) and for transfers still going on.
constexpr int kHandOverLimitMs = 2000;

x11::ClipboardSelection* Selection()
{
    x11::PrivateConnection* connection = x11::Private();
    return connection != nullptr ? connection->clipboard : nullptr;
}

// The text goes to the helper in a file only the user can read; the helper
// deletes it as soon as it has read it.
std::string WriteHandOverFile(const std::string& bytes)
{
    const char* folder = std::getenv("TMPDIR");
    std::string path =
        std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/quillbox-clipboard-XXXXXX";
    const int fd = ::mkstemp(path.data());
    if (fd < 0)
        return {};
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written <= 0) {
            ::close(fd);
            ::unlink(path.c_str());
            return {};
        }
        done += static_cast<std::size_t>(written);
    }
    ::close(fd);
    return path;
}

std::string OwnExecutable()
{
    char buffer[4096];
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    return length > 0 && static_cast<std::size_t>(length) < sizeof buffer
        ? std::string(buffer, static_cast<std::size_t>(length))
        : std::string();
}

// Text that Qt itself put on the clipboard (a copy from a Scintilla view, say).
// Asking Qt's connection from ours would wait for Qt's event loop, which does
// not run while we wait: so that text is taken from Qt directly.
bool QtOwnsClipboard()
{
    return qGuiApp != nullptr && QGuiApplication::clipboard()->ownsClipboard();
}

} // namespace

// Shared with the helper's side: the argument that marks its invocation.
extern const char kClipboardKeeperArgument[];
const char kClipboardKeeperArgument[] = "--quillbox-clipboard-keeper";

bool ReadClipboardText(QString& text)
{
    text.clear();
    if (QtOwnsClipboard()) {
        text = QGuiApplication::clipboard()->text();
        return true;
    }
    if (x11::ClipboardSelection* selection = Selection()) {
        std::string utf8;
        const bool known = selection->FetchText({kAnswerLimitMs, kFetchLimitMs, kMostFetchedBytes}, utf8);
        selection->Pump(0);
        text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
        return known;
    }
    if (qGuiApp != nullptr)
        text = QGuiApplication::clipboard()->text();
    return true;
}

QString ClipboardText()
{
    QString text;
    ReadClipboardText(text);
    return text;
}

bool SetClipboardText(const QString& text)
{
    if (x11::ClipboardSelection* selection = Selection()) {
        const bool owned = selection->Own(text.toStdString());
        selection->Pump(0);
        return owned;
    }
    if (qGuiApp == nullptr)
        return false;
    QGuiApplication::clipboard()->setText(text);
    return true;
}

void WaitServingClipboard(int milliseconds)
{
    if (x11::ClipboardSelection* selection = Selection()) {
        selection->Pump(milliseconds);
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

int ClipboardFetchCount()
{
    x11::ClipboardSelection* selection = Selection();
    return selection != nullptr ? selection->FetchCount() : 0;
}

void KeepClipboardAfterExit()
{
    x11::ClipboardSelection* selection = Selection();
    if (selection == nullptr)
        return;
    // Qt hands its clipboard on only to a clipboard manager: take it over first.
    if (QtOwnsClipboard())
        selection->Own(QGuiApplication::clipboard()->text().toStdString());
    selection->Pump(0);
    if (selection->Owns() && selection->CurrentOwner() == selection->Window()) {
        const std::string program = OwnExecutable();
        const std::string file = WriteHandOverFile(selection->OwnedText());
        if (!program.empty() && !file.empty()) {
            if (!posix::StartDetached(program, {kClipboardKeeperArgument, file, std::to_string(selection->Window())}))
                ::unlink(file.c_str());
        } else if (!file.empty()) {
            ::unlink(file.c_str());
        }
    }
    // The helper takes over with a SelectionClear to us; until then, and
    // until pieces of a large text still on their way have gone, we serve.
    auto handedOver = [selection] { return !selection->Owns() && !selection->IsSending(); };
    if (!handedOver())
        selection->PumpUntil(kHandOverLimitMs, handedOver);
}

} // namespace platform
