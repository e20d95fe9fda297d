// Reading a preview's Scintilla control directly, for the viewer's tests.
#pragma once

#include "highlight/highlighter.h"

#include <Qsci/qsciscintillabase.h>
#include <string>

namespace viewer_test {

inline long Send(QsciScintillaBase* control, unsigned int message, unsigned long w = 0, long l = 0)
{
    return control->SendScintilla(message, w, l);
}

// The document's bytes as the view holds them.
inline std::string Document(QsciScintillaBase* control)
{
    const long length = Send(control, QsciScintillaBase::SCI_GETTEXTLENGTH);
    const char* text = reinterpret_cast<const char*>(Send(control, QsciScintillaBase::SCI_GETCHARACTERPOINTER));
    return std::string(text, static_cast<std::size_t>(length));
}

// The program makes its one keyword table at start-up; the tests make it once.
inline void EnsureKeywordTable()
{
    static const bool made = (Highlighter::CreateKeywordTable(), true);
    (void)made;
}

} // namespace viewer_test
