#include "document/scheduling/schedule_operation.h"

#include <algorithm>

bool TKX_ScheduleOperation::IsRecordMarked(const TKX_BarNode &bar) const
{
    const BarMarks *marks = m_bars.Find(&bar);
    return marks && marks->RecordMark;
}

void TKX_ScheduleOperation::SetRecordMark(const TKX_BarNode &bar, bool on)
{
    if (on) {
        m_bars.At(&bar).RecordMark = true;
        m_anyRecordMarks = true;
    } else if (BarMarks *marks = m_bars.Find(&bar))
        marks->RecordMark = false;
}

bool TKX_ScheduleOperation::IsEvaluatingGroup(const TKX_BarNode &group) const
{
    const BarMarks *marks = m_bars.Find(&group);
    return marks && marks->Evaluating;
}

void TKX_ScheduleOperation::EndGroupEvaluation(const TKX_BarNode &group)
{
    if (BarMarks *marks = m_bars.Find(&group))
        marks->Evaluating = false;
}

TKX_BarNode *TKX_ScheduleOperation::TakeQueuedCheck()
{
    if (!HasQueuedChecks())
        return nullptr;
    TKX_BarNode *bar = m_queuedChecks[m_nextQueued++];
    if (!HasQueuedChecks())
        ClearQueuedChecks();
    return bar;
}

void TKX_ScheduleOperation::Forget(const TKX_BarNode &bar)
{
    m_bars.Reset(&bar);
    std::replace(m_queuedChecks.begin() + std::ptrdiff_t(m_nextQueued), m_queuedChecks.end(),
                 const_cast<TKX_BarNode *>(&bar),
                 static_cast<TKX_BarNode *>(nullptr));
}
