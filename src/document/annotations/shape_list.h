#pragma once

#include "foundation/brush_style.h"
#include "foundation/types.h"

#include <QString>

#include <memory>
#include <vector>

class TKX_BarDocument;
class TKX_Shape;

// The shapes of a plan; owns them.
class TKX_ShapeList
{
public:
    explicit TKX_ShapeList(TKX_BarDocument *document);
    ~TKX_ShapeList();
    TKX_ShapeList(const TKX_ShapeList &) = delete;
    TKX_ShapeList &operator=(const TKX_ShapeList &) = delete;

    TKX_BarDocument *GetDocument() const { return m_document; }
    // Colour of shapes created with -1 (the document sets a light blue).
    TColor DefaultColor = 0xFFC488;
    // Captions of shapes created without one: the prefix, a blank and the index.
    QString NamePrefix;
    // Suppresses OnShapeListChanged (and the change notification) while the list is filled in
    // bulk.
    bool Quiet = false;

    // Creates a shape (colour -1: the default colour; an empty caption: prefix and index),
    // reports OnShapeListChanged and runs the document's change notification.
    TKX_Shape *AddShape(const QString &caption, int rowFrom, int rowTo, TDateTime dateFrom, TDateTime dateTo,
                        bool visible, TKX_BrushStyle brushStyle, TColor color);
    // Frees the shape at the index (nothing for a bad index), runs the change notification,
    // repaints and reports OnShapeListChanged.
    void DeleteShape(int index);
    // Scrolls and zooms the chart so that the shape at the index is in view.
    void ShowShape(int index);

    // Fires the document's OnShapeListChanged unless the list is quiet.
    void ReportChanged();

    TKX_Shape *GetItem(int index) const;
    int Count() const { return int(m_items.size()); }
    // Frees all shapes, the last first.
    void Clear();

private:
    TKX_BarDocument *m_document;
    std::vector<std::unique_ptr<TKX_Shape>> m_items;
};
