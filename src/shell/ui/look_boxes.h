#pragma once

#include "foundation/types.h"

#include <QColor>

class QComboBox;

// The colour and fill-pattern pick lists of the side editors (styles, info boxes).

// The 20 standard colours with their swatches, each item's data its Windows colour value, and a
// last item "Benutzerdefiniert ..." with the data -1 (the caller opens the colour dialog).
void FillColorBox(QComboBox &box);
// Shows the colour, adding a "(Benutzerdefiniert)" item before the last one when it is none of
// the box's colours.
void ShowColorInBox(QComboBox &box, TColor color);

QColor ColorOfWindowsValue(TColor color);
TColor WindowsValueOfColor(const QColor &color);
