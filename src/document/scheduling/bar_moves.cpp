/*
 * Limits a move to an earlier date by the float of the incoming links, and brings a bar and its
 * counterparts in other layers to the same row. The limit reads the bar's own links first and then
 * climbs ParentBar, so a nested bar gets its own float plus that of the bars above it. That part
 * changes no bar. The row part can write rows on either side and leaves its outcome in
 * RowConflict.
 */
#include "document/scheduling/bar_moves.h"

#include "calendar/day_list.h"
#include "document/bars/bar_node.h"
#include "document/charthost/chart_host.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_row.h"
#include "document/scheduling/bar_links.h"
#include "document/scheduling/link_node.h"

#include <cstdlib>
#include <vector>

// ---- float before a bar -------------------------------------------------------------------------

TDateTime LimitMoveByFloat(const TKX_BarNode &bar, int days, TDateTime target, TDateTime from)
{
    TKX_DayList *dayList = bar.GetDayList();
    if (!dayList || dayList->IsEmpty())
        return target;
    // Days of 0 or more leave c at abs(days), so target comes back as it is. With days -5 and a
    // chain float of 2, c is 2 and IncDays gets -3.
    int c = std::abs(days);
    if (days < 0 && HasStartLinkInChain(bar)) {
        c = GetInBuffer(bar);
        if (bar.ParentBar)
            c += GetInBufferChain(*bar.ParentBar) +
                 dayList->CountDays(bar.DurationType, bar.StartDate, bar.ParentBar->StartDate) - 1;
    }
    if (c < std::abs(days))
        return dayList->IncDays(-(c + 1), bar.DurationType, from);
    return target;
}

int GetInBufferChain(const TKX_BarNode &first)
{
    int sum = 0;
    for (const TKX_BarNode *bar = &first; bar; bar = bar->ParentBar)
        sum += GetInBuffer(*bar);
    return sum;
}

bool HasStartLinkInChain(const TKX_BarNode &first)
{
    for (const TKX_BarNode *bar = &first; bar; bar = bar->ParentBar)
        for (const TKX_LinkNode *link : bar->InLinks)
            if (link->ToSide == lsStart)
                return true;
    return false;
}

void SyncCounterpartRows(TKX_BarNode &bar)
{
    TKX_CalendarLayer *layer = bar.GetLayer();
    TKX_BarDocument *document = bar.GetDocument();
    if (!layer || !document)
        return;
    bar.RowConflict = false;
    const std::vector<TKX_BarNode *> counterparts = bar.Counterparts();
    for (TKX_BarNode *counterpart : counterparts) {
        TKX_CalendarLayer *otherLayer = counterpart->GetLayer();
        if (!otherLayer || otherLayer == layer)
            continue;
        // Both rows are looked up for each counterpart in turn, because a conflict settled earlier
        // in the loop may have changed bar.Row.
        TKX_CalendarRow *otherRow = otherLayer->GetRow(bar.Row);
        TKX_CalendarRow *ownRow = layer->GetRow(bar.Row);
        const TKX_BarNode *first = ownRow && ownRow->HasBars() ? ownRow->BarAt(0) : nullptr;
        const bool conflict = otherRow && otherRow->HasBars() && first && !first->Selected &&
                              !first->ParentBar && first != &bar;
        if (conflict) {
            int action = 0;
            if (document->OnBarNodeSiblingError)
                document->OnBarNodeSiblingError(otherRow, otherLayer->Index(), action);
            if (action == 0 && bar.Expand) {
                bar.SetRow(counterpart->Row);
                document->Chart().Table().SetCurrentRowObject(layer->GetRow(bar.Row));
                bar.RowConflict = true;
            }
        } else if (counterpart->Row != bar.Row) {
            counterpart->SetRow(bar.Row);
        }
    }
}
