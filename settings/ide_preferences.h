// What Quillbox takes from the IDE's preference file for the tree and for new files.
#pragma once

#include <QColor>
#include <cstdint>
#include <string>

class PreferenceFile;
class QWidget;

enum class FileEncoding { Ansi, Utf8 };

// How new library files are written; Ansi until ApplyIdePreferences says otherwise.
FileEncoding NewFileEncoding();
void SetNewFileEncoding(FileEncoding encoding);

// The IDE's look as it comes on a new machine, written as the preference
// file that holds it: its colour scheme, its editor font and its folding words.
std::string IdeDefaultPreferences();

// Opens the IDE's preference file into file, or, when there is none to read
// (a new machine, or Quillbox started by hand), IdeDefaultPreferences in its
// place. False in that second case.
bool OpenIdePreferences(PreferenceFile& file);

// Gives the tree the IDE editor's background, basic-keyword colour and font,
// and sets NewFileEncoding from the IDE's default text encoding.
void ApplyIdePreferences(QWidget& tree);

// The IDE stores colours as 0xBBGGRR (red in the low byte).
QColor ColorFromIde(std::int32_t bgr);
