#pragma once

#include "foundation/types.h"

class TKX_BarDocument;

// Brings an annotation into the chart's view: zooms to a date range, scrolls to a date and
// centres a row range in the activity table. Does nothing without a chart or day list.
class TKX_AnnotationScrolling
{
public:
    explicit TKX_AnnotationScrolling(TKX_BarDocument &document) : m_document(document) {}

    // The day width fits the days from..to plus three into the chart's width; then the date
    // from comes into view.
    void ZoomToDates(TDateTime from, TDateTime to);
    // The horizontal position becomes the pixel of the date minus 10, at least 0.
    void ScrollToDate(TDateTime date);
    // Centres the table lines of the rows from..to (rows hidden in the active layer do not
    // count; each row has one line per visible layer).
    void ScrollToRows(int rowFrom, int rowTo);

private:
    TKX_BarDocument &m_document;
};
