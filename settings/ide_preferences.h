// What Quillbox takes from the IDE's preference file for the tree and for new files.
#pragma once

#include <QColor>
#include <cstdint>

class QWidget;

enum class FileEncoding { Ansi, Utf8 };

// How new library files are written; Ansi until ApplyIdePreferences says otherwise.
FileEncoding NewFileEncoding();
void SetNewFileEncoding(FileEncoding encoding);

// Gives the tree the IDE editor's background, basic-keyword colour and font,
// and sets NewFileEncoding from the IDE's default text encoding.
void ApplyIdePreferences(QWidget& tree);

// The IDE stores colours as 0xBBGGRR (red in the low byte).
QColor ColorFromIde(std::int32_t bgr);
