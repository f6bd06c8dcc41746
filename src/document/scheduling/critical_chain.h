#pragma once

#include "foundation/address_table.h"

#include <functional>
#include <memory>
#include <vector>

class TKX_BarNode;
class TKX_CalendarLayer;
class TKX_LinkNode;

// One path of the longest ways: the bars in the order collected, the number of links whose
// float was added and the sum of those floats (working days).
class TKX_Way
{
public:
    std::vector<TKX_BarNode *> Bars; // not owned
    int LinkCount = 0;
    int FloatSum = 0;

    // Appends the other way's bars and takes over its float sum (not its link count).
    void Assign(const TKX_Way &way);
    // FloatSum / LinkCount; 0 when no link was counted.
    double GetAverage() const;
    bool Contains(const TKX_BarNode *bar) const;
};

// What a path walk receives: the bar tested (handed on unchanged), the bar to enter, the bar the
// walk came from, the largest float sum of interest and the float summed so far.
struct TKX_WalkRecord {
    TKX_BarNode *Origin = nullptr;
    TKX_BarNode *Bar = nullptr;
    TKX_BarNode *FromBar = nullptr;
    int Limit = 0;
    int Sum = 0;
};

// The analyses of the link network of one layer: the critical chain (links of float 0 back
// from the plan's end points), the path walk that sums floats forward from a bar, and the
// longest ways back from every fixed milestone. Plan logic of the document; the chart calls it
// and repaints.
//
// Every walk here runs on its own stack, not the machine's, so that chains of any length are
// walked; the critical chain and the longest ways expand each bar once per walk, so they are
// linear in the links on any network.
class TKX_CriticalChain
{
public:
    // A path walk ended at a fixed milestone.
    static constexpr int kFixedReached = -60000;
    // A bar entered more often in one path walk is not followed further.
    static constexpr int kWalkVisits = 1000;

    explicit TKX_CriticalChain(TKX_CalendarLayer &layer);
    ~TKX_CriticalChain();

    // Marks (aOn) or clears the critical chain of the layer: the links of float 0 and the bars
    // they connect, backwards from the latest-ending bars or, when the layer has fixed
    // milestones, from those. The marks of every link of the document are cleared first.
    void MarkCriticalChain(bool on);
    // Marks the bars of the best-ranked way back from each fixed milestone (ascending average
    // float per link).
    void MarkLongestWays(bool on);
    // The path walk: the largest float sum along any forward path from record.Bar, or
    // kFixedReached when a path reaches a fixed milestone (with findFixed) within the limit;
    // best and bestBar name the fixed milestone reached with the largest sum not above the limit,
    // latest the latest-ending bar met. Each walk counts the entries of the bars anew.
    int WalkWay(const TKX_WalkRecord &record, int &best, TKX_BarNode *&bestBar, bool findFixed,
                bool enterGroups, TKX_BarNode *&latest);
    // The incoming links of the group's children (any depth) whose source lies outside the group.
    void CollectGroupOuterLinks(TKX_BarNode *group, std::vector<TKX_LinkNode *> &list) const;
    // The outgoing links of the group's children whose target lies outside; kFixedReached when
    // a child is a fixed milestone and sum is above 0 (best and bestBar then follow), else 0.
    int CollectGroupOutLinks(TKX_BarNode *group, std::vector<TKX_LinkNode *> &list, TKX_BarNode *&bestBar,
                             int &best, int sum) const;

    // The partition sort of the ways by CompareWays over the indices low..high.
    static void SortWays(std::vector<TKX_Way *> &ways, int low, int high);
    // 0 for equal averages, -1 when b's is larger, else 1.
    static int CompareWays(const std::vector<TKX_Way *> &ways, int a, int b);
    static bool IsInAnyWay(const TKX_BarNode *bar, const std::vector<TKX_Way *> &ways);

    // The partition sort itself, over positions low..high with a comparison and an exchange.
    static void PartitionSort(int low, int high, const std::function<int(int, int)> &compare,
                              const std::function<void(int, int)> &exchange);

    bool CriticalChainShown = false;
    bool LongestWaysShown = false;

private:
    int LinkFloat(TKX_LinkNode &link) const;
    int WalkVisits(const TKX_BarNode &bar) const { return m_walkVisits.Get(&bar); }

    TKX_CalendarLayer &m_layer;
    // Entries of each bar in the running path walk.
    TKX_AddressTable<int> m_walkVisits;
    // The room of the longest ways, made on first use and kept for the next marking.
    struct WayRoom;
    std::unique_ptr<WayRoom> m_wayRoom;
};
