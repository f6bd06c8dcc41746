#pragma once

#include "foundation/types.h"

#include <QPen>

class QPainter;
class QPolygonF;
class QRect;

// How a part of a bar is filled: not at all (outline only), solid, or hatched with one of the
// fill patterns (lines at a fixed pitch in the painter's units) on white.
struct TKX_BarFill {
    bool Clear = false;
    int Pattern = 0; // FillPattern type, 0 solid
    TColor Color = 0;
    double Pitch = 8;
};

// A rectangle given by its edges as the chart keeps them (right and bottom the first pixel
// outside): filled inside and outlined on its outer pixels with the pen. Nothing when empty.
void DrawBarRect(QPainter &painter, const QRect &edges, const TKX_BarFill &fill, const QPen &pen);
// A closed polygon, filled and outlined.
void DrawBarPolygon(QPainter &painter, const QPolygonF &polygon, const TKX_BarFill &fill, const QPen &pen);
// A pen of a colour, width and style (the chart's pens are never anti-aliased).
QPen BarPen(TColor color, double width = 1, Qt::PenStyle style = Qt::SolidLine);
