#pragma once

#include <QString>

class QTextDocument;

// The program stores formatted texts (activity texts, labels, notes) as RTF, the way the
// editors of its first platform wrote them. Qt reads no RTF, so this reader turns such a text
// into a QTextDocument: bold, italic, underline, strike-out, fonts from the font table, sizes,
// colours from the colour table, paragraphs with their alignment, line breaks and tabs,
// "\'hh" and "\uN" escapes. Groups the reader does not render (style sheets, pictures,
// document info, "\*" destinations) are skipped. Malformed input never fails: whatever text it
// holds is taken.

// True when the text begins (after blanks) with the RTF opening "{\rtf".
bool LooksLikeRtf(const QString &text);

// Replaces the content of the document with the formatted text. Returns false when the text
// was not well-formed RTF (unbalanced groups, cut off, no RTF opening); the document then holds
// the text that could be recovered.
bool ReadRtfDocument(const QString &rtf, QTextDocument &document);

// The text an RTF document holds, paragraphs joined with CR LF; formatting is dropped. Needs no
// QTextDocument (and no GUI application).
QString RtfToPlainText(const QString &rtf);
