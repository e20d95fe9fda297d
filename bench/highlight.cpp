// Benchmark: the container styling pass against Scintilla's own PureBasic lexer on the same large document.
#include "highlight/highlighter.h"
#include "highlight/styling_pass.h"
#include "viewer/code_viewer.h"

#include <Qsci/qsciscintillabase.h>
#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

namespace {

using Sci = QsciScintillaBase;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kMinimumBytes = 3u * 1024u * 1024u;
constexpr int kRuns = 5;
constexpr int kViewId = 12;

// The sample sources live beside this file's folder unless a folder is given.
QString TestFolder(int argc, char** argv)
{
    if (argc > 1)
        return QString::fromLocal8Bit(argv[1]);
    QDir dir = QFileInfo(QString::fromUtf8(__FILE__)).absoluteDir();
    dir.cdUp();
    return dir.filePath(QStringLiteral("tests/highlight"));
}

QByteArray WithCrLf(QByteArray text)
{
    text.replace("\r\n", "\n");
    text.replace('\n', "\r\n");
    if (!text.endsWith("\r\n"))
        text.append("\r\n");
    return text;
}

// Repeats the samples, the realistic program most often, and closes what the
// folding sample leaves open so that nesting stays bounded.
std::string MakeDocument(const QString& folder)
{
    const auto read = [&](const char* name) {
        QFile file(folder + QStringLiteral("/input/") + QLatin1String(name));
        return file.open(QIODevice::ReadOnly) ? WithCrLf(file.readAll()) : QByteArray();
    };
    const QByteArray program = read("program.pb");
    const QByteArray tokens = read("tokens.pb");
    const QByteArray folding = read("folding.pb") + "EndIf\r\nEndIf\r\nEndIf\r\n";
    const QByteArray cycle = program + program + program + tokens + folding;
    std::string document;
    if (cycle.isEmpty())
        return document;
    while (document.size() < kMinimumBytes)
        document.append(cycle.constData(), static_cast<std::size_t>(cycle.size()));
    return document;
}

struct Contender {
    std::function<void()> prepare; // fresh text, nothing styled
    std::function<void()> run;     // the timed whole-document pass
    double best = 1e30;
};

// Takes turns, so that a busy machine slows every contender alike, and keeps
// each one's best time.
void TimeInTurns(std::initializer_list<Contender*> contenders)
{
    for (int i = 0; i < kRuns; ++i) {
        for (Contender* c : contenders) {
            c->prepare();
            const auto start = Clock::now();
            c->run();
            c->best = std::min(c->best, std::chrono::duration<double>(Clock::now() - start).count());
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QString folder = TestFolder(argc, argv);
    qputenv("PB_TOOL_Preferences", (folder + QStringLiteral("/ide.prefs")).toLocal8Bit());
    int qtArgc = 1;
    QApplication app(qtArgc, argv);

    const std::string document = MakeDocument(folder);
    if (document.empty()) {
        std::fprintf(stderr, "bench_highlight: no sample sources in %s\n", qPrintable(folder));
        return 1;
    }

    Highlighter::CreateKeywordTable();
    QWidget page;
    const auto viewer = NewCodeViewer(kViewId, &page, 0, 0, 0, 0);
    Sci* ours = Highlighter::ViewControl(kViewId);
    if (!ours) {
        std::fprintf(stderr, "bench_highlight: no highlighted view\n");
        return 1;
    }
    Highlighter::SetViewOption(kViewId, Highlighter::ReadOnly, 0);
    const auto loadOurs = [&] {
        Highlighter::ClearText(kViewId);
        Highlighter::SetText(kViewId, std::string_view(document));
    };
    const auto styleOurs = [&] { Highlighter::StyleLines(kViewId, 0, -1, -1); };
    Contender batched{loadOurs, styleOurs};

    Sci builtin(&page);
    builtin.SendScintilla(Sci::SCI_SETCODEPAGE, Sci::SC_CP_UTF8);
    builtin.SendScintilla(Sci::SCI_SETLEXER, Sci::SCLEX_PUREBASIC);
    builtin.SendScintilla(Sci::SCI_SETKEYWORDS, 0ul, kPureBasicKeywords);
    const auto loadBuiltin = [&] {
        builtin.SendScintilla(Sci::SCI_CLEARALL);
        builtin.SendScintilla(Sci::SCI_SETTEXT, 0ul, document.c_str());
    };
    const auto withFold = [&](const char* fold) {
        return [&builtin, loadBuiltin, fold] {
            builtin.SendScintilla(Sci::SCI_SETPROPERTY, "fold", fold);
            loadBuiltin();
        };
    };
    const auto colourise = [&] { builtin.SendScintilla(Sci::SCI_COLOURISE, 0ul, -1l); };
    Contender builtinPlain{withFold("0"), colourise};
    Contender builtinFolding{withFold("1"), colourise};
    TimeInTurns({&batched, &builtinPlain, &builtinFolding});

    std::printf("document: %zu bytes, %ld lines\n", document.size(), ours->SendScintilla(Sci::SCI_GETLINECOUNT));
    // The built-in lexer without its fold property is the stricter yardstick:
    // the container pass computes fold levels all the same.
    std::printf("builtin-with-fold-property-ms: %.1f\n", builtinFolding.best * 1000.0);
    std::printf("highlight-ms: %.1f\n", batched.best * 1000.0);
    std::printf("builtin-ms: %.1f\n", builtinPlain.best * 1000.0);
    std::printf("highlight-vs-builtin: %.3f\n", batched.best / builtinPlain.best);
    return 0;
}
