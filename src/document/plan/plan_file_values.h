#pragma once

#include "foundation/types.h"

#include <QString>

// Value encodings of the plan file that more than one section uses.

// A text as one file line: every line break (CR LF, a lone CR or a lone LF) becomes "|", NUL
// characters go. A literal "|" is written as "\|", and a run of backslashes right before a "|"
// of the result is doubled, so that every text reads back unchanged; texts without "|" and
// without line breaks are written as they stand.
QString EncodeLineText(const QString &text);
// The inverse: "|" becomes CR LF; before a "|", an odd run of 2n+1 backslashes stands for n
// backslashes and a literal "|", an even run of 2n for n backslashes and a line break. Texts of
// other writers without these escapes read as before (every "|" a line break).
QString DecodeLineText(const QString &text);

// True when the text is formatted text: it begins (after blanks) with the RTF header "{\rtf",
// in any case. A text that merely contains "rtf" is plain text.
bool BeginsWithRtfHeader(const QString &text);

// A day number with time fraction rounded to the nearest millisecond, so that a time written
// with 15 significant digits reads back as the time that was written (14:00 stays 14:00).
TDateTime RoundToMillisecond(TDateTime value);
