/*
 * Draws the small legend picture that stands for a bar colour, a symbol or a time-space shape, and
 * matches entries to bars. The setters store their value, update the hatch, brush or pen derived
 * from it and end in RedrawSwatch, so state has to be set before that call. A symbol swatch is a
 * picture whose inside is flood-filled; the other drawn kinds are built from an outline by
 * BuildShapePoints, then filled and stroked. Colour and pattern setters also overwrite the brush
 * of a time-space shape.
 */
#include "document/styles/legend_item.h"

#include "document/bars/bar_node.h"
#include "document/plan/calendar_layer.h"
#include "document/styles/swatch_painter.h"
#include "foundation/brush_bitmap.h"
#include "foundation/color_table.h"
#include "foundation/conversion_helpers.h"
#include "foundation/koord_symbol.h"
#include "foundation/number_format.h"
#include "foundation/resource_bitmaps.h"

#include <QPainter>
#include <QPainterPath>

#include <array>
#include <optional>

namespace
{

// The pixel of a symbol picture inside the area that takes the entry's colour.
constexpr QPoint kSymbolFillSeed(7, 7);

// Codes have to match exactly, including case. No value means the code is unknown, and the caller
// then keeps the pen's present style; "C" is a known code that draws no outline.
std::optional<Qt::PenStyle> PenStyleOfCode(const QString &code)
{
    static const std::array<std::pair<const char *, Qt::PenStyle>, 6> codes = {{
        {"S", Qt::SolidLine},
        {"D", Qt::DashLine},
        {"DO", Qt::DotLine},
        {"DD", Qt::DashDotLine},
        {"DDD", Qt::DashDotDotLine},
        {"C", Qt::NoPen},
    }};
    for (const auto &[text, style] : codes)
        if (code == QLatin1String(text))
            return style;
    return std::nullopt;
}

// The picture of a coordination symbol as the bars show it, on a clear ground: its inside
// black, as the swatch's fill takes the black around its seed, and its outline one step off
// black, so that the fill stops there. One pixel smaller than the swatch, so that the corners of
// triangle and diamond stay inside it.
constexpr TColor kLegendSymbolOutline = 0x010101;

// Only the words the bars' symbol texts use have a picture.
QImage LegendDrawnSymbolPicture(const QString &code)
{
    static const QStringList words{QStringLiteral("QUADRAT"), QStringLiteral("QUADRUND"),
                                   QStringLiteral("DREIECK"), QStringLiteral("KREIS"),
                                   QStringLiteral("RAUTE"),   QString::fromLatin1(DefaultKoordShapeWord)};
    // A null image tells SetSymbol that there is no picture for the code, and it falls back to an
    // entry without symbol.
    if (!words.contains(code.trimmed(), Qt::CaseInsensitive))
        return QImage();
    // Square, 14 by 14 pixels, so the fill seed at (7, 7) lies in the middle of the symbol.
    QImage image(TLegendItem::kSwatchHeight, TLegendItem::kSwatchHeight, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    TKX_KoordSymbol symbol = TKX_KoordSymbol::CreateFromSpec(code, kLegendSymbolOutline, TLegendItem::kSwatchHeight - 1);
    symbol.Paint(painter, clBlack);
    return image;
}

} // namespace

TLegendItem::TLegendItem()
    : m_swatch(kSwatchWidth, kSwatchHeight, QImage::Format_ARGB32), m_hatch{clBlack, bsSolid},
      m_pen(Qt::black, 1, Qt::SolidLine), m_brush{clBlack, bsSolid}
{
    // A new QImage has undefined pixels. The entry shows plain window colour until a setter draws
    // its figure.
    ClearSwatch();
}

void TLegendItem::ClearSwatch()
{
    m_swatch.fill(TColorToQColor(clWindow));
}

void TLegendItem::SetPattern(TKX_BrushStyle pattern)
{
    m_pattern = pattern;
    m_hatch = TKX_Fill{m_color, pattern};
    // The brush of a time-space shape is replaced too, so SetTSShape has to come after SetColor
    // and SetPattern for the shape's own fill to last.
    m_brush = m_hatch;
    RedrawSwatch();
}

void TLegendItem::SetColor(TColor color)
{
    m_color = color;
    // The colour is stored first because SetPattern builds hatch and brush from it.
    SetPattern(m_pattern);
}

void TLegendItem::SetSymbol(const QString &code)
{
    m_symbol = code;
    if (code.isEmpty())
        return;
    m_symbolPicture = LoadBitmapResource(QStringLiteral("S") + code);
    // Without a picture of its own the symbol is drawn as the bars draw it.
    if (m_symbolPicture.isNull())
        m_symbolPicture = LegendDrawnSymbolPicture(code);
    if (m_symbolPicture.isNull()) {
        m_symbol.clear();
        m_kind = lkColorPattern;
        m_swatchTransparent = false;
        // A fresh image is needed since a symbol drawn earlier replaced the swatch by its picture,
        // which can have another size, such as 14 by 14.
        m_swatch = QImage(kSwatchWidth, kSwatchHeight, QImage::Format_ARGB32);
        ClearSwatch();
        return;
    }
    m_swatchTransparent = true;
    m_kind = lkSymbol;
    // Makes the hatch solid in the entry's colour and draws the symbol; the stored pattern becomes
    // bsSolid as well.
    SetPattern(bsSolid);
}

// Splits the text at semicolons; "RE;D;2;0;255;0" gives a rectangle with a dashed pen of width 3,
// pen colour 0, brush colour 255 and brush style number 0.
bool TLegendItem::SetTSShape(const QString &text)
{
    m_tsShape = text;
    m_shapeParts.clear();
    if (text.isEmpty()) {
        m_kind = m_symbol.isEmpty() ? lkColorPattern : lkSymbol;
        return true;
    }
    m_shapeParts = text.split(u';');
    m_kind = lkTimeSpace;
    // With another number of parts the kind and the parts are kept, but pen, brush and swatch stay
    // as they were.
    if (m_shapeParts.size() != 6)
        return true;
    const auto penWidth = TryStrToInt(m_shapeParts[2].trimmed());
    const auto penColor = TryStrToInt(m_shapeParts[3].trimmed());
    const auto brushColor = TryStrToInt(m_shapeParts[4].trimmed());
    const auto brushStyle = TryStrToInt(m_shapeParts[5].trimmed());
    // The four numbers are checked before pen or brush changes, so a bad text leaves both intact.
    // The call with an empty text clears the shape and returns at its first test, so it goes one
    // level deep.
    if (!penWidth || !penColor || !brushColor || !brushStyle) {
        SetTSShape(QString());
        return false;
    }
    if (const auto style = PenStyleOfCode(m_shapeParts[1]))
        m_pen.setStyle(*style);
    ClearSwatch();
    m_penColor = *penColor;
    m_pen.setColor(TColorToQColor(m_penColor));
    m_pen.setWidth(*penWidth > 1 ? 3 : 1); // widths 0 and 1 both draw one pixel
    m_brush = TKX_Fill{TColor(*brushColor), IntToPattern(*brushStyle)};
    RedrawSwatch();
    return true;
}

void TLegendItem::SetPenColor(TColor color)
{
    m_penColor = color;
    m_pen.setColor(TColorToQColor(color));
    RedrawSwatch();
}

// The parameters run top, left, bottom, right, whereas QPoint takes x first. For 0, 0, 13, 27 the
// shape P1 runs (0,0), (27,13), (27,0) and back, the upper right triangle; P2 is the lower left
// one. An unknown shape leaves only the starting point, and a symbol gets no points.
void TLegendItem::BuildShapePoints(int top, int left, int bottom, int right)
{
    m_shapePoints.clear();
    switch (m_kind) {
    case lkColorPattern:
    case 2:
    case 3:
        m_shapePoints << QPoint(left, top) << QPoint(left, bottom) << QPoint(right, bottom) << QPoint(right, top)
                      << QPoint(left, top);
        return;
    case lkTimeSpace: {
        m_shapePoints << QPoint(left, top);
        const QString shape = m_shapeParts.value(0);
        if (shape == QLatin1String("LI"))
            m_shapePoints << QPoint(right, bottom);
        else if (shape == QLatin1String("RE"))
            m_shapePoints << QPoint(left, bottom) << QPoint(right, bottom) << QPoint(right, top) << QPoint(left, top);
        else if (shape == QLatin1String("P1"))
            m_shapePoints << QPoint(right, bottom) << QPoint(right, top) << QPoint(left, top);
        else if (shape == QLatin1String("P2"))
            m_shapePoints << QPoint(left, bottom) << QPoint(right, bottom) << QPoint(left, top);
        return;
    }
    default:
        return;
    }
}

void TLegendItem::RedrawSwatch()
{
    // A stored symbol takes precedence over the kind, so an entry with both a symbol and a
    // time-space text shows the symbol.
    if (m_kind == lkSymbol || !m_symbol.isEmpty()) {
        // Each redraw starts from the uncoloured picture: the fill looks for black at the seed and
        // would not find it in a swatch already filled with another colour.
        if (!m_symbolPicture.isNull())
            m_swatch = m_symbolPicture.convertToFormat(QImage::Format_ARGB32);
        FloodFillArea(m_swatch, kSymbolFillSeed, Qt::black, m_hatch);
        return;
    }
    if (m_kind != lkColorPattern && m_kind != lkTimeSpace)
        return; // kinds that have no drawing of their own
    ClearSwatch();
    // Keeps thick outlines inside the picture: width 1 gives inset 0 and corners (0,0) to (27,13),
    // width 3 gives inset 2 and corners (2,2) to (25,11).
    const int inset = m_pen.width() - 1;
    BuildShapePoints(inset, inset, kSwatchHeight - 1 - inset, kSwatchWidth - 1 - inset);
    QPainter painter(&m_swatch);
    // "LI" is an open line without an area. An entry without shape parts yields an empty text here
    // and is filled as a rectangle.
    if (m_shapeParts.value(0) != QLatin1String("LI")) {
        QPainterPath area;
        area.addPolygon(QPolygonF(m_shapePoints));
        area.closeSubpath();
        FillArea(painter, area, m_brush, PatternPitchPixels);
    }
    // The outline comes after the fill, which would otherwise cover its inner edge.
    painter.setPen(m_pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(m_shapePoints);
}

bool TLegendItem::MatchesBar(const TKX_BarNode &bar) const
{
    // The kind is not looked at: a time-space entry without symbol also matches by its colour,
    // pattern and layer.
    if (!m_symbol.isEmpty() || bar.Color != m_color)
        return false;
    const TKX_CalendarLayer *layer = bar.GetLayer();
    // A bar without a layer matches no entry.
    return bar.BrushStyle == m_pattern && layer && layer->LayerNum() == Layer;
}
