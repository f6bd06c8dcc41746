#pragma once

#include <QColor>
#include <QFont>

// The numbering setting of the activity table's first column: its font (with the font's colour,
// which a drawing font does not carry) and whether the rows are numbered by their bars.
struct TKX_Numbering {
    TKX_Numbering() { Font.setPointSize(8); }
    QFont Font;
    QColor FontColor = Qt::black;
    bool ByBars = true;
};
