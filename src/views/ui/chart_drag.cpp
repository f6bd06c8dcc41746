// Moving, copying and stretching bars with the mouse. A drag changes nothing in the plan while it
// runs: a drag of bars computes one proposal (bars, start, rows, layer, and whether and why it is
// refused), which the target frame, the cursor and the hint show, and the release hands it to one
// document command (one undo step) that alone decides. A cancelled drag (Esc, focus lost, plan
// closed) has therefore nothing to put back but the selection.

#include "views/ui/chart_mouse.h"

#include "views/ui/bar_calendar.h"
#include "views/ui/bar_calendar_impl.h"
#include "views/ui/table_coupling.h"

#include "calendar/day_list.h"
#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/commands/drag_commands.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/calendar_row.h"

#include <cmath>

namespace
{
using M = TKX_ChartEditMode;

bool IsSelectionMode(M mode)
{
    return mode == M::MovingSelection || mode == M::CopyingSelection;
}

bool IsCopyMode(M mode)
{
    return mode == M::CopyingBar || mode == M::CopyingSelection;
}
} // namespace

void TKX_ChartMouse::HoldTimerTimer()
{
    TKX_ChartInputState &input = m_chart.d->m_input;
    m_chart.d->m_holdTimer.stop();
    TKX_BarNode *bar = input.MovedBar();
    if (!bar || input.Mode != M::Idle || !m_chart.d->m_document)
        return;
    input.Mode = M::MovingBar;
    input.StartOffset = bar->StartDate - input.PressDate;
    input.EndOffset = bar->EndDate - input.PressDate;
    input.NewStart = bar->StartDate;
    input.NewEnd = bar->EndDate;
    input.TargetRow = bar->Row;
    input.TargetLayer = bar->GetLayerIndex();
    input.RowDelta = 0;
    input.AxisLock = 3;
    m_chart.SetPaintBoxCursor(ccHandGrab);
    m_chart.Invalidate();
}

void TKX_ChartMouse::StartMoveSelection(TKX_BarNode &bar)
{
    TKX_ChartInputState &input = m_chart.d->m_input;
    input.Mode = M::MovingSelection;
    input.SetMovedBar(TKX_HeldBar::Of(&bar));
    // A selection moves by whole days.
    input.StartOffset = std::trunc(bar.StartDate) - std::trunc(input.PressDate);
    input.EndOffset = std::trunc(bar.EndDate) - std::trunc(input.PressDate);
    input.NewStart = bar.StartDate;
    input.NewEnd = bar.EndDate;
    input.TargetRow = bar.Row;
    input.TargetLayer = bar.GetLayerIndex();
    input.RowDelta = 0;
    input.AxisLock = 3;
    m_chart.Invalidate();
}

void TKX_ChartMouse::StartStretch(TKX_BarNode &bar, bool startSide)
{
    TKX_ChartInputState &input = m_chart.d->m_input;
    DeselectAllBars();
    input.SetMovedBar(TKX_HeldBar::Of(&bar));
    input.Mode = startSide ? M::SizingStart : M::SizingEnd;
    // The press date holds the end that stays.
    input.PressDate = startSide ? bar.EndDate : bar.StartDate;
    input.NewStart = bar.StartDate;
    input.NewEnd = bar.EndDate;
    input.TargetRow = bar.Row;
    input.TargetLayer = bar.GetLayerIndex();
    m_chart.Invalidate();
}

void TKX_ChartMouse::DragBars(QPoint pos, Qt::KeyboardModifiers modifiers)
{
    TKX_ChartInputState &input = m_chart.d->m_input;
    TKX_BarNode *bar = input.MovedBar();
    if (!bar || !m_chart.d->m_document)
        return;
    if (pos == input.PressPoint && !input.PointerMoved && !input.SyntheticMove)
        return;
    input.PointerMoved = true;
    // Which axes the drag changes: the first 5 pixels decide (dates first), Alt gives both.
    if (modifiers.testFlag(Qt::AltModifier)) {
        input.AxisLock = 2;
    } else {
        if (input.AxisLock == 2)
            input.AxisLock = input.DecidedLock;
        if (input.AxisLock == 3) {
            if (!IsWithin(input.PressPoint.x(), pos.x(), 5))
                input.AxisLock = 1;
            else if (!IsWithin(input.PressPoint.y(), pos.y(), 5))
                input.AxisLock = 0;
            if (input.AxisLock != 3)
                input.DecidedLock = input.AxisLock;
        }
    }
    const bool dates = input.AxisLock == 1 || input.AxisLock == 2;
    const bool rows = input.AxisLock == 0 || input.AxisLock == 2;
    const bool selection = IsSelectionMode(input.Mode);
    const bool copy = IsCopyMode(input.Mode);

    input.NewStart = bar->StartDate;
    input.NewEnd = bar->EndDate;
    if (dates) {
        const TDateTime pointer = PointerDate(pos.x());
        if (pointer > 0) {
            input.PointerDate = pointer;
            if (selection) {
                const double days = std::trunc(pointer) - std::trunc(input.PressDate);
                input.NewStart = bar->StartDate + days;
                input.NewEnd = bar->EndDate + days;
            } else {
                input.NewStart = pointer + input.StartOffset;
                input.NewEnd = pointer + input.EndOffset;
            }
        }
    }

    // The proposal: the bars, the start, the rows and the layer; weighed as the release's
    // command will weigh it, so that the cursor and the hint show at once what it will do.
    plan_commands::DragProposal &proposal = input.Proposal;
    proposal = {};
    proposal.Kind = copy ? plan_commands::DragKind::Copy : plan_commands::DragKind::Move;
    proposal.Bars.push_back(bar);
    if (selection)
        if (const TKX_CalendarLayer *layer = bar->GetLayer())
            for (const auto &other : layer->Bars())
                if (other->Selected && other.get() != bar)
                    proposal.Bars.push_back(other.get());
    proposal.Start = input.NewStart != bar->StartDate ? input.NewStart : 0;
    if (rows && !bar->FixedRow) {
        int layerIndex = -1;
        const int row =
            m_chart.d->m_rows.RowNumberAtY(layerIndex, std::max(pos.y(), 1) + m_chart.TopRowOffset());
        if (row > 0) {
            proposal.RowDelta = row - bar->Row;
            proposal.TargetLayer = m_chart.LayerAt(layerIndex);
            // Dates decided first, then Alt: a free row of another layer takes a copy of the
            // bar (the bar itself takes that row number in its own layer).
            proposal.CopyIntoTargetLayer =
                input.Mode == M::MovingBar && input.AxisLock == 2 && input.DecidedLock == 1;
        }
    }
    plan_commands::WeighDrag(proposal);
    const bool refused = proposal.IsRefused();
    input.TargetRow = refused ? bar->Row : proposal.TargetRow();
    input.TargetLayer = !refused && proposal.CopyIntoTargetLayer && proposal.TargetLayer
                            ? proposal.TargetLayer->Index()
                            : bar->GetLayerIndex();
    input.RowDelta = input.TargetRow - bar->Row;
    m_chart.SetPaintBoxCursor(refused ? ccHandGrabNo : copy ? ccHandCopy : ccHandGrab);
    // Why the bars cannot go there stands in the hint while they cannot; then the hint of the
    // press again.
    if (refused) {
        if (!input.HintBeforeRefusal)
            input.HintBeforeRefusal = input.Hint;
        ReportHint(proposal.Refusal);
    } else if (input.HintBeforeRefusal) {
        ReportHint(*input.HintBeforeRefusal);
        input.HintBeforeRefusal.reset();
    }

    if (dates && !selection)
        m_chart.TableCoupling().ShowDragValues(*bar, input.NewStart, input.NewEnd);
    // The automatic scrolling follows the axis the drag changes.
    input.EdgeSide = EdgeSideOf(pos);
    if (input.EdgeSide != 0 && input.AxisLock != 2 && input.AxisLock != 3 && !m_autoScroll.isActive())
        m_autoScroll.start();
    m_chart.Invalidate();
}

void TKX_ChartMouse::DragStretch(QPoint pos)
{
    TKX_ChartInputState &input = m_chart.d->m_input;
    TKX_BarNode *bar = input.MovedBar();
    TKX_DayList *days = m_chart.d->m_timeGrid.Days();
    if (!bar || !days)
        return;
    if (pos.x() == input.PressPoint.x() && !input.PointerMoved)
        return;
    const TDateTime pointer = PointerDate(pos.x());
    if (pointer <= 0)
        return;
    input.PointerMoved = true;
    input.PointerDate = pointer;
    const TDateTime fixed = input.PressDate;
    // Past the end that stays, the stretch turns into one of the other end.
    if (input.Mode == M::SizingStart && std::trunc(pointer) > std::trunc(fixed)) {
        input.Mode = M::SizingEnd;
        m_chart.SetPaintBoxCursor(ccSizeR);
    } else if (input.Mode == M::SizingEnd && std::trunc(pointer) < std::trunc(fixed)) {
        input.Mode = M::SizingStart;
        m_chart.SetPaintBoxCursor(ccSizeL);
    }
    const bool exact = m_chart.d->m_timeGrid.IsHourRulerShown(448);
    TDateTime start = input.Mode == M::SizingStart ? pointer : fixed;
    TDateTime end = input.Mode == M::SizingStart ? fixed : pointer;
    if (!exact) {
        start = std::trunc(start) + days->WorkStartMinute(start) / 1440.0;
        end = std::trunc(end) + days->WorkEndMinute(end) / 1440.0;
    }
    input.NewStart = start;
    input.NewEnd = end;
    // The cells show the end the bar will take: an end past the working time of its day (the
    // pointer a quarter hour into the next day's column, a free day) is put where the end setter
    // puts it at the release, not shown as that day's early hour.
    m_chart.TableCoupling().ShowDragValues(*bar, start,
                                           input.Mode == M::SizingEnd ? bar->EndTakenFor(end) : end);
    input.EdgeSide = EdgeSideOf(pos);
    if ((input.EdgeSide == 1 || input.EdgeSide == 3) && !m_autoScroll.isActive())
        m_autoScroll.start();
    m_chart.Invalidate();
}

void TKX_ChartMouse::CommitBarDrag()
{
    TKX_ChartInputState &input = m_chart.d->m_input;
    TKX_BarDocument *document = m_chart.d->m_document;
    TKX_BarNode *bar = input.MovedBar();
    input.Mode = M::Idle;
    if (!bar || !document || !input.PointerMoved) {
        AfterCommit(bar);
        return;
    }
    // The command alone decides: it weighs the proposal again and commits it or says why not.
    const plan_commands::PasteResult done = plan_commands::CommitDrag(*document, input.Proposal);
    input.Proposal = {};
    // A refused move may have read the bars anew: only a bar that is sure to stand is shown.
    TKX_BarNode *shown = done.Refused ? nullptr : done.Pasted.empty() ? bar : done.Pasted.front();
    AfterCommit(shown);
    if (done.Refused)
        ReportHint(done.Message);
}

void TKX_ChartMouse::CommitStretch()
{
    TKX_ChartInputState &input = m_chart.d->m_input;
    TKX_BarNode *bar = input.MovedBar();
    input.Mode = M::Idle;
    if (bar && m_chart.d->m_document && input.PointerMoved) {
        const bool exact = m_chart.d->m_timeGrid.IsHourRulerShown(448);
        plan_commands::StretchBar(*m_chart.d->m_document, *bar, input.NewStart, input.NewEnd, exact);
    }
    // A stretched bar stays unselected (the press unselected every bar).
    AfterCommit(nullptr);
}

void TKX_ChartMouse::AfterCommit(TKX_BarNode *selectRowOf)
{
    TKX_ChartInputState &input = m_chart.d->m_input;
    m_autoScroll.stop();
    input.CancelDrag();
    input.HoverBar = nullptr;
    input.SelectedAtPress.clear();
    input.PointerMoved = false;
    input.EdgeSide = 0;
    m_chart.SetPaintBoxCursor(ccDefault);
    m_chart.Table().UpdateGridRows();
    if (selectRowOf)
        SelectBarRow(*selectRowOf);
    m_chart.UpdateScrollBars();
    m_chart.Invalidate();
}
