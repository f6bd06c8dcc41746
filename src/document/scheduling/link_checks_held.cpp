#include "document/scheduling/link_checks_held.h"

#include "document/bars/bar_node.h"
#include "document/plan/bar_document.h"
#include "document/scheduling/link_node.h"
#include "document/scheduling/link_scheduler.h"

#include <exception>
#include <unordered_set>

TKX_LinkChecksHeld::TKX_LinkChecksHeld(TKX_BarDocument &document, bool takesDates)
    : m_document(document), m_wasChecking(document.LinkValidation()), m_takesDates(takesDates),
      m_exceptions(std::uncaught_exceptions())
{
    ++m_document.m_linkChecksHeld;
}

TKX_LinkChecksHeld::~TKX_LinkChecksHeld()
{
    Release();
}

void TKX_LinkChecksHeld::Moved(TKX_BarNode &bar)
{
    m_moved.push_back(&bar);
}

void TKX_LinkChecksHeld::Release()
{
    if (m_released)
        return;
    m_released = true;
    --m_document.m_linkChecksHeld;
    // Checks run from a destructor while an exception passes would end the program at the first
    // one of their own; the operation failed, its moved bars stay where the failure left them.
    if (!m_wasChecking || std::uncaught_exceptions() > m_exceptions)
        return;
    TKX_LinkScheduler &scheduler = m_document.LinkScheduler();
    if (!m_takesDates) {
        for (TKX_BarNode *bar : m_moved) {
            if (scheduler.IsRefused())
                break;
            scheduler.CheckLinksOfMovedBar(*bar);
        }
        return;
    }
    // Bars moved to the user's dates as one: the links among them keep what the move left them
    // (as the inner links of a group moved as a whole), the links to and from other bars are
    // checked with the moved bars standing where they were put.
    const std::unordered_set<const TKX_BarNode *> moved(m_moved.begin(), m_moved.end());
    std::vector<TKX_LinkNode *> among;
    for (const TKX_BarNode *bar : m_moved)
        for (TKX_LinkNode *link : bar->OutLinks)
            if (!link->InnerLink && link->ToBar && moved.count(link->ToBar) != 0) {
                scheduler.SetLinkInner(*link, true);
                among.push_back(link);
            }
    for (TKX_BarNode *bar : m_moved) {
        if (scheduler.IsRefused())
            break;
        scheduler.CheckLinksOfPlacedBar(*bar);
    }
    for (TKX_LinkNode *link : among)
        scheduler.SetLinkInner(*link, false);
}
