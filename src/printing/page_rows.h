#pragma once

#include <cstddef>
#include <vector>

// One page band: the document rows that fit one page height, in millimetres.
struct TKX_PageRows {
    int Page = 0;
    double HeightBefore = 0;
    double Height = 0;
    int FirstRow = 99999999;
    int LastRow = -99999999;
};

// The page bands of a printout and the printed height of every document row summed over the
// printed layers.
class TKX_PageRowsList
{
public:
    // Adds a band for page n only when the list holds fewer than n bands; its index, else -1.
    int AddPage(int page);
    int Count() const { return int(m_bands.size()); }
    // The band at i, i reduced by the count while it is not below it; null for an empty list.
    TKX_PageRows *GetItem(int index);
    // The band of page n: pages beyond the count wrap round the bands (a page whose number is a
    // multiple of the count takes the last band); null for none.
    TKX_PageRows *GetPageRows(int page);
    void Clear();

    // Summed print height of a document row (0 for a row not entered).
    double RowHeight(int row) const;
    void AddRowHeight(int row, double height);

    // Divides rows 1 to lastRow into bands whose rows end above the section bottom when they
    // start at rowsTop; rowHeight gives a row's summed print height.
    template <typename RowHeightOf>
    void Build(int lastRow, double rowsTop, double sectionBottom, RowHeightOf rowHeight)
    {
        Clear();
        TKX_PageRows *band = GetItem(AddPage(1));
        band->FirstRow = 1;
        for (int r = 1; r <= lastRow; ++r) {
            band->HeightBefore = band->Height;
            const double height = rowHeight(r);
            band->Height += height;
            AddRowHeight(r, height);
            if (band->Height + rowsTop > sectionBottom) {
                band->LastRow = r - 1;
                const double carried = band->Height - band->HeightBefore;
                band->Height = band->HeightBefore;
                band = GetItem(AddPage(Count() + 1));
                band->Height = carried;
                band->FirstRow = r;
            }
        }
        band->LastRow = lastRow;
    }

private:
    std::vector<TKX_PageRows> m_bands;
    std::vector<double> m_rowHeights; // index 0 is row 1
};
