// The files a PureBasic source includes, read with the Highlighter's tokenizer so that comments and strings hide what
// they hold.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct SourceInclude {
    // The included file's path as the line names it, resolved against the
    // IncludePath before it and the source's folder; "/" or the platform's
    // separator as written.
    std::string path;
    int line = 0; // from 1
};

// Every XIncludeFile and IncludeFile statement (any case) of utf8Text whose
// file is one string. A relative name is taken in the folder of the last
// IncludePath before it, a relative IncludePath in sourceFolder; without
// sourceFolder (an unsaved source) only what resolves to an absolute path counts.
std::vector<SourceInclude> IncludesOf(std::string_view utf8Text, const std::string& sourceFolder);
