#pragma once

#include "calendar/day_node.h"
#include "document/core/link_type.h"
#include "document/core/schedule_marks.h"
#include "foundation/slot_pool.h"
#include "foundation/types.h"

#include <QPoint>
#include <QtGlobal>

#include <memory>

class QPainter;
class TKX_BarDocument;
class TKX_BarNode;
class TKX_DayList;
class TKX_LinkNodeList;
struct TKX_ReportPage;

// Sides of a bar that a link joins.
enum TKX_LinkSide : quint8 {
    lsStart = 4,
    lsEnd = 5,
    lsNone = 6,
};

// A link from a predecessor bar to a successor bar: the successor's start or end keeps a
// waiting time of days after the predecessor's start or end. The document's link list owns its
// links; the two bars list them (InLinks, OutLinks) without owning them. Links are carved from a
// slot pool (TKX_SlotPool), as a plan has them by the hundred thousand.
class TKX_LinkNode : public TKX_PooledAllocation<TKX_LinkNode>
{
public:
    TKX_LinkNode() = default;
    TKX_LinkNode(const TKX_LinkNode &) = delete;
    TKX_LinkNode &operator=(const TKX_LinkNode &) = delete;

    // Validates a link between two bars of a document and creates it. A link that passes joins
    // both bars and the document's link list (which owns it, and makes it the current link) and
    // is returned. A refused link is reported (as a loading error while the document loads,
    // otherwise as a message) and nullptr is returned. With noApply the waiting time is stored
    // as 0 without moving the successor (the dates are settled already).
    static TKX_LinkNode *Create(TKX_BarNode *from, TKX_BarNode *to, TKX_LinkType type, TColor color,
                                bool noApply);

    // Takes the link out of its bars and its list. The link is destroyed unless free is false
    // or the link is invalid: then it is handed back to the caller.
    std::unique_ptr<TKX_LinkNode> Delete(bool free = true);

    // Applies a waiting time (moving the successor as the link demands) and recomputes the
    // buffer.
    void SetWaitTime(int wait);
    // The link's waiting time or its place in its bars' lists is about to change: the running
    // operation's link conflict test weighs it again.
    void NoteChanging();
    int GetWaitTime() const { return WaitTime; }
    // The float of the link: a negative buffer, or any buffer of a link with a negative waiting
    // time, is set to 0 first.
    int GetBuffer();
    // Changes the day type the link counts in, converting waiting time and buffer.
    void SetWaitTimeType(TKX_DurationType type);
    void SetMinuteFlag(bool on) { MinuteFlag = on; }
    void SetBarConValueFrom(int value) { BarConValueFrom = value; }
    void SetBarConValueTo(int value) { BarConValueTo = value; }

    // Copies every value including the two bars and the serial (the bars' link lists are left
    // alone).
    void Assign(const TKX_LinkNode &source);
    // Copies the values without the bars and the serial.
    void CopyValues(const TKX_LinkNode &source);

    // The actual gap between the two bars for the link's effective type.
    int GetGap() const;
    // The free days between the two reference dates for the stored type.
    int GetFreeGap() const;
    // The date the predecessor demands for the successor by this link.
    TDateTime GetTargetDate() const;
    // The propagation: moves the successor until the gap equals wait (or, without moveTarget,
    // only earlier while the gap exceeds wait plus the waiting time). backward tells whether it
    // ran for a negative waiting time. Answers the gap reached.
    int Apply(int wait, bool moveTarget, bool &backward);

    // The type taken again from the sides, a milestone's side counting as its start side.
    TKX_LinkType EffectiveType() const;
    // Sets the sides from the stored type.
    void SetSidesFromType();
    // Anchor corners of the line from the two bars' rectangles.
    void UpdateAnchors();

    TKX_BarDocument *GetDocument() const;
    TKX_DayList *GetDayList() const;

    // ---- drawing (link_node_paint.cpp) -------------------------------------------------------
    // Whether the line is drawn: the link is visible, neither bar is hidden, dragged, folded
    // away or inside a closed group.
    bool IsPaintable() const;
    // The line from the predecessor's anchor to the successor's with a filled arrow head, on the
    // chart's painter (paint box pixels; the bars' rectangles must be current).
    void Paint(QPainter &painter) const;
    // The line on a report page from the bars' printed corners: whole when both anchors are on
    // the page, a stub of 8 units with the arrow head when only one is.
    void Print(const TKX_ReportPage &page) const;

    // The gap between a predecessor reference f and a successor reference c for a type,
    // each taken at the working start or end of its day as the type asks.
    static int GapOf(const TKX_DayList &days, TKX_LinkType type, TKX_DurationType dayType, TDateTime f,
                     TDateTime c);

    // ---- fields -----------------------------------------------------------------------------
    // Ordered by size, so that the links of a large plan pack tightly.
    double Serial = 0;
    TKX_LinkNodeList *Owner = nullptr;
    quint64 SerialEntry = 0; // the owner's serial index entry, with Serial (kept by the list)
    // The running scheduling operation's marks of the link (TKX_ScheduleOperation).
    mutable TKX_LinkScheduleMarks ScheduleMarks;
    TKX_BarNode *FromBar = nullptr;
    TKX_BarNode *ToBar = nullptr;
    QPoint FromPoint;
    QPoint ToPoint;
    quint32 ListIndex = 0; // place in the owner's list (kept by the list)
    int WaitTime = 0;
    int PrevWaitTime = 0;
    int Buffer = 0;
    TColor Color = 0;
    int BarConValueFrom = 0; // connection position in percent of the bar length: 0, 25, 50, 75
    int BarConValueTo = 0;
    TKX_LinkType LinkType = TKX_LinkType::EndStart;
    quint8 FromSide = lsEnd;
    quint8 ToSide = lsStart;
    TKX_DurationType DurationType = TKX_DurationType::WorkingDays; // working or calendar days
    quint8 BarConTypeFrom = 0;
    quint8 BarConTypeTo = 0;
    bool Invalid = false;      // refused at creation
    bool CriticalMark = false; // lies on the critical chain
    bool InnerLink = false;    // both ends inside a group moved as a whole
    bool MinuteFlag = false;
    bool Visible = true;
    bool AutoBuffer = false;
};
