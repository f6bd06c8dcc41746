#pragma once

#include "document/core/link_type.h"
#include "foundation/koord_bitmap_list.h"
#include "foundation/ui/flicker_free_paint_box.h"
#include "views/bar_snapshot.h"
#include "views/chart_cursor.h"
#include "views/chart_marks.h"
#include "views/grid_line.h"
#include "views/numbering.h"
#include "views/popup_caption_list.h"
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
#include <QTimer>

#include <functional>
#include <memory>
#include <set>
#include <vector>

class TKX_PlanPainter;
class TKX_AdvStringGrid;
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

// The parameters of the chaining command (code 25) when its sender carries them: the link type
// and whether each bar links to the next (forward) or to the one before.
class TKX_LinkedObject : public QObject
{
public:
    TKX_LinkType LinkType = TKX_LinkType::EndStart;
    bool Forward = true;
};

// The interactive bar chart of one plan: the bars, links, labels and background shapes of a plan
// document over a date ruler, in a scroll box. The widget owns the parts that do the work — the
// row mapping shared with the table (Rows), the time grid and zoom factor (TimeGrid), the zoom
// commands (Zoom), the painting (Painter), the mouse handling (Mouse) and its input and drag
// state (Input), the text measuring (Measuring) — and the parts that answer the document's
// chart-host roles (Host) and the date ruler's chart role. It scrolls by days and rows.
class TKX_BarCalendar : public TFlickerFreePaintBox
{
    Q_OBJECT
public:
    explicit TKX_BarCalendar(QWidget *parent = nullptr);
    ~TKX_BarCalendar() override;

    // ---- chart host roles -------------------------------------------------------------------
    // The chart as its document sees it; each role is answered by a part.
    TKX_ChartHost &Host() { return m_host; }
    TKX_ChartCanvas &Canvas() { return m_canvas; }
    // The activity table role: the table coupling once a table is coupled, else the chart's own
    // rows (the chosen rows and the current row that the row commands work on).
    TKX_ActivityTable &Table();
    TKX_ChartOwnRows &OwnRows() { return m_ownRows; }
    TKX_TextMeasuring &Measuring() { return m_measurer; }

    // ---- binding ----------------------------------------------------------------------------
    TKX_BarDocument *BarDocument() const { return m_document; }
    // Binds the chart to the document (its calendar and day list, layer 0 active); null
    // unbinds it.
    void SetBarDocument(TKX_BarDocument *document);
    TKX_RulerDocument *RulerDocument() const;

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
    // The five command tables: edit, chart, row, grouping and ruler commands.
    TKX_PopupCaptionList &EditCommands() { return m_editCommands; }
    TKX_PopupCaptionList &ChartCommands() { return m_chartCommands; }
    TKX_PopupCaptionList &RowCommands() { return m_rowCommands; }
    TKX_PopupCaptionList &GroupCommands() { return m_groupCommands; }
    TKX_PopupCaptionList &RulerCommands() { return m_rulerCommands; }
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

    // ---- row mapping (one rule with the document, shared with the table) ---------------------
    TKX_ChartRowMap &Rows() { return m_rows; }
    const TKX_ChartRowMap &Rows() const { return m_rows; }
    // Makes a table row the chart's top row (OnTopRowChange first, then the vertical scroll bar).
    void SetTopGridRow(int gridRow);

    // ---- the pointer ------------------------------------------------------------------------
    // The side of the paint box the pointer (screen coordinates) lies beyond: 0 inside, 1
    // right, 2 below, 3 left, 4 above (later tests win).
    int PointerOutsideSide(QPoint globalPos) const;

    // ---- zoom and scrolling -----------------------------------------------------------------
    // The days, their time slots and the zoom factor with its history.
    TKX_ChartTimeGrid &TimeGrid() { return m_timeGrid; }
    const TKX_ChartTimeGrid &TimeGrid() const { return m_timeGrid; }
    void SetZoomFactor(double width);
    void UpdateScrollBars();
    // The zoom commands.
    TKX_ChartZoom &Zoom() { return m_zoom; }
    void ScrollToBar(TKX_BarNode *bar);
    void JumpToBookmarks(const TKX_ColBookList *dates, const TKX_RowBookList *rows);
    int HorizontalScrollPosition() const;
    void SetHorizontalScrollPosition(int position);
    int VerticalScrollPosition() const;
    void SetVerticalScrollPosition(int position);
    void ScrollBoxChange(TKX_ScrollAxis axis);
    void RepaintVisibleArea();

    // ---- hit tests --------------------------------------------------------------------------
    TKX_CalendarRow *RowAtY(int y) const { return m_rows.RowAtY(y); }
    int TopRowOffset() const;
    // The mouse part: what lies under the pointer, the mode a press chooses, the drags.
    TKX_ChartMouse &Mouse() { return m_mouse; }
    // The input and drag state: edit mode, pointer, hover bar and label, the running drag.
    TKX_ChartInputState &Input() { return m_input; }
    const TKX_ChartInputState &Input() const { return m_input; }

    // ---- painting ---------------------------------------------------------------------------
    TKX_ChartPainter &Painter() { return m_painter; }
    void Repaint();
    void Invalidate();
    void InvalidateArea(const QRect &rect);
    void SetPaintSuspended(bool suspended);
    bool PaintSuspended() const { return m_paintSuspended; }
    void BeginUpdate();
    void EndUpdate();

    // ---- chart canvas role ------------------------------------------------------------------
    std::optional<TKX_DateRulerStyle> RulerStyle() const;
    bool BuffersHatched() const { return m_buffBarColor; }
    TColor BufferColor() const { return m_bufferColor; }
    const QImage &CheckMarkBitmap() const { return m_marks.CheckMark(); }
    // Marks (or clears) the critical chain of the active layer and repaints.
    void MarkCriticalChain(bool on);
    void MarkLongestWays(bool on) { LongestWaysOn = on; }
    int PaintBoxWidth() const;
    int PaintBoxHeight() const;
    TKX_CalendarLayer *ActiveLayer() const { return m_rows.ActiveLayer(); }
    void SetActiveLayer(TKX_CalendarLayer *layer) { m_rows.SetActiveLayer(layer); }

    // ---- rows chosen without a coupled table (see OwnRows()) -----------------------------------
    // Chooses (or unchooses) a table row, in the coupled table too.
    void SelectGridRow(int gridRow, bool chosen = true);
    const std::set<int> &ChosenGridRows() const { return m_ownRows.Chosen(); }

    // ---- commands (the five command tables' handlers) ----------------------------------------
    // Clipboard and deletion.
    void CutBars(QObject *sender);
    void CopyBars(QObject *sender);
    void PasteBars(QObject *sender);
    void DeleteBars(QObject *sender);
    void DeleteSelectedRows(QObject *sender);
    void DeleteBarsOnly(QObject *sender);
    // Chooses exactly the active layer's rows of the bars (or rows) of the list and deletes
    // them as DeleteSelectedRows does.
    void DeleteRowsOfBars(const std::vector<TKX_BarNode *> *bars, const std::vector<int> &rows = {});
    // Rows.
    void InsertRowsAtSelection();
    void InsertDocumentRows(int row, int extra);
    // The table's current row is chosen when it is not (after rows were inserted or deleted).
    void ChooseCurrentGridRow();
    // Selects the main bars of the chosen table rows; the smallest document row of a selected
    // bar, 99999 when none.
    int SelectBarsOfSelectedRows();
    // Grouping.
    void StartMultiJoin(QObject *sender);
    void StartGroupJoin(QObject *sender);
    void StartSiGeJoin(QObject *sender);
    void UngroupSelected(QObject *sender);
    void SiGeUngroup(QObject *sender);
    bool CanUngroupFrom(int kind);
    bool CanGroupInto();
    // A right click on table row gridRow (screen point): the row of the active layer with that
    // number becomes the current, selected row, and the edit table's popup context (its main
    // bar and row bookmark) is set and its OnPopup fired at the point.
    void OpenTablePopup(int gridRow, QPoint screen);
    // The table's current cell moves to (col, gridRow): OnFontChanged with the main bar's value
    // shown there (taking the calendar font's size when it has none yet).
    void CurrentCellChanging(int col, int gridRow);
    // The table waits for the target bar of a join (the table's join flag).
    bool JoinPending() const { return m_joinPending; }
    // Dates, navigation and bar settings.
    void MoveDates(QObject *sender);
    void JumpToBar(QObject *sender);
    void SetBarColor(QObject *sender);
    void AddRowBookmark(QObject *sender);
    void ChainSelectedBars(QObject *sender);
    void ShowBarSettings(QObject *sender);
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


protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void SelectCurrentRowWhenNoneSelected(TKX_CalendarLayer &active);
    // After a paste: the table rows of the pasted rows chosen as one block and brought into view.
    void ShowPastedRows(const std::vector<TKX_BarNode *> &pasted);
    void RegisterCommands();
    // False (and the user told why) when the plan may not be changed.
    bool CanChangePlan() const;
    // After a command that changed the rows: critical chain and longest ways when on, the
    // groupings, the rows, the bookmark and shape lists.
    void RefreshTail();
    // The critical chain and the longest ways of the active layer marked when they are shown.
    void MarkShownChains();
    void ScrollToFirstVisibleDay(TDateTime target);
    TDateTime FirstVisibleDate() const;
    void StartJoin(TKX_ChartEditMode mode);
    // Frees the main bar of every selected row of the layer that holds bars (its cells
    // cleared, a closed group opened first so that its children keep rows of their own);
    // coordination bars stay when asked. True when any bar went.
    bool FreeMainBarsOfSelectedRows(TKX_CalendarLayer &layer, bool keepCoordination);

    int ClientWidthWithBar() const;
    TKX_CalendarLayer *LayerAt(int index) const;
    void SetPaintBoxCursor(TKX_ChartCursor cursor);
    void ClampHorizontalPosition();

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
    TKX_PopupCaptionList m_editCommands;
    TKX_PopupCaptionList m_chartCommands;
    TKX_PopupCaptionList m_rowCommands;
    TKX_PopupCaptionList m_groupCommands;
    TKX_PopupCaptionList m_rulerCommands;
    TKX_KoordBitmapList m_koordBitmaps;
    TKX_BarSnapshot m_snapshot;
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
    bool m_paintSuspended = false;
    int m_updateDepth = 0;

    TKX_ChartRowMap m_rows;

    TKX_ChartInputState m_input;
    TKX_ChartTimeGrid m_timeGrid;
    TKX_ChartTextMeasurer m_measurer{m_timeGrid};
    TKX_ChartOwnRows m_ownRows{*this};
    TKX_ChartCanvasRole m_canvas{*this};
    TKX_ChartRulerRole m_rulerRole{*this};
    TKX_ChartHostRole m_host{*this};
    TKX_ChartPainter m_painter{*this};
    TKX_ChartZoom m_zoom{*this};
    TKX_ChartMouse m_mouse{*this};
    // The painting, zoom and mouse parts work on the chart's state as it stands.
    friend class TKX_ChartPainter;
    friend class TKX_ChartZoom;
    friend class TKX_ChartMouse;
};
