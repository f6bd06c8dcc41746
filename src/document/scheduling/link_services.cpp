#include "document/scheduling/link_services.h"

#include "document/bars/bar_node.h"
#include "document/scheduling/bar_float.h"

int TKX_NullLinkServices::PathFloat(TKX_BarNode &bar, TKX_BarNode *, TKX_PathStop &reason, int)
{
    reason = TKX_PathStop::Frame;
    return DaysToFrameEnd(bar);
}
