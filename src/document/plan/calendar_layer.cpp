/*
 * Keeps one layer of a plan: its rows, its bars, the row selection and the colours and heights
 * they are shown with. Row number n lies at position n - 1 of m_rows, and each row's top offset is
 * the sum of the heights before it, so whoever reorders rows must renumber them and recompute the
 * offsets. Changes are passed on to the layer collection, the document and the chart, while
 * m_inUpdate holds back many of these notices. The hierarchy queries build on GetChildBars, which
 * also supplies the bars that MoveGroupRows moves.
 */
#include "document/plan/calendar_layer.h"
#include "foundation/color_table.h"
#include "document/plan/outline_numbers.h"

#include "calendar/day_list.h"
#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/bars/bar_services.h"
#include "document/charthost/chart_host.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/calendar_row.h"
#include "document/plan/row_book_list.h"
#include "document/scheduling/link_scheduler.h"
#include "document/scheduling/link_services.h"
#include "document/scheduling/recording_bar_list.h"
#include "document/scheduling/schedule_days.h"
#include "foundation/clock.h"
#include "foundation/color_shading.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace
{

constexpr TColor kBlue = 0xFF0000; // colours are stored with red in the low byte
constexpr TColor kRed = 0x0000FF;
constexpr TColor kGreen = 0x008000;
constexpr TColor kBlack = 0;

// The kinds of bar whose own children GetChildBars follows further down.
bool IsGroupMultiOrCoordination(const TKX_BarNode *bar)
{
    return bar->Kind == bkGroup || bar->Kind == bkMulti || bar->Kind == bkCoordination;
}

} // namespace

// Gives the new layer one row for each row of the document, so that it lines up with the layers
// already there. Without a document the constructor ends early: no rows are made and the heights
// are not set here.
TKX_CalendarLayer::TKX_CalendarLayer(TKX_CalendarLayerItems &collection)
    : ColStandardbalken(kBlue), ColSammelbalken(kRed), ColMultibalken(kBlack), ColMeilenstein(kGreen),
      ColVerknuepfung(kBlack), m_collection(&collection), m_color(clWhite), m_unshadedColor(clWhite)
{
    const int index = collection.Count(); // the layer is appended after construction
    Name = QStringLiteral("Layer %1").arg(index);
    LastEditDate = ClockNow();
    m_bars = std::make_unique<TKX_BarNodeItems>(this);
    m_snapshotBars = std::make_unique<TKX_BarNodeItems>(this);
    TKX_BarDocument *document = collection.GetDocument();
    if (!document)
        return;
    const int rowCount = document->RowCount();
    const int rowHeight = document->DefaultRowHeight();
    // Layer 0 serves as the source of the bookmarks. For the very first layer index is 0, and the
    // test in the loop then skips the copying.
    TKX_CalendarLayer *first = collection.GetItem(0);
    // A negative count would turn into a huge size_t, hence the lower bound of 0.
    m_rows.reserve(size_t(std::max(rowCount, 0)));
    for (int r = 1; r <= rowCount; ++r) {
        auto row = std::make_unique<TKX_CalendarRow>(this, r, m_color);
        row->SetHeightValue(rowHeight);
        // A bookmark is bound to its row in every layer.
        if (first && index >= 1) {
            if (TKX_CalendarRow *firstRow = first->GetRow(r))
                row->BookMark = firstRow->BookMark;
        }
        m_rows.push_back(std::move(row));
    }
    m_actRowHeight = rowHeight;
    m_actBarHeight = 12;
    m_pasRowHeight = rowHeight / 2;
    m_pasBarHeight = 6;
    RecomputeOffsetsFrom(0);
    // The table counts the rows of the layers together, so this layer's rows are added to its
    // count and do not replace it.
    if (document->Chart().Table().HasTable())
        document->Chart().Table().SetTableRowCount(document->Chart().Table().TableRowCount() + rowCount);
}

// The order of the steps matters: the deletion is announced while bars and rows still exist, the
// bars go before the rows they stand in, and the chart is made to let go of the layer before its
// memory is freed.
TKX_CalendarLayer::~TKX_CalendarLayer()
{
    m_destroying = true;
    ForeignKeys.clear();
    FireLayerChanged(evLayerDeleted);
    // The bars go first: they take themselves out of the rows and day lists. Those of a plan
    // that closes are freed on a pool thread.
    const TKX_BarDocument *document = GetDocument();
    m_bars->ClearBars(document && document->IsClosing());
    m_bars.reset();
    // The selection holds plain pointers into m_rows and is emptied before they dangle.
    m_rowSelection.clear();
    while (!m_rows.empty())
        m_rows.pop_back();
    m_snapshotBars->ClearBars();
    m_snapshotBars.reset();
    if (GetChart().Canvas().ActiveLayer() == this)
        GetChart().Canvas().SetActiveLayer(nullptr);
    RecordingBars.clear();
}

TKX_BarDocument *TKX_CalendarLayer::GetDocument() const
{
    return m_collection->GetDocument();
}

// Callers get a usable reference either way: without a document the null chart host stands in.
TKX_ChartHost &TKX_CalendarLayer::GetChart() const
{
    TKX_BarDocument *document = GetDocument();
    return document ? document->Chart() : NullChartHost();
}

// A stored index of 0 or more wins; otherwise the collection is searched on each call, so the
// answer follows a reordering of the layers.
int TKX_CalendarLayer::Index() const
{
    if (m_indexWhileGoing >= 0)
        return m_indexWhileGoing;
    return m_collection->IndexOf(this);
}

void TKX_CalendarLayer::FireLayerChanged(TKX_Event kind, int oldIndex)
{
    if (TKX_BarDocument *document = GetDocument())
        document->FireLayerChanged(Index(), oldIndex, kind);
}

// Position is an index into m_rows. Each offset builds on the row before it, so everything ahead
// of position must be right already. Heights of 20, 30 and 20 give the offsets 0, 20 and 50; when
// the second row changes its height, only the offsets from position 2 on are due.
void TKX_CalendarLayer::RecomputeOffsetsFrom(int position)
{
    // Offsets of this layer alone: the layers' interleaved offsets are due again.
    m_collection->RowLayoutChanged();
    if (m_rows.empty())
        return;
    if (position <= 0) {
        m_rows.front()->TopOffset = 0;
        position = 1;
    }
    for (size_t i = size_t(position); i < m_rows.size(); ++i)
        m_rows[i]->TopOffset = m_rows[i - 1]->TopOffset + m_rows[i - 1]->Height();
}

// ---- properties --------------------------------------------------------------------------------

void TKX_CalendarLayer::SetColor(TColor color)
{
    // While the layer is shaded, the colour given is taken as the unshaded one and the shown
    // colour is derived from it, so that ending the shading brings back the colour set last.
    if (m_shaded) {
        m_unshadedColor = color;
        m_color = LightenColor(color, 90);
    } else {
        m_color = color;
        m_unshadedColor = color;
    }
    m_collection->RowLayoutChanged();
    FireLayerChanged(evLayerChanged);
    if (!m_inUpdate) {
        GetChart().Canvas().Repaint();
        GetChart().Table().RefreshTable();
    }
}

void TKX_CalendarLayer::SetShaded(bool shaded)
{
    // A second shading would take the lightened colour for the unshaded one and lose the original,
    // so a repeated call must end here.
    if (shaded == m_shaded)
        return;
    m_shaded = shaded;
    if (shaded) {
        m_unshadedColor = m_color;
        m_color = LightenColor(m_color, 90);
    } else {
        m_color = m_unshadedColor;
    }
    m_collection->RowLayoutChanged();
    if (!m_inUpdate) {
        GetChart().Canvas().Repaint();
    }
}

void TKX_CalendarLayer::SetVisible(bool visible)
{
    TKX_BarDocument *document = GetDocument();
    if (!document)
        return;
    // Noted before the table and chart are called below, as the hand-over further down depends on
    // the state at the start.
    const bool wasActive = m_active;
    m_visible = visible;
    // The flag is changed before counting, so a count of 0 means that this was the last visible
    // layer.
    if (!visible && m_collection->CountVisible() == 0)
        m_visible = true; // the last visible layer cannot be hidden
    m_collection->RowLayoutChanged();
    TKX_ChartHost &chart = document->Chart();
    if (!m_inUpdate && chart.Table().HasTable()) {
        chart.Table().UpdateGridRows();
        chart.Table().SelectBarsFromGrid(false);
    }
    // The member is tested here and not the argument: a last layer that had to stay visible also
    // stays active.
    if (!m_visible && wasActive && !m_inUpdate) {
        // The first visible layer takes over; activating it tells the chart.
        if (TKX_CalendarLayer *first = m_collection->GetVisibleLayer(1); first && first != this)
            first->SetActive(true);
    }
    if (!m_inUpdate) {
        FireLayerChanged(evLayerChanged);
        chart.Canvas().UpdateScrollBars();
        chart.Canvas().Repaint();
    }
}

void TKX_CalendarLayer::SetActBarHeight(int height)
{
    if (height == m_actBarHeight)
        return;
    m_actBarHeight = height;
    if (!m_inUpdate) {
        FireLayerChanged(evLayerChanged);
        GetChart().Canvas().Repaint();
    }
}

void TKX_CalendarLayer::SetPasBarHeight(int height)
{
    if (height == m_pasBarHeight)
        return;
    m_pasBarHeight = height;
    if (!m_inUpdate) {
        FireLayerChanged(evLayerChanged);
        GetChart().Canvas().Repaint();
    }
}

// The row height used while this layer is the active one. The rows take it at once only in that
// case; for another layer the value waits until ApplyRowHeights runs with it active. Unlike the
// bar heights, an unchanged value is applied again.
void TKX_CalendarLayer::SetActRowHeight(int height)
{
    m_actRowHeight = height;
    if (!m_inUpdate)
        FireLayerChanged(evLayerChanged);
    if (GetDocument() && GetDocument()->GetActiveLayer() == this)
        ApplyRowHeights();
}

// The counterpart of SetActRowHeight for a layer that is not active: here the rows follow at once
// only while another layer is active.
void TKX_CalendarLayer::SetPasRowHeight(int height)
{
    m_pasRowHeight = height;
    if (!m_inUpdate)
        FireLayerChanged(evLayerChanged);
    if (GetDocument() && GetDocument()->GetActiveLayer() != this)
        ApplyRowHeights();
}

void TKX_CalendarLayer::SetLayerNum(int layerNum)
{
    // Only the layer's present index is accepted; any other number is ignored without notice.
    if (layerNum == Index())
        m_layerNum = layerNum;
}

// Activating a layer first takes the mark from every layer that has it, so that no two layers are
// active together. Deactivating chooses no successor and can leave the plan with no layer marked.
void TKX_CalendarLayer::SetActive(bool active)
{
    TKX_BarDocument *document = GetDocument();
    if (!document)
        return;
    TKX_ChartHost &chart = document->Chart();
    if (active) {
        // The loop clears this layer's own mark too, so its state is noted first. Activating an
        // active layer therefore deselects its bars, but fires no second evLayerActivated.
        const bool wasActive = m_active;
        // Stays -1 in the event when no layer was active before.
        int previous = -1;
        for (const auto &layer : *m_collection) {
            if (!layer->m_active)
                continue;
            layer->Bars().DeselectAll();
            layer->m_active = false;
            previous = layer->Index();
        }
        // The chart lets go of the old layer before the new one carries the mark, and is given the
        // new one only afterwards.
        chart.Canvas().SetActiveLayer(nullptr);
        m_active = true;
        chart.Canvas().SetActiveLayer(this);
        if (!wasActive)
            FireLayerChanged(evLayerActivated, previous);
        chart.Table().UpdateGridRows(false, true);
    } else {
        Bars().DeselectAll();
        if (chart.Canvas().ActiveLayer() == this)
            chart.Canvas().SetActiveLayer(nullptr);
        m_active = false;
    }
    chart.Table().SelectBarsFromGrid(false);
}

void TKX_CalendarLayer::SetOrderOfPaint(TKX_PaintOrder order)
{
    m_orderOfPaint = order;
    // Rows with settings of their own keep their paint order; only the others follow the layer.
    for (const auto &row : m_rows) {
        if (!row->OwnSettings())
            row->TakeLayerOrderOfPaint(order);
    }
    GetChart().Canvas().Invalidate();
}

// The setting is stored for the layer and also handed to each bar it has at this moment, and every
// bar is invalidated for a new drawing.
void TKX_CalendarLayer::SetShowBuffer(bool show)
{
    m_showBuffer = show;
    for (const auto &bar : Bars()) {
        bar->SetShowBuffer(show);
        bar->Invalidate();
    }
    FireLayerChanged(evLayerChanged);
}

void TKX_CalendarLayer::SetShowMultiText(bool show)
{
    m_showMultiText = show;
    for (const auto &bar : Bars()) {
        bar->SetShowMultiBarText(show);
        bar->Invalidate();
    }
    FireLayerChanged(evLayerChanged);
}

// ---- rows ----------------------------------------------------------------------------------------

TKX_CalendarRow *TKX_CalendarLayer::GetRow(int rowNum) const
{
    TKX_BarDocument *document = GetDocument();
    // Row numbers start at 1. A number out of range gives null, and so does any number while the
    // document counts no rows, even if this layer still holds some.
    if (!document || rowNum < 1 || rowNum > GetRowCount() || document->RowCount() <= 0)
        return nullptr;
    return m_rows[size_t(rowNum - 1)].get();
}

int TKX_CalendarLayer::GetRowHeight(int rowNum) const
{
    TKX_BarDocument *document = GetDocument();
    TKX_CalendarRow *row = GetRow(rowNum);
    // A row beyond the document's count has height 0 even where the layer holds one. The document
    // needs no test of its own, since GetRow finds no row without one.
    if (!row || rowNum > document->RowCount())
        return 0;
    return row->Height();
}

double TKX_CalendarLayer::GetRowPrintHeight(int rowNum) const
{
    TKX_CalendarRow *row = GetRow(rowNum);
    return row && rowNum <= GetDocument()->RowCount() ? row->PrintHeight : 0;
}

void TKX_CalendarLayer::SetRowPrintHeight(int rowNum, double height)
{
    TKX_CalendarRow *row = GetRow(rowNum);
    if (row && rowNum <= GetDocument()->RowCount())
        row->PrintHeight = height;
}

int TKX_CalendarLayer::GetHiddenRowCount() const
{
    return int(std::count_if(m_rows.begin(), m_rows.end(), [](const auto &row) { return !row->Visible(); }));
}

// Compares the number stored in each row and not its position, so it also finds a row after m_rows
// was reordered and before RenumberRows has run. It takes a pass over the rows, where GetRow goes
// straight to the position.
TKX_CalendarRow *TKX_CalendarLayer::FindRowByNumber(int rowNum) const
{
    for (const auto &row : m_rows) {
        if (row->RowNum() == rowNum)
            return row.get();
    }
    return nullptr;
}

void TKX_CalendarLayer::SetRowHeightAt(int rowNum, int height)
{
    TKX_BarDocument *document = GetDocument();
    if (document && rowNum >= 1 && rowNum <= document->RowCount() && rowNum <= GetRowCount()) {
        TKX_CalendarRow *row = m_rows[size_t(rowNum - 1)].get();
        if (rowNum == 1)
            row->TopOffset = 0;
        m_collection->RowLayoutChanged();
        // In the active layer a row with its own settings returns to its saved height, whatever
        // height was asked for.
        if (row->OwnSettings() && document->GetActiveLayer() == this)
            height = row->SavedHeight;
        row->SetHeight(height);
        // A bulk caller recomputes the offsets once at its end.
        if (!m_inUpdate) {
            // The row number is also the position of the row behind it, which is the first whose
            // offset changes: a new height for row 3 leaves the offsets at positions 0 to 2 alone.
            RecomputeOffsetsFrom(rowNum);
            document->Chart().Canvas().UpdateScrollBars();
        }
    }
    if (!m_inUpdate)
        FireLayerChanged(evLayerChanged);
}

// Sets every row to the height that fits the layer's state, active or not, then brings offsets,
// table and chart up to date once. It does nothing while m_inUpdate is set or while the table is
// rebuilding its rows.
void TKX_CalendarLayer::ApplyRowHeights()
{
    TKX_BarDocument *document = GetDocument();
    if (!document || m_inUpdate)
        return;
    TKX_ChartHost &chart = document->Chart();
    if (chart.Table().IsRebuildingRows())
        return;
    // Set during the loop so that SetRowHeightAt neither recomputes the offsets nor fires an event
    // for each row; it also stops a nested call of this method.
    m_inUpdate = true;
    // The document's active layer (layer 0 while none is marked active).
    TKX_CalendarLayer *active = document->GetActiveLayer();
    const bool isActive = active == this;
    for (int r = 1; r <= GetRowCount(); ++r) {
        TKX_CalendarRow *row = m_rows[size_t(r - 1)].get();
        int height = row->Height();
        if (!isActive) {
            TKX_CalendarRow *activeRow = active && active != this ? active->GetRow(r) : nullptr;
            // The greater of the two heights is remembered for the time when this layer is active
            // again. A row of 20 beside one of 35 in the active layer saves 35; with an active row
            // height of 25 it later becomes max(25, 35) = 35.
            row->SavedHeight =
                activeRow && activeRow->Height() > row->Height() ? activeRow->Height() : row->Height();
            height = m_pasRowHeight;
        } else if (!row->OwnSettings()) {
            height = std::max(m_actRowHeight, row->SavedHeight);
        }
        // For a row of the active layer with its own settings the height passed here does not
        // count, as SetRowHeightAt takes the saved one.
        SetRowHeightAt(r, height);
    }
    RecomputeOffsetsFrom(0);
    m_inUpdate = false;
    if (chart.Table().HasTable()) {
        // A cell still being edited is closed and its row's cells are applied before the grid rows
        // are renewed.
        if (chart.Table().IsEditingCell()) {
            chart.Table().EndCellEditing();
            chart.Table().ApplyRowCells(chart.Table().TableCurrentRow(), false, 0);
        }
        if (!document->IsUpdating()) {
            chart.Table().UpdateGridRows();
            chart.Table().SelectBarsFromGrid(false);
        }
    }
    chart.Canvas().UpdateScrollBars();
    chart.Canvas().Repaint();
}

// The count is the number of rows wanted in the end, not the number to add. A layer of 10 rows
// gets rows 11 and 12 for a count of 12, and none for a count of 8.
void TKX_CalendarLayer::AppendRows(int count)
{
    TKX_BarDocument *document = GetDocument();
    if (!document)
        return;
    const bool active = document->GetActiveLayer() == this;
    // New rows start with the document's default height in the active layer and with the passive
    // height in any other.
    const int height = active ? document->DefaultRowHeight() : m_pasRowHeight;
    const int first = GetRowCount();
    m_rows.reserve(size_t(std::max(count, first)));
    for (int r = first + 1; r <= count; ++r) {
        auto row = std::make_unique<TKX_CalendarRow>(this, r, clWhite);
        row->SetHeightValue(height);
        m_rows.push_back(std::move(row));
    }
    RecomputeOffsetsFrom(first);
}

// Keeps the first count rows and deletes the others with their bars. A negative count is taken as
// 0 and empties the layer; a count at or above the present one changes nothing.
void TKX_CalendarLayer::TruncateRows(int count)
{
    count = std::max(count, 0);
    if (count >= GetRowCount())
        return;
    // The bars of the rows that go: from the back of the collection, where deleting is cheap.
    for (int i = m_bars->Count() - 1; i >= 0; --i) {
        TKX_BarNode *bar = m_bars->GetItem(i);
        if (bar && bar->Row > count)
            m_bars->DeleteBar(bar);
    }
    // The selection points into the rows, so those about to be freed are gathered and taken out of
    // it while their addresses are still valid.
    std::unordered_set<const TKX_CalendarRow *> going;
    for (size_t i = size_t(count); i < m_rows.size(); ++i)
        going.insert(m_rows[i].get());
    m_rowSelection.erase(
        std::remove_if(m_rowSelection.begin(), m_rowSelection.end(),
                       [&going](const TKX_CalendarRow *row) { return going.count(row) > 0; }),
        m_rowSelection.end());
    while (GetRowCount() > count)
        m_rows.pop_back();
    // Rows go only from the end, so the offsets of the remaining ones still hold and only the
    // collection's layout is due again.
    m_collection->RowLayoutChanged();
}

// Both arguments are positions from 0, and the row ends up exactly at position to: with rows A B C
// D, a move from 0 to 2 gives B C A D. Row numbers and offsets are left alone and do not match the
// new order until RenumberRows and RecomputeOffsetsFrom have run.
void TKX_CalendarLayer::MoveRow(int from, int to)
{
    const int n = GetRowCount();
    if (from < 0 || from >= n || to < 0 || to >= n || from == to)
        return;
    auto row = std::move(m_rows[size_t(from)]);
    m_rows.erase(m_rows.begin() + from);
    m_rows.insert(m_rows.begin() + to, std::move(row));
    m_collection->RowLayoutChanged();
}

// Puts the rows, in the order their positions are listed, before the row that now stands at to.
// Here to refers to the list before the move: rows A B C D E with position 0 and target 4 give B C
// D A E, where MoveRow would put A last. Numbers and offsets are again left alone.
void TKX_CalendarLayer::MoveRows(const std::vector<int> &positions, int to)
{
    const size_t n = m_rows.size();
    std::vector<char> moving(n, 0);
    for (int p : positions)
        if (p >= 0 && size_t(p) < n)
            moving[size_t(p)] = 1;
    std::vector<std::unique_ptr<TKX_CalendarRow>> reordered;
    reordered.reserve(n);
    const auto takeMoving = [&] {
        // A row already taken leaves a null pointer behind, so a position listed twice moves its
        // row once. Positions out of range are skipped.
        for (int p : positions)
            if (p >= 0 && size_t(p) < n && m_rows[size_t(p)])
                reordered.push_back(std::move(m_rows[size_t(p)]));
    };
    for (size_t i = 0; i < n; ++i) {
        if (int(i) == to)
            takeMoving();
        // The marks decide here and not the pointers, since a moving row ahead of the target has
        // not been taken yet when the loop passes it.
        if (!moving[i])
            reordered.push_back(std::move(m_rows[i]));
    }
    // A target outside the list sends the rows to the end; without this step they would be lost
    // with the old list.
    if (to < 0 || size_t(to) >= n)
        takeMoving();
    m_rows = std::move(reordered);
    m_collection->RowLayoutChanged();
}

// ---- bars with a scheduling failure ------------------------------------------------------------

// A bar's scheduling failure code is its frame code: set while a date outside the project frame
// is unsettled.
bool TKX_CalendarLayer::HasFailedBars() const
{
    for (const auto &bar : *m_bars)
        if (bar->PendingQuestion != fqNone)
            return true;
    return false;
}

bool TKX_CalendarLayer::ClearFailedBars()
{
    // Only the code is reset, the bars' dates stay as they are; the answer is true even when no
    // bar had a code.
    for (const auto &bar : *m_bars)
        bar->PendingQuestion = fqNone;
    return true;
}

// ---- hierarchy queries -------------------------------------------------------------------------

int TKX_CalendarLayer::GetChildBars(TKX_BarNode *bar, std::vector<TKX_BarNode *> &list, int order) const
{
    list.clear();
    if (!bar)
        return 0;
    // The children come from the collection's index of parents, in the order passes over the
    // collection would find them, which the stable sort below keeps for equal keys (and the
    // scheduling's ties follow): first the bars whose parent or coordination bar the bar is, in
    // collection order; then pass after pass every bar whose parent is a group, multi or
    // coordination bar listed so far. A bar found in a pass behind its parent in the collection
    // is found in the same pass as the parent, one before it in the next pass.
    struct Found {
        TKX_BarNode *bar;
        int pass;
    };
    std::vector<Found> found;
    for (TKX_BarNode *child : Bars().DirectChildren(bar)) {
        // This query can change bars: a direct child with both dates set but in reverse order gets
        // them swapped before the list is sorted.
        if (child->StartDate > 0 && child->EndDate > 0 && child->StartDate > child->EndDate)
            std::swap(child->StartDate, child->EndDate);
        found.push_back({child, 0});
    }
    if (found.empty())
        return 0;
    // The list grows while it is walked, so the loop goes by index, and the bar and its pass are
    // copied out before push_back can move the elements.
    for (size_t i = 0; i < found.size(); ++i) {
        const TKX_BarNode *member = found[i].bar;
        if (!IsGroupMultiOrCoordination(member))
            continue;
        const int pass = found[i].pass;
        for (TKX_BarNode *child : Bars().DirectChildren(member)) {
            // Bars tied to the bar itself are listed already; every other bar is reached only
            // through its one parent, so it is listed once.
            if (child->ParentBar != member || child == bar || child->ParentBar == bar || child->CoordinationBar == bar)
                continue;
            // Example: for a member at index 5 found in pass 1, a child at index 8 still belongs
            // to pass 1, while a child at index 3 was gone by already and belongs to pass 2.
            // Children of a direct child start at pass 1 in either case.
            found.push_back({child, pass == 0 || child->Index() < member->Index() ? pass + 1 : pass});
        }
    }
    // Pass first and collection index second restore the order of the passes; the walk above went
    // parent by parent.
    std::sort(found.begin(), found.end(), [](const Found &a, const Found &b) {
        return a.pass != b.pass ? a.pass < b.pass : a.bar->Index() < b.bar->Index();
    });
    list.reserve(found.size());
    for (const Found &item : found)
        list.push_back(item.bar);
    ScheduleDays::SortBars(list, order);
    return int(list.size());
}

// Counts the children on all levels that GetChildBars follows, not the direct ones alone, and
// builds the whole list for it on each call.
int TKX_CalendarLayer::GetChildCount(TKX_BarNode *bar) const
{
    std::vector<TKX_BarNode *> list;
    return GetChildBars(bar, list, 0);
}

TDateTime TKX_CalendarLayer::GetChildrenStart(TKX_BarNode *bar) const
{
    std::vector<TKX_BarNode *> list;
    GetChildBars(bar, list, 0);
    // Serves as a start later than the dates compared with it. If it is still there at the end,
    // there was no child or only undated ones, and the answer is 0.
    TDateTime start = 999999;
    for (const TKX_BarNode *child : list) {
        if (child->Kind != bkUndated && child->StartDate < start)
            start = child->StartDate;
    }
    return start == 999999 ? 0 : start;
}

// A bar without children answers its own end. With children the search begins at the bar's start,
// so the result never lies before that; unlike GetChildrenStart, undated children take part.
TDateTime TKX_CalendarLayer::GetChildrenEnd(TKX_BarNode *bar) const
{
    if (!bar)
        return 0;
    std::vector<TKX_BarNode *> list;
    if (GetChildBars(bar, list, 0) == 0)
        return bar->EndDate;
    TDateTime end = bar->StartDate;
    for (const TKX_BarNode *child : list)
        end = std::max(end, child->EndDate);
    return end;
}

TKX_BarNode *TKX_CalendarLayer::GetLastEndingChild(TKX_BarNode *bar) const
{
    if (!bar)
        return nullptr;
    std::vector<TKX_BarNode *> list;
    GetChildBars(bar, list, 0);
    TKX_BarNode *last = nullptr;
    TDateTime end = bar->StartDate;
    for (TKX_BarNode *child : list) {
        // The comparison is strict: of several children with the same latest end the first in the
        // list wins, and the answer is null when no child ends after the bar's start.
        if (child->EndDate > end) {
            end = child->EndDate;
            last = child;
        }
    }
    return last;
}

std::optional<TKX_RowRange> TKX_CalendarLayer::GetChildRowRange(TKX_BarNode *bar) const
{
    std::vector<TKX_BarNode *> list;
    GetChildBars(bar, list, 1);
    if (list.empty())
        return std::nullopt;
    // Seeded with a real row and then widened both ways, so the result does not depend on the
    // order of the list.
    TKX_RowRange rows{list.front()->Row, list.front()->Row};
    for (const TKX_BarNode *child : list) {
        rows.First = std::min(rows.First, child->Row);
        rows.Last = std::max(rows.Last, child->Row);
    }
    return rows;
}

// Here bar is the parent and other the candidate: the answer is true when other stands anywhere in
// the list GetChildBars gives for bar.
bool TKX_CalendarLayer::IsChildOf(TKX_BarNode *bar, TKX_BarNode *other) const
{
    std::vector<TKX_BarNode *> list;
    GetChildBars(bar, list, 0);
    return std::find(list.begin(), list.end(), other) != list.end();
}

int TKX_CalendarLayer::GetGroupChildBuffer(TKX_BarNode *group, TKX_BarNode *bar) const
{
    if (!group || !bar)
        return 0;
    // A bar with outgoing links is measured by them alone: the floats of those that lead to
    // members of the group are added up. Links that leave the group or return to the bar count
    // nothing, so the sum can be 0 without the group's end being looked at.
    if (!bar->OutLinks.empty()) {
        std::vector<TKX_BarNode *> children;
        GetChildBars(group, children, 0);
        const std::unordered_set<const TKX_BarNode *> members(children.begin(), children.end());
        int sum = 0;
        for (TKX_LinkNode *link : bar->OutLinks) {
            TKX_BarNode *target = bar->Links().LinkTarget(*link);
            if (target && target != bar && members.count(target))
                sum += bar->Links().LinkFloat(*link);
        }
        return sum;
    }
    TKX_BarDocument *document = GetDocument();
    const TKX_DayList *days = document ? document->DayList() : nullptr;
    if (!days || days->IsEmpty())
        return 0;
    // The days from the bar's end to the group's end, counted in the bar's own duration type. What
    // the count gives for the group's end to itself is taken off, so that a bar ending together
    // with the group has a buffer of 0.
    return days->CountDays(bar->DurationType, bar->EndDate, group->EndDate) -
           days->CountDays(bar->DurationType, group->EndDate, group->EndDate);
}

TKX_BarNode *TKX_CalendarLayer::FindBarInRow(int row) const
{
    for (const auto &bar : Bars()) {
        // A bar that is merely displayed in the row counts as well; of several bars the first in
        // the collection is answered.
        if (bar->Row == row || bar->DisplayRow == row)
            return bar.get();
    }
    return nullptr;
}

void TKX_CalendarLayer::GetOutlineNumber(const TKX_BarNode *bar, QString &text) const
{
    if (!bar) {
        text = QString();
        return;
    }
    // A scheduling operation keeps the layer's numbers while it moves bar after bar.
    const TKX_BarDocument *document = GetDocument();
    // The kept numbers are used only on the operation's own thread; a call from another thread
    // works them out anew.
    TKX_ScheduleOperation *operation = document ? document->LinkScheduler().RunningOperation() : nullptr;
    text = operation && operation->OnItsThread() ? operation->OutlineNumbersOf(*this).Of(*bar)
                                                 : TKX_OutlineNumbers(*this).Of(*bar);
}

// ---- moving a group with its rows --------------------------------------------------------------

void TKX_CalendarLayer::MoveGroupRows(TKX_BarNode *bar, int fromRow, int toRow)
{
    TKX_BarDocument *document = GetDocument();
    if (!document || !bar || fromRow == toRow)
        return;
    // Negative when the group moves up. The same shift is applied to every child, which keeps the
    // distances between them.
    const int shift = toRow - fromRow;
    std::vector<TKX_BarNode *> children;
    GetChildBars(bar, children, shift < 0 ? 1 : 2);
    // Leaves before the document or chart has been touched. The test reckons one row for each
    // child: with 20 rows and 4 children a target of row 17 gives 21, and nothing moves.
    if (toRow + int(children.size()) > GetRowCount())
        return;

    // The caller may be updating already, so its state is put back at the end instead of being set
    // to false.
    const bool wasUpdating = document->IsUpdating();
    document->SetUpdating(true);
    TKX_ChartHost &chart = document->Chart();
    chart.Canvas().SetPaintSuspended(true);

    // 1. Open every closed group and multi bar of the layer.
    std::vector<TKX_BarNode *> opened;
    for (const auto &item : Bars()) {
        if ((item->Kind == bkGroup || item->Kind == bkMulti) && !item->Expand) {
            item->SetExpand(true);
            // Remembered because only the bars opened here may be closed again in step 8; those
            // open before stay open.
            opened.push_back(item.get());
        }
    }
    // 2. The children leave their rows' bar lists.
    for (TKX_BarNode *child : children) {
        child->RemoveFromRow();
        child->DisplayRow = 0;
    }
    // 3. The extent of the children is noted (their counterparts follow them in step 5).
    const auto lastChildRow = [this, bar] {
        const std::optional<TKX_RowRange> rows = GetChildRowRange(bar);
        return rows ? rows->Last : 0;
    };
    // Compared with the same value after step 5 to learn how far the children really got. If their
    // last row went from 8 to 11, the bar goes 3 rows below the current row, and never above row
    // 1.
    const int oldLastChildRow = lastChildRow();
    // The row the chart shows as current (the bar's own row without a chart).
    TKX_CalendarRow *currentRowObject = chart.Table().CurrentRowObject();
    const int currentRow = currentRowObject ? currentRowObject->RowNum() : fromRow;

    // 4. Rows of other bars inside the target range make room. The children are known already:
    //    asking the layer again for every row would make a large group's move quadratic.
    bool moved = false;
    const std::unordered_set<const TKX_BarNode *> isChild(children.begin(), children.end());
    const int searchStart = bar->Row + 1;
    // The last row the children will reach, limited to the rows there are. A bar in row 5 with
    // children down to row 8 and a shift of 3 has rows 6 to 11 searched.
    const int searchEnd = std::min(GetRowCount(), oldLastChildRow + shift);
    // The first bar of the collection in each searched row (what GetFirstBar answers), in one pass.
    std::vector<TKX_BarNode *> firstInRow(size_t(std::max(0, searchEnd - searchStart + 1)), nullptr);
    for (const auto &item : Bars()) {
        if (item->Row < searchStart || item->Row > searchEnd)
            continue;
        TKX_BarNode *&first = firstInRow[size_t(item->Row - searchStart)];
        if (!first)
            first = item.get();
    }
    for (int r = searchStart; r <= searchEnd; ++r) {
        TKX_BarNode *first = firstInRow[size_t(r - searchStart)];
        // An empty row, or one whose first bar is moving along, needs no room made for it.
        if (!first || isChild.count(first))
            continue;
        // In the example of rows 6 to 11, a strange bar in row 9 gives extra = 11 - 9 = 2 and thus
        // 3 new rows, from list position 8 on. Had bars been opened in step 1, the rows between
        // the bar and row 9 would be added: 2 + (9 - 5 - 1) = 5.
        int extra = searchEnd - r;
        if (!opened.empty() && r != bar->Row + 1)
            extra = shift < 0 ? int(children.size()) : extra + (r - bar->Row - 1);
        // Inserting at list position r - 1 grows the row count by extra + 1 in every layer.
        ClearRowSelection();
        SelectRow(r);
        for (const auto &layer : *m_collection) {
            if (layer.get() != this)
                layer->CopyRowSelection(*this);
        }
        document->InsertEmptyRows(r - 1, r - 1 + extra);
        document->ClearRowSelections();
        // The first such row settles it: firstInRow was gathered before the insertion and cannot
        // be relied on after it.
        break;
    }

    // 5. The children move by shift rows.
    for (TKX_BarNode *child : children) {
        chart.Table().ClearRowCells(GetRow(child->Row), false);
        // The row the child came from still has other bars, so it has to be visible in every
        // layer.
        if (TKX_CalendarRow *row = GetRow(child->Row); row && row->HasBars()) {
            for (const auto &layer : *m_collection) {
                if (TKX_CalendarRow *same = layer->GetRow(child->Row))
                    same->SetVisible(true);
            }
        }
        const int target = child->Row + shift;
        if (target >= 1 && target <= document->RowCount()) {
            child->SetRow(target);
            child->Services().LinkCounterparts(*child);
            chart.Table().UpdateBarCells(child);
            moved = true;
        }
    }
    // 6. The bar follows its children.
    bar->SetRow(std::max(1, currentRow + (lastChildRow() - oldLastChildRow)));
    bar->Services().LinkCounterparts(*bar);
    moved = true;

    // 7. Table rows of the children.
    for (TKX_BarNode *child : children) {
        chart.Table().UpdateBarCells(child);
        TKX_CalendarRow *row = GetRow(child->Row);
        // A child counts as shown when its row is visible and it is open itself, or when it is a
        // multi bar that has no parent or an open one.
        const bool shown =
            row && row->Visible() &&
            (child->Expand || (child->Kind == bkMulti && (!child->ParentBar || child->ParentBar->Expand)));
        // A row hidden here is hidden in the chart's row layout as well.
        for (int p = 1; !shown && p <= m_collection->CountVisible(); ++p)
            if (TKX_CalendarRow *same = m_collection->GetVisibleLayer(p)->GetRow(child->Row))
                same->SetVisible(false);
        child->DisplayRow = 0;
    }

    // 8. Close again what was opened, last first.
    for (auto it = opened.rbegin(); it != opened.rend(); ++it)
        (*it)->SetExpand(false);
    // Painting is allowed again before the final repaint is asked for.
    chart.Canvas().SetPaintSuspended(false);
    document->SetUpdating(wasUpdating);
    if (moved) {
        chart.Table().UpdateGridRows();
        chart.Canvas().Repaint();
    }
}

// ---- row selection -------------------------------------------------------------------------------

int TKX_CalendarLayer::CollectSelectedRows()
{
    m_rowSelection.clear();
    TKX_BarDocument *document = GetDocument();
    TKX_ChartHost &chart = document ? document->Chart() : NullChartHost();
    // A chart without a coupled table may keep the chosen rows itself (its row count is then
    // not 0).
    const int rows = chart.Table().TableRowCount();
    for (int g = 1; g < rows; ++g) {
        if (!chart.Table().IsFixedCellSelected(g))
            continue;
        TKX_CalendarRow *row = document->GetRowAtGridRow(g);
        // The grid can show rows of other layers too; those are passed over.
        if (row && row->Layer() == this)
            m_rowSelection.push_back(row);
    }
    return int(m_rowSelection.size());
}

// Rows are matched by their number, and a number this layer does not have is left out. The own
// selection is cleared before the other is read, so passing the layer itself would just empty it.
int TKX_CalendarLayer::CopyRowSelection(const TKX_CalendarLayer &other)
{
    m_rowSelection.clear();
    for (const TKX_CalendarRow *row : other.m_rowSelection) {
        if (TKX_CalendarRow *same = GetRow(row->RowNum()))
            m_rowSelection.push_back(same);
    }
    return int(m_rowSelection.size());
}

bool TKX_CalendarLayer::SelectionHasBars() const
{
    return std::any_of(m_rowSelection.begin(), m_rowSelection.end(),
                       [](const TKX_CalendarRow *row) { return row->HasBars(); });
}

TKX_CalendarRow *TKX_CalendarLayer::SelectedRow(int index) const
{
    if (index < 0 || index >= SelectedRowCount())
        return nullptr;
    return m_rowSelection[size_t(index)];
}

// Answers a position in m_rows, from 0, for an index into the selection. The row is found by its
// address, so the answer holds even when the row numbers are out of date; -1 means no such row.
int TKX_CalendarLayer::GetSelectedRowIndex(int index) const
{
    TKX_CalendarRow *row = SelectedRow(index);
    if (!row)
        return -1;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].get() == row)
            return int(i);
    }
    return -1;
}

void TKX_CalendarLayer::SelectRow(int rowNum)
{
    TKX_CalendarRow *row = GetRow(rowNum);
    // A row is never listed twice, and the rows stay in the order they were selected.
    if (row && std::find(m_rowSelection.begin(), m_rowSelection.end(), row) == m_rowSelection.end())
        m_rowSelection.push_back(row);
}

void TKX_CalendarLayer::MoveSelectedRows()
{
    if (m_rowSelection.empty())
        return;
    TKX_BarDocument *document = GetDocument();
    TKX_ChartHost &chart = document ? document->Chart() : NullChartHost();
    std::unordered_set<const TKX_CalendarRow *> selected(m_rowSelection.begin(), m_rowSelection.end());
    // Rows ahead of the first selected one keep place, number and offset. With rows 1 to 6 and 2,
    // 3 and 5 selected, the new order is 1 4 6 2 3 5, and renumbering begins at the second place
    // with number 2.
    size_t first = 0;
    while (first < m_rows.size() && !selected.count(m_rows[first].get()))
        ++first;
    if (first == m_rows.size())
        return;
    const int firstNumber = m_rows[first]->RowNum();

    // One pass instead of one move per row: the selected rows go to the end in their order; the
    // row that comes to stand where a run of selected rows began takes over their bookmark
    // (unless it has its own) and their shapes.
    std::vector<std::unique_ptr<TKX_CalendarRow>> kept;
    std::vector<std::unique_ptr<TKX_CalendarRow>> moved;
    TKX_RowBookMark *pendingBookMark = nullptr;
    std::vector<TKX_Shape *> pendingShapes;
    for (size_t i = first; i < m_rows.size(); ++i) {
        std::unique_ptr<TKX_CalendarRow> &row = m_rows[i];
        if (selected.count(row.get())) {
            // Each row moved before has left the front of the grid, so the present position is i
            // less their number. For the rows at 1, 2 and 4 that gives 1, 1 and 2.
            if (m_visible)
                chart.Table().MoveGridRow(row.get(), int(i - moved.size()), true);
            if (row->BookMark) {
                pendingBookMark = row->BookMark;
                row->BookMark = nullptr;
            }
            pendingShapes.insert(pendingShapes.end(), row->Shapes.begin(), row->Shapes.end());
            row->Shapes.clear();
            moved.push_back(std::move(row));
        } else {
            if (pendingBookMark && !row->BookMark)
                row->BookMark = pendingBookMark;
            pendingBookMark = nullptr;
            for (TKX_Shape *shape : pendingShapes)
                row->Shapes.push_back(shape);
            pendingShapes.clear();
            kept.push_back(std::move(row));
        }
    }
    // Without a row behind them the selected rows keep what they had.
    if (pendingBookMark && !moved.empty() && !moved.back()->BookMark)
        moved.back()->BookMark = pendingBookMark;
    if (!moved.empty()) {
        for (TKX_Shape *shape : pendingShapes)
            moved.back()->Shapes.push_back(shape);
    }
    // Cuts off the slots whose rows were moved out above. The row objects themselves stay at their
    // addresses, so m_rowSelection remains valid.
    m_rows.resize(first);
    for (auto &row : kept)
        m_rows.push_back(std::move(row));
    for (auto &row : moved)
        m_rows.push_back(std::move(row));
    RenumberRows(int(first), firstNumber);
    RecomputeOffsetsFrom(int(first));
}

// Numbers the rows from position from upwards, beginning with firstNumber, and carries the new
// number to bars that depend on it. It relies on m_rows being in its final order.
void TKX_CalendarLayer::RenumberRows(int from, int firstNumber)
{
    int number = firstNumber;
    for (size_t i = size_t(std::max(from, 0)); i < m_rows.size(); ++i, ++number) {
        TKX_CalendarRow *row = m_rows[i].get();
        row->SetRowNum(number);
        TKX_BarNode *main = row->GetMainBar();
        if (main)
            main->Row = number;
        for (TKX_BarNode *bar : row->Bars()) {
            // A bar inside a collapsed multi bar is displayed in that bar's row: the new number if
            // the multi bar is this row's main bar, else the row the multi bar has.
            if (TKX_BarNode *multi = bar->FindCollapsedParentOfKind(bkMulti))
                bar->DisplayRow = multi == main ? number : multi->Row;
            // Bars of a time-space parent are not reached through the main bar, so they get the
            // row number directly.
            if (bar->ParentBar && bar->ParentBar->Kind == bkTimeSpace)
                bar->Row = number;
        }
    }
}

// Brings the rows from position lastRowNum to the end forward to position index. With rows 1 to 5,
// index 1 and lastRowNum 3 the order becomes 1 4 5 2 3, and the rows are then numbered anew from
// index on. Arguments out of range, or an index not below lastRowNum, change nothing.
void TKX_CalendarLayer::MoveNewRows(int index, int lastRowNum)
{
    const int count = GetRowCount();
    if (index < 0 || index >= count || lastRowNum < 0 || lastRowNum >= count || index >= lastRowNum)
        return;
    TKX_BarDocument *document = GetDocument();
    TKX_ChartHost &chart = document ? document->Chart() : NullChartHost();
    const int firstNumber = m_rows[size_t(index)]->RowNum();
    // The rows after lastRowNum are the new ones; each moves from the end to index.
    if (m_visible) {
        // The last row goes first: each later one is put before it at index, so the grid ends in
        // the same order as the rotation below.
        for (int i = count - 1; i >= lastRowNum; --i)
            chart.Table().MoveGridRow(m_rows[size_t(i)].get(), index, false);
    }
    std::rotate(m_rows.begin() + index, m_rows.begin() + lastRowNum, m_rows.end());
    RenumberRows(index, firstNumber);
    RecomputeOffsetsFrom(index);
}

// ---- scheduling ----------------------------------------------------------------------------------

void TKX_CalendarLayer::RecordingDeleter::operator()(TKX_RecordingBarList *list) const
{
    // Deleted here, where the list's header is included: deleting through an incomplete type would
    // not run its destructor.
    delete list;
}

TKX_RecordingBarList &TKX_CalendarLayer::Recording()
{
    // Made on the first call and kept from then on, so a layer that is never asked for it has no
    // list.
    if (!m_recording)
        m_recording.reset(new TKX_RecordingBarList(this));
    return *m_recording;
}
