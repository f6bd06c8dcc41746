#pragma once

#include <deque>
#include <unordered_map>
#include <unordered_set>

class TKX_BarNode;
class TKX_LinkNode;

// Everything one scheduling operation (a move with successors, a push-back, a link check, a
// path evaluation, a link creation) has to remember while it runs: how often it visited each
// link and passed each bar, which bars take part in the recording of an interactive move, which
// link checks wait in the queue, which groups are being evaluated.
// The scheduler makes one when the outermost operation starts and drops it when that ends, so
// nothing of it outlives the operation; lookups are hashed, so every step stays constant.
class TKX_ScheduleOperation
{
public:
    // ---- visit and pass counters (bound the recursion of the link propagation) -----------------
    // Counts a visit of the link and answers the visits so far.
    int VisitLink(const TKX_LinkNode &link) { return ++m_linkVisits[&link]; }
    int LinkVisits(const TKX_LinkNode &link) const;
    void ResetLinkVisits(const TKX_LinkNode &link) { m_linkVisits.erase(&link); }
    void ResetAllLinkVisits() { m_linkVisits.clear(); }
    // Counts a pass of the propagation through the bar and answers the passes so far.
    int PassBar(const TKX_BarNode &bar) { return ++m_barPasses[&bar]; }

    // ---- recording of an interactive move ------------------------------------------------------
    bool IsRecordMarked(const TKX_BarNode &bar) const { return m_recordMarks.count(&bar) != 0; }
    void SetRecordMark(const TKX_BarNode &bar, bool on);

    // ---- queued link checks (deep propagations continue from here, not from the stack) ---------
    void QueueCheck(TKX_BarNode &bar) { m_queuedChecks.push_back(&bar); }
    // The next queued bar (null once the queue is empty; a forgotten bar comes back as null too).
    bool HasQueuedChecks() const { return !m_queuedChecks.empty(); }
    TKX_BarNode *TakeQueuedCheck();
    void ClearQueuedChecks() { m_queuedChecks.clear(); }

    // ---- groups whose own path evaluation runs now ---------------------------------------------
    bool IsEvaluatingGroup(const TKX_BarNode &group) const { return m_groupsInEvaluation.count(&group) != 0; }
    void BeginGroupEvaluation(const TKX_BarNode &group) { m_groupsInEvaluation.insert(&group); }
    void EndGroupEvaluation(const TKX_BarNode &group) { m_groupsInEvaluation.erase(&group); }

    // ---- a link or bar that goes while the operation runs ------------------------------------------
    void Forget(const TKX_LinkNode &link) { m_linkVisits.erase(&link); }
    void Forget(const TKX_BarNode &bar);

private:
    std::unordered_map<const TKX_LinkNode *, int> m_linkVisits;
    std::unordered_map<const TKX_BarNode *, int> m_barPasses;
    std::unordered_set<const TKX_BarNode *> m_recordMarks;
    std::deque<TKX_BarNode *> m_queuedChecks;
    std::unordered_set<const TKX_BarNode *> m_groupsInEvaluation;
};
