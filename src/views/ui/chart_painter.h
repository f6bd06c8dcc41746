#pragma once

#include "document/plan/calendar_layer_types.h"
#include "foundation/types.h"

class QPainter;
class QRect;
class TKX_BarCalendar;
class TKX_GridLine;
struct TKX_DayNode;

// The chart's painting part: it paints the chart's paint box from the chart's state — row
// backgrounds, shapes, day and time shading, the time grid, row lines, column bookmarks, bars,
// labels, links and the feedback of a running mouse action — in one pass (standard mode) or in
// a behind and a front pass, and knows the rectangles of days and time slots on the paint box.
class TKX_ChartPainter
{
public:
    explicit TKX_ChartPainter(TKX_BarCalendar &chart) : m_chart(chart) {}

    void PaintChart(QPainter &painter);
    // The day's rectangle at a scroll position (top 0, bottom the scroll box's client height);
    // rect stays as it is without a document.
    void DayRect(const TKX_DayNode &day, int scrollPos, QRect &rect) const;
    void SlotRect(const TKX_DayNode &day, int slot, QRect &rect, int unit, int scrollPos) const;
    void DrawFocusFrame(QPainter &painter, int left, int top, int right, int bottom) const;
    void DrawTargetFrame(QPainter &painter, int row, TColor color, int layerIndex, TDateTime end,
                         TDateTime start) const;
    // The dotted red frame of the label being placed or moved.
    void DrawLabelFrame(QPainter &painter, int row, bool ownRect, TDateTime date) const;

private:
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

    TKX_BarCalendar &m_chart;
};
