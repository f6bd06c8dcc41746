#pragma once

#include "platform/grid_row_offsets.h"

#include <cstdint>
#include <functional>
#include <map>

// Where a grid's rows stand: their heights, the rows fixed at the top, how far the scrolling
// rows are scrolled (one vertical offset in pixels) and how high the area is that shows them.
// A grid keeps one of its own; views that show the same rows side by side (the activity table
// and the bar chart) read one layout together, so that each row stands at the same pixels in
// both whatever scrolled it. Whoever watches the layout is told when heights or the offset change.
class TKX_GridRowLayout
{
public:
    TKX_GridRowLayout() = default;
    virtual ~TKX_GridRowLayout() = default;
    TKX_GridRowLayout(const TKX_GridRowLayout &) = delete;
    TKX_GridRowLayout &operator=(const TKX_GridRowLayout &) = delete;

    // ---- heights ---------------------------------------------------------------------------------
    int Count() const { return m_rows.Count(); }
    // Grows with rows of the given height or cuts rows off the end.
    void Resize(int count, int height);
    int Height(int row) const { return row >= 0 && row < Count() ? m_rows.Height(row) : 0; }
    virtual void SetHeight(int row, int height);
    // Moves one row to another index, the rows between shifting by one.
    void Move(int from, int to);
    const TKX_GridRowOffsets &Rows() const { return m_rows; }
    // Counts the changes of the rows (their number, heights, order, fixed rows): they are as
    // they were as long as it stands.
    uint64_t RowsRevision() const { return m_rowsRevision; }
    // Rows at the top that do not scroll (a grid's header).
    int FixedRows() const { return m_fixedRows; }
    void SetFixedRows(int count);
    int FixedHeight() const;

    // ---- scrolling rows ---------------------------------------------------------------------------
    // Pixels from the top of the first scrolling row to the top of the row.
    int64_t ScrollTop(int row) const;
    int64_t ScrollingHeight() const;
    // Pixels of the scrolling rows above the view; between 0 and MaxOffset().
    int64_t Offset() const { return m_offset; }
    void SetOffset(int64_t offset);
    int64_t MaxOffset() const;
    // Height of the area that shows the scrolling rows. Each view that shows them tells its own
    // (by a key of its choice, 0 or below to withdraw); the smallest counts, so that a row at
    // the bottom is wholly in view in every one of them.
    int ViewHeight() const;
    void SetViewHeight(const void *view, int height);

    // ---- the visible range ------------------------------------------------------------------------
    // The first scrolling row whose pixels hold the offset (FixedRows() without scrolling rows).
    int TopRow() const;
    // y in the view of a row's top (negative when scrolled out above).
    int64_t ViewY(int row) const { return ScrollTop(row) - m_offset; }
    // The scrolling row under a y of the view; Count() below the last row.
    int RowAtViewY(int y) const;
    // Rows wholly in view from TopRow() on (rows of height 0 among them counted): the one count
    // by which a page is turned.
    int RowsThatFit() const;
    // The rows a user sees whole: a top row partly scrolled out and hidden rows not counted (the
    // rows around which a jump centres).
    int WholeRowsInView() const;
    // Makes the row the top row (as far as the offset reaches).
    void ScrollToRow(int row);
    // Scrolls as little as makes the row wholly visible (its top when it is higher than the view).
    void ScrollInView(int row);

    // ---- watching ---------------------------------------------------------------------------------
    enum class Change { Heights, Offset };
    // Returns a key for Unwatch.
    int Watch(std::function<void(Change)> watcher);
    void Unwatch(int key);
    // Changes inside an update are told once, at its end.
    void BeginUpdate();
    void EndUpdate();

protected:
    void Tell(Change change);

private:
    void RowsChanged();
    void ClampOffset();

    TKX_GridRowOffsets m_rows;
    int m_fixedRows = 0;
    uint64_t m_rowsRevision = 0;
    int64_t m_offset = 0;
    std::map<const void *, int> m_viewHeights;
    std::map<int, std::function<void(Change)>> m_watchers;
    int m_nextKey = 1;
    int m_updateDepth = 0;
    bool m_heightsPending = false;
    bool m_offsetPending = false;
};
