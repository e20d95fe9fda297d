// Reading a preview's Scintilla control directly, for the viewer's tests.
#pragma once

#include "highlight/highlighter.h"
#include "highlight/scintilla_view.h"

#include <string>

namespace viewer_test {

inline long Send(QsciScintillaBase* control, unsigned int message, unsigned long w = 0, long l = 0)
{
    return Highlighter::ScintillaView(control).Send(message, w, l);
}

// The document's bytes as the view holds them.
inline std::string Document(QsciScintillaBase* control)
{
    const Highlighter::ScintillaView view(control);
    return std::string(view.CharacterPointer(), static_cast<std::size_t>(view.TextLength()));
}

// The program makes its one keyword table at start-up; the tests make it once.
inline void EnsureKeywordTable()
{
    static const bool made = (Highlighter::CreateKeywordTable(), true);
    (void)made;
}

} // namespace viewer_test
