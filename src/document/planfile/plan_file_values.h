#pragma once

#include "foundation/types.h"

#include <QString>
#include <QStringView>

#include <algorithm>

// Value encodings of the plan file that more than one section uses.

// The mark that stands for a line break in most texts of the plan file; notes use "^°".
inline constexpr QStringView kLineBreakBar = u"|";
inline constexpr QStringView kNoteLineBreak = u"^\u00B0";

// A text as one file line: every line break (CR LF, a lone CR or a lone LF) becomes the mark,
// NUL characters go; everything else stands as it is. The file has no escape: a mark the text
// holds reads back as a line break.
QString EncodeLineText(const QString &text, QStringView mark = kLineBreakBar);
// The same text handed to append in pieces, so that a writer can put it straight where it
// goes: append(QStringView) is called with the runs of the result in order.
template <typename Append> void EncodeLineTextPieces(QStringView text, QStringView mark, Append &&append);
// The inverse: every mark becomes CR LF; nothing else changes.
QString DecodeLineText(const QString &text, QStringView mark = kLineBreakBar);

// True when the text is formatted text: it begins (after blanks) with the RTF header "{\rtf",
// in any case. A text that merely contains "rtf" is plain text.
bool BeginsWithRtfHeader(const QString &text);

// The date format of a plan file's date texts ("dd.mm.yyyy" until the file names one). Texts of
// the usual shape, day, month and a four-digit year as runs of ASCII digits between one and the
// same separator in the order of a pattern of that shape, are read straight from the text; every
// other text goes to ParseDateByFormat. Both give the same date for every text.
class TKX_FileDateFormat
{
public:
    TKX_FileDateFormat();
    void SetPattern(const QString &pattern);
    const QString &Pattern() const { return m_pattern; }
    TDateTime Parse(QStringView text) const;

private:
    QString m_pattern;
    // For a pattern of three letter runs d, m and y (any case, any order) with one separator
    // that is no letter or digit: the field of each run (0 day, 1 month, 2 year) and its letters.
    bool m_simple = false;
    int m_field[3] = {};
    int m_letters[3] = {};
};

// A day number with time fraction rounded to the nearest millisecond, so that a time written
// with 15 significant digits reads back as the time that was written (14:00 stays 14:00).
TDateTime RoundToMillisecond(TDateTime value);

template <typename Append> void EncodeLineTextPieces(QStringView text, QStringView mark, Append &&append)
{
    qsizetype start = 0; // the text from here on is not handed over yet
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c != u'\r' && c != u'\n' && c != 0)
            continue;
        if (i > start)
            append(text.sliced(start, i - start));
        if (c != 0) {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            append(mark);
        }
        start = i + 1;
    }
    if (text.size() > start)
        append(text.sliced(start));
}
