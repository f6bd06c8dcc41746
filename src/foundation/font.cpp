/*
 * Converts the stored font value to a QFont and back.
 */
#include "foundation/font.h"

#include <QFont>

#include <cmath>

QFont TKX_Font::ToQFont() const
{
    QFont font(Name);
    // QFont wants a point size above zero; otherwise its default size stays.
    if (Size > 0)
        font.setPointSize(Size);
    font.setBold(IsBold());
    font.setItalic(IsItalic());
    font.setUnderline(IsUnderline());
    font.setStrikeOut(IsStrikeOut());
    return font;
}

TKX_Font TKX_Font::FromQFont(const QFont &font, TColor color)
{
    TKX_Font result;
    result.Name = font.family();
    // A font sized in pixels answers -1 to both calls; Size is then -1, which ToQFont skips.
    result.Size = font.pointSize() > 0 ? font.pointSize() : int(std::lround(font.pointSizeF()));
    result.Color = color;
    result.Style = (font.bold() ? fsBold : 0) | (font.italic() ? fsItalic : 0) |
                   (font.underline() ? fsUnderline : 0) | (font.strikeOut() ? fsStrikeOut : 0);
    return result;
}
