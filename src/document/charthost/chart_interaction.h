#pragma once

#include "foundation/busy_feedback.h"
#include "foundation/types.h"

class TKX_BarNode;
class TKX_CalendarRow;

// The chart's edit mode: what the running mouse interaction does. Stored as the byte the chart
// keeps; values the document does not name pass through unchanged.
enum class TKX_ChartEditMode : quint8 {
    Idle = 0,
    RangeSelect = 1,
    Pointing = 2, // a link line from a bar
    MovingBar = 3,
    MovingSelection = 4,
    SizingStart = 5,
    SizingEnd = 6,
    CopyingBar = 7,
    CopyingSelection = 8,
    FrameSelect = 9,
    RowRangeSelect = 10,
    ZoomRectangle = 11,
    RowBookmarkDrag = 14,
    ShapeFrame = 16,
    ShapeTool = 17,
    JoinMulti = 18,
    JoinGroup = 19,
    PressEmpty = 20,
    LabelMove = 21,
    LabelFrame = 22,
    RulerDrag = 23,
    LabelTool = 24,
    SiGeTarget = 25,
    LabelResize = 26,
};

// How the current table selection came about.
enum class TKX_SelectionState : quint8 {
    RowsChosen = 0,   // rows chosen in the row-number column
    CellChosen = 1,   // a data cell chosen
    RowsExtended = 2, // rows extended, a click into a cell, a release in the chart
    CellEditing = 3,  // a data cell chosen while a cell is being edited
    FrameStarted = 4, // a selection frame started in the chart
};

// What the plan document asks of the chart's running interaction (drags, selection, the
// busy feedback of long operations). Every operation has a neutral default, which is also the
// answer of a document without a chart: no interaction runs.
class TKX_ChartInteraction : public virtual TKX_BusyFeedback
{
public:
    virtual ~TKX_ChartInteraction() = default;

    virtual TKX_ChartEditMode EditMode() const { return TKX_ChartEditMode::Idle; }
    // How far the running drag has moved the dragged bars vertically (pixels, accumulated); the
    // drag frames are drawn that much below the bars' rectangles from before the drag.
    virtual int VerticalDragOffset() const { return 0; }
    // A bar whose move ended resets the vertical drag offset.
    virtual void ResetDragOffset() {}
    // Start date for a new bar in the row (0: none proposed).
    virtual TDateTime DefaultStartDate(TKX_CalendarRow *) const { return 0; }
    // Set by a bar while its OnBarChange handler runs.
    virtual void SetInBarChange(bool) {}
    // True while the chart selects many bars at once (all of a layer, or a dragged rectangle).
    virtual bool IsBulkSelecting() const { return false; }
    // Bars move row marks along only in RowsChosen.
    virtual TKX_SelectionState SelectionState() const { return TKX_SelectionState::RowsChosen; }
    // True when the chart reports selected bars to a handler.
    virtual bool HasSelectBarNodeHandler() const { return false; }
    virtual void SetPopupBar(TKX_BarNode *) {}
    // The plan is about to read its bars anew (undo, redo, a reload): a running drag ends as Esc
    // ends it, before the bars it shows go.
    virtual void EndInteraction() {}
};
