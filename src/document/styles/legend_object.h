#pragma once

#include "foundation/font.h"

#include <QFont>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <vector>

class TKX_KoordBitmapList;
class TLegendItem;
class TLegendList;
struct TKX_ReportPage;

// Where one legend entry prints: the swatch's left edge and the line's vertical middle, in
// millimetres on the page.
struct TKX_LegendEntryPlace {
    const TLegendItem *Item = nullptr;
    double X = 0;
    double Y = 0;
};

// The legend block of a printout: where it stands on the page, its font and line height, and
// the lines it printed. The printing code makes one per printout and lays the legend out with
// it.
class TKX_LegendObject
{
public:
    TKX_LegendObject();

    QRectF Area;      // the block on the page
    QRectF TextArea;  // the part that holds the texts
    QStringList Texts;
    int LineHeight = 15;
    double Scale = 1.0;

    QString FontText() const { return m_fontText; }
    // Stores a changed text; a text that is not empty also sets the font.
    void SetFontText(const QString &text);
    const TKX_Font &Font() const { return m_font; }

    // The font of the entries at the scale.
    QFont EntryFont() const;
    // The block's columns: the widest entry text in the font at the scale plus 7 mm (40 mm when
    // no text has a width), as many as fit between left and right, at least one.
    double ColumnWidth(const TLegendList &legend, const TKX_ReportPage &page) const;
    // The entries with a text, sorted by it (letter case ignored), placed from (left, top +
    // 1.75 mm × scale) in rows of swatchHeight + scale millimetres, filled row by row.
    std::vector<TKX_LegendEntryPlace> Layout(const TLegendList &legend, const TKX_ReportPage &page, double left,
                                             double top, double right, double swatchHeight) const;
    // Prints the laid-out entries: a symbol entry its cached symbol picture (when the cache
    // holds it), any other a swatch 3 mm wide in its colour and fill pattern; the text 4 mm
    // right of the swatch's left edge. Answers the number of entries printed.
    int Print(const TLegendList &legend, const TKX_ReportPage &page, const TKX_KoordBitmapList *symbols, double left,
              double top, double right, double swatchHeight) const;

    // The lines drawn for the legend, in the order drawn.
    std::vector<QPolygonF> &PrintedLines() { return m_printedLines; }
    void Clear() { m_printedLines.clear(); }

private:
    QString m_fontText;
    TKX_Font m_font;
    std::vector<QPolygonF> m_printedLines;
};
