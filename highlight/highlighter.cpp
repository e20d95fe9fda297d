// Placeholder bodies of the Highlighter operations while the real ones are written.
#include "highlight/highlighter.h"
#include "highlight/style_dump.h"

namespace Highlighter {

void CreateKeywordTable() {}
// Returns 0, the failure value the header documents, so a caller that checks it does not go on
// with a view that was never made.
int CreateView(int, QWidget*, int, int, int, int, int) { return 0; }
void FreeView(int) {}
void AddKeywords(int, const QString&, int, int) {}
// With AddKeywords storing nothing, there is no entry to point to, whatever the word.
const KeywordEntry* FindKeyword(int, std::string_view) { return nullptr; }
void SetLexerOption(int, int, const QString&) {}
void SetLexerOption(int, int, int) {}
void UpdateLineNumberMargin(int) {}
void StyleLines(int, int, int, int) {}
void SetViewOption(int, int, int) {}
void SetMarginWidth(int, int, int) {}
void SetViewColor(int, int, int) {}
void SetViewFont(int, const QString&, int) {}
void SetStyleFont(int, int, const QString&, int, int) {}
void SetStyleColors(int, int, int, int) {}
void SetTabs(int, int, int) {}
void ClearText(int) {}
void SetText(int, const QString&) {}
void SetText(int, std::string_view) {}
// Null is the documented answer for an id without a view, which fits CreateView making none.
QsciScintillaBase* ViewControl(int) { return nullptr; }
std::string DumpStyles(int) { return {}; }

}  // namespace Highlighter
