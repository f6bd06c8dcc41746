#include "document/plan/plan_painter.h"

#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/bars/bar_paint_style.h"
#include "document/bars/bar_node_segment.h"
#include "document/charthost/chart_host.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/calendar_row.h"
#include "document/scheduling/link_node.h"

#include <algorithm>
#include <vector>

TKX_PlanPainter::RowRange TKX_PlanPainter::RowsInView(const TKX_CalendarLayer &layer) const
{
    const TKX_ChartCanvas &canvas = m_document.Chart().Canvas();
    const int top = canvas.TopRowOffset();
    const int bottom = top + canvas.PaintBoxHeight();
    const int count = layer.GetRowCount();
    // Top offsets grow with the list position: bisect for the last row starting at or above
    // the top edge (it may reach into view), then walk back over rows on the same offset.
    int lo = 0;
    int hi = count;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (layer.GetRow(mid + 1)->TopOffset <= top)
            lo = mid + 1;
        else
            hi = mid;
    }
    int first = std::max(0, lo - 1);
    while (first > 0 && layer.GetRow(first)->TopOffset == layer.GetRow(first + 1)->TopOffset)
        --first;
    int end = first;
    while (end < count && layer.GetRow(end + 1)->TopOffset <= bottom)
        ++end;
    return {first, end};
}

bool TKX_PlanPainter::Visit(TKX_BarNode *bar)
{
    if (!m_painted.insert(bar).second)
        return false;
    m_order.push_back(bar);
    return true;
}

void TKX_PlanPainter::PaintBars(QPainter &painter, int pass)
{
    m_painted.clear();
    m_order.clear();
    if (pass == 0)
        return;
    const TKX_CalendarLayerItems &layers = m_document.Layers();
    for (int i = 0; i < layers.Count(); ++i) {
        TKX_CalendarLayer *layer = layers.GetItem(i);
        if (!layer || !layer->Visible())
            continue;
        const RowRange range = RowsInView(*layer);
        for (int position = range.First; position < range.End; ++position)
            if (TKX_CalendarRow *row = layer->GetRow(position + 1))
                PaintRow(painter, *row);
    }
}

void TKX_PlanPainter::PaintRow(QPainter &painter, TKX_CalendarRow &row)
{
    // The list may change while a bar places itself (never by painting): walk a copy.
    const std::vector<TKX_BarNode *> bars = row.Bars();
    for (TKX_BarNode *bar : bars) {
        if (!bar || bar->Kind == bkUndated || !Visit(bar))
            continue;
        if (bar->Kind == bkMulti && !bar->Expand) {
            if (!bar->IsFolded())
                PaintClosedMulti(painter, *bar);
            continue;
        }
        if (bar->Row <= 0 || !row.Visible())
            continue;
        if (!bar->ParentBar || bar->ParentBar->Expand)
            bar->Paint(painter, false);
    }
}

void TKX_PlanPainter::PaintClosedMulti(QPainter &painter, TKX_BarNode &multi)
{
    // The children of a closed multi bar are drawn on its row, in row order.
    std::vector<TKX_BarNode *> children;
    multi.Collection().ChildBars(&multi, children);
    std::stable_sort(children.begin(), children.end(),
                     [](const TKX_BarNode *a, const TKX_BarNode *b) { return a->Row < b->Row; });
    for (TKX_BarNode *child : children) {
        if (child->GetCollapsedGroupChild() || child->Kind == bkMulti)
            continue;
        Visit(child);
        child->Paint(painter, true);
        if (child->Kind != bkTimeSpace)
            continue;
        TKX_BarNodeSegmentList &segments = child->Segments();
        for (int s = 0; s < segments.Count(); ++s)
            if (TKX_BarNode *segment = segments.GetItem(s)->Bar; segment && Visit(segment))
                segment->Paint(painter, true);
    }
}

namespace
{
// All a link may draw on: its line from its predecessor's bottom corner of the side it leaves to
// its successor's top corner of the side it enters (a corner not placed yet stands at the
// origin), left of them by the scroll position, and its arrowhead there.
void AddLinkArea(const QPainter &painter, const TKX_LinkNode &link, int scroll)
{
    constexpr int LineRoom = 2;
    constexpr int ArrowRoom = 10;
    const TKX_BarNode &from = *link.FromBar;
    const TKX_BarNode &to = *link.ToBar;
    const QPoint shift(scroll, 0);
    const QPoint start = (link.FromSide == lsEnd ? from.BottomRightCorner() : from.BottomLeftCorner()) - shift;
    const QPoint end = (link.ToSide == lsEnd ? to.TopRightCorner() : to.TopLeftCorner()) - shift;
    TKX_PaintedAreas::AddLine(painter, start, end, LineRoom);
    TKX_PaintedAreas::Add(painter, QRect(end, QSize(1, 1)).adjusted(-ArrowRoom, -ArrowRoom, ArrowRoom, ArrowRoom));
}
} // namespace

void TKX_PlanPainter::PaintLinks(QPainter &painter)
{
    const TKX_CalendarLayer *active = m_document.GetActiveLayer();
    if (!active)
        return;
    auto onActive = [active](const TKX_BarNode *bar) { return bar && bar->GetLayer() == active; };
    const int scroll = m_document.Chart().Canvas().HorizontalScrollPosition();
    // Each link once: from its predecessor when that was painted, else from its successor.
    auto paint = [&](TKX_LinkNode *link, TKX_BarNode *farEnd) {
        if (!link || !link->IsPaintable())
            return;
        if (!m_painted.count(farEnd))
            farEnd->PlaceOnScreen(farEnd->ParentBar && farEnd->ParentBar->Kind == bkMulti && !farEnd->ParentBar->Expand);
        link->Paint(painter);
        AddLinkArea(painter, *link, scroll);
    };
    for (const TKX_BarNode *bar : m_order) {
        if (!onActive(bar))
            continue;
        for (TKX_LinkNode *link : bar->OutLinks)
            if (link && link->ToBar)
                paint(link, link->ToBar);
    }
    for (const TKX_BarNode *bar : m_order) {
        for (TKX_LinkNode *link : bar->InLinks)
            if (link && onActive(link->FromBar) && !m_painted.count(link->FromBar))
                paint(link, link->FromBar);
    }
}
