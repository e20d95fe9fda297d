// A keyword state of its own, apart from the program's table and from any view:
// the tokenizer over it may run on any thread once the words are in.
#pragma once

#include "highlight/keyword_table.h"
#include "highlight/view_state.h"

#include <memory>

namespace Highlighter {

class KeywordSet {
public:
    KeywordSet(int options, const QString& separatorChars, int numberStyle);
    KeywordSet(const KeywordSet&) = delete;
    KeywordSet& operator=(const KeywordSet&) = delete;

    // As AddKeywords; only before the set is shared.
    void Add(const QString& words, int style, int flags);

    // A fresh state for one run of the tokenizer over this set's words.
    ViewState NewState() const;

private:
    std::unique_ptr<KeywordTable> table_;
    ViewState state_;
};

} // namespace Highlighter
