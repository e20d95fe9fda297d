// Rewriting the include statements of an example whose entry got a new name, in the example's own encoding.
#pragma once

#include <string>

namespace library {

enum class IncludeRewrite {
    Unchanged,  // no include statement names the old file; the bytes stay
    Rewritten,  // every one that does names the new file now
    CannotHold, // one does, but the file's encoding cannot write the new name; the bytes stay
};

// Makes every include statement of the example (XIncludeFile or IncludeFile
// in any case, a whole word at the start of a statement, any blanks, then a
// string that is exactly oldName) name newName instead, in the encoding the
// file's byte-order mark announces (the ANSI code page without one). Only the
// string's content changes; every other byte stays as it was. Names are the
// file system's bytes.
IncludeRewrite RenameIncludeLine(std::string& bytes, const std::string& oldName, const std::string& newName);

} // namespace library
