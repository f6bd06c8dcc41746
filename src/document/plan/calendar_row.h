#pragma once

#include "document/plan/calendar_layer_types.h"
#include "foundation/first_use_list.h"
#include "foundation/inline_vector.h"
#include "foundation/slot_pool.h"
#include "foundation/types.h"

#include <QStringList>

#include <vector>

class TKX_BarNode;
class TKX_CalendarLayer;
class TKX_ChartHost;
class TKX_RowBookMark;
class TKX_Shape;

// One document row of one layer. Every layer has one row object per document row; the row
// lists the bars drawn in it (the bars belong to the layer's bar collection, the list holds
// plain pointers that a bar takes out when it goes) and points to the row bookmark bound to it.
// Rows come from a slot pool: a plan has one per document row in every layer, and clearing it
// makes the default layers' rows anew. For the same reason a row is kept small: the bar list
// holds one bar inside the row (most rows have one bar or none), the rarely used shape and
// foreign-key lists are made on first use, and the fields stand largest first.
class TKX_CalendarRow : public TKX_PooledAllocation<TKX_CalendarRow>
{
public:
    // color -1 gives white.
    TKX_CalendarRow(TKX_CalendarLayer *layer, int rowNum, TColor color = -1);
    ~TKX_CalendarRow();
    TKX_CalendarRow(const TKX_CalendarRow &) = delete;
    TKX_CalendarRow &operator=(const TKX_CalendarRow &) = delete;

    TKX_CalendarLayer *Layer() const { return m_layer; }

    // ---- properties -------------------------------------------------------------------------
    TColor Color() const { return m_color; }
    // Stores a changed colour; the chart repaints and refreshes its table.
    void SetColor(TColor color);
    // Stores the colour without any side effect (the layers' row layout is due again).
    void SetColorValue(TColor color);
    // 1-based document row.
    int RowNum() const { return m_rowNum; }
    void SetRowNum(int rowNum);
    bool Visible() const { return m_visible; }
    // A row made visible in a layer that is not active takes the layer's passive row height.
    void SetVisible(bool visible);
    TKX_PaintOrder OrderOfPaint() const { return m_orderOfPaint; }
    void SetOrderOfPaint(TKX_PaintOrder order);
    // The layer's order for a row without settings of its own, without a repaint: the layer
    // repaints once for all its rows.
    void TakeLayerOrderOfPaint(TKX_PaintOrder order) { m_orderOfPaint = order; }
    // The row keeps its own height and colour instead of the layer's.
    bool OwnSettings() const { return m_ownSettings; }
    void SetOwnSettings(bool own);

    int Height() const { return m_height; }
    // Stores a changed height (only with a document); a row with own settings also sets the
    // height of its table row.
    void SetHeight(int height);
    // Stores the height without any side effect (the rows' offsets are due again).
    void SetHeightValue(int height);
    // Top offset + height.
    int GetBottom() const { return TopOffset + m_height; }
    // The row's other state (paint state, offsets, print extents, marks, shapes, bookmark,
    // foreign keys) stands among the fields at the end of the class, ordered by size.

    // ---- bars, shapes, bookmark -------------------------------------------------------------
    using BarList = TKX_InlineVector<TKX_BarNode *, 1>;
    const BarList &Bars() const { return m_bars; }
    int BarCount() const { return int(m_bars.size()); }
    bool HasBars() const { return !m_bars.empty(); }
    TKX_BarNode *BarAt(int index) const;
    int IndexOfBar(const TKX_BarNode *bar) const;
    // Appends the bar unless it is listed already.
    void AddBar(TKX_BarNode *bar);
    // Takes the bar out of the list; false when it was not listed.
    bool RemoveBar(const TKX_BarNode *bar);
    void ClearBars() { m_bars.clear(); }

    // The first bar of the layer's collection whose row is this row.
    TKX_BarNode *GetFirstBar() const;
    // The bar that stands for the row: with several bars the multi or time-space bar with the
    // smallest nesting level, else the first of the list.
    TKX_BarNode *GetMainBar() const;
    // Sum over the other visible layers of the same row's height (active layer) or the layer's
    // passive row height.
    int GetOtherLayersHeight() const;
    // Orders the bar list by bar row and puts the main bar first.
    void SortBars();
    // Lane layout of the children of an open multi bar drawn in this row; answers the row
    // height they need.
    int LayoutMultiBar(TKX_BarNode *multiBar, int minHeight);
    // Lane layout of the children of a closed multi bar stacked on this row.
    int LayoutMultiBarUnfolded(TKX_BarNode *multiBar, int minHeight);

private:
    // The chart of the row's document (the null host without one).
    TKX_ChartHost &Chart() const;
    // The rows' offsets and layer colours are due again.
    void LayoutChanged() const;

    // ---- fields, largest first (the public and private ones interleave for that) ----------
    TKX_CalendarLayer *m_layer;
    BarList m_bars;

public:
    double PrintHeight = 0;
    // Unknown keys of the row's file section, written back unchanged.
    TKX_FirstUseList<QStringList> ForeignKeys;
    TKX_FirstUseList<std::vector<TKX_Shape *>> Shapes; // shapes of the row (not owned)
    TKX_RowBookMark *BookMark = nullptr; // the row bookmark bound to the row (not owned)
    int SavedHeight = 0; // the height before a passive layer shrank the row
    int TopOffset = 0;   // pixels from the top of the chart area (see UpdateRowOffsets)
    int PrintExtentFrom = 0;
    int PrintExtentTo = 0;
    int ExtraTextHeight = 0; // extra text height of the multi bar shown in the row

private:
    int m_rowNum;
    TColor m_color;
    int m_height = 0;
    TKX_PaintOrder m_orderOfPaint = gBehind;
    bool m_visible = true;
    bool m_ownSettings = false;

public:
    TKX_PaintState PaintState = gpsBeforePaint;
    bool Mark = false;   // set by the chart; cleared by TKX_BarDocument::ClearRowMarks
    bool Folded = false; // the row belongs to a closed group
    bool Filtered = false;
    bool KeptVisible = true; // the visibility a bar filter found before it hid the row
};
