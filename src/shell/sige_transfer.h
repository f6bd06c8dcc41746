#pragma once

#include <QString>

#include <functional>
#include <unordered_set>
#include <vector>

class TKX_BarDocument;
class TKX_BarNode;
class TKX_PlanHeader;

// The hand-over of a construction schedule's activities flagged "SiGe Position" into a new
// health-and-safety plan: a plan file of its own with the SiGe column profile, beside the
// schedule, holding copies of the flagged bars in rows 1, 2, 3, ... The schedule itself is never
// changed: bars that the hand-over takes along without their own flag (the children of a flagged
// group none of which is flagged) are flagged in the new plan only.

// The profile of every new health-and-safety plan, in the system data folder.
inline constexpr const char *kSiGeProfileFile = "!sigepln.kvf";

// The bars to hand over, in hand-over order, and those taken along without their own flag.
struct TKX_SiGeTransferList {
    std::vector<TKX_BarNode *> Bars;
    // In the order they were found.
    std::vector<TKX_BarNode *> TakenAlong;
    std::unordered_set<const TKX_BarNode *> TakenAlongSet;
    bool IsTakenAlong(const TKX_BarNode *bar) const { return TakenAlongSet.contains(bar); }
};

// Collects the flagged bars of the schedule's active layer in collection (row) order: a bar's
// parent comes first when it is not listed yet, a flagged group or multi bar brings all its
// children (by row, any depth) when none of them is flagged. No bar is listed twice.
TKX_SiGeTransferList CollectSiGeTransferBars(const TKX_BarDocument &schedule);

// The name of the new plan for the schedule's file: "SiGePlan <base>.kvd" in the schedule's
// folder, the base being the file name cut before its first "."; when that file exists (in any
// letter case), "SiGePlan <base>_1.kvd", "_2", ... the first that does not.
QString SiGePlanFileName(const QString &scheduleFile);

// Builds the new plan in target (a fresh document whose header is header) from the listed bars
// and saves it under header's file name (found by SiGePlanFileName), then drops its lock. The
// header takes the schedule header's properties and the SiGe profile of sysDataFolder. progress
// gets the position of each bar handed over. True when the file was written.
bool TransferToSiGePlan(const TKX_BarDocument &schedule, const TKX_SiGeTransferList &list, TKX_BarDocument &target,
                        TKX_PlanHeader &header, const QString &sysDataFolder,
                        const std::function<void(int)> &progress = {});
