// A bar's float: how far it can move earlier (the float before it) and its days to the frame end.
// How far later a chain of successors lets it go and the move-range test of a drag are worked out
// by the scheduler behind the link services.

#include "document/bars/bar_node.h"

#include "calendar/day_list.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/scheduling/critical_chain.h"
#include "document/scheduling/link_node.h"
#include "document/scheduling/link_services.h"
#include "document/scheduling/schedule_days.h"

#include <algorithm>
#include <climits>
#include <unordered_map>
#include <unordered_set>

using namespace ScheduleDays;

int TKX_BarNode::DaysToFrameEnd() const
{
    const TKX_DayList *days = GetDayList();
    if (!days || days->IsEmpty())
        return 0;
    return days->CountDaysBetween(DurationType, rbFirstLeftOut, EndDate, days->GetEndDateTime(),
                                  rbLastCounted);
}

int TKX_BarNode::GetStartFloat(TKX_PathStop &reason) const
{
    if (HasInLinks()) {
        reason = TKX_PathStop::IncomingLink;
        return GetInBuffer();
    }
    reason = TKX_PathStop::Frame;
    const TKX_DayList *days = GetDayList();
    if (!days || days->IsEmpty())
        return 0;
    return days->CountDaysBetween(DurationType, rbFirstCounted, days->GetStartDateTime(), StartDate,
                                  rbLastLeftOut);
}

int TKX_BarNode::EvaluatePath(TKX_BarNode *caller, TKX_PathStop &reason, int days)
{
    return Links().PathFloat(*this, caller, reason, days);
}

bool TKX_BarNode::TestMoveRange(int days, TDateTime &start, TDateTime &end, bool keepFixed)
{
    return Links().TestMoveRange(*this, days, start, end, keepFixed);
}
