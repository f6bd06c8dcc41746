/*
 * Turns texts with line breaks into single file lines and back, recognises RTF and rounds
 * date-times. Encoding decides here whether there is anything to escape and leaves the escaping to
 * EncodeLineTextPieces; decoding undoes it in one pass over runs of backslashes and marks.
 */
#include "document/plan/plan_file_values.h"

#include <algorithm>
#include <cmath>

namespace
{

bool IsBreak(QChar c)
{
    return c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

bool MarkAt(const QString &text, qsizetype i, QStringView mark)
{
    return QStringView(text).sliced(i).startsWith(mark);
}

} // namespace

QString EncodeLineText(const QString &text, QStringView mark)
{
    // Most values hold nothing to escape: they are written as they stand, without a copy.
    const bool plain = std::none_of(text.begin(), text.end(), [&](QChar c) {
        // The mark's first character is enough: a lone "^" merely costs the longer way, while no
        // mark is missed. Backslashes need no test, as they matter only before a mark.
        return IsBreak(c) || c == QChar(0) || c == mark.front();
    });
    if (plain)
        return text;
    QString result;
    result.reserve(text.size() + 8);
    EncodeLineTextPieces(text, mark, [&result](QStringView piece) { result.append(piece); });
    return result;
}

QString DecodeLineText(const QString &text, QStringView mark)
{
    const QStringView all(text);
    if (!all.contains(mark))
        return text;
    QString result;
    result.reserve(text.size() + 8);
    const QChar first = mark.front();
    const auto appendBackslashes = [&result](qsizetype count) {
        for (qsizetype k = 0; k < count; ++k)
            result.append(QLatin1Char('\\'));
    };
    const qsizetype n = all.size();
    qsizetype i = 0;
    while (i < n) {
        // The run up to the next backslash or mark goes over as it stands.
        qsizetype j = i;
        while (j < n && all[j] != QLatin1Char('\\') && !(all[j] == first && MarkAt(text, j, mark)))
            ++j;
        result.append(all.sliced(i, j - i));
        i = j;
        if (i >= n)
            break;
        if (all[i] == QLatin1Char('\\')) {
            qsizetype run = 0;
            while (i + run < n && all[i + run] == QLatin1Char('\\'))
                ++run;
            // Three backslashes and a mark give one backslash and a literal mark; two give one
            // backslash and a line break.
            if (i + run < n && MarkAt(text, i + run, mark)) {
                appendBackslashes(run / 2);
                if (run % 2)
                    result.append(mark);
                else
                    result.append(QStringLiteral("\r\n"));
                i += run + mark.size();
            } else {
                // Away from a mark backslashes are ordinary text, so "C:\Plan" stays as it is.
                appendBackslashes(run);
                i += run;
            }
        } else {
            result.append(QStringLiteral("\r\n"));
            i += mark.size();
        }
    }
    return result;
}

bool BeginsWithRtfHeader(const QString &text)
{
    const QString trimmed = text.trimmed();
    return trimmed.startsWith(QLatin1String("{\\rtf"), Qt::CaseInsensitive);
}

TDateTime RoundToMillisecond(TDateTime value)
{
    if (!std::isfinite(value))
        return 0;
    // With floor the fraction is never negative: -1.25 splits into day -2 and 0.75. A fraction
    // that rounds up to 86400000 ms carries into the next day.
    const double day = std::floor(value);
    const double ms = std::round((value - day) * 86400000.0);
    return day + ms / 86400000.0;
}
