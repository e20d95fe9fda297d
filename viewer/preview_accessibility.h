// What assistive tools read of a preview: its text, caret and selection, with every offset checked.
#pragma once

class QsciScintillaBase;

// Makes control, and every preview made after it, answer assistive tools
// through Quillbox's own text interface. QScintilla's, which it would
// otherwise use, corrupts the heap when asked for a range that ends past
// the text or before its start: one such request, as screen readers make,
// took Quillbox down. Call it for each preview once it is made.
void UsePreviewAccessibility(QsciScintillaBase* control);
