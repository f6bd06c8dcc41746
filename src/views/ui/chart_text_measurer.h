#pragma once

#include "document/charthost/text_measuring.h"

class QWidget;
class TKX_ChartTimeGrid;

// The chart's text measuring: texts measured in the font of the chart's canvas (the paint box)
// at its resolution, rich texts laid out into rectangles, and the time slots per day of the
// chart's time grid. It answers the document's text-measuring role.
class TKX_ChartTextMeasurer : public TKX_TextMeasuring
{
public:
    explicit TKX_ChartTextMeasurer(const TKX_ChartTimeGrid &timeGrid) : m_timeGrid(timeGrid) {}
    // The widget whose font the texts are measured in.
    void SetCanvas(QWidget *canvas) { m_canvas = canvas; }

    int CanvasTextHeight(const QString &text, const QFont &font) const override;
    int CanvasTextWidth(const QString &text) const override;
    void SetCanvasFontStyle(int styleBits) override;
    int SlotsPerDay(TDateTime day, TKX_DaySlot slot) const override;
    // Renders a rich (RTF) or plain text into the rectangle, with an inner margin of 2 pixels
    // at 96 dpi.
    void DrawRichText(const QString &text, QPainter &painter, const QRect &rect) override;

private:
    const TKX_ChartTimeGrid &m_timeGrid;
    QWidget *m_canvas = nullptr;
};
