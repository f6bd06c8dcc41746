#pragma once

#include "foundation/types.h"

#include <QString>

#include <array>

class QFont;
class QPainter;
class TKX_DayList;

// The date ruler of a printed page and the time grid under it, for one date slice in one of
// the seven print views: its three rows of texts with fonts fitted to the day width, the fills
// of non-working days and hours, and the day, week, month and sub-day lines.
struct TKX_PageRuler {
    struct Pen {
        int Style = 1; // Qt::PenStyle
        TColor Color = 0;
    };
    struct Edges {
        double ChartLeft = 0, ChartRight = 0;
        double RulerTop = 0, HourRowTop = 0, DayRowTop = 0, RowsTop = 0, SectionBottom = 0;
        double DayWidth = 0;
        double PageLeft = 0, PageRight = 0;
    };

    QPainter *Painter = nullptr;
    Edges Frame;
    int View = 3;
    double Scaling = 1;
    TDateTime SliceStart = 0;
    TDateTime SliceEnd = 0;
    // Width of a day the fonts are fitted to (the same on every page of a run).
    double FontFitDayWidth = 0;
    const TKX_DayList *DayList = nullptr;
    bool ShowLines = false;
    bool ShowNonWorkingDays = true;
    int MinRulerFontSize = 2;
    std::array<TColor, 4> KindColors{};
    TColor ColorNotWorkingH = 0;
    bool Colored = false;
    std::array<TColor, 3> RowColors{};
    Pen DayPen, WeekPen, MonthPen, HourPen, HalfHourPen, QuarterHourPen;

    // Fitted point sizes (0: the kind prints no texts) and the forms of month and week labels.
    int YearSize = 10, QuarterSize = 10, MonthSize = 10, WeekSize = 8, DaySize = 8, HourSize = 8,
        HalfHourSize = 6, QuarterHourSize = 6;
    bool MonthShort = false;
    bool WeekShort = false;

    void FitFonts();
    // The ruler rows' background and the fills of non-working days and hours.
    void PrintBackground();
    // The grid lines and the ruler texts, day by day.
    void PrintLinesAndTexts();
    // The lines around the ruler and the chart.
    void PrintFrameLines();

    // Texts of the ruler (German, independent of the machine's locale).
    QString MonthText(TDateTime date) const;
    QString WeekText(int week) const;
    static QString QuarterText(int quarter);

private:
    int DayKind(TDateTime date) const;
    int HourSlots(TDateTime date, int unit, int &first) const;
    void Line(const Pen &pen, double x, double top, double bottom) const;
    void Text(double x, double rowTop, const QString &text, const QFont &font) const;
};
