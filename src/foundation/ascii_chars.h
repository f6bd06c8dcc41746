#pragma once

#include <QChar>

// Plain ASCII tests for the file readers: QChar::isDigit and isLetter also accept other scripts'
// digits and letters, which the plan, profile and rich-text formats never mean.
inline bool IsAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

inline bool IsAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}
