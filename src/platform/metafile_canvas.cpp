/*
 * Keeps the device context that metafile records act on and turns their drawing calls into
 * QPainter calls. Coordinates pass through the world transform, the page transform and a fixed
 * transform to the painter; Prepare sets that product with the clip, pen and brush, and refuses
 * what lies out of reach. While a path is recorded, lines and figures are added to it, to be drawn
 * or made a clip later. Created objects sit in a numbered table and are copied into the current
 * state when selected; SaveDC and RestoreDC stack that state. Bounded byte readers and a bitmap
 * decoder supply the data.
 */
#include "platform/metafile_canvas.h"
#include "platform/windows_pen_style.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QtEndian>

#include <QtMath>

#include <cmath>
#include <cstring>
#include <utility>

namespace
{

// Saved states and table slots beyond these come only from broken or hostile files.
constexpr std::size_t kMaxSavedStates = 1024;
constexpr quint32 kMaxObjects = 65535;
// A bitmap larger than this many pixels (64 MB of colour) is not decoded.
constexpr qint64 kMaxDibPixels = 16LL * 1024 * 1024;
constexpr double kMaxPenWidth = 32767;
// Glyphs are not rendered larger than this many device pixels.
constexpr double kMaxTextPixels = 4096;

// Text alignment flags of the device context.
constexpr int kAlignUpdatePosition = 1;
// Centre (6) contains the bit of right (2), and baseline (24) the bit of bottom (8): mask with the
// larger value and compare the whole result instead of testing a single bit.
constexpr int kAlignRight = 2;
constexpr int kAlignCenter = 6;
constexpr int kAlignBottom = 8;
constexpr int kAlignBaseline = 24;

// Coordinates and pen widths in the painter's device pixels that no page reaches.
constexpr double kMaxCoordinate = 1e6;
constexpr double kMaxPenPixels = 1e5;

bool InReach(const QPointF &point)
{
    // NaN fails both comparisons and so counts as out of reach.
    return std::abs(point.x()) <= kMaxCoordinate && std::abs(point.y()) <= kMaxCoordinate;
}

// Also asks for an inverse: Text needs it to map its end point back, and a scale of zero would
// leave nothing to draw.
bool Finite(const QTransform &t)
{
    const double values[] = {t.m11(), t.m12(), t.m13(), t.m21(), t.m22(), t.m23(), t.m31(), t.m32(), t.m33()};
    for (double v : values)
        if (!std::isfinite(v) || std::abs(v) > 1e12)
            return false;
    return t.isInvertible();
}

Qt::PenStyle PenStyle(int style)
{
    return WindowsPenStyle(style & 0x0F);
}

Qt::BrushStyle HatchStyle(int hatch)
{
    static const Qt::BrushStyle styles[] = {Qt::HorPattern,   Qt::VerPattern,   Qt::FDiagPattern,
                                            Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
    return hatch >= 0 && hatch < 6 ? styles[hatch] : Qt::HorPattern;
}

QRectF Normal(const QRectF &box)
{
    return box.normalized();
}

// Regions and paths beyond these sizes come only from broken or hostile files: the clip
// arithmetic is not asked to work with them.
constexpr int kMaxPathElements = 20000;

// Numbers 0 to 4 run from white to black and 5 is no brush. For other numbers the brush is left as
// it was, and false lets SelectStockObject try pens and fonts.
bool StockBrush(quint32 stock, QBrush &brush)
{
    static const QColor greys[] = {Qt::white, QColor(192, 192, 192), QColor(128, 128, 128), QColor(64, 64, 64),
                                   Qt::black};
    if (stock < 5)
        brush = QBrush(greys[stock]);
    else if (stock == 5)
        brush = QBrush(Qt::NoBrush);
    else
        return false;
    return true;
}

} // namespace

// Keeps a pointer to the bytes, which must outlive the reader. Limits outside the array are pulled
// in, and a negative end means the end of the array. m_end is bounded by m_begin, so m_begin has
// to be declared first.
TKX_MetafileBytes::TKX_MetafileBytes(const QByteArray &bytes, qsizetype begin, qsizetype end)
    : m_bytes(&bytes), m_begin(qBound<qsizetype>(0, begin, bytes.size())),
      m_end(end < 0 ? bytes.size() : qBound<qsizetype>(m_begin, end, bytes.size()))
{
}

bool TKX_MetafileBytes::Has(qsizetype offset, qsizetype count) const
{
    // Subtracting instead of adding offset and count keeps huge values from overflowing. With 10
    // bytes, offset 8 allows a count of 2 but not 3, and offset 10 a count of 0.
    return offset >= 0 && count >= 0 && offset <= Size() && count <= Size() - offset;
}

// A read that does not fit gives 0, so a caller that must tell a missing field from a zero has to
// ask Has first.
quint16 TKX_MetafileBytes::U16(qsizetype offset) const
{
    return Has(offset, 2) ? qFromLittleEndian<quint16>(m_bytes->constData() + m_begin + offset) : 0;
}

quint32 TKX_MetafileBytes::U32(qsizetype offset) const
{
    return Has(offset, 4) ? qFromLittleEndian<quint32>(m_bytes->constData() + m_begin + offset) : 0;
}

float TKX_MetafileBytes::F32(qsizetype offset) const
{
    // The bits are copied as they stand; infinities and NaN become 0 so that they do not spread
    // into coordinates.
    const quint32 raw = U32(offset);
    float value;
    std::memcpy(&value, &raw, sizeof value);
    return std::isfinite(value) ? value : 0.0f;
}

QByteArray TKX_MetafileBytes::Mid(qsizetype offset, qsizetype count) const
{
    if (offset < 0 || offset > Size() || count <= 0)
        return {};
    count = qMin(count, Size() - offset);
    return m_bytes->mid(m_begin + offset, count);
}

// Narrows the range without copying bytes. The new range cannot leave this one, and a negative
// count gives an empty range, not one to the end.
TKX_MetafileBytes TKX_MetafileBytes::Sub(qsizetype offset, qsizetype count) const
{
    const qsizetype begin = m_begin + qBound<qsizetype>(0, offset, Size());
    const qsizetype end = begin + qBound<qsizetype>(0, count, m_end - begin);
    return TKX_MetafileBytes(*m_bytes, begin, end);
}

namespace
{

// Length of a bitmap's header with its colour table (and colour masks); -1 when the header
// cannot be read or describes an unreasonably large bitmap. leastBits tells how many bytes of
// bits it takes at the least to fill the bitmap, so that a header cannot claim a large bitmap
// for a few bytes.
qsizetype DibInfoSize(const QByteArray &info, bool *bottomUp, qint64 *leastBits)
{
    const TKX_MetafileBytes header(info);
    const quint32 headerSize = header.U32(0);
    qint64 width = 0, height = 0;
    int bitCount = 0;
    quint32 compression = 0, colours = 0;
    qint64 entrySize = 4;
    // The 12-byte header has 16-bit sizes and colour entries of three bytes; the longer ones have
    // 32-bit sizes and entries of four.
    if (headerSize == 12) {
        width = header.U16(4);
        height = header.I16(6);
        bitCount = header.U16(10);
        entrySize = 3;
    } else if (headerSize >= 40 && headerSize <= 124) {
        width = header.I32(4);
        height = header.I32(8);
        bitCount = header.U16(14);
        compression = header.U32(16);
        colours = header.U32(32);
    } else {
        return -1;
    }
    // The height is checked by itself first: at most 2^24 rows times a 32-bit width still fits 64
    // bits.
    if (width <= 0 || height == 0 || std::abs(height) > kMaxDibPixels ||
        width * std::abs(height) > kMaxDibPixels)
        return -1;
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
        return -1;
    // No count or too large a count means the full table: 8 bits give 256 entries, 1024 bytes
    // after a 40-byte header. Above 8 bits a table is optional.
    if (bitCount <= 8 && (colours == 0 || colours > (1u << bitCount)))
        colours = 1u << bitCount;
    else if (bitCount > 8 && colours > 256)
        return -1;
    qint64 size = headerSize + qint64(colours) * entrySize;
    // After a 40-byte header the colour masks follow separately, three or four of them with four
    // bytes each; in longer headers they are counted as part of the header.
    if (headerSize == 40 && (compression == 3 || compression == 6))
        size += compression == 3 ? 12 : 16;
    if (size > info.size())
        return -1;
    const qint64 pixels = width * std::abs(height);
    switch (compression) {
    // Rows are padded to four bytes: 10 pixels of 24 bits are 240 bits, which take 8 words of 32
    // bits, or 32 bytes.
    case 0:
    case 3:
    case 6:
        *leastBits = ((width * bitCount + 31) / 32) * 4 * std::abs(height);
        break;
    case 1:
    case 2: // a run of two bytes gives at most 255 pixels
        *leastBits = pixels / 255 * 2;
        break;
    default: // bitmaps in other formats are not read
        return -1;
    }
    if (bottomUp)
        *bottomUp = height > 0;
    return qsizetype(size);
}

} // namespace

QImage DecodeDib(const QByteArray &info, const QByteArray &bits, bool *bottomUp)
{
    qint64 leastBits = 0;
    const qsizetype infoSize = DibInfoSize(info, bottomUp, &leastBits);
    // A header asking for more pixels than the bits can fill is refused before the reader
    // allocates an image for it.
    if (infoSize < 0 || bits.size() < leastBits)
        return {};
    // Qt reads device-independent bitmaps as the bitmap files they are the body of.
    const qint64 offset = 14 + infoSize;
    QByteArray file("BM", 2);
    file.resize(14);
    qToLittleEndian<quint32>(quint32(offset + bits.size()), file.data() + 2);
    qToLittleEndian<quint32>(0, file.data() + 6);
    // The pixels start after the file header, the bitmap header and the table: 14 + 40 = 54 for a
    // 24-bit bitmap without table.
    qToLittleEndian<quint32>(quint32(offset), file.data() + 10);
    file += info.left(infoSize);
    file += bits;
    QBuffer buffer(&file);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "bmp");
    QImage image;
    if (!reader.read(&image))
        return {};
    return image;
}

// The first pass finds where the header ends and the bits begin; DecodeDib then checks the two
// parts as if they had come separately.
QImage DecodePackedDib(const QByteArray &dib, bool *bottomUp)
{
    qint64 leastBits = 0;
    const qsizetype infoSize = DibInfoSize(dib, bottomUp, &leastBits);
    if (infoSize < 0)
        return {};
    return DecodeDib(dib.left(infoSize), dib.mid(infoSize), bottomUp);
}

TKX_MetafileCanvas::TKX_MetafileCanvas(QPainter &painter, Mapping mapping, const QTransform &deviceToPainter)
    : m_painter(painter), m_mapping(mapping), m_deviceToPainter(deviceToPainter)
{
    // Kept in device pixels, so that ApplyClip can lay it down again whatever transform is then
    // set.
    if (painter.hasClipping()) {
        m_outerClip = painter.worldTransform().map(painter.clipPath());
        m_outerClipped = true;
    }
}

void TKX_MetafileCanvas::SaveDC()
{
    if (m_saved.size() < kMaxSavedStates)
        m_saved.push_back(m_state);
}

// Negative numbers count back from the newest save, positive ones from the oldest, starting at 1.
// With five saves, -2 and 4 both give keep = 3: the fourth state comes back, and it and the fifth
// leave the stack. A number that matches no save changes nothing. The painter's clip follows at
// the next ApplyClip.
void TKX_MetafileCanvas::RestoreDC(int which)
{
    if (m_saved.empty())
        return;
    std::size_t keep;
    if (which < 0) {
        const std::size_t back = std::size_t(-qint64(which));
        if (back > m_saved.size())
            return;
        keep = m_saved.size() - back;
    } else {
        if (which == 0 || std::size_t(which) > m_saved.size())
            return;
        keep = std::size_t(which) - 1;
    }
    m_state = m_saved[keep];
    m_saved.resize(keep);
}

// Putting an object on a used number replaces it. The number leaves the free list, and m_nextSlot
// stays above the highest number used.
void TKX_MetafileCanvas::Store(quint32 index, Object object)
{
    if (index > kMaxObjects)
        return;
    m_objects[index] = std::move(object);
    m_freed.erase(index);
    if (index >= m_nextSlot)
        m_nextSlot = index + 1;
}

// The style packs three things: 0x2201 is line style 1, a flat cap (0x0200) and a mitre join
// (0x2000).
void TKX_MetafileCanvas::CreatePen(quint32 index, int style, double width, const QColor &color, bool cosmetic)
{
    Object object;
    object.kind = Kind::Pen;
    QPen pen(color);
    pen.setStyle(PenStyle(style));
    // Qt refuses pen widths from 32768 on.
    width = std::isfinite(width) ? qMin(width, kMaxPenWidth) : 0;
    // A width of 0 makes Qt draw a line of one device pixel at any scale, and Prepare leaves such
    // pens out of its width limit.
    pen.setCosmetic(cosmetic || width <= 0);
    pen.setWidthF(cosmetic || width <= 0 ? 0 : width);
    // End caps and joins of geometric pens; round is the default of the device context.
    switch (style & 0x0F00) {
    case 0x0100:
        pen.setCapStyle(Qt::SquareCap);
        break;
    case 0x0200:
        pen.setCapStyle(Qt::FlatCap);
        break;
    default:
        pen.setCapStyle(Qt::RoundCap);
    }
    switch (style & 0xF000) {
    case 0x1000:
        pen.setJoinStyle(Qt::BevelJoin);
        break;
    case 0x2000:
        pen.setJoinStyle(Qt::MiterJoin);
        break;
    default:
        pen.setJoinStyle(Qt::RoundJoin);
    }
    object.pen = pen;
    Store(index, std::move(object));
}

void TKX_MetafileCanvas::CreateBrush(quint32 index, int style, const QColor &color, int hatch)
{
    Object object;
    object.kind = Kind::Brush;
    switch (style) {
    case 0: // solid
        object.brush = QBrush(color);
        break;
    case 2: // hatched
        object.brush = QBrush(color, HatchStyle(hatch));
        break;
    case 1: // hollow
        object.brush = QBrush(Qt::NoBrush);
        break;
    default: // patterns without their bitmap: a middle grey keeps the area visible
        object.brush = QBrush(QColor(128, 128, 128));
    }
    Store(index, std::move(object));
}

void TKX_MetafileCanvas::CreatePatternBrush(quint32 index, const QImage &pattern)
{
    Object object;
    object.kind = Kind::Brush;
    object.brush = pattern.isNull() ? QBrush(QColor(128, 128, 128)) : QBrush(pattern);
    Store(index, std::move(object));
}

void TKX_MetafileCanvas::CreateFont(quint32 index, const LogFont &font)
{
    Object object;
    object.kind = Kind::Font;
    object.font = font;
    Store(index, std::move(object));
}

void TKX_MetafileCanvas::CreatePlaceholder(quint32 index)
{
    // Takes the number without anything to select, so that FreeSlot does not give it to the next
    // object.
    Store(index, Object{});
}

// Copies the object into the state, so deleting or replacing it later leaves the current pen,
// brush or font as it is. A number without an object is passed over.
void TKX_MetafileCanvas::SelectObject(quint32 index)
{
    const auto found = m_objects.find(index);
    if (found == m_objects.end())
        return;
    const Object &object = found->second;
    switch (object.kind) {
    case Kind::Pen:
        m_state.pen = object.pen;
        break;
    case Kind::Brush:
        m_state.brush = object.brush;
        break;
    case Kind::Font:
        m_state.font = object.font;
        break;
    case Kind::Region: // selecting a region makes it the clip region
        // The region is mapped with the transform in force now, so later mapping changes do not
        // move the clip.
        SelectClipRegion(object.region, cmCopy, false);
        break;
    case Kind::Placeholder:
        break;
    }
}

void TKX_MetafileCanvas::SelectStockObject(quint32 stock)
{
    if (StockBrush(stock, m_state.brush))
        return;
    switch (stock) {
    case 6:
        m_state.pen = QPen(QColor(Qt::white), 0);
        break;
    case 7:
        m_state.pen = QPen(QColor(Qt::black), 0);
        break;
    case 8:
        m_state.pen = QPen(Qt::NoPen);
        break;
    default:
        if (stock >= 10 && stock <= 17)
            m_state.font = LogFont{};
    }
}

void TKX_MetafileCanvas::CreateRegion(quint32 index, const QPainterPath &region)
{
    Object object;
    object.kind = Kind::Region;
    object.region = region;
    Store(index, std::move(object));
}

QBrush TKX_MetafileCanvas::BrushObject(quint32 index) const
{
    QBrush brush(Qt::NoBrush);
    // Enhanced files mark stock objects with the top bit: 0x80000004 is stock brush 4, black.
    if (m_mapping == Mapping::EnhancedDevice && (index & 0x80000000u)) {
        StockBrush(index & ~0x80000000u, brush);
        return brush;
    }
    const auto found = m_objects.find(index);
    return found != m_objects.end() && found->second.kind == Kind::Brush ? found->second.brush : brush;
}

QPainterPath TKX_MetafileCanvas::RegionObject(quint32 index) const
{
    const auto found = m_objects.find(index);
    return found != m_objects.end() && found->second.kind == Kind::Region ? found->second.region : QPainterPath();
}

void TKX_MetafileCanvas::DeleteObject(quint32 index)
{
    if (m_objects.erase(index))
        m_freed.insert(index);
}

// Freed numbers are used again before a new one is added. The number is not reserved: two calls
// without a Store between them give the same one.
quint32 TKX_MetafileCanvas::FreeSlot()
{
    if (!m_freed.empty())
        return *m_freed.begin();
    return m_nextSlot;
}

QTransform TKX_MetafileCanvas::PageTransform() const
{
    const DcState &s = m_state;
    if (m_mapping == Mapping::WindowToBox) {
        // Until a window size is known, and for a size of 0 that cannot divide, logical units are
        // box units.
        if (!s.windowExtSet || s.windowExt.width() == 0 || s.windowExt.height() == 0)
            return {};
        // A window of 1000 by 500 at (0, 0) on a box of 2000 by 1000 at (0, 0) doubles: (100, 50)
        // becomes (200, 100). A negative size turns the axis round.
        return QTransform::fromTranslate(-s.windowOrg.x(), -s.windowOrg.y()) *
               QTransform::fromScale(m_box.width() / s.windowExt.width(),
                                     m_box.height() / s.windowExt.height()) *
               QTransform::fromTranslate(m_box.left(), m_box.top());
    }
    double sx = 1, sy = 1;
    // Fixed modes are given as device pixels per unit, with y negated because it points up. In
    // mode 4 a unit is 0.254 mm, so at 4 pixels per mm it is 1.016 pixels.
    switch (s.mapMode) {
    case 2: // tenths of a millimetre, y upwards
        sx = m_devicePerMM.width() / 10, sy = -m_devicePerMM.height() / 10;
        break;
    case 3: // hundredths of a millimetre
        sx = m_devicePerMM.width() / 100, sy = -m_devicePerMM.height() / 100;
        break;
    case 4: // hundredths of an inch
        sx = m_devicePerMM.width() * 0.254, sy = -m_devicePerMM.height() * 0.254;
        break;
    case 5: // thousandths of an inch
        sx = m_devicePerMM.width() * 0.0254, sy = -m_devicePerMM.height() * 0.0254;
        break;
    case 6: // twips
        sx = m_devicePerMM.width() * 25.4 / 1440, sy = -m_devicePerMM.height() * 25.4 / 1440;
        break;
    case 7:
    case 8:
        if (s.windowExt.width() == 0 || s.windowExt.height() == 0)
            return {};
        sx = s.viewportExt.width() / s.windowExt.width();
        sy = s.viewportExt.height() / s.windowExt.height();
        if (s.mapMode == 7) {
            // Isotropic: the smaller scale in both directions, the signs kept.
            const double scale = qMin(std::abs(sx), std::abs(sy));
            sx = std::copysign(scale, sx);
            sy = std::copysign(scale, sy);
        }
        break;
    default:
        break;
    }
    // The window origin is in logical units and goes off before scaling; the viewport origin is in
    // device pixels and is added after it.
    return QTransform::fromTranslate(-s.windowOrg.x(), -s.windowOrg.y()) * QTransform::fromScale(sx, sy) *
           QTransform::fromTranslate(s.viewportOrg.x(), s.viewportOrg.y());
}

QTransform TKX_MetafileCanvas::LogicalToPainter() const
{
    return m_state.world * PageTransform() * m_deviceToPainter;
}

void TKX_MetafileCanvas::ApplyClip()
{
    // As long as no record has touched the clip, the painter keeps its own. Later the paths are
    // compared, so drawings under the same clip do not set it again.
    if (!m_clipTouched || (m_appliedClipped == m_state.clipped && (!m_state.clipped || m_appliedClip == m_state.clip)))
        return;
    // The clip regions are in device space: the painter takes them without its transform.
    const QTransform keep = m_painter.worldTransform();
    m_painter.setWorldTransform(QTransform());
    // The clip is built anew from the outer one: a restored state may have a wider clip than the
    // one now set, and intersecting could just shrink it.
    if (m_outerClipped)
        m_painter.setClipPath(m_outerClip, Qt::ReplaceClip);
    else
        m_painter.setClipping(false);
    if (m_state.clipped)
        m_painter.setClipPath(m_state.clip, m_outerClipped ? Qt::IntersectClip : Qt::ReplaceClip);
    m_painter.setWorldTransform(keep);
    m_appliedClip = m_state.clip;
    m_appliedClipped = m_state.clipped;
}

// To be called before a shape is drawn; false means draw nothing. Transform, pen, brush and
// background are set anew, so what FillRegion, DrawPath or Text changed on the painter does not
// reach the next shape. The bounds are in logical units.
bool TKX_MetafileCanvas::Prepare(bool fill, const QRectF &bounds)
{
    ApplyClip();
    const QTransform transform = LogicalToPainter();
    if (!Finite(transform))
        return false;
    // Shapes and pens far beyond any page only come from broken files; the rasteriser is not
    // asked to work with them.
    const QRectF mapped = transform.mapRect(bounds.normalized());
    if (!InReach(mapped.topLeft()) || !InReach(mapped.bottomRight()))
        return false;
    // The root of the determinant is the mean scale: factors 4 and 9 give 6, so a pen of width 2
    // counts as 12 pixels. A cosmetic pen does not grow with the scale.
    if (!m_state.pen.isCosmetic() &&
        m_state.pen.widthF() * std::sqrt(std::abs(transform.determinant())) > kMaxPenPixels)
        return false;
    m_painter.setWorldTransform(transform);
    m_painter.setPen(m_state.pen);
    m_painter.setBrush(fill ? m_state.brush : QBrush(Qt::NoBrush));
    m_painter.setBackground(QBrush(m_state.backColor));
    m_painter.setBackgroundMode(m_state.opaqueBack ? Qt::OpaqueMode : Qt::TransparentMode);
    return true;
}

// Returns true whenever a path is being recorded, even for a shape dropped because the path is
// full, so that the caller does not draw it at once instead.
bool TKX_MetafileCanvas::Recorded(const QPainterPath &shape, bool continues)
{
    if (!m_recording)
        return false;
    if (m_path.elementCount() + shape.elementCount() > kMaxPathElements)
        return true;
    // A continuing shape is joined to the open figure, so that filling and closing treat them as
    // one; otherwise it starts a figure of its own.
    if (continues && m_figureOpen && !m_path.isEmpty())
        m_path.connectPath(shape);
    else
        m_path.addPath(shape);
    m_figureOpen = continues;
    return true;
}

void TKX_MetafileCanvas::DrawShape(const QPainterPath &shape, bool fill)
{
    if (!shape.isEmpty() && Prepare(fill, shape.boundingRect()))
        m_painter.drawPath(shape);
}

void TKX_MetafileCanvas::LineTo(const QPointF &point)
{
    QPainterPath line(m_state.position);
    line.lineTo(point);
    if (!Recorded(line, true) && Prepare(false, QRectF(m_state.position, point)))
        m_painter.drawLine(m_state.position, point);
    // The position moves even when the line is recorded or refused, because the next record starts
    // from there.
    m_state.position = point;
}

void TKX_MetafileCanvas::Polyline(const QPolygonF &points, bool continues)
{
    if (points.size() < 2)
        return;
    if (m_recording) {
        QPainterPath line;
        line.addPolygon(points);
        Recorded(line, continues);
    } else if (Prepare(false, points.boundingRect())) {
        m_painter.drawPolyline(points);
    }
}

void TKX_MetafileCanvas::Polygon(const QPolygonF &points)
{
    if (points.size() < 2)
        return;
    if (m_recording) {
        QPainterPath figure;
        figure.addPolygon(points);
        figure.closeSubpath();
        Recorded(figure);
    } else if (Prepare(true, points.boundingRect())) {
        m_painter.drawPolygon(points, m_state.winding ? Qt::WindingFill : Qt::OddEvenFill);
    }
}

// All polygons go into one path, since the fill rule must see them together: under the odd-even
// rule a square inside a square is a hole.
void TKX_MetafileCanvas::PolyPolygon(const std::vector<QPolygonF> &polygons)
{
    QPainterPath path;
    path.setFillRule(m_state.winding ? Qt::WindingFill : Qt::OddEvenFill);
    for (const QPolygonF &polygon : polygons) {
        if (polygon.size() < 2)
            continue;
        path.addPolygon(polygon);
        path.closeSubpath();
    }
    if (!Recorded(path))
        DrawShape(path, true);
}

void TKX_MetafileCanvas::PolyPolyline(const std::vector<QPolygonF> &lines)
{
    for (const QPolygonF &line : lines)
        Polyline(line);
}

void TKX_MetafileCanvas::StrokePath(const QPainterPath &path, bool continues)
{
    if (!Recorded(path, continues))
        DrawShape(path, false);
}

void TKX_MetafileCanvas::Rectangle(const QRectF &box)
{
    QPainterPath figure;
    figure.addRect(Normal(box));
    if (!Recorded(figure) && Prepare(true, box))
        m_painter.drawRect(Normal(box));
}

void TKX_MetafileCanvas::RoundRect(const QRectF &box, const QSizeF &corner)
{
    QPainterPath figure;
    // corner is the full size of the corner's ellipse, so 20 by 10 gives radii of 10 and 5.
    figure.addRoundedRect(Normal(box), std::abs(corner.width()) / 2, std::abs(corner.height()) / 2);
    if (!Recorded(figure) && Prepare(true, box))
        m_painter.drawRoundedRect(Normal(box), std::abs(corner.width()) / 2, std::abs(corner.height()) / 2);
}

void TKX_MetafileCanvas::Ellipse(const QRectF &box)
{
    QPainterPath figure;
    figure.addEllipse(Normal(box));
    if (!Recorded(figure) && Prepare(true, box))
        m_painter.drawEllipse(Normal(box));
}

// closing is 0 for an open arc, 1 for a pie through the centre and 2 for a chord. start and end
// need not lie on the ellipse; just their direction from the centre counts.
QPainterPath TKX_MetafileCanvas::ArcPath(const QRectF &box, const QPointF &start, const QPointF &end,
                                         int closing) const
{
    const QRectF b = Normal(box);
    QPainterPath path;
    if (!(b.width() > 0 && b.height() > 0))
        return path;
    const QPointF c = b.center();
    // The angle of a radial point on the ellipse squeezed into a circle, anticlockwise from
    // three o'clock as the painter counts it.
    const auto angle = [&](const QPointF &p) {
        // In a box 200 wide and 100 high, a point 100 right of and 50 above the centre gives
        // atan2(0.5, 0.5), 45 degrees.
        return qRadiansToDegrees(std::atan2(-(p.y() - c.y()) / b.height(), (p.x() - c.x()) / b.width()));
    };
    const double from = angle(start);
    double sweep = angle(end) - from;
    // The direction holds on the page: axes that run the other way there turn it round.
    bool anticlockwise = !m_state.arcClockwise;
    if (LogicalToPainter().determinant() < 0)
        anticlockwise = !anticlockwise;
    // From 90 to 0 degrees the sweep is -90: kept when clockwise, 270 when anticlockwise. Equal
    // angles give the whole ellipse either way.
    if (anticlockwise && sweep <= 0)
        sweep += 360;
    else if (!anticlockwise && sweep >= 0)
        sweep -= 360;
    if (closing == 1) {
        path.moveTo(c);
        path.arcTo(b, from, sweep);
    } else {
        path.arcMoveTo(b, from);
        path.arcTo(b, from, sweep);
    }
    if (closing != 0)
        path.closeSubpath();
    return path;
}

void TKX_MetafileCanvas::Arc(const QRectF &box, const QPointF &start, const QPointF &end)
{
    const QPainterPath arc = ArcPath(box, start, end, 0);
    if (!Recorded(arc))
        DrawShape(arc, false);
}

void TKX_MetafileCanvas::ArcTo(const QRectF &box, const QPointF &start, const QPointF &end)
{
    LineAndArc(ArcPath(box, start, end, 0));
}

// Draws a line from the current position to the arc's start, then the arc, as one open figure, and
// leaves the position at the arc's end. An empty arc leaves the position alone.
void TKX_MetafileCanvas::LineAndArc(const QPainterPath &arc)
{
    if (arc.isEmpty())
        return;
    QPainterPath line(m_state.position);
    // A path that holds only its start would give that start up to the path connected to it.
    line.lineTo(arc.elementAt(0));
    line.connectPath(arc);
    if (!Recorded(line, true))
        DrawShape(line, false);
    m_state.position = arc.currentPosition();
}

void TKX_MetafileCanvas::Pie(const QRectF &box, const QPointF &start, const QPointF &end)
{
    const QPainterPath pie = ArcPath(box, start, end, 1);
    if (!Recorded(pie))
        DrawShape(pie, true);
}

void TKX_MetafileCanvas::Chord(const QRectF &box, const QPointF &start, const QPointF &end)
{
    const QPainterPath chord = ArcPath(box, start, end, 2);
    if (!Recorded(chord))
        DrawShape(chord, true);
}

void TKX_MetafileCanvas::AngleArc(const QPointF &center, double radius, double startDegrees, double sweepDegrees)
{
    if (!(radius >= 0 && radius <= kMaxCoordinate) || !std::isfinite(startDegrees) || !std::isfinite(sweepDegrees))
        return;
    const QRectF box(center - QPointF(radius, radius), QSizeF(2 * radius, 2 * radius));
    QPainterPath arc;
    arc.arcMoveTo(box, startDegrees);
    // More than one turn adds nothing: 450 degrees are drawn as 360.
    arc.arcTo(box, startDegrees, qBound(-360.0, sweepDegrees, 360.0));
    LineAndArc(arc);
}

void TKX_MetafileCanvas::BeginPath()
{
    m_path = QPainterPath();
    m_recording = true;
    m_figureOpen = false;
}

void TKX_MetafileCanvas::AbortPath()
{
    m_path = QPainterPath();
    m_recording = false;
}

void TKX_MetafileCanvas::CloseFigure()
{
    if (m_recording && !m_path.isEmpty()) {
        m_path.closeSubpath();
        // A continuing shape after this starts a new figure instead of joining the closed one.
        m_figureOpen = false;
    }
}

void TKX_MetafileCanvas::DrawPath(bool fill, bool stroke)
{
    // Recording ends and the path is taken out first, so it is gone even when nothing is drawn.
    // Its points were kept in logical units; the transform and fill rule in force now apply to all
    // of them.
    m_recording = false;
    QPainterPath path = std::exchange(m_path, QPainterPath());
    path.setFillRule(m_state.winding ? Qt::WindingFill : Qt::OddEvenFill);
    if (path.isEmpty() || !Prepare(fill, path.boundingRect()))
        return;
    if (!stroke)
        m_painter.setPen(Qt::NoPen);
    m_painter.drawPath(path);
}

void TKX_MetafileCanvas::SelectClipPath(int mode)
{
    m_recording = false;
    QPainterPath path = std::exchange(m_path, QPainterPath());
    path.setFillRule(m_state.winding ? Qt::WindingFill : Qt::OddEvenFill);
    SelectClipRegion(path, mode, false);
}

// region is already in the painter's device pixels, like the stored clip. Regions with too many
// elements and unknown modes leave the clip as it is.
void TKX_MetafileCanvas::CombineClip(const QPainterPath &region, int mode)
{
    if (region.elementCount() > kMaxPathElements || m_state.clip.elementCount() > kMaxPathElements)
        return;
    QPainterPath whole;
    // Without a clip the current region is everything reachable, so that excluding a box leaves
    // all the rest and not an empty region.
    whole.addRect(m_outerClipped ? m_outerClip.boundingRect()
                                 : QRectF(-kMaxCoordinate, -kMaxCoordinate, 2 * kMaxCoordinate, 2 * kMaxCoordinate));
    const QPainterPath current = m_state.clipped ? m_state.clip : whole;
    QPainterPath next;
    switch (mode) {
    case cmAnd:
        next = current.intersected(region);
        break;
    case cmOr:
        next = current.united(region);
        break;
    case cmXor:
        next = current.united(region).subtracted(current.intersected(region));
        break;
    case cmDiff:
        next = current.subtracted(region);
        break;
    case cmCopy:
        next = region;
        break;
    default:
        return;
    }
    m_state.clip = next;
    // Set even when the result is empty: an empty clip region is not the same as no clip.
    m_state.clipped = true;
    m_clipTouched = true;
}

void TKX_MetafileCanvas::IntersectClipRect(const QRectF &box)
{
    QPainterPath region;
    region.addRect(Normal(box));
    SelectClipRegion(region, cmAnd, false);
}

void TKX_MetafileCanvas::ExcludeClipRect(const QRectF &box)
{
    QPainterPath region;
    region.addRect(Normal(box));
    SelectClipRegion(region, cmDiff, false);
}

void TKX_MetafileCanvas::OffsetClip(const QPointF &logicalOffset)
{
    const QTransform transform = LogicalToPainter();
    if (!m_state.clipped || !Finite(transform))
        return;
    // Subtracting the mapped origin leaves scale and rotation without the shift: at scale 2 and
    // shift 100, an offset of 10 gives 120 - 100 = 20.
    const QPointF offset = transform.map(logicalOffset) - transform.map(QPointF());
    if (InReach(offset))
        m_state.clip.translate(offset);
}

void TKX_MetafileCanvas::SelectClipRegion(const QPainterPath &region, int mode, bool deviceUnits)
{
    // Device units are the metafile's own device pixels, which skip the world and page transforms.
    // A result out of reach leaves the clip unchanged.
    const QTransform transform = deviceUnits ? m_deviceToPainter : LogicalToPainter();
    if (!Finite(transform))
        return;
    const QPainterPath mapped = transform.map(region);
    const QRectF bounds = mapped.boundingRect();
    if (!InReach(bounds.topLeft()) || !InReach(bounds.bottomRight()))
        return;
    CombineClip(mapped, mode);
}

void TKX_MetafileCanvas::ResetClip()
{
    m_state.clip = QPainterPath();
    m_state.clipped = false;
    m_clipTouched = true;
}

void TKX_MetafileCanvas::FillRegion(const QPainterPath &region, const QBrush &brush)
{
    if (region.isEmpty() || !Prepare(true, region.boundingRect()))
        return;
    // These replace the pen and brush that Prepare took from the state, and so must come after it;
    // the state itself is not changed.
    m_painter.setPen(Qt::NoPen);
    m_painter.setBrush(brush);
    m_painter.drawPath(region);
}

void TKX_MetafileCanvas::FrameRegion(const QPainterPath &region, const QBrush &brush, const QSizeF &frame)
{
    if (region.isEmpty() || region.elementCount() > kMaxPathElements)
        return;
    // The frame is the band along the region's edge inside it: the region less what stays of
    // it when it is moved by the frame's width and height each way.
    const double w = std::abs(frame.width()), h = std::abs(frame.height());
    if (!(w <= kMaxCoordinate && h <= kMaxCoordinate))
        return;
    // A region of 100 by 50 with a frame of 5 by 5 keeps 5 to 95 across and 5 to 45 down as its
    // inside; the band around that is filled.
    const QPainterPath inner = region.intersected(region.translated(w, 0))
                                   .intersected(region.translated(-w, 0))
                                   .intersected(region.translated(0, h))
                                   .intersected(region.translated(0, -h));
    FillRegion(region.subtracted(inner), brush);
}

void TKX_MetafileCanvas::Text(const QPointF &reference, const QString &text, const QRectF *opaqueBox)
{
    ApplyClip();
    const QTransform toPainter = LogicalToPainter();
    if (!Finite(toPainter))
        return;
    // Glyphs stand upright in the painter's own coordinates, whatever way the file's axes run:
    // the reference point and the font height are mapped, the letters are not.
    if (opaqueBox && Prepare(true, *opaqueBox))
        m_painter.fillRect(Normal(*opaqueBox), m_state.backColor);
    const QPointF start = (m_state.textAlign & kAlignUpdatePosition) ? m_state.position : reference;
    const QPointF anchor = toPainter.map(start);
    const LogFont &logFont = m_state.font;
    const double logicalHeight = logFont.height == 0 ? 12 : std::abs(logFont.height);
    // Measured as the length of a mapped upright line, so rotation and turned axes do not affect
    // it.
    const double pixels =
        QLineF(toPainter.map(start), toPainter.map(start + QPointF(0, logicalHeight))).length();
    if (!(pixels >= 0.5) || pixels > kMaxTextPixels || text.isEmpty() || !InReach(anchor))
        return;
    QFont font(logFont.face.isEmpty() ? QStringLiteral("Sans Serif") : logFont.face);
    font.setPixelSize(qMax(1, qRound(pixels)));
    font.setWeight(QFont::Weight(qBound(1, logFont.weight, 1000)));
    font.setItalic(logFont.italic);
    font.setUnderline(logFont.underline);
    font.setStrikeOut(logFont.strikeOut);
    const QFontMetricsF metrics(font);
    const double width = metrics.horizontalAdvance(text);
    double dx = 0, dy = 0;
    const int horizontal = m_state.textAlign & kAlignCenter;
    if (horizontal == kAlignCenter)
        dx = -width / 2;
    else if (horizontal == kAlignRight)
        dx = -width;
    // drawText places the baseline: text aligned at its top moves down by the ascent, at its
    // bottom up by the descent.
    const int vertical = m_state.textAlign & kAlignBaseline;
    if (vertical == kAlignBaseline)
        dy = 0;
    else if (vertical == kAlignBottom)
        dy = -metrics.descent();
    else
        dy = metrics.ascent();
    // Moving comes before turning, so that text turns about the anchor and dx and dy run along the
    // turned baseline.
    m_painter.setWorldTransform(QTransform());
    m_painter.translate(anchor);
    // The file's angle runs anticlockwise on a screen whose y axis points down.
    const bool flipped = toPainter.m22() < 0;
    // Tenths of a degree; the painter turns clockwise, so 900 becomes -90 and the text runs
    // upwards.
    double angle = -logFont.escapement / 10.0;
    if (flipped)
        angle = -angle;
    if (std::isfinite(angle))
        m_painter.rotate(angle);
    m_painter.setFont(font);
    if (m_state.opaqueBack && !opaqueBox)
        m_painter.fillRect(QRectF(dx, dy - metrics.ascent(), width, metrics.height()), m_state.backColor);
    m_painter.setPen(QPen(m_state.textColor));
    m_painter.drawText(QPointF(dx, dy), text);
    if (m_state.textAlign & kAlignUpdatePosition) {
        // The width is in painter pixels, so it is added there and the sum mapped back to logical
        // units for the next record.
        const QTransform back = toPainter.inverted();
        m_state.position = back.map(anchor + QPointF(width, 0));
    }
}

void TKX_MetafileCanvas::Bitmap(const QRectF &destination, const QImage &image, QRectF source, bool bottomUp)
{
    if (image.isNull() || !Prepare(false, destination))
        return;
    // Rows in the file count from the bottom: in an image 100 high, a source at 10 with height 30
    // starts at 100 - 10 - 30 = 60 from the top.
    if (bottomUp)
        source.moveTop(image.height() - source.top() - source.height());
    QImage drawn = image;
    if (destination.width() < 0 || destination.height() < 0)
        drawn = image.mirrored(destination.width() < 0, destination.height() < 0);
    QRectF from = source.normalized();
    if (from.isEmpty())
        from = QRectF(QPointF(0, 0), QSizeF(image.size()));
    m_painter.drawImage(Normal(destination), drawn, from);
}

void TKX_MetafileCanvas::PatternFill(const QRectF &destination, quint32 rasterOperation)
{
    if (!Prepare(false, destination))
        return;
    // fillRect takes its colour or brush as an argument, so the brush cleared by Prepare does not
    // matter. Other operation codes draw nothing.
    switch (rasterOperation) {
    case 0x00000042: // black
        m_painter.fillRect(Normal(destination), Qt::black);
        break;
    case 0x00FF0062: // white
        m_painter.fillRect(Normal(destination), Qt::white);
        break;
    case 0x00F00021: // the brush
        m_painter.fillRect(Normal(destination), m_state.brush);
        break;
    default:
        break;
    }
}
