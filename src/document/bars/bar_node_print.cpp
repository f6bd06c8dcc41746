// A bar draws itself on a report page: the shapes of the screen, drawn as polygons in report
// units, each part clipped to the page's date window. The bar keeps where it was printed in its
// print geometry (the links of the page start and end there) and records the pages it is on.

#include "document/bars/bar_node.h"

#include "document/bars/bar_fill.h"
#include "document/bars/bar_paint_style.h"
#include "document/bars/bar_text_list.h"
#include "document/bars/calendar_field.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/report_page.h"
#include "foundation/brush_bitmap.h"
#include "foundation/color_shading.h"
#include "foundation/color_table.h"
#include "foundation/date_helpers.h"

#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <optional>

namespace {

constexpr int PrintHatchPattern = 3; // falling diagonal
// Stands in LastPrintPage while the bar's last day lies beyond the page's window, so the page it
// ends on is not yet known.
constexpr int LastPageOpen = 999999;
// Distance a text keeps from the drawing area's edges, in report units.
constexpr double EdgeMargin = 10;

// The corners go round the edge in order, so the outline does not cross itself.
QPolygonF RectPolygon(const QRectF &r)
{
    return QPolygonF({r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()});
}

// The bar's pieces on the page, in report units.
struct PrintedParts {
    QRectF Bar;
    QRectF Buffer; // empty without a buffer
    // Equals Bar until Print trims it with the actual start and the report date, which needs a
    // DonePercent other than 0.
    QRectF Target;
    QRectF Actual; // empty without an actual part
};

// Worked out once per Print call. The drawing steps copy a fill or pen before they change its
// colour or style, so the shared look stays as it was.
struct PrintLook {
    TKX_BarFill Fill;
    TKX_BarFill Hatch;
    QPen Pen;
};

// A passive bar outside Soll/Ist gets a lightened fill, while the hatch keeps the full colour. For
// the pen the critical mark wins over the active state.
PrintLook PrintLookOf(const TKX_BarNode &bar, const TKX_BarPaintStyle &style, const TKX_ReportPage &page)
{
    PrintLook look;
    const bool full = style.Active || style.SollIst;
    const TColor fillColor = full ? style.Color : LightenColor(style.Color, 75);
    // Eight pixels turned into page units, so the spacing of the hatch lines follows the page's
    // scale.
    const double pitch = page.PixelsToUnits(8);
    look.Fill.Color = fillColor;
    look.Fill.Pitch = pitch;
    look.Fill.Pattern = BrushStyleToPattern(style.Brush);
    look.Fill.Clear = bar.CriticalMark;
    look.Hatch.Color = style.Color;
    look.Hatch.Pitch = pitch;
    look.Hatch.Pattern = PrintHatchPattern;
    look.Hatch.Clear = bar.CriticalMark;
    // The two pens react to the scale in opposite ways: at 0.4 a critical bar gets width 2 and an
    // active one width 1, from 0.5 up both get the thinnest pen.
    if (bar.CriticalMark)
        look.Pen = BarPen(clRed, page.Scale < 0.5 ? 2 : TKX_ReportPage::ThinnestPen);
    else if (style.Active)
        look.Pen = BarPen(DarkenColor(style.Color, 40), page.Scale >= 0.5 ? TKX_ReportPage::ThinnestPen : 1);
    else
        look.Pen = BarPen(fillColor, 1);
    // A cosmetic pen keeps its width in device pixels whatever transformation the painter has.
    look.Pen.setCosmetic(true);
    return look;
}

// x of a day's left edge, clipped to the drawing area.
double ClippedX(const TKX_ReportPage &page, TDateTime day)
{
    // std::clamp requires AreaLeft to be no greater than AreaRight. A part wholly outside the
    // window has both its ends on the same edge and so gets no width.
    return std::clamp(page.DateToX(day), page.AreaLeft, page.AreaRight);
}

// Works on its own copy, so the caller's pen is unchanged.
QPen Cosmetic(QPen pen)
{
    pen.setCosmetic(true);
    return pen;
}

} // namespace

// Creates the geometry on first use, in the bar's rare data, so a bar that is not printed carries
// none. Use this version for writing.
TKX_PrintGeometry &TKX_BarNode::PrintGeometry()
{
    std::unique_ptr<TKX_PrintGeometry> &geometry = EditRare().PrintGeometry;
    if (!geometry)
        geometry = std::make_unique<TKX_PrintGeometry>();
    return *geometry;
}

// Reading allocates nothing: a bar without stored geometry returns one shared default object. A
// reference taken at that point does not follow a geometry created later.
const TKX_PrintGeometry &TKX_BarNode::PrintGeometry() const
{
    static const TKX_PrintGeometry none;
    return Rare().PrintGeometry ? *Rare().PrintGeometry : none;
}

// Works in a fixed order: early exits, page numbers, vertical and horizontal place, stored
// geometry, shapes, texts. The geometry has to be stored before the texts, because PrintBarText
// takes its positions from there.
void TKX_BarNode::Print(const TKX_ReportPage &page, bool onParentRow)
{
    // These exits come before the page numbers are touched, so a bar that is skipped here keeps
    // the values it had.
    if (!page.Painter || !Visible || Hide || Kind == bkUndated || StartDate == 0 || EndDate == 0)
        return;
    // A closed multi bar draws nothing itself; its children are drawn on its row instead. Children
    // of a closed group are left out at whatever depth they stand.
    if (FindCollapsedParentOfKind(bkGroup) || IsSollIstCollector() || (Kind == bkMulti && !Expand))
        return;
    const TKX_BarPaintStyle style = BarPaintStyleOf(*this);
    if (!style.Layer || !page.RowBand)
        return;

    // The pages the bar is on.
    if (CompareDateToRange(StartDate, page.WindowFirst, page.WindowLast) > 0 ||
        CompareDateToRange(EndDate, page.WindowFirst, page.WindowLast) < 0) {
        FirstPrintPage = 0;
        LastPrintPage = 0;
        return;
    }
    FirstPrintPage = page.PageNumber;
    // The buffer's end is where the bar's printing ends (the end itself when it has none).
    const TDateTime lastDay = DateOf(std::max(BufferDate, EndDate));
    // With a window ending on day 10, a last day of 12 stores 999999 and a last day of 10 stores
    // this page's number.
    LastPrintPage = lastDay > DateOf(page.WindowLast) ? LastPageOpen : page.PageNumber;

    // Vertical place: centred in its row, or stacked on its closed parent's row.
    const TKX_BarNode *parent = ParentBar;
    const bool stacked = onParentRow && parent && (parent->Kind == bkMulti || parent->Kind == bkTimeSpace);
    // A parent that is itself stacked on another row has that row in DisplayRow; 0 there means it
    // stands on its own Row.
    const int rowNumber = stacked ? (parent->DisplayRow > 0 ? parent->DisplayRow : parent->Row) : Row;
    const std::optional<TKX_PrintedRow> band = page.RowBand(rowNumber);
    if (!band)
        return;
    const double height = page.PixelsToUnits(style.BarHeight);
    // A row at 100 with height 40 and a bar of height 20 give a top of 110.
    double top = band->Top + (band->Height - height) / 2;
    if (stacked) {
        // DisplayOffset is in screen pixels. The lanes are taken out of it at the layer's bar
        // height and put back at the printed height, so stacked bars do not drift apart or overlap
        // by rounding. With lane 2, offset 50 and bar height 20, 10 pixels remain, plus two
        // printed heights. Passive bars sit 2 pixels below the row's top.
        if (style.Active && Stacked)
            top = band->Top + DisplayLane * height +
                  page.PixelsToUnits(DisplayOffset - DisplayLane * style.Layer->ActBarHeight());
        else
            top = band->Top + page.PixelsToUnits(style.Active ? DisplayOffset : 2);
    }
    const double bottom = top + height;

    // Horizontal place: whole days, as the chart shows them without time rows; parts outside
    // the window start or end at the area's edges.
    PrintedParts parts;
    const double left = ClippedX(page, DateOf(StartDate));
    // The end day counts in full, so the right edge is the left edge of the day after; a bar of
    // one day is one day wide.
    const double right = ClippedX(page, DateOf(EndDate) + 1);
    parts.Bar = QRectF(QPointF(left, top), QPointF(right, bottom));
    // The buffer must end on a later day. A later hour on the end day gives none, since whole days
    // are drawn.
    if (ShowBuffer && BufferDate > EndDate && DateOf(BufferDate) > DateOf(EndDate))
        parts.Buffer = QRectF(QPointF(right, top), QPointF(ClippedX(page, DateOf(BufferDate) + 1), bottom));
    parts.Target = parts.Bar;
    if (DonePercent != 0) {
        if (ActualStart > 0 && ActualStart != StartDate)
            parts.Target.setLeft(ClippedX(page, DateOf(ActualStart)));
        // The target stops at the left edge of the report day, so that day already belongs to the
        // actual part. With report day 10 and forecast end 12, the hatch covers days 10, 11 and
        // 12.
        if (ReportDate > 0 && ReportDate != EndDate)
            parts.Target.setRight(ClippedX(page, DateOf(ReportDate)));
        if (ForecastEnd > ReportDate)
            parts.Actual = QRectF(QPointF(parts.Target.right(), top), QPointF(ClippedX(page, DateOf(ForecastEnd) + 1), bottom));
    }

    TKX_PrintGeometry &g = PrintGeometry();
    g.BarRect = parts.Bar;
    // Without a buffer a rectangle of no width at the bar's end is stored, which replaces the one
    // from an earlier print and keeps the right end correct for the texts.
    g.BufferRect = parts.Buffer.isEmpty() ? QRectF(QPointF(right, top), QPointF(right, bottom)) : parts.Buffer;
    double cornerLeft = left;
    double cornerRight = parts.Buffer.isEmpty() ? right : parts.Buffer.right();
    // Links should meet the diamond, not the day's edges. With left 100 and right 120 both corners
    // move to 110; with a buffer up to 160 the right corner is at 150.
    if (Kind == bkMilestone) {
        cornerLeft += (right - left) / 2;
        cornerRight -= (right - left) / 2;
    }
    g.TopLeft = QPointF(cornerLeft, top);
    g.BottomLeft = QPointF(cornerLeft, bottom);
    g.TopRight = QPointF(cornerRight, top);
    g.BottomRight = QPointF(cornerRight, bottom);

    QPainter &painter = *page.Painter;
    // Pen and brush changes stay between save and restore; the early break in the milestone case
    // still reaches the restore.
    painter.save();
    const PrintLook look = PrintLookOf(*this, style, page);
    TKX_BarFill none;
    // Used for shapes of which just the outline is wanted: critical group and multi bars, and
    // time-space frames.
    none.Clear = true;
    auto drawTargetAndActual = [&] {
        TKX_BarFill planned = look.Fill;
        planned.Color = style.Layer->ColStandardbalken;
        DrawBarPolygon(painter, RectPolygon(QRectF(QPointF(parts.Target.left(), top), QPointF(parts.Target.right(), bottom))),
                       planned, Cosmetic(BarPen(style.Layer->ColStandardbalken)));
        if (!parts.Actual.isEmpty()) {
            TKX_BarFill hatch = look.Hatch;
            hatch.Color = clRed;
            DrawBarPolygon(painter, RectPolygon(parts.Actual), hatch, Cosmetic(BarPen(clRed)));
        }
    };
    auto drawBuffer = [&] {
        if (!parts.Buffer.isEmpty())
            DrawBarPolygon(painter, RectPolygon(parts.Buffer), look.Hatch, look.Pen);
    };
    switch (Kind) {
    case bkStandard:
    case bkCoordination:
        if (style.SollIst) {
            drawTargetAndActual();
        } else {
            // The buffer goes first, so that the bar's own outline lies on top at their shared
            // edge.
            drawBuffer();
            DrawBarPolygon(painter, RectPolygon(parts.Bar), look.Fill, look.Pen);
        }
        break;
    case bkGroup:
    case bkMulti: {
        if (Kind == bkGroup && !CriticalMark)
            drawBuffer();
        const double h = height / 2;
        // A bracket: full height at both ends, half height between them. For a bar from 0 to 100
        // with height 20, the lower edge runs from (90, 10) to (10, 10) and the tips reach down to
        // 20.
        const QPolygonF outline({QPointF(left, bottom), QPointF(left, top), QPointF(right, top), QPointF(right, bottom),
                                 QPointF(right - h, bottom - h), QPointF(left + h, bottom - h)});
        DrawBarPolygon(painter, outline, CriticalMark ? none : look.Fill, look.Pen);
        break;
    }
    case bkMilestone: {
        const double h = height / 2;
        // The diamond is as wide as the bar is high and stands in the middle of the milestone's
        // days, whatever their width on the page.
        const double cx = left + (right - left) / 2;
        const double cy = top + h;
        if (style.SollIst && DonePercent == 100)
            break; // the completed-milestone picture is the chart's; the page shows none
        if (!parts.Buffer.isEmpty()) {
            const double bx = parts.Buffer.right() - (right - left) / 2;
            // The band's left side follows the right half of the diamond, and its right side
            // repeats that point around bx, so the two shapes fit together without a gap.
            const QPolygonF band({QPointF(cx, top), QPointF(cx + h, cy), QPointF(cx, bottom), QPointF(bx, bottom),
                                  QPointF(bx + h, cy), QPointF(bx, top)});
            DrawBarPolygon(painter, band, look.Hatch, look.Pen);
        }
        const QPolygonF diamond({QPointF(cx - h, cy), QPointF(cx, top), QPointF(cx + h, cy), QPointF(cx, bottom)});
        DrawBarPolygon(painter, diamond, look.Fill, look.Pen);
        if (FixedMilestone) {
            const double inset = page.PixelsToUnits(4);
            painter.setPen(Cosmetic(BarPen(clBlack)));
            painter.setBrush(Qt::black);
            painter.drawEllipse(QRectF(QPointF(cx - h + inset, top + inset), QPointF(cx + h - inset, bottom - inset)));
        }
        break;
    }
    case bkTimeSpace:
        if (style.SollIst) {
            drawTargetAndActual();
        } else {
            drawBuffer();
            QPen dotted = look.Pen;
            dotted.setStyle(Qt::DotLine);
            DrawBarPolygon(painter, RectPolygon(parts.Bar), none, dotted);
        }
        break;
    default:
        break;
    }
    painter.restore();

    // The activity text of a bar in a closed multi bar, then every visible bar text.
    if (style.Active && ShowMultiBarText && GetCollapsedMultiAncestor()) {
        const TKX_CalendarField *activity = FieldByLink(blkActivity);
        // Skipped when the bar has a text of its own for the activity field, which would otherwise
        // be printed twice. The text made here is local and does not enter the bar's list.
        if (activity && !activity->IntName().isEmpty() && !BarTexts().FindByFieldName(activity->IntName())) {
            bool found = false;
            TKX_BarText text;
            text.SetFieldName(activity->IntName());
            text.SetPosition(BarTexts().FirstEmptyPosition(found));
            PrintBarText(page, text);
        }
    }
    for (int i = 0; i < BarTexts().Count(); ++i)
        if (const TKX_BarText *text = BarTexts().GetBarText(i); text && text->Visible())
            PrintBarText(page, *text);
}

void TKX_BarNode::PrintBarText(const TKX_ReportPage &page, const TKX_BarText &barText)
{
    QString text;
    GetBarTextValue(barText, text);
    if (text.isEmpty() || !page.Painter)
        return;
    QFont font = barText.Font().ToQFont();
    // Qt needs a point size above 0, so small scales stop at 1: size 10 at scale 0.05 gives 1, not
    // 0.5.
    font.setPointSizeF(std::max(1.0, barText.Font().Size * page.Scale));
    const TKX_PrintGeometry &g = PrintGeometry();
    // The span covers the bar and its buffer, cut to the drawing area.
    const double spanLeft = std::max(g.BarRect.left(), page.AreaLeft);
    const double spanRight = std::min(std::max(g.BarRect.right(), g.BufferRect.right()), page.AreaRight);
    const double middle = g.BarRect.top() + g.BarRect.height() / 2;
    const double textHeight = page.TextHeight(font);
    const double ascent = page.TextAscent(font);
    // Centres the text box on the bar: middle 100, height 20 and ascent 15 put the baseline at 105
    // and the box from 90 to 110.
    double baseline = middle - textHeight / 2 + ascent;
    double width = page.TextWidth(text, font);
    double x = 0;
    // Shortens the text to the room up to the area's right edge less the margin.
    auto fitRight = [&] {
        if (x + width > page.AreaRight - EdgeMargin) {
            TKX_BarDocument::FitReportText(page, font, text, page.AreaRight - EdgeMargin - x, text);
            width = page.TextWidth(text, font);
        }
    };
    switch (barText.Position()) {
    case 1:
        x = g.BarRect.left() - width - 1;
        if (x < page.AreaLeft + EdgeMargin) {
            // Too little room on the left: the text is shortened to the space before the bar and
            // starts at the area's edge.
            TKX_BarDocument::FitReportText(page, font, text, g.BarRect.left() - page.AreaLeft - 5, text);
            x = page.AreaLeft + 1;
        }
        break;
    case 2:
        // Inside the bar if it fits with more than 5 units to spare, otherwise to its right as for
        // position 3. A span of 60 takes a width of 54 but not 55.
        if (width < spanRight - spanLeft - 5) {
            x = spanLeft + 1;
        } else {
            x = spanRight + 1;
            fitRight();
        }
        break;
    case 3:
        x = spanRight + 1;
        fitRight();
        break;
    case 4:
    case 5:
        // Position 4 rests the text box on the bar's top edge, position 5 hangs it from the bottom
        // edge.
        baseline = barText.Position() == 4 ? g.BarRect.top() - (textHeight - ascent) : g.BarRect.bottom() + ascent;
        x = spanLeft + (spanRight - spanLeft) / 2 - width / 2;
        if (x + width > page.AreaRight - EdgeMargin)
            x = page.AreaRight - EdgeMargin - width;
        // Tested after the right edge, so a text too wide for the area keeps its beginning on the
        // page.
        if (x < page.AreaLeft + EdgeMargin)
            x = page.AreaLeft + EdgeMargin;
        break;
    default:
        return;
    }
    // Shortening may have left nothing to draw.
    if (text.isEmpty())
        return;
    QPainter &painter = *page.Painter;
    painter.save();
    painter.setPen(TColorToQColor(barText.Font().Color));
    // White takes the plain path; another FontColor is passed on for opaque drawing.
    if (barText.FontColor() != clWhite)
        page.DrawTextOpaque(QPointF(x, baseline), text, font, barText.FontColor());
    else
        page.DrawText(QPointF(x, baseline), text, font);
    painter.restore();
}
