#pragma once

#include "calendar/date_ruler_style.h"
#include "foundation/types.h"

#include <optional>

class QImage;
class QRect;
class TKX_BarNode;
class TKX_CalendarLayer;
class TKX_CalendarRow;

// The two scroll axes of the chart.
enum class TKX_ScrollAxis : quint8 {
    Horizontal = 0,
    Vertical = 1,
};

// What the plan document asks of the chart's canvas: painting, scrolling, the layer the chart
// shows as active and the marks it draws. The chart (views library) implements it; every
// operation has a neutral default, which is also the answer of a document without a chart.
class TKX_ChartCanvas
{
public:
    virtual ~TKX_ChartCanvas() = default;

    // ---- painting ---------------------------------------------------------------------------
    // Repaints the paint box at once.
    virtual void Repaint() {}
    // Marks the paint box for repainting.
    virtual void Invalidate() {}
    // Invalidates an area of the paint box (chart pixels).
    virtual void InvalidateArea(const QRect &) {}
    // Re-syncs date ruler and table with the horizontal scroll position and repaints.
    virtual void RepaintVisibleArea() {}
    // Painting, scroll changes and scroll-bar updates return at once while suspended.
    virtual void SetPaintSuspended(bool) {}
    // Bulk change of the chart (table lock, paint box lock); nestable.
    virtual void BeginUpdate() {}
    virtual void EndUpdate() {}
    // The day width in pixels (a value <= 0 becomes 20).
    virtual void SetZoomFactor(double) {}
    // The rows the date ruler shows now (the day list lays its days out by them).
    virtual std::optional<TKX_DateRulerStyle> RulerStyle() const { return std::nullopt; }
    // Buffers are drawn hatched, in the buffer colour.
    virtual bool BuffersHatched() const { return false; }
    virtual TColor BufferColor() const { return 0; }
    // The picture that stands for a completed milestone on a target/actual layer; null when the
    // chart has none (the milestone then draws nothing there).
    virtual const QImage *CompletedMilestonePicture() const { return nullptr; }
    virtual void MarkCriticalChain(bool) {}
    virtual void MarkLongestWays(bool) {}

    // ---- scrolling --------------------------------------------------------------------------
    // Recomputes the horizontal and vertical scroll ranges.
    virtual void UpdateScrollBars() {}
    // The document's rows changed their heights or visibility, or rows or layers came or went.
    // Told once until the rows are stacked again, in the middle of any operation: the chart only
    // notes it and takes the heights into its row layout when the operation is over.
    virtual void RowHeightsChanged() {}
    // Size of the paint box and its horizontal scroll position, in pixels.
    virtual int PaintBoxWidth() const { return 0; }
    virtual int PaintBoxHeight() const { return 0; }
    virtual int HorizontalScrollPosition() const { return 0; }
    // Sets the horizontal scroll position; the caller then calls ScrollBoxChange.
    virtual void SetHorizontalScrollPosition(int) {}
    // To be called after a scroll position was set from outside.
    virtual void ScrollBoxChange(TKX_ScrollAxis) {}
    // Pixel position of the chart's top table row; bars subtract it on screen.
    virtual int TopRowOffset() const { return 0; }
    // The document row under a y position, null when none.
    virtual TKX_CalendarRow *RowAtY(int) const { return nullptr; }
    virtual void ScrollToBar(TKX_BarNode *) {}

    // ---- the active layer -------------------------------------------------------------------
    // The layer the chart's commands and selection act on; null when none.
    virtual TKX_CalendarLayer *ActiveLayer() const { return nullptr; }
    virtual void SetActiveLayer(TKX_CalendarLayer *) {}
};
