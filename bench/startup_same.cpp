// The yardstick for start-up that shows what Quillbox shows, done the plain way with stock Qt classes:
// the library walked into a QStandardItemModel, and the selected entry in a QsciScintilla styled and
// folded by Scintilla's own PureBasic lexer. Nothing here is tuned; it is the program one would write first.
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSplitter>
#include <QStandardItemModel>
#include <QStyle>
#include <QTabWidget>
#include <QTreeView>
#include <Qsci/qsciscintilla.h>

#include <algorithm>
#include <vector>

namespace {

using Sci = QsciScintillaBase;

// The BASIC lexers' style numbers (Scintilla's SCE_B_*), which QScintilla's header leaves out.
enum BasicStyle { Comment = 1, Number = 2, Keyword = 3, String = 4, Constant = 13 };

// The keywords Quillbox's previews bold, for the lexer's first word list.
const char* const kKeywords =
    "break continue for to next step foreach gosub return fakereturn if elseif else endif repeat until "
    "select case default endselect while wend goto end swap define dim redim enumeration endenumeration "
    "interface endinterface extends newlist newmap structure endstructure structureunion endstructureunion "
    "with endwith global protected static shared procedure endprocedure procedurereturn declare import "
    "endimport macro endmacro prototype pseudotype threaded and or xor not debug calldebugger debuglevel "
    "disabledebugger datasection data enddatasection restore read includefile xincludefile includebinary "
    "includepath compilerif compilerelse compilerendif compilerselect compilercase compilerdefault "
    "compilerendselect compilererror enableexplicit disableexplicit enableasm disableasm forever";

bool IsEntry(const QFileInfo& file)
{
    const QString suffix = file.suffix().toLower();
    return (suffix == QLatin1String("pb") || suffix == QLatin1String("pbi") || suffix == QLatin1String("pbp"))
        && !file.completeBaseName().endsWith(QLatin1String("_example"), Qt::CaseInsensitive);
}

struct Walk {
    QIcon folderIcon;
    QIcon entryIcon;
    QString selectedPath;
    QStandardItem* selected = nullptr;
};

// One folder's names sorted without regard to case, folders and files mixed, as Quillbox lists them.
void AddFolder(Walk& walk, QStandardItem* parent, const QString& folder)
{
    std::vector<QFileInfo> found;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        it.next();
        found.push_back(it.fileInfo());
    }
    std::sort(found.begin(), found.end(), [](const QFileInfo& a, const QFileInfo& b) {
        const int folded = a.fileName().compare(b.fileName(), Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a.fileName() < b.fileName();
    });
    for (const QFileInfo& info : found) {
        if (info.isDir()) {
            auto* item = new QStandardItem(walk.folderIcon, info.fileName());
            parent->appendRow(item);
            AddFolder(walk, item, info.filePath());
        } else if (IsEntry(info)) {
            auto* item = new QStandardItem(walk.entryIcon, info.fileName());
            parent->appendRow(item);
            if (info.filePath() == walk.selectedPath)
                walk.selected = item;
        }
    }
}

void ShowEntry(QsciScintilla& editor, const QString& path)
{
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        editor.setText(QString::fromUtf8(file.readAll()));
    editor.setReadOnly(true);
    editor.setMarginLineNumbers(0, true);
    editor.setMarginWidth(0, QStringLiteral("00000"));
    editor.setFolding(QsciScintilla::BoxedTreeFoldStyle);
    editor.SendScintilla(Sci::SCI_SETLEXER, Sci::SCLEX_PUREBASIC);
    editor.SendScintilla(Sci::SCI_SETKEYWORDS, 0ul, kKeywords);
    editor.SendScintilla(Sci::SCI_SETPROPERTY, "fold", "1");
    editor.SendScintilla(Sci::SCI_STYLESETFORE, Comment, 0x008000);
    editor.SendScintilla(Sci::SCI_STYLESETFORE, Number, 0x0040A0);
    editor.SendScintilla(Sci::SCI_STYLESETFORE, Keyword, 0x663300);
    editor.SendScintilla(Sci::SCI_STYLESETBOLD, Keyword, 1);
    editor.SendScintilla(Sci::SCI_STYLESETFORE, String, 0x800080);
    editor.SendScintilla(Sci::SCI_STYLESETFORE, Constant, 0x724B92);
    // Fold levels exist once the lexer has run over the whole text.
    editor.SendScintilla(Sci::SCI_COLOURISE, 0ul, -1l);
    editor.SendScintilla(Sci::SCI_FOLDALL, Sci::SC_FOLDACTION_CONTRACT);
    editor.SendScintilla(Sci::SCI_DOCUMENTEND);
}

} // namespace

int main(int argc, char** argv)
{
    // bench_startup_same LIBRARY ENTRY [EXAMPLE]
    QApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const QString library = QDir::cleanPath(QFile::decodeName(argv[1]));

    QSplitter window;
    window.setWindowTitle(QStringLiteral("Same first frame"));
    auto* tree = new QTreeView(&window);
    tree->setHeaderHidden(true);
    auto* model = new QStandardItemModel(tree);
    Walk walk{window.style()->standardIcon(QStyle::SP_DirIcon), window.style()->standardIcon(QStyle::SP_FileIcon),
              QDir::cleanPath(QFile::decodeName(argv[2]))};
    AddFolder(walk, model->invisibleRootItem(), library);
    tree->setModel(model);

    auto* tabs = new QTabWidget(&window);
    auto* source = new QsciScintilla;
    tabs->addTab(source, QStringLiteral("Source"));
    auto* example = new QsciScintilla;
    tabs->addTab(example, QStringLiteral("Example"));
    ShowEntry(*source, walk.selectedPath);
    if (argc > 3)
        ShowEntry(*example, QFile::decodeName(argv[3]));

    if (walk.selected != nullptr) {
        const QModelIndex index = model->indexFromItem(walk.selected);
        tree->expand(index.parent());
        tree->setCurrentIndex(index);
        tree->scrollTo(index);
    }
    window.resize(800, 600);
    window.setSizes({300, 496});
    window.show();
    return app.exec();
}
