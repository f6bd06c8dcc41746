#pragma once

#include "document/scheduling/address_table.h"

#include <vector>

class TKX_BarNode;
class TKX_LinkNode;

// Everything one scheduling operation (a move with successors, a push-back, a link check, a
// path evaluation, a link creation) has to remember while it runs: how often it visited each
// link and passed each bar, which bars take part in the recording of an interactive move, which
// link checks wait in the queue, which groups are being evaluated.
// The scheduler makes one when the outermost operation starts and drops it when that ends, so
// nothing of it outlives the operation; the marks sit in address tables, so every step stays
// constant and costs no allocation of its own.
class TKX_ScheduleOperation
{
public:
    // ---- visit and pass counters (bound the recursion of the link propagation) -----------------
    // Counts a visit of the link and answers the visits so far.
    int VisitLink(const TKX_LinkNode &link) { return ++m_linkVisits.At(&link); }
    int LinkVisits(const TKX_LinkNode &link) const { return m_linkVisits.Get(&link); }
    void ResetLinkVisits(const TKX_LinkNode &link) { m_linkVisits.Reset(&link); }
    void ResetAllLinkVisits() { m_linkVisits.Clear(); }
    // Counts a pass of the propagation through the bar and answers the passes so far.
    int PassBar(const TKX_BarNode &bar) { return ++m_bars.At(&bar).Passes; }

    // ---- recording of an interactive move ------------------------------------------------------
    bool IsRecordMarked(const TKX_BarNode &bar) const;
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
    bool IsEvaluatingGroup(const TKX_BarNode &group) const;
    void BeginGroupEvaluation(const TKX_BarNode &group) { m_bars.At(&group).Evaluating = true; }
    void EndGroupEvaluation(const TKX_BarNode &group);

    // ---- a link or bar that goes while the operation runs ------------------------------------------
    void Forget(const TKX_LinkNode &link) { m_linkVisits.Reset(&link); }
    void Forget(const TKX_BarNode &bar);

private:
    // What the operation remembers of one bar.
    struct BarMarks {
        int Passes = 0;
        bool RecordMark = false;
        bool Evaluating = false;
    };
    TKX_AddressTable<int> m_linkVisits;
    TKX_AddressTable<BarMarks> m_bars;
    bool m_anyRecordMarks = false;
    // The queue is worked off from m_nextQueued on.
    std::vector<TKX_BarNode *> m_queuedChecks;
    size_t m_nextQueued = 0;
};
