/*
 * Keeps copies of bar dates and writes them back into a layer. Add takes one copy per serial,
 * HasChanged compares a bar with its copy, and Restore looks each bar up again by serial, so bars
 * that left the layer are skipped. Restore then widens or shrinks the groups above and, when a
 * scheduling operation runs, keeps that operation's marks in step. Snapshots have to be added
 * before the dates change, since Add copies what the bar holds at that moment.
 */
#include "document/scheduling/recording_bar_list.h"

#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/scheduling/link_scheduler.h"
#include "document/scheduling/link_node.h"
#include "document/scheduling/schedule_days.h"

#include <set>

TKX_RecordingBar *TKX_RecordingBarList::Add(const TKX_BarNode &bar)
{
    // A second Add returns the first snapshot untouched, so the earliest recorded dates win.
    if (TKX_RecordingBar *found = Find(bar))
        return found;
    auto snapshot = std::make_unique<TKX_RecordingBar>();
    snapshot->Serial = bar.Serial();
    snapshot->StartDate = bar.StartDate;
    snapshot->EndDate = bar.EndDate;
    snapshot->Duration = bar.Duration;
    snapshot->DurationMinutes = bar.DurationMinutes;
    // The index keeps this bare pointer; it stays valid when m_items grows, because only the
    // owning pointers move.
    TKX_RecordingBar *raw = snapshot.get();
    m_items.push_back(std::move(snapshot));
    m_bySerial.emplace(raw->Serial, raw);
    return raw;
}

TKX_RecordingBar *TKX_RecordingBarList::Find(const TKX_BarNode &bar) const
{
    auto it = m_bySerial.find(bar.Serial());
    return it != m_bySerial.end() ? it->second : nullptr;
}

bool TKX_RecordingBarList::HasChanged(const TKX_BarNode &bar) const
{
    const TKX_RecordingBar *snapshot = Find(bar);
    return snapshot && (snapshot->StartDate != bar.StartDate || snapshot->EndDate != bar.EndDate ||
                        snapshot->Duration != bar.Duration);
}

void TKX_RecordingBarList::Restore()
{
    // Nothing recorded, nothing to put back.
    if (!m_layer || m_items.empty())
        return;
    TKX_BarNodeItems &bars = m_layer->Bars();
    TKX_BarDocument *document = m_layer->GetDocument();
    TKX_ScheduleOperation *operation = document ? document->LinkScheduler().RunningOperation() : nullptr;
    std::set<TKX_BarNode *> parents;
    for (const auto &snapshot : m_items) {
        TKX_BarNode *bar = bars.FindBySerial(snapshot->Serial);
        if (!bar)
            continue;
        // The mark goes before the comparison below, so bars that never changed lose it too.
        if (operation)
            operation->SetRecordMark(*bar, false);
        if (bar->StartDate == snapshot->StartDate && bar->EndDate == snapshot->EndDate &&
            bar->Duration == snapshot->Duration)
            continue;
        if (operation)
            operation->NoteDatesChanging(*bar);
        bar->ClearField(QStringLiteral("FDatumEnde"));
        bar->ClearField(QStringLiteral("FDatumStart"));
        bar->Duration = snapshot->Duration;
        bar->DurationMinutes = snapshot->DurationMinutes;
        bar->StartDate = snapshot->StartDate;
        bar->EndDate = snapshot->EndDate;
        // The dates were assigned directly, so the day entries and the bounds are renewed here by
        // hand.
        bar->RemoveFromDays();
        bar->AddToDays(bar->StartDate, bar->EndDate);
        bar->UpdateBounds();
        if (bar->ParentBar)
            parents.insert(bar->ParentBar);
    }
    // The groups above the restored bars span their children again.
    std::set<TKX_BarNode *> done;
    // Works upwards from the direct parents, each group adding its own parent. The done set takes
    // a group once, which also ends the loop should parents form a ring, and Contains is asked
    // before the pointer is followed.
    while (!parents.empty()) {
        TKX_BarNode *parent = *parents.begin();
        parents.erase(parents.begin());
        if (!done.insert(parent).second || !bars.Contains(parent))
            continue;
        const TDateTime start = bars.ChildrenStart(parent);
        const TDateTime end = bars.ChildrenEnd(parent);
        // A start or end of 0 or less leaves the group's dates alone. Even an unchanged group
        // passes its parent on below.
        if (start > 0 && end > 0 && (start != parent->StartDate || end != parent->EndDate)) {
            if (operation)
                operation->NoteDatesChanging(*parent);
            parent->StartDate = start;
            parent->EndDate = end;
            parent->RemoveFromDays();
            parent->AddToDays(start, end);
            parent->UpdateBounds();
        }
        if (parent->ParentBar)
            parents.insert(parent->ParentBar);
    }
    // The links of the restored bars may be re-applied as often as before.
    if (operation)
        for (TKX_BarNode *bar : ScheduleDays::BarsOf(bars)) {
            for (const TKX_LinkNode *link : bar->InLinks)
                operation->ResetLinkVisits(*link);
            for (const TKX_LinkNode *link : bar->OutLinks)
                operation->ResetLinkVisits(*link);
        }
}

void TKX_RecordingBarList::Clear()
{
    while (!m_items.empty())
        m_items.pop_back();
    // The index still points at the freed snapshots, so it has to be emptied along with them.
    m_bySerial.clear();
}

const TKX_RecordingBar *TKX_RecordingBarList::GetItem(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return m_items[size_t(index)].get();
}
