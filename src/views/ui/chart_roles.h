#pragma once

#include "calendar/date_ruler_host.h"
#include "document/charthost/chart_host.h"

#include <set>

class TKX_BarCalendar;

// The roles the chart plays for its document and its date ruler, each answered by a part of the
// chart rather than by the chart widget itself. The text measuring and the interaction roles are
// parts of their own (TKX_ChartTextMeasurer, TKX_ChartInputState).

// The canvas role: painting, scrolling, the active layer and the marks, done by the chart's paint
// box, scroll box and row map.
class TKX_ChartCanvasRole final : public TKX_ChartCanvas
{
public:
    explicit TKX_ChartCanvasRole(TKX_BarCalendar &chart) : m_chart(chart) {}

    void Repaint() override;
    void Invalidate() override;
    void InvalidateArea(const QRect &rect) override;
    void RepaintVisibleArea() override;
    void SetPaintSuspended(bool suspended) override;
    void BeginUpdate() override;
    void EndUpdate() override;
    void SetZoomFactor(double width) override;
    std::optional<TKX_DateRulerStyle> RulerStyle() const override;
    bool BuffersHatched() const override;
    TColor BufferColor() const override;
    const QImage *CompletedMilestonePicture() const override;
    void MarkCriticalChain(bool on) override;
    void MarkLongestWays(bool on) override;
    void UpdateScrollBars() override;
    void RowHeightsChanged() override;
    int PaintBoxWidth() const override;
    int PaintBoxHeight() const override;
    int HorizontalScrollPosition() const override;
    void SetHorizontalScrollPosition(int position) override;
    void ScrollBoxChange(TKX_ScrollAxis axis) override;
    int TopRowOffset() const override;
    TKX_CalendarRow *RowAtY(int y) const override;
    void ScrollToBar(TKX_BarNode *bar) override;
    TKX_CalendarLayer *ActiveLayer() const override;
    void SetActiveLayer(TKX_CalendarLayer *layer) override;

private:
    TKX_BarCalendar &m_chart;
};

// The activity-table role of a chart without a coupled table: the table rows chosen in the
// row-number column and the current table row, which the chart keeps itself so that the row
// commands work on the rows chosen through SelectGridRow.
class TKX_ChartOwnRows final : public TKX_ActivityTable
{
public:
    explicit TKX_ChartOwnRows(TKX_BarCalendar &chart) : m_chart(chart) {}

    void InsertRowsAtSelection() override;
    int TopGridRow() const override;
    void SetTopGridRow(int gridRow) override;
    void SetGridRowsLocked(bool locked) override { m_locked = locked; }
    bool GridRowsLocked() const { return m_locked; }
    int TableVisibleRowCount() const override;
    int TableRowCount() const override;
    int TableCurrentRow() const override { return m_currentRow; }
    void SetTableCurrentRow(int gridRow) override { m_currentRow = gridRow; }
    TKX_CalendarRow *CurrentRowObject() const override;
    bool IsFixedCellSelected(int gridRow) const override { return m_chosen.count(gridRow) > 0; }
    // Unchooses the rows from..to (-1: the first data row, the last row).
    void ClearGridSelection(int from, int to) override;

    // The chosen table rows.
    const std::set<int> &Chosen() const { return m_chosen; }
    std::set<int> &Chosen() { return m_chosen; }

private:
    TKX_BarCalendar &m_chart;
    std::set<int> m_chosen;
    int m_currentRow = 1;
    bool m_locked = false;
};

// The date ruler's chart role: the document the ruler shows, the repaint after the ruler
// rebuilt its days, and the busy feedback of the chart's input state.
class TKX_ChartRulerRole final : public TKX_RulerChart
{
public:
    explicit TKX_ChartRulerRole(TKX_BarCalendar &chart) : m_chart(chart) {}

    TKX_RulerDocument *RulerDocument() const override;
    void RulerDaysRebuilt() override;
    void BeginBusy() override;
    void EndBusy() override;

private:
    TKX_BarCalendar &m_chart;
};

// The chart as its document's chart host: the canvas, the activity table (the coupled table once
// there is one, else the chart's own rows), the text measuring and the interaction parts.
class TKX_ChartHostRole final : public TKX_ChartHost
{
public:
    explicit TKX_ChartHostRole(TKX_BarCalendar &chart) : m_chart(chart) {}

    TKX_ChartCanvas &Canvas() override;
    TKX_ActivityTable &Table() override;
    TKX_TextMeasuring &Measuring() override;
    TKX_ChartInteraction &Interaction() override;

private:
    TKX_BarCalendar &m_chart;
};
