#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QTextLayout>

class QTextCharFormat;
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

// A paragraph as the reader above fills the document with it: its text (a line break as
// U+2028) and the character format of each stretch of it, neighbouring texts of one format in
// one range, as the document holds them.
struct RtfParagraphRuns {
    QString Text;
    QList<QTextLayout::FormatRange> Formats;
};

// True when the text is well-formed RTF that the reader above turns into left-aligned
// paragraphs none of which is empty; gives them.
bool ReadRtfRuns(const QString &rtf, QList<RtfParagraphRuns> &paragraphs);

// True when the text is well-formed RTF that the reader above turns into one run: all its text
// in one character format, in left-aligned paragraphs none of which is empty. Gives that format
// (as the reader sets it) and the paragraphs' texts (a line break inside one as U+2028). The
// document would hold exactly these paragraphs in this format.
bool ReadRtfSingleRun(const QString &rtf, QTextCharFormat &format, QStringList &paragraphs);

// The text an RTF document holds, paragraphs joined with CR LF; formatting is dropped. Needs no
// QTextDocument (and no GUI application).
QString RtfToPlainText(const QString &rtf);
// Whether RtfToPlainText(rtf) holds a character other than a blank or a line break, learnt by
// reading only as far as the first such character.
bool RtfShowsText(const QString &rtf);
