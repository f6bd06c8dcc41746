#pragma once

#include "document/core/link_type.h"
#include "foundation/ui/flicker_free_paint_box.h"
#include "views/chart_cursor.h"
#include "views/chart_marks.h"
#include "views/ui/chart_events.h"
#include "views/ui/chart_input_state.h"
#include "views/ui/chart_mouse.h"
#include "views/ui/chart_painter.h"
#include "views/ui/chart_roles.h"
#include "views/ui/chart_row_map.h"
#include "views/ui/chart_text_measurer.h"
#include "views/ui/chart_time_grid.h"
#include "views/ui/chart_zoom.h"

#include <QPoint>
#include <QRect>

#include <memory>
#include <set>

class TKX_AdvStringGrid;
class TKX_BarDocument;
class TKX_BarNode;
class TKX_BarSnapshot;
class TKX_CalendarField;
class TKX_CalendarLayer;
class TKX_CalendarRow;
class TKX_ChartCommands;
class TKX_ColBookList;
class TKX_DateRuler;
class TKX_DateRulerModel;
class TKX_DayList;
class TKX_Label;
class TKX_GridLine;
class TKX_KoordBitmapList;
class TKX_Numbering;
class TKX_RowBookList;
class TKX_TableCoupling;
class TphScrollBox;
struct TKX_DayNode;

// The interactive bar chart of one plan: the bars, links, labels and background shapes of a plan
// document over a date ruler, in a scroll box. The widget owns the parts that do the work — the
// row mapping shared with the table (Rows), the time grid and zoom factor (TimeGrid), the zoom
// commands (Zoom), the painting (Painter), the mouse handling (Mouse) and its input and drag
// state (Input), the text measuring (Measuring) — and the parts that answer the document's
// chart-host roles (Host) and the date ruler's chart role. It scrolls by days and rows.
class TKX_BarCalendar : public TFlickerFreePaintBox, public TKX_ChartEvents, public TKX_ChartStoredOptions
{
    Q_OBJECT
public:
    explicit TKX_BarCalendar(QWidget *parent = nullptr);
    ~TKX_BarCalendar() override;
    // The chart's events, not the paint box signals of the same names.
    using TKX_ChartEvents::OnMouseMove;
    using TKX_ChartEvents::OnPaint;

    // ---- chart host roles -------------------------------------------------------------------
    // The chart as its document sees it; each role is answered by a part.
    TKX_ChartHost &Host();
    TKX_ChartCanvas &Canvas();
    // The activity table role: the table coupling once a table is coupled, else the chart's own
    // rows (the chosen rows and the current row that the row commands work on).
    TKX_ActivityTable &Table();
    TKX_ChartOwnRows &OwnRows();
    TKX_TextMeasuring &Measuring();

    // ---- binding ----------------------------------------------------------------------------
    TKX_BarDocument *BarDocument() const;
    // Binds the chart to the document (its calendar and day list, layer 0 active); null
    // unbinds it.
    void SetBarDocument(TKX_BarDocument *document);
    TKX_RulerDocument *RulerDocument() const;

    // ---- the activity table -------------------------------------------------------------------
    TKX_TableCoupling &TableCoupling() const;
    TKX_AdvStringGrid *AdvStringGrid() const;
    // Couples the table beside the chart (null forgets it); see TKX_TableCoupling.
    void SetAdvStringGrid(TKX_AdvStringGrid *grid);

    // ---- owned parts ------------------------------------------------------------------------
    TKX_DateRuler *DateRuler() const;
    TKX_DateRulerModel &Ruler() const;
    TFlickerFreePaintBox *PaintBox() const;
    TphScrollBox *ScrollBox() const;
    TKX_GridLine &DayLine();
    TKX_GridLine &WeekLine();
    TKX_GridLine &MonthLine();
    TKX_GridLine &RowLine();
    TKX_GridLine &BoldLayerLine();
    TKX_GridLine &HourLine();
    TKX_GridLine &HalfHourLine();
    TKX_GridLine &QuotHourLine();
    TKX_Numbering &RowNumbering();
    // The commands part: the command tables and the commands.
    TKX_ChartCommands &Commands() const;
    // The coordination symbols drawn so far, by their texts.
    TKX_KoordBitmapList &KoordBitmaps();
    // The node-cell marks the table draws (open and closed multi and group bars, notes, the
    // health-and-safety mark).
    const QImage &MarkBitmap(TKX_ChartMark mark) const;
    int TickCount() const;
    void CountTick();

    // ---- properties -------------------------------------------------------------------------
    TColor ChartColor() const;
    void SetChartColor(TColor color);
    TColor ColorWeekend() const;
    void SetColorWeekend(TColor color);
    TColor ColorBankHoliday() const;
    void SetColorBankHoliday(TColor color);
    TColor ColorInfoDay() const;
    void SetColorInfoDay(TColor color);
    TColor ColorHoliday() const;
    void SetColorHoliday(TColor color);
    bool ShowNonWorkingDays() const;
    void SetShowNonWorkingDays(bool show);
    bool ShowNonWorkingHours() const;
    // Passed to the date ruler (whole days of 24 hours); does not repaint.
    void SetShowNonWorkingHours(bool show);
    bool ShowToday() const;
    void SetShowToday(bool show);
    bool ShowDateHint() const;
    void SetShowDateHint(bool show);
    bool ShowElapsedTime() const;
    void SetShowElapsedTime(bool show);
    bool StandardPaintMode() const;
    void SetStandardPaintMode(bool standard);
    bool StartAtWHours() const;
    // Also the bound document's working-start option.
    void SetStartAtWHours(bool start);
    TKX_DateRulerStyle VisibleRulers() const;
    // The ruler shows the month, week and day rows of the set; with a table coupled,
    // OnDateRulerChanged tells the new ruler height less the table's header row.
    void SetVisibleRulers(TKX_DateRulerStyle rulers);
    bool Flat() const;
    // Ruler, chart and scroll box drawn flat (the scroll box only where the platform has flat
    // scroll bars).
    void SetFlat(bool flat);
    bool BuffBarColor() const;
    void SetBuffBarColor(bool hatched);
    void SetBufferColor(TColor color);

    // ---- row mapping (one rule with the document, shared with the table) ---------------------
    TKX_ChartRowMap &Rows();
    const TKX_ChartRowMap &Rows() const;
    // Makes a table row the chart's top row (OnTopRowChange first, then the vertical scroll bar).
    void SetTopGridRow(int gridRow);

    // ---- the pointer ------------------------------------------------------------------------
    // The side of the paint box the pointer (screen coordinates) lies beyond: 0 inside, 1
    // right, 2 below, 3 left, 4 above (later tests win).
    int PointerOutsideSide(QPoint globalPos) const;

    // ---- zoom and scrolling -----------------------------------------------------------------
    // The days, their time slots and the zoom factor with its history.
    TKX_ChartTimeGrid &TimeGrid();
    const TKX_ChartTimeGrid &TimeGrid() const;
    void SetZoomFactor(double width);
    void UpdateScrollBars();
    // The zoom commands.
    TKX_ChartZoom &Zoom();
    void ScrollToBar(TKX_BarNode *bar);
    void JumpToBookmarks(const TKX_ColBookList *dates, const TKX_RowBookList *rows);
    int HorizontalScrollPosition() const;
    void SetHorizontalScrollPosition(int position);
    int VerticalScrollPosition() const;
    void SetVerticalScrollPosition(int position);
    void ScrollBoxChange(TKX_ScrollAxis axis);
    void RepaintVisibleArea();

    // ---- hit tests --------------------------------------------------------------------------
    TKX_CalendarRow *RowAtY(int y) const;
    int TopRowOffset() const;
    // The mouse part: what lies under the pointer, the mode a press chooses, the drags.
    TKX_ChartMouse &Mouse();
    // The input and drag state: edit mode, pointer, hover bar and label, the running drag.
    TKX_ChartInputState &Input();
    const TKX_ChartInputState &Input() const;

    // ---- painting ---------------------------------------------------------------------------
    TKX_ChartPainter &Painter();
    void Repaint();
    void Invalidate();
    void InvalidateArea(const QRect &rect);
    void SetPaintSuspended(bool suspended);
    bool PaintSuspended() const;
    void BeginUpdate();
    void EndUpdate();

    // ---- chart canvas role ------------------------------------------------------------------
    std::optional<TKX_DateRulerStyle> RulerStyle() const;
    bool BuffersHatched() const;
    TColor BufferColor() const;
    const QImage &CheckMarkBitmap() const;
    // Marks (or clears) the critical chain of the active layer and repaints.
    void MarkCriticalChain(bool on);
    void MarkLongestWays(bool on) { LongestWaysOn = on; }
    int PaintBoxWidth() const;
    int PaintBoxHeight() const;
    TKX_CalendarLayer *ActiveLayer() const;
    void SetActiveLayer(TKX_CalendarLayer *layer);

    // ---- rows chosen without a coupled table (see OwnRows()) -----------------------------------
    // Chooses (or unchooses) a table row, in the coupled table too.
    void SelectGridRow(int gridRow, bool chosen = true);
    const std::set<int> &ChosenGridRows() const;

    // ---- chosen rows, the table's popup, navigation, snapshot --------------------------------
    // Runs the commands part's row insertion.
    void InsertRowsAtSelection();
    // The table's current row is chosen when it is not (after rows were inserted or deleted).
    void ChooseCurrentGridRow();
    // Selects the main bars of the chosen table rows; the smallest document row of a selected
    // bar, 99999 when none.
    int SelectBarsOfSelectedRows();
    // A right click on table row gridRow (screen point): the row of the active layer with that
    // number becomes the current, selected row, and the edit table's popup context (its main
    // bar and row bookmark) is set and its OnPopup fired at the point.
    void OpenTablePopup(int gridRow, QPoint screen);
    // The table's current cell moves to (col, gridRow): OnFontChanged with the main bar's value
    // shown there (taking the calendar font's size when it has none yet).
    void CurrentCellChanging(int col, int gridRow);
    // The table waits for the target bar of a join (the table's join flag).
    bool JoinPending() const;
    void SetJoinPending(bool pending);
    // The critical chain and the longest ways of the active layer marked when they are shown.
    void MarkShownChains();
    // Navigation.
    void NavToday(int days);
    void NavWeeks(int weeks);
    void NavMonths(int months);
    void NavYears(int years);
    // Snapshot for the dialogs that edit the live plan.
    void SaveSnapshot();
    void RestoreSnapshot();
    // After the plan was read again (Undo, Redo): the bar under the pointer is forgotten, the
    // critical chain and the longest ways are marked again when they are shown, the table's
    // current row is the one chosen row, and the chart takes the focus.
    void ShowPlanReadAgain();
    void MarkSnapshotStale();
    TKX_BarSnapshot &Snapshot();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ScrollToFirstVisibleDay(TDateTime target);
    TDateTime FirstVisibleDate() const;

    int ClientWidthWithBar() const;
    TKX_CalendarLayer *LayerAt(int index) const;
    void SetPaintBoxCursor(TKX_ChartCursor cursor);
    void ClampHorizontalPosition();

    struct Impl;
    std::unique_ptr<Impl> d;
    // The parts work on the chart's state as it stands.
    friend class TKX_ChartPainter;
    friend class TKX_ChartZoom;
    friend class TKX_ChartMouse;
};
