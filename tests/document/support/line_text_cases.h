#pragma once

#include <QString>

#include <vector>

// Texts written to one line of a plan file: line breaks of every kind, the line-break mark "|"
// and a backslash before it.
inline std::vector<QString> LineTextCases()
{
    return {
        QStringLiteral("a\r\nb"), QStringLiteral("a\rb"),  QStringLiteral("a\nb"),
        QStringLiteral("a|b"),    QStringLiteral("a\\|b"), QStringLiteral("\r\nx|\r"),
    };
}

// The text as the file gives it back: every line break, whatever its kind, and every mark "|"
// the text held as CR LF (the file has no escape for a literal mark).
inline QString WithCrLfBreaks(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1Char('|'), QLatin1Char('\n'));
    return text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}
