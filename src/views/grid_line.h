#pragma once

#include "document/plan/calendar_layer_types.h"

#include <QPen>
#include <QPoint>

#include <functional>
#include <tuple>
#include <vector>

class QPainter;

// One line kind of the bar chart (day, week, month, row, bold layer line, the time lines): its
// pen, whether it is shown, the pass it is painted in and the two points of the line being
// drawn now. A change of visibility or paint order tells the chart to repaint.
class TKX_GridLine
{
public:
    TKX_GridLine(const QPen &pen, TKX_PaintOrder order);

    // Called after a change that must repaint the chart.
    std::function<void()> OnGridLineChange;

    QPen Pen;

    bool Visible() const { return m_visible; }
    void SetVisible(bool visible);
    TKX_PaintOrder OrderOfPaint() const { return m_order; }
    void SetOrderOfPaint(TKX_PaintOrder order);
    // Painted in this pass: its order equals the pass, or the pass is 2 (the one pass).
    bool FitsPass(int pass) const { return pass == 2 || int(m_order) == pass; }

    QPoint StartPoint() const { return {m_x1, m_y1}; }
    QPoint EndPoint() const { return {m_x2, m_y2}; }
    void SetStartPoint(QPoint point);
    void SetEndPoint(QPoint point);
    int X1() const { return m_x1; }
    int Y1() const { return m_y1; }
    int X2() const { return m_x2; }
    int Y2() const { return m_y2; }
    void SetX1(int value) { m_x1 = value; }
    void SetY1(int value) { m_y1 = value; }
    void SetX2(int value) { m_x2 = value; }
    void SetY2(int value) { m_y2 = value; }

    // Draws the line from the start to the end point with its pen, when visible; the painter's
    // pen and brush are given back.
    void Draw(QPainter &painter) const;
    // Draws it from (x1, y1) to (x2, y2) (the chart's vertical lines).
    void DrawAt(QPainter &painter, int x1, int y1, int x2, int y2);

private:
    // The pixels the line's pen sets across and along a straight line, drawn once by the painter
    // into a narrow strip: lines of one length and place along the picture differ only in where
    // they lie across it. Written straight into the picture where the painter would write
    // exactly these pixels (no transform, clip, transparency or smoothing).
    struct Stamp {
        QPen Pen;
        bool Vertical = false;
        int From = 0;
        int To = 0;
        int Extent = 0;
        bool Usable = false;
        // Across offset, place along, pixel.
        std::vector<std::tuple<int, int, quint32>> Pixels;
    };
    bool DrawStamped(QPainter &painter) const;
    void Changed() const;

    mutable Stamp m_stamp;

    bool m_visible = true;
    TKX_PaintOrder m_order;
    int m_x1 = 0;
    int m_y1 = 0;
    int m_x2 = 0;
    int m_y2 = 0;
};
