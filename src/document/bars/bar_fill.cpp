#include "document/bars/bar_fill.h"

#include "foundation/brush_bitmap.h"
#include "foundation/color_table.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRect>

namespace {

void FillArea(QPainter &painter, const QPainterPath &area, const TKX_BarFill &fill)
{
    if (fill.Clear)
        return;
    if (fill.Pattern == 0)
        painter.fillPath(area, TColorToQColor(fill.Color));
    else
        FillPattern(painter, area, fill.Pattern, fill.Color, fill.Pitch);
}

// Draws the outline with the pen and no brush, leaving the painter as it was.
template <typename Draw> void Outline(QPainter &painter, const QPen &pen, Draw draw)
{
    if (pen.style() == Qt::NoPen)
        return;
    painter.save();
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    draw();
    painter.restore();
}

} // namespace

QPen BarPen(TColor color, double width, Qt::PenStyle style)
{
    QPen pen(TColorToQColor(color));
    pen.setWidthF(width);
    pen.setStyle(style);
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

void DrawBarRect(QPainter &painter, const QRect &edges, const TKX_BarFill &fill, const QPen &pen)
{
    const int width = edges.right() - edges.left();
    const int height = edges.bottom() - edges.top();
    if (width <= 0 || height <= 0)
        return;
    QPainterPath area;
    area.addRect(edges.left(), edges.top(), width, height);
    FillArea(painter, area, fill);
    // The outline runs on the rectangle's outer pixels: from left to right - 1.
    Outline(painter, pen, [&] { painter.drawRect(QRect(edges.left(), edges.top(), width - 1, height - 1)); });
}

void DrawBarPolygon(QPainter &painter, const QPolygonF &polygon, const TKX_BarFill &fill, const QPen &pen)
{
    if (polygon.size() < 3)
        return;
    QPainterPath area;
    area.addPolygon(polygon);
    area.closeSubpath();
    FillArea(painter, area, fill);
    Outline(painter, pen, [&] { painter.drawPolygon(polygon); });
}
