// Judging the library folder a start is given, and the message and folder chooser when it is none or a wrong one.
#include "app/library_choice.h"

#include "library/display_name.h"
#include "platform/file_system.h"
#include "platform/path_separator.h"
#include "settings/tool_settings.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {

const char* const kWhereTheFolderIsSet = "The library folder is set in the Arguments field of the Quillbox tool in "
                                         "the PureBasic IDE (Tools > Configure Tools), in double quotes.";

// The caller passes the two problems to report, so one check serves both the argument and the
// remembered folder. PathSize answers with special values for a folder and a missing path;
// whatever else it returns counts as not a folder.
LibraryProblem ProblemOf(const std::string& path, LibraryProblem missing, LibraryProblem notAFolder)
{
    const std::int64_t size = platform::PathSize(path);
    if (size == platform::kPathIsFolder)
        return LibraryProblem::None;
    return size == platform::kPathMissing ? missing : notAFolder;
}

QString Quoted(const std::string& path)
{
    return QStringLiteral("\"%1\"").arg(library::DisplayName(path));
}

QString Where()
{
    return QString::fromUtf8(kWhereTheFolderIsSet);
}

// One box that says what is wrong and offers the chooser; false when the user closes it instead.
bool AskToChoose(const QString& text, QMessageBox::Icon icon)
{
    QMessageBox box(icon, QStringLiteral("Quillbox"), text, QMessageBox::NoButton);
    QPushButton* choose = box.addButton(QStringLiteral("Choose Folder..."), QMessageBox::AcceptRole);
    box.addButton(QMessageBox::Close);
    box.setDefaultButton(choose);
    // Escape and the window's own close button then count as Close, so AskToChoose returns false
    // for them.
    box.setEscapeButton(QMessageBox::Close);
    box.exec();
    // With a button of one's own, exec's return value does not identify the choice, so the clicked
    // button is compared.
    return box.clickedButton() == choose;
}

// The path the problem is about comes first, so the chooser opens near what the user meant; the
// remembered folder and then the home folder stand in when nothing of it exists.
std::string StartFolderFor(const LibraryJudgement& judgement, const std::string& remembered)
{
    for (const std::string& candidate : {judgement.path, remembered}) {
        std::string folder = candidate.empty() ? std::string() : NearestExistingFolder(candidate);
        if (!folder.empty())
            return folder;
    }
    return QDir::toNativeSeparators(QDir::homePath()).toStdString();
}

} // namespace

LibraryJudgement JudgeLibraryFolder(const std::string& argument, const std::string& remembered)
{
    // A wrong argument is reported as it is, without falling back to the remembered folder.
    if (!argument.empty())
        return {ProblemOf(argument, LibraryProblem::Missing, LibraryProblem::NotAFolder), argument};
    if (remembered.empty())
        return {LibraryProblem::NotGiven, {}};
    return {ProblemOf(remembered, LibraryProblem::RememberedMissing, LibraryProblem::RememberedNotAFolder), remembered};
}

QString LibraryProblemText(const LibraryJudgement& judgement)
{
    const QString path = Quoted(judgement.path);
    // Where the IDE's argument is wrong only the IDE can put it right; the
    // chosen folder serves this start (and starts without a folder).
    const QString fixTheArgument = Where() + QStringLiteral(" Correct it there, or choose a folder to show now.");
    // These cases had no argument, so the remembered choice also serves the next such start. A
    // wrong argument would be judged first again, which is why its advice promises less.
    const QString chooseForGood = Where()
        + QStringLiteral(" Put your library folder there, or choose one now: Quillbox "
                         "shows it, and again whenever it is started without a folder.");
    switch (judgement.problem) {
    case LibraryProblem::None: return {};
    case LibraryProblem::NotGiven:
        return QStringLiteral("Quillbox was started without a library folder.\n\n") + chooseForGood;
    case LibraryProblem::Missing:
        return QStringLiteral("The library folder %1 does not exist.\n\n").arg(path) + fixTheArgument;
    case LibraryProblem::NotAFolder:
        return QStringLiteral("The library %1 is a file, not a folder.\n\n").arg(path) + fixTheArgument;
    case LibraryProblem::RememberedMissing:
        return QStringLiteral("The library folder %1, chosen at an earlier start, does not exist any more.\n\n")
                   .arg(path)
            + chooseForGood;
    case LibraryProblem::RememberedNotAFolder:
        return QStringLiteral("The library folder %1, chosen at an earlier start, is now a file.\n\n").arg(path)
            + chooseForGood;
    }
    return {};
}

std::string NearestExistingFolder(const std::string& path)
{
    std::string folder = path;
    // "/home/me/gone/lib" is tried as it is, then as "/home/me/gone/", then as "/home/me/". A
    // relative name with nothing above it shrinks to "" and ends the loop. Each round removes at
    // least one character, so the loop ends.
    while (!folder.empty()) {
        if (platform::PathSize(folder) == platform::kPathIsFolder)
            return folder;
        // Up one level: drop the separators at the end, then the last name.
        while (!folder.empty() && platform::IsPathSeparator(folder.back()))
            folder.pop_back();
        // The separator before the dropped name stays, so a root is tested as "/" or "C:\"; a bare
        // "C:" would mean the current folder of that drive.
        while (!folder.empty() && !platform::IsPathSeparator(folder.back()))
            folder.pop_back();
    }
    return {};
}

LibraryResolution ResolveLibraryFolder(const std::string& argument, const QString& leadingText)
{
    // The settings are read just when they can matter: JudgeLibraryFolder ignores the remembered
    // folder once an argument is given.
    const std::string remembered = argument.empty() ? RememberedLibraryFolder() : std::string();
    const LibraryJudgement judgement = JudgeLibraryFolder(argument, remembered);
    // No box appears on this path, so leadingText has not been shown either; the false tells the
    // caller.
    if (judgement.problem == LibraryProblem::None)
        return {judgement.path, false};

    const QString text = leadingText.isEmpty() ? LibraryProblemText(judgement)
                                               : leadingText + QStringLiteral("\n\n") + LibraryProblemText(judgement);
    // No folder at all is the usual first start, not a fault.
    const QMessageBox::Icon icon =
        judgement.problem == LibraryProblem::NotGiven ? QMessageBox::Information : QMessageBox::Warning;
    if (!AskToChoose(text, icon))
        return {{}, true};
    // The remembered folder is read afresh because the variable above stays empty when an argument
    // was given, and here it can still supply a place to open.
    const QString start = QString::fromStdString(StartFolderFor(judgement, RememberedLibraryFolder()));
    const QString chosen = QFileDialog::getExistingDirectory(nullptr, QStringLiteral("Choose the Library Folder"),
                                                             start, QFileDialog::ShowDirsOnly);
    // An empty result means the chooser was cancelled. Nothing is stored then, so an earlier
    // remembered folder stays.
    if (chosen.isEmpty())
        return {{}, true};
    // Qt returns forward slashes on either platform; on Windows "C:/Lib" becomes "C:\Lib" before
    // it is stored and returned.
    const std::string folder = QDir::toNativeSeparators(chosen).toStdString();
    RememberLibraryFolder(folder);
    return {folder, true};
}
