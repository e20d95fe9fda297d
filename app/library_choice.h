// Which library folder a start shows, and what Quillbox says and offers when it has none or a wrong one.
#pragma once

#include <QString>
#include <string>

// What stands in the way of showing a library.
enum class LibraryProblem {
    None,                 // a folder: shown as it is
    NotGiven,             // no folder on the command line, and none remembered
    Missing,              // the command line names nothing that exists
    NotAFolder,           // the command line names a file, or anything else but a folder
    RememberedMissing,    // no folder given, and the remembered one has gone
    RememberedNotAFolder, // no folder given, and a file stands where the remembered one was
};

struct LibraryJudgement {
    LibraryProblem problem = LibraryProblem::None;
    // The folder to show, or the path the problem is about ("" when none was given).
    std::string path;
};

// argument: the command line's folder; remembered: the folder kept in the
// settings for starts that give none. A given argument always wins, even a
// wrong one: it is what the IDE was told, and only the user can change it there.
LibraryJudgement JudgeLibraryFolder(const std::string& argument, const std::string& remembered);

// The message for a problem: it names the path, says what is wrong with it
// and where the folder is set for good. "" for None.
QString LibraryProblemText(const LibraryJudgement& judgement);

// The closest folder to path that exists (path itself, or one above it), for
// the chooser to open in; "" when there is none.
std::string NearestExistingFolder(const std::string& path);

struct LibraryResolution {
    // The folder this start shows; "" when the user chose none.
    std::string folder;
    // True when a message box was shown (it began with the leading text).
    bool told = false;
};

// The folder a start shows: the argument or the remembered folder when it is
// one; otherwise one message box (leadingText first, when there is one) that
// offers the folder chooser. A chosen folder is remembered at once, so that a
// start that ends by a fault does not ask again.
LibraryResolution ResolveLibraryFolder(const std::string& argument, const QString& leadingText);
