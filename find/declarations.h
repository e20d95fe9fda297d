// The names a PureBasic text declares, found with the Highlighter's tokenizer.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace find {

struct Declaration {
    std::string_view name;  // UTF-8, as written: a view into the text, which must outlive it
    int line = 0;           // from 0
    std::size_t offset = 0; // of the name's first byte in the text read
};

// Procedures (every calling form, with or without a return type), macros,
// structures, interfaces, prototypes, modules, named enumerations,
// enumeration members and constants given a value with "#Name =". Comments,
// strings and character constants hide what they hold; a line continued
// from the one before starts no statement, and Module::#Name is a use.
// Safe to call from any thread. The names are views into utf8Text: a name
// of its own for each of the hundreds of thousands in a library cost a heap
// allocation for most of them.
std::vector<Declaration> DeclarationsOf(std::string_view utf8Text);

} // namespace find
