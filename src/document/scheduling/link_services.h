#pragma once

#include "calendar/day_node.h"
#include "document/core/link_type.h"
#include "document/core/move_request.h"
#include "document/core/path_stop.h"
#include "document/core/schedule_result.h"
#include "foundation/types.h"

#include <QString>

class TKX_BarNode;
class TKX_CalendarLayer;
class TKX_LinkNode;

// What the bars need from the links between them. The document implements it once its link
// list exists; until then the null services stand in, which behave as a plan without links.
class TKX_LinkServices
{
public:
    virtual ~TKX_LinkServices() = default;

    // ---- reading one link ----
    virtual TKX_BarNode *LinkSource(const TKX_LinkNode &link) const = 0;
    virtual TKX_BarNode *LinkTarget(const TKX_LinkNode &link) const = 0;
    // Signed waiting time; negative holds the target in place.
    virtual int LinkWaitTime(const TKX_LinkNode &link) const = 0;
    // Float of the link, in days of its type or, for a minute link, in minutes.
    virtual int LinkFloat(const TKX_LinkNode &link) const = 0;
    virtual bool LinkCountsMinutes(const TKX_LinkNode &link) const = 0;
    virtual TKX_DurationType LinkDurationType(const TKX_LinkNode &link) const = 0;
    // The link leaves its source from the source's start side / reaches its target's start side.
    virtual bool LinkLeavesStartSide(const TKX_LinkNode &link) const = 0;
    virtual bool LinkJoinsStartSide(const TKX_LinkNode &link) const = 0;
    virtual void SetLinkInner(TKX_LinkNode &link, bool inner) = 0;
    virtual void SetLinkAutoBuffer(TKX_LinkNode &link, bool on) = 0;
    // Deletes the link and unhooks it from both bars.
    virtual void DeleteLink(TKX_LinkNode &link) = 0;

    // ---- scheduling ----
    // True while a move with successors runs.
    virtual bool MoveInProgress() const = 0;
    virtual void SetMoveInProgress(bool on) = 0;
    // Whether the chart shows any of the time rows of the bits (drsHour, ...) for the bar.
    virtual bool ShowsTimeRowFor(const TKX_BarNode &bar, int rowBits);
    // Re-applies the waiting times of the bar's links, with the conflict guard.
    virtual void CheckLinks(TKX_BarNode &bar) = 0;
    // The layer's link conflict test after an end change; fills the document's link messages.
    virtual bool CheckAllLinks(TKX_CalendarLayer &layer) = 0;
    // The same test for a caller that will not read the message: the link messages are left
    // empty rather than worded (wording one numbers the bars of its link).
    virtual bool HasLinkConflict(TKX_CalendarLayer &layer) { return CheckAllLinks(layer); }
    virtual QString FirstLinkMessage() const = 0;
    // The bar's dates are about to change (its setters tell; the link conflict test weighs its
    // links again).
    virtual void NoteDatesChanging(TKX_BarNode &) {}
    // The end setter's extension check: how many of days the bar's end can move later without
    // breaking its successors (all of them while a move with successors runs); reason tells what
    // stopped it.
    virtual int ExtensionFloat(TKX_BarNode &bar, int days, TKX_PathStop &reason) = 0;
    // How many days the bar can move later (or be extended) before a chain of successors stops
    // it; reason is the nearest stop. caller is the bar whose group asks (null otherwise).
    virtual int PathFloat(TKX_BarNode &bar, TKX_BarNode *caller, TKX_PathStop &reason, int days) = 0;
    // Whether the bar can move days later; when not, start and end give the latest possible
    // dates.
    virtual bool TestMoveRange(TKX_BarNode &bar, int days, TDateTime &start, TDateTime &end,
                               bool keepFixed) = 0;
    // Moves the bar with its children and successors as the request asks. Answers whether the
    // move was refused and the days by which the target was missed (0 when reached).
    virtual TKX_MoveResult MoveWithSuccessors(TKX_BarNode &bar, const TKX_MoveRequest &request) = 0;
    // Pushes predecessors back where negative links hold their targets.
    virtual TKX_ScheduleResult PushBackForFixedLinks(TKX_BarNode &bar) = 0;
    // Moves the bar earlier by gap days of the link type's reference, with its predecessors.
    virtual TKX_ScheduleResult PushBack(TKX_BarNode &bar, int gap, TKX_LinkType linkType) = 0;

    // ---- the refusal of the running operation ----
    // What the running operation answers so far: refused once one of its steps was refused.
    // The refusal stands until an operation starts afresh or the user action that met it ends.
    virtual TKX_ScheduleResult Result() const = 0;
    // Refuses the running operation; the first refusal stands and the user is told of it.
    virtual void Refuse(TKX_ScheduleRefusal reason) = 0;
    // Lifts the refusal once the user action that met it has answered it.
    virtual void ClearRefusal() = 0;
};

// Stand-in for a document without links.
class TKX_NullLinkServices : public TKX_LinkServices
{
public:
    TKX_BarNode *LinkSource(const TKX_LinkNode &) const override { return nullptr; }
    TKX_BarNode *LinkTarget(const TKX_LinkNode &) const override { return nullptr; }
    int LinkWaitTime(const TKX_LinkNode &) const override { return 0; }
    int LinkFloat(const TKX_LinkNode &) const override { return 0; }
    bool LinkCountsMinutes(const TKX_LinkNode &) const override { return false; }
    TKX_DurationType LinkDurationType(const TKX_LinkNode &) const override { return TKX_DurationType::WorkingDays; }
    bool LinkLeavesStartSide(const TKX_LinkNode &) const override { return false; }
    bool LinkJoinsStartSide(const TKX_LinkNode &) const override { return true; }
    void SetLinkInner(TKX_LinkNode &, bool) override {}
    void SetLinkAutoBuffer(TKX_LinkNode &, bool) override {}
    void DeleteLink(TKX_LinkNode &) override {}
    // No move with successors runs without links; the stand-in keeps no state of its own.
    bool MoveInProgress() const override { return false; }
    void SetMoveInProgress(bool) override {}
    void CheckLinks(TKX_BarNode &) override {}
    bool CheckAllLinks(TKX_CalendarLayer &) override { return false; }
    QString FirstLinkMessage() const override { return {}; }
    int ExtensionFloat(TKX_BarNode &, int days, TKX_PathStop &) override { return days; }
    // Without links every chain ends at the bar itself: its days to the frame end.
    int PathFloat(TKX_BarNode &bar, TKX_BarNode *, TKX_PathStop &reason, int) override;
    bool TestMoveRange(TKX_BarNode &, int, TDateTime &, TDateTime &, bool) override { return true; }
    TKX_MoveResult MoveWithSuccessors(TKX_BarNode &, const TKX_MoveRequest &) override { return {}; }
    TKX_ScheduleResult PushBackForFixedLinks(TKX_BarNode &) override { return {}; }
    TKX_ScheduleResult PushBack(TKX_BarNode &, int, TKX_LinkType) override { return {}; }
    // Nothing is scheduled, so nothing is refused.
    TKX_ScheduleResult Result() const override { return {}; }
    void Refuse(TKX_ScheduleRefusal) override {}
    void ClearRefusal() override {}
};
