/*
 * Recognises a metafile in a block of bytes, walks its records once to prove that they lie inside
 * the bytes up to an end record, and works out the placement box. Read fills a second object and
 * copies it over as its last step, so a failure leaves this one empty and Play then draws nothing.
 * Play hands the kept bytes, the offset of the first record and a canvas to the record players;
 * the canvas carries the transform that takes the box to the target.
 */
#include "platform/metafile.h"

#include "platform/metafile_canvas.h"
#include "platform/metafile_players.h"

#include <QPainter>

#include <cmath>

namespace
{

constexpr quint32 kPlaceableKey = 0x9AC6CDD7;
constexpr int kPlaceableSize = 22;
constexpr int kWindowsHeaderSize = 18;
constexpr quint32 kEnhancedSignature = 0x464D4520; // " EMF"
constexpr int kEnhancedHeaderSize = 88;
constexpr quint32 kEnhancedEof = 14;
// A Windows metafile without placement header is taken to be in screen pixels.
constexpr qint32 kPlainWindowsUnitsPerInch = 96;
constexpr double kMMPerInch = 25.4;

// Qt applies the leftmost factor first: from (0, 0, 100, 50) to (10, 10, 200, 100) the point (50,
// 25) is scaled to (100, 50) and moved to (110, 60). The source must have a width and a height, as
// both divide.
QTransform RectToRect(const QRectF &from, const QRectF &to)
{
    return QTransform::fromTranslate(-from.left(), -from.top()) *
           QTransform::fromScale(to.width() / from.width(), to.height() / from.height()) *
           QTransform::fromTranslate(to.left(), to.top());
}

// The extent of a box side, counted wide enough for any two 32-bit edges.
qint64 Extent(qint32 from, qint32 to)
{
    return qint64(to) - qint64(from);
}

// No picture is larger than 100 metres (about 3,900 inches) a side: a larger box is damage, and
// its size in pixels would not fit the numbers that sizes are counted in.
constexpr qint64 kLargestInches = 3900;

bool UsableBox(const TKX_PlacementBox &box)
{
    // SizeMM divides by the units and RectToRect by the sides, so zero must not pass. At 2540
    // units per inch a side may reach 9,906,000 units.
    if (box.UnitsPerInch <= 0)
        return false;
    const qint64 width = Extent(box.Left, box.Right), height = Extent(box.Top, box.Bottom);
    return width > 0 && height > 0 && width <= kLargestInches * box.UnitsPerInch &&
           height <= kLargestInches * box.UnitsPerInch;
}

} // namespace

void TKX_Metafile::Clear()
{
    *this = TKX_Metafile();
}

TKX_Metafile::ReadResult TKX_Metafile::Read(const QByteArray &bytes)
{
    Clear();
    const TKX_MetafileBytes in(bytes);
    TKX_Metafile read;

    if (in.Has(0, kEnhancedHeaderSize) && in.U32(40) == kEnhancedSignature) {
        if (in.U32(0) != 1 || in.U32(4) < quint32(kEnhancedHeaderSize))
            return mrDamaged;
        read.m_format = mfEnhanced;
        read.m_box = {in.I32(24), in.I32(28), in.I32(32), in.I32(36), 2540};
        // 1920 pixels over 480 mm make 0.04 pixels per hundredth of a millimetre; without usable
        // numbers 96 pixels per inch are taken.
        const double deviceX = in.I32(72), deviceY = in.I32(76), mmX = in.I32(80), mmY = in.I32(84);
        read.m_devicePerHmm = deviceX > 0 && deviceY > 0 && mmX > 0 && mmY > 0
                                  ? QSizeF(deviceX / mmX / 100, deviceY / mmY / 100)
                                  : QSizeF(96 / kMMPerInch / 100, 96 / kMMPerInch / 100);
        // Every record lies inside the file, and the last one read is the end record.
        qsizetype offset = 0;
        bool ended = false;
        while (in.Has(offset, 8)) {
            const quint32 type = in.U32(offset);
            const quint32 size = in.U32(offset + 4);
            // A record holds at least its type and size, which also makes the offset advance on
            // every turn.
            if (size < 8 || size % 4 != 0 || !in.Has(offset, size))
                return mrDamaged;
            // The header record comes first and just once.
            if (offset == 0 ? type != 1 : type == 1)
                return mrDamaged;
            offset += size;
            if (type == kEnhancedEof) {
                ended = true;
                break;
            }
        }
        if (!ended || !UsableBox(read.m_box))
            return mrDamaged;
        read.m_firstRecord = 0;
    } else {
        qsizetype header = 0;
        // Reading past the end gives 0, so bytes too short for the key need no check of their own
        // here.
        const bool placeable = in.U32(0) == kPlaceableKey;
        if (placeable) {
            if (!in.Has(0, kPlaceableSize))
                return mrDamaged;
            read.m_box = {in.I16(6), in.I16(8), in.I16(10), in.I16(12), in.U16(14)};
            header = kPlaceableSize;
        }
        const quint16 type = in.U16(header);
        const bool looksWindows = in.Has(header, kWindowsHeaderSize) && (type == 1 || type == 2) &&
                                  in.U16(header + 2) == 9 &&
                                  (in.U16(header + 4) == 0x0100 || in.U16(header + 4) == 0x0300);
        if (!looksWindows)
            return placeable ? mrDamaged : mrNotAMetafile;
        read.m_format = mfWindows;
        qsizetype offset = header + kWindowsHeaderSize;
        read.m_firstRecord = int(offset);
        bool ended = false;
        bool haveOrigin = false, haveExtent = false;
        qint32 originX = 0, originY = 0;
        while (in.Has(offset, 6)) {
            const quint32 words = in.U32(offset);
            const quint16 function = in.U16(offset + 4);
            // Sizes count 16-bit words: three words are the six bytes of size and function.
            if (words < 3 || words > quint32(bytes.size()) || !in.Has(offset, qsizetype(words) * 2))
                return mrDamaged;
            // The first origin and the first extent count; both store y before x. Right and Bottom
            // hold the extent until the loop has ended.
            if (!placeable && function == 0x020B && !haveOrigin) {
                originY = in.I16(offset + 6), originX = in.I16(offset + 8);
                haveOrigin = true;
            } else if (!placeable && function == 0x020C && !haveExtent) {
                read.m_box.Right = in.I16(offset + 8);
                read.m_box.Bottom = in.I16(offset + 6);
                haveExtent = true;
            }
            offset += qsizetype(words) * 2;
            if (function == 0) {
                ended = true;
                break;
            }
        }
        if (!ended)
            return mrDamaged;
        if (!placeable) {
            // Without placement header the first window set up gives the picture's frame.
            read.m_box = {originX, originY, originX + read.m_box.Right, originY + read.m_box.Bottom,
                          kPlainWindowsUnitsPerInch};
            // A negative extent runs the other way: origin 100 with extent -960 gives 100 to -860,
            // swapped to -860 to 100. Without an extent the box is empty and is refused below.
            if (read.m_box.Right < read.m_box.Left)
                std::swap(read.m_box.Left, read.m_box.Right);
            if (read.m_box.Bottom < read.m_box.Top)
                std::swap(read.m_box.Top, read.m_box.Bottom);
        }
        if (!UsableBox(read.m_box))
            return mrDamaged;
    }
    read.m_bytes = bytes;
    *this = read;
    return mrRead;
}

QSizeF TKX_Metafile::SizeMM() const
{
    // An empty metafile has 0 units per inch, so it must leave before the division.
    if (IsNull())
        return {};
    return {double(Extent(m_box.Left, m_box.Right)) * kMMPerInch / m_box.UnitsPerInch,
            double(Extent(m_box.Top, m_box.Bottom)) * kMMPerInch / m_box.UnitsPerInch};
}

// A box 2880 units wide at 1440 per inch is 50.8 mm, which makes 192 pixels at 96 per inch.
QSize TKX_Metafile::PixelSize(double dotsPerInch) const
{
    const QSizeF mm = SizeMM();
    return {qRound(mm.width() / kMMPerInch * dotsPerInch), qRound(mm.height() / kMMPerInch * dotsPerInch)};
}

void TKX_Metafile::Play(QPainter &painter, const QRectF &target) const
{
    if (IsNull() || !target.isValid())
        return;
    painter.save();
    // The canvas takes over the clip it finds when it is built, so this has to come first to hold
    // the records inside the target.
    painter.setClipRect(target, Qt::IntersectClip);
    // The canvas sets whole transforms on the painter, so the caller's one must be read beforehand
    // and multiplied in.
    const QTransform base = painter.worldTransform();
    const QRectF box(QPointF(m_box.Left, m_box.Top), QPointF(m_box.Right, m_box.Bottom));
    if (m_format == mfWindows) {
        TKX_MetafileCanvas canvas(painter, TKX_MetafileCanvas::Mapping::WindowToBox,
                                  RectToRect(box, target) * base);
        canvas.SetBox(box);
        PlayWindowsRecords(m_bytes, m_firstRecord, canvas);
    } else {
        // The frame is in hundredths of a millimetre, the records draw in reference device
        // pixels.
        const QRectF frame(box.left() * m_devicePerHmm.width(), box.top() * m_devicePerHmm.height(),
                           box.width() * m_devicePerHmm.width(), box.height() * m_devicePerHmm.height());
        TKX_MetafileCanvas canvas(painter, TKX_MetafileCanvas::Mapping::EnhancedDevice,
                                  RectToRect(frame, target) * base);
        canvas.SetDevicePerMM(m_devicePerHmm * 100);
        PlayEnhancedRecords(m_bytes, m_firstRecord, canvas);
    }
    painter.restore();
}
