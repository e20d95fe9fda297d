// CodeViewer: the IDE's look read from its preference file, the view built from it, and files shown folded.
#include "viewer/code_viewer.h"

#include "highlight/highlighter.h"
#include "highlight/scintilla_view.h"
#include "platform/file_system.h"
#include "settings/ide_preferences.h"
#include "settings/preference_file.h"
#include "viewer/collapsed_blocks.h"
#include "viewer/preview_accessibility.h"
#include "platform/code_page.h"
#include "text/source_text.h"

#include <Qsci/qsciscintillabase.h>

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QPointer>
#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>
#include <cstdio>

const char* const kPureBasicKeywords =
    "break continue for to next step foreach gosub return fakereturn if elseif else endif repeat until "
    "select case default endselect while wend goto end swap define dim redim enumeration endenumeration "
    "interface endinterface extends newlist newmap structure endstructure structureunion endstructureunion "
    "with endwith global protected static shared procedure endprocedure procedurereturn declare import "
    "endimport macro endmacro prototype pseudotype threaded and or xor not debug calldebugger debuglevel "
    "disabledebugger datasection data enddatasection restore read includefile xincludefile includebinary "
    "includepath compilerif compilerelse compilerendif compilerselect compilercase compilerdefault "
    "compilerendselect compilererror enableexplicit disableexplicit enableasm disableasm forever";

namespace {

// A preview shows at most this much of a file: enough for any real source,
// and a bound on what a huge or endless file costs.
constexpr std::int64_t kMostPreviewBytes = 64 * 1024 * 1024;
// Each line costs the view about 20 bytes of its own, whatever its length.
// Past this many lines, a preview whose lines average fewer bytes than
// kLeastBytesPerLine (NUL bytes count as line ends) ends there: memory then
// stays within ten times the bytes shown. Real code averages 20 to 40.
constexpr std::size_t kDenseLinesFrom = std::size_t{1} << 16;
constexpr std::size_t kLeastBytesPerLine = 8;

// The last line of a preview that shows only the start of its file.
std::string CutNotice(std::size_t shownBytes)
{
    char line[96];
    std::snprintf(line, sizeof line, "; Quillbox shows only the first %.1f MB of this file.",
                  static_cast<double>(shownBytes) / (1024.0 * 1024.0));
    return line;
}

using Highlighter::ScintillaView;

// Appends every value of the current group's keys that passes keep, each followed by one space.
template <typename Keep>
void CollectKeyValues(PreferenceFile& file, QString& words, Keep keep)
{
    if (!file.ExamineKeys())
        return;
    while (file.NextKey()) {
        if (keep(file.KeyName()))
            words += file.KeyValue() + QLatin1Char(' ');
    }
}

// Unlocks the view and removes its text. Deleting text inside collapsed
// blocks has Scintilla unfold them one by one first, each with its own
// scroll-bar relayout, which on a big file cost more than the load itself;
// showing all lines in one step before the text goes avoids that.
void ClearForText(int viewId)
{
    Highlighter::SetViewOption(viewId, Highlighter::ReadOnly, 0);
    if (QsciScintillaBase* control = Highlighter::ViewControl(viewId)) {
        const ScintillaView view(control);
        view.ShowLines(0, view.LineCount() - 1);
    }
    Highlighter::ClearText(viewId);
}

// Every style run, fold level and toggle of a load asks the shown control to
// repaint a part of itself; held back, it is repainted once, when all is done.
class RepaintsHeldBack {
public:
    explicit RepaintsHeldBack(QWidget* widget)
        : widget_(widget != nullptr && widget->updatesEnabled() ? widget : nullptr)
    {
        if (widget_ != nullptr)
            widget_->setUpdatesEnabled(false);
    }
    ~RepaintsHeldBack()
    {
        if (widget_ != nullptr)
            widget_->setUpdatesEnabled(true);
    }
    RepaintsHeldBack(const RepaintsHeldBack&) = delete;
    RepaintsHeldBack& operator=(const RepaintsHeldBack&) = delete;

private:
    QPointer<QWidget> widget_;
};

// The face a preview shows for the IDE's font name: that face where it is
// fixed-pitch, else the system's fixed-pitch face. Code lines up in columns
// only in such a face, and a name the system lacks falls to whatever the
// system substitutes: Wine gives a serif face for "Courier".
QString FixedPitchFace(const QString& name, int pointSize)
{
    QFont font(name);
    if (pointSize > 0)
        font.setPointSize(pointSize);
    font.setFixedPitch(true);
    const QFontInfo named(font);
    if (named.fixedPitch())
        return named.family();
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (pointSize > 0)
        fixed.setPointSize(pointSize);
    const QFontInfo system(fixed);
    if (system.fixedPitch())
        return system.family();
    // A system whose fixed-pitch face is none (as a bare Wine prefix may
    // be) still has some fixed-pitch family among its fonts.
    for (const QString& family : QFontDatabase::families()) {
        if (QFontDatabase::isFixedPitch(family))
            return family;
    }
    return system.family();
}

void EmptyView(int viewId)
{
    ClearForText(viewId);
    Highlighter::SetViewOption(viewId, Highlighter::ReadOnly, 1);
}

} // namespace

CodeViewer::~CodeViewer()
{
    Release();
}

void CodeViewer::Create(int viewId, QWidget* parent, int x, int y, int width, int height)
{
    using namespace Highlighter;
    ReadIdePreferences();

    ViewId = viewId;
    const int created = CreateView(viewId, parent, x, y, width, height, LineNumbers | Folding);
    if (viewId == AnyViewId && created != 0)
        ViewId = created;
    UsePreviewAccessibility(ViewControl(ViewId));

    SetViewOption(ViewId, LineNumberExtraWidth, 10);
    SetMarginWidth(ViewId, FoldMargin, 24);
    // Background, foreground and font reset every style, so they come before any per-style setting.
    SetViewColor(ViewId, CaretLine, CurrentLineColor);
    SetViewColor(ViewId, Background, BackgroundColor);
    SetViewColor(ViewId, Foreground, NormalTextColor);
    SetViewFont(ViewId, FixedPitchFace(EditorFontName, EditorFontSize), EditorFontSize);
    SetViewColor(ViewId, LineNumberFore, LineNumberColor);
    SetViewColor(ViewId, LineNumberBack, LineNumberBackColor);
    SetViewColor(ViewId, FoldMarginBack, LineNumberBackColor);
    SetViewColor(ViewId, FoldMarginHighlight, LineNumberBackColor);
    SetViewColor(ViewId, FoldMarkerBack, LineNumberColor);
    SetViewColor(ViewId, FoldMarkerFore, LineNumberBackColor);
    SetViewColor(ViewId, SelectionBack, SelectionColor);
    SetViewColor(ViewId, SelectionFore, SelectionFrontColor);
    SetTabs(ViewId, 2, 0);

    const bool bold = EnableKeywordBolding == 1;
    if (bold)
        SetStyleFont(ViewId, StyleBasicKeyword, QString(), -1, Bold);
    SetStyleColors(ViewId, StyleBasicKeyword, BasicKeywordColor, -1);
    SetStyleColors(ViewId, StyleComment, CommentColor, -1);
    SetStyleColors(ViewId, StyleString, StringColor, -1);
    SetStyleColors(ViewId, StyleNumber, NumberColor, -1);
    SetStyleColors(ViewId, StyleSeparator, SeparatorColor, -1);
    SetStyleColors(ViewId, StyleOperator, OperatorColor, -1);
    SetStyleColors(ViewId, StyleStructure, StructureColor, -1);
    SetStyleColors(ViewId, StyleConstant, ConstantColor, -1);
    SetStyleColors(ViewId, StylePureKeyword, PureKeywordColor, -1);
    SetStyleColors(ViewId, StyleCustomKeyword, CustomKeywordColor, -1);
    if (bold)
        SetStyleFont(ViewId, StyleCustomKeyword, QString(), -1, Bold);
    SetStyleColors(ViewId, StylePointer, PointerColor, -1);

    // Every registration restyles the whole document, so it all happens while the view is empty.
    RegisterKeywords();
    SetLexerOption(ViewId, SeparatorChars, QStringLiteral("=+-*\\/%()[],."));
    SetLexerOption(ViewId, NumberStyle, StyleNumber);
    SetViewOption(ViewId, ReadOnly, 1);
    // Nobody can edit a preview, yet every load would otherwise keep the old
    // and the new text in the undo history: memory grew by several times the
    // file's size with each selection change.
    if (QsciScintillaBase* control = ViewControl(ViewId)) {
        const ScintillaView view(control);
        view.SetUndoCollection(0);
        view.EmptyUndoBuffer();
    }
}

// Later registrations of a word replace earlier ones, which is how "(" ends as
// a suffix, "*" and "." as prefixes and every folding word with its fold mark.
void CodeViewer::RegisterKeywords()
{
    using namespace Highlighter;
    AddKeywords(ViewId, QString::fromLatin1(kPureBasicKeywords), StyleBasicKeyword, Word);
    if (!CustomKeywords.isEmpty())
        AddKeywords(ViewId, CustomKeywords, StyleCustomKeyword, Word);
    AddKeywords(ViewId, QStringLiteral("\\ , . [ ] : ( )"), StyleSeparator, Word);
    AddKeywords(ViewId, QStringLiteral("! / & % * ~ + - = | <>"), StyleOperator, Word);
    AddKeywords(ViewId, QStringLiteral(";"), StyleComment, LineComment);
    AddKeywords(ViewId, QStringLiteral("\"\""), StyleString, StringDelimiter);
    AddKeywords(ViewId, QStringLiteral("#"), StyleConstant, Prefix);
    AddKeywords(ViewId, QStringLiteral("* @ ?"), StylePointer, Prefix);
    AddKeywords(ViewId, QStringLiteral("("), StylePureKeyword, Suffix);
    AddKeywords(ViewId, QStringLiteral(")"), StylePureKeyword, Word);
    AddKeywords(ViewId, QStringLiteral("."), StyleStructure, Prefix);
    AddKeywords(ViewId, FoldStartWords, StyleBasicKeyword, Word | FoldOpen);
    AddKeywords(ViewId, FoldEndWords, StyleBasicKeyword, Word | FoldClose);
}

void CodeViewer::ReadIdePreferences()
{
    PreferenceFile file;
    OpenIdePreferences(file);

    file.SelectGroup("Editor");
    OperatorColor = file.ReadInteger("OperatorColor", 255);
    NormalTextColor = file.ReadInteger("NormalTextColor", 2264541);
    BasicKeywordColor = file.ReadInteger("BasicKeywordColor", 65280);
    NumberColor = file.ReadInteger("NumberColor", 16711680);
    StringColor = file.ReadInteger("StringColor", 7633275);
    CommentColor = file.ReadInteger("CommentColor", 16239493);
    SeparatorColor = file.ReadInteger("SeparatorColor", 16777215);
    PureKeywordColor = file.ReadInteger("PureKeywordColor", 42752);
    PointerColor = file.ReadInteger("PointerColor", 65535);
    StructureColor = file.ReadInteger("StructureColor", 5997609);
    ConstantColor = file.ReadInteger("ConstantColor", 4800891);
    CustomKeywordColor = file.ReadInteger("CustomKeywordColor", BasicKeywordColor);
    CurrentLineColor = file.ReadInteger("CurrentLineColor", 8421504);
    BackgroundColor = file.ReadInteger("BackgroundColor", 16777215);
    LineNumberColor = file.ReadInteger("LineNumberColor", 0);
    LineNumberBackColor = file.ReadInteger("LineNumberBackColor", 16777215);
    SelectionColor = file.ReadInteger("SelectionColor", 0);
    SelectionFrontColor = file.ReadInteger("SelectionFrontColor", 16777215);
    EditorFontName = file.ReadText("EditorFontName", QStringLiteral("Courier"));
    EditorFontSize = file.ReadInteger("EditorFontSize", 10);

    file.SelectGroup("Global");
    EnableKeywordBolding = file.ReadInteger("EnableKeywordBolding", 1);

    // "File" and "Count" describe the IDE's keyword file, not keywords.
    file.SelectGroup("CustomKeywords");
    CollectKeyValues(file, CustomKeywords, [](const QString& name) {
        return name != QLatin1String("File") && name != QLatin1String("Count");
    });

    file.SelectGroup("Folding");
    CollectKeyValues(file, FoldStartWords,
                     [](const QString& name) { return name.startsWith(QLatin1String("Start_")); });
    CollectKeyValues(file, FoldEndWords, [](const QString& name) { return name.startsWith(QLatin1String("End_")); });

    file.ClosePreferenceFile();
}

bool CodeViewer::LoadFile(const std::string& path)
{
    std::string bytes;
    const std::int64_t size = platform::PathSize(path);
    if (size > 0)
        bytes.reserve(static_cast<std::size_t>(std::min<std::int64_t>(size, kMostPreviewBytes)));
    SourceLineCounter lines;
    std::size_t cut = 0;
    bool more = false;
    const bool read = platform::ReadFileStart(
        path, kMostPreviewBytes,
        [&](std::string_view piece) {
            bytes.append(piece);
            cut = lines.Feed(bytes, kDenseLinesFrom, kLeastBytesPerLine);
            return cut == 0;
        },
        more);
    if (!read) {
        EmptyView(ViewId);
        return false;
    }
    if (cut != 0)
        bytes.resize(cut);
    const std::size_t shown = bytes.size();
    std::string text = SourceTextFromBytes(std::move(bytes), platform::AnsiToUtf8);
    if (more)
        text += CutNotice(shown);

    const RepaintsHeldBack quiet(Highlighter::ViewControl(ViewId));
    ClearForText(ViewId);
    Highlighter::SetText(ViewId, text);
    text = std::string(); // the view has its own copy now
    Highlighter::StyleLines(ViewId, 0, -1, -1);

    if (QsciScintillaBase* control = Highlighter::ViewControl(ViewId)) {
        const ScintillaView view(control);
        // A preview opens at its top, where a file says what it is; the
        // find moves it to a match afterwards.
        view.GotoLine(0);
        // Every toggle resizes the scroll bar, and the scroll area answers
        // each resize with a queued relayout: tens of thousands of them after
        // a big file. One announcement of the final range does the same.
        QScrollBar* bar = control->verticalScrollBar();
        {
            const QSignalBlocker quiet(bar);
            // Blocks come up expanded; nested ones are collapsed too, so that
            // they stay closed when their parent is opened.
            CollapseEveryBlock(view);
        }
        Q_EMIT bar->rangeChanged(bar->minimum(), bar->maximum());
    }
    Highlighter::SetViewOption(ViewId, Highlighter::ReadOnly, 1);
    return true;
}

std::int32_t CodeViewer::GetViewId() const
{
    return ViewId;
}

void CodeViewer::Release()
{
    if (released_)
        return;
    released_ = true;
    Highlighter::FreeView(ViewId);
}

std::unique_ptr<CodeViewer> NewCodeViewer(int viewId, QWidget* parent, int x, int y, int width, int height)
{
    auto viewer = std::make_unique<CodeViewer>();
    viewer->Create(viewId, parent, x, y, width, height);
    return viewer;
}
