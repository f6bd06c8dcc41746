#pragma once

#include "document/plan/calendar_layer_types.h"
#include "foundation/types.h"

#include <QString>

#include <memory>
#include <vector>

class TKX_BarDocument;

// The settings of a layer that TKX_CalendarLayerItems::AddLayer makes.
struct TKX_NewLayer {
    QString Caption;
    TColor Color = 0;
    int ActBarHeight = 12;
    int ActRowHeight = 22;
    int PasBarHeight = 6;
    int PasRowHeight = 11;
    bool Visible = true;
    bool Enabled = true;
    int ParentId = -1;
    TKX_LayerType Category = latWorkingLayer;
};
class TKX_CalendarLayer;
class TKX_ChartHost;

// The layers of a plan, in index order. The collection owns its layers.
class TKX_CalendarLayerItems
{
public:
    explicit TKX_CalendarLayerItems(TKX_BarDocument *document);
    ~TKX_CalendarLayerItems();
    TKX_CalendarLayerItems(const TKX_CalendarLayerItems &) = delete;
    TKX_CalendarLayerItems &operator=(const TKX_CalendarLayerItems &) = delete;

    TKX_BarDocument *GetDocument() const { return m_document; }
    TKX_ChartHost &GetChart() const;

    int Count() const { return int(m_items.size()); }
    // The layer at an index; a negative index gives layer 0, an index beyond the end null.
    TKX_CalendarLayer *GetItem(int index) const;
    int IndexOf(const TKX_CalendarLayer *layer) const;
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

    // Adds a layer with these settings; answers its index (-1 when none could be added).
    int AddLayer(const TKX_NewLayer &settings);
    // Appends a new layer (with the document's rows) and announces the change.
    TKX_CalendarLayer *AddItem();
    // Frees a layer and announces the change.
    void DeleteLayer(int index);
    // Frees all layers.
    void ClearLayers();
    // Deletes every layer that is neither a working nor a target/actual layer.
    void RemoveDerivedLayers();
    // Moves a layer to another index.
    void Move(int from, int to);

    // Nestable bulk bracket: marks every layer in update; the chart repaints at the end.
    void BeginUpdate();
    void EndUpdate();
    bool InUpdate() const { return m_inUpdate; }

    // Number of visible layers; 1 when layers exist but none is visible.
    int GetVisibleCount() const;
    // Number of visible layers without that rule (0 when none is visible).
    int CountVisible() const;
    // Index of the last visible layer, -1 when none.
    int GetLastVisibleIndex() const;
    // Position (from 0) of the layer among the visible layers; 0 when it is not visible.
    int GetVisiblePosition(const TKX_CalendarLayer *layer) const;
    // The k-th visible layer (from 1), null when there is none.
    TKX_CalendarLayer *GetVisibleLayer(int k) const;
    // Top offsets of the rows across the visible layers, and the layer colour of the rows without
    // settings of their own. Recomputed only after a change of what they follow (a row's height,
    // visibility or own settings, a layer's visibility or colour, rows or layers added, removed
    // or moved, offsets written by a single layer), so that a repaint of a large plan does not
    // walk all its rows.
    void UpdateRowOffsets();
    // Marks the offsets as due; every change listed above calls it. The first change after the
    // rows were stacked tells the chart (which takes the rows' heights when it next can).
    void RowLayoutChanged()
    {
        m_rowOffsetsValid = false;
        ++m_rowLayoutGeneration;
        if (!m_rowLayoutTold)
            TellRowLayout();
    }
    // Counts the changes above: the rows' heights are as they were as long as it stands.
    quint64 RowLayoutGeneration() const { return m_rowLayoutGeneration; }
    // Copies a layer as a new layer (a history layer); answers the new index.
    int AddCopyLayer(int sourceIndex, TKX_LayerType category, bool insertAfter);
    // The first target/actual layer, null when none.
    TKX_CalendarLayer *GetSollIstLayer() const;

private:
    void FreeAt(int index);

    TKX_BarDocument *m_document;
    std::vector<std::unique_ptr<TKX_CalendarLayer>> m_items;
    int m_updateCount = 0;
    bool m_inUpdate = false;
    void TellRowLayout();

    bool m_rowOffsetsValid = false;
    quint64 m_rowLayoutGeneration = 0;
    // The chart was told of a change since the rows were last stacked.
    bool m_rowLayoutTold = false;
};
