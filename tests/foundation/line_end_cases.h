#pragma once

#include <QByteArray>

#include <vector>

// Texts whose lines are hard to split right: line ends at the edges of the sixteen-byte blocks a
// splitter looks at, a CR LF across such an edge, lone CRs before CR LF, empty lines, no final
// line end and bytes of the upper half.
inline std::vector<QByteArray> LineEndCases()
{
    const QByteArray sixteen(15, 'x');
    return {
        "",
        "a",
        "a\r\n",
        "a\nb",
        "a\rb",
        "\r",
        "\n",
        "\r\n\r\n",
        "a\r\r\nb\n\n",
        "\n\r\r\n\r",
        "ab\r\ncd\ref\n\ngh\r\r\n\r",
        sixteen + "\r\nb",
        sixteen + "\r" + sixteen + "\n\r" + sixteen,
        sixteen + sixteen + "\r",
        sixteen + "x" + sixteen + "\r\n" + sixteen + "\x80\x9F\xE4",
    };
}
