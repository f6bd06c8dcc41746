#pragma once

#include "foundation/types.h"

#include <QFont>
#include <QPointF>
#include <QString>

#include <functional>
#include <optional>

class QPainter;

// Top and height of a document row on a printed page, in report units.
struct TKX_PrintedRow {
    double Top = 0;
    double Height = 0;
};

// One page of a printout as bars and links draw on it: a painter set up in report units
// (millimetres), the page's date window and the chart's drawing area on it. The printing object
// fills it for each page; until the report canvas exists, tests build it on an image.
struct TKX_ReportPage {
    QPainter *Painter = nullptr;
    int PageNumber = 1;
    // First and last day the page shows (the print window).
    TDateTime WindowFirst = 0;
    TDateTime WindowLast = 0;
    // Left and right edge of the chart's drawing area, and the width of one day.
    double AreaLeft = 0;
    double AreaRight = 0;
    double DayWidth = 0;
    double Scale = 1;
    // Pixels per inch of the screen the stored sizes are measured on, report units per inch.
    double ScreenResolution = 96;
    double ReportResolution = 25.4;
    // Where a document row lies on the page; none when the row is not on it.
    std::function<std::optional<TKX_PrintedRow>(int row)> RowBand;

    // The x of a moment: the area's left edge plus the days (with their fraction) since the
    // window's first day.
    double DateToX(TDateTime date) const;
    // Screen pixels as report units (through inches), at the page's scale.
    double PixelsToUnits(double pixels) const;
    // The thinnest pen the device has (one device pixel), or a pen of device pixels.
    static constexpr double ThinnestPen = 0;

    // Texts on the page: the font's point size is taken on the device, so a text is as large on
    // paper as its size says whatever units the painter works in. Width and height in report
    // units; drawText puts the text's left end of the baseline at the point.
    double TextWidth(const QString &text, const QFont &font) const;
    double TextHeight(const QFont &font) const;
    double TextAscent(const QFont &font) const;
    void DrawText(QPointF baseline, const QString &text, const QFont &font) const;
    // The same with an opaque background in a colour.
    void DrawTextOpaque(QPointF baseline, const QString &text, const QFont &font, TColor background) const;

private:
    void DrawTextOn(QPointF baseline, const QString &text, const QFont &font, const TColor *background) const;
};
