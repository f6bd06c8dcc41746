/*
 * Holds one kind of chart line and draws it, by a fast way where possible. Draw first tries
 * DrawStamped, which copies remembered pixels straight into the image; when that answers false,
 * the painter draws the line as usual. The stamp is filled on first use and rebuilt when the pen,
 * direction, ends or picture extent differ. Changes of visibility and paint order go through
 * Changed to the callback.
 */
#include "views/grid_line.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>

TKX_GridLine::TKX_GridLine(const QPen &pen, TKX_PaintOrder order) : Pen(pen), m_order(order) {}

void TKX_GridLine::Changed() const
{
    if (OnGridLineChange)
        OnGridLineChange();
}

void TKX_GridLine::SetVisible(bool visible)
{
    if (visible == m_visible)
        return;
    m_visible = visible;
    Changed();
}

void TKX_GridLine::SetOrderOfPaint(TKX_PaintOrder order)
{
    // Reports the change even when the order stays the same, unlike SetVisible.
    m_order = order;
    Changed();
}

void TKX_GridLine::SetStartPoint(QPoint point)
{
    // No repaint is asked for: the points only say where the next line goes.
    m_x1 = point.x();
    m_y1 = point.y();
}

void TKX_GridLine::SetEndPoint(QPoint point)
{
    m_x2 = point.x();
    m_y2 = point.y();
}

namespace
{
// How far across a line its pen may reach, and the stamp's half width.
constexpr int kStampMargin = 4;
} // namespace

bool TKX_GridLine::DrawStamped(QPainter &painter) const
{
    // A single point counts as vertical; a slanted line is left to the painter.
    const bool vertical = m_x1 == m_x2;
    if (!vertical && m_y1 != m_y2)
        return false;
    QPaintDevice *device = painter.device();
    if (!device || device->devType() != QInternal::Image)
        return false;
    QImage &image = *static_cast<QImage *>(device);
    // These tests admit only cases where copying opaque pixels equals painting them. A shared
    // image is turned down because bits() would first detach it into a copy.
    if ((image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32_Premultiplied) ||
        !image.isDetached() || !painter.deviceTransform().isIdentity() || painter.hasClipping() ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver || painter.opacity() != 1.0 ||
        painter.testRenderHint(QPainter::Antialiasing) || Pen.brush().style() != Qt::SolidPattern ||
        Pen.color().alpha() != 255 || Pen.widthF() > 2)
        return false;
    // The line must lie clear of the picture's sides across it: there the strip and the picture
    // would cut the pen differently.
    const int across = vertical ? m_x1 : m_y1;
    const int acrossExtent = vertical ? image.width() : image.height();
    // In a picture 800 wide, positions 4 to 795 pass. Offsets run from -4 to 4, so the writes
    // below stay inside the picture without a check of their own.
    if (across < kStampMargin || across >= acrossExtent - kStampMargin)
        return false;
    const int from = vertical ? m_y1 : m_x1;
    const int to = vertical ? m_y2 : m_x2;
    const int extent = vertical ? image.height() : image.width();
    // The position across is not compared, so the day lines of one height share a single stamp.
    if (!(m_stamp.Pen == Pen) || m_stamp.Vertical != vertical || m_stamp.From != from || m_stamp.To != to ||
        m_stamp.Extent != extent) {
        m_stamp = Stamp{Pen, vertical, from, to, extent, false, {}};
        const int side = 2 * kStampMargin + 1;
        QImage strip(vertical ? QSize(side, extent) : QSize(extent, side), QImage::Format_ARGB32_Premultiplied);
        strip.fill(Qt::transparent);
        {
            // The inner block ends this painter before the strip's pixels are read.
            QPainter stripPainter(&strip);
            stripPainter.setPen(Pen);
            stripPainter.setBrush(Qt::NoBrush);
            if (vertical)
                stripPainter.drawLine(kStampMargin, from, kStampMargin, to);
            else
                stripPainter.drawLine(from, kStampMargin, to, kStampMargin);
        }
        bool usable = true;
        for (int y = 0; y < strip.height() && usable; ++y) {
            const auto *line = reinterpret_cast<const quint32 *>(strip.constScanLine(y));
            for (int x = 0; x < strip.width(); ++x) {
                const quint32 pixel = line[x];
                // Skipped pixels leave the picture as it is, which keeps the gaps of a dashed pen.
                if (qAlpha(pixel) == 0)
                    continue;
                // A half-transparent pixel would have to be blended with the picture, so one of
                // them rules out the whole stamp.
                if (qAlpha(pixel) != 255) {
                    usable = false;
                    break;
                }
                // Strip column 5 becomes offset 1, so a line at x = 100 sets that pixel at x =
                // 101.
                if (vertical)
                    m_stamp.Pixels.emplace_back(x - kStampMargin, y, pixel);
                else
                    m_stamp.Pixels.emplace_back(y - kStampMargin, x, pixel);
            }
        }
        // A failed stamp is remembered too: the next line with the same key goes to the painter
        // without drawing the strip again.
        m_stamp.Usable = usable;
        if (!usable)
            m_stamp.Pixels.clear();
    }
    if (!m_stamp.Usable)
        return false;
    uchar *bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    for (const auto &[offset, along, pixel] : m_stamp.Pixels) {
        const int x = vertical ? across + offset : along;
        const int y = vertical ? along : across + offset;
        // At full alpha the premultiplied value has the same bits as RGB32, so one stamp serves
        // both formats.
        reinterpret_cast<quint32 *>(bits + y * stride)[x] = pixel;
    }
    return true;
}

void TKX_GridLine::Draw(QPainter &painter) const
{
    if (!m_visible)
        return;
    // The chart draws hundreds of these lines in every paint.
    if (DrawStamped(painter))
        return;
    // Only this path touches the painter's state; the stamped path has nothing to give back.
    const QPen savedPen = painter.pen();
    const QBrush savedBrush = painter.brush();
    painter.setPen(Pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawLine(m_x1, m_y1, m_x2, m_y2);
    painter.setPen(savedPen);
    painter.setBrush(savedBrush);
}

void TKX_GridLine::DrawAt(QPainter &painter, int x1, int y1, int x2, int y2)
{
    m_x1 = x1;
    m_y1 = y1;
    m_x2 = x2;
    m_y2 = y2;
    Draw(painter);
}
