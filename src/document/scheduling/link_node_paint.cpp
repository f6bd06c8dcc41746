// A link draws its line on the chart and on a report page, from the anchor corners of its two
// bars: the predecessor's bottom corner of the side the link leaves, the successor's top corner
// of the side it enters.

#include "document/scheduling/link_node.h"

#include "document/bars/bar_fill.h"
#include "document/bars/bar_node.h"
#include "document/charthost/chart_host.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/report_page.h"
#include "foundation/color_table.h"
#include "foundation/date_helpers.h"
#include "foundation/drawing_helpers.h"

#include <QPainter>

namespace {

constexpr double StubLength = 8;

// A link end is drawn where its bar is drawn: not hidden, not dragged, not in a folded row or a
// hidden row, not inside a closed group.
bool EndIsShown(const TKX_BarNode *bar)
{
    if (!bar || bar->Moving || !bar->IsShownForLinks())
        return false;
    if (bar->IsInFoldedRow() || bar->IsRowFolded())
        return false;
    return !bar->FindCollapsedParentOfKind(bkGroup);
}

TColor LineColor(const TKX_LinkNode &link)
{
    if (link.CriticalMark)
        return clRed;
    if (link.MinuteFlag)
        return clGreen;
    // -1: the link takes the link colour of its source bar's layer.
    if (link.Color == -1 && link.FromBar && link.FromBar->GetLayer())
        return link.FromBar->GetLayer()->ColVerknuepfung;
    return link.Color;
}

QPoint ScreenFromPoint(const TKX_LinkNode &link)
{
    const TKX_BarNode &bar = *link.FromBar;
    return link.FromSide == lsEnd ? bar.BottomRightCorner() : bar.BottomLeftCorner();
}

QPoint ScreenToPoint(const TKX_LinkNode &link)
{
    const TKX_BarNode &bar = *link.ToBar;
    return link.ToSide == lsEnd ? bar.TopRightCorner() : bar.TopLeftCorner();
}

} // namespace

bool TKX_LinkNode::IsPaintable() const
{
    return Visible && EndIsShown(FromBar) && EndIsShown(ToBar);
}

void TKX_LinkNode::Paint(QPainter &painter) const
{
    if (!IsPaintable())
        return;
    // Links between two bars above the visible area are skipped.
    if (FromBar->Geometry.BarRect.bottom() < 0 && ToBar->Geometry.BarRect.bottom() < 0)
        return;
    TKX_BarDocument *document = GetDocument();
    const int scroll = document ? document->Chart().Canvas().HorizontalScrollPosition() : 0;
    QPoint from = ScreenFromPoint(*this) - QPoint(scroll, 0);
    const QPoint to = ScreenToPoint(*this) - QPoint(scroll, 0);
    if (ToBar->Kind == bkMilestone)
        from.rx() -= 1;
    const TColor color = LineColor(*this);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setPen(BarPen(color, 1, MinuteFlag ? Qt::DotLine : Qt::SolidLine));
    painter.drawLine(from, to);
    painter.setPen(BarPen(color));
    painter.setBrush(TColorToQColor(color));
    DrawArrowHead(painter, from, to, true);
    painter.restore();
}

void TKX_LinkNode::Print(const TKX_ReportPage &page) const
{
    if (!page.Painter || !IsPaintable())
        return;
    // An anchor is on the page when its bar's part at that side is printed here.
    auto onPage = [&page](const TKX_BarNode *bar, quint8 side) {
        if (side == lsStart)
            return bar->FirstPrintPage == page.PageNumber &&
                   CompareDateToRange(bar->StartDate, page.WindowFirst, page.WindowLast) != -1;
        return bar->LastPrintPage == page.PageNumber &&
               CompareDateToRange(bar->EndDate, page.WindowFirst, page.WindowLast) != 1;
    };
    const bool fromOnPage = onPage(FromBar, FromSide);
    const bool toOnPage = onPage(ToBar, ToSide);
    if (!fromOnPage && !toOnPage)
        return;

    QPainter &painter = *page.Painter;
    painter.save();
    QPen pen;
    if (CriticalMark)
        pen = BarPen(clRed, page.Scale < 0.5 ? 2 : TKX_ReportPage::ThinnestPen);
    else if (MinuteFlag)
        pen = BarPen(clGreen, 1, Qt::DashLine);
    else
        pen = BarPen(Color, 1);
    pen.setCosmetic(true);
    const QColor color = pen.color();
    painter.setPen(pen);

    const TKX_PrintGeometry &fromGeometry = FromBar->PrintGeometry();
    const TKX_PrintGeometry &toGeometry = ToBar->PrintGeometry();
    const QPointF from = FromSide == lsEnd ? fromGeometry.BottomRight : fromGeometry.BottomLeft;
    const QPointF to = ToSide == lsEnd ? toGeometry.TopRight : toGeometry.TopLeft;
    QPointF lineFrom = from;
    QPointF lineTo = to;
    if (fromOnPage && !toOnPage) {
        // A stub leaving the predecessor, to the left from a start side, to the right from an end.
        lineTo = from + QPointF(FromSide == lsStart ? -StubLength : StubLength, 0);
    } else if (!fromOnPage && toOnPage) {
        // A stub coming in to the successor from the side it enters.
        lineFrom = to + QPointF(ToSide == lsStart ? -StubLength : StubLength, 0);
    }
    painter.drawLine(lineFrom, lineTo);
    QPen headPen = pen;
    headPen.setStyle(Qt::SolidLine);
    painter.setPen(headPen);
    painter.setBrush(color);
    DrawReportArrowHead(painter, lineFrom, lineTo, 2 * page.Scale);
    painter.restore();
}
