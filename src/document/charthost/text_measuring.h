#pragma once

#include "foundation/types.h"

#include <QString>

class QFont;
class QPainter;
class QRect;

// The time slots of a day the chart can show.
enum class TKX_DaySlot : quint8 {
    Hour = 0,
    HalfHour = 1,
    QuarterHour = 2,
};

// What the plan document asks of the chart to measure and lay out texts: the chart's canvas
// knows the fonts and the resolution the texts are shown in. Every operation has a neutral
// default, which is also the answer of a document without a chart.
class TKX_TextMeasuring
{
public:
    virtual ~TKX_TextMeasuring() = default;

    // Height of a text in a font, measured on the chart's canvas.
    virtual int CanvasTextHeight(const QString &, const QFont &) const { return 0; }
    // Width of a text in the canvas font (styled by SetCanvasFontStyle).
    virtual int CanvasTextWidth(const QString &) const { return 0; }
    // The style of the canvas font: a set of TKX_FontStyleBit.
    virtual void SetCanvasFontStyle(int /*styleBits*/) {}
    // Number of slots of the kind shown per day, at least 1.
    virtual int SlotsPerDay(TDateTime /*day*/, TKX_DaySlot) const { return 1; }
    virtual void DrawRichText(const QString &, QPainter &, const QRect &) {}
};
