#pragma once

#include <QFont>
#include <QString>

#include <algorithm>

// Arial at a point size the printouts use; sizes that have shrunk to nothing stay readable as a
// mark (half a point).
inline QFont PrintArialFont(double points, bool bold = false)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(std::max(0.5, points));
    font.setBold(bold);
    return font;
}
