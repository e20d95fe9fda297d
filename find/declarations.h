// The names a PureBasic text declares, found with the Highlighter's tokenizer.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace find {

struct Declaration {
    std::string name;       // UTF-8, as written
    int line = 0;           // from 0
    std::size_t offset = 0; // of the name's first byte in the text read
};

// Procedures (every calling form, with or without a return type), macros,
// structures, interfaces, prototypes, modules, enumeration members and
// constants given a value with "#Name =". Comments and strings hide what
// they hold; a line continued from the one before starts no statement.
// Safe to call from any thread.
std::vector<Declaration> DeclarationsOf(std::string_view utf8Text);

// The same, with every line tokenized: what the quicker one must equal.
std::vector<Declaration> DeclarationsOfEveryLine(std::string_view utf8Text);

} // namespace find
