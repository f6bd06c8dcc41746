#pragma once

#include <QByteArray>
#include <QRectF>
#include <QSize>
#include <QtGlobal>

class QPainter;

// Where a metafile wants to be placed: its frame in its own units and how many of those make
// an inch. Windows metafiles carry it in their placement header; enhanced metafiles give their
// frame in hundredths of a millimetre (2540 units per inch).
struct TKX_PlacementBox {
    qint32 Left = 0;
    qint32 Top = 0;
    qint32 Right = 0;
    qint32 Bottom = 0;
    qint32 UnitsPerInch = 0;

    bool operator==(const TKX_PlacementBox &) const = default;
};

// A Windows metafile (WMF, with or without its placement header) or an enhanced metafile (EMF)
// held as its bytes, checked record by record when it is read, and played onto a QPainter into
// any rectangle. The players know the common drawing records (lines, polygons, rectangles,
// ellipses, arcs, pies, chords, paths, regions, clipping, text, pens, brushes, fonts,
// device-independent bitmaps, saved states, window and viewport mapping); records they do not
// know are passed over.
class TKX_Metafile
{
public:
    enum Format : int { mfNone, mfWindows, mfEnhanced };
    enum ReadResult : int {
        mrRead,
        mrNotAMetafile, // the bytes do not begin like a metafile
        mrDamaged,      // a metafile's beginning with records or a size that cannot be used
    };

    // Takes the bytes when they hold a whole, well-formed metafile; otherwise the metafile is
    // left empty.
    ReadResult Read(const QByteArray &bytes);
    void Clear();

    bool IsNull() const { return m_format == mfNone; }
    Format GetFormat() const { return m_format; }
    const TKX_PlacementBox &Box() const { return m_box; }
    // The size of the placement box in millimetres and in pixels at the given resolution.
    QSizeF SizeMM() const;
    QSize PixelSize(double dotsPerInch = 96.0) const;

    // Draws the metafile so that its placement box fills the target (in the painter's current
    // coordinates); nothing is drawn outside the target. The painter's state is kept.
    void Play(QPainter &painter, const QRectF &target) const;

private:
    QByteArray m_bytes;
    Format m_format = mfNone;
    TKX_PlacementBox m_box;
    int m_firstRecord = 0; // byte offset of the first drawing record
    QSizeF m_devicePerHmm; // enhanced metafiles: reference device pixels per 0.01 mm
};
