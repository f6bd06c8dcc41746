#pragma once

#include "document/bars/bar_node.h"
#include "document/plan/bar_document.h"
#include "document/scheduling/link_node.h"
#include "document/scheduling/link_node_list.h"

#include <memory>

// Joins an end-start link between two bars whose dates already agree, as the plan reader
// joins the links of a stored plan: no creation checks and no scheduling, so that a
// benchmark's setup costs the same at every plan size.
inline void JoinSettledLink(TKX_BarDocument &document, TKX_BarNode *from, TKX_BarNode *to)
{
    auto link = std::make_unique<TKX_LinkNode>();
    link->FromBar = from;
    link->ToBar = to;
    link->LinkType = ltEndStart;
    link->SetSidesFromType();
    from->OutLinks.push_back(link.get());
    to->InLinks.push_back(link.get());
    document.Links().Add(std::move(link));
}
