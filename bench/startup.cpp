// Time from process start to the first painted frame: Quillbox as an IDE tool next to two yardsticks, a
// bare QScintilla window and a plain Qt program that shows the same first frame as Quillbox.
//
// Both programs are watched from outside by the same X client. It listens for
// every new top-level window and puts a DAMAGE object on it before the program
// can draw; the first damage report on a large window of the started process is
// its first painted frame. Qt creates its windows without a background, so the
// server paints nothing into them by itself: the first damage is the program's
// own frame reaching the screen.
#include "bench/median.h"
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kFolders = 100;
constexpr int kEntriesPerFolder = 100; // 10,000 entries
constexpr int kSelectedFolder = 50;
constexpr int kSelectedLines = 5000;
constexpr int kExampleLines = 300;
constexpr int kWindowWidth = 800;
constexpr int kWindowHeight = 600;
constexpr int kMinimumFrameSide = 300; // smaller windows (menus, tips) are not the main window
constexpr int kTimeoutMs = 30000;

// The DAMAGE extension spoken directly over xcb: three requests and one event
// need no client library of their own.
xcb_extension_t g_damageExtension = {"DAMAGE", 0};

// The fields follow the wire layout, so their order and sizes must not change. xcb fills in the
// first four bytes (major, minor and length) when it sends the request.
struct DamageQueryVersionRequest {
    std::uint8_t major = 0;
    std::uint8_t minor = 0;
    std::uint16_t length = 0;
    std::uint32_t clientMajor = 1;
    std::uint32_t clientMinor = 1;
};

struct DamageCreateRequest {
    std::uint8_t major = 0;
    std::uint8_t minor = 1;
    std::uint16_t length = 0;
    std::uint32_t damage = 0;
    std::uint32_t drawable = 0;
    // Nothing here subtracts the damage again, so it stays non-empty and a window gives one report
    // at most.
    std::uint8_t level = 3; // one report when the damage first becomes non-empty
    std::uint8_t pad[3] = {};
};

// Laid over the 32 bytes of a core X event: 16 bytes of named fields and 16 that are not read
// here.
struct DamageNotifyEvent {
    std::uint8_t responseType;
    std::uint8_t level;
    std::uint16_t sequence;
    std::uint32_t drawable;
    std::uint32_t damage;
    std::uint32_t timestamp;
    std::uint8_t rest[16];
};

// Sends one request struct and returns its sequence number, which xcb_wait_for_reply needs. An
// error from a request without a reply arrives in the event queue with type 0, which the event
// loops pass over; this covers a window that is gone before its damage object is made.
template <typename Request>
unsigned SendDamageRequest(xcb_connection_t* c, Request& request, bool hasReply)
{
    // xcb_send_request uses the two entries before the pointer it is given for itself, so the
    // request starts at index 2 and the first two stay unset.
    iovec parts[4];
    parts[2].iov_base = &request;
    parts[2].iov_len = sizeof request;
    parts[3].iov_base = nullptr;
    // Requests are padded to a multiple of four bytes. The structs here are 12 and 16 bytes long
    // and need none; one of 14 bytes would give 2.
    parts[3].iov_len = (-sizeof request) & 3;
    xcb_protocol_request_t info{2, &g_damageExtension, request.minor, static_cast<std::uint8_t>(hasReply ? 0 : 1)};
    return xcb_send_request(c, hasReply ? XCB_REQUEST_CHECKED : 0, parts + 2, &info);
}

std::string Text(const fs::path& path)
{
    return path.string();
}

void WriteText(const fs::path& path, const std::string& text)
{
    // Binary mode keeps the "\r\n" line ends as they are passed in.
    std::ofstream(path, std::ios::binary) << text;
}

// A PureBasic source of the given number of lines, made of procedures with
// nested blocks, comments, strings and constants, as a real snippet has.
std::string MakeSource(int lines)
{
    // Each row is a printf format, so a literal percent sign is doubled. Rows without %d ignore
    // the arguments; a row with more than two would need more of them in the call below.
    static const char* const kBlock[] = {
        "; Block %d: parses one record",
        "Procedure.i ReadRecord%d(*buffer.Record, size.i = 64, name$ = \"record\")",
        "  Protected total.i, k.i",
        "  If *buffer And size > 0 ; only real records",
        "    While k < size",
        "      total + *buffer\\values[k] * 2 + #Offset_%d - @name$",
        "      Select k %% 3",
        "        Case 0 : Debug \"zero\"",
        "        Default : k + 1",
        "      EndSelect",
        "      k + 1",
        "    Wend",
        "  EndIf",
        "  ProcedureReturn total",
        "EndProcedure",
        "",
    };
    std::string text;
    char line[256];
    for (int i = 0; i < lines; ++i) {
        const int block = i / 16;
        std::snprintf(line, sizeof line, kBlock[i % 16], block, block);
        text += line;
        text += "\r\n";
    }
    return text;
}

// Owns the temporary folder and deletes it at the end of its life. A copy would delete the same
// folder, so it is handed on by reference. The error code keeps a failed removal from throwing out
// of the destructor.
struct Fixture {
    fs::path folder;
    fs::path home;
    fs::path library;
    ~Fixture()
    {
        std::error_code ignored;
        if (!folder.empty())
            fs::remove_all(folder, ignored);
    }
};

std::string SelectedFolderName()
{
    char name[64];
    std::snprintf(name, sizeof name, "Topic%03d", kSelectedFolder);
    return name;
}

// The library's items in scan order are each folder followed by its entries,
// so the first entry of folder f is item f * (entries + 1) + 1.
bool MakeFixture(Fixture& fixture, const std::string& prefs)
{
    // Services that the programs wake up (the accessibility bus) may still
    // write into the home folder after the fixture is gone: bench.sh hands
    // over a TMPDIR that it removes once the X server has ended.
    const char* tmp = std::getenv("TMPDIR");
    // mkdtemp replaces the six X's in place, so the string holds the real path afterwards. An
    // empty TMPDIR counts as unset.
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/quillbox-bench-startup-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
        return false;
    // Stored before anything is written, so a later failure still leaves the destructor a folder
    // to remove.
    fixture.folder = pattern;
    fixture.home = fixture.folder / "home";
    fixture.library = fixture.folder / "library";
    fs::create_directories(fixture.home / ".purebasic");
    char name[64];
    for (int f = 0; f < kFolders; ++f) {
        std::snprintf(name, sizeof name, "Topic%03d", f);
        const fs::path folder = fixture.library / name;
        fs::create_directories(folder);
        for (int e = 0; e < kEntriesPerFolder; ++e) {
            std::snprintf(name, sizeof name, "Snippet%02d.%s", e, e % 2 ? "pbi" : "pb");
            WriteText(folder / name, "; snippet " + std::to_string(f * kEntriesPerFolder + e) + "\r\n");
        }
    }
    std::snprintf(name, sizeof name, "Topic%03d", kSelectedFolder);
    // Replaces the one-line Snippet00.pb that the loop wrote, so the number of entries stays the
    // same.
    WriteText(fixture.library / name / "Snippet00.pb", MakeSource(kSelectedLines));
    WriteText(fixture.library / name / "Snippet00_Example.pb",
              "XIncludeFile \"Snippet00.pb\"\r\n" + MakeSource(kExampleLines));
    // With 100 entries a folder takes 101 items. Folders 0 to 49 fill items 0 to 5049, the
    // selected folder is 5050, and its first entry is 50 * 101 + 1 = 5051.
    const int selected = kSelectedFolder * (kEntriesPerFolder + 1) + 1;
    WriteText(fixture.home / ".purebasic" / "Quillbox.ini",
              "SplitterGadget = 300\r\nPanelGadgetState = 0\r\nOnDoubleclick = 2\r\nTreeListGadgetState = "
                  + std::to_string(selected) + "\r\n");
    if (!prefs.empty()) {
        std::error_code error;
        // The copy is made only when a path was given; if it fails, the whole fixture fails,
        // rather than measuring without the wanted preferences.
        fs::copy_file(prefs, fixture.home / ".purebasic" / "purebasic.prefs", error);
        if (error)
            return false;
    }
    return true;
}

// Holds the one X connection that sees every measured program. Connect must succeed before the
// other public methods are called, since they use the connection, the root window, the event
// number and the atom that it sets.
class Observer {
public:
    ~Observer()
    {
        // xcb_connect returns an object even when it fails, and that too has to be released here.
        if (c_ != nullptr)
            xcb_disconnect(c_);
    }

    bool Connect()
    {
        c_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(c_))
            return false;
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        // This reply belongs to xcb and must not be freed, unlike the other replies in this class.
        const xcb_query_extension_reply_t* damage = xcb_get_extension_data(c_, &g_damageExtension);
        if (damage == nullptr || !damage->present) {
            std::fprintf(stderr, "the X server has no DAMAGE extension\n");
            return false;
        }
        // The server assigns extension event numbers at run time. The damage report is the
        // extension's first event, so its number is the base itself.
        damageEvent_ = damage->first_event;
        DamageQueryVersionRequest version;
        xcb_generic_error_t* error = nullptr;
        // The extension requires the version exchange before its other requests. Only success
        // matters here, so the reply is freed unread.
        free(xcb_wait_for_reply(c_, SendDamageRequest(c_, version, true), &error));
        if (error != nullptr) {
            free(error);
            return false;
        }
        pidAtom_ = Atom("_NET_WM_PID");
        // Makes the server report each new child of the root window. Without it no window would be
        // tracked and every run would time out.
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(c_, root_, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(c_);
        return true;
    }

    // A plain mapped window playing the IDE's editor, the size of the bare window.
    std::uint32_t MakeStandInEditor()
    {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
        const std::uint32_t window = xcb_generate_id(c_);
        // The values must stand in the order of their mask bits: the background pixel first, then
        // the event mask.
        const std::uint32_t values[] = {screen->white_pixel, XCB_EVENT_MASK_STRUCTURE_NOTIFY};
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, window, root_, 200, 150, kWindowWidth, kWindowHeight, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK,
                          values);
        const char title[] = "scratch.pb - Stand-in editor";
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, sizeof title - 1,
                            title);
        xcb_map_window(c_, window);
        xcb_flush(c_);
        // A window manager may take over the mapping, so the window counts as ready only when the
        // server reports it mapped. An X window id is not 0, which leaves 0 free to mean failure.
        const auto deadline = Clock::now() + std::chrono::milliseconds(kTimeoutMs);
        bool mapped = false;
        while (!mapped && Clock::now() < deadline) {
            xcb_generic_event_t* event = NextEvent(deadline);
            // The top bit marks events sent by another client; masking it off leaves the plain
            // event type.
            if (event != nullptr && (event->response_type & 0x7f) == XCB_MAP_NOTIFY
                && reinterpret_cast<xcb_map_notify_event_t*>(event)->window == window)
                mapped = true;
            free(event);
        }
        return mapped ? window : 0;
    }

    // Milliseconds from the start of the program to its first large painted
    // window, or a negative value when none appeared in time.
    double TimeToFirstFrame(const std::vector<std::string>& args, const std::vector<std::string>& env)
    {
        // Events left over from the program killed before would otherwise be handled as part of
        // this run.
        Drain();
        tracked_.clear();
        std::vector<char*> argv;
        // The pointers borrow the strings of args and env, which outlive the spawn. posix_spawn
        // does not search PATH, so the first argument must be a path to the program.
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (const std::string& e : env)
            envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        // Taken before the spawn, so creating the process and loading the program are part of the
        // time.
        const auto start = Clock::now();
        const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0)
            return -1;

        double result = -1;
        const auto deadline = start + std::chrono::milliseconds(kTimeoutMs);
        while (result < 0 && Clock::now() < deadline) {
            xcb_generic_event_t* event = NextEvent(deadline);
            // No event means that the time is up or that the wake-up brought no complete event;
            // the loop condition tells the two apart.
            if (event == nullptr)
                continue;
            // Read before the window is checked, because that check makes round trips to the
            // server that would add to the result.
            const auto when = Clock::now();
            const int type = event->response_type & 0x7f;
            if (type == XCB_CREATE_NOTIFY) {
                const auto* created = reinterpret_cast<xcb_create_notify_event_t*>(event);
                if (created->parent == root_)
                    Track(created->window);
            } else if (type == damageEvent_) {
                const auto* damage = reinterpret_cast<DamageNotifyEvent*>(event);
                // The cheap lookup comes first; only a tracked window costs the server queries.
                // Events that arrive during those queries wait in xcb's queue.
                if (tracked_.count(damage->drawable) != 0 && IsLargeWindowOf(damage->drawable, pid))
                    result = std::chrono::duration<double, std::milli>(when - start).count();
            }
            free(event);
        }
        // The program would run on after its first frame, so it is killed on success and on
        // timeout alike, then reaped so that no zombie stays behind between runs.
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        return result;
    }

private:
    std::uint32_t Atom(const char* name)
    {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            c_, xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
        const std::uint32_t atom = reply != nullptr ? reply->atom : 0;
        free(reply);
        return atom;
    }

    // Called as soon as a new top-level window is reported, since drawing that happens before the
    // damage object exists is not reported.
    void Track(std::uint32_t window)
    {
        DamageCreateRequest create;
        create.damage = xcb_generate_id(c_);
        create.drawable = window;
        SendDamageRequest(c_, create, false);
        // Without the flush the request could stay in xcb's buffer while the program paints.
        xcb_flush(c_);
        tracked_[window] = create.damage;
    }

    // Both replies are null if the window has gone, which counts as no match. The process id keeps
    // out windows of other programs, and both sides must reach the minimum: 800 by 600 passes, 250
    // by 600 does not.
    bool IsLargeWindowOf(std::uint32_t window, pid_t pid)
    {
        xcb_get_property_reply_t* property =
            xcb_get_property_reply(c_, xcb_get_property(c_, 0, window, pidAtom_, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        const bool ours = property != nullptr && xcb_get_property_value_length(property) == 4
            && *static_cast<std::uint32_t*>(xcb_get_property_value(property)) == static_cast<std::uint32_t>(pid);
        free(property);
        if (!ours)
            return false;
        xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(c_, xcb_get_geometry(c_, window), nullptr);
        const bool large =
            geometry != nullptr && geometry->width >= kMinimumFrameSide && geometry->height >= kMinimumFrameSide;
        free(geometry);
        return large;
    }

    // Returns the next event, which the caller must free, or null when none came in time.
    xcb_generic_event_t* NextEvent(Clock::time_point deadline)
    {
        // Waiting for a reply can move events from the socket into xcb's queue. Polling the
        // descriptor first would then sleep although an event is ready.
        if (xcb_generic_event_t* queued = xcb_poll_for_event(c_))
            return queued;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd fd{xcb_get_file_descriptor(c_), POLLIN, 0};
        if (left <= 0 || poll(&fd, 1, static_cast<int>(left)) <= 0)
            return nullptr;
        // The bytes that woke the poll may not hold a complete event, so this can still be null.
        return xcb_poll_for_event(c_);
    }

    void Drain()
    {
        while (xcb_generic_event_t* event = xcb_poll_for_event(c_))
            free(event);
    }

    xcb_connection_t* c_ = nullptr;
    std::uint32_t root_ = 0;
    // No event type equals -1, so nothing passes for a damage report before Connect has run.
    int damageEvent_ = -1;
    std::uint32_t pidAtom_ = 0;
    // Maps each window of the current run to its damage object; only the window ids are looked up.
    std::map<std::uint32_t, std::uint32_t> tracked_;
};

// Gives a path beside this program: "build/bench/bench_startup" and "../quillbox" make
// "build/bench/../quillbox".
std::string NextTo(const char* self, const char* name)
{
    return (fs::path(self).parent_path() / name).string();
}

} // namespace

int main(int argc, char** argv)
{
    // bench_startup [QUILLBOX [BARE [SAME [IDE_PREFS [RUNS]]]]]
    const std::string quillbox = argc > 1 ? argv[1] : NextTo(argv[0], "../quillbox");
    const std::string bare = argc > 2 ? argv[2] : NextTo(argv[0], "bench_startup_bare");
    const std::string same = argc > 3 ? argv[3] : NextTo(argv[0], "bench_startup_same");
    const std::string prefs = argc > 4 ? argv[4] : "";
    const int runs = argc > 5 ? std::max(1, std::atoi(argv[5])) : 11;

    // Declared before the observer and therefore destroyed after it, so the X connection closes
    // before the files go.
    Fixture fixture;
    if (!MakeFixture(fixture, prefs)) {
        std::fprintf(stderr, "could not make the library\n");
        return 1;
    }
    Observer observer;
    if (!observer.Connect()) {
        std::fprintf(stderr, "no X display to watch\n");
        return 1;
    }
    const std::uint32_t editor = observer.MakeStandInEditor();
    if (editor == 0) {
        std::fprintf(stderr, "the stand-in editor window did not map\n");
        return 1;
    }

    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        // rfind with position 0 tests for a prefix. HOME is replaced below, inherited tool
        // variables must not reach the two yardsticks, and a platform such as offscreen would keep
        // the windows away from the X server.
        if (entry.rfind("HOME=", 0) != 0 && entry.rfind("PB_TOOL_", 0) != 0 && entry.rfind("QT_QPA_PLATFORM=", 0) != 0)
            env.push_back(entry);
    }
    env.push_back("HOME=" + Text(fixture.home));
    std::vector<std::string> toolEnv = env;
    toolEnv.push_back("PB_TOOL_Scintilla=" + std::to_string(editor));
    toolEnv.push_back("PB_TOOL_MainWindow=" + std::to_string(editor));
    const std::vector<std::string> toolArgs{quillbox, Text(fixture.library) + "/"};
    const std::vector<std::string> bareArgs{bare};
    const fs::path selected = fixture.library / SelectedFolderName();
    const std::vector<std::string> sameArgs{same, Text(fixture.library), Text(selected / "Snippet00.pb"),
                                            Text(selected / "Snippet00_Example.pb")};

    // One of each first, to fill the file cache; then take turns, so that drift hits all three alike.
    std::vector<double> toolTimes, bareTimes, sameTimes;
    // Round -1 is the unrecorded one, so 11 runs start each program 12 times.
    for (int i = -1; i < runs; ++i) {
        const double b = observer.TimeToFirstFrame(bareArgs, env);
        usleep(100000); // lets the window manager settle after the kill
        const double s = observer.TimeToFirstFrame(sameArgs, env);
        usleep(100000);
        const double t = observer.TimeToFirstFrame(toolArgs, toolEnv);
        usleep(100000);
        // A negative time means a failed spawn or a timeout. One of them in any round, the first
        // included, ends the benchmark without results.
        if (b < 0 || s < 0 || t < 0) {
            std::fprintf(stderr, "no first frame within %d ms (bare %.0f, same %.0f, quillbox %.0f)\n", kTimeoutMs, b,
                         s, t);
            return 1;
        }
        if (i >= 0) {
            bareTimes.push_back(b);
            sameTimes.push_back(s);
            toolTimes.push_back(t);
        }
    }
    std::printf("runs: %d of each; library: %d entries, selected entry %d lines, example %d lines\n", runs,
                kFolders * kEntriesPerFolder, kSelectedLines, kExampleLines);
    const auto print = [](const char* name, const std::vector<double>& times) {
        std::printf("%s:", name);
        for (double t : times)
            std::printf(" %.1f", t);
        std::printf("\n");
    };
    print("bare", bareTimes);
    print("same", sameTimes);
    print("quillbox", toolTimes);
    // Median sorts its own copy, so the lists printed above keep the order of the runs. With 11
    // runs it picks the sixth smallest.
    const double bareMs = Median(bareTimes);
    const double sameMs = Median(sameTimes);
    const double toolMs = Median(toolTimes);
    std::printf("startup-bare-ms: %.1f\n", bareMs);
    std::printf("startup-same-ms: %.1f\n", sameMs);
    std::printf("startup-quillbox-ms: %.1f\n", toolMs);
    // A ratio above 1 means Quillbox took longer: 150 ms against 100 ms prints 1.50.
    std::printf("startup-vs-bare: %.2f\n", bareMs > 0 ? toolMs / bareMs : 0.0);
    std::printf("startup-vs-same: %.2f\n", sameMs > 0 ? toolMs / sameMs : 0.0);
    return 0;
}
