// Moving, copying and stretching bars with the mouse. A drag changes nothing in the plan while it
// runs: it proposes dates and a row, which the target frame shows, and the release hands them to
// one document command (one undo step). A cancelled drag (Esc, focus lost, plan closed) has
// therefore nothing to put back but the selection.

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
    TKX_BarNode *bar = input.MovedBar;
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
    input.MovedBar = &bar;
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
    input.MovedBar = &bar;
    input.Mode = startSide ? M::SizingStart : M::SizingEnd;
    // The press date holds the end that stays.
    input.PressDate = startSide ? bar.EndDate : bar.StartDate;
    input.NewStart = bar.StartDate;
    input.NewEnd = bar.EndDate;
    input.TargetRow = bar.Row;
    input.TargetLayer = bar.GetLayerIndex();
    m_chart.Invalidate();
}

bool TKX_ChartMouse::RowAccepts(const TKX_BarNode &bar, int row, bool copy) const
{
    const TKX_CalendarLayer *layer = bar.GetLayer();
    const TKX_CalendarRow *object = layer ? layer->GetRow(row) : nullptr;
    if (!object || (copy && row == bar.Row))
        return false;
    if (row == bar.Row)
        return true;
    if (bar.ParentBar && row <= bar.ParentBar->Row)
        return false;
    for (const TKX_BarNode *other : object->Bars())
        if (other->Kind != bkUndated && other != &bar && other->ParentBar != &bar)
            return false;
    return true;
}

void TKX_ChartMouse::DragBars(QPoint pos, Qt::KeyboardModifiers modifiers)
{
    TKX_ChartInputState &input = m_chart.d->m_input;
    TKX_BarNode *bar = input.MovedBar;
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

    bool refused = false;
    input.TargetRow = bar->Row;
    input.TargetLayer = bar->GetLayerIndex();
    if (rows && !bar->FixedRow) {
        int layerIndex = -1;
        const int row =
            m_chart.d->m_rows.RowNumberAtY(layerIndex, std::max(pos.y(), 1) + m_chart.TopRowOffset());
        if (row > 0 && layerIndex == bar->GetLayerIndex()) {
            if (selection) {
                // Every selected bar must find its row free (a selection that stays in its rows
                // needs no room; its copy does).
                const int delta = row - bar->Row;
                refused = (delta != 0 || copy) && m_chart.TableCoupling().SelectionMoveBlocked(delta, copy);
            } else {
                refused = !RowAccepts(*bar, row, copy);
            }
            if (!refused)
                input.TargetRow = row;
        } else if (row > 0 && input.Mode == M::MovingBar && input.AxisLock == 2 && input.DecidedLock == 1) {
            // Dates decided first, then Alt: a free row of another layer takes a copy of the bar
            // (the bar itself takes that row number in its own layer).
            const TKX_CalendarLayer *other = m_chart.LayerAt(layerIndex);
            const TKX_CalendarRow *target = other ? other->GetRow(row) : nullptr;
            refused = !target || target->HasBars() || !RowAccepts(*bar, row, false);
            if (!refused) {
                input.TargetRow = row;
                input.TargetLayer = layerIndex;
            }
        } else if (row > 0) {
            refused = true;
        }
    } else if (copy && !selection) {
        // A copy needs a row of its own.
        refused = true;
    }
    if (copy && selection && input.TargetRow == bar->Row)
        refused = true;
    input.RowDelta = input.TargetRow - bar->Row;
    m_chart.SetPaintBoxCursor(refused ? ccHandGrabNo : copy ? ccHandCopy : ccHandGrab);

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
    TKX_BarNode *bar = input.MovedBar;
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
    m_chart.TableCoupling().ShowDragValues(*bar, start, end);
    input.EdgeSide = EdgeSideOf(pos);
    if ((input.EdgeSide == 1 || input.EdgeSide == 3) && !m_autoScroll.isActive())
        m_autoScroll.start();
    m_chart.Invalidate();
}

void TKX_ChartMouse::CommitBarDrag()
{
    TKX_ChartInputState &input = m_chart.d->m_input;
    TKX_BarDocument *document = m_chart.d->m_document;
    TKX_BarNode *bar = input.MovedBar;
    const M mode = input.Mode;
    const bool refused = input.Cursor == ccHandGrabNo;
    input.Mode = M::Idle;
    if (!bar || !document || refused || !input.PointerMoved) {
        AfterCommit(refused ? nullptr : bar);
        return;
    }
    const TDateTime start = input.NewStart != bar->StartDate ? input.NewStart : 0;
    plan_commands::BarTarget target;
    target.Start = start;
    target.Row = input.TargetRow;
    if (input.TargetLayer != bar->GetLayerIndex())
        target.CopyToLayer = m_chart.LayerAt(input.TargetLayer);
    const int days = int(std::lround(input.NewStart - bar->StartDate));
    TKX_BarNode *shown = bar;
    switch (mode) {
    case M::MovingBar:
        if (plan_commands::MoveBar(*document, *bar, target).Refused)
            shown = nullptr;
        break;
    case M::CopyingBar: {
        const plan_commands::PasteResult pasted = plan_commands::CopyBar(*document, *bar, target);
        shown = pasted.Pasted.empty() ? nullptr : pasted.Pasted.front();
        break;
    }
    case M::MovingSelection:
        // The drag only proposed the rows: the pressed bar has not taken its row yet and moves
        // with the rest of the selection (as the bar being dragged it would keep its row).
        input.MovedBar = nullptr;
        if (plan_commands::MoveSelection(*document, input.RowDelta, days).Refused)
            shown = nullptr;
        break;
    case M::CopyingSelection: {
        const plan_commands::PasteResult pasted =
            plan_commands::CopySelection(*document, input.RowDelta, days);
        shown = pasted.Pasted.empty() ? nullptr : pasted.Pasted.front();
        break;
    }
    default:
        break;
    }
    AfterCommit(shown);
}

void TKX_ChartMouse::CommitStretch()
{
    TKX_ChartInputState &input = m_chart.d->m_input;
    TKX_BarNode *bar = input.MovedBar;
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
