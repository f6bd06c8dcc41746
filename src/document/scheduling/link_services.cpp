#include "document/scheduling/link_services.h"

#include "document/bars/bar_node.h"

int TKX_NullLinkServices::PathFloat(TKX_BarNode &bar, TKX_BarNode *, QString &reason, int)
{
    reason = QStringLiteral("P");
    return bar.DaysToFrameEnd();
}
