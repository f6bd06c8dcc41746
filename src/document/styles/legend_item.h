#pragma once

#include "document/styles/swatch_painter.h"
#include "foundation/brush_style.h"
#include "foundation/types.h"

#include <QImage>
#include <QPen>
#include <QPolygon>
#include <QString>
#include <QStringList>

class TKX_BarNode;
class TLegendList;

// What a legend entry shows (the numbers its plan-file section stores).
enum TKX_LegendKind : quint8 {
    lkColorPattern = 0, // a bar colour in a fill pattern
    lkSymbol = 1,       // a symbol picture, coloured
    lkTimeSpace = 4,    // a time-space shape with its pen and brush
};

// One entry of a plan's legend: a text and its swatch, a small picture of 28 x 14 pixels that
// shows a bar colour and fill pattern, a symbol or a time-space shape.
class TLegendItem
{
public:
    static constexpr int kSwatchWidth = 28;
    static constexpr int kSwatchHeight = 14;

    TLegendItem();
    TLegendItem(const TLegendItem &) = delete;
    TLegendItem &operator=(const TLegendItem &) = delete;

    TLegendList *Owner() const { return m_owner; }
    void SetOwner(TLegendList *owner) { m_owner = owner; }

    QString Text;
    int Layer = 0; // LayerNum of the layer whose bars the entry explains

    TKX_BrushStyle Pattern() const { return m_pattern; }
    // Stores the pattern; hatch and brush take it and the swatch is drawn anew.
    void SetPattern(TKX_BrushStyle pattern);
    TColor Color() const { return m_color; }
    // Stores the colour; hatch and brush take it and the swatch is drawn anew.
    void SetColor(TColor color);
    QString Symbol() const { return m_symbol; }
    // Makes the entry a symbol entry showing the picture "S" + code; a code without picture
    // leaves an entry of colour and pattern without symbol.
    void SetSymbol(const QString &code);
    quint8 Kind() const { return m_kind; }
    void SetKind(quint8 kind) { m_kind = kind; }
    QString TSShape() const { return m_tsShape; }
    // Sets the time-space shape from its text "shape;pen style;pen width;pen colour;brush
    // colour;brush style" (shape LI line, RE rectangle, P1 and P2 triangles; pen style S, D,
    // DO, DD, DDD or C). An empty text, and a text whose numbers cannot be read (answered with
    // false), leave the entry without shape.
    bool SetTSShape(const QString &text);
    const QStringList &ShapeParts() const { return m_shapeParts; }

    const QPen &Pen() const { return m_pen; }
    TColor PenColor() const { return m_penColor; }
    // The pen colour of an entry without time-space shape; the swatch is drawn anew.
    void SetPenColor(TColor color);
    // The fill of the time-space shape (and of the colour swatch).
    const TKX_Fill &Brush() const { return m_brush; }

    // The outline of the swatch's figure for the kind within the rectangle.
    void BuildShapePoints(int top, int left, int bottom, int right);
    const QPolygon &ShapePoints() const { return m_shapePoints; }
    // Draws the swatch anew. Kinds the entry does not know draw nothing.
    void RedrawSwatch();
    const QImage &Swatch() const { return m_swatch; }
    // Symbol swatches are drawn without their background.
    bool SwatchTransparent() const { return m_swatchTransparent; }

    // True when the entry explains the bar: an entry without symbol whose colour, pattern and
    // layer are the bar's.
    bool MatchesBar(const TKX_BarNode &bar) const;

private:
    void ClearSwatch();

    TLegendList *m_owner = nullptr;
    TKX_BrushStyle m_pattern = bsSolid;
    TColor m_color = 0;
    QString m_symbol;
    quint8 m_kind = lkColorPattern;
    QString m_tsShape;
    QStringList m_shapeParts;
    QImage m_swatch;
    bool m_swatchTransparent = false;
    QImage m_symbolPicture;
    TKX_Fill m_hatch;
    QPen m_pen;
    TColor m_penColor = 0;
    TKX_Fill m_brush;
    QPolygon m_shapePoints;
};
