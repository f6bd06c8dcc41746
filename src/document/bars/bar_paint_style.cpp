/*
 * Settles the look a bar is painted with, draws its texts from kept layouts and notes which device
 * areas were painted. BarTextLineOf measures and lays out a text and keeps the result for the next
 * request, and DrawBarTextLine paints its glyphs or goes through drawText where they do not apply.
 * Add and AddLine report to the TKX_PaintedAreas object that g_paintedAreas points to, and do
 * nothing while there is none.
 */
#include "document/bars/bar_paint_style.h"

#include "document/bars/bar_node.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/styles/style.h"
#include "document/styles/style_list.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unordered_map>

TKX_BarPaintStyle BarPaintStyleOf(const TKX_BarNode &bar)
{
    TKX_BarPaintStyle style;
    style.Layer = bar.GetLayer();
    style.Color = bar.Color;
    style.Brush = bar.BrushStyle;
    if (!style.Layer)
        return style;
    TKX_BarDocument *document = bar.GetDocument();
    style.Active = document && document->GetActiveLayer() == style.Layer;
    style.BarHeight = style.Active ? style.Layer->ActBarHeight() : style.Layer->PasBarHeight();
    style.SollIst = style.Layer->Category == latSollIstLayer;
    if (document && bar.StyleSerial != 0) {
        // A serial that no style answers to leaves the bar's own colour and brush in place.
        if (const TKX_Style *barStyle = document->Styles().FindBySerial(bar.StyleSerial)) {
            style.Color = barStyle->Color();
            style.Brush = barStyle->BrushStyle();
        }
    }
    return style;
}

namespace
{
bool DrawnByGlyphs(const QFont &font, const QString &text)
{
    constexpr qsizetype LongestKept = 512;
    if (font.underline() || font.strikeOut() || font.overline() || text.size() > LongestKept)
        return false;
    return std::none_of(text.cbegin(), text.cend(), [](QChar c) {
        const QChar::Category category = c.category();
        return category == QChar::Other_Control || category == QChar::Separator_Line ||
               category == QChar::Separator_Paragraph;
    });
}

TKX_BarTextLine LayOut(const QFont &font, QPaintDevice *device, Qt::LayoutDirection direction, const QString &text)
{
    TKX_BarTextLine line;
    const QFontMetrics metrics(font, device);
    line.Width = metrics.horizontalAdvance(text);
    line.Height = metrics.height();
    line.Ascent = metrics.ascent();
    line.ByGlyphs = DrawnByGlyphs(font, text);
    if (!line.ByGlyphs)
        return line;
    // One line as wide as the text, in the direction drawText gives it.
    QTextLayout layout(text, font, device);
    QTextOption option;
    option.setTextDirection(direction);
    layout.setTextOption(option);
    layout.beginLayout();
    const QTextLine laidOut = layout.createLine();
    layout.endLayout();
    // Layout positions count from the top of the line. Taking off the ascent makes the baseline
    // zero: with an ascent of 12, a glyph at y 12 moves to 0, and the run can be drawn at a
    // baseline point.
    const QPointF baseline(0, laidOut.isValid() ? laidOut.ascent() : 0);
    line.Glyphs = layout.glyphRuns();
    for (QGlyphRun &run : line.Glyphs) {
        QList<QPointF> positions = run.positions();
        for (QPointF &position : positions)
            position -= baseline;
        run.setPositions(positions);
    }
    return line;
}

// Whether the painter moves pixels by whole pixels only: the kept glyphs land where drawText
// puts them then.
bool MovesByWholePixels(const QPainter &painter)
{
    // An offset of 10 passes, 10.5 does not, nor does a scaled or rotated painter.
    const QTransform transform = painter.deviceTransform();
    return transform.type() <= QTransform::TxTranslate && transform.dx() == std::floor(transform.dx()) &&
           transform.dy() == std::floor(transform.dy());
}
} // namespace

const TKX_BarTextLine &BarTextLineOf(const QPainter &painter, const QFont &font, const QString &text)
{
    // The resolution belongs to the key since the same font can measure differently on another
    // device. Colour does not: glyph runs take the painter's pen.
    struct Key {
        QFont Font;
        int DpiX = 0;
        int DpiY = 0;
        Qt::LayoutDirection Direction = Qt::LeftToRight;
        QString Text;
        bool operator==(const Key &) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key &key) const noexcept
        {
            return qHashMulti(0, key.Font, key.DpiX, key.DpiY, int(key.Direction), key.Text);
        }
    };
    static constexpr size_t KeptLines = 1024;
    static std::unordered_map<Key, TKX_BarTextLine, KeyHash> lines;
    QPaintDevice *device = painter.device();
    Key key{font, device ? device->logicalDpiX() : 0, device ? device->logicalDpiY() : 0, painter.layoutDirection(),
            text};
    if (const auto found = lines.find(key); found != lines.end())
        return found->second;
    // Emptying the map ends the life of references handed out earlier, so a caller must not hold
    // one across another call. Plain inserts leave them valid.
    if (lines.size() >= KeptLines)
        lines.clear();
    TKX_BarTextLine line = LayOut(font, device, key.Direction, text);
    return lines.emplace(std::move(key), std::move(line)).first->second;
}

// The line must come from the same font and text. The drawText branch leaves the font set on the
// painter, the glyph branch does not touch it.
void DrawBarTextLine(QPainter &painter, const TKX_BarTextLine &line, const QFont &font, QPoint baseline,
                     const QString &text)
{
    if (line.ByGlyphs && MovesByWholePixels(painter)) {
        for (const QGlyphRun &run : line.Glyphs)
            painter.drawGlyphRun(baseline, run);
        return;
    }
    painter.setFont(font);
    painter.drawText(baseline, text);
}

namespace
{
TKX_PaintedAreas *g_paintedAreas = nullptr;
}

// Collectors nest: the newest takes the reports and its destructor hands them back to the one
// before, so they must end in reverse order of creation.
TKX_PaintedAreas::TKX_PaintedAreas(std::vector<QRect> &areas) : m_areas(areas), m_outer(g_paintedAreas)
{
    g_paintedAreas = this;
}

TKX_PaintedAreas::~TKX_PaintedAreas()
{
    g_paintedAreas = m_outer;
}

void TKX_PaintedAreas::Add(const QPainter &painter, const QRect &rect)
{
    if (g_paintedAreas && rect.isValid())
        g_paintedAreas->m_areas.push_back(painter.deviceTransform().mapRect(rect));
}

// One rectangle round a slanted line would cover the whole box between its ends, so small ones
// follow it. From (0,0) to (100,40) the length is 100, giving 100 / 16 + 1 = 7 pieces, the first
// ending at (14,5).
void TKX_PaintedAreas::AddLine(const QPainter &painter, QPoint from, QPoint to, int distance)
{
    if (!g_paintedAreas)
        return;
    // Pieces of at most 16 pixels along the longer axis, at most 256 of them (a long line far
    // outside the picture in longer ones).
    constexpr int Piece = 16;
    constexpr int MostPieces = 256;
    const QTransform transform = painter.deviceTransform();
    const QPoint span = to - from;
    const int length = std::max(std::abs(span.x()), std::abs(span.y()));
    const int pieces = std::clamp(length / Piece + 1, 1, MostPieces);
    std::vector<QRect> &areas = g_paintedAreas->m_areas;
    QPoint start = from;
    for (int piece = 1; piece <= pieces; ++piece) {
        // Measured from the start of the line, so rounding does not add up and the last piece ends
        // exactly at the line's end. qint64 keeps the product from overflowing.
        const QPoint end =
            from + QPoint(int(qint64(span.x()) * piece / pieces), int(qint64(span.y()) * piece / pieces));
        // Normalized before it grows, as the rectangle of a line running left or up would
        // otherwise shrink.
        const QRect rect = QRect(start, end).normalized().adjusted(-distance, -distance, distance, distance);
        areas.push_back(transform.mapRect(rect));
        start = end;
    }
}
