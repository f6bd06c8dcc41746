#pragma once

#include <QFont>
#include <QRect>
#include <QString>

#include <array>

#include "foundation/types.h"

class QPainter;
class TKX_DateRulerModel;
class TKX_DayList;
struct TKX_DayNode;

// The kinds of date-ruler rows. Quarter and minute rows are never made.
enum TKX_DateSectionStyle : int {
    dss10Year = 0,
    dss5Year = 1,
    dssYear = 2,
    dssQuarter = 3,
    dssMonth = 4,
    dssWeek = 5,
    dssDay = 6,
    dssHour = 7,
    dssHalfHour = 8,
    dssMinute = 9,
    dssQHour = 10,
};

// How a ruler lays out its time axis: down the page with turned captions (the time-space
// diagram's time axis) or across (the chart's ruler).
enum TKX_DROrientation : int {
    droPortrait = 0,
    droLandscape = 1,
};

// Levels of the caption formats of a row.
enum TKX_CaptionLevel : int {
    clDecade = 0,
    clFiveYears = 1,
    clYear = 2,
    clMonth = 3,
    clWeek = 4,
    clDay = 5,
    clHour = 6,
    clHalfHour = 7,
    clQuarterHour = 8,
};

// The font and caption format a row paints with, fitted to the present day width.
struct TKX_CaptionFit {
    QFont Font;
    int PointSize = 8;
    QString Format;
};

// One row of a date ruler: a line of framed cells with captions (decades, five years, years,
// months, weeks, days, hours, half hours or quarter hours), days coloured by their kind. The
// row paints from the ruler's day list and colours and never changes them: the caption font
// and format are fitted to the day width afresh for every paint.
class TKX_DateSection
{
public:
    static constexpr int MinFontSize = 4;

    explicit TKX_DateSection(const TKX_DateRulerModel *ruler);

    TKX_DateSectionStyle Style() const { return m_style; }
    // Sets the kind and the caption formats that go with it.
    void SetStyle(TKX_DateSectionStyle style);
    const QFont &Font() const { return m_font; }
    // Takes a copy of the font; a larger size raises the base size the captions fit down from.
    void SetFont(const QFont &font);
    int BaseFontSize() const { return m_baseFontSize; }
    TColor Color() const { return m_color; }
    // True when the colour changed (the ruler then repaints).
    bool SetColor(TColor color);
    int BorderWidth() const { return m_borderWidth; }
    void SetBorderWidth(int width) { m_borderWidth = width; }
    const QString &CaptionFormat(TKX_CaptionLevel level) const { return m_formats[level]; }

    // The orientation is the ruler's unless the time-space diagram turns the row upright; the
    // diagram then also gives the row's client rectangle and the height of one day.
    TKX_DROrientation Orientation() const;
    void SetOrientationOverride(int orientation) { m_orientationOverride = orientation; }
    QRect ClientRect() const { return m_clientRect; }
    void SetClientRect(const QRect &rect) { m_clientRect = rect; }
    double PortraitDayHeight() const { return m_portraitDayHeight; }
    void SetPortraitDayHeight(double height) { m_portraitDayHeight = height; }

    const TKX_DayList *DayList() const;

    // Paints the row into the rectangle for the days first .. last; offset is the scroll
    // position along the time axis.
    void PaintSection(QPainter &painter, const QRect &rect, int offset, int last, int first) const;
    // The same with today's date given (the ruler asks the clock once for all its rows).
    void PaintSection(QPainter &painter, const QRect &rect, int offset, int last, int first,
                      TDateTime today) const;
    // The font and format the row paints with at the first day's width.
    TKX_CaptionFit FitCaptionFormats(const QPainter &painter) const;

    // The caption of a day cell at the day's width: the long date above 250 pixels, the short
    // day name and "dd mmmm" between 70 and 250, else the day format.
    QString DayCaption(const TKX_DayNode &node, const TKX_CaptionFit &fit) const;

    // Cell rectangles of a day and of its time units (unit n as the day list numbers it: hours
    // and half hours from 0, quarter hours ending at n * 15 minutes); an empty rectangle for a
    // unit before the day's first shown unit. The rows's rectangle gives the cross extent.
    QRect DayRect(const TKX_DayNode &node, int offset, const QRect &rect) const;
    QRect HourRect(const TKX_DayNode &node, int n, int offset, const QRect &rect) const;
    QRect HalfHourRect(const TKX_DayNode &node, int n, int offset, const QRect &rect) const;
    QRect QuarterHourRect(const TKX_DayNode &node, int n, int offset, const QRect &rect) const;

    // The day list's slots as this row shows them (unit 0 hour, 1 half hour, 2 quarter hour).
    int FirstWorkUnit(const TKX_DayNode &day, int unit) const;
    int LastWorkUnit(const TKX_DayNode &day, int unit) const;
    bool IsFreeUnit(const TKX_DayNode &day, int n, int unit) const;
    int WorkUnitsPerDay(const TKX_DayNode &day, int unit) const;

private:
    struct Paint;
    QRect UnitRect(const TKX_DayNode &node, double from, double to, int offset, const QRect &rect) const;
    // The cell of the slot-th unit (from 0) of the day's shown span; empty before the span.
    QRect UnitCell(const TKX_DayNode &node, int unit, int slot, int offset, const QRect &rect) const;
    double Along(const TKX_DayNode &node) const;
    double Extent(const TKX_DayNode &node) const;
    // Whether the cells of the days after `index` paint over every pixel of the day's cell.
    bool CoveredByFollowing(const TKX_DayList &list, int index, int last, const QRect &cell, int offset,
                            const QRect &rect) const;

    const TKX_DateRulerModel *m_ruler;
    TKX_DateSectionStyle m_style = dssDay;
    QFont m_font;
    int m_baseFontSize = 8;
    TColor m_color = 0x00FFFF;
    int m_borderWidth = 0;
    std::array<QString, 9> m_formats;
    int m_orientationOverride = -1;
    QRect m_clientRect;
    double m_portraitDayHeight = 0;
};
