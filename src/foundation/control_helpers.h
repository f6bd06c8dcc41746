#pragma once

#include "foundation/types.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <span>

// Small services of the program's dialogs and tool bars.

// The font sizes the size boxes offer: 8 to 72 in the usual steps (19 sizes), as texts.
void FillFontSizes(QStringList &list);

// A colour of the colour boxes with its German name.
struct TKX_NamedColor {
    TColor Color;
    const char *Name; // UTF-8
};

// The 20 standard colours in the order the colour boxes show them.
std::span<const TKX_NamedColor> StandardColors();

// The button-face colour (a widget's palette, so that this stays free of the application)
// lightened by 40 per channel (at most 255): the background of read-only grids and info boxes.
QColor LightBtnFaceColor(const QColor &buttonFace);
