#include "views/grid_line.h"

#include <QPainter>

TKX_GridLine::TKX_GridLine(const QPen &pen, TKX_PaintOrder order) : Pen(pen), m_order(order) {}

void TKX_GridLine::Changed() const
{
    if (OnGridLineChange)
        OnGridLineChange();
}

void TKX_GridLine::SetVisible(bool visible)
{
    if (visible == m_visible)
        return;
    m_visible = visible;
    Changed();
}

void TKX_GridLine::SetOrderOfPaint(TKX_PaintOrder order)
{
    m_order = order;
    Changed();
}

void TKX_GridLine::SetStartPoint(QPoint point)
{
    m_x1 = point.x();
    m_y1 = point.y();
}

void TKX_GridLine::SetEndPoint(QPoint point)
{
    m_x2 = point.x();
    m_y2 = point.y();
}

void TKX_GridLine::Draw(QPainter &painter) const
{
    if (!m_visible)
        return;
    const QPen savedPen = painter.pen();
    const QBrush savedBrush = painter.brush();
    painter.setPen(Pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawLine(m_x1, m_y1, m_x2, m_y2);
    painter.setPen(savedPen);
    painter.setBrush(savedBrush);
}

void TKX_GridLine::DrawAt(QPainter &painter, int x1, int y1, int x2, int y2)
{
    m_x1 = x1;
    m_y1 = y1;
    m_x2 = x2;
    m_y2 = y2;
    Draw(painter);
}
