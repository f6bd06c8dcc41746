#pragma once

#include "document/scheduling/link_services.h"
#include "document/scheduling/schedule_operation.h"

#include <QStringList>

#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

class TKX_BarDocument;
class TKX_BarNode;
class TKX_CalendarLayer;
class TKX_ChangesRecorderList;
class TKX_CounterpartServices;
class TKX_LinkNode;
class TKX_LinkNodeList;
class TKX_RecordingLinkList;

// The scheduling engine of a document: it owns the document's links, the link recording of
// interactive moves and the changes recorder, and it is what the bars call for their links
// (the link services). Each scheduling operation keeps its bookkeeping in one operation object
// (visit and pass counters, record marks, queued link checks); a propagation that runs deep
// through long chains continues from that queue instead of the stack.
class TKX_LinkScheduler : public TKX_LinkServices
{
public:
    explicit TKX_LinkScheduler(TKX_BarDocument &document);
    ~TKX_LinkScheduler() override;
    TKX_LinkScheduler(const TKX_LinkScheduler &) = delete;
    TKX_LinkScheduler &operator=(const TKX_LinkScheduler &) = delete;

    TKX_BarDocument &Document() const { return m_document; }
    TKX_LinkNodeList &Links() const { return *m_links; }
    // The second link list, used by the chart's snapshot.
    TKX_LinkNodeList &SnapshotLinks() const { return *m_snapshotLinks; }
    TKX_RecordingLinkList &RecordingLinks() const { return *m_recordingLinks; }
    TKX_ChangesRecorderList &ChangesRecorder() const { return *m_changesRecorder; }
    // Texts of the link conflicts found by CheckBarLinks.
    QStringList LinkMessages;

    // Makes the bar collections of every layer use this scheduler for their links and the
    // document's counterpart services.
    void InstallServices();
    // The same for one layer (a layer added later).
    void InstallServices(TKX_CalendarLayer &layer);

    // ---- link services ----------------------------------------------------------------------
    TKX_BarNode *LinkSource(const TKX_LinkNode &link) const override;
    TKX_BarNode *LinkTarget(const TKX_LinkNode &link) const override;
    int LinkWaitTime(const TKX_LinkNode &link) const override;
    int LinkFloat(const TKX_LinkNode &link) const override;
    bool LinkCountsMinutes(const TKX_LinkNode &link) const override;
    TKX_DurationType LinkDurationType(const TKX_LinkNode &link) const override;
    bool LinkLeavesStartSide(const TKX_LinkNode &link) const override;
    bool LinkJoinsStartSide(const TKX_LinkNode &link) const override;
    void SetLinkInner(TKX_LinkNode &link, bool inner) override;
    void SetLinkAutoBuffer(TKX_LinkNode &link, bool on) override;
    void DeleteLink(TKX_LinkNode &link) override;
    bool MoveInProgress() const override { return m_moveInProgress; }
    void SetMoveInProgress(bool on) override { m_moveInProgress = on; }
    bool ShowsTimeRowFor(const TKX_BarNode &bar, int rowBits) override;
    void CheckLinks(TKX_BarNode &bar) override;
    bool CheckAllLinks(TKX_CalendarLayer &layer) override;
    bool HasLinkConflict(TKX_CalendarLayer &layer) override;
    void NoteDatesChanging(TKX_BarNode &bar) override;
    QString FirstLinkMessage() const override;
    int ExtensionFloat(TKX_BarNode &bar, int days, TKX_PathStop &reason) override;
    int PathFloat(TKX_BarNode &bar, TKX_BarNode *caller, TKX_PathStop &reason, int days) override;
    bool TestMoveRange(TKX_BarNode &bar, int days, TDateTime &start, TDateTime &end, bool keepFixed) override;
    TKX_MoveResult MoveWithSuccessors(TKX_BarNode &bar, const TKX_MoveRequest &request) override;
    TKX_ScheduleResult PushBackForFixedLinks(TKX_BarNode &bar) override;
    TKX_ScheduleResult PushBack(TKX_BarNode &bar, int gap, TKX_LinkType linkType) override;

    // ---- link conflict texts ----------------------------------------------------------------
    // Empties the link messages and looks for the first link of the bar whose gap breaks its
    // waiting time; its text goes into the messages. False in the failure state.
    bool CheckBarLinks(TKX_BarNode &bar);
    // CheckBarLinks for the recorded bars of the layer that still exist.
    bool CheckRecordedLinks(TKX_CalendarLayer &layer);

    // ---- refusal ----------------------------------------------------------------------------
    // Refuses the running operation: the first refusal stands and everything that follows in
    // the operation stops. The user is told at once (while loading as a loading error); the
    // operation that began it answers the refusal as its result.
    void Refuse(TKX_ScheduleRefusal reason) override;
    bool IsRefused() const { return m_refusal != TKX_ScheduleRefusal::None; }
    TKX_ScheduleResult Result() const override
    {
        return IsRefused() ? TKX_ScheduleResult::Refused(m_refusal) : TKX_ScheduleResult::Done();
    }
    // Lifts a refusal (the next operation that starts afresh does so itself).
    void ClearRefusal() override;

    // ---- one scheduling operation -----------------------------------------------------------
    // Brackets one operation: the outermost bracket makes the operation's state and drops it
    // again at its end. An operation the user starts (a move, a push-back, a new link) starts
    // afresh: a refusal of an earlier operation does not stop it.
    class Operation
    {
    public:
        enum Start { Nested, Afresh };
        explicit Operation(TKX_LinkScheduler &scheduler, Start start = Nested);
        ~Operation();
        Operation(const Operation &) = delete;
        Operation &operator=(const Operation &) = delete;
        bool IsOutermost() const { return m_outermost; }
        TKX_ScheduleOperation &State() const { return *m_scheduler.m_operation; }

    private:
        TKX_LinkScheduler &m_scheduler;
        bool m_outermost;
    };
    // The state of the running operation; null between operations.
    TKX_ScheduleOperation *RunningOperation() const { return m_operation.get(); }
    // The link check of a moved bar: runs at once while the moves are shallow, otherwise waits
    // in the queue that the outermost move works off.
    void CheckLinksOfMovedBar(TKX_BarNode &bar);
    // The link check of a bar that has links (what the bar's own CheckLinks asks for).
    void CheckLinksOfBar(TKX_BarNode &bar);
    // The link check of a bar the user moved to its dates (dragged with others): its incoming
    // links let it stand later than they demand, as while a move takes its date.
    void CheckLinksOfPlacedBar(TKX_BarNode &bar);
    // The link checks of the given bars of the layer (given in the order the checks fall back
    // to), each bar after the bars its links come from: a bar is checked once its predecessors
    // stand where they end up, so that its successors are pushed once by each link rather than
    // once more by every check of a bar before it. Until its own check comes, a bar that a link
    // moves is not checked for it. Bars in a cycle of links, and the bars after them, are
    // checked in the given order and as every moved bar is.
    void CheckBarsInLinkOrder(TKX_CalendarLayer &layer, const std::vector<TKX_BarNode *> &bars);
    // Works off the queued link checks (the outermost move calls it).
    void RunQueuedChecks();
    // The bar's rectangles follow its dates and its links' float: at once, or while a move runs
    // once when the outermost move is done (a chain's move asks this of a bar once for each of
    // its links and again for each link of its successors).
    void FollowBounds(TKX_BarNode &bar);
    // Forgets a link or bar that goes (the running operation may count it or queue it).
    void ForgetLink(const TKX_LinkNode *link);
    void ForgetBar(const TKX_BarNode *bar);

private:
    // CheckAllLinks within an operation, kept up to date with what it changed.
    bool CheckLayerLinksInOperation(TKX_CalendarLayer &layer);
    // CheckBarLinks on the layer's linked bars in turn: true at the first that conflicts.
    bool FirstBarLinkConflict(TKX_CalendarLayer &layer);
    // The two branches of MoveWithSuccessors (a bar alone, a group with its children).
    int MoveSingleBar(TKX_BarNode &bar, int days, int minutes, TDateTime date, int direction, bool snap,
                      int mode, bool interactive, bool &changed);
    int MoveGroupWithChildren(TKX_BarNode &bar, int days, TDateTime date, int direction, bool snap, int mode,
                              bool interactive, bool &changed);

    TKX_BarDocument &m_document;
    std::unique_ptr<TKX_LinkNodeList> m_links;
    std::unique_ptr<TKX_LinkNodeList> m_snapshotLinks;
    std::unique_ptr<TKX_RecordingLinkList> m_recordingLinks;
    std::unique_ptr<TKX_ChangesRecorderList> m_changesRecorder;
    std::unique_ptr<TKX_CounterpartServices> m_counterparts;
    bool m_moveInProgress = false;
    // CheckBarLinks finds the conflict without wording its message (HasLinkConflict).
    bool m_messagesUnread = false;
    int m_operationDepth = 0;
    int m_moveDepth = 0;
    // The time rows the chart shows, asked once per move (neither zoom nor ruler change while
    // bars move) instead of by every setter of every bar moved.
    std::optional<int> m_timeRowsOfMove;
    // The rectangles held while the moves ran follow, each bar's once.
    void ReleaseHeldBounds();
    // The bars whose rectangles follow when the outermost move is done, in the order asked.
    std::vector<TKX_BarNode *> m_boundsHeld;
    std::vector<const TKX_BarNode *> m_boundsDistinct;
    std::vector<bool> m_boundsDone;
    // The bar whose move was asked to take its date (a start typed into the table): its
    // incoming links let it stand later than they demand while it moves.
    const TKX_BarNode *m_placedBar = nullptr;
    std::unique_ptr<TKX_ScheduleOperation> m_operation;
    // The stamp of the last operation: stamps count up from 1 over the document's life (0 is the
    // mark of a bar or link never touched), and the document's bars and links see no other
    // scheduler's.
    quint64 m_lastStamp = 0;
    TKX_ScheduleRefusal m_refusal = TKX_ScheduleRefusal::None;
    bool m_runningQueue = false;
    // The bars whose own check is still to come in CheckBarsInLinkOrder.
    std::unordered_set<const TKX_BarNode *> m_checkPending;
    // CheckBarsInLinkOrder runs: the layer's links are being placed.
    bool m_placingLayer = false;
};
