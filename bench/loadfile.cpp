// Benchmark: CodeViewer::LoadFile of a 10 MB source, its time and the memory it takes at its peak;
// and of sources whose block words never balance, whose time must grow with the lines alone.
#include "highlight/highlighter.h"
#include "viewer/code_viewer.h"
#include "platform/code_page.h"
#include "text/source_text.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kTargetBytes = 10u * 1024u * 1024u;
constexpr int kRuns = 3;

constexpr char kPrefs[] = "[Folding]\nStart_1 = Procedure\nStart_2 = If\nStart_3 = While\nStart_4 = Select\n"
                          "End_1 = EndProcedure\nEnd_2 = EndIf\nEnd_3 = Wend\nEnd_4 = EndSelect\n"
                          "[CustomKeywords]\nW1 = Assert\n";

// A source that looks like real code: procedures with nested blocks, strings,
// comments, constants, pointers and structure fields; ANSI text keeps one
// non-ASCII letter per block so that the code page is really exercised.
std::string MakeSource(bool ansi)
{
    std::string text = ansi ? "" : "\xEF\xBB\xBF";
    const std::string umlaut = ansi ? "\xFC" : "\xC3\xBC";
    for (int i = 0; text.size() < kTargetBytes; ++i) {
        const std::string n = std::to_string(i);
        text += "; Block " + n + " - gr" + umlaut + "n\n";
        text += "Procedure.i Compute" + n + "(*item.Item, count.i = 10, name$ = \"entry\")\n";
        text += "  Protected total.i, k.i\n";
        text += "  If *item And count > 0 ; only real items\n";
        text += "    While k < count\n";
        text += "      total + *item\\values[k] * 2 + #Offset_" + n + " - @name$\n";
        text += "      Select k % 3\n        Case 0 : Debug \"zero\"\n        Default : k + 1\n      EndSelect\n";
        text += "      k + 1\n    Wend\n  EndIf\n";
        text += "  Assert(total >= 0.5)\n  ProcedureReturn total\nEndProcedure\n\n";
    }
    return text;
}

// Resident and peak resident set in kB from /proc; the peak is reset first so
// that each load is measured on its own.
long StatusKb(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(key) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(prefix, 0) == 0)
            return std::stol(line.substr(prefix.size()));
    }
    return -1;
}

bool ResetPeak()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return static_cast<bool>(clear);
}

long MaxRssKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

struct Measure {
    double ms = 0;
    double peakMb = 0;
    double emptyMs = 0; // emptying the view that shows the file, as a change of selection does
};

Measure LoadOnce(CodeViewer& viewer, const std::string& path)
{
    // Empty the view first so that the previous document does not count.
    const auto emptyStart = std::chrono::steady_clock::now();
    viewer.LoadFile(std::string());
    QCoreApplication::sendPostedEvents();
    const double emptyMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - emptyStart).count();
    // Hand freed memory back first: otherwise the load reuses pages the
    // previous document left behind, and its footprint looks smaller than it is.
    malloc_trim(0);
    const bool reset = ResetPeak();
    const long before = reset ? StatusKb("VmRSS") : MaxRssKb();
    const auto start = std::chrono::steady_clock::now();
    viewer.LoadFile(path);
    // What the load leaves for the event loop is part of the wait too.
    QCoreApplication::sendPostedEvents();
    const auto end = std::chrono::steady_clock::now();
    const long peak = reset ? StatusKb("VmHWM") : MaxRssKb();
    return {std::chrono::duration<double, std::milli>(end - start).count(), (peak - before) / 1024.0, emptyMs};
}

bool WriteFile(const QString& path, const std::string& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly)
        && file.write(bytes.data(), static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size());
}

Measure Run(const char* label, CodeViewer& viewer, const QString& path, const std::string& bytes)
{
    std::vector<Measure> runs;
    for (int i = 0; i < kRuns; ++i)
        runs.push_back(LoadOnce(viewer, path.toStdString()));
    double peak = 0;
    double emptyMs = 0;
    for (const Measure& m : runs)
        peak = std::max(peak, m.peakMb);
    // The first run empties a view that held the other file; later ones empty this one.
    for (std::size_t i = 1; i < runs.size(); ++i)
        emptyMs = std::max(emptyMs, runs[i].emptyMs);
    std::sort(runs.begin(), runs.end(), [](const Measure& a, const Measure& b) { return a.ms < b.ms; });
    const auto decodeStart = std::chrono::steady_clock::now();
    const std::string text = SourceTextFromBytes(bytes, platform::AnsiToUtf8);
    const double decodeMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - decodeStart).count();
    std::printf("%s: %.1f MB file, %.1f MB text, decode %.0f ms, load median %.0f ms (min %.0f, max %.0f), "
                "peak %.1f MB, emptying afterwards at most %.0f ms\n",
                label, bytes.size() / 1048576.0, text.size() / 1048576.0, decodeMs, runs[kRuns / 2].ms, runs.front().ms,
                runs.back().ms, peak, emptyMs);
    return {runs[kRuns / 2].ms, peak};
}

std::string Repeat(const std::string& line, int times)
{
    std::string text;
    text.reserve(line.size() * static_cast<std::size_t>(times));
    for (int i = 0; i < times; ++i)
        text += line;
    return text;
}

// Median load time of a file that is only block words: every opened block
// reaching the end of the file is where collapsing after a load once took
// time that grew with the square of the lines.
double UnbalancedMs(CodeViewer& viewer, const QString& path, const std::string& bytes)
{
    if (!WriteFile(path, bytes))
        return -1;
    std::vector<double> ms;
    for (int i = 0; i < kRuns; ++i)
        ms.push_back(LoadOnce(viewer, path.toStdString()).ms);
    std::sort(ms.begin(), ms.end());
    return ms[kRuns / 2];
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    qputenv("HOME", dir.path().toUtf8());
    const QString prefs = dir.filePath(QStringLiteral("ide.prefs"));
    if (!WriteFile(prefs, kPrefs))
        return 1;
    qputenv("PB_TOOL_Preferences", prefs.toUtf8());

    Highlighter::CreateKeywordTable();
    QWidget page;
    const auto viewer = NewCodeViewer(12, &page, 0, 0, 600, 400);

    const std::string ansi = MakeSource(true);
    const QString ansiPath = dir.filePath(QStringLiteral("big_ansi.pb"));
    const std::string utf8 = MakeSource(false);
    const QString utf8Path = dir.filePath(QStringLiteral("big_utf8.pb"));
    if (!WriteFile(ansiPath, ansi) || !WriteFile(utf8Path, utf8))
        return 1;

    // Browsing a library loads one file after another; memory must settle
    // (the allocator takes a few rounds to warm up), not grow with each load.
    long rssAfterSix = 0;
    for (int i = 1; i <= 12; ++i) {
        viewer->LoadFile(i % 2 ? ansiPath.toStdString() : utf8Path.toStdString());
        QCoreApplication::sendPostedEvents();
        if (i == 6)
            rssAfterSix = StatusKb("VmRSS");
    }
    std::printf("resident set after 12 loads minus after 6: %+.1f MB\n", (StatusKb("VmRSS") - rssAfterSix) / 1024.0);

    const Measure ansiMeasure = Run("windows-1252", *viewer, ansiPath, ansi);
    const Measure utf8Measure = Run("utf-8", *viewer, utf8Path, utf8);
    std::printf("loadfile-10mb-ansi-ms: %.0f\n", ansiMeasure.ms);
    std::printf("loadfile-10mb-ansi-peak-mb: %.1f\n", ansiMeasure.peakMb);
    std::printf("loadfile-10mb-ms: %.0f\n", utf8Measure.ms);
    std::printf("loadfile-10mb-peak-mb: %.1f\n", utf8Measure.peakMb);

    constexpr int kUnbalancedLines = 50000;
    const struct {
        const char* figure;
        std::string text;
    } unbalanced[] = {
        {"loadfile-50k-unclosed-if-ms", Repeat("If a\n", kUnbalancedLines)},
        {"loadfile-50k-unclosed-procedure-ms", Repeat("Procedure a()\n", kUnbalancedLines)},
        {"loadfile-50k-nested-then-closed-ms",
         Repeat("If a\n", kUnbalancedLines / 2) + Repeat("EndIf\n", kUnbalancedLines / 2)},
        {"loadfile-50k-endif-without-if-ms", Repeat("EndIf\n", kUnbalancedLines)},
    };
    const QString unbalancedPath = dir.filePath(QStringLiteral("unbalanced.pb"));
    for (const auto& shape : unbalanced)
        std::printf("%s: %.0f\n", shape.figure, UnbalancedMs(*viewer, unbalancedPath, shape.text));
    return 0;
}
