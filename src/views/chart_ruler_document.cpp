#include "views/chart_ruler_document.h"

#include "document/plan/bar_document.h"

void TKX_ChartRulerDocument::ApplyRulerPeriod(TDateTime start, TDateTime end)
{
    // The days were built anew: the bars and date bookmarks take their places on them again.
    m_document.SetProjectStart(start);
    m_document.SetProjectEnd(end);
    m_document.Recalculate(false);
}

void TKX_ChartRulerDocument::DeleteDateBookmarksOutsidePeriod()
{
    m_document.RemoveColBooksOutsideFrame();
}
