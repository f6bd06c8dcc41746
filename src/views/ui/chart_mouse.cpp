// What lies under the pointer in the chart, the cursor that shows it and the edit mode a press
// chooses from it.

#include "views/ui/chart_mouse.h"

#include "views/ui/bar_calendar.h"
#include "views/ui/bar_calendar_impl.h"
#include "views/ui/table_coupling.h"

#include "calendar/date_ruler_model.h"
#include "calendar/day_list.h"
#include "calendar/day_node.h"
#include "calendar/ui/date_ruler.h"
#include "document/annotations/label.h"
#include "document/annotations/label_list.h"
#include "document/annotations/plan_annotations.h"
#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/commands/drag_commands.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/calendar_row.h"
#include "document/plan/outline_numbers.h"
#include "document/scheduling/link_scheduler.h"
#include "views/ui/chart_commands.h"
#include "views/ui/chart_cursors.h"

#include <algorithm>
#include <cmath>

namespace
{
// Ctrl held makes a move of a bar or the selection a copy, Ctrl up a copy a move.
TKX_ChartEditMode MoveOrCopy(TKX_ChartEditMode mode, Qt::KeyboardModifiers modifiers)
{
    using M = TKX_ChartEditMode;
    // The key is read from the event passed in, on each handled move and again at the release, so
    // the user can switch between moving and copying until the button goes up.
    const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
    if (ctrl && mode == M::MovingBar)
        return M::CopyingBar;
    if (ctrl && mode == M::MovingSelection)
        return M::CopyingSelection;
    if (!ctrl && mode == M::CopyingBar)
        return M::MovingBar;
    if (!ctrl && mode == M::CopyingSelection)
        return M::MovingSelection;
    // Any other mode comes back unchanged, so the handlers can pass the current mode through
    // without testing it first.
    return mode;
}

// RowRangeSelect also draws a drag frame but is not listed, because its PressRow is chosen in
// PressEditMode and must not be replaced by the row under the press. HandleMouseMove adds it by
// hand.
bool IsFrameMode(TKX_ChartEditMode mode)
{
    return mode == TKX_ChartEditMode::FrameSelect || mode == TKX_ChartEditMode::ZoomRectangle ||
           mode == TKX_ChartEditMode::ShapeFrame || mode == TKX_ChartEditMode::LabelFrame;
}
} // namespace

// ---- the hover test -------------------------------------------------------------------------

int TKX_ChartMouse::BarBandTop(const TKX_BarNode &bar, int &bottom) const
{
    // The rectangle the bar was painted in last, kept in row space, on the paint box.
    const int offset = m_chart.TopRowOffset();
    // The top is the return value and the bottom goes out through the reference. With a row offset
    // of 200, a rectangle from 240 to 255 gives 40 and 55, which compare directly with a pointer
    // y.
    bottom = bar.Geometry.BarRect.bottom() - offset;
    return bar.Geometry.BarRect.top() - offset;
}

// Searches in order of precedence: the bars of the pointer's row first, a label only when no bar
// was hit, and last the drop targets of the join modes, which set the cursor themselves. The hit
// is returned and also kept in the input state as HoverBar or HoverLabel, which the hint and the
// double click read, so a call is not free of side effects.
TKX_ChartHover TKX_ChartMouse::HoverTest(QPoint point, Qt::KeyboardModifiers modifiers)
{
    TKX_ChartHover hover;
    m_chart.d->m_input.HoverBar = nullptr;
    m_chart.d->m_input.HoverLabel = nullptr;
    TKX_DayList *days = m_chart.d->m_timeGrid.Days();
    // Without days no pixel can be turned into a date. The remembered bar and label are already
    // cleared by now, so no stale hit survives this return.
    if (!days || days->IsEmpty())
        return hover;
    const int x = point.x();
    const int y = std::max(point.y(), 1);
    const int scroll = m_chart.HorizontalScrollPosition();
    const TDateTime date = days->PixelToDate(x + scroll);
    // This has to come before LayerAt, which reads the LayerIndex handed over here.
    hover.Row = m_chart.d->m_rows.RowNumberAtY(hover.LayerIndex, y + m_chart.TopRowOffset());
    // Bars and labels are looked for only while no drag or tool is active. In the other modes the
    // result carries a row and perhaps a drop target, but no bar.
    const bool hoverMode = m_chart.d->m_input.Mode == TKX_ChartEditMode::Idle ||
                           m_chart.d->m_input.Mode == TKX_ChartEditMode::Pointing;
    TKX_CalendarLayer *layer = m_chart.LayerAt(hover.LayerIndex);

    if (hoverMode && !m_chart.d->m_input.ZoomRectangleArmed && layer && layer->Enabled && layer->Visible() &&
        hover.Row > 0) {
        std::vector<TKX_BarNode *> bars;
        // The bars of that row at the pointer's date, through the row's bar lists (not the day's
        // registrations, which grow with the plan).
        layer->Bars().FindRowBarsAt(hover.Row, date, bars);
        for (TKX_BarNode *bar : bars) {
            // An undated entry is never a hit. A press on its row can therefore count as an empty
            // place, and StartRange takes the entry over for the new range.
            if (bar->Kind == bkUndated)
                continue;
            // Dates become paint box pixels by taking off the scroll position, and the left edge
            // moves in by 2. A start at pixel 300 with a scroll of 100 gives 202.
            int left = days->DateToPixel(false, bar->StartDate) - scroll + 2;
            const int right = days->DateToPixel(true, bar->EndDate) - scroll;
            // A span of no width would leave nothing to grab, so it grows by one day to the left:
            // with both edges at 202 and days 20 pixels wide, left becomes 182.
            if (left == right)
                left -= int(std::lround(days->DayWidth()));
            int bottom = 0;
            const int top = BarBandTop(*bar, bottom);
            // So far only row and date have matched. The painted band decides now, with one pixel
            // of tolerance on either side: a band from 40 to 55 accepts a y from 39 to 56.
            if (y < top - 1 || y > bottom + 1)
                continue;
            // The first bar that passes ends the search, as each path below breaks. It is recorded
            // before the check for editing, so a bar that cannot be edited still supplies its
            // caption and answers a double click.
            m_chart.d->m_input.HoverBar = hover.Bar = bar;
            const TKX_CalendarLayer *barLayer = bar->GetLayer();
            // While a link is being drawn or may be started, any bar shows the pointing hand. This
            // comes before the check for editing, so bars of other layers show it too.
            if (modifiers.testFlag(Qt::ShiftModifier) ||
                m_chart.d->m_input.Mode == TKX_ChartEditMode::Pointing) {
                hover.Cursor = ccHandPoint;
                hover.Zone = TKX_BarZone::Middle;
                break;
            }
            // Editing needs the active layer, or a document that allows the others through
            // ACMNotActiveLayer, and in both cases a category other than latSollIstLayer.
            // Otherwise the bar is reported with its cursor left as it was.
            const bool editable =
                barLayer &&
                (barLayer == m_chart.d->m_rows.ActiveLayer() || m_chart.d->m_document->ACMNotActiveLayer) &&
                barLayer->Category != latSollIstLayer;
            if (!editable)
                break;
            // These kinds cannot be stretched with the mouse: their left zone gives no size cursor
            // and their right zone gives the moving hand in place of ccSizeR.
            const bool special = bar->Kind == bkGroup || bar->Kind == bkMilestone || bar->Kind == bkMulti ||
                                 bar->Kind == bkTimeSpace;
            const TKX_BarZones zones = TKX_BarZones::Of(left, right, m_chart.d->m_paintBox->width());
            if (zones.InLeftZone(x)) {
                if (!special)
                    hover.Cursor = ccSizeL;
            } else if (zones.InRightZone(x)) {
                hover.Cursor = special ? ccHandFlat : ccSizeR;
            } else if (x >= zones.Left && x < zones.Right && y >= top && y <= bottom) {
                hover.Cursor = ccHandFlat;
            }
            // Catches the special bars that the zones left without a cursor, for example one
            // touched in its left zone, so that they can still be moved from there. A bkTimeSpace
            // bar is left out and keeps the default cursor at that spot.
            if (hover.Cursor == ccDefault && bar->Kind != bkTimeSpace && special)
                hover.Cursor = ccHandFlat;
            // The zone is derived from the cursor and not from the pixels, because PressEditMode
            // also decides by the cursor. What is shown and what a press does stay in step this
            // way.
            hover.Zone = hover.Cursor == ccSizeL      ? TKX_BarZone::Start
                         : hover.Cursor == ccSizeR    ? TKX_BarZone::End
                         : hover.Cursor == ccHandFlat ? TKX_BarZone::Middle
                                                      : TKX_BarZone::None;
            break;
        }
    }

    if (hoverMode && !m_chart.d->m_input.ZoomRectangleArmed && !m_chart.d->m_input.HoverBar) {
        if (TKX_Label *label =
                m_chart.d->m_document->Annotations().Labels().FindLabelAt(hover.Row, y, date)) {
            m_chart.d->m_input.HoverLabel = hover.Label = label;
            // Handles are worked out in Idle only. While a link is drawn the label is still
            // reported, but it offers nothing to drag.
            if (m_chart.d->m_input.Mode == TKX_ChartEditMode::Idle) {
                const TKX_Rect &box = label->Box;
                const TKX_LabelHandle handle =
                    TKX_LabelHandle::At(x, y, box.Left, box.Top, box.Right, box.Bottom);
                hover.LabelHandle = handle.Handle;
                hover.Cursor = handle.Cursor;
            }
        }
    }

    // Drop targets of the join and SiGe modes.
    const TKX_CalendarLayer *active = m_chart.d->m_rows.ActiveLayer();
    if ((m_chart.d->m_input.Mode == TKX_ChartEditMode::JoinMulti ||
         m_chart.d->m_input.Mode == TKX_ChartEditMode::JoinGroup) &&
        active) {
        // 99999 is only the start value of the search for the smallest row. With selected bars in
        // rows 7 and 4 that have no parent, the result is 4, so rows 1 to 3 accept the drop and
        // row 4 and those below refuse it.
        int firstSelected = 99999;
        for (const auto &bar : active->Bars()) {
            if (bar->Selected && !bar->ParentBar)
                firstSelected = std::min(firstSelected, bar->Row);
        }
        hover.DropTarget = hover.Row > 0 && hover.Row < firstSelected;
        hover.Cursor = hover.DropTarget ? ccArrowMulti : ccNoDrop;
    } else if (m_chart.d->m_input.Mode == TKX_ChartEditMode::SiGeTarget && active) {
        const TKX_CalendarRow *row = hover.Row > 0 ? active->GetRow(hover.Row) : nullptr;
        // The row needs a first bar that is not itself selected, so a selected row cannot become
        // its own target.
        hover.DropTarget = row && row->HasBars() && !row->Bars().front()->Selected;
        hover.Cursor = hover.DropTarget ? ccArrowMulti : ccNoDrop;
    }
    return hover;
}

// Both ends count as inside: with a center of 100 and a tolerance of 5, the values 95 and 105 pass
// and 106 does not.
bool TKX_ChartMouse::IsWithin(double center, double value, double tolerance)
{
    return center - tolerance <= value && value <= center + tolerance;
}

void TKX_ChartMouse::CancelMouseAction()
{
    TKX_ChartInputState &input = m_chart.d->m_input;
    m_chart.d->m_holdTimer.stop();
    m_autoScroll.stop();
    // A drag has changed nothing in the plan: the selection of the press comes back.
    if (m_chart.d->m_document && input.Mode != TKX_ChartEditMode::Idle && !input.SelectedAtPress.empty()) {
        DeselectAllBars();
        // The bars were kept as TKX_HeldBar and are looked up again here, since one may have gone
        // since the press. Such a bar is skipped.
        for (const TKX_HeldBar &held : input.SelectedAtPress)
            if (TKX_BarNode *bar = input.Find(held))
                bar->SetSelected(true);
    }
    // The list is emptied only after the selection has been restored from it, and a second cancel
    // then finds nothing to bring back.
    input.SelectedAtPress.clear();
    input.CancelDrag();
    input.PointerMoved = false;
    input.EdgeSide = 0;
    m_chart.TableCoupling().EndDragValues();
    m_chart.SetJoinPending(false);
    m_chart.SetPaintBoxCursor(ccDefault);
    m_chart.Invalidate();
}

void TKX_ChartMouse::EndDrag()
{
    using M = TKX_ChartEditMode;
    const M mode = m_chart.d->m_input.Mode;
    // A chosen tool or a join waiting for its target is no running drag, so these modes outlast
    // the call. CancelMouseAction would drop them.
    if (mode == M::ShapeTool || mode == M::LabelTool || mode == M::JoinMulti || mode == M::JoinGroup ||
        mode == M::SiGeTarget)
        return;
    // Idle, a press on a bar may still wait for its hold time to drag it.
    if (mode == M::Idle && !m_chart.d->m_holdTimer.isActive() && !m_chart.d->m_input.MovedBar())
        return;
    CancelMouseAction();
}

// ---- the mode a press chooses ---------------------------------------------------------------

TKX_ChartEditMode TKX_ChartMouse::PressEditMode(const TKX_ChartHover &hover, Qt::KeyboardModifiers modifiers)
{
    using M = TKX_ChartEditMode;
    // The steps below stand in order of precedence, and the first that applies returns: armed
    // zoom, tools, an open link, Shift, an empty place, Ctrl on a bar, a bar, a label. The mode is
    // changed in place in the input state and also returned.
    if (!m_chart.d->m_document)
        return m_chart.d->m_input.Mode;
    bool shift = modifiers.testFlag(Qt::ShiftModifier);
    const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
    TKX_ChartCursor cursor = hover.Cursor;
    TKX_BarNode *bar = hover.Bar;

    // The armed zoom wins over whatever lies under the pointer. HoverTest follows the same rule
    // and looks for no bars or labels while it is armed.
    if (m_chart.d->m_input.ZoomRectangleArmed && m_chart.d->m_input.Mode == M::Idle) {
        m_chart.d->m_input.Mode = M::ZoomRectangle;
        return m_chart.d->m_input.Mode;
    }
    if (m_chart.d->m_input.Mode == M::ShapeTool) {
        m_chart.d->m_input.PressRow = hover.Row;
        m_chart.d->m_input.Mode = M::ShapeFrame;
        return m_chart.d->m_input.Mode;
    }
    if (m_chart.d->m_input.Mode == M::LabelTool) {
        // The label is announced when it is made at the release.
        m_chart.d->m_input.Mode = M::LabelFrame;
        return m_chart.d->m_input.Mode;
    }
    if (m_chart.d->m_input.Mode == M::Pointing) {
        // The press completes the link line (the link itself is the mouse handling's); the
        // Shift state ends with it.
        m_chart.d->m_input.Mode = M::Idle;
        m_chart.d->m_input.SetLinkSource({});
        shift = false;
        return m_chart.d->m_input.Mode;
    }
    // Shift has three uses in Idle: with Ctrl on a bar it selects a range of rows, on a bar alone
    // it starts a link, on an empty place it opens a selection frame. The branch returns in each
    // case, so a Shift press never goes on to move or stretch a bar.
    if (shift && m_chart.d->m_input.Mode == M::Idle) {
        if (bar && ctrl) {
            // From the row of the first selected bar (else the pressed one) to the release.
            m_chart.d->m_input.Mode = M::RowRangeSelect;
            const TKX_CalendarLayer *active = m_chart.d->m_rows.ActiveLayer();
            const TKX_BarNode *first = active ? active->Bars().GetFirstSelected() : nullptr;
            // With the first selected bar in row 3 and a press in row 8, the range starts at row
            // 3. This must be read before the pressed bar is selected below, or that bar could
            // become the first selected one itself.
            m_chart.d->m_input.PressRow = first ? first->Row : hover.Row;
            if (!bar->Selected)
                bar->SetSelected(true);
        } else if (bar) {
            const TKX_CalendarLayer *layer = bar->GetLayer();
            // A link starts only from a bar of the active layer that is neither bkMulti nor
            // bkCoordination. For other bars the mode stays Idle and the press ends here.
            if (layer == m_chart.d->m_rows.ActiveLayer() && bar->Kind != bkMulti &&
                bar->Kind != bkCoordination) {
                m_chart.d->m_input.Mode = M::Pointing;
                m_chart.d->m_input.SetLinkSource(TKX_HeldBar::Of(bar));
            }
        } else {
            // With Ctrl held as well, the present selection stays when the frame is opened.
            // Without it the bars of all layers are deselected, not only those of the active one.
            if (!ctrl) {
                for (const auto &layer : m_chart.d->m_document->Layers())
                    for (const auto &item : layer->Bars())
                        if (item->Selected)
                            item->SetSelected(false);
            }
            m_chart.d->m_input.Mode = M::FrameSelect;
        }
        return m_chart.d->m_input.Mode;
    }
    if (m_chart.d->m_input.Mode == M::LabelMove || m_chart.d->m_input.Mode == M::LabelResize) {
        // Its release was lost: the label shows again and the press goes on from the empty-place
        // step as a new one.
        m_chart.d->m_input.DraggedLabel = nullptr;
        m_chart.d->m_input.Mode = M::Idle;
    }
    // A cursor other than the default means that a bar or a label handle was hit, so only presses
    // without such a hit are weighed as an empty place.
    if (m_chart.d->m_input.Mode == M::Idle && !ctrl && cursor == ccDefault) {
        // The row's bars, whatever their dates (the row search of the layer's hit test): a row
        // holding a bar is no empty place, one holding only its undated entry is.
        TKX_CalendarLayer *layer = m_chart.LayerAt(hover.LayerIndex);
        TKX_BarNode *inRow =
            layer && hover.Row > 0 ? layer->Bars().FindBarAt(hover.Row, nullptr, 0, 0, 0, 0) : nullptr;
        if (hover.Row > 0 && layer && (!inRow || inRow->Kind == bkUndated) && layer->Enabled &&
            (layer == m_chart.d->m_rows.ActiveLayer() || m_chart.d->m_document->ACMNotActiveLayer)) {
            // inRow is null or the undated entry at this point. CommitRange relies on that to
            // choose between adding a bar and filling the entry.
            StartRange(hover, inRow);
        } else {
            // The mode stays Idle, so the refusal shows in the cursor only and the release has
            // nothing to commit.
            m_chart.SetPaintBoxCursor(ccNoDrop);
        }
        return m_chart.d->m_input.Mode;
    }
    // Ctrl on a bar toggles its selection and starts no drag. A copy therefore begins as a plain
    // move, and MoveOrCopy changes it once Ctrl goes down during the drag.
    if (ctrl && bar) {
        bar->SetSelected(!bar->Selected);
        return m_chart.d->m_input.Mode;
    }
    if (bar && m_chart.d->m_input.Mode == M::Idle) {
        const bool coordination = bar->Kind == bkCoordination;
        // A bar that is already selected drags the whole selection at once, with no hold time.
        // Only a bar that was not selected goes through the click or hold decision below.
        if (cursor == ccHandFlat && bar->Selected) {
            if (!coordination)
                StartMoveSelection(*bar);
        } else if (cursor == ccHandFlat) {
            if (!coordination) {
                // The click selects the bar alone, and its table row; held or moved, it drags.
                if (m_chart.d->m_rows.ActiveLayer())
                    m_chart.d->m_rows.ActiveLayer()->Bars().DeselectAll();
                // The other bars must be deselected before this call, or the pressed bar would
                // lose its selection again.
                SelectBarRow(*bar);
                // Until the hold time ends the mode remains Idle, and a held bar with a running
                // timer is what marks the waiting press. HandleMouseMove turns it into a drag
                // early, and HandleMouseUp takes it as a click.
                m_chart.d->m_input.SetMovedBar(TKX_HeldBar::Of(bar));
                m_chart.d->m_holdTimer.start();
            }
        } else if ((cursor == ccSizeL || cursor == ccSizeR) && !coordination) {
            // The flag tells which edge follows the pointer: true for the start, when the cursor
            // is ccSizeL, and false for the end.
            StartStretch(*bar, cursor == ccSizeL);
        }
        return m_chart.d->m_input.Mode;
    }
    if (hover.Label && m_chart.d->m_input.Mode == M::Idle && cursor != ccHandFlat && cursor != ccHandGrab &&
        cursor != ccSizeL && cursor != ccSizeR) {
        // The cursor ccSizeAll passes 8 whatever handle the hover test stored. With another cursor
        // the handle that was hit is used.
        StartLabelDrag(*hover.Label, cursor == ccSizeAll ? 8 : hover.LabelHandle,
                       m_chart.d->m_input.PressPoint);
    }
    return m_chart.d->m_input.Mode;
}

// ---- drawing a new bar over a range ---------------------------------------------------------

TDateTime TKX_ChartMouse::PointerDate(int x) const
{
    // A result of 0 means that there is no date under the pointer. Callers have to test for it
    // before they use the value in a range.
    TKX_DayList *days = m_chart.d->m_timeGrid.Days();
    if (!days || days->IsEmpty())
        return 0;
    const int pixel = x + m_chart.HorizontalScrollPosition();
    // The pixel is capped just inside the last day, so a pointer beyond the end of the calendar
    // still yields a day: with a total width of 1000, pixel 1500 is looked up as 998.
    TKX_DayNode *day = days->DayAtPixel(std::min(pixel, days->TotalWidth() - 2));
    if (!day)
        return 0;
    // The date is copied before the node is handed to ResetDayTime, so the result is the one the
    // pixel search left in it.
    const TDateTime date = day->Date;
    days->ResetDayTime(day);
    return date;
}

// Prepares a range but draws none yet: the mode is PressEmpty until the pointer leaves the press
// or enough ticks have passed. Start and end both begin at PressDate, so a press that is merely
// held covers that one date.
void TKX_ChartMouse::StartRange(const TKX_ChartHover &hover, TKX_BarNode *undated)
{
    for (const auto &layer : m_chart.d->m_document->Layers())
        for (const auto &item : layer->Bars())
            if (item->Selected)
                item->SetSelected(false);
    // Holds the undated entry of the row, if there is one, for CommitRange to find again at the
    // release.
    m_chart.d->m_input.SetMovedBar(TKX_HeldBar::Of(undated));
    m_chart.d->m_input.NewStart = m_chart.d->m_input.NewEnd = m_chart.d->m_input.PressDate;
    m_chart.d->m_input.PressRow = m_chart.d->m_input.TargetRow = hover.Row;
    m_chart.d->m_input.PressLayer = m_chart.d->m_input.TargetLayer = hover.LayerIndex;
    m_chart.d->m_input.Mode = TKX_ChartEditMode::PressEmpty;
    // The count has to be zero before the timer starts, because HandleMouseMove and HandleMouseUp
    // measure the length of this press by it.
    m_chart.d->m_tickCount = 0;
    m_chart.d->m_tickTimer.start();
    m_chart.Invalidate();
}

void TKX_ChartMouse::DragRange(QPoint pos)
{
    // The range stays in the pressed row.
    const TDateTime pointer = PointerDate(pos.x());
    // With no date under the pointer the range keeps the extent of the last move.
    if (pointer == 0)
        return;
    // PressDate stays the fixed end and the pointer may lie on either side of it. A press on day
    // 10 gives 7 to 10 with the pointer on day 7, and 10 to 12 once it has moved over to day 12.
    const TDateTime first = std::min(m_chart.d->m_input.PressDate, pointer);
    const TDateTime last = std::max(m_chart.d->m_input.PressDate, pointer);
    if (first != m_chart.d->m_input.NewStart || last != m_chart.d->m_input.NewEnd) {
        m_chart.d->m_input.NewStart = first;
        m_chart.d->m_input.NewEnd = last;
        m_chart.d->m_input.TargetRow = m_chart.d->m_input.PressRow;
        m_chart.d->m_input.TargetLayer = m_chart.d->m_input.PressLayer;
        m_chart.Invalidate();
    }
    // Called on every move with a date, even when the range did not change, and with the dates in
    // drag order: the pointer's date may be earlier than PressDate.
    if (m_chart.OnSelectMove)
        m_chart.OnSelectMove(PressedRow(), m_chart.d->m_input.PressDate, pointer);
}

// Looked up afresh from the layer index and row number of the press, so the result can be null if
// either no longer leads to a row.
TKX_CalendarRow *TKX_ChartMouse::PressedRow() const
{
    const TKX_CalendarLayer *layer = m_chart.LayerAt(m_chart.d->m_input.PressLayer);
    return layer ? layer->GetRow(m_chart.d->m_input.PressRow) : nullptr;
}

// Turns NewStart and NewEnd into a bar in the pressed row. The start is set first, as the document
// may move it, and the end is then fitted to the start it accepted. Returns null when there is
// nothing to draw on or the step is refused.
TKX_BarNode *TKX_ChartMouse::CommitRange()
{
    // Set before any check, so that each way out leaves the drag mode.
    m_chart.d->m_input.Mode = TKX_ChartEditMode::Idle;
    TKX_CalendarLayer *layer = m_chart.LayerAt(m_chart.d->m_input.PressLayer);
    TKX_CalendarRow *row = PressedRow();
    TKX_DayList *days = m_chart.d->m_timeGrid.Days();
    // A row found by PressedRow implies its layer as well, which is why the step below uses the
    // layer with no test of its own.
    if (!row || !days || days->IsEmpty() || m_chart.d->m_input.NewStart == 0)
        return nullptr;
    TKX_BarNode *bar = nullptr;
    // One undo step; a refused one (the user has been told why) is taken back whole.
    const plan_commands::Result done =
        plan_commands::RunAsOneStep(*m_chart.d->m_document, plan_commands::DragStep::DrawBar, [&]() -> TKX_ScheduleResult {
            TKX_BarNode *undated = m_chart.d->m_input.MovedBar();
            if (undated && undated->Kind == bkUndated) {
                // The undated entry of the row takes the range and becomes a standard bar.
                bar = row->GetMainBar() ? row->GetMainBar() : undated;
                bar->SetBarStyle(bkStandard);
            } else {
                bar = layer->Bars().AddBar();
            }
            bar->SetColor(layer->ColStandardbalken);
            TDateTime start = std::min(m_chart.d->m_input.NewStart, m_chart.d->m_input.NewEnd);
            TDateTime end = std::max(m_chart.d->m_input.NewStart, m_chart.d->m_input.NewEnd);
            // Working hours are applied only when the option is on and no hour ruler is shown.
            // Otherwise the dates of the range go in as they are.
            const bool wholeDays =
                m_chart.d->m_startAtWHours && !m_chart.d->m_timeGrid.IsHourRulerShown(drsHour);
            // A date holds days in its whole part and the time as a fraction, so minutes are
            // divided by 1440. A work end at minute 1020 adds about 0.708, which is 17:00, after
            // trunc has removed any earlier time.
            auto workEnd = [days](TDateTime date) {
                return std::trunc(date) + days->WorkEndMinute(date) / 1440.0;
            };
            if (wholeDays) {
                end = workEnd(end);
                start = std::trunc(start) + days->WorkStartMinute(start) / 1440.0;
                // A range that reaches the last day of the list also gets its duration counted
                // here, before the row and the dates are set.
                if (std::trunc(end) == days->GetDay(days->Count() - 1)->Date)
                    bar->SetDuration(days->CountDays(bar->DurationType, start, end));
            }
            bar->SetRow(m_chart.d->m_input.PressRow);
            m_chart.d->m_document->LinkCounterparts(bar);
            // A refusal stands for the rest of the step, so the last setter's result answers for all.
            TKX_ScheduleResult result = bar->SetStartDate(start);
            // One hour as a fraction of a day. It is added below wherever the end would otherwise
            // fall on the start.
            const TDateTime hour = 1.0 / 24;
            if (bar->StartDate == start) {
                // EndDate is first put on the start directly, so that SetEndDate works from a bar
                // of no length and not from an end left over from before.
                bar->EndDate = start;
                result = bar->SetEndDate(end == start ? end + hour : end);
            } else {
                // The document moved the start (onto a working day): the end keeps the dragged length.
                end += std::abs(bar->StartDate - start);
                // Suppose 10 to 12 was drawn and the document moved the start to 13: end is now
                // 15. If the bar already ends later, say at 16, it keeps that end, put on the work
                // end for whole days or moved by an hour if it equals the start. Else the bar is
                // set to end at 15.
                if (bar->EndDate > end) {
                    if (wholeDays)
                        result = bar->SetEndDate(workEnd(bar->EndDate));
                    else if (bar->EndDate == bar->StartDate)
                        result = bar->SetEndDate(bar->EndDate + hour);
                } else {
                    // An end equal to the one the bar already has is passed on an hour later, so
                    // SetEndDate always gets a different value here.
                    result = bar->SetEndDate(bar->EndDate == end ? end + hour : end);
                }
            }
            // Called within the step, so that joining a group is undone together with the new bar.
            JoinGroupAroundRow(*bar);
            return result;
        });
    // The whole step has been taken back, so the pointer to the bar must not be used or returned
    // from here on.
    if (done.Refused)
        return nullptr;
    // The table shows the new bar's values (its duration, start and end among them).
    m_chart.Table().UpdateBarCells(bar);
    m_chart.Table().UpdateRowNumbers();
    return bar;
}

// ---- mouse handlers -------------------------------------------------------------------------

void TKX_ChartMouse::HandleMouseMove(Qt::MouseButtons, Qt::KeyboardModifiers modifiers, QPoint pos)
{
    using M = TKX_ChartEditMode;
    TKX_ChartInputState &input = m_chart.d->m_input;
    pos.setY(std::max(pos.y(), 1));
    if (!m_chart.d->m_document || m_chart.d->m_document->IsUpdating() || m_chart.d->m_paintSuspended)
        return;
    // The release compares its position with this one to decide whether a bar drag has to be
    // worked out again.
    m_lastPos = pos;
    m_lastModifiers = modifiers;
    input.CurrentPoint = pos;
    // The bar the drag held went meanwhile (a command freed it): the drag ends.
    if (input.HeldBarGone()) {
        CancelMouseAction();
        return;
    }
    // Nothing can be edited here, so the move ends with the refusing cursor. No hint and no
    // OnMouseMove follow.
    if (m_chart.d->m_document->IsReadOnly() ||
        (m_chart.d->m_rows.ActiveLayer() && !m_chart.d->m_rows.ActiveLayer()->Enabled)) {
        m_chart.SetPaintBoxCursor(ccNoDrop);
        return;
    }
    // A move before the hold time ends starts moving the bar at once.
    if (m_chart.d->m_holdTimer.isActive())
        HoldTimerTimer();
    if (input.Mode == M::PressEmpty) {
        // A press on an empty place turns into a range when the pointer leaves the press by more
        // than 5 pixels or the press was held for 21 ticks.
        if (!m_chart.d->m_tickTimer.isActive())
            m_chart.d->m_tickCount = 0;
        // Either direction is enough. With a press at x 100, the pointer may go from 95 to 105 and
        // the press is still a click; 106 begins the range.
        if (!IsWithin(input.PressPoint.x(), pos.x(), 5) || !IsWithin(input.PressPoint.y(), pos.y(), 5) ||
            m_chart.d->m_tickCount >= 21) {
            input.Mode = M::RangeSelect;
            m_chart.d->m_tickTimer.stop();
            m_chart.d->m_tickCount = 0;
        }
    }
    // Not an else branch: the move that turns the press into a range also draws it.
    if (input.Mode == M::RangeSelect) {
        DragRange(pos);
        input.EdgeSide = EdgeSideOf(pos);
        // PointerOutsideSide uses 1 and 3 for right and left. The range stays in its row, so only
        // scrolling along the dates can extend it.
        if ((input.EdgeSide == 1 || input.EdgeSide == 3) && !m_autoScroll.isActive())
            m_autoScroll.start();
    }
    // Ctrl decides between moving and copying on every move.
    input.Mode = MoveOrCopy(input.Mode, modifiers);

    switch (input.Mode) {
    case M::MovingBar:
    case M::MovingSelection:
    case M::CopyingBar:
    case M::CopyingSelection:
        DragBars(pos, modifiers);
        break;
    case M::SizingStart:
    case M::SizingEnd:
        DragStretch(pos);
        break;
    case M::LabelMove:
    case M::LabelResize:
        DragLabel(pos);
        break;
    default:
        break;
    }

    if (IsFrameMode(input.Mode) || input.Mode == M::RowRangeSelect) {
        // LinkStart keeps the press with the scroll position added, so the corner stays on its
        // date when the chart scrolls. A press at x 300 with a scroll of 100 is kept as 400, and
        // after scrolling to 250 the corner lies at 150.
        const QPoint press(input.LinkStart.x() - m_chart.HorizontalScrollPosition(), input.PressPoint.y());
        input.DragFrame = QRect(press, pos).normalized();
        m_chart.d->m_paintBox->update();
    }
    if (input.ZoomRectangleArmed || input.Mode == M::ZoomRectangle) {
        m_chart.SetPaintBoxCursor(ccZoomWindow);
    } else if (input.Mode == M::ShapeFrame || input.Mode == M::ShapeTool) {
        m_chart.SetPaintBoxCursor(ccCreateShape);
    } else if (input.Mode == M::LabelFrame || input.Mode == M::LabelTool) {
        m_chart.SetPaintBoxCursor(ccCreateLabel);
    } else if (input.Mode == M::Idle || input.Mode == M::Pointing || input.Mode == M::JoinMulti ||
               input.Mode == M::JoinGroup || input.Mode == M::SiGeTarget) {
        // This call also renews HoverBar, from which the hint further down takes its caption.
        const TKX_ChartHover hover = HoverTest(pos, modifiers);
        m_chart.SetPaintBoxCursor(input.Mode == M::Pointing ? ccHandPoint : hover.Cursor);
        if (input.Mode == M::Pointing)
            m_chart.d->m_paintBox->update();
    }
    // Reported during drags too, as it comes before the return that leaves the hint alone.
    if (m_chart.OnMouseMove && m_chart.d->m_timeGrid.Days())
        m_chart.OnMouseMove(
            modifiers, pos.x(), pos.y(),
            m_chart.d->m_timeGrid.Days()->PixelToDate(pos.x() + m_chart.HorizontalScrollPosition()));
    // While bars are moved, copied or stretched the hint stays what the press showed.
    if (input.Mode >= M::MovingBar && input.Mode <= M::CopyingSelection)
        return;
    // The test before this compares modes by their order, so it depends on the enumerators from
    // MovingBar to CopyingSelection standing together. A mode inserted between them would also
    // keep the hint of its press.
    if (m_chart.Display().ShowDateHint())
        ReportHint(PointerHintText(pos));
    else if (input.Mode != M::RangeSelect)
        // The hover bar's caption, reported when it changes: an empty hint too, so that whoever
        // shows it can put back what stood there before.
        ReportHint(input.HoverBar ? input.HoverBar->GetCaption() : QString());
    // The range being drawn is the last text of the move.
    if (input.Mode == M::RangeSelect)
        if (const QString range = RangeHintText(); !range.isEmpty())
            ReportHint(range);
}

// The last text is remembered, so the handler hears only of changes and callers may report on
// every move.
void TKX_ChartMouse::ReportHint(const QString &hint)
{
    if (hint == m_chart.d->m_input.Hint)
        return;
    m_chart.d->m_input.Hint = hint;
    if (m_chart.OnHintChange)
        m_chart.OnHintChange(m_chart.d->m_input.Hint);
}

void TKX_ChartMouse::HandleMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos)
{
    using M = TKX_ChartEditMode;
    TKX_ChartInputState &input = m_chart.d->m_input;
    m_chart.d->m_tickCount = 0;
    if (!m_chart.d->m_document || m_chart.d->m_document->IsUpdating() ||
        (m_chart.d->m_rows.ActiveLayer() && !m_chart.d->m_rows.ActiveLayer()->Enabled))
        return;
    // The right button works in Idle only and is otherwise swallowed, so it cannot disturb a drag,
    // a tool or an open link.
    if (button == Qt::RightButton) {
        if (input.Mode == M::Idle)
            RightButtonPress(pos);
        return;
    }
    if (button != Qt::LeftButton)
        return;
    m_lastPos = pos;
    m_lastModifiers = modifiers;
    m_chart.d->m_paintBox->setFocus();
    // Tested before a mode is chosen, so that the second press of a double click starts no drag or
    // range.
    if (m_chart.d->m_paintBox->IsDoubleClickPress()) {
        DoubleClick(pos, modifiers);
        return;
    }
    // Must return before the press fields are overwritten below, since PressDate still holds the
    // time on the first bar of the link.
    if (input.Mode == M::Pointing) {
        // The press completes the link line, or leaves it open elsewhere.
        CompleteLink(pos);
        return;
    }
    input.PressPoint = pos;
    input.CurrentPoint = pos;
    // Kept with the scroll position and the row offset added: a press at 300, 50 with a scroll of
    // 100 and an offset of 200 becomes 400, 250.
    input.LinkStart = QPoint(pos.x() + m_chart.HorizontalScrollPosition(), pos.y() + m_chart.TopRowOffset());
    input.PressDate = PointerDate(pos.x());
    input.PointerDate = input.PressDate;
    input.PointerMoved = false;
    input.AxisLock = 3;
    // What a cancelled drag selects again.
    input.SelectedAtPress.clear();
    // This has to run before PressEditMode, which may deselect bars. Afterwards the selection to
    // restore would be lost.
    for (const auto &layer : m_chart.d->m_document->Layers())
        for (const auto &bar : layer->Bars())
            if (bar->Selected)
                input.SelectedAtPress.push_back(TKX_HeldBar::Of(bar.get()));
    const TKX_ChartHover hover = HoverTest(pos, modifiers);
    // The returned mode can be ignored, because the same value is already in input.Mode.
    PressEditMode(hover, modifiers);
    if (input.Mode == M::Pointing) {
        // The link takes the time under the pointer on its first bar.
        if (TKX_DayList *days = m_chart.d->m_timeGrid.Days())
            input.PressDate = days->PixelToDate(pos.x() + m_chart.HorizontalScrollPosition());
        m_chart.SetPaintBoxCursor(ccHandPoint);
    }
    if (input.Mode == M::PressEmpty)
        ReportHint(RangeHintText());
    if (IsFrameMode(input.Mode)) {
        input.DragFrame = QRect(pos, pos);
        if (input.PressRow <= 0)
            input.PressRow = hover.Row;
    }
    // These modes take the row under the press even if an earlier one is still stored. LabelFrame
    // instead keeps a PressRow that is already above 0.
    if (input.Mode == M::FrameSelect || input.Mode == M::ShapeFrame || input.Mode == M::ZoomRectangle)
        input.PressRow = hover.Row;
    if (m_chart.Display().ShowDateHint())
        ReportHint(DayHintText(PointerDate(pos.x())));
    const bool plain = !(modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
    // A press on a bar that still waits for its hold time leaves the mode Idle, so it is reported
    // as a click on the row as well.
    if (input.Mode == M::Idle && plain && m_chart.OnDocumentRowClicked && hover.Row > 0)
        if (TKX_CalendarLayer *layer = m_chart.LayerAt(hover.LayerIndex))
            m_chart.OnDocumentRowClicked(layer->GetRow(hover.Row), hover.LayerIndex);
}

void TKX_ChartMouse::RightButtonPress(QPoint pos)
{
    TKX_ChartInputState &input = m_chart.d->m_input;
    // Modifiers are left out on purpose of the call's result: a Shift held during the click would
    // otherwise turn the hover into that of a link.
    const TKX_ChartHover hover = HoverTest(pos, Qt::NoModifier);
    TKX_CalendarLayer *layer = m_chart.LayerAt(hover.LayerIndex);
    if (layer) {
        // A row of another layer keeps the table's selection; the popup opens all the same.
        const bool active = layer == m_chart.d->m_document->GetActiveLayer();
        const int gridRow = m_chart.d->m_rows.GridRowOf(hover.Row, hover.LayerIndex);
        // The table follows only for a row of the active layer that has a place in the grid,
        // counted from 1.
        if (active && hover.Row > 0 && gridRow >= 1) {
            m_chart.ChooseRowForPopup(gridRow);
            m_chart.Table().SetTableCurrentRow(gridRow);
        }
        const QPoint screen = m_chart.d->m_paintBox->mapToGlobal(pos);
        if (hover.Bar) {
            TKX_PopupCaptionList &barPopup = m_chart.d->m_commands->EditCommands();
            if (barPopup.OnPopup) {
                // Set before the call, so that the handler can read which bar the popup is for.
                barPopup.PopupBar = hover.Bar;
                barPopup.OnPopup(screen.x(), screen.y());
            }
        } else {
            TKX_PopupCaptionList &areaPopup = m_chart.d->m_commands->ChartCommands();
            if (areaPopup.OnPopup) {
                // Cleared so that the handler finds no bar or bookmark left from an earlier popup.
                areaPopup.PopupBar = nullptr;
                areaPopup.PopupColBookMark = nullptr;
                areaPopup.PopupRowBookMark = nullptr;
                areaPopup.OnPopup(screen.x(), screen.y());
            }
        }
    }
    // The popup handler has run by now and may have changed the plan, so the bar is not kept as
    // the hover bar.
    input.HoverBar = nullptr;
    m_chart.SetPaintBoxCursor(ccDefault);
}

void TKX_ChartMouse::DoubleClick(QPoint pos, Qt::KeyboardModifiers modifiers)
{
    using M = TKX_ChartEditMode;
    TKX_ChartInputState &input = m_chart.d->m_input;
    const TKX_ChartHover hover = HoverTest(pos, modifiers);
    if (input.HoverBar)
        input.HoverBar->SetMoving(false);
    if (input.Mode != M::Idle)
        return;
    TKX_CalendarLayer *layer = m_chart.LayerAt(hover.LayerIndex);
    TKX_CalendarRow *row = layer && hover.Row > 0 ? layer->GetRow(hover.Row) : nullptr;
    if (input.HoverBar) {
        // The main bar of the row decides, not the bar that was hit. A double click on any bar in
        // the row of a group or multi bar thus opens or closes it, and in other rows the hit bar
        // goes to OnBarDblClicked.
        TKX_BarNode *main = row && row->HasBars() ? row->GetMainBar() : nullptr;
        if (main && (main->Kind == bkGroup || main->Kind == bkMulti)) {
            m_chart.d->m_document->DocumentChanged();
            // The former state is put back rather than painting simply switched on, so a caller
            // that had already suspended it keeps its suspension.
            const bool wasSuspended = m_chart.PaintSuspended();
            m_chart.SetPaintSuspended(true);
            main->SetExpand(!main->Expand);
            m_chart.SetPaintSuspended(wasSuspended);
            m_chart.Invalidate();
        } else if (m_chart.OnBarDblClicked) {
            m_chart.OnBarDblClicked(input.HoverBar);
        }
    } else if (input.HoverLabel && m_chart.OnModifyLabel) {
        TKX_Label *label = input.HoverLabel;
        m_chart.OnModifyLabel(label);
        m_chart.d->m_paintBox->update();
    }
    const bool plain = !(modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
    if (input.Mode == M::Idle && !input.HoverBar && plain && row && m_chart.OnDocumentRowDblClicked)
        m_chart.OnDocumentRowDblClicked(row, hover.LayerIndex);
}

void TKX_ChartMouse::HandleMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos)
{
    using M = TKX_ChartEditMode;
    TKX_ChartInputState &input = m_chart.d->m_input;
    // Read before the timer is stopped, since the Idle case below needs it to recognize a click.
    // The timers stop ahead of every return, so neither outlives the release.
    const bool held = m_chart.d->m_holdTimer.isActive();
    m_chart.d->m_holdTimer.stop();
    m_autoScroll.stop();
    if (!m_chart.d->m_document || m_chart.d->m_document->IsUpdating() ||
        (m_chart.d->m_rows.ActiveLayer() && !m_chart.d->m_rows.ActiveLayer()->Enabled) ||
        button != Qt::LeftButton)
        return;
    if (input.HeldBarGone()) {
        CancelMouseAction();
        return;
    }
    if (input.Mode == M::PressEmpty) {
        // Held long enough it draws a bar over the pressed day; else it was a click.
        if (m_chart.d->m_tickCount > 20) {
            // More than 20 ticks is the same limit as the 21 in HandleMouseMove. The switch below
            // then commits the range, which still covers only the pressed date.
            input.Mode = M::RangeSelect;
        } else {
            m_chart.d->m_tickTimer.stop();
            input.Mode = M::Idle;
        }
        m_chart.d->m_tickCount = 0;
    }
    input.EdgeSide = 0;
    pos.setX(std::max(pos.x(), 0));
    pos.setY(std::max(pos.y(), 1));
    if (m_chart.Display().ShowDateHint())
        ReportHint(DayHintText(PointerDate(pos.x())));
    // Ctrl decides again between moving and copying.
    input.Mode = MoveOrCopy(input.Mode, modifiers);

    switch (input.Mode) {
    case M::RangeSelect: {
        TDateTime pointer = PointerDate(pos.x());
        if (pointer == 0)
            pointer = input.PressDate;
        // The handler is told before the bar exists, while the mode is still RangeSelect.
        if (m_chart.OnSelectEnd)
            m_chart.OnSelectEnd(PressedRow(), input.PressDate, pointer);
        CommitRange();
        // CommitRange reads the held entry and NewStart, so they may be cleared only after it.
        input.SetMovedBar({});
        input.NewStart = 0;
        input.TargetRow = 0;
        input.SelectedAtPress.clear();
        m_chart.Invalidate();
        return;
    }
    case M::FrameSelect:
    case M::RowRangeSelect:
    case M::ZoomRectangle:
    case M::ShapeFrame:
    case M::LabelFrame:
        CommitFrame(pos);
        break;
    case M::MovingBar:
    case M::MovingSelection:
    case M::CopyingBar:
    case M::CopyingSelection:
        // The proposal is weighed again from the plan as it is now (its bars read afresh).
        if (pos != m_lastPos || input.PointerMoved)
            DragBars(pos, modifiers);
        CommitBarDrag();
        break;
    case M::SizingStart:
    case M::SizingEnd:
        // The drag is brought to the release position first, so that the commit does not work with
        // that of the last move.
        DragStretch(pos);
        CommitStretch();
        break;
    case M::LabelMove:
    case M::LabelResize:
        DragLabel(pos);
        CommitLabel();
        break;
    case M::JoinMulti:
    case M::JoinGroup:
    case M::SiGeTarget:
        CommitJoin(pos);
        break;
    case M::Idle:
        // A click on a bar before its hold time: the bar and its row are chosen (at the press).
        if (held && input.MovedBar()) {
            input.SetMovedBar({});
            m_chart.Table().UpdateGridRows();
        }
        break;
    default:
        break;
    }
    // Once the release is handled there is nothing left to cancel, so the selection of the press
    // is forgotten.
    input.SelectedAtPress.clear();
    // A mode that is still active after its commit keeps its held bar and frame; only a return to
    // Idle clears them.
    if (input.Mode == M::Idle) {
        input.SetMovedBar({});
        input.DraggedLabel = nullptr;
        input.DragFrame = QRect(-1, 0, 0, 0);
        m_chart.Invalidate();
    }
}

// ---- the pointer beyond the paint box and the press timing ------------------------------------

int TKX_ChartMouse::PointerOutsideSide(QPoint globalPos) const
{
    // The result is 0 inside, 1 right, 2 below, 3 left and 4 above.
    if (!m_chart.d->m_document)
        return 0;
    // The paint box lies below the ruler: the pointer's y less the ruler's height against the
    // box's client rectangle mapped through the chart.
    const QPoint origin = m_chart.mapToGlobal(QPoint(0, 0));
    const int x = globalPos.x() - origin.x();
    // With the chart's top at 250 and a ruler 40 high, a global y of 300 becomes 10 within the
    // paint box.
    const int y = globalPos.y() - m_chart.d->m_ruler->height() - origin.y();
    const int right = m_chart.d->m_paintBox->width();
    const int bottom = m_chart.d->m_paintBox->height();
    int side = 0;
    // The later tests win at the corners: beyond both right and bottom gives 2, left of and above
    // the box gives 4. Pixel 0 already counts as outside on the left and at the top, while a
    // position equal to the width or height still counts as inside.
    if (x <= 0)
        side = 3;
    if (y <= 0)
        side = 4;
    if (x > right)
        side = 1;
    if (y > bottom)
        side = 2;
    return side;
}

// Measures how long a press on an empty place is held. Each press sets the count back to zero, and
// moves and the release compare it with the limit that turns the press into a range.
void TKX_ChartMouse::CountTick()
{
    ++m_chart.d->m_tickCount;
}
