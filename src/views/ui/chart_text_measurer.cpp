// The chart's text measuring: texts measured and laid out on the chart's canvas.

#include "views/ui/chart_text_measurer.h"

#include "document/plan/bar_document.h"
#include "foundation/font.h"
#include "views/ui/chart_time_grid.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextDocument>
#include <QWidget>

// Measures plain texts with font metrics and lays out rich ones in a text document. Heights use
// the font passed in, but widths use the canvas's current font, so SetCanvasFontStyle affects
// later width calls. The canvas must be set before either of those two is called.
int TKX_ChartTextMeasurer::CanvasTextHeight(const QString &text, const QFont &font) const
{
    // An empty text has an empty rectangle; a space gives it the height of a line.
    return QFontMetrics(font).boundingRect(text.isEmpty() ? QStringLiteral(" ") : text).height();
}

int TKX_ChartTextMeasurer::CanvasTextWidth(const QString &text) const
{
    return QFontMetrics(m_canvas->font()).horizontalAdvance(text);
}

void TKX_ChartTextMeasurer::SetCanvasFontStyle(int styleBits)
{
    QFont font = m_canvas->font();
    font.setBold(styleBits & fsBold);
    font.setItalic(styleBits & fsItalic);
    font.setUnderline(styleBits & fsUnderline);
    font.setStrikeOut(styleBits & fsStrikeOut);
    m_canvas->setFont(font);
}

void TKX_ChartTextMeasurer::DrawRichText(const QString &text, QPainter &painter, const QRect &rect)
{
    QTextDocument edit;
    TKX_BarDocument::LoadRichEditText(edit, text, !TKX_BarDocument::IsRtfText(text));
    const int dpi = painter.device() ? painter.device()->logicalDpiX() : 96;
    // Integer scaling: 2 pixels at 96 dpi, 3 at 144.
    const int margin = 2 * dpi / 96;
    const QRectF area(0, 0, rect.width() - 2 * margin, rect.height() - 2 * margin);
    if (area.width() <= 0 || area.height() <= 0)
        return;
    // The document's default margin would add to the one computed above.
    edit.setDocumentMargin(0);
    edit.setTextWidth(area.width());
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.translate(rect.left() + margin, rect.top() + margin);
    // The area also clips, so text that is too long is cut off at the bottom.
    edit.drawContents(&painter, area);
    painter.restore();
}

int TKX_ChartTextMeasurer::SlotsPerDay(TDateTime day, TKX_DaySlot slot) const
{
    return m_timeGrid.SlotsPerDay(day, slot);
}
