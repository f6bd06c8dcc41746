#pragma once

#include "foundation/font.h"

#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <vector>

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

    // The lines drawn for the legend, in the order drawn.
    std::vector<QPolygonF> &PrintedLines() { return m_printedLines; }
    void Clear() { m_printedLines.clear(); }

private:
    QString m_fontText;
    TKX_Font m_font;
    std::vector<QPolygonF> m_printedLines;
};
