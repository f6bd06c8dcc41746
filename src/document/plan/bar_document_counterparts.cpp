// Counterparts: the bars of one activity on the different layers, the merged column values
// they share, and the actual values that a working-layer bar passes to its target/actual
// counterpart.

#include "document/plan/bar_document.h"

#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/bars/calendar_field.h"
#include "document/bars/calendar_field_list.h"
#include "document/bars/value_services.h"
#include "document/charthost/chart_host.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/calendar_row.h"
#include "document/scheduling/schedule_days.h"

#include <algorithm>

namespace
{

// Linking the same two bars again leaves a single entry, so LinkCounterparts can run repeatedly
// over one row.
void AddOnce(std::vector<TKX_BarNode *> &list, TKX_BarNode *bar)
{
    if (std::find(list.begin(), list.end(), bar) == list.end())
        list.push_back(bar);
}

// Takes out every entry equal to the bar; a list without it stays as it is. Only the pointer goes,
// the bar itself lives on.
void RemoveFrom(std::vector<TKX_BarNode *> &list, const TKX_BarNode *bar)
{
    list.erase(std::remove(list.begin(), list.end(), bar), list.end());
}

} // namespace

// Finds counterparts by row number: the main bar in the same row of each other layer is tied to
// this bar, in both directions. The bar therefore needs its row before the call; with a row of 0
// or less nothing is linked.
void TKX_BarDocument::LinkCounterparts(TKX_BarNode *bar)
{
    if (!bar || bar->Row <= 0)
        return;
    TKX_CalendarLayer *ownLayer = bar->GetLayer();
    for (const auto &layer : Layers()) {
        TKX_CalendarRow *row = layer->GetRow(bar->Row);
        if (!row || !row->HasBars())
            continue;
        TKX_BarNode *main = row->GetMainBar();
        if (!main || main == bar || main->GetLayer() == ownLayer)
            continue;
        AddOnce(main->EditCounterparts(), bar);
        AddOnce(bar->EditCounterparts(), main);
        // Merged columns carry the same text wherever one side was empty.
        const int count = std::min(bar->FieldValues().Count(), main->FieldValues().Count());
        // Fields are paired by position, up to the shorter list. Only an empty side is filled: "A"
        // against empty gives "A" on both, while "A" against "B" leaves both as they are.
        for (int j = 0; j < count; ++j) {
            TKX_CalendarField *own = bar->FieldValues().At(j);
            TKX_CalendarField *other = main->FieldValues().At(j);
            if (!own || !other || !own->GetMergeCol())
                continue;
            const QString ownText = own->GetText();
            const QString otherText = other->GetText();
            if (!IsEmptyRtf(ownText) && IsEmptyRtf(otherText))
                other->SetValue(ownText);
            else if (IsEmptyRtf(ownText) && !IsEmptyRtf(otherText))
                own->SetValue(otherText);
        }
    }
}

// Carries the actual values of a working-layer bar to its bar on the target/actual layer, creating
// that bar and, if needed, its group there. Without an actual start, a report date or a done
// percentage nothing is transferred. Recalculate lifts SuppressActualTransfer just around its own
// call.
void TKX_BarDocument::TransferActualToSollIst(TKX_BarNode *bar)
{
    if (!bar || bar->ActualStart == 0 || bar->ReportDate == 0 || bar->DonePercent == 0 ||
        SuppressActualTransfer)
        return;
    TKX_CalendarLayer *layer = bar->GetLayer();
    if (!layer || layer->Category != latWorkingLayer)
        return;
    TKX_BarNode *counterpart = nullptr;
    // The loop runs on after a match, so with several candidates the last one is used.
    for (TKX_BarNode *candidate : bar->Counterparts())
        if (candidate->GetLayer() && candidate->GetLayer()->Category == latSollIstLayer)
            counterpart = candidate;

    const TDateTime start = bar->ActualStart != 0 ? bar->ActualStart : bar->StartDate;
    if (counterpart) {
        counterpart->SetStartDate(start);
        // A forecast end that is not after the actual start would give an end before or at the
        // start; the counterpart then keeps the end it has.
        if (bar->ForecastEnd > bar->ActualStart)
            counterpart->SetEndDate(bar->ForecastEnd);
        counterpart->ActualStart = bar->ActualStart;
        counterpart->ReportDate = bar->ReportDate;
        if (bar->DonePercent > 100)
            bar->DonePercent = 100;
        // A forecast end before the report date is raised to it and the bar counts as done:
        // forecast day 10 with report day 12 becomes day 12 and 100 percent. This changes the
        // working bar first, so that the counterpart copies the adjusted values below.
        if (bar->ForecastEnd < counterpart->ReportDate) {
            bar->ForecastEnd = counterpart->ReportDate;
            bar->DonePercent = 100;
        }
        counterpart->ForecastEnd = bar->ForecastEnd;
        counterpart->DonePercent = bar->DonePercent;
        counterpart->UpdateBounds();
    } else {
        const int layerIndex = layer->Index();
        TKX_CalendarLayer *target = nullptr;
        // The target/actual layer belonging to this working layer names it by index in ParentID.
        // Without such a layer no counterpart is created.
        for (const auto &candidate : Layers())
            if (candidate->Category == latSollIstLayer && candidate->ParentID == layerIndex &&
                candidate->Index() != candidate->ParentID) {
                target = candidate.get();
                break;
            }
        if (!target)
            return;
        counterpart = target->Bars().AddBar();
        if (!counterpart)
            return;
        counterpart->SetColor(target->ColStandardbalken);
        // The row must be set before LinkCounterparts below, which looks the other layers up by
        // it.
        counterpart->SetRow(bar->Row);
        if (counterpart->Kind != bar->Kind)
            counterpart->SetBarStyle(bar->Kind);
        counterpart->SetStartDate(start);
        if (bar->ReportDate >= bar->ActualStart)
            counterpart->SetEndDate(bar->ReportDate);
        LinkCounterparts(counterpart);
        if (Chart().Canvas().ActiveLayer() == target)
            Chart().Table().UpdateBarCells(counterpart);
        TKX_ValueServices::UpdateBarFieldTexts(*counterpart);
        counterpart->RowDrag = true;
        if (bar->DonePercent > 100)
            bar->DonePercent = 100;
        // A value already on the counterpart wins, otherwise it receives the bar's: 100 and 0
        // become 100 on both sides, 100 and 105 become 105 on both.
        auto share = [](TDateTime &own, TDateTime &other) {
            if (other != 0)
                own = other;
            else
                other = own;
        };
        share(bar->ActualStart, counterpart->ActualStart);
        share(bar->ReportDate, counterpart->ReportDate);
        share(bar->ForecastEnd, counterpart->ForecastEnd);
        counterpart->DonePercent = bar->DonePercent;
        counterpart->UpdateBounds();
    }
    Chart().Canvas().Invalidate();

    // The counterpart stands under the counterpart of the bar's group.
    if (TKX_BarNode *parent = bar->ParentBar) {
        TKX_CalendarLayer *target = counterpart->GetLayer();
        TKX_BarNode *group = target->FindBarInRow(parent->Row);
        // A bar found here counts as the group only if its own row is the parent's; otherwise a
        // new group is added in that row.
        if (!group || group->Row != parent->Row) {
            group = target->Bars().AddBar();
            if (!group)
                return;
            group->SetRow(parent->Row);
            if (group->Kind != parent->Kind)
                group->SetBarStyle(parent->Kind);
            group->RowDrag = true;
            counterpart->SetParentBar(group);
            group->SetExpand(bar->Expand);
            LinkCounterparts(group);
        } else if (counterpart->ParentBar != group) {
            counterpart->SetParentBar(group);
            group->SetExpand(parent->Expand);
        }
    }
}

// Acts on working-layer bars only; bars of other layers and bars without a target/actual
// counterpart are left untouched.
void TKX_BarDocument::RemoveSollIstCounterpart(TKX_BarNode *bar)
{
    if (!bar || !bar->GetLayer() || bar->GetLayer()->Category != latWorkingLayer)
        return;
    TKX_BarNode *last = nullptr;
    // A copy, because the loop takes entries out of the list it would otherwise be walking.
    const std::vector<TKX_BarNode *> counterparts = bar->Counterparts();
    for (TKX_BarNode *counterpart : counterparts) {
        TKX_CalendarLayer *layer = counterpart->GetLayer();
        if (!layer || layer->Category != latSollIstLayer)
            continue;
        // Both sides let go of each other.
        RemoveFrom(bar->EditCounterparts(), counterpart);
        RemoveFrom(counterpart->EditCounterparts(), bar);
        if (counterpart->Kind == bkGroup || counterpart->Kind == bkMulti) {
            // Direct children move up to the counterpart's own parent, so that none keeps a
            // ParentBar pointing to a deleted group.
            const std::vector<TKX_BarNode *> children = ScheduleDays::Children(layer->Bars(), counterpart, 1);
            for (TKX_BarNode *child : children)
                if (child->ParentBar == counterpart)
                    child->SetParentBar(counterpart->ParentBar);
        }
        last = counterpart;
    }
    if (!last)
        return;
    TKX_CalendarLayer *layer = last->GetLayer();
    // The cells are cleared while the bar still exists, since its row number is read from it.
    Chart().Table().ClearRowCells(layer->GetRow(last->Row), false);
    layer->Bars().DeleteBar(last);
}

void TKX_BarDocument::ClearActuals()
{
    TKX_CalendarLayer *layer = GetActiveLayer();
    if (!layer)
        return;
    // The bars are listed up front because the loop can delete bars; the Contains check then skips
    // one that has gone before its pointer is used.
    const std::vector<TKX_BarNode *> bars = ScheduleDays::BarsOf(layer->Bars());
    for (TKX_BarNode *bar : bars) {
        if (!layer->Bars().Contains(bar))
            continue;
        bar->SetActualStart(0);
        bar->ForecastEnd = 0;
        bar->SetReportDate(0);
        bar->SetDonePercent(0);
        RemoveSollIstCounterpart(bar);
    }
}
