// Links drawn from bar to bar, the frames (selection, row range, zoom, new shape, new label),
// labels moved and resized, and the rows the join and SiGe modes drop the selection on. Like the
// drags of bars, none changes the plan before the release, which makes one undo step.

#include "views/ui/chart_mouse.h"

#include "views/ui/bar_calendar.h"
#include "views/ui/bar_calendar_impl.h"

#include "calendar/day_list.h"
#include "document/annotations/label.h"
#include "document/annotations/label_link_list.h"
#include "document/annotations/label_list.h"
#include "document/annotations/plan_annotations.h"
#include "document/annotations/shape_list.h"
#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/commands/change_scope.h"
#include "document/commands/drag_commands.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/calendar_row.h"

#include <algorithm>

namespace
{
using M = TKX_ChartEditMode;
} // namespace

// ---- link line ------------------------------------------------------------------------------

void TKX_ChartMouse::CompleteLink(QPoint pos)
{
    TKX_ChartInputState &input = m_chart.d->m_input;
    TKX_BarDocument *document = m_chart.d->m_document;
    TKX_DayList *days = m_chart.d->m_timeGrid.Days();
    // The source is found again by its layer and serial number, so a bar that went since the press
    // comes back null and the link is dropped.
    TKX_BarNode *source = input.LinkSource();
    if (!document || !days || !source) {
        input.CancelDrag();
        return;
    }
    const TKX_ChartHover hover = HoverTest(pos, Qt::NoModifier);
    const TKX_CalendarLayer *active = m_chart.d->m_rows.ActiveLayer();
    // The time under the pointer on the bar decides which side the link ends at.
    const TDateTime date = days->PixelToDate(pos.x() + m_chart.HorizontalScrollPosition());
    // Only bars of the active layer can be linked. A bar of another layer is passed over here, and
    // unless a label was hit too, the line stays open.
    if (hover.Bar && hover.Bar->GetLayer() == active) {
        // A release on the source itself makes no link but still ends the mode, because it reaches
        // the reset below.
        if (hover.Bar != source)
            plan_commands::LinkBars(*document, *source, *hover.Bar, input.PressDate, date);
    } else if (hover.Label) {
        // A leader line from the label to the bar.
        TKX_OneChange change(*document, plan_commands::DragStepName(plan_commands::DragStep::LabelLink));
        // AddLink may return null; the change scope is then told that nothing changed.
        change.Changed(document->Annotations().LabelLinks().AddLink(hover.Label, source, source->EndDate, 0,
                                                                    0, 0, 0) != nullptr);
    } else {
        // Elsewhere the line stays open.
        return;
    }
    input.Mode = M::Idle;
    input.SetLinkSource({});
    AfterCommit(nullptr);
}

// ---- frames ---------------------------------------------------------------------------------

void TKX_ChartMouse::CommitFrame(QPoint pos)
{
    TKX_ChartInputState &input = m_chart.d->m_input;
    TKX_BarDocument *document = m_chart.d->m_document;
    TKX_DayList *days = m_chart.d->m_timeGrid.Days();
    // The mode is copied first because the switch and the table selection below still need it,
    // while the state is already idle when the commands run.
    const M mode = input.Mode;
    input.Mode = M::Idle;
    if (!document || !days) {
        AfterCommit(nullptr);
        return;
    }
    // Adding the scroll position to an x, or the row offset to a y, turns a paint-box coordinate
    // into the content coordinate that the day list and the row layout take.
    const int scroll = m_chart.HorizontalScrollPosition();
    const int offset = m_chart.TopRowOffset();
    // The press corner where the press happened, however far the view scrolled since.
    const QPoint press(input.LinkStart.x() - scroll, input.PressPoint.y());
    // The corners are sorted so that a drag in any direction gives a valid frame, and clamped to 1
    // so that it does not reach past the left or top edge. A press at (200, 80) released at (50,
    // -10) gives corners (50, 1) and (200, 80).
    const QRect frame(
        QPoint(std::max(std::min(press.x(), pos.x()), 1), std::max(std::min(press.y(), pos.y()), 1)),
        QPoint(std::max(std::max(press.x(), pos.x()), 1), std::max(std::max(press.y(), pos.y()), 1)));
    TKX_CalendarLayer *active = m_chart.d->m_rows.ActiveLayer();
    int layerIndex = -1;
    // The code below takes a row number of 0 or less as no row and then selects or draws nothing.
    const int topRow = m_chart.d->m_rows.RowNumberAtY(layerIndex, frame.top() + offset);
    const int bottomRow = m_chart.d->m_rows.RowNumberAtY(layerIndex, frame.bottom() + offset);

    switch (mode) {
    case M::ZoomRectangle:
        // Only the horizontal edges count for the zoom. It is disarmed after one use, so the next
        // drag is an ordinary one again.
        m_chart.d->m_zoom.ZoomToRectangle(frame.left(), frame.right());
        input.ZoomRectangleArmed = false;
        break;
    case M::FrameSelect:
        // The bars of the active layer whose painted rectangles the frame touches.
        if (active) {
            for (const auto &bar : active->Bars()) {
                if (bar->Kind == bkUndated || !bar->IsDrawable())
                    continue;
                // Kept in row space; the frame is in the paint box.
                const QRect rect = bar->Geometry.BarRect.translated(0, -offset);
                // Touching is enough, the bar need not lie wholly inside. Nothing is deselected
                // here, so bars that were already selected stay selected.
                if (rect.intersects(frame) && !bar->Selected)
                    bar->SetSelected(true);
            }
        }
        break;
    case M::RowRangeSelect:
        // Every bar of the rows between the first selected one and the row under the pointer.
        if (active && input.PressRow > 0 && bottomRow > 0) {
            const int from = std::min(input.PressRow, bottomRow);
            const int to = std::max(input.PressRow, bottomRow);
            // The range replaces the selection of the layer, whereas the frame above only adds to
            // it.
            active->Bars().DeselectAll();
            for (int r = from; r <= to; ++r)
                if (const TKX_CalendarRow *row = active->GetRow(r))
                    for (TKX_BarNode *bar : row->Bars())
                        if (bar->Kind != bkUndated && bar->Kind != bkCoordination)
                            bar->SetSelected(true);
        }
        break;
    case M::ShapeFrame:
        if (input.PressRow > 0 && bottomRow > 0) {
            // A shape is stored by rows and dates, so the frame's height matters only through the
            // rows. A null from AddShape reports no change to the scope.
            TKX_OneChange change(*document, plan_commands::DragStepName(plan_commands::DragStep::DrawShape));
            change.Changed(document->Annotations().Shapes().AddShape(
                               QString(), std::min(input.PressRow, bottomRow), std::max(input.PressRow, bottomRow),
                               days->PixelToDate(frame.left() + scroll), days->PixelToDate(frame.right() + scroll),
                               true, bsSolid, -1) != nullptr);
        }
        break;
    case M::LabelFrame:
        if (topRow > 0) {
            // The row is fetched for its top offset, which turns the frame's top into a distance
            // within the row: top 50 with a scroll offset of 300 and a row starting at 340 gives
            // 10. Without a row the distance is 0.
            const TKX_CalendarLayer *first = document->Layers().GetVisibleLayer(1);
            const TKX_CalendarRow *row = first ? first->GetRow(topRow) : nullptr;
            TKX_OneChange change(*document, plan_commands::DragStepName(plan_commands::DragStep::DrawLabel));
            change.Changed(document->Annotations().Labels().AddLabel(
                               frame.width(), topRow, days->PixelToDate(frame.left() + scroll),
                               frame.height(), row ? frame.top() + offset - row->TopOffset : 0) != nullptr);
        }
        break;
    default:
        break;
    }
    // The table chooses the rows of the selected bars.
    if (mode == M::FrameSelect || mode == M::RowRangeSelect) {
        // The table's selection is rebuilt from the bars' flags, so rows chosen earlier drop out
        // unless one of their bars is still selected.
        m_chart.Table().ClearGridSelection(-1, -1);
        if (active)
            for (const auto &bar : active->Bars())
                if (bar->Selected)
                    m_chart.SelectGridRow(m_chart.d->m_rows.GridRowOf(bar->Row, active->Index()));
    }
    // A left edge of -1 with no size is the state's value for no frame, as CancelDrag sets it too.
    input.DragFrame = QRect(-1, 0, 0, 0);
    m_chart.SetPaintBoxCursor(ccDefault);
    m_chart.Invalidate();
}

// ---- labels ---------------------------------------------------------------------------------

void TKX_ChartMouse::StartLabelDrag(TKX_Label &label, int handle, QPoint pos)
{
    TKX_ChartInputState &input = m_chart.d->m_input;
    input.DraggedLabel = &label;
    // Handle 8 moves the whole label; the others move one edge or two.
    input.Mode = handle == 8 ? M::LabelMove : M::LabelResize;
    input.LabelHandle = handle;
    input.LabelRow = label.RowFrom;
    input.LabelOffset = label.smDifY;
    input.LabelDate = label.DateFrom;
    input.LabelWidth = label.DiffX;
    input.LabelHeight = label.DiffY;
    // The distance from the label's start to the pointer is kept so that the label does not jump
    // to the pointer. Pressed at day 102.5 on a label starting at 100, it is 2.5, and a pointer at
    // 110 puts the start at 107.5.
    input.LabelDateOffset = PointerDate(pos.x()) - label.DateFrom;
    input.LabelYOffset = pos.y() - label.Box.Top;
    // Built from two corner points, just as CommitLabel builds its box, so a label that was not
    // moved compares equal there and makes no undo step.
    input.LabelFrame =
        QRect(QPoint(label.Box.Left, label.Box.Top), QPoint(label.Box.Right, label.Box.Bottom));
    label.DragFrame = label.Box;
    m_chart.Invalidate();
}

void TKX_ChartMouse::DragLabel(QPoint pos)
{
    TKX_ChartInputState &input = m_chart.d->m_input;
    TKX_Label *label = input.DraggedLabel;
    TKX_DayList *days = m_chart.d->m_timeGrid.Days();
    if (!label || !days)
        return;
    const QRect box(QPoint(label->Box.Left, label->Box.Top), QPoint(label->Box.Right, label->Box.Bottom));
    // Each move starts from the label's unchanged box, not from the last frame, so rounding does
    // not add up over a long drag.
    QRect frame = box;
    const int handle = input.LabelHandle;
    if (handle == 8) {
        const TDateTime date = PointerDate(pos.x()) - input.LabelDateOffset;
        // The left edge goes through the date and back to pixels, while the top follows the
        // pointer directly; moveTo keeps the size.
        const int left = days->DateToPixel(false, date) - m_chart.HorizontalScrollPosition();
        frame.moveTo(left, pos.y() - input.LabelYOffset);
    } else {
        // Handles 0 to 3 move one edge. Handles 4 to 7 are corners and appear in two of these
        // groups: 4, for example, is both left and upper.
        const bool left = handle == 0 || handle == 4 || handle == 6;
        const bool right = handle == 1 || handle == 5 || handle == 7;
        const bool upper = handle == 2 || handle == 4 || handle == 5;
        const bool lower = handle == 3 || handle == 6 || handle == 7;
        // Each edge stops one pixel short of the opposite one, so the frame cannot turn inside
        // out. With a box from 100 to 180, a pointer at 250 leaves the left edge at 179.
        if (left)
            frame.setLeft(std::min(pos.x(), box.right() - 1));
        if (right)
            frame.setRight(std::max(pos.x(), box.left() + 1));
        if (upper)
            frame.setTop(std::min(pos.y(), box.bottom() - 1));
        if (lower)
            frame.setBottom(std::max(pos.y(), box.top() + 1));
    }
    // The proposal is kept twice: here for the release, and in the label's own drag frame. The
    // label's row, date and size stay as they were until CommitLabel.
    input.LabelFrame = frame;
    label->DragFrame = TKX_Rect{frame.left(), frame.top(), frame.right(), frame.bottom()};
    m_chart.Invalidate();
}

void TKX_ChartMouse::CommitLabel()
{
    TKX_ChartInputState &input = m_chart.d->m_input;
    TKX_Label *label = input.DraggedLabel;
    TKX_BarDocument *document = m_chart.d->m_document;
    TKX_DayList *days = m_chart.d->m_timeGrid.Days();
    input.Mode = M::Idle;
    const QRect frame = input.LabelFrame;
    const QRect box =
        label ? QRect(QPoint(label->Box.Left, label->Box.Top), QPoint(label->Box.Right, label->Box.Bottom))
              : QRect();
    // A press without movement leaves the frame equal to the box, so no change scope is opened.
    if (label && document && days && frame.isValid() && frame != box) {
        const int offset = m_chart.TopRowOffset();
        const TKX_CalendarLayer *first = document->Layers().GetVisibleLayer(1);
        int layerIndex = -1;
        int row = m_chart.d->m_rows.RowNumberAtY(layerIndex, frame.top() + offset);
        // If the frame's top lies on no row, the label keeps its row and its offset, but its date
        // and size are still applied.
        const TKX_CalendarRow *object = first && row > 0 ? first->GetRow(row) : nullptr;
        // Moving keeps the size; any other handle sizes the label.
        TKX_OneChange change(*document, plan_commands::DragStepName(input.LabelHandle == 8
                                                                        ? plan_commands::DragStep::MoveLabel
                                                                        : plan_commands::DragStep::ResizeLabel));
        // A resize that leaves the left edge alone must not set the date, since the trip through
        // pixels could shift it slightly.
        if (frame.left() != box.left() || input.LabelHandle == 8)
            label->SetDate(days->PixelToDate(frame.left() + m_chart.HorizontalScrollPosition()));
        if (object) {
            label->SetRow(row);
            label->smDifY = frame.top() + offset - object->TopOffset;
        }
        if (frame.width() != box.width())
            label->SetWidth(frame.width());
        if (frame.height() != box.height())
            label->SetHeight(frame.height());
        // The geometry is computed once, after all the setters have run, and the change is
        // reported last.
        label->UpdateGeometry();
        change.Changed();
    }
    input.DraggedLabel = nullptr;
    // The label counts as hovered at once, without waiting for the next mouse move; with no label
    // this clears the hover.
    input.HoverLabel = label;
    m_chart.SetPaintBoxCursor(ccDefault);
    m_chart.Invalidate();
}

// ---- drop targets of the join and SiGe modes --------------------------------------------------

void TKX_ChartMouse::CommitJoin(QPoint pos)
{
    TKX_ChartInputState &input = m_chart.d->m_input;
    TKX_BarDocument *document = m_chart.d->m_document;
    if (!document)
        return;
    const TKX_ChartHover hover = HoverTest(pos, Qt::NoModifier);
    // A refused row leaves the mode armed for another try.
    if (!hover.DropTarget)
        return;
    const M mode = input.Mode;
    plan_commands::Result result;
    if (mode == M::SiGeTarget)
        result = plan_commands::JoinSiGe(*document, hover.Row);
    else
        result = plan_commands::JoinSelection(*document, hover.Row, mode == M::JoinMulti ? bkMulti : bkGroup);
    // A refusal with neither a message nor a change also leaves the mode armed. One that brings a
    // message or has changed something ends the mode like a success.
    if (result.Refused && result.Message.isEmpty() && !result.Changed)
        return;
    input.Mode = M::Idle;
    m_chart.SetJoinPending(false);
    // No bar is passed, so AfterCommit selects no bar's row; it still updates the table's rows and
    // scroll bars and resets the drag state.
    AfterCommit(nullptr);
}
