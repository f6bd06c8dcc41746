#pragma once

#include "document/annotations/annotation_rect.h"

#include <memory>
#include <vector>

class TKX_BarDocument;
class TKX_BaseGraphicObject;
class TKX_ObjectSizers;
class TKX_PageMetrics;

// The graphic objects of the print preview: one for each loaded picture of the document, at
// the preview's zoom, with the selection the user moves and sizes. Owned by the printing side,
// which tells it the document and the zoom and answers the page's size and margins.
class TKX_GraphicObjectList
{
public:
    explicit TKX_GraphicObjectList(const TKX_PageMetrics *printingObject);
    ~TKX_GraphicObjectList();
    TKX_GraphicObjectList(const TKX_GraphicObjectList &) = delete;
    TKX_GraphicObjectList &operator=(const TKX_GraphicObjectList &) = delete;

    const TKX_PageMetrics *PrintingObject() const { return m_printingObject; }
    TKX_BarDocument *Document() const { return m_document; }
    // Another document resets the zoom below the recalculation limit, empties the selection
    // and rebuilds the objects.
    void SetDocument(TKX_BarDocument *document);
    // One object per picture of the document whose image is loaded, in list order.
    void BuildFromDocument();

    double Zoom() const { return m_zoom; }
    void SetZoom(double zoom);
    // Every object takes its place from its picture (nothing below a zoom of 1e-5).
    void Recalculate();

    // Pixels at the zoom and 96 pixels per inch; 0 without a document.
    int MMToPixels(double mm) const;

    TKX_BaseGraphicObject *GetObject(int index) const;
    int Count() const { return int(m_items.size()); }
    void Clear();

    std::vector<TKX_BaseGraphicObject *> Selection;
    // The smallest rectangle around the selected objects; empty without a selection.
    TKX_Rect SelectionBounds() const;
    const TKX_Rect &StoredSelectionBounds() const { return m_selectionBounds; }
    // Index of the object under the mouse, -1 for none.
    int ObjectUnderMouse = -1;
    TKX_ObjectSizers &Sizers() const { return *m_sizers; }

private:
    const TKX_PageMetrics *m_printingObject;
    TKX_BarDocument *m_document = nullptr;
    double m_zoom = 1.0;
    std::vector<std::unique_ptr<TKX_BaseGraphicObject>> m_items;
    std::unique_ptr<TKX_ObjectSizers> m_sizers;
    TKX_Rect m_selectionBounds;
};
