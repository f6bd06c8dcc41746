/*
 * Draws the date ruler and time grid of one page slice through Painter, placing day n of the slice
 * at ChartLeft + n * DayWidth. FitFonts settles the point sizes and the short or full label forms
 * that PrintLinesAndTexts reads, so it has to run first. PrintBackground paints opaque areas and
 * belongs before the lines and texts, which it would otherwise cover. Hour columns get their
 * number and first unit from HourSlots, both when fonts are fitted and when a day is drawn, so a
 * working day's hours fill its whole width.
 */
#include "printing/page_ruler.h"

#include "calendar/day_list.h"
#include "calendar/day_node.h"
#include "foundation/date_helpers.h"
#include "platform/page_writer.h"

#include <QDate>
#include <QFont>
#include <QLocale>
#include <QPainter>

#include <cmath>

namespace {

// A fitted size of 0 means that a kind prints no texts, but Qt needs a point size above 0, so such
// a font is still made at 1 point. Callers must therefore test the size, not the font.
QFont RulerFont(int points, bool bold = false)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(std::max(1, points));
    font.setBold(bold);
    return font;
}

double Width(const QString &text, const QFont &font)
{
    return TKX_PageWriter::TextWidth(text, font);
}

// Red is in the lowest byte and blue in the third, so 0x0000FF is pure red. QColor's own
// constructor from a number reads the bytes the other way round.
QColor ColorOf(TColor color)
{
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

const QLocale &German()
{
    static const QLocale locale(QLocale::German, QLocale::Germany);
    return locale;
}

// The weekday's short name without the locale's abbreviation dot ("Mo").
QString ShortDayName(const QDate &day)
{
    QString name = German().dayName(day.dayOfWeek(), QLocale::ShortFormat);
    name.remove(QLatin1Char('.'));
    return name;
}

// Shortens a label from its end while it is not narrower than room.
QString TrimTo(QString text, const QFont &font, double room)
{
    // The result is strictly narrower than room, so a room of 0 leaves an empty text.
    while (!text.isEmpty() && Width(text, font) >= room)
        text.chop(1);
    return text;
}

// The size a kind drops to while its test text is wider than allowed (not below 1).
int ShrinkToFit(int size, const QString &test, double allowed, bool bold = false)
{
    // Returns 0 when even 1 point is too wide. The size test also ends the loop: RulerFont never
    // goes below 1 point, so the width would stop shrinking.
    while (size >= 1 && Width(test, RulerFont(size, bold)) > allowed)
        --size;
    return size;
}

} // namespace

QString TKX_PageRuler::MonthText(TDateTime date) const
{
    const QDate day = DateTimeToQDate(date);
    // Views from 4 up have a ruler row for the year, so their month names go without it.
    const bool withYear = View <= 3;
    QString month = German().monthName(day.month(), MonthShort ? QLocale::ShortFormat : QLocale::LongFormat);
    if (MonthShort)
        month.remove(QLatin1Char('.'));
    return withYear ? month + QLatin1Char(' ') + QString::number(day.year()) : month;
}

QString TKX_PageRuler::WeekText(int week) const
{
    // The number is padded with a space to two places, so week 5 gives "KW  5" in the full form.
    return WeekShort ? QStringLiteral("%1").arg(week, 2) : QStringLiteral("KW %1").arg(week, 2);
}

QString TKX_PageRuler::QuarterText(int quarter)
{
    return QStringLiteral("%1. Quart.").arg(quarter);
}

void TKX_PageRuler::FitFonts()
{
    // Cuts the fraction off: 10 points at a scaling of 0.75 start at 7. A scaling of 0 or less
    // leaves the size as it is.
    const auto start = [this](int size) { return Scaling > 0 ? int(std::trunc(size * Scaling)) : size; };
    const double fit = FontFitDayWidth;
    // Each kind may be as wide as the days it spans: at 0.1 mm a day, a year has 36.5 mm and a
    // quarter 9 mm.
    YearSize = ShrinkToFit(start(10), QStringLiteral("9999"), fit * 365);
    QuarterSize = ShrinkToFit(start(10), QuarterText(4), fit * 90);

    // Month and week: the full form at a size, else the short form one point smaller, else the
    // full form two points smaller.
    const auto attempts = [](int size, bool bold, double allowed, const auto &full, const auto &shortForm,
                             int &result, bool &isShort) {
        // From 10 points the loop tries 10, 8, 6, 4 and 2, the full form before the short one at
        // each size. If nothing fits, the size ends at 0 and the kind prints no texts.
        while (true) {
            if (size < 1) {
                result = std::max(size, 0);
                isShort = true;
                return;
            }
            const QFont font = RulerFont(size, bold);
            if (Width(full(), font) <= allowed) {
                result = size;
                isShort = false;
                return;
            }
            if (Width(shortForm(), font) <= allowed) {
                // The short form is measured at this size but set one point smaller. Fitting only
                // at 1 point therefore gives 0, which turns the texts off.
                result = size - 1;
                isShort = true;
                return;
            }
            size -= 2;
        }
    };
    // September is the longest German month name, so the other full names fit where it does. Only
    // the year of this date is used, as four sample digits.
    const QDate september(1997, 9, 1);
    const bool withYear = View <= 3;
    const auto monthFull = [&] {
        const QString name = German().monthName(9, QLocale::LongFormat);
        return withYear ? name + QLatin1Char(' ') + QString::number(september.year()) : name;
    };
    const auto monthShort = [&] {
        QString name = German().monthName(9, QLocale::ShortFormat);
        name.remove(QLatin1Char('.'));
        return withYear ? name + QLatin1Char(' ') + QString::number(september.year()) : name;
    };
    attempts(start(10), true, fit * 30, monthFull, monthShort, MonthSize, MonthShort);
    attempts(
        start(8), false, fit * 7, [] { return QStringLiteral("KW 52"); }, [] { return QStringLiteral("52"); },
        WeekSize, WeekShort);

    int first = 0;
    // The slice's first day decides the slots for all its days, and at least one is assumed
    // because the sizes below divide by the count. With 10 working hours and days of 20 mm, an
    // hour gets 2 mm, a half hour 1 mm and a quarter 0.5 mm.
    const int hourSlots = std::max(1, HourSlots(SliceStart, tuHour, first));
    const auto fitSmall = [this](int size, double allowed) {
        // The 0.4 is added to the width of the digits, so a 2 mm slot takes digits up to 1.6 mm. A
        // size that falls below MinRulerFontSize becomes 0, and the kind is left out instead of
        // being printed too small to read.
        while (size >= MinRulerFontSize && Width(QStringLiteral("24"), RulerFont(size)) + 0.4 > allowed)
            --size;
        return size < MinRulerFontSize ? 0 : size;
    };
    DaySize = fitSmall(start(8), fit);
    HourSize = fitSmall(start(8), fit / hourSlots);
    HalfHourSize = fitSmall(start(6), fit / (2 * hourSlots));
    QuarterHourSize = fitSmall(start(6), fit / (4 * hourSlots));
}

// Gives 0 for a working day; 1 to 4 select KindColors[kind - 1]. The day list decides where it
// holds the date, so it can make a Saturday a working day. Elsewhere Saturday and Sunday count as
// kind 1.
int TKX_PageRuler::DayKind(TDateTime date) const
{
    if (DayList) {
        const int index = DayList->IndexOfDate(date);
        if (index >= 0)
            if (const TKX_DayNode *node = DayList->GetDay(index))
                return int(node->Kind);
    }
    const int weekday = DateTimeToQDate(date).dayOfWeek();
    return weekday >= 6 ? 1 : 0;
}

// Returns how many units of a day get a column and sets first to the unit of the leftmost one,
// which callers turn into clock time by counting from midnight. Without a day list the whole day
// is shown: 24, 48 or 96 units from 0.
int TKX_PageRuler::HourSlots(TDateTime date, int unit, int &first) const
{
    first = 0;
    const int perDay = unit == tuHour ? 24 : unit == tuHalfHour ? 48 : 96;
    if (!DayList)
        return perDay;
    const int index = DayList->IndexOfDate(date);
    // A date outside the list borrows the hours of the list's first day; only an empty list falls
    // back to whole days.
    const TKX_DayNode *node = index >= 0 ? DayList->GetDay(index) : (DayList->IsEmpty() ? nullptr : DayList->GetDay(0));
    if (!node)
        return perDay;
    first = DayList->FirstWorkUnit(*node, unit);
    return DayList->WorkUnitsPerDay(*node, unit);
}

void TKX_PageRuler::Line(const Pen &pen, double x, double top, double bottom) const
{
    QPen line(ColorOf(pen.Color));
    // Width 0 is Qt's cosmetic pen, one device pixel wide at whatever scale the painter has.
    line.setWidth(0);
    // Style 0 is Qt::NoPen and would draw nothing, so 0 and below become 1, a solid line.
    line.setStyle(Qt::PenStyle(pen.Style <= 0 ? 1 : pen.Style));
    Painter->setPen(line);
    Painter->drawLine(QPointF(x, top), QPointF(x, bottom));
}

void TKX_PageRuler::Text(double x, double rowTop, const QString &text, const QFont &font) const
{
    const double rowHeight = Frame.HourRowTop - Frame.RulerTop;
    // Points are turned into millimetres, and a third of the font size below the row's middle puts
    // the digits about centred. For 8 points that is 2.82 / 3 = 0.94 mm, so in a 5 mm row the
    // baseline lies 3.44 mm below the top. The three ruler rows share one height.
    const double baseline = rowTop + rowHeight / 2 + font.pointSizeF() / 72 * 25.4 / 3;
    Painter->setPen(Qt::black);
    TKX_PageWriter::DrawText(*Painter, QPointF(x, baseline), text, font);
}

void TKX_PageRuler::PrintBackground()
{
    const Edges &f = Frame;
    const double rowHeight = f.HourRowTop - f.RulerTop;
    // The row colours go down first, since the day and hour fills below lie partly on the same
    // rows.
    if (Colored) {
        const double tops[] = {f.RulerTop, f.HourRowTop, f.DayRowTop};
        for (int i = 0; i < 3; ++i)
            Painter->fillRect(QRectF(f.ChartLeft, tops[i], f.ChartRight - f.ChartLeft, rowHeight), ColorOf(RowColors[size_t(i)]));
    }
    // Both ends of the slice count: a SliceEnd 6 days after SliceStart gives 7 days.
    const int days = int(SliceEnd - SliceStart) + 1;
    for (int n = 0; n < days; ++n) {
        const TDateTime date = SliceStart + n;
        const double left = f.ChartLeft + n * f.DayWidth;
        const int kind = DayKind(date);
        if (kind >= 1 && kind <= 4) {
            const QColor color = ColorOf(KindColors[size_t(kind - 1)]);
            // Only view 3 has a ruler cell for each day in this row. From view 4 up the row holds
            // weeks or months, so the day is marked by a coloured line under the ruler instead.
            if (View == 3)
                Painter->fillRect(QRectF(left, f.DayRowTop, f.DayWidth, rowHeight), color);
            else if (View >= 4) {
                Painter->setPen(QPen(color, 0));
                Painter->drawLine(QPointF(left, f.RowsTop), QPointF(left + f.DayWidth, f.RowsTop));
            }
            if (ShowNonWorkingDays)
                Painter->fillRect(QRectF(left, f.RowsTop, f.DayWidth, f.SectionBottom - f.RowsTop), color);
            continue;
        }
        if (View > 2 || !DayList)
            continue;
        // Working day of an hour view: its free slotCount in the non-working colour.
        const int unit = View == 0 ? tuQuarterHour : View == 1 ? tuHalfHour : tuHour;
        int first = 0;
        const int slotCount = HourSlots(date, unit, first);
        const int index = DayList->IndexOfDate(date);
        // HourSlots could borrow another day's hours for the column count, but free units need the
        // day's own node, so a day outside the list gets no hour fills.
        if (index < 0)
            continue;
        const TKX_DayNode &node = *DayList->GetDay(index);
        const double slotWidth = f.DayWidth / slotCount;
        // The column's place comes from k, its time from first + k: in half hours with first at
        // 16, column 2 is unit 18, which begins at 9:00.
        for (int k = 0; k < slotCount; ++k)
            if (DayList->IsFreeUnit(node, first + k, unit))
                Painter->fillRect(QRectF(left + k * slotWidth, f.DayRowTop, slotWidth, f.SectionBottom - f.DayRowTop),
                                  ColorOf(ColorNotWorkingH));
    }
}

void TKX_PageRuler::PrintLinesAndTexts()
{
    const Edges &f = Frame;
    const int days = int(SliceEnd - SliceStart) + 1;
    const QFont monthFont = RulerFont(MonthSize, true);
    const QFont weekFont = RulerFont(WeekSize);
    const QFont yearFont = RulerFont(YearSize, true);
    const QFont quarterFont = RulerFont(QuarterSize, true);
    const QFont dayFont = RulerFont(DaySize);
    TDateTime firstListDay = SliceStart;
    // Dates are compared with this one for equality further down, so the time of day is cut off.
    if (DayList && !DayList->IsEmpty())
        firstListDay = std::floor(DayList->GetDay(0)->Date);

    for (int n = 0; n < days; ++n) {
        const TDateTime date = SliceStart + n;
        const QDate day = DateTimeToQDate(date);
        const double L = f.ChartLeft + n * f.DayWidth;
        const double R = L + f.DayWidth;
        const bool first = n == 0;
        const bool monthEnd = day.day() == day.daysInMonth();
        const bool sunday = day.dayOfWeek() == 7;
        // Width of the days left in the month after this one, used to keep a label from running
        // into the next month's. On the 29th of a 31-day month with 5 mm days it is 10 mm; on the
        // last day it is 0, and TrimTo leaves nothing.
        const double monthRest = (day.daysInMonth() - day.day()) * f.DayWidth;

        // Sub-day slotCount of the hour views: lines and labels.
        if (View <= 2) {
            const int unit = View == 0 ? tuQuarterHour : View == 1 ? tuHalfHour : tuHour;
            int firstSlot = 0;
            const int slotCount = HourSlots(date, unit, firstSlot);
            const double slotWidth = f.DayWidth / slotCount;
            const int perHour = unit == tuHour ? 1 : unit == tuHalfHour ? 2 : 4;
            for (int k = 0; k < slotCount; ++k) {
                const int slot = firstSlot + k + 1; // slot k ends at this many units
                const double x = L + k * slotWidth;
                // Lines stand at a slot's left edge. Slot 0 is skipped because that edge belongs
                // to the line of the day before or, on the first day, to the frame.
                if (ShowLines && k > 0) {
                    const bool hour = (firstSlot + k) % perHour == 0;
                    const bool half = !hour && unit == tuQuarterHour && (firstSlot + k) % 2 == 0;
                    if (hour)
                        Line(HourPen, x, View == 2 ? f.DayRowTop : f.HourRowTop, f.SectionBottom);
                    else if (half)
                        Line(HalfHourPen, x, f.DayRowTop, f.SectionBottom);
                    else
                        Line(unit == tuHalfHour ? HalfHourPen : QuarterHourPen, x, f.DayRowTop, f.SectionBottom);
                }
                // Labels name the end of a slot: quarter-hour slot 35 gives 525 minutes, printed
                // as 45 in the hour from 8 to 9. An hour column from 8 to 9 reads "09", and the
                // end of the day reads "00" through the remainder by 24.
                const int minutes = slot * 60 / perHour;
                if (View == 2) {
                    if (HourSize > 0)
                        Text(x + 1, f.DayRowTop, QStringLiteral("%1").arg((minutes / 60) % 24, 2, 10, QLatin1Char('0')),
                             RulerFont(HourSize));
                } else {
                    // The hour's label is printed when its last slot is reached, but placed at its
                    // first: with quarter hours, k = 3 puts it at column 0. An hour that began
                    // before the first column has no such place and gets no label, as when a day
                    // starts at 7:30.
                    if (HourSize > 0 && minutes % 60 == 0 && k + 1 - perHour >= 0)
                        Text(L + (k + 1 - perHour) * slotWidth + 1, f.HourRowTop,
                             QStringLiteral("%1").arg((minutes / 60) % 24, 2, 10, QLatin1Char('0')), RulerFont(HourSize));
                    const int size = View == 0 ? QuarterHourSize : HalfHourSize;
                    if (size > 0 && x + (View == 0 ? 0.5 : 1) < f.ChartRight)
                        Text(x + (View == 0 ? 0.5 : 1), f.DayRowTop,
                             QStringLiteral("%1").arg(minutes % 60, 2, 10, QLatin1Char('0')), RulerFont(size));
                }
            }
        }

        // Day, week and month lines at the day's right edge.
        switch (View) {
        case 0:
        case 1:
        case 2:
            // One unit wins at each day edge: the month's end before Sunday, Sunday before an
            // ordinary day. These views draw the edges whatever ShowLines says.
            if (monthEnd) {
                Line(MonthPen, R, f.RulerTop, f.SectionBottom);
            } else if (sunday) {
                if (!first)
                    Line(DayPen, R, View == 2 ? f.HourRowTop : f.RulerTop, f.RowsTop);
                Line(WeekPen, R, f.RulerTop, f.SectionBottom);
            } else {
                Line(DayPen, R, View == 2 ? f.HourRowTop : f.RulerTop, f.SectionBottom);
            }
            break;
        case 3:
            if (ShowLines)
                Line(DayPen, R, f.DayRowTop, f.SectionBottom);
            // Here the lines are drawn over each other, so their order counts. A month's end that
            // falls on a Sunday takes the month pen through the ruler and then the week pen again
            // over the rows below it.
            if (sunday)
                Line(WeekPen, R, first ? f.DayRowTop : f.HourRowTop, f.SectionBottom);
            if (monthEnd)
                Line(MonthPen, R, f.RulerTop, f.SectionBottom);
            if (sunday && monthEnd)
                Line(WeekPen, R, f.RowsTop, f.SectionBottom);
            break;
        case 4:
            // ShowLines only decides whether the week lines go on below the ruler. Month lines
            // reach the bottom either way, and only December's enters the top row, which holds the
            // years.
            if (sunday)
                Line(WeekPen, R, f.DayRowTop, ShowLines ? f.SectionBottom : f.RowsTop);
            if (monthEnd)
                Line(MonthPen, R, day.month() == 12 ? f.RulerTop : f.HourRowTop, f.SectionBottom);
            break;
        default:
            // The line's top shows what ends: December cuts through the year row, March, June and
            // September start at the quarter row, and other months at the month row. In view 6
            // those other months stop at the ruler's lower edge.
            if (monthEnd) {
                const int m = day.month();
                if (m == 12)
                    Line(MonthPen, R, f.RulerTop, f.SectionBottom);
                else if (m % 3 == 0)
                    Line(MonthPen, R, f.HourRowTop, f.SectionBottom);
                else
                    Line(MonthPen, R, f.DayRowTop, View == 6 ? f.RowsTop : f.SectionBottom);
            }
            break;
        }

        // Texts of the three rows.
        const auto visible = [&f](double start, const QString &text, const QFont &font) {
            return start + Width(text, font) < f.ChartRight;
        };
        // The first day of a slice counts as a month start, so that a page beginning in mid-month
        // still names its month.
        const bool monthStart = day.day() == 1 || first;
        // A week label stands in its week's days up to the next Monday, whose label starts as far
        // into its day as this one: it keeps half a millimetre clear of that label, so that the
        // label of a part week at a slice's start never runs into the next ("KW 9KW 10").
        const auto weekFits = [&](const QString &label) {
            // Monday has 7 day widths and Sunday 1. On a Friday with 3 mm days there are 9 mm, so
            // the label may be 8.5 mm wide.
            return Width(label, weekFont) + 0.5 <= (8 - day.dayOfWeek()) * f.DayWidth;
        };
        switch (View) {
        case 0:
        case 1:
            if (MonthSize > 0) {
                // ShortDayName has removed the locale's dot, so the one added here is the only
                // one: "Mo. 03.03.1997".
                const QString label = ShortDayName(day) + QLatin1String(". ") +
                                      German().toString(day, QStringLiteral("dd.MM.yyyy"));
                if (visible(L + 1, label, monthFont))
                    Text(L + 1, f.RulerTop, label, monthFont);
            }
            break;
        case 2:
            if (MonthSize > 0 && (monthStart || day.dayOfWeek() == 1)) {
                // Qt counts weeks by ISO 8601, so the first days of January can carry week 52 or
                // 53.
                const QString label = MonthText(date) + QLatin1Char(' ') + WeekText(day.weekNumber());
                if (visible(L + 1, label, monthFont))
                    Text(L + 1, f.RulerTop, TrimTo(label, monthFont, monthRest), monthFont);
            }
            if (DaySize > 0)
                Text(L + 0.2, f.HourRowTop,
                     QStringLiteral("%1 %2").arg(day.day(), 2).arg(ShortDayName(day)),
                     dayFont);
            break;
        case 3:
            if (MonthSize > 0 && monthStart) {
                const QString label = MonthText(date);
                if (visible(L + 1, label, monthFont))
                    Text(L + 1, f.RulerTop, TrimTo(label, monthFont, monthRest), monthFont);
            }
            if (WeekSize > 0 && (day.dayOfWeek() == 1 || first)) {
                const QString label = WeekText(day.weekNumber());
                if (weekFits(label) && visible(L + 1, label, weekFont))
                    Text(L + 1, f.HourRowTop, label, weekFont);
            }
            if (DaySize > 0)
                Text(L + 0.2, f.DayRowTop, QStringLiteral("%1").arg(day.day(), 2), dayFont);
            break;
        case 4:
            if (YearSize > 0) {
                const QString year = QString::number(day.year());
                // The slice's or list's first day carries the year even in mid-year, trimmed to
                // the rest of the month. A slice that starts on 31 December has no rest, so its
                // old year vanishes and leaves the place to the new year's label on the next day.
                if (first || date == firstListDay) {
                    if (visible(R + 0.2, year, yearFont))
                        Text(R + 0.2, f.RulerTop, TrimTo(year, yearFont, monthRest), yearFont);
                } else if (day.month() == 1 && day.day() == 1 && visible(R + 1, year, yearFont)) {
                    Text(R + 1, f.RulerTop, year, yearFont);
                }
            }
            if (MonthSize > 0 && monthStart) {
                const QString label = MonthText(date);
                if (visible(L + 1, label, monthFont))
                    Text(L + 1, f.HourRowTop, TrimTo(label, monthFont, monthRest), monthFont);
            }
            if (WeekSize > 0 && (day.dayOfWeek() == 1 || first)) {
                const QString label = WeekText(day.weekNumber());
                if (weekFits(label) && visible(L + 1, label, weekFont))
                    Text(L + 0.2, f.DayRowTop, label, weekFont);
            }
            break;
        default:
            if (YearSize > 0 && (first || date == firstListDay || (day.month() == 1 && day.day() == 1))) {
                const QString year = QString::number(day.year());
                if (visible(R + 1, year, yearFont))
                    Text(R + 1, f.RulerTop, year, yearFont);
            }
            // Only a quarter's first month carries the label: July gives 6 % 3 = 0 and quarter 6 /
            // 3 + 1 = 3. A slice that starts in February therefore shows no quarter before April.
            if (QuarterSize > 0 && (day.month() - 1) % 3 == 0 && monthStart) {
                const QString label = QuarterText((day.month() - 1) / 3 + 1);
                if (visible(R + 0.5, label, quarterFont))
                    Text(R + 0.5, f.HourRowTop, label, quarterFont);
            }
            if (MonthSize > 0 && monthStart) {
                const QString label = MonthText(date);
                if (visible(L + 0.5, label, monthFont))
                    Text(L + 0.2, f.DayRowTop, TrimTo(label, monthFont, monthRest), monthFont);
            }
            break;
        }
    }
}

// Adds the chart's left edge, which the day lines leave out because they stand at right edges. The
// line under the top row spans only the chart; the other three horizontals run across the page
// from PageLeft to PageRight.
void TKX_PageRuler::PrintFrameLines()
{
    const Edges &f = Frame;
    QPen pen(Qt::black);
    pen.setWidth(0);
    Painter->setPen(pen);
    Painter->drawLine(QPointF(f.ChartLeft, f.RulerTop), QPointF(f.ChartLeft, f.SectionBottom));
    Painter->drawLine(QPointF(f.ChartLeft, f.HourRowTop), QPointF(f.ChartRight, f.HourRowTop));
    Painter->drawLine(QPointF(f.ChartRight, f.RulerTop), QPointF(f.ChartRight, f.SectionBottom));
    for (const double y : {f.RulerTop, f.DayRowTop, f.RowsTop})
        Painter->drawLine(QPointF(f.PageLeft, y), QPointF(f.PageRight, y));
}
