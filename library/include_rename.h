// Rewriting the include line of an example whose entry got a new name, in the example's own encoding.
#pragma once

#include <string>

namespace library {

// Makes every `XIncludeFile "oldName"` in the example's bytes name newName
// instead, written in the encoding the file's byte-order mark announces (the
// ANSI code page without one). Every other byte stays as it was. True when
// anything changed. Names are the file system's bytes.
bool RenameIncludeLine(std::string& bytes, const std::string& oldName, const std::string& newName);

} // namespace library
