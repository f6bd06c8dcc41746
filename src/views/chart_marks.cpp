/*
 * Draws the chart's small pictures once, in the constructor, and keeps them as images. Each figure
 * function paints in fixed pixel coordinates on a painter that Draw opens over a transparent
 * picture, so the sizes passed to Draw and the coordinates in the figures must change together.
 */
#include "views/chart_marks.h"

#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace
{
QImage Draw(int width, int height, const std::function<void(QPainter &)> &figure)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so the ground has to be cleared before the figure is
    // painted.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    figure(painter);
    return image;
}

// The open/closed box of a tree node: a grey-edged square with a minus, or a plus when closed.
void NodeBox(QPainter &p, bool open)
{
    p.setPen(QPen(QColor(128, 128, 128), 1));
    p.setBrush(Qt::white);
    // With a one-pixel pen the outline reaches one pixel past the given size: columns 0 to 8, rows
    // 3 to 11. The centre is (4, 7), where minus and plus cross.
    p.drawRect(0, 3, 8, 8);
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(2, 7, 6, 7);
    if (!open)
        p.drawLine(4, 5, 4, 9);
}

void MultiMark(QPainter &p, bool open)
{
    NodeBox(p, open);
    // Bars stacked in one row.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 160));
    // Without a pen the fill ends at column 15, the last of the picture; an outline would need
    // column 16 and be cut off.
    p.drawRect(10, 3, 6, 3);
    p.drawRect(12, 8, 4, 3);
}

void GroupMark(QPainter &p, bool open)
{
    NodeBox(p, open);
    // A group bar: a black band with its two pointed ends.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawRect(10, 5, 6, 2);
    p.drawPolygon(QPolygon({{10, 7}, {12, 7}, {10, 10}}));
    p.drawPolygon(QPolygon({{16, 7}, {14, 7}, {16, 10}}));
}

void NoteMark(QPainter &p)
{
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(255, 255, 200));
    // The corner between (10, 1) and (13, 4) is cut off; the two lines after it draw the fold.
    p.drawPolygon(QPolygon({{3, 1}, {10, 1}, {13, 4}, {13, 14}, {3, 14}}));
    p.drawLine(10, 1, 10, 4);
    p.drawLine(10, 4, 13, 4);
    p.setPen(QPen(QColor(0, 0, 160), 1));
    for (int y = 6; y <= 12; y += 2)
        p.drawLine(5, y, 11, y);
}

void SiGeMark(QPainter &p)
{
    // The warning triangle of health and safety.
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(255, 220, 0));
    p.drawPolygon(QPolygonF({{8, 1.5}, {15, 14.5}, {1, 14.5}}));
    // The flat cap ends the stroke at 10, which keeps a gap before the dot at 12.5.
    p.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(8, 5.5), QPointF(8, 10));
    p.drawPoint(QPointF(8, 12.5));
}

void CheckMarkFigure(QPainter &p)
{
    p.setRenderHint(QPainter::Antialiasing);
    // The round pen reaches 1.5 pixels past the points, so the tick spans 0.5 to 15.5 across and
    // 0.5 to 11.5 down and just fits 16 x 12.
    p.setPen(QPen(QColor(0, 140, 0), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath tick;
    tick.moveTo(2, 6);
    tick.lineTo(6, 10);
    tick.lineTo(14, 2);
    p.drawPath(tick);
}
} // namespace

TKX_ChartMarks::TKX_ChartMarks()
{
    m_marks[size_t(TKX_ChartMark::MultiOpen)] = Draw(16, 16, [](QPainter &p) { MultiMark(p, true); });
    m_marks[size_t(TKX_ChartMark::MultiClosed)] = Draw(16, 16, [](QPainter &p) { MultiMark(p, false); });
    m_marks[size_t(TKX_ChartMark::GroupOpen)] = Draw(16, 16, [](QPainter &p) { GroupMark(p, true); });
    m_marks[size_t(TKX_ChartMark::GroupClosed)] = Draw(16, 16, [](QPainter &p) { GroupMark(p, false); });
    m_marks[size_t(TKX_ChartMark::Note)] = Draw(16, 16, NoteMark);
    m_marks[size_t(TKX_ChartMark::SiGe)] = Draw(16, 16, SiGeMark);
    m_checkMark = Draw(16, 12, CheckMarkFigure);
}
