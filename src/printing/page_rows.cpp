/*
 * Keeps a printout's page bands and summed row heights in two vectors, with pages and rows
 * numbered from 1, and wraps reads past the last band.
 */
#include "printing/page_rows.h"

#include <cstddef>

int TKX_PageRowsList::AddPage(int page)
{
    if (Count() >= page)
        return -1;
    TKX_PageRows band;
    band.Page = page;
    // Growing the vector may move the bands, so pointers from GetItem or GetPageRows end here.
    m_bands.push_back(band);
    return Count() - 1;
}

TKX_PageRows *TKX_PageRowsList::GetItem(int index)
{
    if (m_bands.empty() || index < 0)
        return nullptr;
    while (index >= Count())
        index -= Count();
    return &m_bands[std::size_t(index)];
}

TKX_PageRows *TKX_PageRowsList::GetPageRows(int page)
{
    const int count = Count();
    if (count == 0 || page < 1)
        return nullptr;
    // With 3 bands, page 7 takes the first band and page 6 the third.
    if (page > count)
        page = page % count != 0 ? page % count : count;
    return &m_bands[std::size_t(page - 1)];
}

void TKX_PageRowsList::Clear()
{
    m_bands.clear();
    m_rowHeights.clear();
}

double TKX_PageRowsList::RowHeight(int row) const
{
    return row >= 1 && row <= int(m_rowHeights.size()) ? m_rowHeights[std::size_t(row - 1)] : 0;
}

void TKX_PageRowsList::AddRowHeight(int row, double height)
{
    if (row < 1)
        return;
    if (int(m_rowHeights.size()) < row)
        m_rowHeights.resize(std::size_t(row), 0);
    m_rowHeights[std::size_t(row - 1)] += height;
}
