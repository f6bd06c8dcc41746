/*
 * Holds the two bodies kept out of the header: the default time-row answer comes from IsTimeScale,
 * and the link-free path float reports the frame as its stop.
 */
#include "document/scheduling/link_services.h"

#include "document/bars/bar_node.h"
#include "document/scheduling/bar_float.h"
#include "document/scheduling/bar_links.h"

bool TKX_LinkServices::ShowsTimeRowFor(const TKX_BarNode &bar, int rowBits)
{
    return IsTimeScale(bar, rowBits);
}

int TKX_NullLinkServices::PathFloat(TKX_BarNode &bar, TKX_BarNode *, TKX_PathStop &reason, int)
{
    reason = TKX_PathStop::Frame;
    return DaysToFrameEnd(bar);
}
