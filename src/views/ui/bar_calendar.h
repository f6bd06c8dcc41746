#pragma once

#include "calendar/date_ruler_host.h"
#include "document/charthost/chart_host.h"
#include "document/core/link_type.h"
#include "foundation/koord_bitmap_list.h"
#include "foundation/ui/flicker_free_paint_box.h"
#include "views/bar_snapshot.h"
#include "views/chart_cursor.h"
#include "views/chart_marks.h"
#include "views/grid_line.h"
#include "views/numbering.h"
#include "views/zoom_history.h"

#include <QPoint>
#include <QRect>
#include <QTimer>

#include <functional>
#include <memory>
#include <set>
#include <vector>

class TKX_PlanPainter;
class TKX_AdvStringGrid;
class TKX_ChartCommands;
class TKX_TableCoupling;

class TKX_BarDocument;
class TKX_BarNode;
class TKX_CalendarField;
class TKX_CalendarLayer;
class TKX_CalendarRow;
class TKX_ColBookList;
class TKX_DateRuler;
class TKX_DateRulerModel;
class TKX_DayList;
class TKX_Label;
class TKX_RowBookList;
class TphScrollBox;
struct TKX_DayNode;

// What lies under the pointer in the chart: the document row and layer, the bar with the zone
// of the bar, or the label with its handle, and the cursor that shows it. The press handler
// chooses the edit mode from this result alone.
struct TKX_ChartHover {
    int Row = 0;         // document row; 0 when the pointer is over no row
    int LayerIndex = -1; // layer of that row; -1 when none
    TKX_BarNode *Bar = nullptr;
    TKX_BarZone Zone = TKX_BarZone::None;
    TKX_Label *Label = nullptr;
    int LabelHandle = -1; // 0-8 on a label (see TKX_LabelHandle), -1 otherwise
    // The row accepts the selection of a join or SiGe mode (the pointer is a drop target).
    bool DropTarget = false;
    TKX_ChartCursor Cursor = ccDefault;
};

// The interactive bar chart of one plan: the bars, links, labels and background shapes of a plan
// document over a date ruler, in a scroll box. It is the document's chart host (canvas,
// activity table, text measuring and running interaction in one object) and the chart of its
// date ruler. It zooms (the day width, with a history), scrolls by days and rows, paints the
// plan in one or two passes, and knows what lies under the pointer.
class TKX_BarCalendar : public TFlickerFreePaintBox,
                        public TKX_ChartHost,
                        public TKX_ChartCanvas,
                        public TKX_ActivityTable,
                        public TKX_TextMeasuring,
                        public TKX_ChartInteraction,
                        public TKX_RulerChart
{
    Q_OBJECT
public:
    explicit TKX_BarCalendar(QWidget *parent = nullptr);
    ~TKX_BarCalendar() override;

    // ---- chart host roles -------------------------------------------------------------------
    TKX_ChartCanvas &Canvas() override { return *this; }
    // The activity table role: the table coupling once a table is coupled, else the chart's own
    // rows (the chosen rows and the current row that the row commands work on).
    TKX_ActivityTable &Table() override;
    TKX_TextMeasuring &Measuring() override { return *this; }
    TKX_ChartInteraction &Interaction() override { return *this; }

    // ---- binding ----------------------------------------------------------------------------
    TKX_BarDocument *BarDocument() const { return m_document; }
    // Binds the chart to the document (its calendar and day list, layer 0 active); null
    // unbinds it.
    void SetBarDocument(TKX_BarDocument *document);
    TKX_RulerDocument *RulerDocument() const override;
    void RulerDaysRebuilt() override;

    // ---- the activity table -------------------------------------------------------------------
    TKX_TableCoupling &TableCoupling() const { return *m_table; }
    TKX_AdvStringGrid *AdvStringGrid() const;
    // Couples the table beside the chart (null forgets it); see TKX_TableCoupling.
    void SetAdvStringGrid(TKX_AdvStringGrid *grid);

    // ---- owned parts ------------------------------------------------------------------------
    TKX_DateRuler *DateRuler() const { return m_ruler; }
    TKX_DateRulerModel &Ruler() const;
    TFlickerFreePaintBox *PaintBox() const { return m_paintBox; }
    TphScrollBox *ScrollBox() const { return m_scrollBox; }
    TKX_GridLine &DayLine() { return m_dayLine; }
    TKX_GridLine &WeekLine() { return m_weekLine; }
    TKX_GridLine &MonthLine() { return m_monthLine; }
    TKX_GridLine &RowLine() { return m_rowLine; }
    TKX_GridLine &BoldLayerLine() { return m_boldLayerLine; }
    TKX_GridLine &HourLine() { return m_hourLine; }
    TKX_GridLine &HalfHourLine() { return m_halfHourLine; }
    TKX_GridLine &QuotHourLine() { return m_quotHourLine; }
    TKX_Numbering &RowNumbering() { return m_numbering; }
    // The commands part: the command tables and the commands.
    TKX_ChartCommands &Commands() const { return *m_commands; }
    const TKX_ZoomHistory &ZoomHistory() const { return m_zoomHistory; }
    // The coordination symbols drawn so far, by their texts.
    TKX_KoordBitmapList &KoordBitmaps() { return m_koordBitmaps; }
    // The node-cell marks the table draws (open and closed multi and group bars, notes, the
    // health-and-safety mark).
    const QImage &MarkBitmap(TKX_ChartMark mark) const { return m_marks.Mark(mark); }
    int TickCount() const { return m_tickCount; }
    void CountTick() { ++m_tickCount; }

    // ---- properties -------------------------------------------------------------------------
    TColor ChartColor() const { return m_color; }
    void SetChartColor(TColor color);
    TColor ColorWeekend() const;
    void SetColorWeekend(TColor color);
    TColor ColorBankHoliday() const;
    void SetColorBankHoliday(TColor color);
    TColor ColorInfoDay() const;
    void SetColorInfoDay(TColor color);
    TColor ColorHoliday() const;
    void SetColorHoliday(TColor color);
    bool ShowNonWorkingDays() const { return m_showNonWorkingDays; }
    void SetShowNonWorkingDays(bool show);
    bool ShowNonWorkingHours() const { return m_showNonWorkingHours; }
    // Passed to the date ruler (whole days of 24 hours); does not repaint.
    void SetShowNonWorkingHours(bool show);
    bool ShowToday() const { return m_showToday; }
    void SetShowToday(bool show);
    bool ShowDateHint() const { return m_showDateHint; }
    void SetShowDateHint(bool show);
    bool ShowElapsedTime() const { return m_showElapsedTime; }
    void SetShowElapsedTime(bool show);
    bool StandardPaintMode() const { return m_standardPaintMode; }
    void SetStandardPaintMode(bool standard);
    bool StartAtWHours() const { return m_startAtWHours; }
    // Also the bound document's working-start option.
    void SetStartAtWHours(bool start);
    TKX_DateRulerStyle VisibleRulers() const { return m_visibleRulers; }
    // The ruler shows the month, week and day rows of the set; with a table coupled,
    // OnDateRulerChanged tells the new ruler height less the table's header row.
    void SetVisibleRulers(TKX_DateRulerStyle rulers);
    bool Flat() const { return m_flat; }
    // Ruler, chart and scroll box drawn flat (the scroll box only where the platform has flat
    // scroll bars).
    void SetFlat(bool flat);
    bool BuffBarColor() const { return m_buffBarColor; }
    void SetBuffBarColor(bool hatched) { m_buffBarColor = hatched; }
    void SetBufferColor(TColor color) { m_bufferColor = color; }
    QString CurrencyString;
    // Stored for the document window; the chart reads neither of the two.
    enum TKX_IntelliPan : quint8 { gipVertical, gipHorizontal, gipBoth, gipNone };
    TKX_IntelliPan IntelliPan = gipVertical;
    bool IntelliZoom = false;
    // The images of the layers; stored, the chart draws nothing with them.
    QObject *LayerImageList = nullptr;
    bool MergeRows = false;
    int LevelIndent = 0;
    bool NewBarStartsAfterAbove = true;
    bool HierarchicalNumberingOn = false;
    QString CalendarFontText = QStringLiteral("Arial;8;clBlack;");
    bool CriticalChainOn = false;
    bool LongestWaysOn = false;
    bool KeepColumnWidths = false;

    // ---- events -----------------------------------------------------------------------------
    std::function<void(TKX_PaintState state)> OnPaint;
    std::function<void(Qt::KeyboardModifiers, int x, int y, TDateTime date)> OnMouseMove;
    std::function<void(TKX_CalendarRow *row, TDateTime start, TDateTime current)> OnSelectMove;
    std::function<void(TKX_CalendarRow *row, TDateTime start, TDateTime end)> OnSelectEnd;
    std::function<void(int oldTopRow, int newTopRow)> OnTopRowChange;
    std::function<void(const QString &hint)> OnHintChange;
    std::function<void(int column, const QString &text)> DebugProc;
    std::function<void(const std::vector<TKX_BarNode *> &bars)> OnSelectBarNode;
    std::function<void(double newZoom)> OnZoomChanged;
    std::function<void(int newHeight)> OnDateRulerChanged;
    std::function<void(TKX_CalendarRow *row, int layerIndex)> OnDocumentRowClicked;
    std::function<void(TKX_CalendarRow *row, int layerIndex)> OnDocumentRowDblClicked;
    std::function<void(TDateTime minDate, TDateTime &toDate, bool &cancel)> OnTerminChange;
    std::function<void(const std::vector<TKX_BarNode *> &bars, TKX_BarNode *focused)> OnSettingChange;
    std::function<void(TColor &color)> OnColorChange;
    std::function<void(TKX_Label *&label)> OnModifyLabel;
    // A bar's child would go to a row that another bar of that layer holds.
    std::function<void(TKX_CalendarRow *row, int layerIndex, int &action)> OnBarNodeSiblingError;
    // The table's current cell moved: the main bar's value shown in that cell, null for a row
    // without bars.
    std::function<void(TKX_CalendarField *value)> OnFontChanged;
    std::function<void()> OnStartEditCell;
    std::function<void()> OnEndEditCell;

    // ---- row mapping (one rule with the document) --------------------------------------------
    // Table row of a document row on a layer; 0 without a document.
    int GridRowOf(int row, int layerIndex) const;
    // Document row of a table row; 1 without a document, 0 for the header row.
    int DocumentRowOf(int gridRow) const;
    // The table row of the count-th visible row of the active layer (0: the first row).
    int GridRowOfVisibleRow(int count) const;
    // Visible rows of the active layer from row 1 through the row at the top table row.
    int VisibleRowsToTop() const;
    int TopGridRow() const { return m_topRow; }
    // True while the chart moves its rows and the table's with them.
    bool IsScrolling() const { return m_scrolling; }

    // ---- days and time slots ----------------------------------------------------------------
    // The day's rectangle at a scroll position (top 0, bottom the scroll box's client height);
    // rect stays as it is without a document.
    void DayRect(const TKX_DayNode &day, int scrollPos, QRect &rect) const;
    int SlotsPerDay(const TKX_DayNode &day, int unit) const;
    bool IsNonWorkingSlot(const TKX_DayNode &day, int slot, int unit) const;
    int FirstShownSlot(const TKX_DayNode &day, int unit) const;
    bool IsShownSlot(const TKX_DayNode &day, int slot, int unit) const;
    void SlotRect(const TKX_DayNode &day, int slot, QRect &rect, int unit, int scrollPos) const;
    // The side of the paint box the pointer (screen coordinates) lies beyond: 0 inside, 1
    // right, 2 below, 3 left, 4 above (later tests win).
    int PointerOutsideSide(QPoint globalPos) const;

    // ---- zoom and scrolling -----------------------------------------------------------------
    double ZoomFactor() const { return m_zoomFactor; }
    void SetZoomFactor(double width) override;
    void UpdateScrollBars() override;
    void ZoomIn();
    void ZoomOut();
    void ZoomAll();
    void ZoomExtents();
    void ZoomSelected();
    void ZoomPrevious(int index = -1);
    void ZoomDays();
    void ZoomHours();
    void ZoomHalfHours();
    void ZoomQuarterHours();
    // Zooms to the dragged rectangle (left and right in paint-box pixels, left <= right).
    void ZoomToRectangle(int left, int right);
    void ShowPeriodStart();
    void ScrollToBar(TKX_BarNode *bar) override;
    void JumpToBookmarks(const TKX_ColBookList *dates, const TKX_RowBookList *rows);
    int HorizontalScrollPosition() const override;
    void SetHorizontalScrollPosition(int position) override;
    int VerticalScrollPosition() const;
    void SetVerticalScrollPosition(int position) override;
    void ScrollBoxChange(TKX_ScrollAxis axis) override;
    void RepaintVisibleArea() override;

    // ---- hit tests --------------------------------------------------------------------------
    // The visible row of a visible layer whose band holds row-space y (top inclusive, bottom
    // exclusive); null without one. Logarithmic in the number of rows.
    TKX_CalendarRow *RowAtY(int &layerIndex, int y) const;
    TKX_CalendarRow *RowAtY(int y) const override;
    int RowNumberAtY(int &layerIndex, int y) const;
    int TopRowOffset() const override;
    // What lies under a paint-box client point with the modifiers held; also sets the hover bar
    // and label.
    TKX_ChartHover HoverTest(QPoint point, Qt::KeyboardModifiers modifiers);
    // The edit mode a left press at the point chooses (from the hover result of that point).
    TKX_ChartEditMode PressEditMode(const TKX_ChartHover &hover, Qt::KeyboardModifiers modifiers);
    TKX_BarNode *HoverBar() const { return m_hoverBar; }
    void SetHoverBar(TKX_BarNode *bar) { SetPopupBar(bar); }
    TKX_Label *HoverLabel() const { return m_hoverLabel; }
    void StartZoomRectangle(bool on);
    bool ZoomRectangleArmed() const { return m_zoomRectangleArmed; }
    // True when a time row asked for (64 hour, 128 half hour, 256 quarter hour) is shown and the
    // day width reaches its threshold.
    bool IsHourRulerShown(int flags) const;
    static bool IsWithin(double center, double value, double tolerance);
    // The cursor now shown by the paint box.
    TKX_ChartCursor CurrentCursor() const { return m_cursor; }
    void SetEditMode(TKX_ChartEditMode mode) { m_editMode = mode; }
    void CancelMouseAction();

    // ---- painting ---------------------------------------------------------------------------
    void PaintChart(QPainter &painter);
    void Repaint() override;
    void Invalidate() override;
    void InvalidateArea(const QRect &rect) override;
    void SetPaintSuspended(bool suspended) override;
    bool PaintSuspended() const { return m_paintSuspended; }
    void BeginUpdate() override;
    void EndUpdate() override;
    void DrawFocusFrame(QPainter &painter, int left, int top, int right, int bottom) const;
    void DrawTargetFrame(QPainter &painter, int row, TColor color, int layerIndex, TDateTime end,
                         TDateTime start) const;
    // The dotted red frame of the label being placed or moved.
    void DrawLabelFrame(QPainter &painter, int row, bool ownRect, TDateTime date) const;

    // ---- chart canvas role ------------------------------------------------------------------
    std::optional<TKX_DateRulerStyle> RulerStyle() const override;
    bool BuffersHatched() const override { return m_buffBarColor; }
    TColor BufferColor() const override { return m_bufferColor; }
    const QImage *CompletedMilestonePicture() const override { return &m_marks.CheckMark(); }
    // Marks (or clears) the critical chain of the active layer and repaints.
    void MarkCriticalChain(bool on) override;
    void MarkLongestWays(bool on) override { LongestWaysOn = on; }
    int PaintBoxWidth() const override;
    int PaintBoxHeight() const override;
    TKX_CalendarLayer *ActiveLayer() const override { return m_activeLayer; }
    void SetActiveLayer(TKX_CalendarLayer *layer) override { m_activeLayer = layer; }

    // ---- activity table role (rows without a coupled table; see Table()) --------------------
    void SetTopGridRow(int gridRow) override;
    void SetGridRowsLocked(bool locked) override { m_gridRowsLocked = locked; }
    int TableVisibleRowCount() const override { return m_visibleTableRows; }
    bool GridRowsLocked() const { return m_gridRowsLocked; }
    // Table rows shown at once (the coupled table's count, kept by UpdateScrollBars).
    int VisibleTableRows() const { return m_visibleTableRows; }
    // The table rows chosen in the row-number column and the current table row. Until a table
    // is coupled to the chart, the chart keeps them itself, so that the row commands work on
    // the rows chosen through SelectGridRow.
    int TableRowCount() const override;
    int TableCurrentRow() const override { return m_currentGridRow; }
    void SetTableCurrentRow(int gridRow) override { m_currentGridRow = gridRow; }
    TKX_CalendarRow *CurrentRowObject() const override;
    bool IsFixedCellSelected(int gridRow) const override { return m_chosenGridRows.count(gridRow) > 0; }
    void ClearGridSelection(int from, int to) override;
    void SelectGridRow(int gridRow, bool chosen = true);
    const std::set<int> &ChosenGridRows() const { return m_chosenGridRows; }

    // ---- chosen rows, the table's popup, navigation, snapshot --------------------------------
    // Runs the commands part's row insertion.
    void InsertRowsAtSelection() override;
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
    bool JoinPending() const { return m_joinPending; }
    void SetJoinPending(bool pending) { m_joinPending = pending; }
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
    TKX_BarSnapshot &Snapshot() { return m_snapshot; }

    // ---- text measuring role ----------------------------------------------------------------
    int CanvasTextHeight(const QString &text, const QFont &font) const override;
    int CanvasTextWidth(const QString &text) const override;
    void SetCanvasFontStyle(int styleBits) override;
    int SlotsPerDay(TDateTime day, TKX_DaySlot slot) const override;
    // Renders a rich (RTF) or plain text into the rectangle, with an inner margin of 2 pixels
    // at 96 dpi.
    void DrawRichText(const QString &text, QPainter &painter, const QRect &rect) override;

    // ---- interaction role -------------------------------------------------------------------
    TKX_ChartEditMode EditMode() const override { return m_editMode; }
    TKX_BarNode *DraggedBar() const override { return m_movedBar; }
    void ResetDragOffset() override { m_dragShift = 0; }
    int DragShift() const { return m_dragShift; }
    void SetPopupBar(TKX_BarNode *bar) override { m_hoverBar = bar; }
    void BeginBusy() override;
    void EndBusy() override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ScrollToFirstVisibleDay(TDateTime target);
    TDateTime FirstVisibleDate() const;

    TKX_DayList *Days() const;
    const TKX_DayNode *FirstDay() const;
    int ClientWidthWithBar() const;
    TKX_CalendarLayer *LayerAt(int index) const;
    void SetPaintBoxCursor(TKX_ChartCursor cursor);
    void ClampHorizontalPosition();
    void AfterZoomCommand();
    // Zooms to a width taken from the first day's thresholds and shows the period's start.
    void ZoomToFixedWidth(double (*width)(const std::array<double, 9> &limits));
    void ZoomToDates(TDateTime first, TDateTime last, bool withTable);
    void ShowRowsWithBars();
    int BarBandTop(const TKX_BarNode &bar, int &bottom) const;
    // The date of the day under a paint-box x (at the unit under it while a time row is shown).
    TDateTime PointerDate(int x) const;
    // Modes 20 and 1: a press on an empty place of a row, held or dragged into a date range, and
    // the new bar over that range at the release.
    void StartRange(const TKX_ChartHover &hover, TKX_BarNode *undated);
    void DragRange(QPoint pos);
    TKX_BarNode *CommitRange();
    // The row of the press on an empty place (the pressed layer's), null when none.
    TKX_CalendarRow *PressedRow() const;
    void HandleMouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, QPoint pos);
    // Fires OnHintChange when the hint differs from the one reported last (empty included).
    void ReportHint(const QString &hint);
    void HandleMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos);
    void HandleMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos);

    // Painters; pass 0 behind, 1 in front, 2 the one pass of the standard mode.
    struct PaintFrame;
    void PaintRowBackgrounds(QPainter &painter, const PaintFrame &frame, TKX_PaintState state, int pass,
                             bool testOrder);
    void PaintAfterPaintRows(QPainter &painter, const PaintFrame &frame, int pass);
    void PaintRowLines(QPainter &painter, const PaintFrame &frame, int pass);
    void PaintDayShading(QPainter &painter, const PaintFrame &frame, int pass);
    void PaintElapsedTime(QPainter &painter, const PaintFrame &frame, int pass);
    void PaintColumnBookmarks(QPainter &painter, const PaintFrame &frame, int pass);
    void PaintTimeGrid(QPainter &painter, const PaintFrame &frame, int pass);
    void PaintShapes(QPainter &painter, const PaintFrame &frame, int pass);
    void PaintBars(QPainter &painter, const PaintFrame &frame, int pass);
    void PaintLabels(QPainter &painter, int pass, bool leaderLines);
    void PaintLinks(QPainter &painter);
    void PaintFeedback(QPainter &painter);
    void PaintShapePreview(QPainter &painter) const;
    void FillSlots(QPainter &painter, const TKX_DayNode &day, int unit, int slotCount, int scrollPos);
    void TimeLines(QPainter &painter, const TKX_DayNode &day, const QRect &rect, int unit, int slotCount,
                   TKX_GridLine &line);
    template <typename Visit> void WalkRows(const PaintFrame &frame, Visit visit) const;

    TKX_BarDocument *m_document = nullptr;
    std::unique_ptr<TKX_RulerDocument> m_rulerDocument;
    // The document painter of the paint running now: bars first, then the links touching them.
    std::unique_ptr<TKX_PlanPainter> m_planPainter;
    std::unique_ptr<TKX_TableCoupling> m_table;
    TphScrollBox *m_scrollBox = nullptr;
    TKX_DateRuler *m_ruler = nullptr;
    TFlickerFreePaintBox *m_paintBox = nullptr;
    QTimer m_holdTimer;
    QTimer m_tickTimer;
    int m_tickCount = 0;

    TKX_GridLine m_dayLine;
    TKX_GridLine m_weekLine;
    TKX_GridLine m_monthLine;
    TKX_GridLine m_rowLine;
    TKX_GridLine m_boldLayerLine;
    TKX_GridLine m_hourLine;
    TKX_GridLine m_halfHourLine;
    TKX_GridLine m_quotHourLine;
    TKX_Numbering m_numbering;
    std::unique_ptr<TKX_ChartCommands> m_commands;
    TKX_ZoomHistory m_zoomHistory;
    TKX_KoordBitmapList m_koordBitmaps;
    TKX_BarSnapshot m_snapshot;
    std::set<int> m_chosenGridRows;
    int m_currentGridRow = 1;
    bool m_joinPending = false;
    TKX_ChartMarks m_marks;

    TColor m_color = 0xFFFFFF;
    bool m_showNonWorkingDays = true;
    bool m_showNonWorkingHours = false;
    bool m_showToday = true;
    bool m_showDateHint = true;
    bool m_showElapsedTime = false;
    bool m_flat = false;
    bool m_standardPaintMode = false;
    bool m_startAtWHours = true;
    bool m_buffBarColor = false;
    TColor m_bufferColor = 0;
    TKX_DateRulerStyle m_visibleRulers = 511;
    bool m_gridRowsLocked = false;
    bool m_paintSuspended = false;
    int m_updateDepth = 0;
    int m_busyDepth = 0;

    double m_zoomFactor = 0;
    int m_topRow = 1;
    int m_visibleTableRows = 0;
    int m_dragShift = 0;
    bool m_scrolling = false;
    TKX_CalendarLayer *m_activeLayer = nullptr;

    // Interaction state.
    TKX_ChartEditMode m_editMode = TKX_ChartEditMode::Idle;
    TKX_ChartCursor m_cursor = ccDefault;
    TKX_BarNode *m_hoverBar = nullptr;
    TKX_Label *m_hoverLabel = nullptr;
    TKX_Label *m_draggedLabel = nullptr;
    TKX_BarNode *m_linkSource = nullptr;
    TKX_BarNode *m_movedBar = nullptr;
    QPoint m_pressPoint;
    QPoint m_currentPoint;
    QPoint m_linkStart; // content coordinates
    QRect m_dragFrame{-1, 0, 0, 0};
    TDateTime m_pressDate = 0;
    TDateTime m_newStart = 0;
    TDateTime m_newEnd = 0;
    int m_targetRow = 0;
    int m_targetLayer = 0;
    bool m_zoomRectangleArmed = false;
    int m_pressRow = 0;
    int m_pressLayer = -1;
    QString m_hint;
};
