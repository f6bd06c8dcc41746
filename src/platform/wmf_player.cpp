/*
 * Walks a run of Windows metafile records and turns each one it knows into calls on a
 * TKX_MetafileCanvas. PlayWindowsRecords steps from record to record by the stored size and hands
 * each to WindowsPlayer::Play, which picks the parameters out by function number and then changes
 * the drawing state, creates or selects an object, or draws. The player keeps nothing between
 * records except its reference to the canvas, so state and objects live there. Records must
 * therefore be played in file order: a drawing record relies on the state and object slots left by
 * earlier ones.
 */
#include "platform/metafile_canvas.h"
#include "platform/metafile_players.h"

#include <QPainterPath>

namespace
{

// Windows-1252 at 0x80-0x9F, where it differs from Latin-1 (0 for unassigned bytes).
constexpr char16_t kWindows1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                           0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                           0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                           0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Turns each byte into one character. Byte 0x80 becomes U+20AC through the table, while an
// unassigned byte such as 0x81 has a 0 there and keeps its own value as U+0081.
QString AnsiText(const QByteArray &bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (char c : bytes) {
        // Plain char may be signed; without the cast, bytes from 0x80 up would be negative and
        // miss the table.
        const uchar b = uchar(c);
        if (b >= 0x80 && b < 0xA0)
            text += QChar(kWindows1252High[b - 0x80] ? kWindows1252High[b - 0x80] : char16_t(b));
        else
            text += QChar(b);
    }
    return text;
}

// Plays one Windows metafile record: r holds the record, parameters start at byte 6 as 16-bit
// words, most of them in reverse order of the call that made them.
class WindowsPlayer
{
public:
    explicit WindowsPlayer(TKX_MetafileCanvas &canvas) : m_canvas(canvas) {}

    // Expects r to begin at the record's size field, so that word(0) is the first parameter. A
    // function number without a case draws nothing and changes nothing.
    void Play(const TKX_MetafileBytes &r, quint16 function)
    {
        TKX_MetafileCanvas::DcState &s = m_canvas.State();
        auto word = [&r](int i) { return r.I16(6 + 2 * i); };
        // Takes the index of the y word, since x follows it: point(0) reads y at byte 6 and x at
        // byte 8.
        auto point = [&word](int yIndex) { return QPointF(word(yIndex + 1), word(yIndex)); };
        // A box stored bottom, right, top, left.
        auto box = [&point](int bottomIndex) { return QRectF(point(bottomIndex + 2), point(bottomIndex)); };
        switch (function) {
        case 0x001E:
            m_canvas.SaveDC();
            break;
        case 0x0127:
            m_canvas.RestoreDC(word(0));
            break;
        case 0x0103:
            s.mapMode = word(0);
            break;
        case 0x0102:
            // Background mode 2 is opaque, 1 is transparent.
            s.opaqueBack = word(0) == 2;
            break;
        case 0x0201:
            s.backColor = ColorRef(r.U32(6));
            break;
        case 0x0209:
            s.textColor = ColorRef(r.U32(6));
            break;
        // Polygon fill mode 2 is winding, 1 is alternate.
        case 0x0106:
            s.winding = word(0) == 2;
            break;
        case 0x012E:
            s.textAlign = r.U16(6);
            break;
        case 0x020B:
            s.windowOrg = point(0);
            break;
        case 0x020C:
            s.windowExt = QSizeF(word(1), word(0));
            s.windowExtSet = true;
            break;
        case 0x020D:
            s.viewportOrg = point(0);
            break;
        case 0x020E:
            s.viewportExt = QSizeF(word(1), word(0));
            break;
        case 0x0214:
            m_canvas.MoveTo(point(0));
            break;
        case 0x0213:
            m_canvas.LineTo(point(0));
            break;
        // The point array is stored x before y, unlike the parameters, so it goes through Points
        // and not point.
        case 0x0325:
            m_canvas.Polyline(Points(r, 8, word(0)));
            break;
        case 0x0324:
            m_canvas.Polygon(Points(r, 8, word(0)));
            break;
        // The polygon count comes first, then one point count per polygon, then all the points in
        // one run. With counts 3 and 4, the counts sit at bytes 8 and 10, the first polygon at 12
        // and the second at 12 + 4 * 3 = 24.
        case 0x0538: {
            const int polygons = qMax(0, int(word(0)));
            qsizetype offset = 8 + 2 * qsizetype(polygons);
            std::vector<QPolygonF> shapes;
            // The point counts lie before offset, so this test also shows that word(1 + i) is
            // inside the record.
            for (int i = 0; i < polygons && r.Has(offset, 4); ++i) {
                const int count = qMax(0, int(word(1 + i)));
                shapes.push_back(Points(r, offset, count));
                offset += 4 * qsizetype(count);
            }
            m_canvas.PolyPolygon(shapes);
            break;
        }
        case 0x041B:
            m_canvas.Rectangle(QRectF(point(2), point(0)));
            break;
        case 0x0418:
            m_canvas.Ellipse(QRectF(point(2), point(0)));
            break;
        // The corner ellipse's height and width come first, which moves the box to words 2 to 5.
        case 0x061C:
            m_canvas.RoundRect(QRectF(point(4), point(2)), QSizeF(word(1), word(0)));
            break;
        case 0x0521: {
            const int length = qMax(0, int(word(0)));
            // The string is padded to an even length, and the position follows it. A length of 5
            // takes 6 bytes, so y is at byte 14 and x at byte 16.
            const qsizetype after = 8 + ((qsizetype(length) + 1) & ~qsizetype(1));
            m_canvas.Text(QPointF(r.I16(after + 2), r.I16(after)), AnsiText(r.Mid(8, length)));
            break;
        }
        case 0x0A32: {
            const QPointF at(word(1), word(0));
            const int length = qMax(0, int(word(2)));
            const quint16 options = r.U16(12);
            // Without a box the text starts right after the options word. A box adds four words,
            // stored left, top, right, bottom, and moves the text to byte 22.
            qsizetype text = 14;
            QRectF box;
            if (options & 0x0006) { // opaque or clipped: the box comes first
                box = QRectF(QPointF(r.I16(14), r.I16(16)), QPointF(r.I16(18), r.I16(20)));
                text = 22;
            }
            m_canvas.Text(at, AnsiText(r.Mid(text, length)), (options & 0x0002) ? &box : nullptr);
            break;
        }
        // The width is stored as a point; only its x is used, and the colour follows its y at byte
        // 12.
        case 0x02FA:
            m_canvas.CreatePen(m_canvas.FreeSlot(), r.U16(6), word(1), ColorRef(r.U32(12)), false);
            break;
        case 0x02FC:
            m_canvas.CreateBrush(m_canvas.FreeSlot(), r.U16(6), ColorRef(r.U32(8)), r.U16(12));
            break;
        case 0x02FB: {
            TKX_MetafileCanvas::LogFont font;
            font.height = word(0);
            font.width = word(1);
            font.escapement = word(2);
            font.weight = word(4);
            // Three single bytes, not words. A short record may yield fewer, hence the size
            // checks.
            const QByteArray flags = r.Mid(16, 3);
            font.italic = flags.size() > 0 && flags.at(0);
            font.underline = flags.size() > 1 && flags.at(1);
            font.strikeOut = flags.size() > 2 && flags.at(2);
            QByteArray face = r.Mid(24, 32);
            // The face name ends at its first zero byte; without one, all the bytes read are kept.
            face.truncate(face.indexOf('\0') < 0 ? face.size() : face.indexOf('\0'));
            font.face = AnsiText(face);
            m_canvas.CreateFont(m_canvas.FreeSlot(), font);
            break;
        }
        case 0x0142: // pattern brush with its device-independent bitmap
            m_canvas.CreatePatternBrush(m_canvas.FreeSlot(), Dib(r, 10));
            break;
        // Later records name objects by slot number, so even an object that isn't drawn with must
        // take its slot, or the numbers after it would shift.
        case 0x00F7: // palette, pattern brush from a device bitmap: slots only
        case 0x01F9:
            m_canvas.CreatePlaceholder(m_canvas.FreeSlot());
            break;
        case 0x06FF:
            m_canvas.CreateRegion(m_canvas.FreeSlot(), Region(r));
            break;
        // Arcs: end and start radial points, then the box, each y before x.
        case 0x0817:
            m_canvas.Arc(box(4), point(2), point(0));
            break;
        case 0x081A:
            m_canvas.Pie(box(4), point(2), point(0));
            break;
        case 0x0830:
            m_canvas.Chord(box(4), point(2), point(0));
            break;
        // Clipping and regions.
        case 0x0415:
            m_canvas.ExcludeClipRect(box(0));
            break;
        case 0x0416:
            m_canvas.IntersectClipRect(box(0));
            break;
        case 0x0220:
            m_canvas.OffsetClip(point(0));
            break;
        case 0x012C: {
            const QPainterPath region = m_canvas.RegionObject(quint16(word(0)));
            if (region.isEmpty())
                m_canvas.ResetClip();
            else
                m_canvas.SelectClipRegion(region, TKX_MetafileCanvas::cmCopy, false);
            break;
        }
        case 0x0228:
            m_canvas.FillRegion(m_canvas.RegionObject(quint16(word(0))), m_canvas.BrushObject(quint16(word(1))));
            break;
        case 0x0429:
            m_canvas.FrameRegion(m_canvas.RegionObject(quint16(word(0))), m_canvas.BrushObject(quint16(word(1))),
                                 QSizeF(word(3), word(2)));
            break;
        // Paints with the brush currently selected, where 0x0228 names its own.
        case 0x012B:
            m_canvas.FillRegion(m_canvas.RegionObject(quint16(word(0))), s.brush);
            break;
        case 0x012D:
            m_canvas.SelectObject(r.U16(6));
            break;
        case 0x01F0:
            m_canvas.DeleteObject(r.U16(6));
            break;
        // The raster operation fills words 0 and 1 and the usage word 2, so the bitmap begins
        // after word 10, at byte 28. Widths and heights are passed on with their sign.
        case 0x0F43: { // rop, usage, source h/w/y/x, destination h/w/y/x, bitmap
            const QRectF source(word(6), word(5), word(4), word(3));
            const QRectF destination(word(10), word(9), word(8), word(7));
            DrawDib(r, 28, destination, source);
            break;
        }
        case 0x0B41: { // rop, source h/w/y/x, (reserved without bitmap), destination h/w/y/x
            // Without a bitmap the record is 11 parameter words, 6 + 22 = 28 bytes, so anything
            // longer carries one. The reserved word then disappears and the destination moves down
            // by one word.
            const bool withBitmap = r.Size() > 28;
            const int shift = withBitmap ? 0 : 1;
            const QRectF source(word(5), word(4), word(3), word(2));
            const QRectF destination(word(9 + shift), word(8 + shift), word(7 + shift), word(6 + shift));
            if (withBitmap)
                DrawDib(r, 26, destination, source);
            else
                m_canvas.PatternFill(destination, r.U32(6));
            break;
        }
        case 0x0940: { // rop, source y/x, (reserved without bitmap), height, width, destination y/x
            // The same test for a shorter record: 9 parameter words without a bitmap make 24
            // bytes. Source and destination share one size, as nothing is stretched.
            const bool withBitmap = r.Size() > 24;
            const int shift = withBitmap ? 0 : 1;
            const QSizeF size(word(5 + shift), word(4 + shift));
            const QRectF source(QPointF(word(3), word(2)), size);
            const QRectF destination(QPointF(word(7 + shift), word(6 + shift)), size);
            if (withBitmap)
                DrawDib(r, 22, destination, source);
            else
                m_canvas.PatternFill(destination, r.U32(6));
            break;
        }
        default:
            break;
        }
    }

private:
    // A region object: its header, then scans of equal height, each a list of spans.
    static QPainterPath Region(const TKX_MetafileBytes &r)
    {
        QPainterPath region;
        // With winding fill, rectangles that overlap stay filled; the default odd-even rule would
        // leave holes there.
        region.setFillRule(Qt::WindingFill);
        const int scans = qMax(0, int(r.I16(16)));
        // Bounds the work a large or damaged record can cause; the region is cut short at this
        // number of rectangles.
        constexpr int kMaxRectangles = 2000;
        int rectangles = 0;
        qsizetype at = 28;
        for (int scan = 0; scan < scans && r.Has(at, 6) && rectangles < kMaxRectangles; ++scan) {
            // Counts the words of the scan, two per span. A count of 4 gives two rectangles, and
            // the scan takes 6 + 8 + 2 = 16 bytes.
            const int count = qMax(0, int(r.I16(at)));
            const double top = r.I16(at + 2), bottom = r.I16(at + 4);
            at += 6;
            for (int i = 0; i + 1 < count && r.Has(at, 4) && rectangles < kMaxRectangles; i += 2, at += 4, ++rectangles)
                region.addRect(QRectF(QPointF(r.I16(at), top), QPointF(r.I16(at + 2), bottom)).normalized());
            at += 2; // the count once more
        }
        return region;
    }

    static QPolygonF Points(const TKX_MetafileBytes &r, qsizetype offset, int count)
    {
        QPolygonF points;
        // Cuts the count to the points the record really holds: from offset 8 in a 20-byte record,
        // at most (20 - 8) / 4 = 3. A negative count gives an empty polygon.
        count = int(qMin<qsizetype>(qMax(0, count), (r.Size() - offset) / 4));
        points.reserve(count);
        for (int i = 0; i < count; ++i)
            points.append(QPointF(r.I16(offset + 4 * i), r.I16(offset + 4 * i + 2)));
        return points;
    }

    // The bitmap is taken to run from offset to the end of the record, so r must be cut to a
    // single record.
    static QImage Dib(const TKX_MetafileBytes &r, qsizetype offset, bool *bottomUp = nullptr)
    {
        return DecodePackedDib(r.Mid(offset, r.Size() - offset), bottomUp);
    }

    void DrawDib(const TKX_MetafileBytes &r, qsizetype offset, const QRectF &destination,
                 const QRectF &source)
    {
        bool bottomUp = false;
        const QImage image = Dib(r, offset, &bottomUp);
        m_canvas.Bitmap(destination, image, source, bottomUp);
    }

    // Not owned; the canvas must outlive the player.
    TKX_MetafileCanvas &m_canvas;
};

} // namespace

// firstRecord is the byte offset of the first record, past any header. Playing stops quietly at
// the end record, function 0, or at the first record that doesn't fit in the data.
void PlayWindowsRecords(const QByteArray &bytes, int firstRecord, TKX_MetafileCanvas &canvas)
{
    const TKX_MetafileBytes in(bytes);
    WindowsPlayer player(canvas);
    qsizetype offset = firstRecord;
    while (in.Has(offset, 6)) {
        // The size counts 16-bit words and includes the 6 bytes of size and function. Anything
        // under 6 bytes is refused, as a size of 0 would keep the loop on the same record for
        // ever.
        const qsizetype size = qsizetype(in.U32(offset)) * 2;
        const quint16 function = in.U16(offset + 4);
        if (size < 6 || !in.Has(offset, size) || function == 0)
            break;
        // Play gets just this record's bytes, because its bitmap tests and the limit in Points
        // depend on the record's own size.
        player.Play(in.Sub(offset, size), function);
        offset += size;
    }
}
