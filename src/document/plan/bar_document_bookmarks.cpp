#include "document/plan/bar_document.h"

#include "document/plan/col_book_list.h"

void TKX_BarDocument::RemoveColBooksOutsideFrame()
{
    // A plan without frame has no days to be outside of.
    if (m_projectStart <= 0 && m_projectEnd <= 0)
        return;
    if (m_colBookMarks->RemoveOutside(m_projectStart, m_projectEnd) > 0 && OnColBookListChanged)
        OnColBookListChanged(this);
}

bool TKX_BarDocument::ShiftColBooks(int days)
{
    m_colBookMarks->ShiftByDays(days);
    return true;
}
