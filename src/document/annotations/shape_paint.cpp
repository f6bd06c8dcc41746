/*
 * Works out where a shape lies and draws it, on the chart in pixels and on a report page in page
 * units. Paint takes its area from ScreenRect, which combines the first and last visible layer
 * with the scroll position. Print instead cuts the shape to the page's days and rows, so a long
 * shape is printed piece by piece over several pages. Both hand shapes in front of the bars to
 * FillInFront and draw the caption after the fill, so that the tint does not cover it.
 */
#include "document/annotations/shape.h"

#include "calendar/day_list.h"
#include "document/charthost/chart_host.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/calendar_row.h"
#include "document/plan/report_page.h"
#include "foundation/brush_bitmap.h"
#include "foundation/color_shading.h"
#include "foundation/color_table.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace
{

// How far a shape in front of the bars is lightened toward white.
constexpr int kInFrontLightness = 90;

// Fills the area of a shape that lies in front of the bars: a mask of the colour lightened
// toward white, so that what lies below shows through tinted. Devices that blend multiply the
// lightened colour in (white leaves the bars as they are); others lay the colour over them with
// the transparency that gives the lightened colour on white.
void FillInFront(QPainter &painter, const QPainterPath &area, int pattern, TColor color, double pitch)
{
    painter.save();
    const QPaintEngine *engine = painter.paintEngine();
    // Multiply is used just where the paint engine reports blend modes; a painter without an
    // engine takes the other branch.
    if (engine && engine->hasFeature(QPaintEngine::BlendModes)) {
        painter.setCompositionMode(QPainter::CompositionMode_Multiply);
        // Pattern 0 is lightened before it is multiplied in; the other patterns use the full
        // colour.
        FillPattern(painter, area, pattern, pattern == 0 ? LightenColor(color, kInFrontLightness) : color, pitch);
    } else {
        const TColor light = LightenColor(color, kInFrontLightness);
        QColor tint = TColorToQColor(color);
        // On white the tint gives the lightened colour: alpha = (255 - light) / (255 - colour),
        // the same for every channel that has room to lighten.
        const int channel = tint.red() < 255 ? 0 : tint.green() < 255 ? 1 : 2;
        // A channel already at 255 cannot get lighter and would make the divisor zero, so the
        // first channel below 255 is measured.
        const int base = channel == 0 ? tint.red() : channel == 1 ? tint.green() : tint.blue();
        // TColor keeps red in the lowest byte, then green, then blue, so the channel number times
        // 8 is the shift.
        const int lifted = int((light >> (8 * channel)) & 0xFF);
        // If red 55 is lightened to 235, alpha is 20 / 200 = 0.1, and over white that gives 0.9 *
        // 255 + 0.1 * 55 = 235 again. White itself has no channel to measure and gets alpha 0,
        // which leaves the bars untouched.
        tint.setAlphaF(base < 255 ? float(255 - lifted) / float(255 - base) : 0.f);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.fillPath(area, tint);
    }
    painter.restore();
}

} // namespace

std::optional<QRect> TKX_Shape::ScreenRect() const
{
    const TKX_BarDocument *document = Document();
    const TKX_DayList *days = document ? document->DayList() : nullptr;
    if (!days)
        return std::nullopt;
    const TKX_CalendarLayerItems &layers = document->Layers();
    const TKX_CalendarLayer *first = layers.GetVisibleLayer(1);
    // Visible layers are numbered from 1, so their count is also the number of the last one.
    const TKX_CalendarLayer *last = layers.GetVisibleLayer(std::max(layers.CountVisible(), 1));
    if (!first || !last)
        return std::nullopt;
    // The top row is looked up in one layer and the bottom row in another, so the shorter of the
    // two sets the limit. With 40 and 30 rows, a shape on rows 5 to 35 ends at row 30.
    const int rowCount = std::min(first->GetRowCount(), last->GetRowCount());
    const int rowFrom = std::clamp(m_useAllRows ? 1 : m_rowFrom, 1, std::max(rowCount, 1));
    const int rowTo = std::clamp(m_useAllRows ? std::max(document->RowCount() - 1, 1) : m_rowTo, 1, rowCount);
    const TKX_CalendarRow *top = first->GetRow(rowFrom);
    const TKX_CalendarRow *bottom = last->GetRow(rowTo);
    if (!top || !bottom)
        return std::nullopt;
    const TKX_ChartCanvas &canvas = document->Chart().Canvas();
    const int scroll = canvas.HorizontalScrollPosition();
    const int offset = canvas.TopRowOffset();
    const int left = days->DateToPixel(false, m_dateFrom) - scroll;
    const int right = days->DateToPixel(true, m_dateTo) - scroll;
    const int y1 = top->TopOffset - offset;
    const int y2 = bottom->GetBottom() - offset;
    // QRect's corner points are both inclusive while right and y2 lie just past the area. Edges at
    // 100 and 160 therefore give pixels 100 to 159, a width of 60.
    return QRect(QPoint(left, y1), QPoint(right - 1, y2 - 1));
}

void TKX_Shape::Paint(QPainter &painter) const
{
    if (!m_visible)
        return;
    const std::optional<QRect> rect = ScreenRect();
    if (!rect || rect->isEmpty())
        return;
    QPainterPath area;
    area.addRect(QRectF(*rect));
    const int pattern = BrushStyleToPattern(m_brushStyle);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (m_orderOfPaint == gInFront) {
        FillInFront(painter, area, pattern, m_color, PatternPitchPixels);
    } else {
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        FillPattern(painter, area, pattern, m_color, PatternPitchPixels);
    }
    // Alignments other than these three draw no caption, so they are ruled out before the choice
    // below, whose last case would take them for bottom.
    if (m_showCaption && (m_vAlignment == 1 || m_vAlignment == 3 || m_vAlignment == 4)) {
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setFont(m_font.ToQFont());
        painter.setPen(TColorToQColor(m_font.Color));
        const Qt::Alignment vertical = m_vAlignment == 1   ? Qt::AlignVCenter
                                       : m_vAlignment == 3 ? Qt::AlignTop
                                                           : Qt::AlignBottom;
        const Qt::Alignment horizontal = m_hAlignment == 1   ? Qt::AlignHCenter
                                         : m_hAlignment == 2 ? Qt::AlignRight
                                                             : Qt::AlignLeft;
        // Clipping to the full area cuts off a caption that is too long instead of letting it run
        // over neighbouring bars. The restore at the end lifts the clip.
        painter.setClipRect(*rect);
        painter.drawText(rect->adjusted(3, 1, -3, -1), int(vertical | horizontal), m_caption);
    }
    painter.restore();
}

void TKX_Shape::Print(const TKX_ReportPage &page, const TKX_PrintedRows &rows, bool withCaption) const
{
    if (!m_visible || !page.Painter || page.DayWidth <= 0 || !page.RowBand)
        return;
    // The days and rows of the area that the page prints.
    const TDateTime from = std::max(std::floor(m_dateFrom), page.WindowFirst);
    // Dates are floored to whole days and both ends are included. A shape from 10.25 to 12.75
    // covers days 10, 11 and 12, which is why the width below adds 1.
    const TDateTime to = std::min(std::floor(m_dateTo), page.WindowLast);
    if (to < from)
        return;
    const int firstRow = m_useAllRows ? 1 : m_rowFrom;
    // With a last used row of 12, a shape reaching to row 20 stops at 12. A page holding rows 1 to
    // 10 then prints up to row 10, and the next page prints rows 11 and 12.
    const int lastRow = (m_useAllRows || m_rowTo > rows.LastUsed) ? rows.LastUsed : m_rowTo;
    const int bandFirst = std::max(firstRow, rows.First);
    const int bandLast = std::min(lastRow, rows.Last);
    const std::optional<TKX_PrintedRow> topRow = bandLast >= bandFirst ? page.RowBand(bandFirst) : std::nullopt;
    // Asked for only when the top row was found, so the single check of bottomRow also covers an
    // empty band and a missing top row.
    const std::optional<TKX_PrintedRow> bottomRow = topRow ? page.RowBand(bandLast) : std::nullopt;
    if (!bottomRow)
        return;
    const double left = std::max(page.DateToX(from), page.AreaLeft);
    // Counted from the left edge after its clamping to the print area, so the width is always
    // whole days: three days at a DayWidth of 4 are 12 units wide.
    const double right = left + (to - from + 1) * page.DayWidth;
    const double top = topRow->Top;
    const double bottom = bottomRow->Top + bottomRow->Height;
    if (bottom <= top)
        return;

    QPainter &painter = *page.Painter;
    QPainterPath area;
    area.addRect(QRectF(QPointF(left, top), QPointF(right, bottom)));
    painter.save();
    if (m_orderOfPaint == gInFront)
        FillInFront(painter, area, 0, m_color, PatternPitchMillimetres);
    else
        painter.fillPath(area, TColorToQColor(m_color));
    painter.restore();

    if (!withCaption || !m_showCaption)
        return;
    // The caption's baseline: the sizes of the font count as report units here.
    const double size = m_font.Size * page.Scale;
    QFont font = m_font.ToQFont();
    // The scaled size replaces the font's own before the text is measured, so that the width used
    // for centring matches what is drawn.
    font.setPointSizeF(size);
    const double textWidth = page.TextWidth(m_caption, font);
    // Zero stands for no caption on this page. For a shape on rows 5 to 30 printed on pages with
    // rows 1 to 20 and 21 to 40, a top caption appears on the first page and a bottom one on the
    // second, while a middle caption is centred in the part on each page.
    double y = 0;
    if (m_vAlignment == 1)
        y = (top + bottom) / 2 + size / 2;
    else if (m_vAlignment == 3 && bandFirst == m_rowFrom)
        y = top + size / 2;
    else if (m_vAlignment == 4 && bandLast == lastRow)
        y = bottom - size / 4;
    // For an area from 20 to 120 and a text 40 wide, x is 23 at the left, 50 centred and 77 at the
    // right.
    double x = left + 3;
    if (m_hAlignment == 1)
        x = (left + right) / 2 - textWidth / 2;
    else if (m_hAlignment == 2)
        x = right - textWidth - 3;
    // A centred or right-aligned text wider than its area starts left of it; if that start is not
    // above 0, the caption is left out.
    if (x > 0 && y > 0) {
        painter.save();
        painter.setPen(TColorToQColor(m_font.Color));
        page.DrawText(QPointF(x, y), m_caption, font);
        painter.restore();
    }
}
