/*
 * Converts a picture's place between three measures: millimetres from a chosen margin line,
 * millimetres from the page's top-left corner, and preview pixels at the list's zoom. Taking the
 * place from the picture runs through them in this order; giving a moved place back runs the other
 * way. An object holds the last two measures, and the picture keeps the first.
 */
#include "document/annotations/graphic_object.h"

#include "document/annotations/graphic_item.h"
#include "document/annotations/graphic_object_list.h"
#include "document/annotations/page_metrics.h"
#include "foundation/conversion_helpers.h"

namespace
{

constexpr double kPixelsPerInch = 96.0;

// The page of an object's list; a list without printing side has a page of nothing.
struct Page {
    double width = 0, height = 0, left = 0, right = 0, top = 0, bottom = 0;
};

Page PageOf(const TKX_PageMetrics *metrics)
{
    if (!metrics)
        return {};
    // The values fill the fields of Page by position, so both must keep the same order.
    return {metrics->PageWidth(),   metrics->PageHeight(), metrics->LeftMargin(),
            metrics->RightMargin(), metrics->TopMargin(),  metrics->BottomMargin()};
}

Page PageOf(const TKX_GraphicObjectList *list)
{
    return PageOf(list ? list->PrintingObject() : nullptr);
}

} // namespace

QRectF PicturePlaceOnPage(const TKX_FormularPicture &picture, const TKX_PageMetrics *metrics)
{
    const Page page = PageOf(metrics);
    // On a page 210 wide with a right margin of 10, a left of -50 from the right margin line gives
    // 210 - 10 - 50 = 150.
    const double left =
        picture.LeftRef() == 1 ? picture.Left() + (page.width - page.right) : picture.Left() + page.left;
    // Top counts upwards while page coordinates run downwards, so it is subtracted: with a top
    // margin of 15, a top of -5 lands at 20.
    const double top =
        picture.TopRef() == 1 ? page.height - page.bottom - picture.Top() : page.top - picture.Top();
    return {left, top, picture.Width(), picture.Height()};
}

TKX_BaseGraphicObject::TKX_BaseGraphicObject(TKX_GraphicObjectList *list) : m_list(list) {}

// Changes the object only; the picture does not learn of it here.
void TKX_BaseGraphicObject::SetLeft(double mm)
{
    if (mm == m_left)
        return;
    m_left = mm;
    UpdatePixels();
}

void TKX_BaseGraphicObject::SetTop(double mm)
{
    if (mm == m_top)
        return;
    m_top = mm;
    UpdatePixels();
}

void TKX_BaseGraphicObject::SetWidth(double mm)
{
    if (mm == m_width)
        return;
    m_width = mm;
    UpdatePixels();
}

void TKX_BaseGraphicObject::SetHeight(double mm)
{
    if (mm == m_height)
        return;
    m_height = mm;
    UpdatePixels();
}

// The millimetres keep their old values until SyncToPicture. UpdatePixels or SyncFromPicture
// called before that overwrites the new rectangle and loses the move.
void TKX_BaseGraphicObject::MoveTo(const TKX_Rect &pixels)
{
    m_pixelRect = pixels;
    Moved = true;
}

void TKX_BaseGraphicObject::UpdatePixels()
{
    if (!m_list)
        return;
    m_pixelRect.Left = m_list->MMToPixels(m_left);
    m_pixelRect.Top = m_list->MMToPixels(m_top);
    // Width is rounded apart from the left edge, so the pixel size does not change with the
    // position.
    m_pixelRect.Right = m_pixelRect.Left + m_list->MMToPixels(m_width);
    m_pixelRect.Bottom = m_pixelRect.Top + m_list->MMToPixels(m_height);
}

double TKX_BaseGraphicObject::PixelsToMM(int pixels) const
{
    const double zoom = m_list ? m_list->Zoom() : 1.0;
    // Keeps a zoom of zero out of the division below.
    if (zoom <= 0)
        return 0;
    // 192 pixels at zoom 2 are 96 pixels or one inch, which is 25.4 and becomes 25 millimetres.
    return double(RoundValue(pixels / zoom / kPixelsPerInch * 25.4));
}

void TKX_BaseGraphicObject::SyncFromPicture()
{
    // Cleared before the checks, so a detached object also loses its pending move.
    Moved = false;
    const TKX_GraphicItem *picture = Picture();
    if (Detached || !picture)
        return;
    const QRectF place = PicturePlaceOnPage(*picture, m_list ? m_list->PrintingObject() : nullptr);
    m_left = place.left();
    m_top = place.top();
    m_width = place.width();
    m_height = place.height();
    UpdatePixels();
}

void TKX_BaseGraphicObject::SyncToPicture()
{
    if (!Moved)
        return;
    TKX_GraphicItem *picture = Picture();
    if (!Detached && picture) {
        const Page page = PageOf(m_list);
        // The page values must be set first, because the picture's distances below are worked out
        // from them.
        m_top = PixelsToMM(m_pixelRect.Top);
        m_left = PixelsToMM(m_pixelRect.Left);
        m_width = PixelsToMM(m_pixelRect.Width());
        m_height = PixelsToMM(m_pixelRect.Height());
        // Exact inverse of PicturePlaceOnPage, so the two must change together: 150 on the page
        // above gives back 150 - 200 = -50.
        picture->SetLeft(picture->LeftRef() == 1 ? m_left - (page.width - page.right) : m_left - page.left);
        picture->SetTop(picture->TopRef() == 1 ? page.height - page.bottom - m_top : page.top - m_top);
        picture->SetWidth(m_width);
        picture->SetHeight(m_height);
    }
    // Done for detached objects too, which have moved without a picture to update.
    DrawnRect = m_pixelRect;
}

// Both sync methods reach through this pointer, so the object has to go before its picture is
// freed.
TKX_GraphicObject::TKX_GraphicObject(TKX_GraphicObjectList *list, TKX_GraphicItem *picture)
    : TKX_BaseGraphicObject(list), m_picture(picture)
{
    Detached = false;
}
