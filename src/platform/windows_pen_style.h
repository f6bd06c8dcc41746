#pragma once

#include <Qt>

// The line style of a Windows pen number (solid 0, dash 1, dot 2, dash-dot 3, dash-dot-dot 4,
// none 5; the higher bits of a metafile's pen style are left to the caller), as the program's
// settings files and metafiles store it. Any other number draws solid.
inline Qt::PenStyle WindowsPenStyle(int style)
{
    switch (style) {
    case 1:
        return Qt::DashLine;
    case 2:
        return Qt::DotLine;
    case 3:
        return Qt::DashDotLine;
    case 4:
        return Qt::DashDotDotLine;
    case 5:
        return Qt::NoPen;
    default:
        return Qt::SolidLine;
    }
}
