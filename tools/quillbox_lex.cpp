// quillbox-lex: shows one source in a code viewer built as Quillbox builds its previews and prints the view's styles
// and fold levels.
#include "highlight/highlighter.h"
#include "highlight/style_dump.h"
#include "platform/file_system.h"
#include "platform/standard_output.h"
#include "viewer/code_viewer.h"

#include <QApplication>
#include <QWidget>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr char kUsage[] = "usage: quillbox-lex [--prefs FILE] SOURCE\n"
                          "Loads SOURCE into a code viewer with the IDE's preferences (FILE, or the IDE's\n"
                          "default preference file) and prints one line per document line:\n"
                          "number, TAB, fold level as 0xLLLL, TAB, style runs \"SxN\" separated by spaces.\n";

constexpr int kSourceViewId = 12; // the id of Quillbox's "Source" preview

constexpr int kBadUsage = 2;
constexpr int kFailed = 1;

int Fail(int code, const char* message, const std::string& detail = {})
{
    std::fprintf(stderr, "quillbox-lex: %s%s\n", message, detail.c_str());
    return code;
}

} // namespace

int main(int argc, char** argv)
{
    std::string prefs;
    std::string source;
    bool haveSource = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--prefs") == 0) {
            if (++i == argc)
                return Fail(kBadUsage, "--prefs needs a file\n", kUsage);
            prefs = argv[i];
        } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (haveSource) {
            return Fail(kBadUsage, "one SOURCE only\n", kUsage);
        } else {
            source = argv[i];
            haveSource = true;
        }
    }
    if (!haveSource)
        return Fail(kBadUsage, "no SOURCE given\n", kUsage);

    // A given preference file must be the one read: the viewer would otherwise
    // fall back to the default location without a word.
    if (!prefs.empty()) {
        if (!platform::IsFile(prefs))
            return Fail(kBadUsage, "cannot read preference file ", prefs);
        qputenv("PB_TOOL_Preferences", QByteArray(prefs.data(), static_cast<qsizetype>(prefs.size())));
    }

    // No display needed; and Qt must not take the tool's own arguments for its options.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication app(qtArgc, argv);

    Highlighter::CreateKeywordTable();
    QWidget page;
    const auto viewer = NewCodeViewer(kSourceViewId, &page, 0, 0, 0, 0);
    if (!Highlighter::ViewControl(viewer->GetViewId()))
        return Fail(kFailed, "the highlighted view could not be created");
    if (!viewer->LoadFile(source))
        return Fail(kFailed, "cannot read ", source);

    const std::string dump = Highlighter::DumpStyles(viewer->GetViewId());
    if (!platform::WriteStandardOutput(dump))
        return Fail(kFailed, "cannot write the dump");
    return 0;
}
