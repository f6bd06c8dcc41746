/*
 * Builds metafile byte streams in memory for tests. Two writer classes share one little-endian
 * byte buffer type: a drawing call packs its arguments, RecordBytes pads them and puts size and
 * type in front, and the result joins the records kept so far, in call order. Bytes() derives
 * totals from that state and wraps the records in header and end record; it changes nothing, so
 * more records may follow. The Windows writer hands out object slots itself, while the enhanced
 * writer takes the index from the caller. Both embed images through the same two bitmap helpers.
 */
#pragma once

// Small writers of Windows metafiles (with placement header) and enhanced metafiles for the
// tests: each call appends one record in the files' own layout, Bytes() gives the whole file
// with its header and end record.

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QVector>
#include <QtEndian>

#include <set>

namespace test_metafile
{

// Growing buffer that puts the lowest byte first on any host, so the files do not depend on the
// byte order of the test machine. Signed values keep their bits: I16(-2) appends FE FF.
class LittleEndian
{
public:
    void U8(quint8 value) { m_bytes.append(char(value)); }
    void U16(quint16 value)
    {
        char raw[2];
        qToLittleEndian(value, raw);
        m_bytes.append(raw, 2);
    }
    void U32(quint32 value)
    {
        char raw[4];
        qToLittleEndian(value, raw);
        m_bytes.append(raw, 4);
    }
    void I16(qint16 value) { U16(quint16(value)); }
    void I32(qint32 value) { U32(quint32(value)); }
    // Red goes into the lowest byte and the top byte stays zero, so alpha is dropped: QColor(1, 2,
    // 3) gives 0x00030201, stored as 01 02 03 00.
    void Color(const QColor &color) { U32(quint32(color.red() | color.green() << 8 | color.blue() << 16)); }
    void Raw(const QByteArray &bytes) { m_bytes.append(bytes); }
    const QByteArray &Data() const { return m_bytes; }
    qsizetype Size() const { return m_bytes.size(); }

private:
    QByteArray m_bytes;
};

// A 24-bit bottom-up device-independent bitmap: header (40 bytes) and rows padded to 4 bytes.
inline QByteArray DibHeader(const QImage &image)
{
    LittleEndian header;
    // Rounds the row length up to a multiple of 4: 5 pixels need 15 bytes and take 16, 4 pixels
    // need 12 and stay at 12. DibBits repeats the formula; if the two differ, the size written
    // here no longer matches the pixel bytes.
    const int stride = (image.width() * 3 + 3) & ~3;
    header.U32(40);
    header.I32(image.width());
    // A positive height marks the rows as bottom-up, which is why DibBits starts with the last
    // image row.
    header.I32(image.height());
    header.U16(1);
    header.U16(24);
    header.U32(0);
    header.U32(quint32(stride * image.height()));
    header.I32(3780);
    header.I32(3780);
    header.U32(0);
    header.U32(0);
    return header.Data();
}

inline QByteArray DibBits(const QImage &image)
{
    QByteArray bits;
    const int stride = (image.width() * 3 + 3) & ~3;
    for (int y = image.height() - 1; y >= 0; --y) {
        // The zero fill also sets the padding bytes after the last pixel, which the loop below
        // never reaches.
        QByteArray row(stride, '\0');
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Pixels are stored blue, green, red, the opposite order to LittleEndian::Color.
            row[3 * x] = char(c.blue());
            row[3 * x + 1] = char(c.green());
            row[3 * x + 2] = char(c.red());
        }
        bits += row;
    }
    return bits;
}

// Windows metafile with a placement header: box in its own units, units per inch.
class WmfWriter
{
public:
    WmfWriter(const QRect &box, int unitsPerInch) : m_box(box), m_unitsPerInch(unitsPerInch) {}

    // Parameters stand in reverse order of the usual call, so y comes before x and height before
    // width. The casts keep only the low 16 bits: 40000 would be stored as -25536.
    void SetWindowOrg(QPoint origin) { Record(0x020B, {qint16(origin.y()), qint16(origin.x())}); }
    void SetWindowExt(QSize extent) { Record(0x020C, {qint16(extent.height()), qint16(extent.width())}); }
    void SetBkMode(int mode) { Record(0x0102, {qint16(mode)}); }
    void SetTextColor(const QColor &color) { RecordColor(0x0209, color); }
    void SetTextAlign(int align) { Record(0x012E, {qint16(align)}); }
    void SaveDC() { Record(0x001E, {}); }
    void RestoreDC(int which) { Record(0x0127, {qint16(which)}); }
    // Creating records answer the slot the player puts the object into.
    int CreatePen(const QColor &color, int width, int style = 0)
    {
        LittleEndian p;
        p.U16(quint16(style));
        // The pen width is the x of a point whose y is written as 0, so the parameters take 2 + 2
        // + 2 + 4 = 10 bytes.
        p.I16(qint16(width));
        p.I16(0);
        p.Color(color);
        RecordBytes(0x02FA, p.Data());
        return TakeSlot();
    }
    int CreateBrush(const QColor &color, int style = 0, int hatch = 0)
    {
        LittleEndian p;
        p.U16(quint16(style));
        p.Color(color);
        p.U16(quint16(hatch));
        RecordBytes(0x02FC, p.Data());
        return TakeSlot();
    }
    int CreateFont(int height, const QByteArray &face)
    {
        LittleEndian p;
        p.I16(qint16(height));
        for (int i = 0; i < 3; ++i)
            p.I16(0); // width, escapement, orientation
        p.I16(700);
        for (int i = 0; i < 8; ++i)
            p.U8(0);
        // Cutting at 31 bytes leaves room for the closing zero in a 32-byte name. A second zero
        // makes the length even when needed: "Sans" takes 4 + 1 + 1 = 6 bytes.
        QByteArray name = face.left(31);
        name.append('\0');
        if (name.size() % 2)
            name.append('\0');
        p.Raw(name);
        RecordBytes(0x02FB, p.Data());
        return TakeSlot();
    }
    void SelectObject(int slot) { Record(0x012D, {qint16(slot)}); }
    void DeleteObject(int slot)
    {
        Record(0x01F0, {qint16(slot)});
        // The slot becomes free for the next creating call, as it does in the player. Erasing a
        // slot that is not in use changes nothing, but the record is still written.
        m_used.erase(slot);
    }
    // Bottom and right come first, as exclusive edges: QRect(10, 20, 30, 40) is stored as 60, 40,
    // 20, 10.
    void Rectangle(const QRect &r) { Record(0x041B, {Y2(r), X2(r), qint16(r.top()), qint16(r.left())}); }
    // Arcs of the ellipse in the box from the radial through start to that through end.
    void Arc(const QRect &r, QPoint start, QPoint end) { ArcRecord(0x0817, r, start, end); }
    void Pie(const QRect &r, QPoint start, QPoint end) { ArcRecord(0x081A, r, start, end); }
    void Chord(const QRect &r, QPoint start, QPoint end) { ArcRecord(0x0830, r, start, end); }
    void IntersectClipRect(const QRect &r) { Record(0x0416, {Y2(r), X2(r), qint16(r.top()), qint16(r.left())}); }
    void ExcludeClipRect(const QRect &r) { Record(0x0415, {Y2(r), X2(r), qint16(r.top()), qint16(r.left())}); }
    // A region of rectangles, each its own scan (rectangles of equal rows need not share one).
    int CreateRegion(const QVector<QRect> &rects)
    {
        LittleEndian p;
        p.I16(0);
        p.I16(6);
        p.I32(0);
        p.I16(qint16(22 + rects.size() * 10));
        p.I16(qint16(rects.size()));
        p.I16(2);
        // A null rectangle adds nothing to a union, so the first rectangle sets the bounds. With
        // no rectangles, left and top are 0 and right and bottom are -1, and all four values are
        // written as 0.
        QRect bounds;
        for (const QRect &r : rects)
            bounds |= r;
        p.I16(qint16(bounds.left()));
        p.I16(qint16(bounds.top()));
        p.I16(X2(bounds));
        p.I16(Y2(bounds));
        for (const QRect &r : rects) {
            // Rows come before columns within a scan: QRect(10, 20, 30, 40) is stored as 2, 20,
            // 60, 10, 40, 2.
            p.I16(2);
            p.I16(qint16(r.top()));
            p.I16(Y2(r));
            p.I16(qint16(r.left()));
            p.I16(X2(r));
            p.I16(2);
        }
        RecordBytes(0x06FF, p.Data());
        return TakeSlot();
    }
    void SelectClipRegion(int region) { Record(0x012C, {qint16(region)}); }
    // Regions and brushes share one slot numbering with pens and fonts, since TakeSlot serves all
    // creating calls. The region comes first here, not reversed.
    void FillRegion(int region, int brush) { Record(0x0228, {qint16(region), qint16(brush)}); }
    void Ellipse(const QRect &r) { Record(0x0418, {Y2(r), X2(r), qint16(r.top()), qint16(r.left())}); }
    void MoveTo(QPoint p) { Record(0x0214, {qint16(p.y()), qint16(p.x())}); }
    void LineTo(QPoint p) { Record(0x0213, {qint16(p.y()), qint16(p.x())}); }
    void Polygon(const QVector<QPoint> &points) { Poly(0x0324, points); }
    void Polyline(const QVector<QPoint> &points) { Poly(0x0325, points); }
    void TextOut(QPoint at, const QByteArray &text)
    {
        LittleEndian p;
        // The count is that of the text without padding. The padding has to be added here, because
        // the position follows the text and RecordBytes pads only the end: "abc" gives 3, four
        // text bytes, y, x.
        p.I16(qint16(text.size()));
        QByteArray padded = text;
        if (padded.size() % 2)
            padded.append('\0');
        p.Raw(padded);
        p.I16(qint16(at.y()));
        p.I16(qint16(at.x()));
        RecordBytes(0x0521, p.Data());
    }
    void StretchDib(const QRect &destination, const QImage &image)
    {
        LittleEndian p;
        p.U32(0x00CC0020);
        p.U16(0);
        // The whole image is the source, from origin 0, 0. Source values precede those of the
        // destination, and each pair is again height before width, y before x. The destination
        // gives width and height, so no edge needs adjusting.
        p.I16(qint16(image.height()));
        p.I16(qint16(image.width()));
        p.I16(0);
        p.I16(0);
        p.I16(qint16(destination.height()));
        p.I16(qint16(destination.width()));
        p.I16(qint16(destination.top()));
        p.I16(qint16(destination.left()));
        p.Raw(DibHeader(image));
        p.Raw(DibBits(image));
        RecordBytes(0x0F43, p.Data());
    }
    // Every record passes through here. The size counts 16-bit words and includes the 3 words of
    // the size and function fields: the 10 parameter bytes of a pen give 3 + 5 = 8. Odd parameters
    // get a zero byte, since a size in words cannot express half a word.
    void RecordBytes(quint16 function, const QByteArray &parameters)
    {
        QByteArray padded = parameters;
        if (padded.size() % 2)
            padded.append('\0');
        m_records.U32(quint32(3 + padded.size() / 2));
        m_records.U16(function);
        m_records.Raw(padded);
        m_largest = qMax(m_largest, quint32(3 + padded.size() / 2));
    }

    QByteArray Bytes() const
    {
        test_metafile::LittleEndian file;
        file.U32(0x9AC6CDD7);
        file.U16(0);
        file.I16(qint16(m_box.left()));
        file.I16(qint16(m_box.top()));
        // QRect::right() is the last column inside, so one is added to give the exclusive edge.
        file.I16(qint16(m_box.right() + 1));
        file.I16(qint16(m_box.bottom() + 1));
        file.U16(quint16(m_unitsPerInch));
        file.U32(0);
        // The checksum is the exclusive or of the ten 16-bit words written so far (20 bytes), read
        // back in file order. A field added or moved above must stay within this range.
        quint16 sum = 0;
        for (int i = 0; i < 10; ++i)
            sum ^= qFromLittleEndian<quint16>(file.Data().constData() + 2 * i);
        file.U16(sum);
        // The file size in words covers the 9-word header, the records and the 3-word end record,
        // but not the placement header: a lone SaveDC gives 9 + 3 + 3 = 15.
        const quint32 words = quint32(9 + m_records.Size() / 2 + 3);
        file.U16(1);
        file.U16(9);
        file.U16(0x0300);
        file.U32(words);
        // The player sizes its object table from this, so it is the highest slot ever used plus
        // one, not the number of objects still alive.
        file.U16(quint16(m_slots));
        file.U32(m_largest);
        file.U16(0);
        file.Raw(m_records.Data());
        file.U32(3);
        file.U16(0);
        return file.Data();
    }

private:
    // Turns Qt's inclusive right edge into an exclusive one: left 10 and width 30 have right() 39
    // and give 40.
    static qint16 X2(const QRect &r) { return qint16(r.right() + 1); }
    static qint16 Y2(const QRect &r) { return qint16(r.bottom() + 1); }
    void Record(quint16 function, std::initializer_list<qint16> words)
    {
        test_metafile::LittleEndian p;
        for (qint16 w : words)
            p.I16(w);
        RecordBytes(function, p.Data());
    }
    void ArcRecord(quint16 function, const QRect &r, QPoint start, QPoint end)
    {
        // Fully reversed order: end point, start point, then the box from bottom to left, each y
        // before its x.
        Record(function, {qint16(end.y()), qint16(end.x()), qint16(start.y()), qint16(start.x()), Y2(r), X2(r),
                          qint16(r.top()), qint16(r.left())});
    }
    void RecordColor(quint16 function, const QColor &color)
    {
        test_metafile::LittleEndian p;
        p.Color(color);
        RecordBytes(function, p.Data());
    }
    void Poly(quint16 function, const QVector<QPoint> &points)
    {
        test_metafile::LittleEndian p;
        p.I16(qint16(points.size()));
        // Points in a list keep x before y, unlike the single points of MoveTo and LineTo.
        for (const QPoint &point : points) {
            p.I16(qint16(point.x()));
            p.I16(qint16(point.y()));
        }
        RecordBytes(function, p.Data());
    }
    // Takes the lowest free slot, because the player does the same and later records name objects
    // by that number. After slots 0, 1 and 2 are created and 1 is deleted, the next object gets 1
    // and m_slots stays at 3.
    int TakeSlot()
    {
        int slot = 0;
        while (m_used.count(slot))
            ++slot;
        m_used.insert(slot);
        m_slots = qMax(m_slots, slot + 1);
        return slot;
    }

    QRect m_box;
    int m_unitsPerInch;
    test_metafile::LittleEndian m_records;
    std::set<int> m_used;
    int m_slots = 0;
    // Largest record in words; it starts at 3 because the end record, which does not pass through
    // RecordBytes, has that size.
    quint32 m_largest = 3;
};

// Enhanced metafile: frame in hundredths of a millimetre, the reference device in pixels and
// millimetres.
class EmfWriter
{
public:
    // The default device has 1000 pixels on 250 mm, which is 4 pixels per millimetre. The size in
    // millimetres must not be zero, as Bytes() divides by it.
    EmfWriter(const QRect &frameHmm, QSize devicePixels = {1000, 1000}, QSize deviceMM = {250, 250})
        : m_frame(frameHmm), m_device(devicePixels), m_deviceMM(deviceMM)
    {
    }

    void SetMapMode(int mode) { Record(17, {mode}); }
    // Values here are 32 bits wide and in call order, x before y and width before height, unlike
    // the Windows records.
    void SetWindowExt(QSize extent) { Record(9, {extent.width(), extent.height()}); }
    void SetWindowOrg(QPoint origin) { Record(10, {origin.x(), origin.y()}); }
    void SetViewportExt(QSize extent) { Record(11, {extent.width(), extent.height()}); }
    void SetViewportOrg(QPoint origin) { Record(12, {origin.x(), origin.y()}); }
    void SetBkMode(int mode) { Record(18, {mode}); }
    void SetTextColor(const QColor &color) { Record(24, {Color(color)}); }
    void SetTextAlign(int align) { Record(22, {align}); }
    void SaveDC() { Record(33, {}); }
    void RestoreDC(int which) { Record(34, {which}); }
    // The caller picks the index and must use the same one to select or delete the object; this
    // class does not keep track of indexes in use.
    void CreatePen(int index, const QColor &color, int width, int style = 0)
    {
        Record(38, {index, style, width, 0, Color(color)});
    }
    void CreateBrush(int index, const QColor &color, int style = 0, int hatch = 0)
    {
        Record(39, {index, style, Color(color), hatch});
    }
    void CreateFont(int index, int height, const QString &face)
    {
        test_metafile::LittleEndian p;
        p.I32(index);
        p.I32(height);
        for (int i = 0; i < 3; ++i)
            p.I32(0);
        p.I32(700);
        for (int i = 0; i < 8; ++i)
            p.U8(0);
        // The face name is a fixed field of 32 UTF-16 units, filled up with zeros: "Sans" is 4
        // letters and 28 zeros.
        for (int i = 0; i < 32; ++i)
            p.U16(i < face.size() ? face.at(i).unicode() : 0);
        RecordBytes(82, p.Data());
    }
    // An unsigned index lets a caller pass a value with the top bit set; the cast keeps its bits.
    void SelectObject(quint32 index) { Record(37, {qint32(index)}); }
    void DeleteObject(int index) { Record(40, {index}); }
    // The edges are written as Qt gives them, inclusive: QRect(10, 20, 30, 40) is stored as 10,
    // 20, 39, 59.
    void Rectangle(const QRect &r) { Record(43, {r.left(), r.top(), r.right(), r.bottom()}); }
    void Arc(const QRect &r, QPoint start, QPoint end) { ArcRecord(45, r, start, end); }
    void Chord(const QRect &r, QPoint start, QPoint end) { ArcRecord(46, r, start, end); }
    void Pie(const QRect &r, QPoint start, QPoint end) { ArcRecord(47, r, start, end); }
    void ArcTo(const QRect &r, QPoint start, QPoint end) { ArcRecord(55, r, start, end); }
    void SetArcDirection(int direction) { Record(57, {direction}); }
    void BeginPath() { Record(59, {}); }
    void EndPath() { Record(60, {}); }
    void CloseFigure() { Record(61, {}); }
    // The bounds are an empty rectangle, with right and bottom below left and top.
    void FillPath() { Record(62, {0, 0, -1, -1}); }
    void StrokeAndFillPath() { Record(63, {0, 0, -1, -1}); }
    void StrokePath() { Record(64, {0, 0, -1, -1}); }
    void SelectClipPath(int mode) { Record(67, {mode}); }
    void IntersectClipRect(const QRect &r) { Record(30, {r.left(), r.top(), r.right(), r.bottom()}); }
    void ExcludeClipRect(const QRect &r) { Record(29, {r.left(), r.top(), r.right(), r.bottom()}); }
    void OffsetClipRgn(QPoint offset) { Record(26, {offset.x(), offset.y()}); }
    // A clip region of rectangles in the reference device's pixels; no rectangles with mode 5
    // (copy) is the whole page again.
    void ExtSelectClipRgn(const QVector<QRect> &rects, int mode)
    {
        // RegionData would return a 32-byte header even for an empty list, so no rectangles must
        // bypass it to give a region size of 0.
        const QByteArray region = rects.isEmpty() ? QByteArray() : RegionData(rects);
        test_metafile::LittleEndian p;
        p.U32(quint32(region.size()));
        p.U32(quint32(mode));
        p.Raw(region);
        RecordBytes(75, p.Data());
    }
    // A region of rectangles in logical units filled with the brush of an object slot.
    void FillRgn(const QVector<QRect> &rects, quint32 brush)
    {
        const QByteArray region = RegionData(rects);
        test_metafile::LittleEndian p;
        for (int i = 0; i < 4; ++i)
            p.I32(0);
        p.U32(quint32(region.size()));
        p.U32(brush);
        p.Raw(region);
        RecordBytes(71, p.Data());
    }
    void Ellipse(const QRect &r) { Record(42, {r.left(), r.top(), r.right(), r.bottom()}); }
    void MoveTo(QPoint p) { Record(27, {p.x(), p.y()}); }
    void LineTo(QPoint p) { Record(54, {p.x(), p.y()}); }
    void Polygon(const QVector<QPoint> &points) { Poly(3, points); }
    void Polyline16(const QVector<QPoint> &points)
    {
        test_metafile::LittleEndian p;
        // Only the points shrink to 16 bits; the bounds and the count keep 32. Each point takes 4
        // bytes, so the record needs no padding.
        Bounds(p, points);
        p.U32(quint32(points.size()));
        for (const QPoint &point : points) {
            p.I16(qint16(point.x()));
            p.I16(qint16(point.y()));
        }
        RecordBytes(87, p.Data());
    }
    void TextOutW(QPoint at, const QString &text)
    {
        test_metafile::LittleEndian p;
        for (int i = 0; i < 4; ++i)
            p.I32(0); // bounds
        p.U32(1);     // graphics mode
        p.U32(0);     // scales
        p.U32(0);
        p.I32(at.x());
        p.I32(at.y());
        // Counts UTF-16 units, not characters: one outside the basic plane counts as two. The
        // padding unit is left out.
        p.U32(quint32(text.size()));
        // Offsets count from the start of the record, so its 8 bytes of type and size are
        // included: 8 + 68 = 76. A field added to the fixed part moves this number.
        p.U32(76); // the string follows the fixed part
        p.U32(0);
        for (int i = 0; i < 4; ++i)
            p.I32(0); // box
        p.U32(0);     // no spacing array
        for (QChar c : text)
            p.U16(c.unicode());
        if (text.size() % 2)
            p.U16(0);
        RecordBytes(84, p.Data());
    }
    void StretchDIBits(const QRect &destination, const QImage &image)
    {
        const QByteArray info = DibHeader(image);
        const QByteArray bits = DibBits(image);
        test_metafile::LittleEndian p;
        for (int i = 0; i < 4; ++i)
            p.I32(0);
        p.I32(destination.left());
        p.I32(destination.top());
        p.I32(0);
        p.I32(0);
        p.I32(image.width());
        p.I32(image.height());
        // The 8 bytes of type and size plus 72 bytes of fixed fields. The bitmap header therefore
        // starts at 80 and the pixels at 80 + 40 = 120.
        const quint32 fixed = 8 + 72;
        p.U32(fixed);
        p.U32(quint32(info.size()));
        p.U32(fixed + quint32(info.size()));
        p.U32(quint32(bits.size()));
        p.U32(0);
        p.U32(0x00CC0020);
        // The destination size stands at the end of the fixed part, apart from its position above,
        // and is included in the 72 bytes.
        p.I32(destination.width());
        p.I32(destination.height());
        p.Raw(info);
        p.Raw(bits);
        RecordBytes(81, p.Data());
    }
    // The size counts bytes and includes the 8 of type and size: MoveTo has 8 parameter bytes and
    // gives 16. Padding to 4 keeps the next record aligned. The count for the file header grows
    // only here, so records must not be appended to m_records directly.
    void RecordBytes(quint32 type, const QByteArray &parameters)
    {
        QByteArray padded = parameters;
        while (padded.size() % 4)
            padded.append('\0');
        m_records.U32(type);
        m_records.U32(quint32(8 + padded.size()));
        m_records.Raw(padded);
        ++m_count;
    }

    QByteArray Bytes() const
    {
        test_metafile::LittleEndian file;
        // Header of 88 bytes, the records and an end record of 20; a field added to either end
        // changes these numbers.
        const quint32 total = quint32(88 + m_records.Size() + 20);
        file.U32(1);
        file.U32(88);
        // Pixels per hundredth of a millimetre, by default 1000 / (250 * 100) = 0.04. A frame
        // 10000 wide has right() 9999, which gives 399.96 and rounds to 400.
        const double px = double(m_device.width()) / (m_deviceMM.width() * 100.0);
        const double py = double(m_device.height()) / (m_deviceMM.height() * 100.0);
        file.I32(qRound(m_frame.left() * px));
        file.I32(qRound(m_frame.top() * py));
        file.I32(qRound(m_frame.right() * px));
        file.I32(qRound(m_frame.bottom() * py));
        file.I32(m_frame.left());
        file.I32(m_frame.top());
        file.I32(m_frame.right() + 1);
        file.I32(m_frame.bottom() + 1);
        file.U32(0x464D4520);
        file.U32(0x10000);
        file.U32(total);
        // The header and the end record count as records too, but do not pass through RecordBytes.
        file.U32(quint32(m_count + 2));
        file.U16(16);
        file.U16(0);
        file.U32(0);
        file.U32(0);
        file.U32(0);
        file.I32(m_device.width());
        file.I32(m_device.height());
        file.I32(m_deviceMM.width());
        file.I32(m_deviceMM.height());
        file.Raw(m_records.Data());
        file.U32(14);
        file.U32(20);
        file.U32(0);
        file.U32(16);
        // The end record repeats its size as its last value.
        file.U32(20);
        return file.Data();
    }

private:
    static qint32 Color(const QColor &color)
    {
        return qint32(color.red() | color.green() << 8 | color.blue() << 16);
    }
    static void Bounds(test_metafile::LittleEndian &p, const QVector<QPoint> &points)
    {
        QRect bounds;
        // Each point counts as a 1 by 1 rectangle, because a union ignores a null one. Points (10,
        // 20) and (30, 5) give 10, 5, 30, 20, inclusive; no points give 0, 0, -1, -1.
        for (const QPoint &point : points)
            bounds |= QRect(point, QSize(1, 1));
        p.I32(bounds.left());
        p.I32(bounds.top());
        p.I32(bounds.right());
        p.I32(bounds.bottom());
    }
    static QByteArray RegionData(const QVector<QRect> &rects)
    {
        test_metafile::LittleEndian p;
        // The header takes 32 bytes, four values and the bounds, and each rectangle 16, so two
        // rectangles make 64 bytes. Right and bottom are exclusive here, hence the added ones.
        p.U32(32);
        p.U32(1);
        p.U32(quint32(rects.size()));
        p.U32(quint32(rects.size() * 16));
        QRect bounds;
        for (const QRect &r : rects)
            bounds |= r;
        p.I32(bounds.left());
        p.I32(bounds.top());
        p.I32(bounds.right() + 1);
        p.I32(bounds.bottom() + 1);
        for (const QRect &r : rects) {
            p.I32(r.left());
            p.I32(r.top());
            p.I32(r.right() + 1);
            p.I32(r.bottom() + 1);
        }
        return p.Data();
    }
    void ArcRecord(quint32 type, const QRect &r, QPoint start, QPoint end)
    {
        Record(type, {r.left(), r.top(), r.right(), r.bottom(), start.x(), start.y(), end.x(), end.y()});
    }
    void Record(quint32 type, std::initializer_list<qint32> values)
    {
        test_metafile::LittleEndian p;
        for (qint32 v : values)
            p.I32(v);
        RecordBytes(type, p.Data());
    }
    void Poly(quint32 type, const QVector<QPoint> &points)
    {
        test_metafile::LittleEndian p;
        Bounds(p, points);
        p.U32(quint32(points.size()));
        for (const QPoint &point : points) {
            p.I32(point.x());
            p.I32(point.y());
        }
        RecordBytes(type, p.Data());
    }

    QRect m_frame;
    QSize m_device;
    QSize m_deviceMM;
    test_metafile::LittleEndian m_records;
    int m_count = 0;
};

} // namespace test_metafile
