// A bar's side of its moves: the moves with successors and the push-back of predecessors are
// handed to the scheduler behind the link services; the bar keeps the limit the float before it
// puts on a move and the counterpart row sync after a move.

#include "document/bars/bar_node.h"

#include "calendar/date_ruler_style.h"
#include "calendar/day_list.h"
#include "document/bars/bar_node_items.h"
#include "document/charthost/chart_host.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/calendar_row.h"
#include "document/scheduling/changes_recorder.h"
#include "document/scheduling/critical_chain.h"
#include "document/scheduling/link_node.h"
#include "document/scheduling/link_scheduler.h"
#include "document/scheduling/recording_bar_list.h"
#include "document/scheduling/recording_link_list.h"
#include "document/scheduling/schedule_days.h"
#include "foundation/prompt.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unordered_set>

using namespace ScheduleDays;

// ---- the move (worked out by the scheduler behind the link services) ----------------------------

TKX_MoveResult TKX_BarNode::MoveWithSuccessors(const TKX_MoveRequest &request)
{
    return Links().MoveWithSuccessors(*this, request);
}

TKX_ScheduleResult TKX_BarNode::PushBackForFixedLinks()
{
    return Links().PushBackForFixedLinks(*this);
}

TKX_ScheduleResult TKX_BarNode::PushBack(int gap, TKX_LinkType linkType)
{
    return Links().PushBack(*this, gap, linkType);
}

// ---- float before a bar -------------------------------------------------------------------------

TDateTime TKX_BarNode::LimitMoveByFloat(int days, TDateTime target, TDateTime from)
{
    TKX_DayList *dayList = GetDayList();
    if (!dayList || dayList->IsEmpty())
        return target;
    int c = std::abs(days);
    if (days < 0 && HasStartLinkInChain()) {
        c = GetInBuffer();
        if (ParentBar)
            c += ParentBar->GetInBufferChain() +
                 dayList->CountDays(DurationType, StartDate, ParentBar->StartDate) - 1;
    }
    if (c < std::abs(days))
        return dayList->IncDays(-(c + 1), DurationType, from);
    return target;
}

int TKX_BarNode::GetInBufferChain() const
{
    int sum = 0;
    for (const TKX_BarNode *bar = this; bar; bar = bar->ParentBar)
        sum += bar->GetInBuffer();
    return sum;
}

bool TKX_BarNode::HasStartLinkInChain() const
{
    for (const TKX_BarNode *bar = this; bar; bar = bar->ParentBar)
        for (const TKX_LinkNode *link : bar->InLinks)
            if (link->ToSide == lsStart)
                return true;
    return false;
}

void TKX_BarNode::SyncCounterpartRows()
{
    TKX_CalendarLayer *layer = GetLayer();
    TKX_BarDocument *document = GetDocument();
    if (!layer || !document)
        return;
    RowConflict = false;
    const std::vector<TKX_BarNode *> counterparts = Counterparts();
    for (TKX_BarNode *counterpart : counterparts) {
        TKX_CalendarLayer *otherLayer = counterpart->GetLayer();
        if (!otherLayer || otherLayer == layer)
            continue;
        TKX_CalendarRow *otherRow = otherLayer->GetRow(Row);
        TKX_CalendarRow *ownRow = layer->GetRow(Row);
        const TKX_BarNode *first = ownRow && ownRow->HasBars() ? ownRow->BarAt(0) : nullptr;
        const bool conflict = otherRow && otherRow->HasBars() && first && !first->Selected &&
                              !first->ParentBar && first != this;
        if (conflict) {
            int action = 0;
            if (document->OnBarNodeSiblingError)
                document->OnBarNodeSiblingError(otherRow, otherLayer->Index(), action);
            if (action == 0 && Expand) {
                SetRow(counterpart->Row);
                document->Chart().Table().SetCurrentRowObject(layer->GetRow(Row));
                RowConflict = true;
            }
        } else if (counterpart->Row != Row) {
            counterpart->SetRow(Row);
        }
    }
}
