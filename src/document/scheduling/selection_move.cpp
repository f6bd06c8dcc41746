#include "document/scheduling/selection_move.h"

#include "calendar/day_list.h"
#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/plan/bar_document.h"
#include "document/charthost/chart_host.h"
#include "document/plan/calendar_layer.h"
#include "document/scheduling/bar_float.h"
#include "document/scheduling/link_node.h"
#include "document/scheduling/link_node_list.h"
#include "document/scheduling/link_scheduler.h"
#include "document/scheduling/schedule_days.h"
#include "foundation/prompt.h"

#include <climits>
#include <cmath>

using namespace ScheduleDays;

namespace
{

const char *const kLimitedSelectionMove =
    "Der Vorgang konnte leider nicht auf den gewünschten Termin verschoben werden,\r\n"
    "%s\r\nSoll der Vorgang auf den maximal möglichen Starttermin <%s> gesetzt werden?";
const char *const kFrameQuestion =
    "Das Verschieben auf den gewünschten Zeitpunkt ist nicht\r\nmöglich, da sonst der "
    "Projektzeitrahmen überschritten wird.\r\n\r\nMöchten Sie den Termin auf den "
    "letzten möglichen Termin\r\ninnerhalb Ihres Projektzeitrahmens verschieben?";

bool Movable(const TKX_BarNode *bar)
{
    return bar->Kind != bkUndated && bar->Kind != bkCoordination;
}

} // namespace

int MoveSelectionTo(TKX_CalendarLayer &layer, TDateTime date)
{
    TKX_BarDocument *document = layer.GetDocument();
    TKX_DayList *days = document ? document->DayList() : nullptr;
    if (!document || !days || days->IsEmpty())
        return 0;
    struct ShiftMarkScope {
        TKX_CalendarLayer &layer;
        ~ShiftMarkScope() { layer.PlanShift = false; }
    } shiftScope{layer};

    const TDateTime target = Day(date);
    TKX_BarNode *first = nullptr;
    TKX_BarNode *last = nullptr;
    bool calendarDays = false;
    std::vector<TKX_BarNode *> selected;
    for (const auto &item : layer.Bars()) {
        TKX_BarNode *bar = item.get();
        if (!bar->Selected)
            continue;
        selected.push_back(bar);
        if (bar->DurationType == TKX_DurationType::CalendarDays)
            calendarDays = true;
        if (!Movable(bar))
            continue;
        if (!first || bar->StartDate < first->StartDate)
            first = bar;
        if (!last || bar->EndDate > last->EndDate)
            last = bar;
    }
    if (!first)
        return 0;
    if (!last)
        last = first;
    const TKX_DurationType kind = calendarDays ? TKX_DurationType::CalendarDays : TKX_DurationType::WorkingDays;
    const TDateTime firstStart = first->StartDate;
    TDateTime from = firstStart;

    // The shift in the count the bar move takes: plain days, or working days counted with both
    // ends (so that it moves the start onto target).
    qint64 shift = calendarDays ? qint64(std::llround(target - Day(from)))
                                : days->CountDays(TKX_DurationType::WorkingDays, from, target);
    auto shifted = [&](TDateTime value) {
        return calendarDays ? value + double(shift) : days->IncDays(int(shift), TKX_DurationType::WorkingDays, value);
    };

    // How far later the chains of the selected bars let them go.
    qint64 limit = INT_MAX;
    TKX_PathStop limitReason = TKX_PathStop::None;
    for (TKX_BarNode *bar : selected) {
        if (bar->Kind == bkUndated || bar->HasInLinks())
            continue;
        TKX_PathStop reason = TKX_PathStop::None;
        const int possible =
            document->LinkScheduler().PathFloat(*bar, nullptr, reason, int(std::min<qint64>(limit, INT_MAX)));
        if (possible < limit) {
            limit = possible;
            limitReason = reason;
        }
    }
    if (limit + 1 < shift) {
        from = days->IncDays(int(limit + 1), kind, from);
        shift = calendarDays ? limit : limit + 1;
        if (ConfirmLimitedDate(QString::fromUtf8(kLimitedSelectionMove), limitReason, from) == prNo)
            return 0;
    }

    const TDateTime frameStart = days->GetStartDateTime();
    const TDateTime frameEnd = days->GetEndDateTime();
    const bool inside = Day(target) >= Day(frameStart) && Day(target) <= Day(frameEnd) &&
                        Day(shifted(last->StartDate)) >= Day(frameStart) &&
                        Day(shifted(last->EndDate)) <= Day(frameEnd);
    if (!inside) {
        const TKX_PromptResult answer =
            CurrentPrompt().Ask(pkInformation, QString::fromUtf8(kFrameQuestion), pbYes | pbNo, prNo);
        if (answer != prYes)
            return 0;
        if (Day(target) >= Day(frameStart) && Day(shifted(last->StartDate)) >= Day(frameStart)) {
            // The end is the problem: the last bar ends on the frame end.
            shift = calendarDays ? qint64(Day(frameEnd) - Day(last->EndDate))
                                 : days->CountDays(TKX_DurationType::WorkingDays, last->EndDate, frameEnd);
        } else {
            // The start is the problem: the selection goes back to the frame start.
            shift = calendarDays ? -qint64(Day(first->StartDate) - Day(frameStart))
                                 : -days->CountDays(TKX_DurationType::WorkingDays, frameStart, first->StartDate);
        }
    }
    {
        // The rows of the moved bars are written once, before the change is announced.
        TKX_BarCellsHeld cells(document->Chart().Table(), true);
        layer.Bars().MoveSelectedBars(0, target > firstStart ? 1 : -1, double(shift), 1, kind, &selected);
        // A group's duration is that of its span. Counted while its children had moved and it
        // had not yet, it would hold the whole distance moved: counted again now that all have
        // moved.
        for (TKX_BarNode *bar : selected) {
            if (!bar->IsGroupLike() || bar->StartDate <= 0 || bar->EndDate <= 0)
                continue;
            const int duration = bar->CountDuration(bar->DurationType);
            const int minutes = bar->CountDurationMinutes(bar->DurationType);
            if (duration == bar->Duration && minutes == bar->DurationMinutes)
                continue;
            bar->SetDuration(duration);
            bar->SetDurationMinutes(minutes);
            document->Chart().Table().UpdateBarCells(bar);
        }
    }
    document->DocumentChanged();
    // The shift actually applied, in days.
    return int(std::llround(Day(first->StartDate) - Day(firstStart)));
}
