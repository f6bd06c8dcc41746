#pragma once

#include <QFont>

// The numbering setting of the activity table's first column: its font and whether the rows are
// numbered by their bars.
struct TKX_Numbering {
    TKX_Numbering() { Font.setPointSize(8); }
    QFont Font;
    bool ByBars = true;
};
