#include "shell/sige_transfer.h"

#include "calendar/calendar_file.h"
#include "calendar/working_day.h"
#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/plan_header.h"
#include "document/planfile/plan_storage.h"
#include "foundation/file_lookup.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

TKX_SiGeTransferList CollectSiGeTransferBars(const TKX_BarDocument &schedule)
{
    TKX_SiGeTransferList result;
    TKX_CalendarLayer *layer = schedule.GetActiveLayer();
    if (!layer)
        return result;
    std::unordered_set<const TKX_BarNode *> listed;
    auto flagged = [&result](const TKX_BarNode *bar) { return bar->SiGeRelevant || result.IsTakenAlong(bar); };
    auto append = [&result, &listed](TKX_BarNode *bar) {
        if (listed.insert(bar).second)
            result.Bars.push_back(bar);
    };
    // The count is taken once: the pass looks at the bars the layer had when it began.
    const int count = layer->Bars().Count();
    std::vector<TKX_BarNode *> children;
    for (int i = 0; i < count; ++i) {
        TKX_BarNode *bar = layer->Bars().GetItem(i);
        if (!flagged(bar))
            continue;
        if (bar->ParentBar)
            append(bar->ParentBar);
        append(bar);
        if (bar->Kind != bkGroup && bar->Kind != bkMulti)
            continue;
        layer->GetChildBars(bar, children, 1);
        if (std::none_of(children.begin(), children.end(), flagged)) {
            // The children go along as if flagged; the schedule keeps its own flags.
            for (TKX_BarNode *child : children) {
                if (result.TakenAlongSet.insert(child).second)
                    result.TakenAlong.push_back(child);
            }
        }
        TKX_CalendarLayer::ClearBarList(children);
    }
    return result;
}

QString SiGePlanFileName(const QString &scheduleFile)
{
    const QFileInfo info(scheduleFile);
    const QString folder = info.absolutePath();
    const QString base = info.fileName().section(QLatin1Char('.'), 0, 0);
    for (int i = 0;; ++i) {
        const QString name = i == 0 ? QStringLiteral("SiGePlan %1.kvd").arg(base)
                                    : QStringLiteral("SiGePlan %1_%2.kvd").arg(base).arg(i);
        // Another letter case is the same file for the planners' other computers.
        if (FindInFolder(folder, name).isEmpty())
            return QDir(folder).filePath(name);
    }
}

namespace
{

// The schedule's own working times (those its head carried, which win over its calendar's) go
// with the new plan: into its header, which its save writes, and into its calendar's weekdays,
// so that the copied bars are counted with the hours they have in the schedule, as they are when
// the new plan is opened. Without own times the header keeps the calendar's, as it took them.
void TakeOwnWorkingTimes(const TKX_PlanHeader &scheduleHeader, TKX_BarDocument &target, TKX_PlanHeader &header)
{
    if (!scheduleHeader.OwnWorkingTimes)
        return;
    for (int weekday = 1; weekday <= 7; ++weekday) {
        header.WorkingDay(weekday).Assign(scheduleHeader.WorkingDay(weekday));
        if (TKX_WorkingDay *day = target.Calendar().WorkingDay(weekday))
            day->TakeWorkingTimes(WorkingTimesText(header.WorkingDay(weekday)));
    }
    header.OwnWorkingTimes = true;
    target.BuildDayList(target.ProjectStart(), target.ProjectEnd());
}

} // namespace

bool TransferToSiGePlan(const TKX_BarDocument &schedule, const TKX_SiGeTransferList &list, TKX_BarDocument &target,
                        TKX_PlanHeader &header, const QString &sysDataFolder,
                        const std::function<void(int)> &progress)
{
    const TKX_PlanHeader *scheduleHeader = schedule.PlanHeader();
    TKX_CalendarLayer *targetLayer = target.GetActiveLayer();
    if (!scheduleHeader || !targetLayer)
        return false;
    target.SetUpdating(true);
    target.SetDataFolder(schedule.DataFolder());
    target.StandardCalendar = schedule.StandardCalendar;
    target.ComputerName = schedule.ComputerName;
    target.SetPlanHeader(&header);
    header.GetPropFrom(*scheduleHeader);
    TakeOwnWorkingTimes(*scheduleHeader, target, header);
    const QString name = QString::fromLatin1(kSiGeProfileFile);
    const QString profile = FindInFolder(sysDataFolder, name);
    header.SetProfileFile(profile.isEmpty() ? QDir(sysDataFolder).filePath(name) : profile);
    header.SetFileName(SiGePlanFileName(schedule.FileName()));

    target.SetRowCount(schedule.RowCount());
    target.CopyLayerSettings(schedule);
    for (size_t k = 0; k < list.Bars.size(); ++k) {
        const TKX_BarNode &source = *list.Bars[k];
        TKX_BarNode *bar = targetLayer->Bars().AddBar();
        if (target.RowCount() < int(k) + 1)
            target.SetRowCount(int(k) + 1);
        bar->SetRow(int(k) + 1);
        bar->SetSerial(source.Serial());
        bar->DurationType = source.DurationType;
        // The dates as they stand, durations with them: the copy is scheduled nowhere.
        bar->StartDate = source.StartDate;
        bar->EndDate = source.EndDate;
        bar->Duration = source.Duration;
        bar->DurationMinutes = source.DurationMinutes;
        bar->SetColor(source.Color);
        bar->SetBrushStyle(source.BrushStyle);
        bar->SetTotalAmount(source.Costs);
        bar->SetSettledAmount(source.SettledAmount);
        bar->SetSettledPercent(source.SettledPercent);
        bar->Currency = source.Currency;
        bar->Visible = source.Visible;
        bar->SetBarStyle(source.Kind);
        bar->SiGeRelevant = source.SiGeRelevant || list.IsTakenAlong(&source);
        TKX_BarNode *parent = source.ParentBar ? target.FindBarBySerial(source.ParentBar->Serial()) : nullptr;
        if (parent)
            bar->SetParentBar(parent);
        else
            bar->SetLevel(0);
        const QString activity = source.GetValueTextByLink(blkActivity, false);
        bar->SetValueByLink(blkSiGeTrade, activity);
        bar->SetValueByLink(blkActivity, activity);
        // The address column (link 4) of the schedule goes into the plan's own one.
        constexpr int addressLink = 4;
        if (source.FieldByLink(addressLink))
            bar->SetValueByLink(addressLink, source.GetValueTextByLink(addressLink, false));
        if (progress)
            progress(int(k));
    }
    if (progress)
        progress(0);
    target.SetUpdating(false);
    const bool saved = target.SaveToFile(header.FileName()) == TKX_SaveResult::Saved;
    // The dialog does not keep the plan open: the program opens it anew.
    target.DeleteLockFile();
    return saved;
}
