// A bar draws itself on the chart. The painter works in the paint box's pixels; the bar's
// rectangles hold x as the day list gives it (content pixels) and y less the top-row offset, so
// painting shifts the painter left by the horizontal scroll position and draws the rectangles
// as they are. Raster operations that only screens have are drawn plainly: a passive layer's bar
// is drawn in its lightened colour (where the screen once masked it), and the completed-milestone
// picture is copied as it is.

#include "document/bars/bar_node.h"

#include "calendar/day_list.h"
#include "document/bars/bar_fill.h"
#include "document/bars/bar_paint_style.h"
#include "document/bars/bar_text_list.h"
#include "document/bars/calendar_field.h"
#include "document/charthost/chart_host.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_row.h"
#include "foundation/brush_bitmap.h"
#include "foundation/color_shading.h"
#include "foundation/color_table.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

constexpr TColor DragFrameGrey = RGBColor(128, 128, 128);
constexpr int HatchPattern = 3; // falling diagonal (bsFDiagonal)
constexpr double ScreenPitch = 8;

// Where a bar goes on screen: its top in content pixels, and whether it is drawn or only
// placed (rows scrolled away, folded rows).
struct ScreenPlace {
    int Top = 0;
    bool Draw = false;
};

// The row a bar is drawn in and its top; none when the bar has no place (no dates, a
// target/actual collector, no chart, inside a closed group, its row hidden).
std::optional<ScreenPlace> PlaceOf(const TKX_BarNode &bar, const TKX_BarPaintStyle &style, bool onParentRow)
{
    if (bar.StartDate == 0 || bar.EndDate == 0 || bar.IsSollIstCollector() || !style.Layer)
        return std::nullopt;
    TKX_ChartHost &chart = bar.GetBarCalendar();
    if (!chart.IsBound())
        return std::nullopt;
    if (const TKX_BarNode *closed = bar.FindCollapsedParentOfKind(bkGroup); closed && closed != &bar)
        return std::nullopt;
    const TKX_BarNode *parent = bar.ParentBar;
    const bool stacked =
        onParentRow && parent && (parent->Kind == bkMulti || parent->Kind == bkTimeSpace);
    int top = 0;
    if (stacked) {
        const int parentRow = parent->DisplayRow > 0 ? parent->DisplayRow : parent->Row;
        const TKX_CalendarRow *row = style.Layer->GetRow(parentRow);
        if (!row)
            return std::nullopt;
        if (!row->Visible())
            return std::nullopt;
        top = row->TopOffset + (style.Active ? bar.DisplayOffset : 2);
    } else {
        const TKX_CalendarRow *row = style.Layer->GetRow(bar.Row);
        if (!row)
            return std::nullopt;
        top = row->TopOffset + row->Height() / 2 - style.BarHeight / 2;
    }
    if (top == 0)
        top = 2;
    const int screenTop = top - chart.Canvas().TopRowOffset();
    ScreenPlace place;
    place.Top = top;
    place.Draw = screenTop >= 0 && screenTop <= chart.Canvas().PaintBoxHeight() && !bar.IsRowFolded();
    return place;
}

// Left and right edge of the bar's dates; a bar on one pixel is one hour wide and ends one hour
// before that pixel.
bool HorizontalEdges(const TKX_BarNode &bar, int &left, int &right)
{
    const TKX_DayList *days = bar.GetDayList();
    if (!days || days->IsEmpty())
        return false;
    left = days->DateToPixel(false, bar.StartDate);
    right = days->DateToPixel(true, bar.EndDate);
    if (left == right) {
        const int hourSlots = std::max(1, bar.GetBarCalendar().Measuring().SlotsPerDay(bar.StartDate, TKX_DaySlot::Hour));
        // An hour of a damaged plan's day width of billions of pixels stops at the pixel limit,
        // as the edges do.
        constexpr double limit = TKX_DayList::PixelLimit;
        const double width = std::round(days->DayWidth() / hourSlots);
        const int hour = std::isnan(width) ? 0 : int(std::clamp(width, -limit, limit));
        left -= 2 * hour;
        right -= hour;
    }
    return true;
}

// The brush and pen a bar is drawn with.
struct ScreenLook {
    TKX_BarFill Fill;
    TKX_BarFill Hatch; // buffers and progress
    QPen Pen;
    TColor Color = 0;
};

ScreenLook LookOf(const TKX_BarNode &bar, const TKX_BarPaintStyle &style)
{
    ScreenLook look;
    look.Color = style.Color;
    const TColor brushColor = style.Active ? style.Color : LightenColor(style.Color, 75);
    const TColor penColor = style.Active ? DarkenColor(brushColor, 40) : brushColor;
    look.Pen = BarPen(penColor);
    look.Fill.Color = brushColor;
    look.Fill.Pitch = ScreenPitch;
    look.Hatch.Color = brushColor;
    look.Hatch.Pitch = ScreenPitch;
    look.Hatch.Pattern = HatchPattern;
    if (bar.CriticalMark) {
        look.Fill.Clear = true;
        look.Hatch.Clear = true;
    } else {
        look.Fill.Pattern = BrushStyleToPattern(style.Brush);
    }
    return look;
}

QRect Edges(int left, int top, int right, int bottom)
{
    QRect rect;
    rect.setCoords(left, top, right, bottom);
    return rect;
}

// The buffer tail: hatched in the bar's colour, or filled in the chart's buffer colour.
TKX_BarFill BufferFill(const TKX_ChartCanvas &canvas, const ScreenLook &look)
{
    if (canvas.BuffersHatched())
        return look.Hatch;
    TKX_BarFill fill;
    fill.Color = canvas.BufferColor();
    return fill;
}

void DrawBuffer(QPainter &painter, const TKX_BarNode &bar, const TKX_ChartCanvas &canvas, const ScreenLook &look)
{
    const QRect &buffer = bar.Geometry.BufferRect;
    if (bar.ShowBuffer && buffer.left() < buffer.right())
        DrawBarRect(painter, buffer, BufferFill(canvas, look), look.Pen);
}

// The planned part of a bar on the target/actual layer in the layer's standard colour, then the
// actual part hatched red.
void DrawTargetAndActual(QPainter &painter, const TKX_BarNode &bar, const TKX_BarPaintStyle &style,
                         const ScreenLook &look)
{
    const QRect &barRect = bar.Geometry.BarRect;
    QRect target = bar.Geometry.TargetRect();
    // A bar without progress has no target rectangle of its own: its plan is the whole bar.
    if (target.left() >= target.right())
        target = barRect;
    TKX_BarFill planned = look.Fill;
    planned.Color = style.Layer->ColStandardbalken;
    DrawBarRect(painter, Edges(target.left(), barRect.top(), target.right(), barRect.bottom()), planned,
                BarPen(style.Layer->ColStandardbalken));
    const QRect actual = bar.Geometry.ActualRect();
    if (actual.left() < actual.right()) {
        TKX_BarFill hatch = look.Hatch;
        hatch.Color = clRed;
        DrawBarRect(painter, actual, hatch, BarPen(clRed));
    }
}

void DrawStandard(QPainter &painter, const TKX_BarNode &bar, const TKX_BarPaintStyle &style,
                  const TKX_ChartCanvas &canvas, const ScreenLook &look)
{
    if (style.SollIst) {
        DrawTargetAndActual(painter, bar, style, look);
        return;
    }
    DrawBuffer(painter, bar, canvas, look);
    const QRect &r = bar.Geometry.BarRect;
    if (style.Layer->ISShade) {
        TKX_BarFill shadow;
        shadow.Color = bar.Selected ? clBlack : clGray;
        const QRect edges = bar.Selected ? Edges(r.left() - 1, r.top() - 1, r.right() + 2, r.bottom() + 1)
                                         : Edges(r.left() + 2, r.top() + 2, r.right() + 2, r.bottom() + 2);
        DrawBarRect(painter, edges, shadow, BarPen(shadow.Color));
    } else if (bar.Selected) {
        DrawBarRect(painter, Edges(r.left() - 1, r.top() - 1, r.right() + 1, r.bottom() + 1), look.Fill,
                    BarPen(clBlack));
    }
    DrawBarRect(painter, r, look.Fill, look.Pen);
}

void DrawGroup(QPainter &painter, const TKX_BarNode &bar, const TKX_BarPaintStyle &style,
               const TKX_ChartCanvas &canvas, const ScreenLook &look)
{
    const QRect &r = bar.Geometry.BarRect;
    if (bar.Kind == bkGroup && !bar.CriticalMark && bar.ShowBuffer) {
        const QRect &b = bar.Geometry.BufferRect;
        if (b.left() < b.right()) {
            const QPolygonF buffer({QPointF(b.left(), b.top()), QPointF(b.right(), b.top()),
                                    QPointF(b.right(), b.bottom()), QPointF(b.left(), b.bottom())});
            DrawBarPolygon(painter, buffer, BufferFill(canvas, look), look.Pen);
        }
    }
    TKX_BarFill fill = look.Fill;
    QPen pen = look.Pen;
    if (bar.CriticalMark) {
        fill.Clear = true;
        fill.Color = style.Layer->Color();
        pen = BarPen(clRed, 2);
    }
    const int h = (r.bottom() - r.top()) / 2;
    const QPolygonF outline({QPointF(r.left(), r.bottom()), QPointF(r.left(), r.top()), QPointF(r.right(), r.top()),
                             QPointF(r.right(), r.bottom()), QPointF(r.right() - h, r.bottom() - h),
                             QPointF(r.left() + h, r.bottom() - h)});
    DrawBarPolygon(painter, outline, fill, pen);
    if (bar.Selected) {
        const QPolygonF inner({QPointF(r.left() + 1, r.bottom() - 1), QPointF(r.left() + 1, r.top() + 1),
                               QPointF(r.right() - 1, r.top() + 1), QPointF(r.right() - 1, r.bottom() - 1),
                               QPointF(r.right() - h, r.bottom() - h), QPointF(r.left() + h, r.bottom() - h)});
        TKX_BarFill none;
        none.Clear = true;
        DrawBarPolygon(painter, inner, none, BarPen(clBlack));
    }
}

void DrawMilestone(QPainter &painter, const TKX_BarNode &bar, const TKX_BarPaintStyle &style,
                   const TKX_ChartCanvas &canvas, const ScreenLook &look)
{
    const QRect &r = bar.Geometry.BarRect;
    if (style.SollIst && bar.DonePercent == 100) {
        // The chart's picture for a completed milestone, half a day to the right.
        const QImage *picture = canvas.CompletedMilestonePicture();
        const TKX_DayList *days = bar.GetDayList();
        if (!picture || picture->isNull() || !days)
            return;
        const QRect t = bar.Geometry.TargetRect();
        const int height = r.bottom() - r.top();
        const QRect target(t.left() + int(days->DayWidth() / 2), r.top(), int(1.33 * height), height);
        painter.drawImage(target, *picture);
        return;
    }
    const int w = r.right() - r.left();
    const int h = (r.bottom() - r.top()) / 2;
    const double cx = r.left() + w / 2;
    const double cy = r.top() + h;
    QPen pen = bar.CriticalMark ? BarPen(clRed, 2) : look.Pen;
    const QRect &b = bar.Geometry.BufferRect;
    if (bar.ShowBuffer && b.left() < b.right()) {
        const double bx = b.right() - w / 2;
        const double bcy = b.top() + (b.bottom() - b.top()) / 2;
        const QPolygonF band({QPointF(cx, r.top()), QPointF(cx + h, cy), QPointF(cx, r.bottom()),
                              QPointF(bx, b.bottom()), QPointF(bx + h, bcy), QPointF(bx, b.top())});
        DrawBarPolygon(painter, band, BufferFill(canvas, look), bar.Selected ? BarPen(clBlack, 2) : pen);
    }
    const QPolygonF diamond({QPointF(cx - h, cy), QPointF(cx, r.top()), QPointF(cx + h, cy), QPointF(cx, r.bottom())});
    DrawBarPolygon(painter, diamond, look.Fill, bar.Selected ? BarPen(clBlack, 2) : pen);
    if (bar.FixedMilestone) {
        painter.save();
        painter.setPen(BarPen(clBlack));
        painter.setBrush(Qt::black);
        painter.drawEllipse(QRectF(cx - h + 4, r.top() + 4, 2 * h - 8, 2 * h - 8));
        painter.restore();
    }
}

void DrawTimeSpace(QPainter &painter, const TKX_BarNode &bar, const TKX_BarPaintStyle &style,
                   const TKX_ChartCanvas &canvas, const ScreenLook &look)
{
    if (style.SollIst) {
        DrawTargetAndActual(painter, bar, style, look);
        return;
    }
    DrawBuffer(painter, bar, canvas, look);
    TKX_BarFill none;
    none.Clear = true;
    QPen dotted = look.Pen;
    dotted.setStyle(Qt::DotLine);
    DrawBarRect(painter, bar.Geometry.BarRect, none, dotted);
}

// All the bar's shapes may have drawn on, with room for the widest pens, shadows, selection
// frames and a milestone's diamond and picture.
QRect DrawnArea(const TKX_BarNode &bar, const TKX_BarPaintStyle &style, const TKX_ChartCanvas &canvas)
{
    const TKX_BarGeometry &geometry = bar.Geometry;
    QRect area = geometry.BarRect.normalized();
    const auto add = [&area](const QRect &part) {
        if (part.left() <= part.right() && part.top() <= part.bottom())
            area |= part;
    };
    if (bar.ShowBuffer)
        add(geometry.BufferRect);
    // Target and actual parts are drawn on the target/actual layer only.
    if (style.SollIst) {
        add(geometry.TargetRect());
        add(geometry.ActualRect());
    }
    if (style.SollIst && bar.Kind == bkMilestone) {
        if (const QImage *picture = canvas.CompletedMilestonePicture(); picture && !picture->isNull()) {
            const TKX_DayList *days = bar.GetDayList();
            const int height = geometry.BarRect.height();
            area |= QRect(geometry.TargetRect().left() + int(days ? days->DayWidth() / 2 : 0), geometry.BarRect.top(),
                          int(1.33 * height) + 2, height + 2);
        }
    }
    // A milestone's diamond is as wide as the bar is high, whatever its dates.
    const int margin = 4 + (bar.Kind == bkMilestone ? std::abs(geometry.BarRect.height()) : 0);
    return area.adjusted(-margin, -4, margin, 4);
}

// The activity column's name when a bar inside a closed multi bar shows its activity text and
// none of its bar texts shows that column already; empty otherwise.
QString MultiActivityField(const TKX_BarNode &bar, const TKX_BarPaintStyle &style)
{
    if (!style.Active || !bar.ShowMultiBarText || !bar.GetCollapsedMultiAncestor())
        return {};
    const TKX_CalendarField *activity = bar.FieldByLink(blkActivity);
    if (!activity || activity->IntName().isEmpty() || bar.BarTexts().FindByFieldName(activity->IntName()))
        return {};
    return activity->IntName();
}

} // namespace

void TKX_BarNode::Paint(QPainter &painter, bool onParentRow)
{
    if (!Visible || Hide || Kind == bkUndated)
        return;
    TKX_ChartHost &chart = GetBarCalendar();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.translate(-chart.Canvas().HorizontalScrollPosition(), 0);
    if (Moving) {
        const TKX_CalendarLayer *layer = GetLayer();
        const TKX_DayList *days = GetDayList();
        if (layer && days && !days->IsEmpty()) {
            QRect frame = PreviousRect().translated(0, chart.Interaction().VerticalDragOffset());
            frame.setBottom(frame.top() + layer->ActBarHeight());
            frame.setLeft(days->DateToPixel(false, StartDate));
            frame.setRight(days->DateToPixel(true, EndDate));
            PaintDragFrame(painter, frame, DragFrameGrey);
            TKX_PaintedAreas::Add(painter, frame.normalized().adjusted(-2, -2, 2, 2));
        }
    } else {
        PaintBar(painter, onParentRow);
    }
    painter.restore();
}

void TKX_BarNode::PaintDragFrame(QPainter &painter, const QRect &rect, TColor color) const
{
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    TKX_BarFill none;
    none.Clear = true;
    DrawBarRect(painter, rect, none, BarPen(color, 1, Qt::DotLine));
    painter.restore();
}

bool TKX_BarNode::PlaceOnScreen(bool onParentRow)
{
    const TKX_BarPaintStyle style = BarPaintStyleOf(*this);
    const std::optional<ScreenPlace> place = PlaceOf(*this, style, onParentRow);
    int left = 0;
    int right = 0;
    if (!place || !HorizontalEdges(*this, left, right))
        return false;
    CalcBounds(Edges(left, place->Top, right - 1, place->Top + style.BarHeight), QRect());
    return true;
}

void TKX_BarNode::PaintBar(QPainter &painter, bool onParentRow)
{
    const TKX_BarPaintStyle style = BarPaintStyleOf(*this);
    const std::optional<ScreenPlace> place = PlaceOf(*this, style, onParentRow);
    int left = 0;
    int right = 0;
    if (!place || !HorizontalEdges(*this, left, right))
        return;
    // The rectangle goes to CalcBounds with its last pixel inside; it keeps right outside.
    CalcBounds(Edges(left, place->Top, right - 1, place->Top + style.BarHeight), QRect());
    if (!place->Draw)
        return;

    TKX_ChartCanvas &canvas = GetBarCalendar().Canvas();
    const ScreenLook look = LookOf(*this, style);
    switch (Kind) {
    case bkStandard:
    case bkCoordination:
        DrawStandard(painter, *this, style, canvas, look);
        break;
    case bkGroup:
    case bkMulti:
        DrawGroup(painter, *this, style, canvas, look);
        break;
    case bkMilestone:
        DrawMilestone(painter, *this, style, canvas, look);
        break;
    case bkTimeSpace:
        DrawTimeSpace(painter, *this, style, canvas, look);
        break;
    default:
        return;
    }
    TKX_PaintedAreas::Add(painter, DrawnArea(*this, style, canvas));

    const QRect &r = Geometry.BarRect;
    QRect textRect = r;
    if (ShowBuffer)
        textRect = Edges(r.left(), Geometry.BufferRect.top(), Geometry.BufferRect.right(), Geometry.BufferRect.bottom());
    const int barHeight = r.bottom() - r.top();
    const int barWidth = r.right() - r.left();

    if (const QString field = MultiActivityField(*this, style); !field.isEmpty()) {
        bool found = false;
        const int position = BarTexts().FirstEmptyPosition(found);
        int offset = 0;
        if (!found) {
            if (const TKX_BarText *there = BarTexts().FindByPosition(position)) {
                QString text;
                GetBarTextValue(*there, text);
                offset = QFontMetrics(there->Font().ToQFont(), painter.device()).horizontalAdvance(text) + 15;
            }
        }
        TKX_BarText activity;
        activity.SetFieldName(field);
        activity.SetPosition(position);
        PaintBarText(painter, activity, barHeight, barWidth, textRect, offset);
    }

    TKX_BarFill none;
    none.Clear = true;
    if (WayMark && Kind != bkGroup)
        DrawBarRect(painter, Edges(r.left() + 3, r.top() + 3, r.right() - 3, r.bottom() - 3), none, BarPen(clRed, 2));
    if (CriticalMark && Kind != bkGroup && Kind != bkMilestone)
        DrawBarRect(painter, Edges(r.left() - 1, r.top() - 1, r.right() + 1, r.bottom() + 1), none, BarPen(clRed, 2));

    if (style.Active && Kind != bkTimeSpace) {
        for (int i = 0; i < BarTexts().Count(); ++i) {
            const TKX_BarText *text = BarTexts().GetBarText(i);
            if (text && text->Visible())
                PaintBarText(painter, *text, barHeight, barWidth, textRect, 0);
        }
    }
}

void TKX_BarNode::PaintBarText(QPainter &painter, const TKX_BarText &barText, int barHeight, int barWidth,
                               const QRect &rect, int offset)
{
    QString text;
    GetBarTextValue(barText, text);
    if (text.isEmpty())
        return;
    const QFont font = barText.Font().ToQFont();
    const TKX_BarTextLine &laidOut = BarTextLineOf(painter, font, text);
    const int textWidth = laidOut.Width;
    const int textHeight = laidOut.Height;
    const int left = rect.left();
    const int right = rect.right();
    const int barTop = Geometry.BarRect.top();
    const int middleY = (barHeight - textHeight) / 2 + barTop;
    int x = left + (right - left - textWidth) / 2;
    int y = middleY;
    TKX_ChartCanvas &canvas = GetBarCalendar().Canvas();
    switch (barText.Position()) {
    case 1:
        x = left - textWidth - 4;
        break;
    case 2:
        x = textWidth > barWidth - 4 ? right + 4 : left + 2;
        break;
    case 3:
        x = right + 4;
        break;
    case 4:
    case 5: {
        y = barText.Position() == 4 ? barTop - textHeight : Geometry.BarRect.bottom();
        // Above and below, the text stays inside the paint box (client pixels).
        const int scroll = canvas.HorizontalScrollPosition();
        const int width = canvas.PaintBoxWidth();
        int clientX = std::max(0, x - scroll);
        if (clientX + textWidth > width)
            clientX = width - textWidth - 5;
        if (offset > 0)
            clientX += offset;
        x = clientX + scroll;
        if (rect.right() - scroll <= 0 || rect.left() - scroll >= width)
            return;
        break;
    }
    default:
        return;
    }
    TextTop = y;
    // Glyphs may reach a little beyond their advance and the font's height.
    const int glyphRoom = textHeight / 2 + 2;
    TKX_PaintedAreas::Add(painter, QRect(x, y, textWidth, textHeight).adjusted(-glyphRoom, -glyphRoom, glyphRoom, glyphRoom));
    painter.save();
    if (barText.FontColor() != clWhite)
        painter.fillRect(QRect(x, y, textWidth, textHeight), TColorToQColor(barText.FontColor()));
    painter.setPen(TColorToQColor(barText.Font().Color));
    DrawBarTextLine(painter, laidOut, font, QPoint(x, y + laidOut.Ascent), text);
    painter.restore();
}
