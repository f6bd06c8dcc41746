/*
 * Converts dates and screen sizes to report units, and measures and draws text on a printed page.
 * Measuring takes font metrics on the painter's device and divides them by the painter's scale;
 * drawing goes the other way and maps the baseline point to device pixels. Without a painter the
 * measures are 0 and nothing is drawn.
 */
#include "document/plan/report_page.h"

#include "foundation/color_table.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

// Device pixels per report unit along x (the painter's scale).
double UnitScale(const QPainter &painter)
{
    // The length of the transformed x unit, so a rotated painter still gives its scale; 0 becomes
    // 1 because callers divide by it.
    const double scale = std::hypot(painter.transform().m11(), painter.transform().m12());
    return scale > 0 ? scale : 1;
}

} // namespace

double TKX_ReportPage::DateToX(TDateTime date) const
{
    // With AreaLeft 20, WindowFirst 100 and DayWidth 4, date 102.5 lands at 20 + 2.5 * 4 = 30.
    return AreaLeft + (date - WindowFirst) * DayWidth;
}

double TKX_ReportPage::PixelsToUnits(double pixels) const
{
    return pixels / ScreenResolution * ReportResolution * Scale;
}

double TKX_ReportPage::TextWidth(const QString &text, const QFont &font) const
{
    if (!Painter)
        return 0;
    return QFontMetricsF(font, Painter->device()).horizontalAdvance(text) / UnitScale(*Painter);
}

double TKX_ReportPage::TextHeight(const QFont &font) const
{
    if (!Painter)
        return 0;
    return QFontMetricsF(font, Painter->device()).height() / UnitScale(*Painter);
}

double TKX_ReportPage::TextAscent(const QFont &font) const
{
    if (!Painter)
        return 0;
    return QFontMetricsF(font, Painter->device()).ascent() / UnitScale(*Painter);
}

void TKX_ReportPage::DrawText(QPointF baseline, const QString &text, const QFont &font) const
{
    DrawTextOn(baseline, text, font, nullptr);
}

void TKX_ReportPage::DrawTextOpaque(QPointF baseline, const QString &text, const QFont &font,
                                    TColor background) const
{
    DrawTextOn(baseline, text, font, &background);
}

void TKX_ReportPage::DrawTextOn(QPointF baseline, const QString &text, const QFont &font,
                                const TColor *background) const
{
    if (!Painter)
        return;
    // Drawn in device pixels, where the font's point size means what it says.
    const QPointF device = Painter->transform().map(baseline);
    Painter->save();
    // The baseline is already mapped; keeping the transform would apply it twice.
    Painter->resetTransform();
    Painter->setFont(font);
    if (background) {
        const QFontMetricsF metrics(font, Painter->device());
        // The fill needs a top edge, which lies one ascent above the baseline.
        Painter->fillRect(QRectF(device.x(), device.y() - metrics.ascent(), metrics.horizontalAdvance(text),
                                 metrics.height()),
                          TColorToQColor(*background));
    }
    Painter->drawText(device, text);
    Painter->restore();
}
