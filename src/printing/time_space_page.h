#pragma once

#include "foundation/types.h"
#include "views/time_space_rulers.h"

#include <QImage>
#include <QRectF>
#include <QString>

#include <array>

class QPainter;
class TKX_BarDocument;

// The chainage a time-space page prints, from its start to its end: the range asked for, or the
// plan's whole route when none is asked (both ends equal). The print dialog shows the same.
struct TKX_PrintedWay {
    double From = 0;
    double To = 0;
};
TKX_PrintedWay PrintedWay(const TKX_BarDocument &document, double from, double to);

// The time-space diagram of a printed page: the way axis across the page, the time axis down
// its left side and the plan's items between them, over one printed date range.
//
// The rulers and items are laid out with the screen diagram's own code, in print pixels: a
// pixel of the reference screen resolution at the print's scaling, so that pen widths and
// caption sizes keep the proportions the screen shows. The painter works in millimetres; the
// items are drawn under a transform from print pixels to millimetres.
struct TKX_TimeSpacePage {
    // ---- settings ----
    TKX_BarDocument *Document = nullptr;
    double Scaling = 1;
    int View = 3; // print view: the time axis columns follow it
    bool ShowLines = false;
    bool ShowNonWorkingDays = true;
    bool GreyLines = false;
    int MinRulerFontSize = 2;
    // Colours of weekend, bank holiday, information day and holiday.
    std::array<TColor, 4> KindColors{};
    // The printed dates and the printed chainage (a range of 0 prints the plan's route).
    TDateTime PrintFrom = 0;
    TDateTime PrintTo = 0;
    double WayFrom = 0;
    double WayTo = 0;
    // The route picture above the way axis; null for none.
    QImage Picture;

    // ---- what Layout made ----
    // Millimetres of one print pixel.
    double PixelMm = 25.4 / 96;
    TKX_WayRuler Way;
    TKX_TimeRuler Time;
    double LabelRowHeight = 0; // print pixels
    double TitleRowHeight = 0;
    // The route picture's rectangle in millimetres (empty without a picture).
    QRectF PictureRect;
    // The date window of the time axis: the printed dates when they are narrower than the
    // plan's period, else 0 and 0.
    TDateTime WindowFrom = 0;
    TDateTime WindowTo = 0;

    // Fits both axes between the left and right edge and from top to bottom (millimetres).
    void Layout(double left, double right, double top, double bottom);
    // The area the items are drawn in, millimetres.
    QRectF DiagramRect() const;
    // Where a chainage and a date lie on the page, millimetres.
    double WayToMm(double way) const;
    double DateToMm(bool endOfDay, TDateTime date) const;
    // Days the time axis shows.
    int DayCount() const;

    // The route picture with its frame, the way axis and the time axis.
    void PrintRulers(QPainter &painter) const;
    // Every drawable item of the plan, cut at the diagram's edges. The items' screen layout is
    // put back afterwards.
    void PrintItems(QPainter &painter) const;

private:
    enum ColumnKind { ckYear, ckQuarter, ckMonth, ckWeek, ckDay };
    double Mm(double pixels) const { return pixels * PixelMm; }
    void PrintWayRuler(QPainter &painter) const;
    void PrintTimeRuler(QPainter &painter) const;
    void PrintTimeColumn(QPainter &painter, ColumnKind kind, double left, double width, bool finest) const;
    double FirstRowTop() const;
    double DayHeightMm() const;

    int m_rows = 0;
};
