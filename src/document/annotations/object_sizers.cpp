/*
 * Builds the resize handles around a selected object, draws them and tells which one lies under a
 * point. Types 0 to 3 are the sides left, top, right and bottom, 4 to 7 the corners, and 8 the
 * frame around them all. DrawSizers rebuilds the handles for its rectangle, so SizerAt and
 * GetSizer answer for the rectangle last drawn or built.
 */
#include "document/annotations/object_sizers.h"

#include <QPainter>
#include <QRegion>

namespace
{

constexpr int kFrameType = 8;

QRect ToQRect(const TKX_Rect &r)
{
    return QRect(r.Left, r.Top, r.Width(), r.Height());
}

} // namespace

TKX_ObjectSizer::TKX_ObjectSizer(const TKX_Rect &rect, int type) : m_type(type), m_inner(rect)
{
    constexpr int h = kSize / 2;
    // Handles are centred on this larger rectangle, so that they sit outside the object and just
    // touch it. With a handle size of 6, an object whose left edge is at 100 has its left handles
    // from 94 to 100.
    const TKX_Rect outer = rect.Grown(h);
    if (type == kFrameType) {
        // Reaches as far out as the handles do, so the frame covers their ground as well.
        m_handle = outer.Grown(h);
        return;
    }
    const int midX = (outer.Left + outer.Right) / 2;
    const int midY = (outer.Top + outer.Bottom) / 2;
    int x = outer.Left;
    int y = outer.Top;
    switch (type) {
    case 0:
        x = outer.Left, y = midY;
        break;
    case 1:
        x = midX, y = outer.Top;
        break;
    case 2:
        x = outer.Right, y = midY;
        break;
    case 3:
        x = midX, y = outer.Bottom;
        break;
    case 4:
        x = outer.Left, y = outer.Top;
        break;
    case 5:
        x = outer.Right, y = outer.Top;
        break;
    case 6:
        x = outer.Left, y = outer.Bottom;
        break;
    default:
        x = outer.Right, y = outer.Bottom;
        break;
    }
    // A single point grown on each side gives the square handle.
    m_handle = TKX_Rect{x, y, x, y}.Grown(h);
}

TKX_ObjectSizers::TKX_ObjectSizers() = default;

TKX_ObjectSizers::~TKX_ObjectSizers() = default;

void TKX_ObjectSizers::BuildSizers(const TKX_Rect &rect)
{
    Clear();
    m_rect = rect;
    // Without side handles the count starts at the corners. The frame has to come last: DrawSizers
    // takes it from the back, and SizerAt must meet the handles first.
    for (int type = SideHandles ? 0 : 4; type <= kFrameType; ++type)
        m_items.push_back(std::make_unique<TKX_ObjectSizer>(rect, type));
}

void TKX_ObjectSizers::DrawSizers(QPainter &painter, const TKX_Rect &rect)
{
    BuildSizers(rect);
    painter.save();
    painter.setPen(QPen(Qt::red, 1, Qt::SolidLine));
    painter.setBrush(Qt::NoBrush);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // One pixel less each way, since drawRect with a one-pixel pen reaches beyond the width and
    // height given.
    painter.drawRect(ToQRect(rect).adjusted(0, 0, -1, -1));
    const TKX_ObjectSizer *frame = m_items.back().get();
    if (frame->Type() == kFrameType) {
        // A hatched band of the handle size along the inside of the frame.
        const QRect outer = ToQRect(frame->HandleRect());
        const QRegion band = QRegion(outer).subtracted(
            QRegion(outer.adjusted(TKX_ObjectSizer::kSize, TKX_ObjectSizer::kSize, -TKX_ObjectSizer::kSize,
                                   -TKX_ObjectSizer::kSize)));
        // Limits the hatching to the band, so that the object inside stays visible.
        painter.setClipRegion(band);
        painter.fillRect(outer, QBrush(Qt::red, Qt::FDiagPattern));
        painter.setClipping(false);
    }
    painter.setPen(QPen(Qt::red, 1, Qt::SolidLine));
    painter.setBrush(QBrush(Qt::red));
    for (const auto &sizer : m_items)
        if (sizer->Type() != kFrameType)
            painter.drawRect(ToQRect(sizer->HandleRect()).adjusted(0, 0, -1, -1));
    painter.restore();
}

int TKX_ObjectSizers::SizerAt(int x, int y) const
{
    for (const auto &sizer : m_items) {
        if (!sizer->HandleRect().Contains(x, y))
            continue;
        // The frame counts only around the object: a point on the object itself gives -1, one in
        // the band beside it gives 8.
        if (sizer->Type() == kFrameType && sizer->InnerRect().Contains(x, y))
            return -1;
        return sizer->Type();
    }
    return -1;
}

const TKX_ObjectSizer *TKX_ObjectSizers::GetSizer(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return m_items[index].get();
}

void TKX_ObjectSizers::Clear()
{
    // Frees the handles, so a pointer from GetSizer does not outlast the next build or draw.
    m_items.clear();
}
