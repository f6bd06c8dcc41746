#pragma once

#include "document/charthost/chart_interaction.h"
#include "views/chart_cursor.h"

#include <QPoint>
#include <QString>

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
    explicit TKX_ChartMouse(TKX_BarCalendar &chart) : m_chart(chart) {}

    // What lies under a paint-box client point with the modifiers held; also sets the hover bar
    // and label.
    TKX_ChartHover HoverTest(QPoint point, Qt::KeyboardModifiers modifiers);
    // The edit mode a left press at the point chooses (from the hover result of that point).
    TKX_ChartEditMode PressEditMode(const TKX_ChartHover &hover, Qt::KeyboardModifiers modifiers);
    static bool IsWithin(double center, double value, double tolerance);
    void CancelMouseAction();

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

    TKX_BarCalendar &m_chart;
};
