/*
 * Replays the records of an enhanced metafile on a TKX_MetafileCanvas. PlayEnhancedRecords walks
 * the byte stream and hands each record to EnhancedPlayer::Play, which picks the fields by the
 * record's type number. Some records only change the canvas's DcState, such as mapping, colours or
 * position, and others draw, so the records must be played in file order. Offsets count from the
 * start of the record, whose first 8 bytes are type and size. Counts and sizes come from the file,
 * and the helpers limit them to what the record can hold.
 */
#include "platform/metafile_canvas.h"
#include "platform/metafile_players.h"

#include <QPainterPath>

#include <algorithm>

namespace
{

constexpr quint32 kStockObject = 0x80000000;

// Two corner points, not a position and a size. The corners are taken as stored, so the width or
// height can be negative.
QRectF Box(const TKX_MetafileBytes &r, qsizetype offset)
{
    return QRectF(QPointF(r.I32(offset), r.I32(offset + 4)), QPointF(r.I32(offset + 8), r.I32(offset + 12)));
}

QPointF Point(const TKX_MetafileBytes &r, qsizetype offset)
{
    return QPointF(r.I32(offset), r.I32(offset + 4));
}

// count points from offset on, 32-bit or 16-bit coordinates, no more than the record holds.
QPolygonF Points(const TKX_MetafileBytes &r, qsizetype offset, qint64 count, bool small)
{
    const int step = small ? 4 : 8;
    // The stored count is cut to the points that fit: a 100-byte record with points from 28 on
    // holds at most 72 / 4 = 18 small or 72 / 8 = 9 large ones. An offset past the end gives none.
    count = qBound<qint64>(0, count, qMax<qsizetype>(0, r.Size() - offset) / step);
    QPolygonF points;
    points.reserve(qsizetype(count));
    for (qint64 i = 0; i < count; ++i) {
        const qsizetype at = offset + qsizetype(i) * step;
        points.append(small ? QPointF(r.I16(at), r.I16(at + 2)) : Point(r, at));
    }
    return points;
}

// Parts of a poly-polygon or poly-polyline record: counts first, then all points.
std::vector<QPolygonF> Parts(const TKX_MetafileBytes &r, bool small)
{
    // Each part needs a 4-byte count, so more parts than a quarter of the record size cannot be
    // real; the limit also keeps the offset below in range.
    const qint64 parts = qBound<qint64>(0, r.U32(24), r.Size() / 4);
    const qsizetype countsAt = 32;
    // The points of all parts follow the last count: with 3 parts they start at 32 + 12 = 44.
    qsizetype pointsAt = countsAt + qsizetype(parts) * 4;
    const int step = small ? 4 : 8;
    std::vector<QPolygonF> result;
    for (qint64 i = 0; i < parts && r.Has(pointsAt, step); ++i) {
        const qint64 count = r.U32(countsAt + qsizetype(i) * 4);
        QPolygonF part = Points(r, pointsAt, count, small);
        // Moves on by the points really read, not by the stored count, so a part that was cut
        // short ends the loop at the next check.
        pointsAt += part.size() * step;
        result.push_back(std::move(part));
    }
    return result;
}

// A region's data (header, then its rectangles) from offset on, within size bytes; at most as
// many rectangles as the data holds.
QPainterPath Region(const TKX_MetafileBytes &r, qsizetype offset, qint64 size)
{
    QPainterPath region;
    // With the winding rule overlapping rectangles stay filled; the default odd-even rule would
    // leave holes where two overlap.
    region.setFillRule(Qt::WindingFill);
    const TKX_MetafileBytes data = r.Sub(offset, qBound<qint64>(0, size, r.Size()));
    constexpr qint64 kMaxRectangles = 2000;
    // The smallest of three limits: the stored count, the 16-byte rectangles that fit behind the
    // 32-byte header, and the fixed maximum. 64 bytes of data hold (64 - 32) / 16 = 2 rectangles
    // at most.
    const qint64 count =
        std::min({qint64(data.U32(8)), qint64(qMax<qsizetype>(0, data.Size() - 32) / 16), kMaxRectangles});
    for (qint64 i = 0; i < count; ++i)
        region.addRect(Box(data, 32 + qsizetype(i) * 16).normalized());
    return region;
}

// Plays one enhanced metafile record: r holds the record with its type and size.
class EnhancedPlayer
{
public:
    explicit EnhancedPlayer(TKX_MetafileCanvas &canvas) : m_canvas(canvas) {}

    void Play(const TKX_MetafileBytes &r, quint32 type)
    {
        // Fetched anew for each record, since records 33 and 34 save and restore the state. Do not
        // use it after those calls within a case.
        TKX_MetafileCanvas::DcState &s = m_canvas.State();
        switch (type) {
        case 2: // Bézier curves: a start point, then two control points and an end each
        case 5:
        case 85:
        case 88: {
            // For the point records, types from 85 on are the twins of the low numbers with 16-bit
            // coordinates.
            const bool small = type >= 85;
            QPolygonF points = Points(r, 28, r.U32(24), small);
            const bool fromPosition = type == 5 || type == 88;
            // Types 5 and 88 store no start point. With the current position put in front, both
            // kinds have the same layout: 6 stored points become 7, which give curves from i = 1
            // and i = 4.
            if (fromPosition)
                points.prepend(s.position);
            // A start point and one full curve are the least that can be drawn; a shorter record
            // leaves the position alone. Points left over after the last full curve are ignored.
            if (points.size() < 4)
                break;
            QPainterPath path(points.first());
            for (qsizetype i = 1; i + 2 < points.size(); i += 3)
                path.cubicTo(points.at(i), points.at(i + 1), points.at(i + 2));
            if (fromPosition)
                s.position = path.currentPosition();
            m_canvas.StrokePath(path, fromPosition);
            break;
        }
        case 4:
        case 6:
        case 87:
        case 89: {
            QPolygonF points = Points(r, 28, r.U32(24), type >= 85);
            const bool fromPosition = type == 6 || type == 89;
            // The old position must go in front before it is replaced by the last point. Without
            // points the position stays as it was.
            if (fromPosition && !points.isEmpty()) {
                points.prepend(s.position);
                s.position = points.last();
            }
            m_canvas.Polyline(points, fromPosition);
            break;
        }
        case 3:
        case 86:
            m_canvas.Polygon(Points(r, 28, r.U32(24), type == 86));
            break;
        case 7:
        case 90:
            m_canvas.PolyPolyline(Parts(r, type == 90));
            break;
        case 8:
        case 91:
            m_canvas.PolyPolygon(Parts(r, type == 91));
            break;
        case 9:
            // The flag records that the file has given a window extent.
            s.windowExt = QSizeF(r.I32(8), r.I32(12));
            s.windowExtSet = true;
            break;
        case 10:
            s.windowOrg = Point(r, 8);
            break;
        case 11:
            s.viewportExt = QSizeF(r.I32(8), r.I32(12));
            break;
        case 12:
            s.viewportOrg = Point(r, 8);
            break;
        case 17:
            s.mapMode = r.I32(8);
            break;
        case 18:
            // Only 2 means opaque; other values count as transparent.
            s.opaqueBack = r.U32(8) == 2;
            break;
        case 19:
            s.winding = r.U32(8) == 2;
            break;
        case 22:
            s.textAlign = int(r.U32(8));
            break;
        case 24:
            s.textColor = ColorRef(r.U32(8));
            break;
        case 25:
            s.backColor = ColorRef(r.U32(8));
            break;
        case 27:
            m_canvas.MoveTo(Point(r, 8));
            break;
        case 33:
            m_canvas.SaveDC();
            break;
        case 34:
            // Read as signed: in this format a negative number counts back from the current state,
            // -1 being the one saved last.
            m_canvas.RestoreDC(r.I32(8));
            break;
        case 35:
            s.world = Transform(r, 8);
            break;
        case 36:
            // The six floats of the transform fill bytes 8 to 31, so the mode follows at 32. An
            // unknown mode leaves the world transform unchanged.
            switch (r.U32(32)) {
            case 1:
                s.world = QTransform();
                break;
            case 2:
                // In Qt the left factor applies first, so mode 2 puts the record's transform
                // before the present one and mode 3 after it. With a world that doubles and a
                // record that shifts by 10, x = 1 becomes 22 in mode 2 and 12 in mode 3.
                s.world = Transform(r, 8) * s.world;
                break;
            case 3:
                s.world = s.world * Transform(r, 8);
                break;
            case 4:
                s.world = Transform(r, 8);
                break;
            default:
                break;
            }
            break;
        case 37: {
            const quint32 index = r.U32(8);
            // The top bit separates stock objects from those the file created: 0x80000005 selects
            // stock object 5, while 5 selects the file's own object 5.
            if (index & kStockObject)
                m_canvas.SelectStockObject(index & ~kStockObject);
            else
                m_canvas.SelectObject(index);
            break;
        }
        case 38: // pen: style, width, colour
            // The width is stored as a point; only its x at 16 counts, so the colour comes at 24.
            m_canvas.CreatePen(r.U32(8), int(r.U32(12)), r.I32(16), ColorRef(r.U32(24)), false);
            break;
        case 95: { // extended pen: geometric pens have a width in logical units
            const quint32 style = r.U32(28);
            // The last argument is true when the geometric bit is missing from the style, that is,
            // when the width is not in logical units.
            m_canvas.CreatePen(r.U32(8), int(style), r.U32(32), ColorRef(r.U32(40)), !(style & 0x00010000));
            break;
        }
        case 39:
            m_canvas.CreateBrush(r.U32(8), int(r.U32(12)), ColorRef(r.U32(16)), int(r.U32(20)));
            break;
        case 94: { // pattern brush with its bitmap: usage, bitmap info offset and size, bits
            // Header and bits are separate blocks, each found by an offset from the start of the
            // record and a size.
            const QByteArray info = r.Mid(r.U32(16), r.U32(20));
            const QByteArray bits = r.Mid(r.U32(24), r.U32(28));
            m_canvas.CreatePatternBrush(r.U32(8), DecodeDib(info, bits));
            break;
        }
        case 40:
            m_canvas.DeleteObject(r.U32(8));
            break;
        case 49: // palette
            // The palette's colours are not read; only its object index is passed on.
            m_canvas.CreatePlaceholder(r.U32(8));
            break;
        case 42:
            m_canvas.Ellipse(Box(r, 8));
            break;
        case 43:
            m_canvas.Rectangle(Box(r, 8));
            break;
        case 44:
            // The corner size follows the 16 bytes of the box.
            m_canvas.RoundRect(Box(r, 8), QSizeF(r.I32(24), r.I32(28)));
            break;
        case 54:
            m_canvas.LineTo(Point(r, 8));
            break;
        // Arcs: the box, then the radial points of start and end.
        case 45:
            m_canvas.Arc(Box(r, 8), Point(r, 24), Point(r, 32));
            break;
        case 46:
            m_canvas.Chord(Box(r, 8), Point(r, 24), Point(r, 32));
            break;
        case 47:
            m_canvas.Pie(Box(r, 8), Point(r, 24), Point(r, 32));
            break;
        case 55:
            m_canvas.ArcTo(Box(r, 8), Point(r, 24), Point(r, 32));
            break;
        case 41: // centre, radius, start and sweep angle in degrees
            m_canvas.AngleArc(Point(r, 8), r.U32(16), r.F32(20), r.F32(24));
            break;
        case 57:
            // Kept in the state, so it holds for later arcs until another such record; only 2
            // means clockwise.
            s.arcClockwise = r.U32(8) == 2;
            break;
        // Paths.
        case 59:
            m_canvas.BeginPath();
            break;
        case 60:
            m_canvas.EndPath();
            break;
        case 61:
            m_canvas.CloseFigure();
            break;
        case 62:
            // The flags are fill and stroke: type 62 fills, 63 does both and 64 strokes.
            m_canvas.DrawPath(true, false);
            break;
        case 63:
            m_canvas.DrawPath(true, true);
            break;
        case 64:
            m_canvas.DrawPath(false, true);
            break;
        case 67:
            m_canvas.SelectClipPath(int(r.U32(8)));
            break;
        case 68:
            m_canvas.AbortPath();
            break;
        // Clipping: rectangles in logical units, clip regions in device units.
        case 26:
            m_canvas.OffsetClip(Point(r, 8));
            break;
        case 29:
            m_canvas.ExcludeClipRect(Box(r, 8));
            break;
        case 30:
            m_canvas.IntersectClipRect(Box(r, 8));
            break;
        case 75: { // region size, mode, region
            const int mode = int(r.U32(12));
            // A record without a region removes the clip in copy mode only; in other modes it has
            // no effect.
            if (r.U32(8) == 0) {
                if (mode == TKX_MetafileCanvas::cmCopy)
                    m_canvas.ResetClip();
            } else {
                m_canvas.SelectClipRegion(Region(r, 16, r.U32(8)), mode, true);
            }
            break;
        }
        // Regions in logical units: bounds, region size, then brush (and frame size) or region.
        case 71:
            m_canvas.FillRegion(Region(r, 32, r.U32(24)), m_canvas.BrushObject(r.U32(28)));
            break;
        case 72:
            // The frame's width and height take 8 bytes more than in type 71, so the region starts
            // at 40 instead of 32.
            m_canvas.FrameRegion(Region(r, 40, r.U32(24)), m_canvas.BrushObject(r.U32(28)),
                                 QSizeF(r.I32(32), r.I32(36)));
            break;
        case 74:
            // This type names no brush, so the region starts right after its size and the selected
            // brush paints it.
            m_canvas.FillRegion(Region(r, 28, r.U32(24)), s.brush);
            break;
        case 82: { // font: index, then the logical font
            TKX_MetafileCanvas::LogFont font;
            font.height = r.I32(12);
            font.width = r.I32(16);
            font.escapement = r.I32(20);
            font.weight = r.I32(28);
            // Three single-byte flags. The block may come back shorter than asked for, so each
            // byte is checked before it is read.
            const QByteArray flags = r.Mid(32, 3);
            font.italic = flags.size() > 0 && flags.at(0);
            font.underline = flags.size() > 1 && flags.at(1);
            font.strikeOut = flags.size() > 2 && flags.at(2);
            QString face;
            // The name has room for 32 UTF-16 units and ends at the first zero; a name that fills
            // the field has no zero.
            for (int i = 0; i < 32; ++i) {
                const quint16 c = r.U16(40 + 2 * i);
                if (c == 0)
                    break;
                face += QChar(c);
            }
            font.face = face;
            m_canvas.CreateFont(r.U32(8), font);
            break;
        }
        case 83:
        case 84: { // text: bounds, mode, scales, then reference, length, offset, options, box
            const QPointF at = Point(r, 36);
            // Counts characters, not bytes. Limiting it to the record size first keeps the
            // doubling below in range.
            const qint64 length = qBound<qint64>(0, r.U32(44), r.Size());
            const quint32 offset = r.U32(48);
            const quint32 options = r.U32(52);
            QString text;
            if (type == 84) {
                const QByteArray raw = r.Mid(offset, length * 2);
                // Puts each UTF-16 unit together from its low and high byte, so the text may start
                // at an odd offset. The casts to uchar keep bytes from 0x80 on from turning
                // negative; a single last byte is dropped.
                for (qsizetype i = 0; i + 1 < raw.size(); i += 2)
                    text += QChar(quint16(uchar(raw.at(i)) | (uchar(raw.at(i + 1)) << 8)));
            } else {
                text = QString::fromLatin1(r.Mid(offset, length));
            }
            const QRectF box = Box(r, 56);
            // The box counts only when its option bit is set. The canvas gets the address of a
            // local, valid for this call only.
            m_canvas.Text(at, text, (options & 0x0002) ? &box : nullptr);
            break;
        }
        case 76: // bit block transfer: bounds, destination, rop, source position, transform,
                 // colour, usage, bitmap
        {
            const QRectF destination(Point(r, 24), QSizeF(r.I32(32), r.I32(36)));
            const quint32 rop = r.U32(40);
            // The field at 88 is the size of the bitmap header. Zero means the record has no
            // bitmap, and the operation only fills the destination. The source takes the
            // destination's size because this type does not scale.
            if (r.U32(88) == 0)
                m_canvas.PatternFill(destination, rop);
            else
                DrawDib(r, destination, QRectF(Point(r, 44), destination.size()), 84, 88, 92, 96);
            break;
        }
        case 77: { // stretched transfer: as above with the source size at the end
            const QRectF destination(Point(r, 24), QSizeF(r.I32(32), r.I32(36)));
            const quint32 rop = r.U32(40);
            if (r.U32(88) == 0)
                m_canvas.PatternFill(destination, rop);
            else
                DrawDib(r, destination, QRectF(Point(r, 44), QSizeF(r.I32(100), r.I32(104))), 84, 88, 92, 96);
            break;
        }
        case 81: { // stretched bitmap: bounds, destination, source, bitmap, usage, rop, size
            // Position and size of the destination lie apart here: the position at 24, the size at
            // the end of the fixed fields at 72.
            const QRectF destination(Point(r, 24), QSizeF(r.I32(72), r.I32(76)));
            const QRectF source(Point(r, 32), QSizeF(r.I32(40), r.I32(44)));
            DrawDib(r, destination, source, 48, 52, 56, 60);
            break;
        }
        default:
            break;
        }
    }

private:
    static QTransform Transform(const TKX_MetafileBytes &r, qsizetype offset)
    {
        // The file stores m11, m12, m21, m22, dx and dy in the order QTransform expects, so
        // nothing is transposed.
        return QTransform(r.F32(offset), r.F32(offset + 4), r.F32(offset + 8), r.F32(offset + 12),
                          r.F32(offset + 16), r.F32(offset + 20));
    }

    // The bitmap's header and bits are found by offsets and sizes stored in the record.
    void DrawDib(const TKX_MetafileBytes &r, const QRectF &destination, const QRectF &source,
                 qsizetype infoAt, qsizetype infoSizeAt, qsizetype bitsAt, qsizetype bitsSizeAt)
    {
        bool bottomUp = false;
        const QImage image = DecodeDib(r.Mid(r.U32(infoAt), r.U32(infoSizeAt)),
                                       r.Mid(r.U32(bitsAt), r.U32(bitsSizeAt)), &bottomUp);
        // The row order that DecodeDib reports goes along with the source rectangle, so the canvas
        // can relate the two.
        m_canvas.Bitmap(destination, image, source, bottomUp);
    }

    // Not owned; the canvas must outlive the player.
    TKX_MetafileCanvas &m_canvas;
};

} // namespace

// firstRecord is a byte offset into bytes, not a record number.
void PlayEnhancedRecords(const QByteArray &bytes, int firstRecord, TKX_MetafileCanvas &canvas)
{
    const TKX_MetafileBytes in(bytes);
    EnhancedPlayer player(canvas);
    qsizetype offset = firstRecord;
    while (in.Has(offset, 8)) {
        const quint32 type = in.U32(offset);
        const qsizetype size = in.U32(offset + 4);
        // A size below 8 would not even cover type and size, and 0 would keep the loop on the same
        // record for ever. Type 14 ends the metafile. What was played before the stop stays drawn.
        if (size < 8 || !in.Has(offset, size) || type == 14)
            break;
        player.Play(in.Sub(offset, size), type);
        offset += size;
    }
}
