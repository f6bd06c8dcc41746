#pragma once

#include "foundation/ui/flicker_free_paint_box.h"
#include "views/chart_cursor.h"
#include "views/ui/chart_events.h"

#include <memory>
#include <set>

class TKX_ActivityTable;
class TKX_AdvStringGrid;
class TKX_BarDocument;
class TKX_BarNode;
class TKX_BarSnapshot;
class TKX_CalendarLayer;
class TKX_CalendarRow;
class TKX_ChartCanvas;
class TKX_ChartCommands;
class TKX_ChartDisplay;
class TKX_ChartHost;
class TKX_ChartInputState;
class TKX_ChartMouse;
class TKX_ChartOwnRows;
class TKX_ChartPainter;
class TKX_ChartRowMap;
class TKX_ChartTimeGrid;
class TKX_ChartZoom;
class TKX_DateRuler;
class TKX_DateRulerModel;
class TKX_KoordBitmapList;
class TKX_Numbering;
class TKX_RulerDocument;
class TKX_RowLayout;
class TKX_TableCoupling;
class TKX_TextMeasuring;
class TphScrollBox;
enum class TKX_ScrollAxis : quint8;

// The interactive bar chart of one plan: the bars, links, labels and background shapes of a plan
// document over a date ruler, in a scroll box. The widget owns the parts that do the work — the
// row mapping shared with the table (Rows), the time grid and zoom factor (TimeGrid), the zoom
// commands (Zoom), the look (Display), the painting (Painter), the mouse handling (Mouse) and
// its input and drag state (Input), the text measuring (Measuring) — and the parts that answer
// the document's chart-host roles (Host) and the date ruler's chart role. It scrolls by days and
// rows.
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
    TKX_Numbering &RowNumbering();
    // The commands part: the command tables and the commands.
    TKX_ChartCommands &Commands() const;
    // The coordination symbols drawn so far, by their texts.
    TKX_KoordBitmapList &KoordBitmaps();
    // Colours, marks, ruler rows, paint mode and grid lines.
    TKX_ChartDisplay &Display();
    bool StartAtWHours() const;
    // Also the bound document's working-start option.
    void SetStartAtWHours(bool start);

    // ---- row mapping (one rule with the document, shared with the table) ---------------------
    TKX_ChartRowMap &Rows();
    const TKX_ChartRowMap &Rows() const;
    // Makes a table row the top row of the chart and the table (OnTopRowChange, the scroll bar).
    void SetTopGridRow(int gridRow);
    // The document's rows changed their heights (any of them, by any operation): chart and table
    // take them from the row layout once the operation is over.
    void RowHeightsChanged();
    // Where the rows of chart and table stand. The plan window gives the layout it owns (null:
    // the chart's own again); a coupled table reads the same one.
    TKX_RowLayout &RowLayout() const;
    void SetRowLayout(TKX_RowLayout *layout);
    // Scrolls the rows by whole rows (rows of height 0 not counted; negative: up); false when
    // the rows stand at their end already.
    bool ScrollRows(int rows);

    // ---- zoom and scrolling -----------------------------------------------------------------
    // The days, their time slots and the zoom factor with its history.
    TKX_ChartTimeGrid &TimeGrid();
    const TKX_ChartTimeGrid &TimeGrid() const;
    void SetZoomFactor(double width);
    void UpdateScrollBars();
    // The zoom commands.
    TKX_ChartZoom &Zoom();
    void ScrollToBar(TKX_BarNode *bar);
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
    // While held, the areas asked to be repainted are gathered into one, asked for at the last
    // release: a scheduling step that moves many bars marks one area, not one per bar.
    void HoldAreaInvalidation();
    void ReleaseAreaInvalidation();
    void SetPaintSuspended(bool suspended);
    bool PaintSuspended() const;
    void BeginUpdate();
    void EndUpdate();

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
    // A table row not chosen yet becomes the only chosen row, in the passive colours, with no
    // bar selected: the row a popup is opened on.
    void ChooseRowForPopup(int gridRow);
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
    void WatchRowLayout();
    void RowLayoutChanged(bool heights);
    // The vertical scroll bar shows the layout's offset and range (pixels).
    void ShowRowRange();

    struct Impl;
    std::unique_ptr<Impl> d;
    // The parts work on the chart's state as it stands.
    friend class TKX_ChartPainter;
    friend class TKX_ChartZoom;
    friend class TKX_ChartMouse;
    friend class TKX_ChartCanvasRole;
};
