#include "document/scheduling/schedule_operation.h"

#include <algorithm>

int TKX_ScheduleOperation::LinkVisits(const TKX_LinkNode &link) const
{
    const auto it = m_linkVisits.find(&link);
    return it != m_linkVisits.end() ? it->second : 0;
}

void TKX_ScheduleOperation::SetRecordMark(const TKX_BarNode &bar, bool on)
{
    if (on)
        m_recordMarks.insert(&bar);
    else
        m_recordMarks.erase(&bar);
}

TKX_BarNode *TKX_ScheduleOperation::TakeQueuedCheck()
{
    if (m_queuedChecks.empty())
        return nullptr;
    TKX_BarNode *bar = m_queuedChecks.front();
    m_queuedChecks.pop_front();
    return bar;
}

void TKX_ScheduleOperation::Forget(const TKX_BarNode &bar)
{
    m_barPasses.erase(&bar);
    m_recordMarks.erase(&bar);
    m_groupsInEvaluation.erase(&bar);
    std::replace(m_queuedChecks.begin(), m_queuedChecks.end(), const_cast<TKX_BarNode *>(&bar),
                 static_cast<TKX_BarNode *>(nullptr));
}
