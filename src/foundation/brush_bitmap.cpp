/*
 * One table of line segments in 8 x 8 cell units feeds two renderers: the bitmap steps along the
 * segments pixel by pixel, while FillPattern scales them to a pitch and repeats them over an area.
 * Both turn an unknown type into the solid type 0 first. The bitmap repaints in its setters, so
 * AsBitmap only hands out what is already drawn. FillPattern keeps nothing between calls and puts
 * the painter's state back on both of its ways out.
 */
#include "foundation/brush_bitmap.h"

#include "foundation/color_table.h"

#include <QPainter>
#include <QPainterPath>
#include <QRectF>

#include <cmath>

namespace
{

// One line of a pattern cell in cell units (0-8); the end point is not covered.
struct PatternLine {
    int x1, y1, x2, y2;
};

struct PatternLines {
    int count;
    PatternLine lines[3];
};

// The line drawings of the types 1-7 (type 0 is a solid fill).
constexpr PatternLines Patterns[PatternTypeCount] = {
    {0, {}},
    {2, {{0, 2, 8, 2}, {0, 6, 8, 6}}},
    {2, {{2, 0, 2, 8}, {6, 0, 6, 8}}},
    {1, {{0, 0, 8, 8}}},
    {1, {{0, 8, 8, 0}}},
    {2, {{4, 0, 4, 8}, {0, 4, 8, 4}}},
    {2, {{0, 0, 8, 8}, {0, 8, 8, 0}}},
    {3, {{0, 4, 4, 8}, {0, 0, 8, 8}, {4, 0, 8, 4}}},
};

// Keeps the later index into Patterns in range: -1 and 8 both become 0.
int ValidType(int patternType)
{
    return patternType >= 0 && patternType < PatternTypeCount ? patternType : 0;
}

int Sign(int value)
{
    return (value > 0) - (value < 0);
}

} // namespace

int BrushStyleToPattern(int brushStyle)
{
    switch (brushStyle) {
    case bsHorizontal:
        return 1;
    case bsVertical:
        return 2;
    case bsFDiagonal:
        return 3;
    case bsBDiagonal:
        return 4;
    case bsCross:
        return 5;
    case bsDiagCross:
        return 6;
    default:
        return 0;
    }
}

TBrushBitmap::TBrushBitmap() : m_image(8, 8, QImage::Format_RGB32)
{
    m_image.fill(Qt::white);
}

void TBrushBitmap::SetPatternType(int patternType)
{
    // Corrected before the comparison, so 9 on a bitmap of type 0 is no change. A new bitmap given
    // type 0 thus stays white until a colour is set.
    patternType = ValidType(patternType);
    if (patternType == m_patternType)
        return;
    m_patternType = patternType;
    Redraw();
}

void TBrushBitmap::SetPatternColor(TColor color)
{
    m_patternColor = color;
    Redraw();
}

void TBrushBitmap::Redraw()
{
    const QRgb ink = TColorToQColor(m_patternColor).rgb();
    if (m_patternType == 0) {
        m_image.fill(ink);
        return;
    }
    m_image.fill(Qt::white);
    const PatternLines &pattern = Patterns[m_patternType];
    for (int i = 0; i < pattern.count; ++i) {
        const PatternLine &line = pattern.lines[i];
        // Straight and 45-degree lines: step one pixel at a time up to (not including) the end.
        const int sx = Sign(line.x2 - line.x1);
        const int sy = Sign(line.y2 - line.y1);
        // Both coordinates are compared because a straight line has one of them equal from the
        // start. The line {0, 8, 8, 0} begins at y 8, outside the picture: that point is skipped
        // and (1, 7) to (7, 1) are set.
        for (int x = line.x1, y = line.y1; x != line.x2 || y != line.y2; x += sx, y += sy) {
            if (x >= 0 && x < 8 && y >= 0 && y < 8)
                m_image.setPixel(x, y, ink);
        }
    }
}

void FillPattern(QPainter &painter, const QPainterPath &area, int patternType, TColor color, double pitch)
{
    patternType = ValidType(patternType);
    const QColor ink = TColorToQColor(color);
    painter.save();
    // The pitch is a divisor below, so zero must leave here.
    if (patternType == 0 || pitch <= 0) {
        painter.fillPath(area, ink);
        painter.restore();
        return;
    }
    painter.fillPath(area, Qt::white);
    // Whole cells are drawn, and the clip trims them to the area; intersecting respects a clip the
    // caller has set.
    painter.setClipPath(area, Qt::IntersectClip);
    QPen pen(ink);
    // Width 0 gives a cosmetic pen, one device pixel wide at any scale of the painter.
    pen.setWidth(0);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const QRectF bounds = area.boundingRect();
    const double unit = pitch / 8.0;
    // The cells that cover the area, anchored at the origin.
    const int firstColumn = static_cast<int>(std::floor(bounds.left() / pitch));
    // Rounding down matters left of and above the origin: an edge at -3 with pitch 8 lies in cell
    // -1, and a plain cast would give 0 and leave that strip without lines.
    const int lastColumn = static_cast<int>(std::floor(bounds.right() / pitch));
    const int firstRow = static_cast<int>(std::floor(bounds.top() / pitch));
    const int lastRow = static_cast<int>(std::floor(bounds.bottom() / pitch));
    const PatternLines &pattern = Patterns[patternType];
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = firstColumn; column <= lastColumn; ++column) {
            const double ox = column * pitch;
            const double oy = row * pitch;
            for (int i = 0; i < pattern.count; ++i) {
                const PatternLine &line = pattern.lines[i];
                painter.drawLine(QPointF(ox + line.x1 * unit, oy + line.y1 * unit),
                                 QPointF(ox + line.x2 * unit, oy + line.y2 * unit));
            }
        }
    }
    painter.restore();
}

void FillPattern(QPainter &painter, const QRectF &area, int patternType, TColor color, double pitch)
{
    QPainterPath path;
    path.addRect(area);
    FillPattern(painter, path, patternType, color, pitch);
}
