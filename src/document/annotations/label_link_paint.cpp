/*
 * Works out where a leader line meets its bar and its label, and draws it on the screen or on a
 * report page. On screen both points come from the bar's rectangle and newly computed label
 * geometry, and nothing is drawn when either end has no place. On paper the bar's place follows
 * from the page's own measures, while the label's is the area the label recorded when it printed.
 * Labels therefore have to print before their lines.
 */
#include "document/annotations/label_link.h"

#include "calendar/day_list.h"
#include "document/annotations/label.h"
#include "document/bars/bar_node.h"
#include "document/charthost/chart_host.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/report_page.h"
#include "foundation/color_table.h"
#include "foundation/drawing_helpers.h"

#include <QPaintDevice>
#include <QPainter>

#include <algorithm>

namespace
{

// The height of the area the chart paints: the paint box's, or the device's without a chart.
int PaintAreaHeight(const QPainter &painter, const TKX_BarDocument *document)
{
    // Without a document, or with a paint box of no height, the painter's device decides; without
    // a device the height is 0.
    const int height = document ? document->Chart().Canvas().PaintBoxHeight() : 0;
    if (height > 0)
        return height;
    return painter.device() ? painter.device()->height() : 0;
}

// The bar is drawn where the chart shows its row: its layer and row visible and not folded, the
// bar not hidden and not laid out as a lane of an open multi bar.
bool IsShownOnChart(const TKX_BarNode &bar)
{
    if (!bar.Visible || bar.Hide || !bar.IsShownInRow())
        return false;
    // Lane 0 of an open multi bar still counts as shown, as do all lanes of a closed one.
    const TKX_BarNode *parent = bar.ParentBar;
    return !(parent && parent->Kind == bkMulti && parent->Expand && bar.DisplayLane > 0);
}

// The moment of the bar at which its leader line meets it.
TDateTime BarAnchorDate(const TKX_BarNode &bar, int barConType, double barLinkStart, const TKX_DayList *days)
{
    // For a bar from day 10 to day 14, type 2 with a start of 25 gives 10 + 4 * 25 / 100 = day 11,
    // and the default gives the middle, day 12. Type 1 reads the start as whole working minutes
    // from the bar's start, dropping any fraction, and falls back to the bar's start when there is
    // no day list or it finds no date.
    const TDateTime span = bar.EndDate - bar.StartDate;
    switch (barConType) {
    case 1:
        if (days) {
            if (const auto date = days->IncWorkMinutes(int(barLinkStart), bar.DurationType, bar.StartDate))
                return *date;
        }
        return bar.StartDate;
    case 2:
        return bar.StartDate + span * barLinkStart / 100.0;
    default:
        return bar.StartDate + span / 2;
    }
}

// The row the chart shows the bar in: a bar inside a closed multi bar lies on the multi bar's.
int ShownRow(const TKX_BarNode &bar)
{
    const TKX_BarNode *parent = bar.ParentBar;
    return parent && parent->Kind == bkMulti && !parent->Expand ? parent->Row : bar.Row;
}

} // namespace

std::optional<TKX_LeaderLineEnds> TKX_LabelLink::ScreenEnds() const
{
    const TKX_Label *label = m_label;
    const TKX_BarNode *bar = m_bar;
    // The document is reached through the label, so a line without a label ends here too. That is
    // why Paint may use the label unchecked once it has its ends.
    const TKX_BarDocument *document = label ? label->Document() : nullptr;
    if (!bar || !document || !IsShownOnChart(*bar))
        return std::nullopt;
    const TKX_DayList *days = document->DayList();
    const int scroll = document->Chart().Canvas().HorizontalScrollPosition();
    const TKX_LabelGeometry geometry = label->ComputeGeometry();
    if (!geometry.Placed)
        return std::nullopt;

    TKX_LeaderLineEnds ends;
    const TDateTime anchor = BarAnchorDate(*bar, BarConType, m_barLinkStart, days);
    const QRect &barRect = bar->Geometry.BarRect;
    // The pixel from the day list does not include the scrolling, so it is taken off here; the
    // label's box is used as it comes.
    ends.BarPoint.setX((days ? days->DateToPixel(false, anchor) : 0) - scroll);
    // The line leaves the bar at its top if the label ends in a row above it, else at its bottom.
    // A label in rows 3 to 6 with its bar in row 5 does not end above, so the bottom is used.
    ends.BarPoint.setY(geometry.RowTo < bar->Row ? barRect.top() : barRect.top() + barRect.height());

    const TDateTime labelMiddle = label->DateFrom + (geometry.DateTo - label->DateFrom) / 2;
    // Takes the label's side that faces the bar: a label over days 20 to 24 has its middle at 22,
    // so for a bar ending on day 18 the line meets the left edge.
    ends.LabelPoint.setX(labelMiddle >= bar->EndDate ? geometry.Box.Left : geometry.Box.Right);
    ends.LabelPoint.setY(label->RowFrom < bar->Row ? geometry.Box.Bottom : geometry.HeaderBand.Top);
    return ends;
}

void TKX_LabelLink::Paint(QPainter &painter) const
{
    const std::optional<TKX_LeaderLineEnds> ends = ScreenEnds();
    if (!ends)
        return;
    const int height = PaintAreaHeight(painter, m_label->Document());
    const int y1 = ends->BarPoint.y();
    const int y2 = ends->LabelPoint.y();
    // Skips a line only when both ends lie above the area or both below. At a height of 600, ends
    // at -20 and 650 still draw, since the line crosses the area; ends at 610 and 650 do not.
    if (!((y1 > 0 || y2 > 0) && (y1 < height || y2 < height)))
        return;
    const QColor color = TColorToQColor(Color);
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(color, 0, Qt::DotLine));
    painter.drawLine(ends->BarPoint, ends->LabelPoint);
    // Back to a solid pen, or the outline of the arrow head would be dotted like the line.
    painter.setPen(QPen(color, 0));
    painter.setBrush(color);
    DrawArrowHead(painter, ends->LabelPoint, ends->BarPoint, true);
    painter.restore();
}

void TKX_LabelLink::Print(const TKX_ReportPage &page) const
{
    const TKX_Label *label = m_label;
    const TKX_BarNode *bar = m_bar;
    if (!label || !bar || !page.Painter)
        return;
    const int pageNumber = page.PageNumber;
    // Printed and PrintPage are set by the label's own Print, and PrintArea below is valid only
    // after it; a label printed on another page gets no line here.
    if (!label->Visible() || label->InternalLabel || !label->Printed || label->PrintPage != pageNumber)
        return;
    if (bar->FirstPrintPage <= 0 || pageNumber < bar->FirstPrintPage || pageNumber > bar->LastPrintPage)
        return;
    if (!IsShownOnChart(*bar))
        return;
    const std::optional<TKX_PrintedRow> row = page.RowBand ? page.RowBand(ShownRow(*bar)) : std::nullopt;
    if (!row)
        return;
    // The bar's printed place: centred in its row at its layer's bar height, its span clipped
    // to the page's window.
    const TKX_CalendarLayer *layer = bar->GetLayer();
    const TKX_BarDocument *document = bar->GetDocument();
    const bool active = document && layer && document->GetActiveLayer() == layer;
    const double barHeight =
        page.PixelsToUnits(layer ? (active ? layer->ActBarHeight() : layer->PasBarHeight()) : 0);
    const double barTop = row->Top + (row->Height - barHeight) / 2;
    // Clipping comes before the middle is taken, so the line meets the part of the bar that is on
    // the page. A bar from -20 to 100 on an area starting at 0 is met at 50, not at 40.
    const double barLeft = std::max(page.DateToX(bar->StartDate), page.AreaLeft);
    const double barRight = std::min(page.DateToX(bar->EndDate), page.AreaRight);
    const QPointF barPoint((barLeft + barRight) / 2, label->RowTo < bar->Row ? barTop : barTop + barHeight);

    const QRectF &area = label->PrintArea;
    const TDateTime labelMiddle = label->DateFrom + (label->DateTo - label->DateFrom) / 2;
    // The same choice of edges as on the screen, except that the top of the print area is the top
    // of the heading above the box.
    const QPointF labelPoint(labelMiddle >= bar->EndDate ? area.left() : area.right(),
                             label->RowFrom < bar->Row ? area.bottom() : area.top());

    QPainter &painter = *page.Painter;
    const QColor color = TColorToQColor(Color);
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setPen(QPen(color, 0));
    painter.setBrush(color);
    painter.drawLine(barPoint, labelPoint);
    DrawReportArrowHead(painter, labelPoint, barPoint, page.Scale);
    painter.restore();
}
