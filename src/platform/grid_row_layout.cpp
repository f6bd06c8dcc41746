/*
 * Turns the row heights held in TKX_GridRowOffsets and one pixel offset into the answers a
 * scrolling view needs. Changes to the rows end in RowsChanged, which raises the revision, pulls
 * the offset back into range and then tells the watchers; SetOffset and SetViewHeight keep the
 * same range. Scroll positions count from the first scrolling row, so the height of the fixed rows
 * is added before the running sums are asked for a row. Between BeginUpdate and EndUpdate changes
 * apply at once and only the telling waits.
 */
#include "platform/grid_row_layout.h"

#include <algorithm>
#include <vector>

void TKX_GridRowLayout::Resize(int count, int height)
{
    if (count == Count())
        return;
    m_rows.Resize(count, height);
    RowsChanged();
}

void TKX_GridRowLayout::SetHeight(int row, int height)
{
    height = std::max(height, 0);
    if (row < 0 || row >= Count() || m_rows.Height(row) == height)
        return;
    m_rows.SetHeight(row, height);
    RowsChanged();
}

void TKX_GridRowLayout::Move(int from, int to)
{
    if (from == to)
        return;
    m_rows.Move(from, to);
    RowsChanged();
}

void TKX_GridRowLayout::SetFixedRows(int count)
{
    if (count == m_fixedRows)
        return;
    m_fixedRows = std::max(count, 0);
    RowsChanged();
}

int TKX_GridRowLayout::FixedHeight() const
{
    return int(m_rows.Top(std::min(m_fixedRows, Count())));
}

int64_t TKX_GridRowLayout::ScrollTop(int row) const
{
    return m_rows.Top(row) - m_rows.Top(m_fixedRows);
}

int64_t TKX_GridRowLayout::ScrollingHeight() const
{
    return std::max<int64_t>(m_rows.Total() - m_rows.Top(m_fixedRows), 0);
}

int64_t TKX_GridRowLayout::MaxOffset() const
{
    return std::max<int64_t>(ScrollingHeight() - ViewHeight(), 0);
}

void TKX_GridRowLayout::SetOffset(int64_t offset)
{
    offset = std::clamp<int64_t>(offset, 0, MaxOffset());
    // An unchanged offset is not told, so views that answer a change by setting the same offset
    // again do not go round in circles.
    if (offset == m_offset)
        return;
    m_offset = offset;
    Tell(Change::Offset);
}

void TKX_GridRowLayout::RowsChanged()
{
    // The revision goes up first, since ClampOffset may already call watchers that compare it.
    ++m_rowsRevision;
    ClampOffset();
    Tell(Change::Heights);
}

void TKX_GridRowLayout::ClampOffset()
{
    const int64_t clamped = std::clamp<int64_t>(m_offset, 0, MaxOffset());
    if (clamped != m_offset) {
        m_offset = clamped;
        Tell(Change::Offset);
    }
}

int TKX_GridRowLayout::ViewHeight() const
{
    // -1 stands for no view seen yet; with no views at all the height is 0.
    int height = -1;
    for (const auto &[view, h] : m_viewHeights)
        height = height < 0 ? h : std::min(height, h);
    return std::max(height, 0);
}

void TKX_GridRowLayout::SetViewHeight(const void *view, int height)
{
    const int before = ViewHeight();
    if (height > 0)
        m_viewHeights[view] = height;
    else
        m_viewHeights.erase(view);
    if (ViewHeight() != before) {
        ClampOffset();
        Tell(Change::Heights);
    }
}

int TKX_GridRowLayout::TopRow() const
{
    if (Count() <= m_fixedRows)
        return m_fixedRows;
    // With the offset at the very end RowAt may answer Count(), hence the cap at the last row.
    return std::min(m_rows.RowAt(m_rows.Top(m_fixedRows) + m_offset), Count() - 1);
}

int TKX_GridRowLayout::RowAtViewY(int y) const
{
    if (y < 0)
        return TopRow();
    return m_rows.RowAt(m_rows.Top(m_fixedRows) + m_offset + y);
}

int TKX_GridRowLayout::RowsThatFit() const
{
    const int64_t bottom = m_offset + ViewHeight();
    int count = 0;
    // Only bottoms are tested: with rows of 20, offset 10 and a view of 50, the bottoms 20, 40 and
    // 60 all count, giving 3 where WholeRowsInView gives 2.
    for (int row = TopRow(); row < Count() && ScrollTop(row + 1) <= bottom; ++row)
        ++count;
    return count;
}

int TKX_GridRowLayout::WholeRowsInView() const
{
    const int64_t bottom = m_offset + ViewHeight();
    int row = TopRow();
    // A top row partly scrolled out above is not wholly in view.
    if (row < Count() && ScrollTop(row) < m_offset)
        ++row;
    int count = 0;
    // Hidden rows (no height) are not rows in view.
    for (; row < Count() && ScrollTop(row + 1) <= bottom; ++row)
        count += m_rows.Height(row) > 0 ? 1 : 0;
    return count;
}

void TKX_GridRowLayout::ScrollToRow(int row)
{
    // The upper bound is raised to m_fixedRows because std::clamp needs ordered bounds even when
    // there are no scrolling rows.
    row = std::clamp(row, m_fixedRows, std::max(Count() - 1, m_fixedRows));
    SetOffset(ScrollTop(row));
}

void TKX_GridRowLayout::ScrollInView(int row)
{
    if (row < m_fixedRows || row >= Count())
        return;
    const int64_t top = ScrollTop(row);
    const int64_t bottom = ScrollTop(row + 1);
    const int64_t page = ViewHeight();
    // With a page of 100 at offset 0, a row from 90 to 130 moves the offset to 30; one from 120 to
    // 300 is higher than the page and moves it to 120, its top.
    int64_t offset = m_offset;
    if (top < offset)
        offset = top;
    else if (bottom > offset + page)
        offset = std::min(top, bottom - page);
    SetOffset(offset);
}

int TKX_GridRowLayout::Watch(std::function<void(Change)> watcher)
{
    const int key = m_nextKey++;
    m_watchers.emplace(key, std::move(watcher));
    return key;
}

void TKX_GridRowLayout::Unwatch(int key)
{
    m_watchers.erase(key);
}

void TKX_GridRowLayout::BeginUpdate()
{
    ++m_updateDepth;
}

void TKX_GridRowLayout::EndUpdate()
{
    if (m_updateDepth == 0 || --m_updateDepth > 0)
        return;
    ClampOffset();
    // The flags are cleared before telling, so a watcher may open an update of its own.
    const bool heights = std::exchange(m_heightsPending, false);
    const bool offset = std::exchange(m_offsetPending, false);
    if (heights)
        Tell(Change::Heights);
    if (offset)
        Tell(Change::Offset);
}

void TKX_GridRowLayout::Tell(Change change)
{
    if (m_updateDepth > 0) {
        (change == Change::Heights ? m_heightsPending : m_offsetPending) = true;
        return;
    }
    // A watcher may stop watching while it is told.
    std::vector<std::function<void(Change)>> watchers;
    watchers.reserve(m_watchers.size());
    for (const auto &[key, watcher] : m_watchers)
        watchers.push_back(watcher);
    for (const auto &watcher : watchers)
        watcher(change);
}
