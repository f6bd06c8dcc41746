#pragma once

class QFont;
#include <QString>

#include "foundation/types.h"

// Style bits of a font as the program stores them.
enum TKX_FontStyleBit : int {
    fsBold = 1,
    fsItalic = 2,
    fsUnderline = 4,
    fsStrikeOut = 8,
};

// A font as the program's files describe it: name, size in points, colour and style bits.
// QFont has no colour, so this is the value the model keeps; QFont is made from it for drawing.
struct TKX_Font {
    QString Name = QStringLiteral("Arial");
    int Size = 8;     // points
    TColor Color = 0; // black
    int Style = 0;    // TKX_FontStyleBit values

    bool IsBold() const { return Style & fsBold; }
    bool IsItalic() const { return Style & fsItalic; }
    bool IsUnderline() const { return Style & fsUnderline; }
    bool IsStrikeOut() const { return Style & fsStrikeOut; }

    // The drawing font (name, point size, styles).
    QFont ToQFont() const;
    // Name, point size and styles of a drawing font, with the colour given.
    static TKX_Font FromQFont(const QFont &font, TColor color);

    bool operator==(const TKX_Font &other) const = default;
};
