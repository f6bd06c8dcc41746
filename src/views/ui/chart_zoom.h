#pragma once

#include "foundation/types.h"

#include <array>

class TKX_BarCalendar;
class TKX_ColBookList;
class TKX_RowBookList;

// The chart's zoom part: the zoom commands of the chart — in and out by a step, the whole
// period, the active layer's bars or its selected ones, a dragged rectangle, fixed day, hour,
// half-hour and quarter-hour widths, back through the zoom history, and to bookmarks. Each sets
// the chart's day width and scroll position and brings the ruler and the table along.
class TKX_ChartZoom
{
public:
    explicit TKX_ChartZoom(TKX_BarCalendar &chart) : m_chart(chart) {}

    void ZoomIn();
    void ZoomOut();
    void ZoomAll();
    void ZoomExtents();
    void ZoomSelected();
    void ZoomPrevious(int index = -1);
    void ZoomDays();
    void ZoomHours();
    void ZoomHalfHours();
    void ZoomQuarterHours();
    // Zooms to the dragged rectangle (left and right in paint-box pixels, left <= right).
    void ZoomToRectangle(int left, int right);
    // The next left drag on the chart zooms to its rectangle (the zoom cursor shows).
    void StartZoomRectangle(bool on);
    void ShowPeriodStart();
    // Zooms to the dates (none when either is 0); with the table, brings a row with bars into
    // view when none is.
    void ZoomToDates(TDateTime first, TDateTime last, bool withTable);
    // Shows the bookmarks: one date centred, several zoomed to; one row or the middle of several
    // rows brought to the middle of the rows in view.
    void JumpToBookmarks(const TKX_ColBookList *dates, const TKX_RowBookList *rows);

    // What a zoom keeps in view: the selected bar of the active layer, else the place at the
    // middle of what was shown. Taken before the day width changes, applied after it.
    struct ViewAnchor {
        TDateTime BarStart = 0; // the selected bar's dates (0: none selected)
        TDateTime BarEnd = 0;
        TDateTime Day = 0; // else the day at the middle and how far into it the middle lay
        double IntoDay = 0;
    };
    ViewAnchor TakeViewAnchor() const;
    // Scrolls so that the anchor is in view at the present day width: the selected bar in the
    // middle (its start 40 pixels from the left edge when it is wider than the view), else the
    // remembered place at the middle again.
    void ShowViewAnchor(const ViewAnchor &anchor);

private:
    void AfterZoomCommand();
    // Sets the day width as a zoom command does: the anchor stays in view.
    void ZoomKeepingView(double width);
    // Zooms to a width taken from the first day's thresholds; the anchor stays in view.
    void ZoomToFixedWidth(double (*width)(const std::array<double, 9> &limits));
    void ShowRowsWithBars();

    TKX_BarCalendar &m_chart;
};
