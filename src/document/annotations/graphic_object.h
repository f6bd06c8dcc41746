#pragma once

#include "document/annotations/annotation_rect.h"

#include <QRectF>

class TKX_FormularPicture;
class TKX_GraphicItem;
class TKX_GraphicObjectList;
class TKX_PageMetrics;

// The picture's place on the page in millimetres of page coordinates: its left runs rightwards
// from the chosen vertical margin line, its top upwards from the chosen horizontal one. A page
// of nothing (no printing side) has all margins at 0.
QRectF PicturePlaceOnPage(const TKX_FormularPicture &picture, const TKX_PageMetrics *page);

// A picture's place on the previewed page: millimetres of page coordinates (from the page's
// top-left corner, downwards and to the right) and pixels of the preview at its zoom. It takes
// its place from its picture and gives a place the user changed back to it.
class TKX_BaseGraphicObject
{
public:
    explicit TKX_BaseGraphicObject(TKX_GraphicObjectList *list);
    virtual ~TKX_BaseGraphicObject() = default;
    TKX_BaseGraphicObject(const TKX_BaseGraphicObject &) = delete;
    TKX_BaseGraphicObject &operator=(const TKX_BaseGraphicObject &) = delete;

    TKX_GraphicObjectList *List() const { return m_list; }
    // The picture the object shows; none for a base object.
    virtual TKX_GraphicItem *Picture() const { return nullptr; }

    double Left() const { return m_left; }
    double Top() const { return m_top; }
    double Width() const { return m_width; }
    double Height() const { return m_height; }
    // Store a changed value and recompute the pixel rectangle.
    void SetLeft(double mm);
    void SetTop(double mm);
    void SetWidth(double mm);
    void SetHeight(double mm);

    // The object at the list's zoom, and where it was last drawn.
    const TKX_Rect &PixelRect() const { return m_pixelRect; }
    TKX_Rect DrawnRect;
    // The user moved or sized the object: the new pixel rectangle waits to be given back.
    void MoveTo(const TKX_Rect &pixels);

    // Not tied to a picture.
    bool Detached = false;
    bool Moved = false;
    // A recalculation also moves the drawn rectangle.
    bool KeepDrawn = false;

    void UpdatePixels();
    // Whole millimetres of a pixel distance at the list's zoom and 96 pixels per inch.
    double PixelsToMM(int pixels) const;
    // Takes the page place and size from the picture.
    virtual void SyncFromPicture();
    // Gives a moved place back to the picture (whole millimetres).
    virtual void SyncToPicture();

private:
    TKX_GraphicObjectList *m_list;
    double m_left = 0;
    double m_top = 0;
    double m_width = 0;
    double m_height = 0;
    TKX_Rect m_pixelRect;
};

// The object of one picture of the plan (the picture is not owned).
class TKX_GraphicObject : public TKX_BaseGraphicObject
{
public:
    TKX_GraphicObject(TKX_GraphicObjectList *list, TKX_GraphicItem *picture);
    TKX_GraphicItem *Picture() const override { return m_picture; }

private:
    TKX_GraphicItem *m_picture;
};
