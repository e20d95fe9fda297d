// A keyword state of its own: one small table and the settings of one view.
#include "highlight/keyword_set.h"

#include "highlight/tokenizer.h"

namespace Highlighter {

KeywordSet::KeywordSet(int options, const QString& separatorChars, int numberStyle)
    : table_(std::make_unique<KeywordTable>(64))
{
    state_.viewId = 1;
    state_.table = table_.get();
    state_.options = options;
    state_.separatorChars = separatorChars;
    state_.numberStyle = numberStyle;
}

void KeywordSet::Add(const QString& words, int style, int flags)
{
    AddWords(*table_, state_, words, style, flags);
}

ViewState KeywordSet::NewState() const
{
    ViewState state = state_;
    RefreshByteClasses(state);
    return state;
}

} // namespace Highlighter
