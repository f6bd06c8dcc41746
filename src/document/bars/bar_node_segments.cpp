// A bar's share in its counterparts' row heights, and the display of an interrupted bar's
// segments.

#include "document/bars/bar_node.h"

#include "calendar/day_list.h"
#include "document/plan/bar_document.h"
#include "document/bars/bar_node_segment.h"

#include <algorithm>

// The list is made on the first call, so even asking for its Count creates one. The loops below
// test Kind first and so leave bars of other kinds without a list.
TKX_BarNodeSegmentList &TKX_BarNode::Segments()
{
    std::unique_ptr<TKX_BarNodeSegmentList> &segments = EditRare().Segments;
    if (!segments)
        segments = std::make_unique<TKX_BarNodeSegmentList>(this);
    return *segments;
}

void TKX_BarNode::SetRtfHeight(int height)
{
    RtfHeight = height;
    if (const TKX_BarDocument *document = GetDocument())
        RtfHeight = std::max(height, document->DefaultRowHeight());
    for (TKX_BarNode *counterpart : Counterparts())
        counterpart->RtfHeight = height;
}

void TKX_BarNode::SetMergedHeight(bool merged)
{
    MergedHeight = merged;
    // Written straight to the field: the setter would pass the value on again, without end where
    // two bars are each other's counterparts.
    for (TKX_BarNode *counterpart : Counterparts())
        counterpart->MergedHeight = merged;
}

void TKX_BarNode::SetDisplayOffset(int offset)
{
    DisplayOffset = offset;
    if (Kind == bkTimeSpace)
        for (int i = 0; i < Segments().Count(); ++i)
            if (TKX_BarNode *segmentBar = Segments().GetItem(i)->Bar; segmentBar && segmentBar != this)
                segmentBar->DisplayOffset = offset;
}

void TKX_BarNode::SetDisplayRow(int row)
{
    DisplayRow = row;
    // The reset has to come before the loop, which copies DisplayOffset to the segments.
    if (row == 0)
        DisplayOffset = 0;
    if (Kind == bkTimeSpace)
        for (int i = 0; i < Segments().Count(); ++i)
            if (TKX_BarNode *segmentBar = Segments().GetItem(i)->Bar; segmentBar && segmentBar != this) {
                // Row 0 takes the segments back to the bar's own Row: with Row 7, SetDisplayRow(0)
                // leaves them at DisplayRow 7 and offset 0.
                segmentBar->DisplayRow = row != 0 ? row : Row;
                segmentBar->DisplayOffset = DisplayOffset;
            }
}

bool TKX_BarNode::HasWholeWorkingDays() const
{
    const TKX_DayList *days = GetDayList();
    return days && !days->IsEmpty() && days->IsWorkStart(StartDate) && days->IsWorkEnd(EndDate);
}
