/*
 * Keeps one row's display state and its list of bars, and stacks the children of a multi bar into
 * lanes. Changes of colour, height, visibility or own settings mark the layer collection's row
 * offsets as due, and some setters then also ask the chart to redraw. Which bar stands for the row
 * depends on kind, nesting level and list order. The two lane layouts write their offsets into the
 * child bars and only return the height needed; storing it in the row is left to the caller.
 */
#include "document/plan/calendar_row.h"
#include "foundation/color_table.h"

#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/charthost/chart_host.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"

#include <algorithm>

namespace
{


bool IsMultiOrTimeSpace(const TKX_BarNode *bar)
{
    return bar->Kind == bkMulti || bar->Kind == bkTimeSpace;
}

// Two bars collide when their date ranges overlap by more than a shared end point.
bool Collide(const TKX_BarNode *a, const TKX_BarNode *b)
{
    // Strict comparisons let a bar that ends at 5 share a lane with one that starts at 5.
    return a->StartDate < b->EndDate && b->StartDate < a->EndDate;
}

} // namespace

TKX_CalendarRow::TKX_CalendarRow(TKX_CalendarLayer *layer, int rowNum, TColor color)
    : m_layer(layer), m_rowNum(rowNum), m_color(color == -1 ? clWhite : color)
{
}

TKX_CalendarRow::~TKX_CalendarRow() = default;

TKX_ChartHost &TKX_CalendarRow::Chart() const
{
    // A row without a layer gets the null host, so the setters can call the chart without a check.
    return m_layer ? m_layer->GetChart() : NullChartHost();
}

void TKX_CalendarRow::LayoutChanged() const
{
    if (m_layer)
        m_layer->Collection().RowLayoutChanged();
}

// Unlike the constructor, this stores -1 as it is instead of turning it into white.
void TKX_CalendarRow::SetColorValue(TColor color)
{
    m_color = color;
    LayoutChanged();
}

void TKX_CalendarRow::SetHeightValue(int height)
{
    m_height = height;
    LayoutChanged();
}

void TKX_CalendarRow::SetColor(TColor color)
{
    if (color == m_color)
        return;
    m_color = color;
    // The offsets carry the layer colours too, so they are marked as due before the chart is asked
    // to repaint.
    LayoutChanged();
    Chart().Canvas().Repaint();
    Chart().Table().RefreshTable();
}

// GetFirstBar matches bars by this number and GetOtherLayersHeight finds the other layers' rows by
// it, so it must stay in step with both.
void TKX_CalendarRow::SetRowNum(int rowNum)
{
    m_rowNum = rowNum;
}

void TKX_CalendarRow::SetVisible(bool visible)
{
    if (visible == m_visible)
        return;
    m_visible = visible;
    LayoutChanged();
    // Only showing a row adjusts its height; hiding it leaves the height as it was.
    if (visible && m_layer && !m_layer->Active())
        SetHeight(m_layer->PasRowHeight());
}

void TKX_CalendarRow::SetOrderOfPaint(TKX_PaintOrder order)
{
    m_orderOfPaint = order;
    Chart().Canvas().Invalidate();
}

void TKX_CalendarRow::SetOwnSettings(bool own)
{
    m_ownSettings = own;
    LayoutChanged();
    Chart().Table().UpdateGridRows();
    Chart().Canvas().Repaint();
}

// Without a document the height is ignored; SetHeightValue stores it regardless.
void TKX_CalendarRow::SetHeight(int height)
{
    TKX_BarDocument *document = m_layer ? m_layer->GetDocument() : nullptr;
    if (!document || height == m_height)
        return;
    m_height = height;
    // The chart's row layout takes the height, for the chart and the table alike.
    LayoutChanged();
}

TKX_BarNode *TKX_CalendarRow::BarAt(int index) const
{
    if (index < 0 || index >= BarCount())
        return nullptr;
    return m_bars[size_t(index)];
}

int TKX_CalendarRow::IndexOfBar(const TKX_BarNode *bar) const
{
    auto it = std::find(m_bars.begin(), m_bars.end(), bar);
    return it == m_bars.end() ? -1 : int(it - m_bars.begin());
}

void TKX_CalendarRow::AddBar(TKX_BarNode *bar)
{
    // Null and already listed bars are ignored, so a single RemoveBar is enough to drop the
    // pointer.
    if (bar && IndexOfBar(bar) < 0)
        m_bars.push_back(bar);
}

bool TKX_CalendarRow::RemoveBar(const TKX_BarNode *bar)
{
    auto it = std::find(m_bars.begin(), m_bars.end(), bar);
    if (it == m_bars.end())
        return false;
    m_bars.erase(it);
    return true;
}

TKX_BarNode *TKX_CalendarRow::GetFirstBar() const
{
    if (!m_layer)
        return nullptr;
    // Searches the layer's collection, not this row's own list, so the result does not depend on
    // AddBar or SortBars.
    for (const auto &bar : m_layer->Bars()) {
        if (bar->Row == m_rowNum)
            return bar.get();
    }
    return nullptr;
}

TKX_BarNode *TKX_CalendarRow::GetMainBar() const
{
    if (m_bars.empty())
        return nullptr;
    if (m_bars.size() == 1)
        return m_bars.front();
    TKX_BarNode *best = nullptr;
    // Only levels below 10 can win; if no bar qualifies, the first of the list is taken. On equal
    // levels the earlier bar stays.
    int bestLevel = 10;
    for (TKX_BarNode *bar : m_bars) {
        if (!IsMultiOrTimeSpace(bar))
            continue;
        const int level = bar->GetNestingLevel();
        if (level < bestLevel) {
            best = bar;
            bestLevel = level;
        }
    }
    return best ? best : m_bars.front();
}

int TKX_CalendarRow::GetOtherLayersHeight() const
{
    if (!m_layer)
        return 0;
    int sum = 0;
    for (const auto &layer : m_layer->Collection()) {
        if (layer.get() == m_layer || !layer->Visible())
            continue;
        // A passive layer counts with its one passive height, whether or not it has this row; an
        // active layer without the row adds nothing.
        if (layer->Active()) {
            if (TKX_CalendarRow *row = layer->GetRow(m_rowNum))
                sum += row->Height();
        } else {
            sum += layer->PasRowHeight();
        }
    }
    return sum;
}

void TKX_CalendarRow::SortBars()
{
    if (m_bars.size() < 2)
        return;
    std::stable_sort(m_bars.begin(), m_bars.end(),
                     [](const TKX_BarNode *a, const TKX_BarNode *b) { return a->Row < b->Row; });
    // Chosen after the sort, because ties and the fallback depend on list order.
    TKX_BarNode *main = GetMainBar();
    if (main && IsMultiOrTimeSpace(main) && m_bars.front() != main) {
        auto it = std::find(m_bars.begin(), m_bars.end(), main);
        // A swap, not a rotation: bar rows 3, 4, 5 with the main bar in 5 end up as 5, 4, 3.
        std::iter_swap(m_bars.begin(), it);
    }
}

// Each bar is compared only with later ones, so its lane is settled by the time it pushes others
// down. Three mutually overlapping bars with bar height 12 get offsets 5, 17 and 29. With active
// row height 22 and no other demand the height is 51, and centring shifts the offsets by 2 to 7,
// 19 and 31.
int TKX_CalendarRow::LayoutMultiBar(TKX_BarNode *multiBar, int minHeight)
{
    if (!m_layer || !multiBar)
        return m_height;
    int height = GetOtherLayersHeight();
    std::vector<TKX_BarNode *> children;
    m_layer->GetChildBars(multiBar, children, 0);
    if (multiBar->IsFolded() || children.empty())
        return m_height;

    for (TKX_BarNode *child : children) {
        child->DisplayOffset = 5;
        child->DisplayLane = 0;
        child->DisplayRow = m_rowNum;
        child->Placed = false;
    }
    const int barHeight = m_layer->ActBarHeight();
    for (size_t i = 0; i < children.size(); ++i) {
        TKX_BarNode *q = children[i];
        if (q->Kind == bkMulti || q->FindCollapsedParentOfKind(bkMulti))
            continue;
        int collisions = 0;
        for (size_t j = i + 1; j < children.size(); ++j) {
            TKX_BarNode *p = children[j];
            if (!Collide(p, q)) {
                if (!p->Placed && q->DisplayOffset < p->DisplayOffset) {
                    p->DisplayOffset = q->DisplayOffset;
                    p->DisplayLane = q->DisplayLane;
                }
                continue;
            }
            // The first collision with a bar already in another lane leaves that bar there; any
            // further one is put directly below q.
            if (q->DisplayOffset == p->DisplayOffset || collisions > 0) {
                p->DisplayOffset = q->DisplayOffset + barHeight;
                p->DisplayLane = q->DisplayLane + 1;
            } else {
                ++collisions;
            }
            p->Placed = true;
            q->Placed = true;
        }
    }

    const int actRowHeight = m_layer->ActRowHeight();
    int lowest = children.front()->DisplayOffset;
    int highest = lowest;
    for (TKX_BarNode *child : children) {
        height = std::max(height, actRowHeight + child->DisplayOffset);
        lowest = std::min(lowest, child->DisplayOffset);
        highest = std::max(highest, child->DisplayOffset);
    }
    // A single lane needs no room for the top margin of 5: 22 + 5 goes back to 22.
    if (height == actRowHeight + 5)
        height = actRowHeight;
    height = std::max(height, minHeight);
    if (lowest != highest)
        height += ExtraTextHeight;
    const int shift = (height + lowest - highest - actRowHeight) / 2;
    for (TKX_BarNode *child : children) {
        // From here on Placed says whether the children take more than one lane, no longer whether
        // this bar collided.
        child->Placed = lowest != highest;
        child->DisplayOffset += shift;
    }
    return std::abs(height);
}

// Same pairwise stacking as LayoutMultiBar, but row-folded children neither push nor get pushed,
// and other layers' heights are not counted.
int TKX_CalendarRow::LayoutMultiBarUnfolded(TKX_BarNode *multiBar, int minHeight)
{
    if (!m_layer || !multiBar)
        return std::max(minHeight, m_height);
    std::vector<TKX_BarNode *> children;
    m_layer->GetChildBars(multiBar, children, 0);
    if (children.empty())
        return std::max(minHeight, m_height);

    for (TKX_BarNode *child : children) {
        child->DisplayOffset = 5;
        child->Placed = false;
        child->Stacked = false;
    }
    const int barHeight = m_layer->ActBarHeight();
    int deepest = 5;
    for (size_t i = 0; i < children.size(); ++i) {
        TKX_BarNode *q = children[i];
        if (q->Kind == bkMulti || q->IsRowFolded())
            continue;
        int collisions = 0;
        for (size_t j = i + 1; j < children.size(); ++j) {
            TKX_BarNode *p = children[j];
            if (p->IsRowFolded())
                continue;
            if (!Collide(p, q)) {
                if (!p->Placed && q->DisplayOffset < p->DisplayOffset) {
                    p->DisplayOffset = q->DisplayOffset;
                    p->DisplayLane = q->DisplayLane;
                }
                continue;
            }
            if (q->DisplayOffset == p->DisplayOffset || collisions > 0) {
                p->DisplayOffset = q->DisplayOffset + barHeight;
                p->DisplayLane = q->DisplayLane + 1;
                deepest = std::max(deepest, p->DisplayOffset);
            } else {
                ++collisions;
            }
            p->Placed = true;
            q->Placed = true;
        }
    }

    int textHeight = 0;
    TKX_BarDocument *document = m_layer->GetDocument();
    // Texts are built for one child only, and the loop stops there; without a document the text
    // height stays 0.
    for (TKX_BarNode *child : children) {
        if (child->DisplayOffset == 5 || child->DisplayOffset == deepest) {
            if (document)
                textHeight = document->BuildMultiBarTexts(child);
            break;
        }
    }
    for (TKX_BarNode *child : children) {
        child->Stacked = deepest > 5;
        if (textHeight > 0)
            child->DisplayOffset += textHeight / 2;
    }
    // Two overlapping bars of height 12 with text height 10 give a deepest offset of 17 and a
    // height of 17 + 12 + 5 + 10 = 44; the bars move down by 5, half the text height.
    return std::max(minHeight, deepest + barHeight + 5 + textHeight);
}
