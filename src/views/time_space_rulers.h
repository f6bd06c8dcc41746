#pragma once

#include "foundation/types.h"

#include <QString>

#include <functional>
#include <vector>

class QFont;
class TKX_DayList;

// Ruler labels are made smaller a point at a time until they fit, never below this size.
inline constexpr int kTsSmallestFontSize = 5;
// Shrinks the font until it fits (or reaches the smallest size; a font already smaller, or one
// sized in pixels, stays as it is): a text that fits nowhere ends the shrinking too.
void ShrinkFontToFit(QFont &font, const std::function<bool(const QFont &)> &fits, int smallest = kTsSmallestFontSize);

// One tick of the way ruler.
struct TKX_WayTick {
    double Value = 0;
    double X = 0;
    bool Long = false;  // labelled
    bool Whole = false; // no fractional part
    QString IntegerText;
    QString FractionText;
};

// The way axis of a time-space diagram: ticks over the route from WayStart to WayEnd, and the
// conversions between way values and x pixels.
class TKX_WayRuler
{
public:
    // More ticks are never laid out: a step too fine for the route is made coarser by tens.
    static constexpr int kMaxTicks = 2000;

    double WayStart = 0;
    double WayEnd = 5;
    // Way units between two ticks; 0 = automatic (the computed step is stored here).
    double Scaling = 0.1;
    int LabelSteps = 5;
    int Unit = 0; // way unit of the plan (km, m, Ml, ft)
    double Left = 0, Top = 30, Width = 100, Height = 40;

    void Rebuild();
    const std::vector<TKX_WayTick> &Ticks() const { return m_ticks; }
    double PixelsPerStep() const { return m_pixelsPerStep; }
    double WayToX(double way) const;
    double XToWay(double x) const;
    // The way at x snapped to the ticks (fraction 1) or to tenths of a tick (0.1).
    double SnapWay(double x, double fraction) const;
    // X distance between tick 0 and 1; between the first two whole ticks.
    double TickSpacing() const;
    double WholeTickSpacing() const;

    // 10^(round(log10(range)) - 1).
    static double AutoStep(double range);

private:
    std::vector<TKX_WayTick> m_ticks;
    double m_pixelsPerStep = 0;
};

// The time axis: one row per day of the chart's day list, scrolled by whole rows.
class TKX_TimeRuler
{
public:
    const TKX_DayList *Days = nullptr;
    double Top = 70, Left = 0, Width = 80;
    double DayHeight = 6;
    int FirstRow = 0;

    int RowCount() const;
    TDateTime RowDate(int row) const;
    // The row of the date's day; -1 for none.
    int RowOfDate(TDateTime date) const;
    double ScrollOffset() const { return FirstRow * DayHeight; }
    // Top of the date's row on screen (its bottom with endOfDay); 0 when the date has no row.
    double DateToY(bool endOfDay, TDateTime date) const;
    // The date of the row at y; the nearest row's date above or below the rows, 0 without rows.
    TDateTime DateAtY(double y) const;
    double BottomY() const;
    int VisibleRows(double clientHeight) const;
    // Rows moved by one scroll step.
    static int ScrollStep(int visibleRows);
};
