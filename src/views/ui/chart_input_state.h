#pragma once

#include "document/charthost/chart_interaction.h"
#include "document/commands/drag_commands.h"
#include "views/chart_cursor.h"

#include <QPoint>
#include <QRect>
#include <QString>

#include <functional>
#include <optional>

#include <vector>

class TKX_ColBookMark;
class TKX_Label;

// A bar a drag holds: its layer's index and its serial number, not its address. The drag finds
// it in the plan each time it reads it, so a bar that went meanwhile (an undo or a reload read
// every bar anew, a command freed it) is found no more instead of being read after it was freed.
struct TKX_HeldBar {
    int Layer = -1;
    double Serial = 0;
    static TKX_HeldBar Of(const TKX_BarNode *bar);
    bool IsHeld() const { return Layer >= 0; }
};

// The input and drag state of the chart: what the running mouse interaction does (the edit
// mode), where it was pressed, what it drags and where to, the bar and label under the pointer,
// and the busy feedback of long operations. It answers the document's interaction role; the
// chart's mouse handlers write it, its painters read it.
class TKX_ChartInputState : public TKX_ChartInteraction
{
public:
    // ---- interaction role -------------------------------------------------------------------
    TKX_ChartEditMode EditMode() const override { return Mode; }
    void ResetDragOffset() override { DragShift = 0; }
    void SetPopupBar(TKX_BarNode *bar) override { HoverBar = bar; }
    TDateTime DefaultStartDate(TKX_CalendarRow *row) const override
    {
        return row && DefaultStart ? DefaultStart(*row) : 0;
    }
    // The chart's answer for DefaultStartDate (it knows the first day in view).
    std::function<TDateTime(const TKX_CalendarRow &)> DefaultStart;
    // The plan is about to read its bars anew: the chart ends the running drag as Esc does.
    void EndInteraction() override
    {
        if (OnEndInteraction)
            OnEndInteraction();
    }
    std::function<void()> OnEndInteraction;
    // The chart's lookup of a held bar in its plan (null when the bar is there no more).
    std::function<TKX_BarNode *(const TKX_HeldBar &)> FindBar;
    // A wait cursor over the application while any busy scope runs (nestable).
    void BeginBusy() override;
    void EndBusy() override;
    int BusyDepth() const { return m_busyDepth; }

    // Forgets the running drag: no edit mode, nothing moved, linked or framed, no target row
    // and no new range. The pointer's bar and label stay.
    void CancelDrag();

    // ---- the state ----------------------------------------------------------------------------
    TKX_ChartEditMode Mode = TKX_ChartEditMode::Idle;
    // The cursor the paint box shows now.
    TKX_ChartCursor Cursor = ccDefault;
    TKX_BarNode *HoverBar = nullptr;
    TKX_Label *HoverLabel = nullptr;
    TKX_Label *DraggedLabel = nullptr;
    // The first bar of a link line, and the bar moved, copied or stretched (or whose undated
    // row a range fills); null when none is held or the held one is gone.
    TKX_BarNode *LinkSource() const { return Find(m_linkSource); }
    void SetLinkSource(const TKX_HeldBar &held) { m_linkSource = held; }
    TKX_BarNode *MovedBar() const { return Find(m_movedBar); }
    void SetMovedBar(const TKX_HeldBar &held) { m_movedBar = held; }
    // A bar was held and is gone: the drag that held it cannot go on.
    bool HeldBarGone() const
    {
        return (m_movedBar.IsHeld() && !MovedBar()) || (m_linkSource.IsHeld() && !LinkSource());
    }
    TKX_BarNode *Find(const TKX_HeldBar &held) const
    {
        return held.IsHeld() && FindBar ? FindBar(held) : nullptr;
    }
    QPoint PressPoint;
    QPoint CurrentPoint;
    QPoint LinkStart; // content coordinates
    QRect DragFrame{-1, 0, 0, 0};
    TDateTime PressDate = 0;
    TDateTime NewStart = 0;
    TDateTime NewEnd = 0;
    int TargetRow = 0;
    int TargetLayer = 0;
    // How far the rows scrolled under the running drag (pixels, for one repaint).
    int DragShift = 0;
    // The next left drag zooms to its rectangle.
    bool ZoomRectangleArmed = false;
    int PressRow = 0;
    int PressLayer = -1;
    // The hint reported last.
    QString Hint;

    // ---- a drag of bars ---------------------------------------------------------------------
    // The bar's start and end less the pointer date at the press (whole days for a selection).
    TDateTime StartOffset = 0;
    TDateTime EndOffset = 0;
    // The date under the pointer now.
    TDateTime PointerDate = 0;
    // Which axes a drag changes: 3 undecided, 1 dates only, 0 rows only, 2 both (Alt); the
    // decided value is kept for the end of Alt.
    int AxisLock = 3;
    int DecidedLock = 3;
    // Rows between the press and the pointer while the selection is dragged.
    int RowDelta = 0;
    // What the running drag of bars proposes (its preview is the target frame from NewStart,
    // NewEnd, TargetRow and TargetLayer); the release hands it to the document's command.
    plan_commands::DragProposal Proposal;
    // The hint shown before the proposal was first refused (its reason stands there meanwhile).
    std::optional<QString> HintBeforeRefusal;
    // The pointer left the press point since the press (the release commits only then).
    bool PointerMoved = false;
    // Side of the paint box the pointer lies beyond during a drag: 0 inside, 1 right, 2 below,
    // 3 left, 4 above.
    int EdgeSide = 0;
    // ---- a date bookmark dragged in the ruler ----------------------------------------------
    TKX_ColBookMark *DraggedColBook = nullptr;
    // The release asks whether to delete the bookmark: it was pressed and has not moved.
    bool AskDeleteColBook = false;
    // The day's date the ruler drag started on or last moved to.
    TDateTime RulerDragDate = 0;

    // The bars selected before the press, which a cancelled drag selects again.
    std::vector<TKX_HeldBar> SelectedAtPress;
    // The label's place before its drag (row, offset in the row, date, width, height).
    int LabelRow = 0;
    int LabelOffset = 0;
    TDateTime LabelDate = 0;
    int LabelWidth = 0;
    int LabelHeight = 0;
    // The handle of the label being dragged (0-8, see TKX_LabelHandle) and the pointer's place
    // on it at the press (date and pixels from its top).
    int LabelHandle = 8;
    TDateTime LabelDateOffset = 0;
    int LabelYOffset = 0;
    // The label's place the drag proposes (paint-box client pixels).
    QRect LabelFrame;
    // Set while the key handler replays a mouse move.
    bool SyntheticMove = false;

private:
    int m_busyDepth = 0;
    TKX_HeldBar m_movedBar;
    TKX_HeldBar m_linkSource;
};
