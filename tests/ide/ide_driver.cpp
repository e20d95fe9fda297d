// Drives the IDE bridge and the clipboard from the command line, for the end-to-end tests.
#include "ide/ide_bridge.h"
#include "platform/clipboard.h"
#include "platform/keyboard.h"
#include "platform/toolkit_platform.h"

#include <QApplication>
#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Runs one bridge or clipboard operation per process and reports it as text on stdout plus an exit
// status. main first lets the process serve as the clipboard keeper, then settles the display,
// builds the QApplication and picks the operation from argv[1]. Status 0 says only that the
// command ran: a failed paste or copy shows in the printed line. Status 1 is an unusable display,
// 2 wrong usage and 3 a clipboard that could not be read whole.
const char* OutcomeName(PasteOutcome outcome)
{
    switch (outcome) {
    case PasteOutcome::Pasted: return "pasted";
    case PasteOutcome::NotATool: return "not-a-tool";
    case PasteOutcome::ClipboardNotTaken: return "clipboard-not-taken";
    case PasteOutcome::IdeNotActivated: return "ide-not-activated";
    case PasteOutcome::KeysNotSent: return "keys-not-sent";
    case PasteOutcome::KeysHeld: return "keys-held";
    }
    return "?";
}

// Returns the status as well as printing, so main can leave with it directly. A known command with
// too few arguments ends here too, because main tests argc in the same condition as the name.
int Usage()
{
    std::fputs("usage: ide-driver paste TEXT [RETRY_MS [FETCH_MS]] | copy TEXT | copy-file PATH | read (status 3: "
               "unknown) | key-state | run-or-open TARGET\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    // Comes before any display or Qt set-up: a process started as the keeper returns from here and
    // never looks at the commands.
    if (platform::IsClipboardKeeperInvocation(argc, argv))
        return platform::RunClipboardKeeper(argc, argv);
    // The same display as Quillbox's, whatever the desktop would pick.
    const platform::ToolkitPlatform display = platform::ChooseToolkitPlatform();
    if (!display.usable) {
        std::fprintf(stderr, "%s\n", display.problem.c_str());
        return 1;
    }
    // QApplication refers to the count and the array for its whole life, so their owner is
    // declared first and destroyed last. The commands below still read the original argv.
    platform::ToolkitArguments toolkitArguments(argc, argv, display);
    QApplication app(toolkitArguments.Count(), toolkitArguments.Values());
    if (argc < 2)
        return Usage();
    const std::string command = argv[1];
    if (command == "paste" && argc >= 3) {
        PasteLimits limits;
        // A limit that is not given keeps its default from PasteLimits. atoi turns text without a
        // number into 0, so "paste hi abc" sets retryMs to 0.
        if (argc >= 4)
            limits.retryMs = std::atoi(argv[3]);
        if (argc >= 5)
            limits.fetchMs = std::atoi(argv[4]);
        const PasteResult result = PasteIntoIde(QString::fromUtf8(argv[2]), limits);
        std::printf("outcome=%s wrote=%d fetched=%d\n", OutcomeName(result.outcome), result.wroteClipboard ? 1 : 0,
                    result.textFetched ? 1 : 0);
    } else if (command == "copy" && argc >= 3) {
        std::printf("copied=%d\n", platform::SetClipboardText(QString::fromUtf8(argv[2])) ? 1 : 0);
    } else if (command == "copy-file" && argc >= 3) {
        QFile file(QString::fromLocal8Bit(argv[2]));
        const bool opened = file.open(QIODevice::ReadOnly);
        // If the file does not open, && skips the clipboard call: its text stays as it was and
        // "copied=0" is printed.
        const bool copied = opened && platform::SetClipboardText(QString::fromUtf8(file.readAll()));
        std::printf("copied=%d\n", copied ? 1 : 0);
    } else if (command == "read") {
        // Exit status 3: the text is unknown (it did not arrive whole).
        QString read;
        const bool known = platform::ReadClipboardText(read);
        const QByteArray text = read.toUtf8();
        // Written by length and without an added line end, so a NUL inside the text does not cut
        // it and the output is exactly its UTF-8 bytes.
        std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), stdout);
        if (!known) {
            std::fflush(stdout);
            return 3;
        }
    } else if (command == "key-state") {
        std::printf("control=%d v=%d\n", platform::KeyIsDown(platform::Key::Control) ? 1 : 0,
                    platform::KeyIsDown(platform::Key::V) ? 1 : 0);
    } else if (command == "run-or-open" && argc >= 3) {
        RunOrOpen(argv[2]);
    } else {
        return Usage();
    }
    std::fflush(stdout);
    platform::KeepClipboardAfterExit();
    return 0;
}
