#pragma once

#include "document/bars/bar_node.h"
#include "document/scheduling/link_node.h"

#include <memory>
#include <thread>
#include <vector>

class TKX_CalendarLayer;
class TKX_OutlineNumbers;

// Everything one scheduling operation (a move with successors, a push-back, a link check, a
// path evaluation, a link creation) has to remember while it runs: how often it visited each
// link and passed each bar, which bars take part in the recording of an interactive move, which
// link checks wait in the queue, which groups are being evaluated.
// The scheduler makes one when the outermost operation starts and drops it when that ends, so
// nothing of it outlives the operation; the marks sit on the bars and links under the
// operation's own stamp (TKX_BarScheduleMarks), so every step stays constant, costs no
// allocation and no operation sees another's marks.
class TKX_ScheduleOperation
{
public:
    // stamp: one that no operation on these bars and links had before (never 0).
    explicit TKX_ScheduleOperation(quint64 stamp);
    ~TKX_ScheduleOperation();
    TKX_ScheduleOperation(const TKX_ScheduleOperation &) = delete;
    TKX_ScheduleOperation &operator=(const TKX_ScheduleOperation &) = delete;

    // The operation's stamp: no other operation on these bars and links has it.
    quint64 Stamp() const { return m_stamp; }
    // Whether the caller runs on the thread the operation runs on (what the operation keeps is
    // read and made there only).
    bool OnItsThread() const { return std::this_thread::get_id() == m_thread; }

    // ---- visit and pass counters (bound the recursion of the link propagation) -----------------
    // Counts a visit of the link and answers the visits so far.
    int VisitLink(const TKX_LinkNode &link) { return ++Marks(link).Visits; }
    int LinkVisits(const TKX_LinkNode &link) const
    {
        return link.ScheduleMarks.Stamp == m_stamp ? link.ScheduleMarks.Visits : 0;
    }
    void ResetLinkVisits(const TKX_LinkNode &link)
    {
        if (link.ScheduleMarks.Stamp == m_stamp)
            link.ScheduleMarks.Visits = 0;
    }
    // Counts a pass of the propagation through the bar and answers the passes so far.
    int PassBar(const TKX_BarNode &bar) { return ++Marks(bar).Passes; }

    // ---- recording of an interactive move ------------------------------------------------------
    bool IsRecordMarked(const TKX_BarNode &bar) const
    {
        return bar.ScheduleMarks.Stamp == m_stamp && bar.ScheduleMarks.RecordMark;
    }
    void SetRecordMark(const TKX_BarNode &bar, bool on);
    // Whether any bar was record-marked in the operation (only interactive moves mark bars).
    bool AnyRecordMarks() const { return m_anyRecordMarks; }

    // ---- queued link checks (deep propagations continue from here, not from the stack) ---------
    void QueueCheck(TKX_BarNode &bar) { m_queuedChecks.push_back(&bar); }
    // The next queued bar (null once the queue is empty; a forgotten bar comes back as null too).
    bool HasQueuedChecks() const { return m_nextQueued < m_queuedChecks.size(); }
    TKX_BarNode *TakeQueuedCheck();
    void ClearQueuedChecks()
    {
        m_queuedChecks.clear();
        m_nextQueued = 0;
    }

    // ---- groups whose own path evaluation runs now ---------------------------------------------
    bool IsEvaluatingGroup(const TKX_BarNode &group) const
    {
        return group.ScheduleMarks.Stamp == m_stamp && group.ScheduleMarks.Evaluating;
    }
    void BeginGroupEvaluation(const TKX_BarNode &group) { Marks(group).Evaluating = true; }
    void EndGroupEvaluation(const TKX_BarNode &group);

    // ---- the link conflict test of a layer, kept through the operation ------------------------
    // The first test of a layer weighs all its links; later ones weigh again only the links of
    // the bars whose dates the operation changed since (and those found in conflict), so that
    // a move asks as often as it carries a bar into a group's roll-up without a scan of the
    // layer each time.
    // The bar's dates are about to change (its setter, a move or a restore writes them).
    void NoteDatesChanging(TKX_BarNode &bar);
    // A bar whose dates the operation changed, as its links were last weighed for one layer.
    struct WeighedDates {
        TDateTime Start = 0;
        TDateTime End = 0;
        qint64 Waits = 0;
        size_t Links = 0;
        int Kind = 0;
        bool operator==(const WeighedDates &) const = default;
    };
    struct LayerConflicts {
        const void *Layer = nullptr;
        // Whether a bar of the layer had links when it was weighed.
        bool Linked = false;
        // The links found in conflict when last weighed.
        std::vector<const TKX_LinkNode *> Conflicting;
        // Per bar of DatesChanged(), what its links were weighed with (shorter: not yet weighed).
        std::vector<WeighedDates> Weighed;
    };
    // The layer's test state; null before its first test in this operation.
    LayerConflicts *ConflictsOf(const void *layer);
    LayerConflicts &StartConflicts(const void *layer);
    // The bars whose dates the operation changed, in the order first met (a bar that went is null).
    const std::vector<TKX_BarNode *> &DatesChanged() const { return m_datesChanged; }

    // ---- the outline numbers of a layer, kept through the operation ------------------------------
    // A move writes the table cells of every bar it moves, their outline numbers among them, and
    // numbering a bar walks its whole layer: the numbers are worked out once per layer and kept
    // while the layer's bars keep their rows, parents and order (its structure stamp). Only on
    // the operation's thread.
    const TKX_OutlineNumbers &OutlineNumbersOf(const TKX_CalendarLayer &layer);

    // ---- a link or bar that goes while the operation runs ------------------------------------------
    void Forget(const TKX_LinkNode &link);
    void Forget(const TKX_BarNode &bar);

private:
    // The object's marks of this operation, set back to unmarked when they are another's.
    TKX_BarScheduleMarks &Marks(const TKX_BarNode &bar)
    {
        TKX_BarScheduleMarks &marks = bar.ScheduleMarks;
        if (marks.Stamp != m_stamp)
            marks = {.Stamp = m_stamp};
        return marks;
    }
    TKX_LinkScheduleMarks &Marks(const TKX_LinkNode &link)
    {
        TKX_LinkScheduleMarks &marks = link.ScheduleMarks;
        if (marks.Stamp != m_stamp)
            marks = {.Stamp = m_stamp};
        return marks;
    }

    // A stamp no other operation has.
    quint64 m_stamp;
    bool m_anyRecordMarks = false;
    // The queue is worked off from m_nextQueued on.
    std::vector<TKX_BarNode *> m_queuedChecks;
    size_t m_nextQueued = 0;
    std::vector<TKX_BarNode *> m_datesChanged;
    std::vector<LayerConflicts> m_layerConflicts;
    struct KeptNumbers {
        const TKX_CalendarLayer *Layer = nullptr;
        quint64 Structure = 0;
        std::unique_ptr<TKX_OutlineNumbers> Numbers;
    };
    std::vector<KeptNumbers> m_outlineNumbers;
    std::thread::id m_thread = std::this_thread::get_id();
};
