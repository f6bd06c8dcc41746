/*
 * Carries the memory of one running operation in two places: marks on the bars and links, which
 * count only under this operation's stamp, and vectors held here. Switching a mark on goes through
 * Marks, which first wipes another operation's values; switching one off touches only marks
 * already under this stamp. The vectors hold bare pointers, so a bar or link that goes has to pass
 * through Forget.
 */
#include "document/scheduling/schedule_operation.h"

#include "document/bars/bar_node_items.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/outline_numbers.h"

#include <algorithm>

TKX_ScheduleOperation::TKX_ScheduleOperation(quint64 stamp) : m_stamp(stamp) {}

// Defined here because destroying the kept numbers needs the full TKX_OutlineNumbers type, which
// the header only declares.
TKX_ScheduleOperation::~TKX_ScheduleOperation() = default;

const TKX_OutlineNumbers &TKX_ScheduleOperation::OutlineNumbersOf(const TKX_CalendarLayer &layer)
{
    const quint64 structure = layer.Bars().StructureStamp();
    auto kept = std::find_if(m_outlineNumbers.begin(), m_outlineNumbers.end(),
                             [&layer](const KeptNumbers &numbers) { return numbers.Layer == &layer; });
    if (kept == m_outlineNumbers.end())
        kept = m_outlineNumbers.insert(m_outlineNumbers.end(), KeptNumbers{.Layer = &layer, .Structure = 0, .Numbers = nullptr});
    // A new entry has null Numbers and is therefore built whatever the stamp. A rebuild frees the
    // old object, so a reference returned earlier ends with it.
    if (!kept->Numbers || kept->Structure != structure) {
        kept->Numbers = std::make_unique<TKX_OutlineNumbers>(layer);
        kept->Structure = structure;
    }
    return *kept->Numbers;
}

void TKX_ScheduleOperation::SetRecordMark(const TKX_BarNode &bar, bool on)
{
    if (on) {
        Marks(bar).RecordMark = true;
        m_anyRecordMarks = true;
    } else if (bar.ScheduleMarks.Stamp == m_stamp) {
        bar.ScheduleMarks.RecordMark = false;
    }
}

void TKX_ScheduleOperation::EndGroupEvaluation(const TKX_BarNode &group)
{
    if (group.ScheduleMarks.Stamp == m_stamp)
        group.ScheduleMarks.Evaluating = false;
}

TKX_BarNode *TKX_ScheduleOperation::TakeQueuedCheck()
{
    if (!HasQueuedChecks())
        return nullptr;
    TKX_BarNode *bar = m_queuedChecks[m_nextQueued++];
    // Taking the last of three bars moves the index to 3 and empties the queue, so later checks
    // start again at 0.
    if (!HasQueuedChecks())
        ClearQueuedChecks();
    return bar;
}

void TKX_ScheduleOperation::NoteDatesChanging(TKX_BarNode &bar)
{
    TKX_BarScheduleMarks &marks = Marks(bar);
    // The flag keeps a bar to one entry in m_datesChanged, however often it moves.
    if (marks.DatesChanging)
        return;
    marks.DatesChanging = true;
    m_datesChanged.push_back(&bar);
}

TKX_ScheduleOperation::LayerConflicts *TKX_ScheduleOperation::ConflictsOf(const void *layer)
{
    for (LayerConflicts &conflicts : m_layerConflicts)
        if (conflicts.Layer == layer)
            return &conflicts;
    return nullptr;
}

TKX_ScheduleOperation::LayerConflicts &TKX_ScheduleOperation::StartConflicts(const void *layer)
{
    LayerConflicts *conflicts = ConflictsOf(layer);
    if (!conflicts)
        conflicts = &m_layerConflicts.emplace_back();
    *conflicts = LayerConflicts();
    conflicts->Layer = layer;
    return *conflicts;
}

void TKX_ScheduleOperation::Forget(const TKX_LinkNode &link)
{
    ResetLinkVisits(link);
    for (LayerConflicts &conflicts : m_layerConflicts)
        std::erase(conflicts.Conflicting, &link);
}

void TKX_ScheduleOperation::Forget(const TKX_BarNode &bar)
{
    // The entry becomes null instead of being erased, since Weighed is matched to this list by
    // position. This must precede the reset below, which clears DatesChanging.
    if (bar.ScheduleMarks.Stamp == m_stamp && bar.ScheduleMarks.DatesChanging)
        std::replace(m_datesChanged.begin(), m_datesChanged.end(), const_cast<TKX_BarNode *>(&bar),
                     static_cast<TKX_BarNode *>(nullptr));
    if (bar.ScheduleMarks.Stamp == m_stamp)
        bar.ScheduleMarks = {.Stamp = m_stamp};
    std::replace(m_queuedChecks.begin() + std::ptrdiff_t(m_nextQueued), m_queuedChecks.end(),
                 const_cast<TKX_BarNode *>(&bar),
                 static_cast<TKX_BarNode *>(nullptr));
}
