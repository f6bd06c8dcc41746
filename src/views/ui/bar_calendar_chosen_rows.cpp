// The chart's table rows chosen while no table is coupled, the table's popup and current cell,
// the marks shown again after a command or after the plan was read again, navigation by days,
// weeks, months and years, and the bar snapshot of the dialogs that edit the live plan.

#include "views/ui/adv_string_grid.h"
#include "views/ui/bar_calendar.h"
#include "views/ui/bar_calendar_impl.h"
#include "views/ui/chart_commands.h"

#include "calendar/day_list.h"
#include "calendar/day_node.h"
#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/bars/calendar_field.h"
#include "document/bars/calendar_field_list.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/calendar_row.h"
#include "document/scheduling/critical_chain.h"
#include "foundation/clock.h"
#include "foundation/conversion_helpers.h"
#include "foundation/date_helpers.h"
#include "foundation/ui/ph_scroll_box.h"

#include <algorithm>
#include <cmath>

// ---- marks after a command and after the plan was read again ---------------------------------

void TKX_BarCalendar::MarkShownChains()
{
    // Both switches are only read here. With a switch off nothing is called, so this method
    // repeats marks and never takes any away.
    if (CriticalChainOn)
        d->m_canvas.MarkCriticalChain(true);
    if (TKX_CalendarLayer *active = d->m_document ? d->m_document->GetActiveLayer() : nullptr) {
        if (LongestWaysOn)
            TKX_CriticalChain(*active).MarkLongestWays(true);
    }
}

void TKX_BarCalendar::ShowPlanReadAgain()
{
    // The bars were read anew: the one under the pointer is gone, and so are the marks.
    d->m_input.SetPopupBar(nullptr);
    // The popup bar is dropped before this check, so the pointer to a bar that no longer exists
    // goes even when no plan is left.
    if (!d->m_document)
        return;
    MarkShownChains();
    // The row chosen before stands for another row now: the current row is the one chosen.
    Table().ClearGridSelection(-1, -1);
    // Has to follow the clearing, which could otherwise take away the row just chosen.
    ChooseCurrentGridRow();
    // The outline numbers of the bars read anew.
    Table().UpdateRowNumbers();
    UpdateScrollBars();
    Invalidate();
    d->m_paintBox->setFocus();
}

// ---- table rows chosen without a coupled table ----------------------------------------------

void TKX_BarCalendar::SelectGridRow(int gridRow, bool chosen)
{
    // The set of chosen rows is updated without a range check and also without a grid. It is the
    // record the commands read; the grid below only mirrors it.
    if (chosen)
        d->m_ownRows.Chosen().insert(gridRow);
    else
        d->m_ownRows.Chosen().erase(gridRow);
    // Row 0 is the heading. With a RowCount() of 10 the rows 1 to 9 are passed on.
    if (TKX_AdvStringGrid *grid = AdvStringGrid(); grid && gridRow >= 1 && gridRow < grid->RowCount())
        grid->SetRowSelect(gridRow, chosen);
}

// Turns the chosen table rows into selected bars of the active layer and returns the lowest row
// number among them. 99999 means that no row qualified, which callers use as the test for an empty
// choice.
int TKX_BarCalendar::SelectBarsOfSelectedRows()
{
    int lowest = 99999;
    if (!d->m_document)
        return lowest;
    TKX_CalendarLayer *active = d->m_document->GetActiveLayer();
    for (int g : d->m_ownRows.Chosen()) {
        TKX_CalendarRow *row = d->m_document->GetRowAtGridRow(g);
        if (!row || row->Layer() != active || !row->HasBars())
            continue;
        TKX_BarNode *main = row->GetMainBar();
        if (!main)
            continue;
        // Bars of these two kinds are deselected, not just passed over, and do not count for the
        // result. If rows 3, 5 and 8 are chosen and row 3 holds an undated bar, the result is 5.
        if (main->Kind == bkCoordination || main->Kind == bkUndated) {
            main->SetSelected(false);
            continue;
        }
        if (!main->Selected)
            main->SetSelected(true);
        // The row's number within its layer, not the grid row g. A bar that was selected before
        // counts as well.
        lowest = std::min(lowest, row->RowNum());
    }
    return lowest;
}

void TKX_BarCalendar::InsertRowsAtSelection()
{
    d->m_commands->InsertRows();
}

// Adds the table's current row to the chosen ones and leaves the others chosen. A current row
// outside the table, or one chosen already, changes nothing.
void TKX_BarCalendar::ChooseCurrentGridRow()
{
    const int current = Table().TableCurrentRow();
    if (current >= 1 && current < Table().TableRowCount() && d->m_ownRows.Chosen().count(current) == 0)
        SelectGridRow(current);
}

// ---- the table's popup and current cell ------------------------------------------------------

void TKX_BarCalendar::ChooseRowForPopup(int gridRow)
{
    // A row that is already chosen keeps the whole choice. With rows 3 to 6 chosen, a popup on row
    // 4 changes nothing here, while one on row 9 first deselects the bars of all layers.
    if (!d->m_document || gridRow < 1 || d->m_ownRows.Chosen().count(gridRow) > 0)
        return;
    if (TKX_AdvStringGrid *grid = AdvStringGrid()) {
        // The passive selection colours: a row chosen for its popup, not bars selected.
        grid->SetSelectionColor(QColor(0xff, 0xff, 0xe1));
        grid->SetSelectionTextColor(Qt::black);
        grid->SelectionRTFKeep = true;
    }
    for (const auto &layer : d->m_document->Layers())
        layer->Bars().DeselectAll();
    Table().ClearGridSelection(-1, -1);
    Invalidate();
    SelectGridRow(gridRow);
}

void TKX_BarCalendar::OpenTablePopup(int gridRow, QPoint screen)
{
    if (!d->m_document || gridRow < 1)
        return;
    TKX_CalendarLayer *active = d->m_document->GetActiveLayer();
    TKX_CalendarRow *row = d->m_document->GetRowAtGridRow(gridRow);
    if (!active || !row)
        return;
    // A row of another layer stands for the active layer's row of the same number.
    if (row->Layer() != active) {
        // gridRow is replaced together with row, so that the current row, the choice and the
        // popup's data all refer to the active layer.
        gridRow = d->m_rows.GridRowOf(row->RowNum(), active->Index());
        row = active->GetRow(row->RowNum());
        if (!row)
            return;
    }
    Table().SetTableCurrentRow(gridRow);
    ChooseRowForPopup(gridRow);
    TKX_PopupCaptionList &rowCommands = d->m_commands->RowCommands();
    // A bar left from an earlier popup must not linger, since PopupBar is what stands in when no
    // row is chosen.
    if (rowCommands.OnPopup)
        rowCommands.PopupBar = nullptr;
    TKX_PopupCaptionList &editCommands = d->m_commands->EditCommands();
    if (editCommands.OnPopup) {
        // The handler receives only the screen position, so the popup's fields are filled before
        // the call. A row without bars gives a null bar but still passes its bookmark.
        editCommands.PopupBar = row->HasBars() ? row->GetMainBar() : nullptr;
        editCommands.PopupRowBookMark = row->BookMark;
        editCommands.PopupValue = 0;
        editCommands.PopupColBookMark = nullptr;
        editCommands.OnPopup(screen.x(), screen.y());
    }
}

void TKX_BarCalendar::CurrentCellChanging(int col, int gridRow)
{
    // Grid row 0 holds the headings and has no plan row behind it.
    if (!d->m_document || gridRow <= 0)
        return;
    TKX_CalendarField *value = nullptr;
    const TKX_CalendarRow *row = d->m_document->GetRowAtGridRow(gridRow);
    if (TKX_BarNode *main = row && row->HasBars() ? row->GetMainBar() : nullptr) {
        // The heading of the column is the display name of the field, so the cell's column leads
        // to the bar's value through its text.
        value = main->FieldValues().FindByDisplayName(Table().TableCellText(col, 0));
        // Size 0 stands for no size of its own. The calendar's size is filled in while name,
        // colour and style stay; if the font text cannot be read, the size remains 0.
        if (value && value->FontSize() == 0) {
            TKX_Font calendarFont;
            if (TextToFont(calendarFont, CalendarFontText))
                value->SetFont(value->FontName(), calendarFont.Size, value->FontColor(), value->FontStyle());
        }
    }
    // Also called with null, which tells the listener that the cell has no field.
    if (OnFontChanged)
        OnFontChanged(value);
}

// ---- navigation -----------------------------------------------------------------------------

TDateTime TKX_BarCalendar::FirstVisibleDate() const
{
    const TKX_DayList *days = d->m_timeGrid.Days();
    if (!days || days->IsEmpty())
        return 0;
    // The check for an empty list above keeps Count() - 1 from falling below 0, which std::clamp
    // does not allow as an upper bound.
    const int index = std::clamp(days->IndexOfPixel(HorizontalScrollPosition()), 0, days->Count() - 1);
    return days->GetDay(index)->Date;
}

void TKX_BarCalendar::ScrollToFirstVisibleDay(TDateTime target)
{
    const TKX_DayList *days = d->m_timeGrid.Days();
    if (!days)
        return;
    const int maximum = d->m_scrollBox->HorzScrollBar().Max();
    // The inner std::max keeps the upper bound at 0 or more, even if the scroll bar reports a
    // negative maximum.
    SetHorizontalScrollPosition(std::clamp(days->DateToPixel(false, target), 0, std::max(0, maximum)));
    ScrollBoxChange(TKX_ScrollAxis::Horizontal);
}

void TKX_BarCalendar::NavToday(int dayCount)
{
    const TKX_DayList *days = d->m_timeGrid.Days();
    if (!days || days->IsEmpty())
        return;
    const TDateTime now = ClockNow();
    TDateTime target = now;
    // 0 means the present moment and does nothing when that lies outside the plan's days. Another
    // count moves on from the first visible day, so 7 goes a week ahead and -7 a week back.
    if (dayCount == 0) {
        if (now < days->GetStartDateTime() || now > days->GetEndDateTime())
            return;
    } else {
        target = FirstVisibleDate() + dayCount;
    }
    int position = days->DateToPixel(false, target);
    // For today some space is left before the present moment: half a zoom factor in pixels with
    // the hour ruler, otherwise five days.
    if (dayCount == 0) {
        if (d->m_timeGrid.IsHourRulerShown(448))
            position = days->DateToPixel(false, now) - int(std::lround(d->m_timeGrid.ZoomFactor() / 2));
        else
            position = days->DateToPixel(false, now - 5);
    }
    // Near the first day the space subtracted can lead below 0.
    SetHorizontalScrollPosition(std::max(0, position));
    ScrollBoxChange(TKX_ScrollAxis::Horizontal);
}

void TKX_BarCalendar::NavWeeks(int weeks)
{
    // Dates count in days, so -2 weeks adds -14.
    if (d->m_timeGrid.Days())
        ScrollToFirstVisibleDay(FirstVisibleDate() + 7.0 * weeks);
}

void TKX_BarCalendar::NavMonths(int months)
{
    // Months differ in length, so the step is a calendar step and not a fixed number of days.
    if (d->m_timeGrid.Days())
        ScrollToFirstVisibleDay(IncMonthClamped(months, FirstVisibleDate()));
}

void TKX_BarCalendar::NavYears(int years)
{
    if (d->m_timeGrid.Days())
        ScrollToFirstVisibleDay(IncMonthClamped(12 * years, FirstVisibleDate()));
}

// ---- snapshot -------------------------------------------------------------------------------

void TKX_BarCalendar::SaveSnapshot()
{
    if (d->m_document)
        d->m_snapshot.SaveSnapshot(*d->m_document);
}

void TKX_BarCalendar::RestoreSnapshot()
{
    if (d->m_document)
        d->m_snapshot.RestoreSnapshot(*d->m_document);
}

void TKX_BarCalendar::MarkSnapshotStale()
{
    // Takes the pointer as it is, null included, whereas saving and restoring need a document to
    // refer to.
    d->m_snapshot.MarkSnapshotStale(d->m_document);
}
