#pragma once

#include <QString>

class QTextDocument;

// Writes a QTextDocument as RTF in the form the program stores formatted texts:
// "{\rtf1\ansi\ansicpg1252\deff0\deflang1031{\fonttbl…}" CR LF, a colour table line when
// colours are used, then "\viewkind4\uc1\pard" and the paragraphs, each ended by "\par" and
// CR LF, and the closing "}". Bold, italic, underline, strike-out, font, size, colour and
// paragraph alignment are written; characters outside ASCII as "\'hh" (Windows-1252) or
// "\uN?" (anything else), and "{" and "|" as "\'hh" too, so that no text forms a font tag or an
// RTF start in the stored value and "|" is never taken for a stored line break. Text without an
// own font or size takes the document's default font.
QString WriteRtfDocument(const QTextDocument &document);

// Appends a text as the writer writes it inside formatted text: braces and "|" as bytes,
// backslashes escaped, tabs and line breaks as control words, other characters outside ASCII as
// "\'hh" (Windows-1252) or "\uN?".
void AppendRtfEscaped(const QString &text, QString &out);
