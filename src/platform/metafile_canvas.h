#pragma once

#include <QBrush>
#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QTransform>

#include <map>
#include <set>
#include <vector>

class QPainter;

// Little-endian values read from a byte range; anything outside the range reads as 0, so a
// record that claims more than it holds can never read past its file.
class TKX_MetafileBytes
{
public:
    TKX_MetafileBytes(const QByteArray &bytes, qsizetype begin = 0, qsizetype end = -1);
    qsizetype Size() const { return m_end - m_begin; }
    bool Has(qsizetype offset, qsizetype count) const;
    quint16 U16(qsizetype offset) const;
    qint16 I16(qsizetype offset) const { return qint16(U16(offset)); }
    quint32 U32(qsizetype offset) const;
    qint32 I32(qsizetype offset) const { return qint32(U32(offset)); }
    float F32(qsizetype offset) const;
    // The bytes from offset on (count of them, clipped to the range).
    QByteArray Mid(qsizetype offset, qsizetype count) const;
    TKX_MetafileBytes Sub(qsizetype offset, qsizetype count) const;

private:
    const QByteArray *m_bytes;
    qsizetype m_begin;
    qsizetype m_end;
};

// A colour as the files store it: red in the lowest byte.
inline QColor ColorRef(quint32 value)
{
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

// A device-independent bitmap (header, colour table, bits) as a QImage; null when it cannot be
// read or is unreasonably large. bottomUp tells the row order of the stored bits.
QImage DecodeDib(const QByteArray &info, const QByteArray &bits, bool *bottomUp = nullptr);
// The same from one block that holds header, colour table and bits one after the other.
QImage DecodePackedDib(const QByteArray &dib, bool *bottomUp = nullptr);

// The device context both metafile players draw through: the selected pen, brush and font,
// the text and background settings, the mapping from the file's logical units to the painter,
// the object table and the stack of saved states.
class TKX_MetafileCanvas
{
public:
    // How logical units reach the device space the player gave the painter.
    enum class Mapping {
        WindowToBox,   // Windows metafiles: the window is laid onto the placement box
        EnhancedDevice // enhanced metafiles: map modes onto reference device pixels
    };

    struct LogFont {
        double height = 0;
        double width = 0;
        double escapement = 0; // tenths of a degree, anticlockwise
        int weight = 400;
        bool italic = false;
        bool underline = false;
        bool strikeOut = false;
        QString face;
    };

    struct DcState {
        QPen pen{QColor(Qt::black), 0};
        QBrush brush{Qt::white};
        LogFont font;
        QColor textColor{Qt::black};
        QColor backColor{Qt::white};
        bool opaqueBack = true;
        int textAlign = 0;
        bool winding = false;
        int mapMode = 1;
        QPointF windowOrg, viewportOrg;
        QSizeF windowExt{1, 1}, viewportExt{1, 1};
        bool windowExtSet = false;
        QTransform world;
        QPointF position;
        bool arcClockwise = false;
        // The clip region in the painter's device space; without one only the target clips.
        QPainterPath clip;
        bool clipped = false;
    };

    // How a region is combined with the clip region (the files' numbers).
    enum ClipMode : int { cmAnd = 1, cmOr = 2, cmXor = 3, cmDiff = 4, cmCopy = 5 };

    // The painter's clip at this moment (the target) stays in force under every clip region
    // of the file.
    TKX_MetafileCanvas(QPainter &painter, Mapping mapping, const QTransform &deviceToPainter);

    // Windows metafiles: the placement box that the window is laid onto.
    void SetBox(const QRectF &box) { m_box = box; }
    // Enhanced metafiles: reference device pixels per millimetre, for the fixed map modes.
    void SetDevicePerMM(const QSizeF &perMM) { m_devicePerMM = perMM; }

    DcState &State() { return m_state; }
    void SaveDC();
    // A negative count goes back that many saved states; a positive one to that saved state.
    void RestoreDC(int which);

    // Object table. Indices are the file's; the stock objects of enhanced metafiles are
    // selected by their own call.
    void CreatePen(quint32 index, int style, double width, const QColor &color, bool cosmetic);
    void CreateBrush(quint32 index, int style, const QColor &color, int hatch);
    void CreatePatternBrush(quint32 index, const QImage &pattern);
    void CreateFont(quint32 index, const LogFont &font);
    // An object this canvas does not draw with (palette): it only takes its slot.
    void CreatePlaceholder(quint32 index);
    // A region in logical units (Windows metafiles keep regions as objects).
    void CreateRegion(quint32 index, const QPainterPath &region);
    // The brush or region of an object slot (enhanced metafiles: or a stock brush); none when
    // the slot holds no such object.
    QBrush BrushObject(quint32 index) const;
    QPainterPath RegionObject(quint32 index) const;
    void SelectObject(quint32 index);
    void SelectStockObject(quint32 stock);
    void DeleteObject(quint32 index);
    // Windows metafiles place each new object in the lowest free slot.
    quint32 FreeSlot();

    // Drawing in logical units with the current state.
    void MoveTo(const QPointF &point)
    {
        m_state.position = point;
        m_figureOpen = false;
    }
    void LineTo(const QPointF &point);
    void Polyline(const QPolygonF &points, bool continues = false);
    void Polygon(const QPolygonF &points);
    void PolyPolygon(const std::vector<QPolygonF> &polygons);
    void PolyPolyline(const std::vector<QPolygonF> &lines);
    // A curve; continues follows on from the current position within a path bracket.
    void StrokePath(const QPainterPath &path, bool continues = false);
    void Rectangle(const QRectF &box);
    void RoundRect(const QRectF &box, const QSizeF &corner);
    void Ellipse(const QRectF &box);
    // The elliptic arc in the box from the radial through start to the radial through end, in
    // the arc direction (anticlockwise on the page unless set clockwise); a pie closes it
    // through the centre, a chord with a straight line. ArcTo draws a line to the arc first
    // and moves the position to its end; AngleArc does so for a circle's arc in degrees.
    void Arc(const QRectF &box, const QPointF &start, const QPointF &end);
    void ArcTo(const QRectF &box, const QPointF &start, const QPointF &end);
    void Pie(const QRectF &box, const QPointF &start, const QPointF &end);
    void Chord(const QRectF &box, const QPointF &start, const QPointF &end);
    void AngleArc(const QPointF &center, double radius, double startDegrees, double sweepDegrees);

    // Path bracket: between BeginPath and EndPath drawing calls build the path instead of
    // drawing; the path is then filled, stroked or made the clip region, and is gone.
    void BeginPath();
    void EndPath() { m_recording = false; }
    void AbortPath();
    void CloseFigure();
    void DrawPath(bool fill, bool stroke);
    void SelectClipPath(int mode);

    // Clipping: rectangles in logical units, regions in logical units or (enhanced metafiles'
    // clip regions) in reference device units; none of them reaches beyond the target.
    void IntersectClipRect(const QRectF &box);
    void ExcludeClipRect(const QRectF &box);
    void OffsetClip(const QPointF &logicalOffset);
    void SelectClipRegion(const QPainterPath &region, int mode, bool deviceUnits);
    void ResetClip();

    // Regions in logical units: filled with a brush, framed with a brush of the width and
    // height in logical units, or painted with the selected brush.
    void FillRegion(const QPainterPath &region, const QBrush &brush);
    void FrameRegion(const QPainterPath &region, const QBrush &brush, const QSizeF &frame);
    // Text at the reference point (or the current position when the alignment asks for it),
    // with an optional opaque box behind it.
    void Text(const QPointF &reference, const QString &text, const QRectF *opaqueBox = nullptr);
    // A bitmap stretched onto the destination; source in the bitmap's pixels, its rows counted
    // from the last line for a bitmap stored bottom-up.
    void Bitmap(const QRectF &destination, const QImage &image, QRectF source, bool bottomUp);
    // A raster operation without source bitmap: the brush, black or white fills the box.
    void PatternFill(const QRectF &destination, quint32 rasterOperation);

private:
    enum class Kind { Pen, Brush, Font, Region, Placeholder };
    struct Object {
        Kind kind = Kind::Placeholder;
        QPen pen;
        QBrush brush;
        LogFont font;
        QPainterPath region;
    };

    QTransform PageTransform() const;
    QTransform LogicalToPainter() const;
    // Sets the painter up for a shape within the bounds in logical units; false when the
    // mapping cannot draw it.
    bool Prepare(bool fill, const QRectF &bounds);
    void Store(quint32 index, Object object);
    // Within a path bracket a shape goes into the path: true then, and nothing is drawn.
    bool Recorded(const QPainterPath &shape, bool continues = false);
    QPainterPath ArcPath(const QRectF &box, const QPointF &start, const QPointF &end, int closing) const;
    void DrawShape(const QPainterPath &shape, bool fill);
    // A line from the position to the arc's start, the arc, and the position at its end.
    void LineAndArc(const QPainterPath &arc);
    void CombineClip(const QPainterPath &region, int mode);
    // Puts the clip region on the painter when it changed since it was last put there.
    void ApplyClip();

    QPainter &m_painter;
    Mapping m_mapping;
    QTransform m_deviceToPainter;
    QRectF m_box;
    QSizeF m_devicePerMM{96 / 25.4, 96 / 25.4};
    DcState m_state;
    std::vector<DcState> m_saved;
    std::map<quint32, Object> m_objects;
    std::set<quint32> m_freed;
    quint32 m_nextSlot = 0;
    QPainterPath m_path; // logical units
    bool m_recording = false;
    bool m_figureOpen = false; // a line drawn next continues the path's last figure
    QPainterPath m_outerClip; // device space; empty when the painter did not clip
    bool m_outerClipped = false;
    // The clip region on the painter: none until the file clips for the first time.
    bool m_clipTouched = false;
    QPainterPath m_appliedClip;
    bool m_appliedClipped = false;
};
