/*
 * Arranges the entries of a legend in columns and paints them on a report page. Layout drops
 * entries without text, sorts the rest and gives each a position; Print draws at exactly those
 * positions. Measuring and drawing use the same scaled font, so the column width fits the texts
 * that are printed. The legend itself is only read.
 */
#include "document/styles/legend_object.h"

#include "document/plan/report_page.h"
#include "document/styles/legend_item.h"
#include "document/styles/legend_list.h"
#include "foundation/brush_bitmap.h"
#include "foundation/color_table.h"
#include "foundation/conversion_helpers.h"
#include "foundation/koord_bitmap_list.h"

#include <QPainter>

#include <algorithm>

TKX_LegendObject::TKX_LegendObject()
{
    // Goes through the setter so that the stored text and the font agree from the start.
    SetFontText(QStringLiteral("Arial;8;clBlack;"));
}

void TKX_LegendObject::SetFontText(const QString &text)
{
    if (text == m_fontText)
        return;
    // An empty text is stored as well, but the font then keeps its former values.
    m_fontText = text;
    if (!text.isEmpty())
        TextToFont(m_font, text);
}

namespace
{

constexpr double kColumnGap = 7.0;     // mm right of the widest text
constexpr double kEmptyColumn = 40.0;  // mm when no text has a width
constexpr double kSwatchWidth = 3.0;   // mm
constexpr double kTextOffset = 4.0;    // mm from the swatch's left edge

} // namespace

QFont TKX_LegendObject::EntryFont() const
{
    QFont font = m_font.ToQFont();
    // Qt does not accept a point size of zero or less, hence the lower limit. Size 8 at scale 0.5
    // gives 4 points.
    font.setPointSizeF(std::max(m_font.Size * Scale, 0.1));
    return font;
}

double TKX_LegendObject::ColumnWidth(const TLegendList &legend, const TKX_ReportPage &page) const
{
    const QFont font = EntryFont();
    double widest = 0;
    for (int i = 0; i < legend.Count(); ++i)
        widest = std::max(widest, page.TextWidth(legend.GetItem(i)->Text, font));
    // A widest text of 28 mm gives columns of 35 mm.
    return widest > 0 ? widest + kColumnGap : kEmptyColumn;
}

std::vector<TKX_LegendEntryPlace> TKX_LegendObject::Layout(const TLegendList &legend, const TKX_ReportPage &page,
                                                           double left, double top, double right,
                                                           double swatchHeight) const
{
    // These point into the legend, and so do the returned places. They are good only until an
    // entry is removed or the legend is cleared.
    std::vector<const TLegendItem *> entries;
    entries.reserve(size_t(legend.Count()));
    for (int i = 0; i < legend.Count(); ++i)
        if (!legend.GetItem(i)->Text.trimmed().isEmpty())
            entries.push_back(legend.GetItem(i));
    // The stable sort keeps the legend's order among texts that differ only in letter case.
    std::stable_sort(entries.begin(), entries.end(), [](const TLegendItem *a, const TLegendItem *b) {
        return a->Text.compare(b->Text, Qt::CaseInsensitive) < 0;
    });
    const double columnWidth = ColumnWidth(legend, page);
    // The fraction is cut off: 180 mm with columns of 50 mm gives 3.6, so 3 columns. An area
    // narrower than one column would give 0, which the modulo below could not divide by.
    const int columns = std::max(1, int((right - left) / columnWidth));
    std::vector<TKX_LegendEntryPlace> places;
    places.reserve(entries.size());
    double x = left;
    double y = top + 1.75 * Scale;
    int k = 0;
    for (const TLegendItem *item : entries) {
        places.push_back({item, x, y});
        ++k;
        // With 3 columns the third, sixth and ninth entries end a row. At swatch height 3 and
        // scale 1 the next row lies 4 mm lower.
        if (k % columns == 0) {
            x = left;
            y += swatchHeight + Scale;
        } else {
            x += columnWidth;
        }
    }
    return places;
}

int TKX_LegendObject::Print(const TLegendList &legend, const TKX_ReportPage &page, const TKX_KoordBitmapList *symbols,
                            double left, double top, double right, double swatchHeight) const
{
    if (!page.Painter)
        return 0;
    QPainter &painter = *page.Painter;
    const std::vector<TKX_LegendEntryPlace> places = Layout(legend, page, left, top, right, swatchHeight);
    const double half = swatchHeight / 2;
    // Paired with the restore at the end, so that the composition mode and pen set here do not
    // reach later drawing on the page.
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    const QFont font = EntryFont();
    for (const TKX_LegendEntryPlace &place : places) {
        const TLegendItem &item = *place.Item;
        if (!item.Symbol().isEmpty()) {
            // The cache is searched by "symbol;colour", the same form a coordination text has:
            // symbol "K" in colour 255 is looked up as "K;255".
            const QString text = item.Symbol() + QLatin1Char(';') + QString::number(item.Color());
            // Without a cache or a matching picture only the text is drawn, and the entry still
            // counts in the answer.
            if (const TKX_KoordBitmap *symbol = symbols ? symbols->FindBitmap(text) : nullptr)
                painter.drawImage(QRectF(place.X, place.Y - half, swatchHeight + Scale, swatchHeight), symbol->Icon);
        } else {
            const QRectF swatch(place.X, place.Y - half, kSwatchWidth, swatchHeight);
            FillPattern(painter, swatch, BrushStyleToPattern(item.Pattern()), item.Color(), PatternPitchMillimetres);
        }
        painter.setPen(TColorToQColor(m_font.Color));
        // The text's point lies a third of the swatch height below the middle line, 1 mm for a
        // height of 3.
        page.DrawText(QPointF(place.X + kTextOffset, place.Y + swatchHeight / 3), item.Text, font);
    }
    painter.restore();
    return int(places.size());
}
