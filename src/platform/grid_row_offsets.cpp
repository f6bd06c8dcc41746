/*
 * Keeps the heights twice, plain and as a Fenwick tree of partial sums, and a change of a height
 * has to reach both. SetHeight mends only the tree nodes that cover the row, while Resize and Move
 * rebuild the whole tree in linear time.
 */
#include "platform/grid_row_offsets.h"

#include <algorithm>

void TKX_GridRowOffsets::Resize(int count, int height)
{
    count = std::max(count, 0);
    m_heights.resize(static_cast<size_t>(count), height);
    Rebuild();
}

void TKX_GridRowOffsets::Rebuild()
{
    const size_t n = m_heights.size();
    m_tree.assign(n + 1, 0);
    for (size_t i = 1; i <= n; ++i) {
        m_tree[i] += m_heights[i - 1];
        // i & (~i + 1) is the lowest set bit of i; a node is complete when the loop reaches it and
        // passes its sum up once.
        const size_t parent = i + (i & (~i + 1));
        if (parent <= n)
            m_tree[parent] += m_tree[i];
    }
}

void TKX_GridRowOffsets::SetHeight(int row, int height)
{
    if (row < 0 || row >= Count())
        return;
    const int64_t delta = int64_t(height) - m_heights[static_cast<size_t>(row)];
    if (delta == 0)
        return;
    m_heights[static_cast<size_t>(row)] = height;
    for (size_t i = static_cast<size_t>(row) + 1; i < m_tree.size(); i += i & (~i + 1))
        m_tree[i] += delta;
}

int64_t TKX_GridRowOffsets::Top(int row) const
{
    int64_t sum = 0;
    for (size_t i = static_cast<size_t>(std::clamp(row, 0, Count())); i > 0; i -= i & (~i + 1))
        sum += m_tree[i];
    return sum;
}

int TKX_GridRowOffsets::RowAt(int64_t offset) const
{
    if (offset < 0)
        return 0;
    // Descends the tree for the number of rows whose bottoms lie at or above the offset.
    size_t pos = 0;
    size_t step = 1;
    while (step * 2 < m_tree.size())
        step *= 2;
    // Heights 20, 0, 30 give the nodes 20, 20, 30: offset 20 takes node 2, leaves rest 0 and
    // answers row 2, passing over the hidden row 1.
    int64_t rest = offset;
    for (; step > 0; step /= 2) {
        const size_t next = pos + step;
        if (next < m_tree.size() && m_tree[next] <= rest) {
            pos = next;
            rest -= m_tree[next];
        }
    }
    return static_cast<int>(pos);
}

void TKX_GridRowOffsets::Move(int from, int to)
{
    if (from == to || from < 0 || to < 0 || from >= Count() || to >= Count())
        return;
    auto first = m_heights.begin();
    if (from < to)
        std::rotate(first + from, first + from + 1, first + to + 1);
    else
        std::rotate(first + to, first + from, first + from + 1);
    Rebuild();
}
