/*
 * Carries out mouse drags on the plan: moving, copying, stretching, linking and joining bars, each
 * as one named undo step. WeighDrag checks a proposal without touching the plan and leaves a
 * refusal text in it; CommitDrag weighs it again and hands it to the single-bar or selection edit.
 * The edits run inside RunDrag, which opens the change scope, gathers the schedule's verdict and
 * takes a refused edit back. An edit can therefore stop halfway and return a refusal without
 * restoring anything itself.
 */
#include "document/commands/drag_commands.h"

#include "calendar/day_list.h"
#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/commands/change_scope.h"
#include "document/core/move_request.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/calendar_row.h"
#include "document/plan/outline_numbers.h"
#include "document/planfile/plan_clipboard.h"
#include "document/scheduling/bar_links.h"
#include "document/scheduling/link_checks_held.h"
#include "document/scheduling/link_node.h"
#include "document/scheduling/link_node_list.h"
#include "document/scheduling/link_scheduler.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>

namespace plan_commands
{
namespace
{

// Runs the edit as one change; edit(change) answers the schedule's result. A refused edit is
// announced and undone at once (the plan as the last change left it, every bar the edit moved
// included), and the redo step that leaves is dropped: a refusal leaves no trace in the history.
template <typename Edit> Result RunDrag(TKX_BarDocument &document, DragStep step, Edit edit)
{
    if (document.IsReadOnly())
        return ReadOnlyRefusal();
    Result result;
    TKX_ScheduleResult schedule;
    {
        // The block must close before the take-back below: the scope's destructor announces the
        // change and so creates the step that TakeBackRefusedStep undoes.
        TKX_OneChange change(document, DragStepName(step));
        schedule = edit(change);
        // Setters called by an edit can trip the scheduler without the edit passing that on, so
        // the scheduler's own refusal replaces whatever the edit answered.
        if (document.LinkScheduler().IsRefused())
            schedule = document.LinkScheduler().Result();
        // A refused edit counts as changed even if it reported nothing, so that there is a step of
        // its own to take back.
        if (schedule.IsRefused())
            change.Changed();
        result.Changed = change.HasChanged();
    }
    if (schedule.IsRefused()) {
        TakeBackRefusedStep(document);
        result.Changed = false;
        result.Refused = true;
        result.Message = schedule.Message();
    }
    return result;
}

// The row of the bar's layer holds no bar but the bar itself and its own children, and does not
// lie above the bar's parent.
bool RowIsFreeFor(const TKX_BarNode &bar, int row, bool barCounts)
{
    // barCounts says whether the bar itself occupies the row. A move passes false, because the bar
    // leaves its place; a copy passes true, because the original stays. A row the layer does not
    // have counts as not free.
    const TKX_CalendarLayer *layer = bar.GetLayer();
    const TKX_CalendarRow *object = layer ? layer->GetRow(row) : nullptr;
    if (!object)
        return false;
    if (bar.ParentBar && row <= bar.ParentBar->Row)
        return false;
    for (const TKX_BarNode *other : object->Bars()) {
        if (other->Kind == bkUndated)
            continue;
        // For the bar itself barCounts decides; another bar blocks the row unless it is a direct
        // child of this one. Undated bars were passed over above.
        if (other == &bar ? barCounts : other->ParentBar != &bar)
            return false;
    }
    return true;
}


// The texts a refused drag is explained with.
const char *const kRowTaken = "Die Zielzeile ist bereits belegt.";
// The texts hold umlauts in UTF-8 and must go through QString::fromUtf8 before they are shown.
const char *const kAboveParent = "Ein Vorgang kann nicht über seinen Sammelvorgang gezogen werden.";
const char *const kAboveFirstRow = "Die Vorgänge würden über die erste Zeile hinaus gezogen.";
const char *const kNoRow = "Diese Zeile gibt es im Plan nicht.";
const char *const kOtherLayer = "Vorgänge können nur in ihrer eigenen Ebene gezogen werden.";
const char *const kNotOwnRow = "Ein Vorgang in der Zeile seines Multivorgangs kann nicht kopiert werden.";

// Why the selection cannot be moved (copied) rowDelta rows further; empty when it can: every
// selected bar needs a row at or below the first, and that row free or held by a selected bar
// that moves along (a copy needs free rows).
QString SelectionRowsRefusal(const TKX_CalendarLayer &layer, const TKX_BarNode &pressed, int rowDelta, bool copy)
{
    // Only the pressed bar is compared with its parent's row. With the parent in row 3 and the bar
    // in row 5, a delta of -3 is refused here; -2 lands on the parent's row and is left to the
    // occupancy test below.
    if (!copy && pressed.ParentBar && pressed.ParentBar->Row > pressed.Row + rowDelta)
        return QString::fromUtf8(kAboveParent);
    for (const auto &bar : layer.Bars()) {
        if (!bar->Selected)
            continue;
        const int target = bar->Row + rowDelta;
        if (target < 1)
            return QString::fromUtf8(kAboveFirstRow);
        const TKX_CalendarRow *row = layer.GetRow(target);
        const TKX_BarNode *there = row && row->HasBars() ? row->GetMainBar() : nullptr;
        // The original stays in place during a copy, so the pressed bar's row counts as taken
        // whatever main bar the row reports.
        if (copy && target == pressed.Row)
            there = &pressed;
        // A move may enter a row whose main bar is selected too, unless that bar is a child of the
        // pressed one. Bars in rows 3 and 4 moved by 1 pass when row 5 is empty: row 4 is held by
        // a selected bar. For a copy an occupant blocks the row even if it is selected.
        if (there && !(there->Selected && !copy && there->ParentBar != &pressed))
            return QString::fromUtf8(kRowTaken);
    }
    return QString();
}

// Makes the counterpart of a bar in another layer. Row is set to 0 after AssignFrom so that SetRow
// starts from no row, whatever number the assignment left, and the bar is entered into its days
// once its dates are there.
TKX_BarNode *CopyBarToLayer(TKX_BarDocument &document, TKX_CalendarLayer &layer, TKX_BarNode &source, int row)
{
    TKX_BarNode *copy = layer.Bars().AddBar();
    copy->AssignFrom(source, false);
    copy->Row = 0;
    copy->SetRow(row);
    copy->AddToDays(copy->StartDate, copy->EndDate);
    document.LinkCounterparts(&source);
    return copy;
}

} // namespace

// The name travels through RunDrag into the change scope, which passes it on with the
// announcement. The empty string at the end is for a value outside the enumerators.
QString DragStepName(DragStep step)
{
    switch (step) {
    case DragStep::MoveBar:
        return QStringLiteral("Balken verschieben");
    case DragStep::CopyBar:
        return QStringLiteral("Balken kopieren");
    case DragStep::StretchBar:
        return QStringLiteral("Balkenlänge ändern");
    case DragStep::MoveSelection:
        return QStringLiteral("Auswahl verschieben");
    case DragStep::CopySelection:
        return QStringLiteral("Auswahl kopieren");
    case DragStep::LinkBars:
        return QStringLiteral("Verknüpfung erstellen");
    case DragStep::JoinMulti:
        return QStringLiteral("In Multivorgang eingliedern");
    case DragStep::JoinGroup:
        return QStringLiteral("In Sammelvorgang eingliedern");
    case DragStep::JoinSiGe:
        return QStringLiteral("In Struktur eingliedern");
    case DragStep::DrawBar:
        return QStringLiteral("Balken zeichnen");
    case DragStep::LabelLink:
        return QStringLiteral("Hinweislinie erstellen");
    case DragStep::DrawShape:
        return QStringLiteral("Form zeichnen");
    case DragStep::DrawLabel:
        return QStringLiteral("Beschriftung erstellen");
    case DragStep::MoveLabel:
        return QStringLiteral("Beschriftung verschieben");
    case DragStep::ResizeLabel:
        return QStringLiteral("Beschriftungsgröße ändern");
    }
    return QString();
}

// Returns an empty result, and moves nothing, for a start of 0 or less, an unchanged start, or a
// bar held by a fixing link. Otherwise the direction follows from comparing the new start with the
// present one, which therefore has to be read before the move.
TKX_ScheduleResult MoveStartWithSuccessors(TKX_BarDocument &document, TKX_BarNode &bar, TDateTime start)
{
    if (start <= 0 || start == bar.StartDate || HasFixingInLink(bar))
        return {};
    TKX_MoveRequest request;
    request.Date = start;
    request.Direction = start > bar.StartDate ? TKX_MoveDirection::Later : TKX_MoveDirection::Earlier;
    request.Mode = TKX_MoveMode::Interactive;
    request.TakeDate = true;
    const TKX_MoveResult moved = bar.MoveWithSuccessors(request);
    if (moved.Result.IsRefused())
        return moved.Result;
    // Runs after the successors have moved; its result is what the caller sees, so a refusal at
    // this stage takes back the whole drag.
    return document.LinkScheduler().PushBackForFixedLinks(bar);
}

Result MoveBar(TKX_BarDocument &document, TKX_BarNode &bar, const BarTarget &target)
{
    return RunDrag(document, DragStep::MoveBar, [&](TKX_OneChange &change) -> TKX_ScheduleResult {
        const TDateTime start = bar.StartDate;
        const int row = bar.Row;
        // The row change is optional: if one of these conditions fails, the bar keeps its row and
        // the date move below still takes place.
        if (target.Row > 0 && target.Row != bar.Row && !bar.FixedRow && bar.IsOwnRowBar() &&
            RowIsFreeFor(bar, target.Row, false)) {
            // The counterpart is made before the bar changes its own row and date, and only if the
            // target row exists in the other layer and is empty there.
            if (target.CopyToLayer && target.CopyToLayer != bar.GetLayer()) {
                const TKX_CalendarRow *there = target.CopyToLayer->GetRow(target.Row);
                if (!there || !there->HasBars())
                    CopyBarToLayer(document, *target.CopyToLayer, bar, target.Row);
            }
            // A group's rows follow it. MoveGroupRows needs the row the group came from, which is
            // why it was saved before SetRow overwrote it.
            bar.SetRow(target.Row);
            if (TKX_CalendarLayer *layer = bar.GetLayer(); layer && bar.IsGroupLike())
                layer->MoveGroupRows(&bar, row, target.Row);
        }
        const TKX_ScheduleResult result = MoveStartWithSuccessors(document, bar, target.Start);
        change.Changed(bar.StartDate != start || bar.Row != row || result.IsRefused());
        return result;
    });
}

PasteResult CopyBar(TKX_BarDocument &document, TKX_BarNode &bar, const BarTarget &target)
{
    PasteResult pasted;
    const int row = target.Row > 0 ? target.Row : bar.Row;
    // Copying into the bar's own row skips the free-row test. The refusal carries an empty
    // message.
    if (!bar.IsOwnRowBar() || (row != bar.Row && !RowIsFreeFor(bar, row, true))) {
        static_cast<Result &>(pasted) = Result::RefusedWith(QString());
        return pasted;
    }
    const Result result = RunDrag(document, DragStep::CopyBar, [&](TKX_OneChange &change) -> TKX_ScheduleResult {
        // The bar and its children, each once (a child reached twice is still one bar).
        std::vector<TKX_BarNode *> collected;
        bar.CollectWithChildren(collected);
        std::vector<TKX_BarNode *> bars;
        // The set only detects repeats; the vector keeps the collected order, which iterating a
        // set of pointers would lose. The first pasted bar is treated below as the copy of the
        // dragged one.
        std::set<const TKX_BarNode *> seen;
        for (TKX_BarNode *item : collected)
            if (seen.insert(item).second)
                bars.push_back(item);
        TKX_PlanClipboard clipboard(document);
        const QString fileName = clipboard.GetFreeClipboardFileName();
        if (!clipboard.CopyToClipboardFile(fileName, bars))
            return {};
        const bool done = clipboard.PasteClipboardFile(fileName, row, pasted.Pasted);
        // Removed before the outcome is examined, so a failed paste leaves no file behind either.
        QFile::remove(fileName);
        if (!done || pasted.Pasted.empty())
            return {};
        change.Changed();
        TKX_BarNode &copy = *pasted.Pasted.front();
        // A copy put into a row inside a group is numbered inside it, as a pasted bar is.
        JoinGroupAroundRow(copy);
        return MoveStartWithSuccessors(document, copy, target.Start > 0 ? target.Start : bar.StartDate);
    });
    static_cast<Result &>(pasted) = result;
    // After a refusal Changed is false and the pasted bars have been undone, so their pointers
    // must not reach the caller.
    if (!result.Changed)
        pasted.Pasted.clear();
    return pasted;
}

Result StretchBar(TKX_BarDocument &document, TKX_BarNode &bar, TDateTime first, TDateTime second,
                  bool exactTimes)
{
    return RunDrag(document, DragStep::StretchBar, [&](TKX_OneChange &change) -> TKX_ScheduleResult {
        TKX_DayList *days = bar.GetDayList();
        if (!days || days->IsEmpty() || first <= 0 || second <= 0)
            return {};
        const TDateTime start = bar.StartDate;
        const TDateTime end = bar.EndDate;
        // The two dates may come in either order, as when one end is dragged past the other.
        TDateTime newStart = std::min(first, second);
        TDateTime newEnd = std::max(first, second);
        if (!exactTimes) {
            // Without exact times the dates snap to the working hours of their days. A work start
            // at minute 480 gives 480 / 1440 = 0.333 of a day, which is 08:00.
            newStart = std::trunc(newStart) + days->WorkStartMinute(newStart) / 1440.0;
            newEnd = std::trunc(newEnd) + days->WorkEndMinute(newEnd) / 1440.0;
        }
        if (newStart == start && newEnd == end)
            return {};
        change.Changed();
        // With the start unchanged, setting the end is enough and the bar is not moved.
        if (newStart == start)
            return bar.SetEndDate(newEnd);
        // A new start: the bar takes the length between the new dates and then moves with its
        // successors to the start, which is taken as the user's date whatever float that leaves
        // before it (a date set on a linked bar alone would be put back where its links demand).
        bar.SetDuration(days->CountDays(bar.DurationType, newStart, newEnd));
        TKX_ScheduleResult result = MoveStartWithSuccessors(document, bar, newStart);
        // The duration is counted in the bar's own unit, so the end it leads to can miss the drawn
        // time; with exact times the end is then set directly.
        if (result.IsDone() && exactTimes && bar.EndDate != newEnd)
            result = bar.SetEndDate(newEnd);
        return result;
    });
}

Result MoveSelection(TKX_BarDocument &document, int rowDelta, int days)
{
    TKX_CalendarLayer *active = document.GetActiveLayer();
    if (!active || active->Bars().GetSelectedCount() == 0 || (rowDelta == 0 && days == 0))
        return {};
    return RunDrag(document, DragStep::MoveSelection, [&](TKX_OneChange &change) -> TKX_ScheduleResult {
        // The sign is passed separately from the day count; a pure row move, with 0 days, goes as
        // direction 1.
        const TKX_ScheduleResult result = active->Bars().MoveSelectedBars(rowDelta, days >= 0 ? 1 : -1, days,
                                                                          0, TKX_DurationType::CalendarDays);
        change.Changed();
        return result;
    });
}

// Unlike MoveSelection, a row delta and day count of 0 are not turned away here, so the duplicates
// can be asked for in place.
PasteResult CopySelection(TKX_BarDocument &document, int rowDelta, int days)
{
    PasteResult pasted;
    TKX_CalendarLayer *active = document.GetActiveLayer();
    if (!active || active->Bars().GetSelectedCount() == 0)
        return pasted;
    const Result result = RunDrag(document, DragStep::CopySelection, [&](TKX_OneChange &change) -> TKX_ScheduleResult {
        change.Changed(TKX_PlanClipboard(document).DuplicateSelectedBars(rowDelta, days, pasted.Pasted));
        for (TKX_BarNode *copy : pasted.Pasted)
            JoinGroupAroundRow(*copy);
        return {};
    });
    static_cast<Result &>(pasted) = result;
    return pasted;
}

int DragProposal::TargetRow() const
{
    // The first bar is the pressed one, and its row sets the target for the whole drag. The 0 for
    // an empty proposal is no valid row, as rows start at 1.
    return Bars.empty() ? 0 : Bars.front()->Row + RowDelta;
}

// Clears the old refusal first, so a proposal can be weighed again after each mouse move. The
// tests run from the specific to the general, and the first that fails supplies the text.
void WeighDrag(DragProposal &proposal)
{
    proposal.Refusal.clear();
    if (proposal.Bars.empty())
        return;
    const TKX_BarNode &bar = *proposal.Bars.front();
    const TKX_CalendarLayer *layer = bar.GetLayer();
    if (!layer)
        return;
    const bool copy = proposal.Kind == DragKind::Copy;
    const bool otherLayer = proposal.TargetLayer && proposal.TargetLayer != layer;
    const int row = proposal.TargetRow();
    auto refuse = [&](const char *text) { proposal.Refusal = QString::fromUtf8(text); };
    if (proposal.Bars.size() > 1) {
        if (otherLayer)
            refuse(kOtherLayer);
        else if (proposal.RowDelta != 0)
            proposal.Refusal = SelectionRowsRefusal(*layer, bar, proposal.RowDelta, copy);
        return;
    }
    if (copy && !bar.IsOwnRowBar())
        return refuse(kNotOwnRow);
    // Another layer can only receive a counterpart of a moved bar, in a row that exists and is
    // empty there. The tests after this still apply, because the bar also changes row in its own
    // layer.
    if (otherLayer) {
        const TKX_CalendarRow *there = proposal.TargetLayer->GetRow(row);
        if (copy || !proposal.CopyIntoTargetLayer || !there)
            return refuse(kOtherLayer);
        if (there->HasBars())
            return refuse(kRowTaken);
    }
    if (row == bar.Row)
        return;
    // A bar in row 4 with a row delta of -4 arrives at 0 and is refused here.
    if (row < 1)
        return refuse(kAboveFirstRow);
    if (!layer->GetRow(row))
        return refuse(kNoRow);
    // RowIsFreeFor would also reject this row, but only as taken; testing the parent first gives
    // the more exact text.
    if (bar.ParentBar && row <= bar.ParentBar->Row)
        return refuse(kAboveParent);
    if (!RowIsFreeFor(bar, row, copy))
        refuse(kRowTaken);
}

PasteResult CommitDrag(TKX_BarDocument &document, DragProposal proposal)
{
    PasteResult done;
    // The proposal is weighed against the plan as it is now, so a Refusal left from an earlier
    // weighing does not count. The parameter is a copy, and the caller's proposal stays as it was.
    WeighDrag(proposal);
    if (proposal.IsRefused()) {
        static_cast<Result &>(done) = Result::RefusedWith(proposal.Refusal);
        return done;
    }
    if (proposal.Bars.empty())
        return done;
    TKX_BarNode &bar = *proposal.Bars.front();
    const bool copy = proposal.Kind == DragKind::Copy;
    if (proposal.Bars.size() == 1) {
        BarTarget target;
        target.Start = proposal.Start;
        target.Row = proposal.TargetRow();
        if (proposal.CopyIntoTargetLayer && proposal.TargetLayer != bar.GetLayer())
            target.CopyToLayer = proposal.TargetLayer;
        if (copy)
            return CopyBar(document, bar, target);
        static_cast<Result &>(done) = MoveBar(document, bar, target);
        return done;
    }
    // A selection moves by whole days, measured on the pressed bar. From 45000.33 to 45002.71 is
    // 2.38, giving 2 days; to 45002.90 is 2.57, giving 3. A Start of 0 leaves the dates alone.
    const int days = proposal.Start > 0 ? int(std::lround(proposal.Start - bar.StartDate)) : 0;
    if (copy)
        return CopySelection(document, proposal.RowDelta, days);
    static_cast<Result &>(done) = MoveSelection(document, proposal.RowDelta, days);
    return done;
}

Result LinkBars(TKX_BarDocument &document, TKX_BarNode &from, TKX_BarNode &to, TDateTime fromDate,
                TDateTime toDate)
{
    if (&from == &to || from.Kind == bkCoordination || to.Kind == bkCoordination)
        return Result::RefusedWith(QString());
    // A link the document refuses at its creation (a circle, an existing link, a multi bar) has
    // been reported by it, with every reason: nothing is changed then.
    bool refusedAtCreation = false;
    Result result = RunDrag(document, DragStep::LinkBars, [&](TKX_OneChange &change) -> TKX_ScheduleResult {
        const TKX_CalendarLayer *layer = from.GetLayer();
        // Read before the checks are held, so the decision further down rests on the setting as it
        // was when the drag began.
        const bool validation = document.LinkValidation();
        TKX_LinkNode *link = nullptr;
        {
            TKX_LinkChecksHeld held(document);
            link = document.Links().CreateLinkAtPoints(&from, &to, layer ? layer->ColVerknuepfung : 0, toDate,
                                                       fromDate);
        }
        // An invalid link still exists as an object and has to be deleted. Changed is not called
        // on this path, so no undo step arises.
        if (!link || link->Invalid) {
            if (link)
                link->Delete(true);
            refusedAtCreation = true;
            return {};
        }
        change.Changed();
        // The new link places its successor as it demands.
        if (validation)
            link->SetWaitTime(link->GetWaitTime());
        // Failed bars after the placement are reported as a recursive link, and RunDrag then takes
        // back the new link together with the moves it caused.
        if (const TKX_CalendarLayer *active = document.GetActiveLayer(); active && active->HasFailedBars())
            return TKX_ScheduleResult::Refused(TKX_ScheduleRefusal::RecursiveLink);
        return document.LinkScheduler().Result();
    });
    // The lambda returned an empty result, which RunDrag reads as success, so the refusal is
    // entered here.
    if (refusedAtCreation)
        result.Refused = true;
    return result;
}

Result JoinSelection(TKX_BarDocument &document, int row, TKX_BarKind kind)
{
    TKX_CalendarLayer *active = document.GetActiveLayer();
    if (!active || row < 1 || row > active->GetRowCount())
        return {};
    int firstSelected = 99999;
    for (const auto &bar : active->Bars())
        if (bar->Selected && bar->Kind != bkUndated)
            firstSelected = std::min(firstSelected, bar->Row);
    // The target row must lie above the topmost selected bar. With bars selected in rows 5 and 8,
    // row 4 is accepted and row 5 refused.
    if (row >= firstSelected)
        return Result::RefusedWith(QString());
    return RunDrag(document, kind == bkGroup ? DragStep::JoinGroup : DragStep::JoinMulti, [&](TKX_OneChange &change) -> TKX_ScheduleResult {
        // Kept in an optional so that the hold can end before the lambda does.
        std::optional<TKX_LinkChecksHeld> held(std::in_place, document);
        TKX_CalendarRow *object = active->GetRow(row);
        TKX_BarNode *target = object->GetMainBar();
        // When the row's main bar is a closed, ordinary child, its parent takes the selection,
        // which avoids nesting under the child.
        if (target && !target->Expand && !target->IsGroupLike() && target->ParentBar)
            target = target->ParentBar;
        if (!target) {
            TKX_UpdatingScope updating(document);
            target = active->Bars().AddBar();
        }
        // The bars are gathered first, so that reparenting does not happen while the layer's list
        // is being walked.
        std::vector<TKX_BarNode *> selected;
        for (const auto &bar : active->Bars())
            if (bar->Selected && bar.get() != target)
                selected.push_back(bar.get());
        for (TKX_BarNode *bar : selected) {
            if (bar->Kind == bkUndated || bar->ParentBar == target || bar->Row <= row)
                continue;
            // Children of a selected group go with it.
            if (bar->ParentBar && bar->ParentBar->Selected && bar->ParentBar->IsGroupLike())
                continue;
            bar->SetParentBar(target);
        }
        target->SetBarStyle(kind);
        target->Row = 0;
        target->SetRow(row);
        active->Bars().DeselectAll();
        if (!target->Expand) {
            TKX_UpdatingScope updating(document);
            target->SetExpand(true);
            target->SetExpand(false);
        }
        // The hold on the link checks ends here, before the target takes its dates from its new
        // children.
        held.reset();
        target->TakeDatesFromChildren();
        change.Changed();
        return {};
    });
}

Result JoinSiGe(TKX_BarDocument &document, int row)
{
    TKX_CalendarLayer *active = document.GetActiveLayer();
    const TKX_CalendarRow *object = active ? active->GetRow(row) : nullptr;
    TKX_BarNode *target = object ? object->GetMainBar() : nullptr;
    if (!target || target->Selected)
        return Result::RefusedWith(QString());
    return RunDrag(document, DragStep::JoinSiGe, [&](TKX_OneChange &change) -> TKX_ScheduleResult {
        const bool sigePlan = document.GetPlanType() == 1;
        for (const auto &bar : active->Bars()) {
            if (!bar->Selected || bar.get() == target)
                continue;
            // A bar without activity text takes over its old trade text. This has to come first,
            // because in one plan type the trade is overwritten a few lines below.
            if (bar->GetActivityPlainText().isEmpty())
                bar->SetActivityText(bar->GetValueTextByLink(blkSiGeTrade, false));
            bar->SetSiGeParent(target->SiGeParent());
            if (sigePlan)
                bar->SetValueByLink(blkSiGeTrade, target->GetValueTextByLink(blkSiGeTrade, false));
            else
                bar->SetValueByLink(blkUnterlagePlant, target->GetValueTextByLink(blkUnterlagePlant, false));
            change.Changed();
        }
        // The groupings are refreshed once, after the loop, when the selected bars have their new
        // parent and values.
        document.UpdateUnterGrouping();
        document.UpdateSiGeGrouping();
        return {};
    });
}

// Marks the change before the edit runs, so even an edit that alters nothing is announced as a
// step; a refused one is taken back.
Result RunAsOneStep(TKX_BarDocument &document, DragStep step, const std::function<TKX_ScheduleResult()> &edit)
{
    return RunDrag(document, step, [&](TKX_OneChange &change) {
        change.Changed();
        return edit();
    });
}

} // namespace plan_commands
