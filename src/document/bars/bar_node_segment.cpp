/*
 * Cuts a bar into pieces around a date and keeps the list that ties the pieces to the bar they
 * came from. SplitAt works out the dates and has Create make or reuse a bar for a piece; Create
 * gives it the owner's row, looks and parent and puts it on the list. ListBar adds a bar that is
 * finished already, with none of these changes. Position is written when an entry is appended and
 * is not renumbered when others leave.
 */
#include "document/bars/bar_node_segment.h"

#include "calendar/day_list.h"
#include "document/plan/bar_document.h"
#include "document/timespace/time_space_list.h"
#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/bars/value_services.h"
#include "document/plan/calendar_layer.h"
#include "document/scheduling/schedule_days.h"

#include <algorithm>

using namespace ScheduleDays;

TKX_BarNodeSegment *TKX_BarNodeSegment::Create(TKX_BarNodeSegmentList *list, TDateTime start, TDateTime end,
                                               TKX_BarNode *bar)
{
    if (!list || !list->Owner())
        return nullptr;
    TKX_BarNode *owner = list->Owner();
    TKX_CalendarLayer *layer = owner->GetLayer();
    if (!bar) {
        if (!layer)
            return nullptr;
        bar = layer->Bars().AddBar();
        if (!bar)
            return nullptr;
    }
    // A piece split again is the same segment with new dates: listed twice, it would be drawn
    // and moved twice.
    TKX_BarNodeSegment *listed = nullptr;
    for (const auto &item : list->m_items)
        if (item->Bar == bar)
            listed = item.get();
    std::unique_ptr<TKX_BarNodeSegment> segment;
    if (!listed) {
        segment = std::make_unique<TKX_BarNodeSegment>();
        segment->List = list;
        segment->Owner = owner;
        segment->Bar = bar;
    }

    bar->SetRow(owner->Row);
    bar->SetDisplayRow(owner->Row);
    TKX_DayList *days = owner->GetDayList();
    // A piece gets work start and work end times only if the owner keeps them at both of its own
    // ends. For an owner with other times the dates stay as passed in.
    if (days && !days->IsEmpty() && owner->HasWholeWorkingDays()) {
        start = WorkStartOf(*days, start);
        end = WorkEndOf(*days, end);
    }
    if (bar->Kind == bkUndated)
        bar->Kind = bkStandard;
    // SplitAt reads the piece's Duration straight after this method, so the duration type and both
    // dates must be set by then.
    bar->DurationType = owner->DurationType;
    bar->SetStartDate(start);
    bar->SetEndDate(end);
    bar->SetParentBar(owner);
    bar->SetColor(owner->Color);
    bar->SetBrushStyle(owner->BrushStyle);
    if (!owner->Expand)
        owner->SetExpand(true);
    owner->SetBarStyle(bkTimeSpace);

    if (listed)
        return listed;
    TKX_BarNodeSegment *raw = segment.get();
    list->m_items.push_back(std::move(segment));
    raw->Position = list->Count() - 1;
    return raw;
}

void TKX_BarNodeSegment::Destroy()
{
    if (!List)
        return;
    auto &items = List->m_items;
    auto it =
        std::find_if(items.begin(), items.end(), [this](const auto &item) { return item.get() == this; });
    if (it != items.end())
        items.erase(it); // frees this
}

TKX_BarNodeSegmentList::~TKX_BarNodeSegmentList()
{
    Clear();
}

TKX_BarNodeSegment *TKX_BarNodeSegmentList::GetItem(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return m_items[size_t(index)].get();
}

void TKX_BarNodeSegmentList::Clear()
{
    m_items.clear();
}

TKX_BarNodeSegment *TKX_BarNodeSegmentList::AddSegmentForBar(TKX_BarNode *bar)
{
    if (!bar)
        return nullptr;
    return TKX_BarNodeSegment::Create(this, bar->StartDate, bar->EndDate, nullptr);
}

TKX_BarNodeSegment *TKX_BarNodeSegmentList::ListBar(TKX_BarNode *bar)
{
    if (!bar)
        return nullptr;
    for (const auto &segment : m_items)
        if (segment->Bar == bar)
            return segment.get();
    auto segment = std::make_unique<TKX_BarNodeSegment>();
    segment->List = this;
    segment->Owner = m_owner;
    segment->Bar = bar;
    // Taken before the append, it equals the index the entry is about to get: with two listed, 2.
    // Create reaches the same number with Count() - 1 after its push.
    segment->Position = Count();
    return m_items.emplace_back(std::move(segment)).get();
}

void TKX_BarNodeSegmentList::ForgetBar(const TKX_BarNode *bar)
{
    std::erase_if(m_items, [bar](const auto &segment) { return segment->Bar == bar; });
}

void TKX_BarNodeSegmentList::SplitAt(TDateTime date)
{
    TKX_BarNode *bar = m_owner;
    // A cut on the start day would leave the first piece ending the day before it starts.
    if (!bar || SameDay(date, bar->StartDate))
        return;
    TKX_BarDocument *document = bar->GetDocument();
    TKX_DayList *days = bar->GetDayList();
    if (!document || !days || days->IsEmpty())
        return;

    // The change notification is muted while the segments are made, and announced once at the
    // end, also when a step fails.
    struct SuspendScope {
        TKX_BarDocument &document;
        ~SuspendScope()
        {
            document.SetChangeSuspended(false);
            document.DocumentChanged();
        }
    } scope{*document};
    document->SetChangeSuspended(true);

    // A segment of a time-space bar splits on its parent's list and becomes the first segment.
    TKX_BarNodeSegmentList *list = this;
    // Cutting a piece again thus puts the new piece beside the old ones on one list instead of
    // nesting a list inside a piece.
    TKX_BarNode *reuse = nullptr;
    if (bar->ParentBar && bar->ParentBar->Kind == bkTimeSpace) {
        list = &bar->ParentBar->Segments();
        reuse = bar;
    }
    const bool workingDays = bar->DurationType == TKX_DurationType::WorkingDays;
    // The day of the cut belongs to neither piece: a cut on the 10th gives the 9th and the 11th.
    // For working-day bars a free day is moved further away from the cut to a working day.
    TDateTime firstEnd = Day(date) - 1;
    if (workingDays && !days->IsWorkingDay(firstEnd))
        firstEnd = Day(days->PrevWorkingDayOrFirst(true, 1, firstEnd));
    TDateTime secondStart = Day(date) + 1;
    if (workingDays && !days->IsWorkingDay(secondStart))
        secondStart = Day(days->NextWorkingDayOrLast(true, 1, secondStart));

    // Read before Create runs, because a reused bar is this very bar and Create overwrites its
    // dates.
    const int duration = bar->Duration;
    const TDateTime start = bar->StartDate;
    TKX_BarNodeSegment *first = TKX_BarNodeSegment::Create(list, start, firstEnd, reuse);
    if (!first)
        return;
    // With a duration of 10 and a first piece of 4, the second gets 6. The end passed to Create
    // merely adds that number to the start; SetDuration then gives the piece its duration.
    const int rest = duration - first->Bar->Duration;
    TKX_BarNodeSegment *second = TKX_BarNodeSegment::Create(list, secondStart, secondStart + rest, nullptr);
    if (second)
        second->Bar->SetDuration(rest);
    if (second && document->GetPlanType() == kTimeSpacePlanType)
        document->TimeSpaceItems().SplitWay(*bar, *first->Bar, *second->Bar, reuse != nullptr);
    // The interrupted bar now spans its pieces: its minutes are counted between its start and
    // its end, as a plan read from its file counts a group's, so that the saved plan reads back
    // the same.
    TKX_BarNode *interrupted = list->Owner();
    // When a piece was cut, interrupted is its parent, not the bar the method was called on. Dates
    // of 0 or less leave the minutes alone.
    if (interrupted->StartDate > 0 && interrupted->EndDate > 0) {
        interrupted->DurationMinutes =
            days->CountWorkMinutes(interrupted->DurationType, interrupted->StartDate, interrupted->EndDate);
        TKX_ValueServices::UpdateBarFieldTexts(*interrupted);
    }
}
