#pragma once

#include "foundation/types.h"

#include <memory>
#include <vector>

class TKX_BarNode;
class TKX_BarNodeSegmentList;

// One segment of an interrupted bar: a bar of its own (a child of the interrupted bar) that is
// drawn in the interrupted bar's row. The segment list owns its segments, not their bars.
class TKX_BarNodeSegment
{
public:
    // A segment of the list's owner from start to end; bar is the bar to reuse, or null for a
    // new bar in the owner's layer. The list takes the segment; answers it.
    static TKX_BarNodeSegment *Create(TKX_BarNodeSegmentList *list, TDateTime start, TDateTime end,
                                      TKX_BarNode *bar);
    // Frees the segment, taking it out of its list.
    void Destroy();

    TKX_BarNodeSegment() = default;
    TKX_BarNodeSegment(const TKX_BarNodeSegment &) = delete;
    TKX_BarNodeSegment &operator=(const TKX_BarNodeSegment &) = delete;

    TKX_BarNodeSegmentList *List = nullptr;
    TKX_BarNode *Owner = nullptr; // the interrupted bar
    TKX_BarNode *Bar = nullptr;   // the segment bar that is drawn
    int Position = -1;            // position in the list when appended
};

// The segments of an interrupted bar. The list owns its segments but not their bars; clearing
// it forgets the segments.
class TKX_BarNodeSegmentList
{
public:
    explicit TKX_BarNodeSegmentList(TKX_BarNode *owner) : m_owner(owner) {}
    ~TKX_BarNodeSegmentList();
    TKX_BarNodeSegmentList(const TKX_BarNodeSegmentList &) = delete;
    TKX_BarNodeSegmentList &operator=(const TKX_BarNodeSegmentList &) = delete;

    TKX_BarNode *Owner() const { return m_owner; }
    int Count() const { return int(m_items.size()); }
    TKX_BarNodeSegment *GetItem(int index) const;
    // Forgets every segment.
    void Clear();
    // Interrupts the owner at a date: the owner becomes a time-space bar whose two segments end
    // the day before and start the day after the date (the second keeps the rest of the
    // duration). Nothing when the date falls on the owner's start day.
    void SplitAt(TDateTime date);
    // A segment whose bar is a new bar spanning the bar's start and end (nothing for null).
    TKX_BarNodeSegment *AddSegmentForBar(TKX_BarNode *bar);
    // Lists a bar that is a segment of the owner already (a bar of the owner's row read from a
    // plan file, its dates and looks as stored) without changing it; a bar listed already is
    // not listed again. Answers its segment (null for null).
    TKX_BarNodeSegment *ListBar(TKX_BarNode *bar);
    // Forgets the segments whose bar is the bar (a bar that goes).
    void ForgetBar(const TKX_BarNode *bar);

private:
    friend class TKX_BarNodeSegment;

    TKX_BarNode *m_owner;
    std::vector<std::unique_ptr<TKX_BarNodeSegment>> m_items;
};
