// Fuzz target: the styling pass and folding over arbitrary bytes in a real Scintilla document.
#include "highlight/highlighter.h"
#include "highlight/scintilla_view.h"
#include "viewer/code_viewer.h"

#include <Qsci/qsciscintillabase.h>

#include <QApplication>
#include <QByteArray>
#include <QWidget>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

// One application and one viewer for the whole run: building them costs far
// more than a pass, and a real program also styles many texts in one view.
struct Session {
    std::unique_ptr<QApplication> app;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<CodeViewer> viewer;
};

Session* session = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The IDE look with bold keywords, custom keywords and the folding words.
    qputenv("PB_TOOL_Preferences", QUILLBOX_SOURCE_DIR "/fuzz/ide.prefs");
    session = new Session;
    session->app = std::make_unique<QApplication>(*argc, *argv);
    Highlighter::CreateKeywordTable();
    session->window = std::make_unique<QWidget>();
    session->viewer = NewCodeViewer(Highlighter::AnyViewId, session->window.get(), 0, 0, 500, 400);
    if (Highlighter::ViewControl(session->viewer->GetViewId()) == nullptr)
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    const int id = session->viewer->GetViewId();
    QsciScintillaBase* control = Highlighter::ViewControl(id);
    const Highlighter::ScintillaView view(control);
    const auto* text = reinterpret_cast<const char*>(bytes);

    // Every byte goes in, NULs and broken UTF-8 included, past what LoadFile would clean.
    Highlighter::SetViewOption(id, Highlighter::ReadOnly, 0);
    view.ShowLines(0, view.LineCount() - 1);
    Highlighter::ClearText(id);
    view.SendPointer(QsciScintillaBase::SCI_APPENDTEXT, static_cast<unsigned long>(size), text);
    Highlighter::StyleLines(id, 0, -1, -1);

    // Collapse every block as the viewer does after a load.
    const long lines = view.LineCount();
    for (long line = 0; line < lines; ++line) {
        if (view.FoldLevel(line) & QsciScintillaBase::SC_FOLDLEVELHEADERFLAG)
            view.ToggleFold(line);
    }

    // An edit in the middle, then a partial pass from a line chosen by the
    // input, with an end position that may cut a token or a character.
    if (size > 2) {
        const std::size_t middle = size / 2;
        view.SendPointer(QsciScintillaBase::SCI_INSERTTEXT, static_cast<unsigned long>(middle),
                         QByteArray(text, static_cast<qsizetype>(middle)).constData());
        const long total = view.LineCount();
        const int first = static_cast<int>(bytes[0] % (total + 1));
        const int last = bytes[1] == 0xFF ? -1 : first + bytes[1] % 8;
        const long length = view.TextLength();
        const int end = bytes[2] == 0xFF ? -1 : static_cast<int>(static_cast<long>(bytes[2]) * length / 255);
        Highlighter::StyleLines(id, first, last, end);
    }
    Highlighter::SetViewOption(id, Highlighter::ReadOnly, 1);
    // A real program's event loop handles what the view posted (relayouts,
    // repaints); without this they pile up and look like a leak.
    QCoreApplication::sendPostedEvents();
    return 0;
}
