#pragma once

#include "document/charthost/chart_interaction.h"
#include "views/chart_cursor.h"

#include <QPoint>
#include <QRect>
#include <QString>

class TKX_Label;

// The input and drag state of the chart: what the running mouse interaction does (the edit
// mode), where it was pressed, what it drags and where to, the bar and label under the pointer,
// and the busy feedback of long operations. It answers the document's interaction role; the
// chart's mouse handlers write it, its painters read it.
class TKX_ChartInputState : public TKX_ChartInteraction
{
public:
    // ---- interaction role -------------------------------------------------------------------
    TKX_ChartEditMode EditMode() const override { return Mode; }
    TKX_BarNode *DraggedBar() const override { return MovedBar; }
    void ResetDragOffset() override { DragShift = 0; }
    void SetPopupBar(TKX_BarNode *bar) override { HoverBar = bar; }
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
    TKX_BarNode *LinkSource = nullptr;
    TKX_BarNode *MovedBar = nullptr;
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

private:
    int m_busyDepth = 0;
};
