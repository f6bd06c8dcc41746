/*
 * Draws rubber lines, arrow heads and aligned text with QPainter, and answers geometric questions
 * about distances and points in polygons. Both arrow head functions share one floating-point
 * calculation; the screen form cuts its corners to whole pixels, the report form keeps the
 * fractions. Helpers that change pen, brush or clip do so under a guard that restores the painter,
 * while filled arrow heads use the pen and brush the caller has set.
 */
#include "foundation/drawing_helpers.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cmath>

namespace
{

// Saves the painter state the helpers touch and puts it back when the drawing is done.
class PainterStateGuard
{
public:
    explicit PainterStateGuard(QPainter &painter) : m_painter(painter) { m_painter.save(); }
    ~PainterStateGuard() { m_painter.restore(); }
    // A copy would call restore a second time for a single save and unbalance the painter's state
    // stack.
    PainterStateGuard(const PainterStateGuard &) = delete;
    PainterStateGuard &operator=(const PainterStateGuard &) = delete;

private:
    QPainter &m_painter;
};

int CutTowardZero(double value)
{
    return static_cast<int>(std::trunc(value));
}

QPen RubberPen(Qt::PenStyle style)
{
    QPen pen(QColor(255, 0, 0));
    pen.setStyle(style);
    // Width 0 makes the pen cosmetic: one pixel wide whatever the painter's scale.
    pen.setWidth(0);
    return pen;
}

// The base centre and the two base corners, in floating point.
bool ArrowHeadPoints(QPointF from, QPointF to, double side, std::array<QPointF, 3> &points)
{
    const double dx = from.x() - to.x();
    const double dy = from.y() - to.y();
    const double len = std::hypot(dx, dy);
    // Without a direction there is no arrow head; the test also prevents the division by len
    // below.
    if (len == 0)
        return false;
    // The head is an equilateral triangle, so its height is side * sqrt(3) / 2, measured back from
    // the tip towards `from`.
    const double h = side * std::sqrt(3.0) / 2.0;
    const QPointF centre(to.x() + dx * h / len, to.y() + dy * h / len);
    // Contains the division by len, so that dx and dy can be used unscaled. From (10,0) to (0,0)
    // with side 2, half is 0.1 and the base corners are (1.73,1) and (1.73,-1).
    const double half = side / 2.0 / len;
    // The first point is the tip; the base centre only serves to place the other two.
    points[0] = to;
    points[1] = QPointF(centre.x() - dy * half, centre.y() + dx * half);
    points[2] = QPointF(centre.x() + dy * half, centre.y() - dx * half);
    return true;
}

} // namespace

void NormalizeRect(int &left, int &top, int &right, int &bottom)
{
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
}

void DrawRubberLine(QPainter &painter, QPoint from, QPoint to)
{
    PainterStateGuard guard(painter);
    painter.setPen(RubberPen(Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawLine(from, to);
}

void DrawRubberTriangle(QPainter &painter, QPoint a, QPoint b, QPoint c)
{
    PainterStateGuard guard(painter);
    painter.setPen(RubberPen(Qt::SolidLine));
    painter.setBrush(Qt::NoBrush);
    // The first corner is repeated because a polyline does not close itself.
    const QPoint points[] = {a, b, c, a};
    painter.drawPolyline(points, 4);
}

bool ArrowHeadCorners(QPointF from, QPointF to, double side, std::array<QPoint, 3> &corners)
{
    std::array<QPointF, 3> points;
    if (!ArrowHeadPoints(from, to, side, points))
        return false;
    // Cutting goes towards zero on both axes, so -1.7 becomes -1 and not -2.
    for (size_t i = 0; i < points.size(); ++i)
        corners[i] = QPoint(CutTowardZero(points[i].x()), CutTowardZero(points[i].y()));
    return true;
}

void DrawArrowHead(QPainter &painter, QPoint from, QPoint to, bool filled)
{
    std::array<QPoint, 3> corners;
    if (!ArrowHeadCorners(from, to, ScreenArrowSide, corners))
        return;
    if (!filled) {
        DrawRubberTriangle(painter, corners[0], corners[1], corners[2]);
        return;
    }
    painter.drawPolygon(corners.data(), 3);
}

void DrawReportArrowHead(QPainter &painter, QPointF from, QPointF to, double side)
{
    std::array<QPointF, 3> points;
    if (!ArrowHeadPoints(from, to, side, points))
        return;
    painter.drawPolygon(points.data(), 3);
}

double PointDistance(double x1, double y1, double x2, double y2)
{
    return std::hypot(x2 - x1, y2 - y1);
}

double DistanceToSegment(QPointF a, QPointF b, QPointF p)
{
    // A segment of no length would make the divisor below 0.
    if (a == b)
        return PointDistance(a.x(), a.y(), p.x(), p.y());
    const double bx = b.x() - a.x();
    const double by = b.y() - a.y();
    double t = ((p.x() - a.x()) * bx + (p.y() - a.y()) * by) / (bx * bx + by * by);
    // t is the foot of the perpendicular as a share of the segment; clamping moves it to the
    // nearer end. For a (0,0), b (10,0) and p (13,4), t is 1.3, becomes 1, and the distance to b
    // is 5.
    t = std::clamp(t, 0.0, 1.0);
    return PointDistance(p.x(), p.y(), a.x() + t * bx, a.y() + t * by);
}

// Counts the edges at or above the point in its pixel column; an odd number means inside. In a
// square from (0,0) to (10,10), the point (5,5) has only the top edge above it, while (5,15) has
// two and is outside.
bool PointInPolygon(QPoint p, std::span<const QPoint> vertices)
{
    const size_t n = vertices.size();
    if (n == 0)
        return false;
    int counter = 0;
    for (size_t i = 0; i < n; ++i) {
        const QPoint v1 = vertices[i];
        const QPoint v2 = vertices[(i + 1) % n];
        if (p.x() < std::min(v1.x(), v2.x()) || p.x() > std::max(v1.x(), v2.x()))
            continue;
        bool counts = false;
        // An edge that starts in the point's column is not counted, only tested for touching the
        // point. The edge that arrives at that vertex decides the crossing, so it is not counted
        // twice.
        if (p.x() == v1.x()) {
            if (p == v1)
                return true;
            if (v1.x() == v2.x() && p.y() >= std::min(v1.y(), v2.y()) && p.y() <= std::max(v1.y(), v2.y()))
                return true;
        } else if (p.x() == v2.x()) {
            if (p == v2)
                return true;
            // The path passes through the vertex only when it goes on to the other side: walk
            // the vertices that keep its x, then compare the first x after them.
            size_t j = (i + 1) % n;
            size_t steps = 0;
            while (steps < n && vertices[(j + 1) % n].x() == vertices[j].x()) {
                j = (j + 1) % n;
                ++steps;
            }
            const int after = vertices[(j + 1) % n].x();
            counts = (v1.x() < p.x() && after > p.x()) || (v1.x() > p.x() && after < p.x());
        } else {
            counts = true;
        }
        if (!counts)
            continue;
        // Height of the edge at p.x, cut toward zero; the edge counts when it lies at or above
        // the point on the screen.
        const double y = v1.y() + static_cast<double>(v2.y() - v1.y()) * (p.x() - v1.x()) / (v2.x() - v1.x());
        if (CutTowardZero(y) <= p.y())
            ++counter;
    }
    return counter % 2 == 1;
}

QPoint AlignedTextOrigin(const QRect &rect, int textWidth, int letterHeight, int alignment)
{
    // Edges as the program measures them: right and bottom lie one past the last pixel.
    const int left = rect.left();
    const int top = rect.top();
    // QRect::right() is left + width - 1, so the edge is computed from the width instead.
    const int right = rect.left() + rect.width();
    const int bottom = rect.top() + rect.height();
    int x = left;
    // The first matching flag wins; without one the text starts at the edge itself, without the
    // one-pixel gap. With left 10, width 100 and a text 30 wide, right alignment gives 79 and
    // centring 45.
    if (alignment & taLeft)
        x = left + 1;
    else if (alignment & taRight)
        x = right - 1 - textWidth;
    else if (alignment & taCenter)
        x = left + (rect.width() - textWidth) / 2;
    int y = top;
    if (alignment & taTop)
        y = top + 1;
    else if (alignment & taBottom)
        y = bottom - 1 - letterHeight;
    else if (alignment & taMiddle)
        y = top + (rect.height() - letterHeight) / 2;
    return {x, y};
}

void DrawAlignedText(QPainter &painter, const QRect &rect, const QString &text, int alignment)
{
    const QFontMetrics metrics(painter.font());
    const QPoint origin = AlignedTextOrigin(rect, metrics.horizontalAdvance(text), metrics.height(), alignment);
    // Must precede the clip, so that the caller's own clip region returns afterwards.
    PainterStateGuard guard(painter);
    painter.setClipRect(rect, Qt::IntersectClip);
    // drawText expects the baseline, whereas the origin is the top of the text, hence the added
    // ascent.
    painter.drawText(origin.x(), origin.y() + metrics.ascent(), text);
}
