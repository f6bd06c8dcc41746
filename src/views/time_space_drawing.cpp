/*
 * Turns time-space items into screen geometry, tests points against it and paints it. LayoutItem
 * takes the rectangle from the two rulers and calls BuildShape when the outline is out of date.
 * HitTest and PaintItem work from the stored Rect, ShapePoints and TextAngle without asking the
 * rulers, so the rulers must be built and LayoutItem run before them. IsDrawable is a separate
 * filter that PaintItem does not apply itself.
 */
#include "views/time_space_drawing.h"

#include "calendar/day_list.h"
#include "document/bars/bar_node.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/timespace/time_space_item.h"
#include "foundation/color_shading.h"
#include "foundation/color_table.h"
#include "foundation/conversion_helpers.h"
#include "foundation/drawing_helpers.h"
#include "foundation/font.h"
#include "foundation/system_info.h"
#include "platform/windows_pen_style.h"
#include "views/time_space_rulers.h"

#include <QPainter>
#include <QPolygonF>

#include <cmath>
#include <numbers>

namespace timespace
{

// Level and straight-up segments are answered first, which also keeps dy = 0 out of the division;
// two equal points give 0. A slope of 10 right and 10 down gives 450 + 2700 = 3150, straight down
// gives 2700. Opposite directions on one slanted line share an angle: 10 right and 10 up gives
// 2250, as does 10 left and 10 down.
int FirstSegmentAngle(QPointF a, QPointF b)
{
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    if (dy == 0 && dx < 0)
        return 1800;
    if (dx == 0 && dy < 0)
        return 900;
    if (dy == 0)
        return 0;
    return int(std::nearbyint(10 * std::atan(dx / dy) * 180 / std::numbers::pi)) + 2700;
}

void LayoutItem(TKX_TimeSpaceItem &item, const TKX_WayRuler &way, const TKX_TimeRuler &time,
                const TKX_BarDocument &document, bool force)
{
    // The old rectangle decides whether the outline can stay. A change that leaves the rectangle
    // alone, such as another shape, performance or day list, needs force.
    const QRectF kept = item.Rect;
    item.InWindow = true;
    item.VisibleWayStart = item.WayStart();
    item.VisibleWayEnd = item.WayEnd();
    item.VisibleStartDate = item.GetStartDate();
    item.VisibleEndDate = item.GetEndDate();
    const double left = way.WayToX(item.WayStart());
    const double right = way.WayToX(item.WayEnd());
    // The start takes the top of its row and the end the bottom of its row, so an item of a single
    // day is still one row high.
    const double top = time.DateToY(false, item.StartDate());
    const double bottom = time.DateToY(true, item.EndDate());
    // An item whose way falls has left and right swapped; the minima and maxima keep the
    // rectangle's width and height from going negative.
    item.Rect = QRectF(QPointF(std::min(left, right), std::min(top, bottom)),
                       QPointF(std::max(left, right), std::max(top, bottom)));
    if (force || item.Rect != kept || item.ShapePoints.empty())
        BuildShape(item, way, time, document);
}

void BuildShape(TKX_TimeSpaceItem &item, const TKX_WayRuler &way, const TKX_TimeRuler &time,
                const TKX_BarDocument &document)
{
    item.TextAngle = 0;
    std::vector<QPointF> &points = item.ShapePoints;
    points.clear();
    const TKX_BarNode *bar = item.Bar();
    if (!bar)
        return;
    const QRectF &r = item.Rect;
    points.emplace_back(way.WayToX(item.VisibleWayStart), time.DateToY(false, item.VisibleStartDate));
    if (item.Shape() == tssRectangle) {
        // Returning here leaves TextAngle at the 0 set above.
        points.insert(points.end(), {r.topRight(), r.bottomRight(), r.bottomLeft(), r.topLeft()});
        return;
    }
    if (bar->DurationType == TKX_DurationType::WorkingDays && document.DayList()) {
        const QString letters =
            document.DayList()->DayKindLetters(true, item.VisibleStartDate, item.VisibleEndDate);
        if (letters.size() >= 2) {
            // The way falls with each working day when the item runs from a higher to a lower way
            // value.
            const double sign = item.WayStart() > item.WayEnd() ? -1 : 1;
            int n = 0;
            QChar last = letters[0];
            const double startDay = std::floor(item.VisibleStartDate);
            // A corner is set wherever the day kind changes, at the bottom of the day before, and
            // only days marked 1 advance the way. With the letters 11001 and performance p, the
            // corners lie at 2p at the end of day 2 and again at 2p at the end of day 4, which
            // makes the straight drop over the two idle days. The corner must be added before n is
            // raised, or it would include the new day's progress.
            for (qsizetype i = 0; i < letters.size(); ++i) {
                if (letters[i] != last) {
                    points.emplace_back(way.WayToX(item.VisibleWayStart + sign * n * item.Performance()),
                                        time.DateToY(true, startDay + double(i) - 1));
                    last = letters[i];
                }
                if (letters[i] == QLatin1Char('1'))
                    ++n;
            }
        }
    }
    const QPointF end(way.WayToX(item.VisibleWayEnd), time.DateToY(true, item.VisibleEndDate));
    // The last point comes from the item's own end and not from the counted days, so the line ends
    // there whatever the count gave.
    points.push_back(end);
    if (item.Shape() == tssClosedLowerLeft) {
        points.push_back(r.bottomLeft());
        points.push_back(r.topLeft());
    } else if (item.Shape() == tssClosedUpperRight) {
        // When the visible end lies before the item's end, this extra corner leads level to the
        // right edge, so that the closing side goes straight up and not aslant.
        if (item.VisibleEndDate < item.EndDate())
            points.emplace_back(r.right(), end.y());
        points.push_back(r.topRight());
        if (item.VisibleStartDate == item.StartDate())
            points.push_back(r.topLeft());
    }
    // The caption follows the first stretch of the line, up to the first corner. A rectangle
    // without height keeps the angle 0.
    if (r.height() != 0 && points.size() >= 2)
        item.TextAngle = FirstSegmentAngle(points[0], points[1]);
}

bool IsDrawable(const TKX_TimeSpaceItem &item)
{
    const TKX_BarNode *bar = item.Bar();
    if (item.Shadow || !bar)
        return false;
    // A bar without a layer counts as not drawable; the layer is tested before it is asked for its
    // visibility.
    const TKX_CalendarLayer *layer = bar->GetLayer();
    if (!layer || !layer->Visible() || !bar->Visible)
        return false;
    if (bar->Kind == bkGroup || bar->Kind == bkMulti || bar->Kind == bkTimeSpace)
        return false;
    return !bar->IsRowFolded();
}

QRect DrawRect(const TKX_TimeSpaceItem &item)
{
    // A pen width of 0 counts as 1, as PaintItem draws it.
    const int pen = std::max(1, item.PenWidth);
    return item.Rect.toRect().normalized().adjusted(-pen, -pen, pen, pen);
}

bool HitTest(const TKX_TimeSpaceItem &item, QPointF point)
{
    if (!item.Shown || item.ShapePoints.empty())
        return false;
    // The rectangle is widened by the line's reach, so that a line straight down (way start
    // equal to way end) can be hit too.
    const double reach = std::max(1, item.PenWidth) + 2;
    if (!item.Rect.adjusted(-reach, -reach, reach, reach).contains(point))
        return false;
    const std::vector<QPointF> &points = item.ShapePoints;
    // With a pen width of 4 the reach is 6, so a point less than 6 pixels from a segment hits. The
    // segments are open: the side from the last point back to the first is not tested here.
    for (size_t k = 1; k < points.size(); ++k)
        if (DistanceToSegment(points[k - 1], points[k], point) < reach)
            return true;
    // A line has no inside, so only the distance to its segments counts.
    if (item.Shape() == tssLine)
        return false;
    std::vector<QPoint> vertices;
    vertices.reserve(points.size());
    for (const QPointF &p : points)
        vertices.push_back(p.toPoint());
    return PointInPolygon(point.toPoint(), vertices);
}

namespace
{

// Dashes as runs of the pen width, so that wide lines keep their pattern (drawn, gap, ...).
QList<qreal> TsDashPattern(int style)
{
    // Only the low seven bits choose the pattern. An empty list sends PaintItem to WindowsPenStyle
    // with the same mask. At pen width 2, the lengths 3 and 2 become 6 pixels drawn and 4 left
    // open.
    switch (style & 0x7F) {
    case 1:
        return {3, 2};
    case 2:
        return {1, 2};
    case 3:
        return {3, 2, 1, 2};
    case 4:
        return {3, 2, 1, 2, 1, 2};
    default:
        return {};
    }
}

} // namespace

void PaintItem(QPainter &painter, TKX_TimeSpaceItem &item, FontCache *fonts)
{
    const std::vector<QPointF> &points = item.ShapePoints;
    // BuildShape leaves no points for an item without a bar, so an up-to-date outline also means
    // that the bar used below is there.
    if (points.empty())
        return;
    const TKX_BarNode *bar = item.Bar();
    painter.save();
    QPen pen;
    // Flat caps end each dash at its length; square or round ones would reach into the gaps and
    // close the short ones on wide lines.
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    QBrush brush(Qt::NoBrush);
    if (item.Dragging) {
        pen.setColor(Qt::red);
        pen.setWidth(1);
        pen.setStyle(Qt::DotLine);
    } else {
        const TKX_CalendarLayer *layer = bar->GetLayer();
        const TKX_BarDocument *document = layer ? layer->GetDocument() : nullptr;
        // Full colour goes to the active layer and to layers of the category latSollIstLayer. A
        // bar without a layer is lightened too.
        const bool full = (document && document->GetActiveLayer() == layer) ||
                          (layer && layer->Category == latSollIstLayer);
        const TColor color = full ? bar->Color : LightenColor(bar->Color, 90);
        pen.setWidth(std::max(1, item.PenWidth));
        const QList<qreal> dashes = TsDashPattern(item.PenStyle);
        if (!dashes.isEmpty())
            pen.setDashPattern(dashes);
        else
            pen.setStyle(WindowsPenStyle(item.PenStyle & 0x7F));
        if (item.Shape() == tssLine) {
            pen.setColor(TColorToQColor(color));
        } else {
            brush = QBrush(TColorToQColor(color));
            pen.setColor(TColorToQColor(DarkenColor(color, 40)));
        }
    }
    // The area is filled without a pen and the outline drawn afterwards as a polyline. A polygon
    // drawn with the pen would also stroke the side from the last point to the first.
    if (item.Shape() != tssLine && !item.Dragging) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(brush);
        painter.drawPolygon(points.data(), int(points.size()));
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(pen);
    painter.drawPolyline(points.data(), int(points.size()));
    if (item.TextVisible() && !item.Dragging) {
        item.SetTextType(item.TextType());
        const auto make = [&item] {
            TKX_Font font;
            TextToFont(font, item.FontText());
            return std::pair{font.ToQFont(), TColorToQColor(font.Color)};
        };
        // The font text is the key, and the colour is kept with the font since both come from that
        // text. Without a cache the font is made for this caption alone.
        std::pair<QFont, QColor> font;
        if (!fonts)
            font = make();
        else if (const auto found = fonts->constFind(item.FontText()); found != fonts->constEnd())
            font = *found;
        else
            font = *fonts->insert(item.FontText(), make());
        painter.setFont(font.first);
        painter.setPen(font.second);
        const int angle = item.TextAngle;
        // Angles from 2700 to 3600 and from 0 to 900 are used as they are, from the top left
        // corner. The others start at the bottom left with their distance from 1800: 2250 becomes
        // 450.
        if ((angle >= 2700 && angle <= 3600) || (angle >= 0 && angle <= 900))
            TextOutRotated(painter, int(std::lround(item.Rect.left())), int(std::lround(item.Rect.top())),
                           item.Text(), angle);
        else
            TextOutRotated(painter, int(std::lround(item.Rect.left())), int(std::lround(item.Rect.bottom())),
                           item.Text(), std::abs(1800 - angle));
    }
    painter.restore();
}

} // namespace timespace
