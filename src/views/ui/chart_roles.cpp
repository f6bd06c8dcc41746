// The roles the chart plays for its document and its date ruler, answered by its parts.

#include "views/ui/chart_roles.h"

#include "calendar/date_ruler_model.h"
#include "document/plan/bar_document.h"
#include "document/scheduling/critical_chain.h"
#include "views/ui/bar_calendar.h"
#include "views/ui/bar_calendar_impl.h"
#include "views/ui/table_coupling.h"

// ---- canvas ---------------------------------------------------------------------------------

void TKX_ChartCanvasRole::Repaint()
{
    m_chart.Repaint();
}

void TKX_ChartCanvasRole::Invalidate()
{
    m_chart.Invalidate();
}

void TKX_ChartCanvasRole::InvalidateArea(const QRect &rect)
{
    m_chart.InvalidateArea(rect);
}

void TKX_ChartCanvasRole::RepaintVisibleArea()
{
    m_chart.RepaintVisibleArea();
}

void TKX_ChartCanvasRole::SetPaintSuspended(bool suspended)
{
    m_chart.SetPaintSuspended(suspended);
}

void TKX_ChartCanvasRole::BeginUpdate()
{
    m_chart.BeginUpdate();
}

void TKX_ChartCanvasRole::EndUpdate()
{
    m_chart.EndUpdate();
}

void TKX_ChartCanvasRole::SetZoomFactor(double width)
{
    m_chart.SetZoomFactor(width);
}

std::optional<TKX_DateRulerStyle> TKX_ChartCanvasRole::RulerStyle() const
{
    // This role has a style to give on each call, because the ruler is part of the chart; the
    // optional is filled directly from it.
    return m_chart.Ruler().Style();
}

bool TKX_ChartCanvasRole::BuffersHatched() const
{
    return m_chart.d->m_display.BuffBarColor();
}

TColor TKX_ChartCanvasRole::BufferColor() const
{
    return m_chart.d->m_display.BufferColor();
}

const QImage *TKX_ChartCanvasRole::CompletedMilestonePicture() const
{
    // The image belongs to the chart's marks and only its address is handed out, so the pointer is
    // not null and the caller must not delete it.
    return &m_chart.d->m_marks.CheckMark();
}

// Keeps the wish in the chart's own flag, then lets TKX_CriticalChain mark the document's active
// layer, and asks for a new painting at the end.
void TKX_ChartCanvasRole::MarkCriticalChain(bool on)
{
    m_chart.CriticalChainOn = on;
    // Without a document or an active layer there is nothing to mark, but the flag above is
    // already set and the chart is still invalidated below.
    if (TKX_CalendarLayer *active = m_chart.d->m_document ? m_chart.d->m_document->GetActiveLayer() : nullptr)
        TKX_CriticalChain(*active).MarkCriticalChain(on);
    m_chart.Invalidate();
}

// Sets the flag alone: unlike MarkCriticalChain, it touches no layer and does not invalidate the
// chart.
void TKX_ChartCanvasRole::MarkLongestWays(bool on)
{
    m_chart.LongestWaysOn = on;
}

void TKX_ChartCanvasRole::UpdateScrollBars()
{
    m_chart.UpdateScrollBars();
}

void TKX_ChartCanvasRole::RowHeightsChanged()
{
    m_chart.RowHeightsChanged();
}

int TKX_ChartCanvasRole::PaintBoxWidth() const
{
    // Measured on the paint box, the widget the chart is drawn in, not on the chart widget around
    // it.
    return m_chart.d->m_paintBox->width();
}

int TKX_ChartCanvasRole::PaintBoxHeight() const
{
    return m_chart.d->m_paintBox->height();
}

int TKX_ChartCanvasRole::HorizontalScrollPosition() const
{
    return m_chart.HorizontalScrollPosition();
}

void TKX_ChartCanvasRole::SetHorizontalScrollPosition(int position)
{
    m_chart.SetHorizontalScrollPosition(position);
}

void TKX_ChartCanvasRole::ScrollBoxChange(TKX_ScrollAxis axis)
{
    m_chart.ScrollBoxChange(axis);
}

int TKX_ChartCanvasRole::TopRowOffset() const
{
    return m_chart.TopRowOffset();
}

TKX_CalendarRow *TKX_ChartCanvasRole::RowAtY(int y) const
{
    return m_chart.Rows().RowAtY(y);
}

void TKX_ChartCanvasRole::ScrollToBar(TKX_BarNode *bar)
{
    m_chart.ScrollToBar(bar);
}

TKX_CalendarLayer *TKX_ChartCanvasRole::ActiveLayer() const
{
    // This is the row map's own layer. It can be null while the document has an active layer, a
    // case the map covers for its row counting through CountingLayer.
    return m_chart.Rows().ActiveLayer();
}

void TKX_ChartCanvasRole::SetActiveLayer(TKX_CalendarLayer *layer)
{
    m_chart.Rows().SetActiveLayer(layer);
}

// ---- the chart's own rows -------------------------------------------------------------------

void TKX_ChartOwnRows::InsertRowsAtSelection()
{
    m_chart.InsertRowsAtSelection();
}

int TKX_ChartOwnRows::TopGridRow() const
{
    return m_chart.Rows().TopGridRow();
}

void TKX_ChartOwnRows::SetTopGridRow(int gridRow)
{
    m_chart.SetTopGridRow(gridRow);
}

int TKX_ChartOwnRows::TableVisibleRowCount() const
{
    return m_chart.Rows().VisibleTableRows();
}

// The count includes the header row 0, so the last row has the number TableRowCount() - 1; without
// a document it is 0.
int TKX_ChartOwnRows::TableRowCount() const
{
    const TKX_BarDocument *document = m_chart.Rows().Document();
    return document ? document->GridRowCount() : 0;
}

// Looks the row up anew on each call, so it follows changes in the document. The current row
// starts at 1 and is stored as given, without a range check.
TKX_CalendarRow *TKX_ChartOwnRows::CurrentRowObject() const
{
    const TKX_BarDocument *document = m_chart.Rows().Document();
    return document ? document->GetRowAtGridRow(m_currentRow) : nullptr;
}

void TKX_ChartOwnRows::ClearGridSelection(int from, int to)
{
    if (m_chosen.empty())
        return;
    // Row 0 is the header, so an open start means row 1.
    if (from < 0)
        from = 1;
    if (to < 0)
        to = TableRowCount() - 1;
    // Both ends are included: with rows 2, 5 and 9 chosen, clearing 2 to 5 leaves only 9. With -1
    // for both in a table of 10 rows, rows 1 to 9 are cleared.
    m_chosen.erase(m_chosen.lower_bound(from), m_chosen.upper_bound(to));
}

// ---- the ruler's chart ----------------------------------------------------------------------

TKX_RulerDocument *TKX_ChartRulerRole::RulerDocument() const
{
    return m_chart.RulerDocument();
}

void TKX_ChartRulerRole::RulerDaysRebuilt()
{
    // Rebuilt days can change the width to scroll over, so the scroll bars are brought up to date
    // before the chart is invalidated.
    m_chart.UpdateScrollBars();
    m_chart.Invalidate();
}

void TKX_ChartRulerRole::BeginBusy()
{
    m_chart.Input().BeginBusy();
}

void TKX_ChartRulerRole::EndBusy()
{
    m_chart.Input().EndBusy();
}

// ---- the host ---------------------------------------------------------------------------------

TKX_ChartCanvas &TKX_ChartHostRole::Canvas()
{
    return m_chart.Canvas();
}

TKX_ActivityTable &TKX_ChartHostRole::Table()
{
    // The chart is asked on each call, so a table coupled later is found by the next call; a
    // caller should not keep the reference.
    return m_chart.Table();
}

TKX_TextMeasuring &TKX_ChartHostRole::Measuring()
{
    return m_chart.Measuring();
}

TKX_ChartInteraction &TKX_ChartHostRole::Interaction()
{
    return m_chart.Input();
}
