#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The heights of a grid's rows with their running sums, so that a grid of a hundred thousand
// rows finds the row under a pixel, the top of a row and the total height in logarithmic time,
// and a height change costs as little. Heights are whole pixels, 0 for a hidden row.
class TKX_GridRowOffsets
{
public:
    int Count() const { return static_cast<int>(m_heights.size()); }
    // Grows with rows of the given height or cuts rows off the end.
    void Resize(int count, int height);
    int Height(int row) const { return m_heights[static_cast<size_t>(row)]; }
    void SetHeight(int row, int height);
    // Pixels from the top of row 0 to the top of the row; Count() gives the total height.
    int64_t Top(int row) const;
    int64_t Total() const { return Top(Count()); }
    // The row whose pixels hold the offset (the first row of height above 0 there); Count()
    // beyond the last row, 0 for a negative offset.
    int RowAt(int64_t offset) const;
    // Moves one row to another index, the rows between shifting by one.
    void Move(int from, int to);

private:
    void Rebuild();

    std::vector<int> m_heights;
    std::vector<int64_t> m_tree; // Fenwick tree over the heights, 1-based
};
