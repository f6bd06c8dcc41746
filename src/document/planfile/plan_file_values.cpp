#include "document/planfile/plan_file_values.h"

#include "foundation/date_helpers.h"

#include <algorithm>
#include <cmath>

QString EncodeLineText(const QString &text, QStringView mark)
{
    // Most values hold nothing to change: they are written as they stand, without a copy.
    const bool plain = std::none_of(text.begin(), text.end(), [](QChar c) {
        return c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar(0);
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
    if (!QStringView(text).contains(mark))
        return text;
    QString result = text;
    return result.replace(mark.toString(), QStringLiteral("\r\n"));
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
    const double day = std::floor(value);
    const double ms = std::round((value - day) * 86400000.0);
    return day + ms / 86400000.0;
}

TKX_FileDateFormat::TKX_FileDateFormat()
{
    SetPattern(QStringLiteral("dd.mm.yyyy"));
}

void TKX_FileDateFormat::SetPattern(const QString &pattern)
{
    m_pattern = pattern;
    m_simple = false;
    const auto isPlainSeparator = [](QChar c) { return c.unicode() < 0x80 && !c.isLetterOrNumber(); };
    int runs = 0;
    bool seen[3] = {};
    QChar separator;
    qsizetype i = 0;
    while (i < pattern.size()) {
        const char16_t letter = pattern[i].toLower().unicode();
        const int field = letter == u'd' ? 0 : letter == u'm' ? 1 : letter == u'y' ? 2 : -1;
        if (field < 0 || seen[field] || runs == 3)
            return;
        seen[field] = true;
        qsizetype end = i;
        while (end < pattern.size() && pattern[end].toLower() == QChar(letter))
            ++end;
        m_field[runs] = field;
        m_letters[runs] = int(end - i);
        ++runs;
        if (end == pattern.size())
            break;
        // One separator between two runs, the same each time.
        if (!isPlainSeparator(pattern[end]) || (!separator.isNull() && pattern[end] != separator))
            return;
        separator = pattern[end];
        i = end + 1;
        if (i == pattern.size())
            return;
    }
    m_simple = runs == 3;
}

TDateTime TKX_FileDateFormat::Parse(QStringView text) const
{
    const QStringView input = text.trimmed();
    if (m_simple) {
        // Three runs of digits; day and month of one or two, the year of four; the separator
        // between them one plain character, the same both times.
        int value[3] = {};
        int runs = 0;
        char16_t separator = 0;
        qsizetype i = 0;
        bool fits = true;
        while (fits && runs < 3) {
            const qsizetype begin = i;
            int number = 0;
            // A run longer than a year's four digits is no date: its digits are counted, not
            // added up, so a damaged file's long run cannot overflow the number.
            for (; i < input.size() && input[i] >= u'0' && input[i] <= u'9'; ++i)
                if (i - begin < 4)
                    number = number * 10 + (input[i].unicode() - u'0');
            const qsizetype digits = i - begin;
            const int field = m_field[runs];
            fits = digits >= m_letters[runs] && (field == 2 ? digits == 4 : digits >= 1 && digits <= 2);
            value[field] = number;
            if (++runs == 3) {
                fits = fits && i == input.size();
            } else if (fits) {
                const char16_t c = i < input.size() ? input[i].unicode() : 0;
                fits = c != 0 && c < 0x80 && !QChar(c).isLetterOrNumber() && (separator == 0 || c == separator);
                separator = c;
                ++i;
            }
        }
        if (fits)
            return value[0] == 0 || value[1] == 0 || value[2] == 0 ? 0 : EncodeDate(value[2], value[1], value[0]);
    }
    return ParseDateByFormat(input.toString(), m_pattern);
}
