/*
 * Keeps the ordered list of a document's layers: it adds, copies, moves and frees them, and works
 * out where their interleaved rows stand. Both ways of adding a layer go through AddItem and both
 * ways of removing one through FreeAt, and each of these reports a changed row layout. Row offsets
 * are computed later, in one pass over all layers, by UpdateRowOffsets, which does nothing while
 * they are still valid. Bulk changes stand between BeginUpdate and EndUpdate, which nest and hand
 * their state to the layers. Methods that add a layer in several steps suspend the document's
 * change notification and send one at the end.
 */
#include "document/plan/calendar_layer_items.h"
#include "document/scheduling/link_checks_held.h"
#include "document/scheduling/link_node.h"
#include "document/scheduling/link_scheduler.h"

#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/bars/bar_services.h"
#include "document/charthost/chart_host.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_row.h"

#include <algorithm>
#include <map>
#include <optional>

TKX_CalendarLayerItems::TKX_CalendarLayerItems(TKX_BarDocument *document) : m_document(document) {}

TKX_CalendarLayerItems::~TKX_CalendarLayerItems()
{
    // Clearing reaches the chart through m_document, so a document passed to the constructor must
    // still be able to answer Chart() here.
    ClearLayers();
}

TKX_ChartHost &TKX_CalendarLayerItems::GetChart() const
{
    // Callers get a usable reference even without a document, which is why they call the chart
    // without a check.
    return m_document ? m_document->Chart() : NullChartHost();
}

// A negative index means the first layer, while an index past the end or an empty list gives null.
// With three layers, -1 answers layer 0 and 3 answers null.
TKX_CalendarLayer *TKX_CalendarLayerItems::GetItem(int index) const
{
    if (m_items.empty())
        return nullptr;
    if (index < 0)
        index = 0;
    if (index >= Count())
        return nullptr;
    return m_items[size_t(index)].get();
}

int TKX_CalendarLayerItems::IndexOf(const TKX_CalendarLayer *layer) const
{
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].get() == layer)
            return int(i);
    }
    return -1;
}

// Expects a valid index; the callers check it.
void TKX_CalendarLayerItems::FreeAt(int index)
{
    // The layer goes while it still stands in the list: its destructor reports its index, and
    // its bars may still ask their way through the document.
    TKX_CalendarLayer *layer = m_items[size_t(index)].get();
    // Must be set before the delete, because the destructor reports this index.
    layer->m_indexWhileGoing = index;
    delete layer;
    (void)m_items[size_t(index)].release();
    // The pointer was released just before, so erasing the entry does not delete the layer a
    // second time.
    m_items.erase(m_items.begin() + index);
    RowLayoutChanged();
}

// Appends a layer with default settings and hands back a pointer the list owns. The layer number
// is its index, and a layer added between BeginUpdate and EndUpdate starts in update state like
// the others.
TKX_CalendarLayer *TKX_CalendarLayerItems::AddItem()
{
    auto layer = std::make_unique<TKX_CalendarLayer>(*this);
    TKX_CalendarLayer *raw = layer.get();
    m_items.push_back(std::move(layer));
    RowLayoutChanged();
    raw->m_layerNum = Count() - 1;
    raw->m_inUpdate = m_inUpdate;
    if (m_document)
        m_document->LinkScheduler().InstallServices(*raw);
    // The notification follows the change, so that its undo snapshot holds the plan without
    // the new layer.
    if (m_document)
        m_document->DocumentChanged();
    return raw;
}

int TKX_CalendarLayerItems::AddLayer(const TKX_NewLayer &settings)
{
    const QString &caption = settings.Caption;
    const TColor color = settings.Color;
    const int actBarHeight = settings.ActBarHeight;
    const int actRowHeight = settings.ActRowHeight;
    const int pasBarHeight = settings.PasBarHeight;
    const int pasRowHeight = settings.PasRowHeight;
    const bool visible = settings.Visible;
    const bool enabled = settings.Enabled;
    const int parentId = settings.ParentId;
    const TKX_LayerType category = settings.Category;
    TKX_CalendarLayer *layer = nullptr;
    {
        // The settings below are part of the same change: the notification waits for them.
        const bool suspended = m_document && m_document->IsChangeSuspended();
        if (m_document)
            m_document->SetChangeSuspended(true);
        layer = AddItem();
        if (m_document)
            m_document->SetChangeSuspended(suspended);
    }
    if (!layer)
        return -1;
    // The new layer is already in the list and counts itself, so it is taken out of the
    // comparison. With no other visible layer the test is 1 > 1, false, and the layer is shown
    // below even if the settings ask for a hidden one.
    const bool othersVisible = CountVisible() > (layer->Visible() ? 1 : 0);
    const bool wasInUpdate = layer->m_inUpdate;
    // The fields are written directly instead of through the setters, so the row heights, table,
    // repaint and event have to follow by hand below.
    layer->m_inUpdate = true;
    layer->m_showBuffer = true;
    layer->m_color = color;
    layer->m_unshadedColor = color;
    layer->Caption = caption;
    layer->Category = category;
    layer->m_actRowHeight = actRowHeight;
    layer->m_actBarHeight = actBarHeight;
    layer->m_pasBarHeight = pasBarHeight;
    layer->m_pasRowHeight = pasRowHeight;
    layer->m_visible = visible || !othersVisible;
    layer->Enabled = enabled;
    layer->ParentID = parentId;
    layer->m_layerNum = layer->Index();
    layer->m_active = false;
    layer->m_inUpdate = wasInUpdate;
    const int index = layer->Index();
    // During a bulk update the rows keep their heights here and neither table, canvas nor
    // listeners hear of the layer.
    if (!m_inUpdate) {
        layer->ApplyRowHeights();
        if (GetChart().Table().HasTable())
            GetChart().Table().UpdateGridRows();
        GetChart().Canvas().Repaint();
        // Only a ParentId of 0 counts as no parent; -1, the working layer's value, also fires
        // evLayerAddedUnderParent.
        if (m_document)
            m_document->FireLayerChanged(index, -1, parentId != 0 ? evLayerAddedUnderParent : evLayerAdded);
    }
    if (m_document)
        m_document->DocumentChanged();
    // AddItem reported the layout before heights and visibility were set, so it is reported once
    // more.
    RowLayoutChanged();
    return index;
}

void TKX_CalendarLayerItems::DeleteLayer(int index)
{
    if (index < 0 || index >= Count())
        return;
    FreeAt(index);
    if (m_document)
        m_document->DocumentChanged();
    GetChart().Table().UpdateGridRows();
    GetChart().Table().SelectBarsFromGrid(false);
    GetChart().Canvas().Repaint();
}

// Frees from the end, so the indexes of the layers still waiting do not shift. Unlike DeleteLayer
// it sends no document change.
void TKX_CalendarLayerItems::ClearLayers()
{
    while (!m_items.empty())
        FreeAt(Count() - 1);
    GetChart().Canvas().Invalidate();
}

void TKX_CalendarLayerItems::RemoveDerivedLayers()
{
    // Runs backwards because a deletion shifts only the layers behind it, which have been visited
    // already.
    for (int i = Count() - 1; i >= 0; --i) {
        const TKX_LayerType category = m_items[size_t(i)]->Category;
        if (category != latWorkingLayer && category != latSollIstLayer)
            DeleteLayer(i);
    }
}

// The target is the index the layer has afterwards: moving 0 to 2 in A, B, C gives B, C, A. Since
// it is inserted after the removal, the highest valid target is the end of the shortened list.
void TKX_CalendarLayerItems::Move(int from, int to)
{
    if (from < 0 || from >= Count() || to < 0 || to >= Count() || from == to)
        return;
    auto layer = std::move(m_items[size_t(from)]);
    m_items.erase(m_items.begin() + from);
    m_items.insert(m_items.begin() + to, std::move(layer));
    RowLayoutChanged();
    // LayerNum follows the index.
    for (size_t i = 0; i < m_items.size(); ++i)
        m_items[i]->m_layerNum = int(i);
}

void TKX_CalendarLayerItems::BeginUpdate()
{
    ++m_updateCount;
    m_inUpdate = true;
    for (const auto &layer : m_items)
        layer->m_inUpdate = true;
}

void TKX_CalendarLayerItems::EndUpdate()
{
    // Only the outermost call goes on to reset the flags. A call without a matching BeginUpdate
    // leaves the count at 0 and resets them too.
    if (m_updateCount > 0)
        --m_updateCount;
    if (m_updateCount > 0)
        return;
    m_inUpdate = false;
    // The layers were changed in bulk (a plan read): their bar lists keep no room to grow.
    for (const auto &layer : m_items) {
        layer->m_inUpdate = false;
        layer->Bars().ReleaseSpareRoom();
    }
    GetChart().Canvas().Invalidate();
}

int TKX_CalendarLayerItems::CountVisible() const
{
    return int(
        std::count_if(m_items.begin(), m_items.end(), [](const auto &layer) { return layer->Visible(); }));
}

// Answers at least 1 as soon as there is a layer, even if none is visible; CountVisible gives the
// true number.
int TKX_CalendarLayerItems::GetVisibleCount() const
{
    if (m_items.empty())
        return 0;
    return std::max(CountVisible(), 1);
}

int TKX_CalendarLayerItems::GetLastVisibleIndex() const
{
    for (int i = Count() - 1; i >= 0; --i) {
        if (m_items[size_t(i)]->Visible())
            return i;
    }
    return -1;
}

// Counts the visible layers in front, starting at 0. A hidden or unknown layer also gives 0, so 0
// alone does not prove that the layer is the first visible one.
int TKX_CalendarLayerItems::GetVisiblePosition(const TKX_CalendarLayer *layer) const
{
    int position = 0;
    for (const auto &item : m_items) {
        if (item.get() == layer)
            return item->Visible() ? position : 0;
        if (item->Visible())
            ++position;
    }
    return 0;
}

// Here k starts at 1, so the layer at GetVisiblePosition p is found with p + 1.
TKX_CalendarLayer *TKX_CalendarLayerItems::GetVisibleLayer(int k) const
{
    if (k < 1)
        return nullptr;
    for (const auto &item : m_items) {
        if (item->Visible() && --k == 0)
            return item.get();
    }
    return nullptr;
}

// The flag is set before the canvas is called, so code reached from that call already sees it. It
// stays set until UpdateRowOffsets has run a full pass.
void TKX_CalendarLayerItems::TellRowLayout()
{
    m_rowLayoutTold = true;
    GetChart().Canvas().RowHeightsChanged();
}

void TKX_CalendarLayerItems::UpdateRowOffsets()
{
    if (m_items.empty() || m_rowOffsetsValid)
        return;
    // The colours written below are no news for the chart.
    m_rowLayoutTold = true;
    int rows = 0;
    for (const auto &layer : m_items)
        rows = std::max(rows, layer->GetRowCount());
    int offset = 0;
    // Goes row by row and within a row layer by layer, which interleaves the layers. With two
    // visible layers of row heights 22 and 11, row 1 stands at 0 and 22, row 2 at 33 and 55.
    for (int r = 1; r <= rows; ++r) {
        for (const auto &layer : m_items) {
            TKX_CalendarRow *row =
                layer->m_rows.size() >= size_t(r) ? layer->m_rows[size_t(r - 1)].get() : nullptr;
            if (!row)
                continue;
            // Stands before the visibility test, so rows of hidden layers take the layer colour
            // too. Their TopOffset is left as it was.
            if (!row->OwnSettings())
                row->SetColorValue(layer->Color());
            if (!layer->Visible())
                continue;
            // A hidden row gets an offset but adds no height, so the next row takes the same
            // offset.
            row->TopOffset = offset;
            if (row->Visible())
                offset += row->Height();
        }
    }
    m_rowOffsetsValid = true;
    m_rowLayoutTold = false;
}

// Builds the copy at the end of the list and moves it only when it is complete. Answers the final
// index, or -1 without a source or document. The source pointer survives AddItem because the list
// holds pointers, and growing it does not move the layers.
int TKX_CalendarLayerItems::AddCopyLayer(int sourceIndex, TKX_LayerType category, bool insertAfter)
{
    TKX_CalendarLayer *source = GetItem(sourceIndex);
    if (!source || sourceIndex >= Count() || !m_document)
        return -1;
    TKX_ChartHost &chart = GetChart();
    chart.Table().BeginTableUpdate();

    const bool suspended = m_document->IsChangeSuspended();
    m_document->SetChangeSuspended(true);
    TKX_CalendarLayer *layer = AddItem();
    m_document->SetChangeSuspended(suspended);
    layer->m_inUpdate = true;
    layer->m_visible = true;
    layer->m_layerNum = layer->Index();
    layer->SetColor(source->Color());
    layer->Enabled = source->Enabled;
    layer->ISShade = source->ISShade;
    layer->ParentID = source->LayerNum();
    layer->Caption = source->Caption;
    layer->m_showBuffer = source->ShowBuffer();
    layer->m_showMultiText = source->ShowMultiText();
    layer->CollectMove = source->CollectMove;
    layer->ColStandardbalken = source->ColStandardbalken;
    layer->ColSammelbalken = source->ColSammelbalken;
    layer->ColMultibalken = source->ColMultibalken;
    layer->ColMeilenstein = source->ColMeilenstein;
    layer->ColVerknuepfung = source->ColVerknuepfung;
    layer->StdTextResPos = source->StdTextResPos;
    layer->BarPaintMode = source->BarPaintMode;

    const bool wasUpdating = m_document->IsUpdating();
    m_document->SetUpdating(true);
    // 1. Open the closed group and multi bars of the source.
    for (const auto &bar : source->Bars()) {
        if ((bar->Kind == bkGroup || bar->Kind == bkMulti) && !bar->Expand)
            bar->SetExpand(true);
    }
    // 2. One copy of the first bar of every source row with bars.
    std::map<const TKX_BarNode *, TKX_BarNode *> copies;
    for (int r = 1; r <= source->GetRowCount(); ++r) {
        TKX_CalendarRow *row = source->GetRow(r);
        if (!row || !row->HasBars())
            continue;
        TKX_BarNode *original = row->Bars().front();
        for (TKX_BarNode *ancestor = original->GetCollapsedAncestor(); ancestor && !ancestor->Expand;
             ancestor = ancestor->GetCollapsedAncestor())
            ancestor->SetExpand(true);
        TKX_BarNode *copy = layer->Bars().AddBar();
        copy->AssignFrom(*original, true);
        // The parent has to be a bar of the new layer, and that one may not be copied yet, so step
        // 3 sets it once all copies exist.
        copy->ParentBar = nullptr;
        copy->Services().LinkCounterparts(*copy);
        copy->AddToDays(copy->StartDate, copy->EndDate);
        copy->Selected = false;
        copies[original] = copy;
    }
    // 3. The copies take the parent that holds the source parent's row in the new layer.
    for (const auto &[original, copy] : copies) {
        if (!original->ParentBar)
            continue;
        if (TKX_CalendarRow *parentRow = layer->GetRow(original->ParentBar->Row);
            parentRow && parentRow->HasBars())
            copy->ParentBar = parentRow->Bars().front();
    }
    // The parents were written straight into the bars, so the list is told about the new hierarchy
    // afterwards.
    layer->Bars().HierarchyChanged();
    // 4. Every link into a copied bar is drawn again between the copies, from the main bar of
    //    the row that holds the predecessor, and takes all values of its source link. The copies
    //    stand where their sources stand, so nothing is checked or applied.
    std::optional<TKX_LinkChecksHeld> held(std::in_place, *m_document);
    for (int r = source->GetRowCount(); r >= 1; --r) {
        TKX_CalendarRow *row = source->GetRow(r);
        if (!row || !row->HasBars())
            continue;
        for (TKX_BarNode *bar : row->Bars()) {
            const auto found = copies.find(bar);
            if (found == copies.end())
                continue;
            // Works on its own list of the links, so creating links in the loop cannot disturb the
            // iteration.
            const std::vector<TKX_LinkNode *> incoming = bar->InLinks;
            for (const TKX_LinkNode *link : incoming) {
                if (!link->FromBar)
                    continue;
                TKX_CalendarRow *fromRow = layer->GetRow(link->FromBar->Row);
                if (!fromRow || !fromRow->HasBars())
                    continue;
                if (TKX_LinkNode *copy = TKX_LinkNode::Create(fromRow->Bars().front(), found->second,
                                                              link->LinkType, link->Color, true))
                    copy->CopyValues(*link);
            }
        }
    }
    // Ends the hold by hand, so that it is over before the document's updating state is restored.
    held.reset();
    m_document->SetUpdating(wasUpdating);

    // The layer is still in update state, so these setters neither repaint nor fire events.
    layer->SetActBarHeight(source->ActBarHeight());
    layer->SetActRowHeight(source->ActRowHeight());
    layer->SetPasBarHeight(source->PasBarHeight());
    layer->SetPasRowHeight(source->PasRowHeight());
    layer->Category = category;
    layer->m_inUpdate = false;
    int index = layer->Index();
    // With four layers and source 1, the copy moves from index 4 to 2, and the former layers 2 and
    // 3 become 3 and 4. If the source was last, the copy already stands right and Move returns at
    // once.
    if (insertAfter && sourceIndex + 1 < Count()) {
        Move(index, sourceIndex + 1);
        index = sourceIndex + 1;
    }
    chart.Table().UpdateGridRows();
    chart.Table().SelectBarsFromGrid(false);
    chart.Table().EndTableUpdate();
    m_document->DocumentChanged();
    RowLayoutChanged();
    return index;
}

// Answers the first layer of this category in list order, or null without one.
TKX_CalendarLayer *TKX_CalendarLayerItems::GetSollIstLayer() const
{
    for (const auto &layer : m_items) {
        if (layer->Category == latSollIstLayer)
            return layer.get();
    }
    return nullptr;
}
