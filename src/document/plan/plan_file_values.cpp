#include "document/plan/plan_file_values.h"

#include <cmath>

QString EncodeLineText(const QString &text)
{
    QString result;
    result.reserve(text.size() + 8);
    int backslashes = 0; // run of backslashes written just before the current position
    const auto escapeRun = [&]() {
        // The run stands before a "|": doubled so that the reader takes it as backslashes.
        result.append(QString(backslashes, QLatin1Char('\\')));
        backslashes = 0;
    };
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
            escapeRun();
            result.append(QLatin1Char('|'));
        } else if (c == QLatin1Char('|')) {
            escapeRun();
            result.append(QStringLiteral("\\|"));
        } else if (c == QChar(0)) {
            continue;
        } else {
            result.append(c);
            backslashes = c == QLatin1Char('\\') ? backslashes + 1 : 0;
        }
    }
    return result;
}

QString DecodeLineText(const QString &text)
{
    if (!text.contains(QLatin1Char('|')))
        return text;
    QString result;
    result.reserve(text.size() + 8);
    int i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c == QLatin1Char('\\')) {
            int run = 0;
            while (i + run < text.size() && text[i + run] == QLatin1Char('\\'))
                ++run;
            if (i + run < text.size() && text[i + run] == QLatin1Char('|')) {
                result.append(QString(run / 2, QLatin1Char('\\')));
                result.append(run % 2 ? QStringLiteral("|") : QStringLiteral("\r\n"));
                i += run + 1;
            } else {
                result.append(QString(run, QLatin1Char('\\')));
                i += run;
            }
        } else {
            if (c == QLatin1Char('|'))
                result.append(QStringLiteral("\r\n"));
            else
                result.append(c);
            ++i;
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
    const double day = std::floor(value);
    const double ms = std::round((value - day) * 86400000.0);
    return day + ms / 86400000.0;
}
