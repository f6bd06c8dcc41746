#pragma once

#include "foundation/brush_style.h"
#include "foundation/types.h"

class QColor;
class QImage;
class QPainter;
class QPainterPath;
class QPoint;

// Small drawing steps shared by the style and legend swatches and the annotations.

// A fill as the program's brushes give it: a colour in a brush style.
struct TKX_Fill {
    TColor Color = 0;
    TKX_BrushStyle Style = bsSolid;
    bool operator==(const TKX_Fill &other) const = default;
};

// Fills an area with the fill: the clear style leaves it as it is, solid fills it in the colour,
// the hatches draw their pattern lines in the colour on white at the pitch (in the painter's
// units), so that a swatch looks the same on screen and on paper.
void FillArea(QPainter &painter, const QPainterPath &area, const TKX_Fill &fill, double pitch);

// A rectangle and an ellipse given by their corners, the right and bottom edge outside the
// figure: the inside in the fill, the outline in the painter's pen.
void DrawOutlinedRect(QPainter &painter, int left, int top, int right, int bottom, const TKX_Fill &fill);
void DrawOutlinedEllipse(QPainter &painter, int left, int top, int right, int bottom);

// Fills the area of the target colour that holds the seed pixel (neighbours across edges, not
// corners) with the fill as the image's pixels show it: hatch lines on white, anchored at the
// image's corner. Nothing when the seed lies outside the image or is not of the target colour.
void FloodFillArea(QImage &image, const QPoint &seed, const QColor &target, const TKX_Fill &fill);
