#pragma once

#include "foundation/brush_style.h"
#include "foundation/types.h"

#include <QGlyphRun>
#include <QList>
#include <QPoint>
#include <QRect>

#include <vector>

class QFont;
class QPainter;
class QString;

class TKX_BarNode;
class TKX_CalendarLayer;

// What the chart and the printout share when they draw a bar: its colour and fill style (a
// style of the document's style list overrides the bar's own while it exists), whether its
// layer is the active one and the bar height of its layer.
struct TKX_BarPaintStyle {
    TKX_CalendarLayer *Layer = nullptr;
    TColor Color = 0;
    TKX_BrushStyle Brush = bsSolid;
    bool Active = false;
    int BarHeight = 0;
    bool SollIst = false;
};

// The style a bar is drawn in; the bar itself is left as it is. Layer is null for a bar
// outside a layer.
TKX_BarPaintStyle BarPaintStyleOf(const TKX_BarNode &bar);

// A line of bar text as the painter's drawText lays it out on the painter's device: its width,
// its font's height and ascent, and (where they draw it as drawText does) its glyphs placed from
// the start of the baseline.
struct TKX_BarTextLine {
    int Width = 0;
    int Height = 0;
    int Ascent = 0;
    // Whether the glyphs are kept; else the text is laid out anew each time it is drawn: fonts
    // that draw lines through, under or over the text (glyph runs draw those otherwise), texts
    // with control characters or line separators, very long texts.
    bool ByGlyphs = false;
    QList<QGlyphRun> Glyphs;
};

// Every repaint draws the texts of the bars in view again, and they rarely change between two;
// laying a text out (shaping it) cost as much as drawing its glyphs. The lines are kept by font,
// resolution, direction and text, for the last thousand texts (all forgotten when that many).
// The line stays valid until the next call.
const TKX_BarTextLine &BarTextLineOf(const QPainter &painter, const QFont &font, const QString &text);
// Draws the line with its baseline starting at the point in the painter's pen, to the pixel as
// drawText draws the text in the font.
void DrawBarTextLine(QPainter &painter, const TKX_BarTextLine &line, const QFont &font, QPoint baseline,
                     const QString &text);

// While one lives, what the chart paints over its background (bars, their texts, links) tells it
// where it drew: rectangles in the device's pixels, somewhat wider than what was drawn. The chart
// can then restore just those pixels before the next paint instead of the whole picture. The
// chart paints on the program's main thread only, one paint at a time.
class TKX_PaintedAreas
{
public:
    explicit TKX_PaintedAreas(std::vector<QRect> &areas);
    ~TKX_PaintedAreas();
    TKX_PaintedAreas(const TKX_PaintedAreas &) = delete;
    TKX_PaintedAreas &operator=(const TKX_PaintedAreas &) = delete;

    // The rectangle in the painter's coordinates, held if one lives.
    static void Add(const QPainter &painter, const QRect &rect);
    // The pixels within a distance of the line between two points, held as small rectangles
    // along it.
    static void AddLine(const QPainter &painter, QPoint from, QPoint to, int distance);

private:
    std::vector<QRect> &m_areas;
    TKX_PaintedAreas *m_outer = nullptr;
};
