// Time of a paste into a real editor, from the paste command until the user's clipboard text is back.
#include "bench/median.h"
#include "ide/ide_bridge.h"
#include "platform/clipboard.h"

#include <QApplication>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// Each run puts a known text on the clipboard from a separate xclip process, times one
// PasteIntoIde call, and then compares the clipboard with that text. The clipboard is offered anew
// before each timing, so every run starts from text owned by another program. The clock stops
// before the comparison, so the benchmark's own clipboard read is not in the figure. A failed run
// ends the program with 1, and no median is printed.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// The last two bytes are one non-ASCII character in UTF-8, so a restore that damages the encoding
// fails the comparison in main.
const char kUserText[] = "the user's own clipboard text \xC3\xA9";
const char kIncludeLine[] = "XIncludeFile \"/library/Net Tools/Socket.pbi\"";

// xclip keeps serving the text in the background until another program
// takes the clipboard, as the user's own program would.
bool OfferFromAnotherProgram(const std::string& text)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[0], 0);
    // xclip reads until end of file. If the child kept its own copy of the write end, that end of
    // file would not come, and the waitpid below would hang.
    posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    char* args[] = {const_cast<char*>("xclip"), const_cast<char*>("-i"), const_cast<char*>("-selection"),
                    const_cast<char*>("clipboard"), nullptr};
    pid_t pid = 0;
    const bool started = posix_spawnp(&pid, "xclip", &actions, nullptr, args, environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[0]);
    if (started && write(pipeEnds[1], text.data(), text.size()) != static_cast<ssize_t>(text.size()))
        std::fprintf(stderr, "xclip took less than the whole text\n");
    // Closing the last write end tells xclip that the text is complete, so this must come before
    // the wait.
    close(pipeEnds[1]);
    if (!started)
        return false;
    int status = 0;
    waitpid(pid, &status, 0); // the serving copy has forked off by now
    // The exit of the first xclip process does not show that the text can be read yet, so the
    // clipboard is polled every 10 ms for up to 10 seconds.
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < deadline) {
        if (platform::ClipboardText() == QString::fromUtf8(text.c_str()))
            return true;
        usleep(10000);
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    // bench_paste EDITOR_WINDOW [RUNS]
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_paste EDITOR_WINDOW [RUNS]\n");
        return 2;
    }
    setenv("PB_TOOL_MainWindow", argv[1], 1);
    // atoi gives 0 for a word that is not a number, which max raises to one run.
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 9;
    QApplication app(argc, argv);

    std::vector<double> times;
    int fetched = 0;
    for (int i = 0; i < runs; ++i) {
        if (!OfferFromAnotherProgram(kUserText)) {
            std::fprintf(stderr, "xclip did not take the clipboard\n");
            return 1;
        }
        const auto start = Clock::now();
        const PasteResult result = PasteIntoIde(QString::fromUtf8(kIncludeLine));
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (result.outcome != PasteOutcome::Pasted || platform::ClipboardText() != QString::fromUtf8(kUserText)) {
            std::fprintf(stderr, "run %d: the paste failed or the clipboard was not restored\n", i + 1);
            return 1;
        }
        // A run in which the editor did not fetch the text still counts towards the median; the
        // total is printed beside the times.
        fetched += result.textFetched ? 1 : 0;
        times.push_back(ms);
    }
    std::printf("paste runs:");
    for (double t : times)
        std::printf(" %.1f", t);
    std::printf(" (editor fetched the text in %d of %d)\n", fetched, runs);
    std::printf("paste-ms: %.1f\n", Median(times));
    return 0;
}
