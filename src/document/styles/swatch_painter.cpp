/*
 * Paints swatch areas either through a QPainter or straight into the pixels of an image. Both the
 * rectangle and the flood fill hand their area to FillArea, so a brush style looks the same in
 * each. The ellipse instead takes the brush already set in the painter.
 */
#include "document/styles/swatch_painter.h"

#include "foundation/brush_bitmap.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPoint>
#include <QRect>

#include <vector>

void FillArea(QPainter &painter, const QPainterPath &area, const TKX_Fill &fill, double pitch)
{
    if (fill.Style == bsClear)
        return;
    FillPattern(painter, area, BrushStyleToPattern(fill.Style), fill.Color, pitch);
}

namespace
{

// QPainter outlines a QRect with a one-pixel pen one pixel beyond its width and height, hence the
// 1 taken off: left 0 and right 10 give width 9, and the outline covers pixels 0 to 9.
QRect Figure(int left, int top, int right, int bottom)
{
    return QRect(left, top, right - left - 1, bottom - top - 1);
}

} // namespace

void DrawOutlinedRect(QPainter &painter, int left, int top, int right, int bottom, const TKX_Fill &fill)
{
    const QRect figure = Figure(left, top, right, bottom);
    QPainterPath area;
    area.addRect(QRectF(figure.left(), figure.top(), figure.width() + 1, figure.height() + 1));
    FillArea(painter, area, fill, PatternPitchPixels);
    painter.save();
    // The inside is filled already; a brush left in the painter would paint over the hatch.
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(figure);
    painter.restore();
}

void DrawOutlinedEllipse(QPainter &painter, int left, int top, int right, int bottom)
{
    painter.drawEllipse(Figure(left, top, right, bottom));
}

void FloodFillArea(QImage &image, const QPoint &seed, const QColor &target, const TKX_Fill &fill)
{
    if (!image.rect().contains(seed))
        return;
    const QRgb targetRgb = target.rgb() & RGB_MASK;
    const auto isTarget = [&](int x, int y) { return (image.pixel(x, y) & RGB_MASK) == targetRgb; };
    if (!isTarget(seed.x(), seed.y()))
        return;
    QImage filled(image.size(), QImage::Format_ARGB32);
    filled.fill(Qt::white);
    {
        QPainter painter(&filled);
        QPainterPath area;
        area.addRect(QRectF(filled.rect()));
        FillArea(painter, area, fill, PatternPitchPixels);
    }
    const int width = image.width();
    std::vector<char> seen(size_t(width) * size_t(image.height()), 0);
    std::vector<QPoint> todo{seed};
    seen[size_t(seed.y()) * size_t(width) + size_t(seed.x())] = 1;
    while (!todo.empty()) {
        const QPoint p = todo.back();
        todo.pop_back();
        image.setPixel(p, filled.pixel(p));
        const QPoint next[] = {{p.x() + 1, p.y()}, {p.x() - 1, p.y()}, {p.x(), p.y() + 1}, {p.x(), p.y() - 1}};
        for (const QPoint &n : next) {
            if (!image.rect().contains(n))
                continue;
            // The mark is set on pushing and tested before the colour: a pixel repainted in the
            // target colour would otherwise be taken again without end.
            char &mark = seen[size_t(n.y()) * size_t(width) + size_t(n.x())];
            if (!mark && isTarget(n.x(), n.y())) {
                mark = 1;
                todo.push_back(n);
            }
        }
    }
}
