// The document's links, held by its scheduling engine.

#include "document/plan/bar_document.h"

#include "document/bars/bar_node.h"
#include "document/plan/calendar_layer.h"
#include "document/scheduling/link_scheduler.h"
#include "document/scheduling/schedule_days.h"

// Deleting needs the complete scheduler type, which this file includes; holders of the pointer can
// do without it.
void TKX_BarDocument::LinkSchedulerDeleter::operator()(TKX_LinkScheduler *scheduler) const
{
    delete scheduler;
}

std::unique_ptr<TKX_LinkScheduler, TKX_BarDocument::LinkSchedulerDeleter>
TKX_BarDocument::CreateLinkScheduler(TKX_BarDocument &document)
{
    return std::unique_ptr<TKX_LinkScheduler, LinkSchedulerDeleter>(new TKX_LinkScheduler(document));
}

// Hands out a modifiable list even from a const document. The scheduler must exist already, as the
// pointer is not checked.
TKX_LinkNodeList &TKX_BarDocument::Links() const
{
    return m_linkScheduler->Links();
}

TKX_RecordingLinkList &TKX_BarDocument::RecordingLinks() const
{
    return m_linkScheduler->RecordingLinks();
}

TKX_ChangesRecorderList &TKX_BarDocument::ChangesRecorder() const
{
    return m_linkScheduler->ChangesRecorder();
}

// Asks only the bars of the active layer, by their incoming links, and stops at the first hit;
// without an active layer the answer is false.
bool TKX_BarDocument::HasLinks() const
{
    TKX_CalendarLayer *layer = GetActiveLayer();
    if (!layer)
        return false;
    for (const TKX_BarNode *bar : ScheduleDays::BarsOf(layer->Bars()))
        if (bar->HasInLinks())
            return true;
    return false;
}
