#pragma once

#include "foundation/types.h"

#include <QString>
#include <QStringView>

// Value encodings of the plan file that more than one section uses.

// The mark that stands for a line break in most texts of the plan file; notes use "^°".
inline constexpr QStringView kLineBreakBar = u"|";
inline constexpr QStringView kNoteLineBreak = u"^\u00B0";

// A text as one file line: every line break (CR LF, a lone CR or a lone LF) becomes the mark,
// NUL characters go. A literal mark is written with a backslash before it, and a run of
// backslashes right before a mark of the result is doubled, so that every text reads back
// unchanged; texts without the mark and without line breaks are written as they stand.
QString EncodeLineText(const QString &text, QStringView mark = kLineBreakBar);
// The inverse: the mark becomes CR LF; before a mark, an odd run of 2n+1 backslashes stands for
// n backslashes and a literal mark, an even run of 2n for n backslashes and a line break. Texts
// of other writers without these escapes read as before (every mark a line break).
QString DecodeLineText(const QString &text, QStringView mark = kLineBreakBar);

// True when the text is formatted text: it begins (after blanks) with the RTF header "{\rtf",
// in any case. A text that merely contains "rtf" is plain text.
bool BeginsWithRtfHeader(const QString &text);

// A day number with time fraction rounded to the nearest millisecond, so that a time written
// with 15 significant digits reads back as the time that was written (14:00 stays 14:00).
TDateTime RoundToMillisecond(TDateTime value);
