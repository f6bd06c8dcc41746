/*
 * Supplies controls with a fixed list of font sizes, a fixed table of named colours and a
 * brightened button colour; the functions share no state.
 */
#include "foundation/control_helpers.h"

#include "foundation/color_table.h"

#include <algorithm>
#include <array>

void FillFontSizes(QStringList &list)
{
    static constexpr std::array<int, 19> sizes = {8,  9,  10, 11, 12, 14, 16, 18, 20, 22,
                                                  24, 26, 28, 30, 32, 36, 40, 48, 72};
    // Entries already in the list go first, so repeated calls don't pile up duplicates.
    list.clear();
    for (int size : sizes)
        list << QString::number(size);
}

std::span<const TKX_NamedColor> StandardColors()
{
    // Static storage keeps the table alive after the return, since the span handed out only points
    // into it.
    static constexpr std::array<TKX_NamedColor, 20> colors = {{
        {clBlack, "Schwarz"},
        {clMaroon, "Braun"},
        {clGreen, "Grün"},
        {clOlive, "Oliv"},
        {clNavy, "Marineblau"},
        {clPurple, "Violett"},
        {clTeal, "Türkis"},
        {clGray, "Grau"},
        {clSilver, "Hellgrau"},
        {clRed, "Rot"},
        {clLime, "Hellgrün"},
        {clYellow, "Gelb"},
        {clBlue, "Blau"},
        {clFuchsia, "Flieder"},
        {clAqua, "Hellblau"},
        {clWhite, "Weiß"},
        {clMoneyGreen, "Blassgrün"},
        {clSkyBlue, "Himmelblau"},
        {clCream, "Cremeweiß"},
        {clMedGray, "Mittelgrau"},
    }};
    return colors;
}

QColor LightBtnFaceColor(const QColor &buttonFace)
{
    // The cap keeps a channel valid: 212 becomes 252, while 230 stops at 255.
    const auto lighter = [](int channel) { return std::min(channel + 40, 255); };
    return QColor(lighter(buttonFace.red()), lighter(buttonFace.green()), lighter(buttonFace.blue()));
}
