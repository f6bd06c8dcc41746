#pragma once

#include "foundation/brush_style.h"

#include <QBrush>
#include <QColor>

class QImage;
class QPoint;

class QPainter;

// Small drawing steps shared by the style and legend swatches.

// A brush of the colour in the fill pattern (bsClear: no fill). The patterns are Qt's hatches
// until the program's own hatch bitmaps take their place.
QBrush PatternBrush(const QColor &color, TKX_BrushStyle style);

// A rectangle and an ellipse given by their corners, the right and bottom edge outside the
// figure: the outline in the painter's pen, the inside in its brush.
void DrawOutlinedRect(QPainter &painter, int left, int top, int right, int bottom);
void DrawOutlinedEllipse(QPainter &painter, int left, int top, int right, int bottom);

// Fills the area of the target colour that holds the seed pixel (neighbours across edges, not
// corners) with the brush, its gaps white as a hatch brush paints them. Nothing when the seed
// lies outside the image or is not of the target colour.
void FloodFillArea(QImage &image, const QPoint &seed, const QColor &target, const QBrush &brush);
