#pragma once

#include "document/annotations/annotation_rect.h"

#include <memory>
#include <vector>

class QPainter;

// One sizing handle around a selected rectangle: by type 0 left middle, 1 top middle, 2 right
// middle, 3 bottom middle, 4 top left, 5 top right, 6 bottom left, 7 bottom right, 8 the move
// frame around it all.
class TKX_ObjectSizer
{
public:
    static constexpr int kSize = 6;
    TKX_ObjectSizer(const TKX_Rect &rect, int type);

    int Type() const { return m_type; }
    // The handle's square (the frame's band for the move frame).
    const TKX_Rect &HandleRect() const { return m_handle; }
    // The rectangle the handles were made for.
    const TKX_Rect &InnerRect() const { return m_inner; }

private:
    int m_type;
    TKX_Rect m_handle;
    TKX_Rect m_inner;
};

// The frame and handles drawn around a selected object, and which handle lies under the mouse.
class TKX_ObjectSizers
{
public:
    TKX_ObjectSizers();
    ~TKX_ObjectSizers();
    TKX_ObjectSizers(const TKX_ObjectSizers &) = delete;
    TKX_ObjectSizers &operator=(const TKX_ObjectSizers &) = delete;

    // Off: only the four corner handles and the move frame.
    bool SideHandles = true;

    // Makes the handles around the rectangle (types 0 to 8, or 4 to 8 without side handles).
    void BuildSizers(const TKX_Rect &rect);
    // Makes the handles and draws the outline, the hatched frame band and the handles in red;
    // the painter's pen and brush are restored afterwards.
    void DrawSizers(QPainter &painter, const TKX_Rect &rect);
    // The type of the first handle whose rectangle holds the point; -1 for none, and for a point
    // inside the rectangle itself.
    int SizerAt(int x, int y) const;

    const TKX_ObjectSizer *GetSizer(int index) const;
    int Count() const { return int(m_items.size()); }
    const TKX_Rect &Rect() const { return m_rect; }
    void Clear();

private:
    std::vector<std::unique_ptr<TKX_ObjectSizer>> m_items;
    TKX_Rect m_rect;
};
