#pragma once

#include "document/charthost/chart_interaction.h"
#include "views/chart_cursor.h"
#include "views/ui/chart_cursors.h"

#include <QPoint>
#include <QString>
#include <QTimer>

class TKX_BarCalendar;
class TKX_BarNode;
class TKX_CalendarRow;
class TKX_Label;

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

// The chart's mouse part: what lies under the pointer, the edit mode a press chooses from it,
// and the mouse handlers of the paint box that run a drag (moving and sizing bars, links,
// frames, labels, new bars over a date range) in the chart's input state.
class TKX_ChartMouse
{
public:
    explicit TKX_ChartMouse(TKX_BarCalendar &chart);
    // Takes the paint box's key, scroll-request and leave events and the chart's own key events
    // (once the paint box exists).
    void Wire();
    // The cursors the chart shows, made once.
    TKX_ChartCursors &Cursors() { return m_cursors; }

    // What lies under a paint-box client point with the modifiers held; also sets the hover bar
    // and label.
    TKX_ChartHover HoverTest(QPoint point, Qt::KeyboardModifiers modifiers);
    // A release in a join or grouping mode at the point: joins onto the row there.
    void CommitJoin(QPoint pos);
    // The edit mode a left press at the point chooses (from the hover result of that point).
    TKX_ChartEditMode PressEditMode(const TKX_ChartHover &hover, Qt::KeyboardModifiers modifiers);
    static bool IsWithin(double center, double value, double tolerance);
    void CancelMouseAction();
    // A command comes while the mouse drags (undo, redo, a reload, closing the plan, any command
    // of the main window): the drag ends as Esc ends it, before the command changes the bars it
    // shows. A tool that a command armed (shapes, labels, joins) stays armed.
    void EndDrag();

    void HandleMouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, QPoint pos);
    void HandleMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos);
    void HandleMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos);
    // Fires OnHintChange when the hint differs from the one reported last (empty included).
    void ReportHint(const QString &hint);
    // The side of the paint box the pointer (screen coordinates) lies beyond: 0 inside, 1
    // right, 2 below, 3 left, 4 above (later tests win).
    int PointerOutsideSide(QPoint globalPos) const;
    // The tick timer's handler: the ticks time how long a press is held.
    void CountTick();

    // ---- keys, wheel, automatic scrolling, hints (chart_keys.cpp) ----------------------------
    // A key over the chart: Esc cancels the drag; Shift or Ctrl replay the last mouse move so
    // that the link cursor or the switch between moving and copying shows at once.
    void ChartKeyDown(int key, Qt::KeyboardModifiers modifiers);
    // Scrolls one axis by delta (pixels horizontally, table rows vertically); true when it did.
    bool ChartScrollRequest(bool horizontal, int delta);
    // The side of the paint box a client point lies beyond (0 inside, 1 right, 2 below, 3 left,
    // 4 above; later tests win).
    int EdgeSideOf(QPoint pos) const;
    // One step of the automatic scrolling of a drag at the pointer (client point): horizontal
    // for ranges, stretches and moves locked to dates, vertical for moves locked to rows. A
    // timer repeats it while the pointer stays beyond an edge.
    void AutoScrollStep(QPoint pos);
    bool IsAutoScrolling() const { return m_autoScroll.isActive(); }
    // The hint of a day: its date (with the time when a time row is shown), the week, "Heute"
    // and the special day's text.
    QString DayHintText(TDateTime date) const;
    // The hint of a range being drawn: pressed row, its layer, the press and pointer dates.
    QString RangeHintText() const;
    // The hint of a pointer move outside the bar drags: the hover bar's caption, the day hint of
    // the pointer's day and the names of the row's and the day's bookmarks, one per line.
    QString PointerHintText(QPoint pos) const;

    // ---- selection shared with the table (chart_selection.cpp) -------------------------------
    // The main bars of the table's selected rows of the active layer are selected, the others
    // unselected.
    void SelectBarsFromGrid();
    // The table's current and selected row becomes the bar's row.
    void SelectBarRow(TKX_BarNode &bar);
    // Every bar of every layer unselected.
    void DeselectAllBars();

    // ---- the date ruler (chart_ruler_mouse.cpp) ---------------------------------------------
    // A left press on a day takes its date bookmark, or adds one there, to drag it; a release
    // where it was pressed asks whether to delete it.
    void RulerMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos);
    void RulerMouseMove(Qt::MouseButtons buttons, QPoint pos);
    void RulerMouseUp(QPoint pos);
    // While a date bookmark is dragged past the chart's left or right edge, the chart scrolls
    // (the automatic scrolling's timer) and the bookmark follows the day under the pointer.
    void FollowRulerEdge(QPoint rulerPos);
    void RulerDragFollows(QPoint boxPos);

    // ---- drags of bars (chart_drag.cpp) ------------------------------------------------------
    // The hold time after a press on an unselected bar has run out (or the pointer moved): the
    // bar is moved.
    void HoldTimerTimer();

private:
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

    // Modes 3, 4, 7, 8: a bar or the selection dragged; 5, 6: a bar's end stretched.
    void StartMoveSelection(TKX_BarNode &bar);
    void StartStretch(TKX_BarNode &bar, bool startSide);
    void DragBars(QPoint pos, Qt::KeyboardModifiers modifiers);
    void DragStretch(QPoint pos);
    void CommitBarDrag();
    void CommitStretch();
    // After a commit: the bars may have been read anew (a refused edit is undone), so nothing
    // of the drag is kept; the table shows the plan again.
    void AfterCommit(TKX_BarNode *selectRowOf);

    // A right press: the row (or the bar's row) is chosen and the bar's or the empty area's
    // popup opens at the press.
    void RightButtonPress(QPoint pos);
    // The second press of a double click: a group or multi bar opens or closes its children,
    // another bar is reported, a label is given to be modified, an empty row is reported.
    void DoubleClick(QPoint pos, Qt::KeyboardModifiers modifiers);

    // Modes 2, 9-11, 16, 18, 19, 21, 22, 25, 26 (chart_link_drag.cpp).
    void CompleteLink(QPoint pos);
    void CommitFrame(QPoint pos);
    void StartLabelDrag(TKX_Label &label, int handle, QPoint pos);
    void DragLabel(QPoint pos);
    void CommitLabel();

    TKX_BarCalendar &m_chart;
    TKX_ChartCursors m_cursors;
    QTimer m_autoScroll;
    QPoint m_lastPos;
    Qt::KeyboardModifiers m_lastModifiers;
};
