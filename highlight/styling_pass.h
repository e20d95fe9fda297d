// The styling pass and notification handling of highlighted views, as seen by the other Highlighter files.
#pragma once

#include "highlight/view_state.h"

class QsciScintillaBase;

namespace Highlighter {

// Scintilla's notification codes; QScintilla turns them into signals and names no constants.
constexpr int SCN_STYLENEEDED = 2000;
constexpr int SCN_MODIFIED = 2008;
constexpr int SCN_MARGINCLICK = 2010;
constexpr int SCN_NEEDSHOWN = 2011;

// The fields of Scintilla's notification record that the Highlighter reads.
struct Notification {
    int code = 0;
    long position = 0;
    long length = 0;
    long linesAdded = 0;
    int margin = 0;
    const QsciScintillaBase* source = nullptr; // when set, must be the view's own control
};

void OnNotify(int viewId, const Notification& notification);
// Routes the control's SCN_* signals to OnNotify for this view id.
void ConnectNotifications(int viewId, QsciScintillaBase* control);

} // namespace Highlighter
