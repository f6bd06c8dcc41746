/*
 * Keeps one preview object for each loaded picture of the document and recalculates their pixel
 * places when the zoom changes. Setting the document rebuilds the objects, but their places are
 * worked out only once a usable zoom is set. The selection points into the same objects, so it is
 * emptied whenever they are dropped.
 */
#include "document/annotations/graphic_object_list.h"

#include "document/annotations/graphic_item.h"
#include "document/annotations/graphic_list.h"
#include "document/annotations/graphic_object.h"
#include "document/annotations/object_sizers.h"
#include "document/annotations/plan_annotations.h"
#include "document/plan/bar_document.h"
#include "foundation/conversion_helpers.h"

#include <algorithm>

namespace
{

constexpr double kScreenPixelsPerInch = 96.0;
// A zoom below this limit recalculates nothing; a new document starts below it.
constexpr double kZoomLimit = 1e-5;
// Lies below the limit, so nothing is calculated yet, and differs from any usable zoom, so the
// next SetZoom is not taken for unchanged.
constexpr double kResetZoom = 1e-13;

} // namespace

TKX_GraphicObjectList::TKX_GraphicObjectList(const TKX_PageMetrics *printingObject)
    : m_printingObject(printingObject), m_sizers(std::make_unique<TKX_ObjectSizers>())
{
}

TKX_GraphicObjectList::~TKX_GraphicObjectList() = default;

void TKX_GraphicObjectList::SetDocument(TKX_BarDocument *document)
{
    if (document != m_document) {
        // Without the reset, setting the same zoom for the new document would return early.
        m_zoom = kResetZoom;
        Selection.clear();
    }
    m_document = document;
    BuildFromDocument();
}

void TKX_GraphicObjectList::BuildFromDocument()
{
    if (!m_document)
        return;
    Clear();
    const TKX_GraphicList &pictures = m_document->Annotations().Pictures();
    // Pictures without a loaded image get no object, so an object's index can differ from its
    // picture's index in the plan.
    for (int i = 0; i < pictures.Count(); ++i)
        if (TKX_GraphicItem *picture = pictures.GetItem(i); picture->Loaded())
            m_items.push_back(std::make_unique<TKX_GraphicObject>(this, picture));
    Recalculate();
}

void TKX_GraphicObjectList::SetZoom(double zoom)
{
    if (zoom == m_zoom)
        return;
    m_zoom = zoom;
    Recalculate();
}

void TKX_GraphicObjectList::Recalculate()
{
    if (m_zoom < kZoomLimit)
        return;
    for (const auto &object : m_items) {
        // Takes the place from the picture afresh; a move not yet given back is lost.
        object->SyncFromPicture();
        if (object->KeepDrawn)
            object->DrawnRect = object->PixelRect();
    }
    // Must follow the loop, since it is built from the new pixel rectangles.
    m_selectionBounds = SelectionBounds();
    ObjectUnderMouse = -1;
}

int TKX_GraphicObjectList::MMToPixels(double mm) const
{
    if (!m_document)
        return 0;
    // 25.4 mm at zoom 1.5 gives 96 * 1.5 = 144 pixels.
    return int(RoundValue(kScreenPixelsPerInch / 25.4 * mm * m_zoom));
}

TKX_BaseGraphicObject *TKX_GraphicObjectList::GetObject(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return m_items[index].get();
}

void TKX_GraphicObjectList::Clear()
{
    // The selection holds plain pointers to the objects freed next.
    Selection.clear();
    m_items.clear();
}

TKX_Rect TKX_GraphicObjectList::SelectionBounds() const
{
    if (Selection.empty())
        return {};
    // Starting from a selected object rather than an empty rectangle keeps the point 0, 0 out of
    // the bounds: 10 to 50 and 30 to 90 join to 10 to 90.
    TKX_Rect bounds = Selection.front()->PixelRect();
    for (const TKX_BaseGraphicObject *object : Selection) {
        const TKX_Rect &r = object->PixelRect();
        bounds.Left = std::min(bounds.Left, r.Left);
        bounds.Top = std::min(bounds.Top, r.Top);
        bounds.Right = std::max(bounds.Right, r.Right);
        bounds.Bottom = std::max(bounds.Bottom, r.Bottom);
    }
    return bounds;
}
