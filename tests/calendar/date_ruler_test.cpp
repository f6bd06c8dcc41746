/*
 * Checks the date ruler by its stored state and by the pixels it paints. The fixture wires a ruler
 * to a calendar, a stub chart that leads to a stub document, and a clock fixed on a weekend day,
 * so "today" stays the same in each run. Setting a date makes the ruler rebuild its days; the
 * stubs count the calls that follow, and the tests compare those counts. For painting, a test
 * picks rows with SetStyle and a width with SetDayWidth, draws into an image and probes single
 * pixels a little inside a cell, clear of its frame lines.
 */
#include "calendar/calendar_file.h"
#include "calendar/date_ruler_host.h"
#include "calendar/date_ruler_model.h"
#include "calendar/day_list.h"
#include "foundation/clock.h"
#include "foundation/date_helpers.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <memory>

namespace
{

// Keeps the last period handed over and counts the calls, so a test can tell one rebuild from two
// and see that painting causes none.
struct StubDocument : TKX_RulerDocument {
    void ApplyRulerPeriod(TDateTime start, TDateTime end) override
    {
        ++applied;
        periodStart = start;
        periodEnd = end;
    }
    void DeleteDateBookmarksOutsidePeriod() override { ++bookmarkSweeps; }
    int applied = 0;
    int bookmarkSweeps = 0;
    TDateTime periodStart = 0;
    TDateTime periodEnd = 0;
};

// Records the calls a rebuild makes on the chart. The depth returns to 0 only when each BeginBusy
// has its EndBusy, while the rounds keep growing.
struct StubChart : TKX_RulerChart {
    TKX_RulerDocument *RulerDocument() const override { return document; }
    void RulerDaysRebuilt() override
    {
        ++rebuilt;
        // Keeps the depth at the moment of the call: 0 means the busy feedback had already ended,
        // 1 that it was still on.
        busyWhenTold = busyDepth;
    }
    void BeginBusy() override
    {
        ++busyDepth;
        ++busyRounds;
    }
    void EndBusy() override { --busyDepth; }
    TKX_RulerDocument *document = nullptr;
    int rebuilt = 0;
    int busyDepth = 0;
    int busyRounds = 0;
    // Starts at -1, so a chart that was never told cannot pass for one told at depth 0.
    int busyWhenTold = -1;
};

struct Mark : TKX_DayMark {
    QString MarkName() const override { return QStringLiteral("Abnahme"); }
    // A TColor has red in its lowest byte and blue in its third, the reverse of QRgb, so this
    // shows up in an image as qRgb(0, 0, 255).
    TColor MarkColor() const override { return 0xFF0000; } // blue
};

// Expected pixels. qRgb sets full alpha, as does reading a pixel of a Format_RGB32 image, so the
// two compare directly.
const QRgb Today = qRgb(0xFF, 0x98, 0x66);
const QRgb Weekend = qRgb(0xC0, 0xC0, 0xC0);
const QRgb BankHoliday = qRgb(0xFF, 0, 0);
const QRgb DayRow = qRgb(0xFF, 0xFF, 0);
const QRgb HourRow = qRgb(0x39, 0xAD, 0xC6);
const QRgb White = qRgb(255, 255, 255);
const QRgb Shadow = qRgb(0x80, 0x80, 0x80);

// A ruler from Monday 30 November 2026 to Sunday 10 January 2027, today Saturday 12 December,
// a bank holiday on 25 December, shown by a chart with a document.
class DateRulerTest : public ::testing::Test
{
protected:
    DateRulerTest() : clockScope(&clock)
    {
        // The digits are weekdays counted from Sunday as 1: 7 is Saturday, 1 is Sunday.
        calendar.SetWeekend(71);
        calendar.Holidays().SetDayKindRange(QStringLiteral("F"), QStringLiteral("Weihnachten"),
                                            EncodeDate(2026, 12, 25), EncodeDate(2026, 12, 25));
        ruler = std::make_unique<TKX_DateRulerModel>();
        ruler->SetCalendar(calendar);
        chart.document = &document;
        // The chart and its document are connected before the dates are set, so the stubs see both
        // rebuilds, the one for the start and the one for the end.
        ruler->SetChart(&chart);
        ruler->SetDateStart(Start);
        ruler->SetDateEnd(EncodeDate(2027, 1, 10));
    }

    // Black is none of the expected colours, so a pixel the ruler leaves alone stays recognisable.
    QImage Paint(int width = 800)
    {
        // A ruler without rows may have no height, and a QImage of height 0 is a null image that
        // cannot be painted on; hence at least 1.
        QImage image(width, std::max(1, ruler->Height()), QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        ruler->PaintRuler(painter, image.size());
        return image;
    }

    // Left pixel of the day with that index from the start.
    int DayLeft(int index) const { return static_cast<int>(std::nearbyint(index * ruler->DayWidth())); }
    // Counts over the full height of one row, numbered from 0 at the top. The light cell edges are
    // white, so a time row split into cells has some and a plain one has none.
    int WhitePixelsInRow(const QImage &image, int row) const
    {
        int count = 0;
        for (int y = row * ruler->SectHeight(); y < (row + 1) * ruler->SectHeight(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += image.pixel(x, y) == White;
        return count;
    }

    static inline const TDateTime Start = EncodeDate(2026, 11, 30);
    // Must stand before the scope: members are built in this order and destroyed in reverse, so
    // the clock outlives the scope that points to it.
    TKX_FixedClock clock{EncodeDateTime(2026, 12, 12, 10, 30, 0)};
    TKX_ClockScope clockScope;
    TKX_CalendarFile calendar;
    StubDocument document;
    StubChart chart;
    // Declared last and so destroyed first, while the chart, the document and the clock still
    // exist.
    std::unique_ptr<TKX_DateRulerModel> ruler;
};

TEST_F(DateRulerTest, StyleMakesRowsInOrderAndSetsTheHeight)
{
    // The flags are a set without order; the rows come out from coarse to fine, month above week
    // above day.
    ruler->SetStyle(drsD | drsM | drsW);
    ASSERT_EQ(ruler->DateSections().Count(), 3);
    EXPECT_EQ(ruler->DateSections().GetSection(0)->Style(), dssMonth);
    EXPECT_EQ(ruler->DateSections().GetSection(1)->Style(), dssWeek);
    EXPECT_EQ(ruler->DateSections().GetSection(2)->Style(), dssDay);
    // Three rows of 30 pixels each.
    EXPECT_EQ(ruler->Height(), 90);
    EXPECT_EQ(ruler->DateSections().GetSection(0)->Font().pointSize(), 10);
    EXPECT_EQ(ruler->DateSections().GetSection(0)->BorderWidth(), 2);
    EXPECT_EQ(ruler->DateSections().GetSection(2)->Color(), 0x00FFFF);

    ruler->SetStyle(drs10Y | drs5Y | drsY | drsHour | drsHalfHour | drsQuaterHour);
    const TKX_DateSectionStyle kinds[] = {dss10Year, dss5Year, dssYear, dssHour, dssHalfHour, dssQHour};
    // The new style replaces the earlier rows: six, not nine.
    ASSERT_EQ(ruler->DateSections().Count(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(ruler->DateSections().GetSection(i)->Style(), kinds[i]);
    EXPECT_EQ(ruler->DateSections().GetSection(0)->CaptionFormat(clDecade), QStringLiteral("%4d - %4d"));
}

TEST_F(DateRulerTest, RebuildHandsThePeriodToTheDocument)
{
    // Both end days count: 1 in November, 31 in December and 10 in January.
    EXPECT_EQ(ruler->DayList()->Count(), 42);
    EXPECT_EQ(document.periodStart, Start);
    EXPECT_EQ(document.periodEnd, EncodeDate(2027, 1, 10));
    // Once for the start and once for the end; the chart shows the busy feedback around each
    // rebuild of the days and is told when it is over.
    EXPECT_EQ(chart.rebuilt, 2);
    EXPECT_EQ(chart.busyRounds, 2);
    EXPECT_EQ(chart.busyDepth, 0);
    EXPECT_EQ(chart.busyWhenTold, 0);
    // Each period handed over is followed by one sweep of the bookmarks outside it.
    EXPECT_EQ(document.bookmarkSweeps, document.applied);

    // A start on or after the end is stored without rebuilding.
    const int applied = document.applied;
    ruler->SetDateStart(EncodeDate(2027, 2, 1));
    EXPECT_EQ(ruler->DateStart(), EncodeDate(2027, 2, 1));
    EXPECT_EQ(document.applied, applied);
    EXPECT_EQ(ruler->DayList()->Count(), 42);

    // A position past the end is held at the end date.
    ruler->SetDatePos(EncodeDate(2030, 1, 1));
    EXPECT_EQ(ruler->DatePos(), ruler->DateEnd());
}

TEST_F(DateRulerTest, PaintingNeedsADocumentAndChangesNothing)
{
    ruler->SetStyle(drsM | drsW | drsD);
    ruler->SetDayWidth(20);
    const int applied = document.applied;
    const int rebuilt = chart.rebuilt;
    const QImage painted = Paint();
    EXPECT_EQ(document.applied, applied);
    EXPECT_EQ(chart.rebuilt, rebuilt);
    // Day 2 begins at pixel 40, and row 63 lies in the third row (60 to 89), so this probes the
    // day row at x = 43.
    EXPECT_NE(painted.pixel(DayLeft(2) + 3, 63), qRgb(0, 0, 0));

    chart.document = nullptr;
    const QImage blank = Paint();
    EXPECT_EQ(blank.pixel(DayLeft(2) + 3, 63), qRgb(0, 0, 0));
}

TEST_F(DateRulerTest, RulerWithoutRowsSaysSo)
{
    // No style is set here, so there are no rows. The image gets a fixed height because Paint()
    // takes its height from the ruler, and a white ground so that the black text can be counted.
    QImage image(300, 30, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    ruler->PaintRuler(painter, image.size());
    painter.end();
    int inked = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 300; ++x)
            inked += image.pixel(x, y) != White;
    EXPECT_GT(inked, 20);
    EXPECT_EQ(image.pixel(2, 2), White); // written from 5, 5
}

TEST_F(DateRulerTest, DayColoursByKindAndTodayOnAWeekend)
{
    ruler->SetStyle(drsD);
    ruler->SetDayWidth(40);
    // 42 days of 40 pixels take 1680, so the whole period fits. As day 0 is 30 November, index n
    // is the n-th of December.
    const QImage image = Paint(1700);
    const int y = 3;
    const auto dayPixel = [&](int day) { return image.pixel(DayLeft(day) + 3, y); };
    EXPECT_EQ(dayPixel(0), DayRow);       // Monday
    EXPECT_EQ(dayPixel(5), Weekend);      // Saturday 5 December
    // This day is a weekend day too; the colour for today wins.
    EXPECT_EQ(dayPixel(12), Today);       // Saturday 12 December, today
    EXPECT_EQ(dayPixel(13), Weekend);     // Sunday
    EXPECT_EQ(dayPixel(25), BankHoliday); // 25 December
}

TEST_F(DateRulerTest, CellsAreFramedIn3DOrFlat)
{
    ruler->SetStyle(drsD);
    ruler->SetDayWidth(40);
    QImage image = Paint();
    // The left edge of a cell is light, the bottom dark.
    EXPECT_EQ(image.pixel(DayLeft(1) - 1, 10), White);
    EXPECT_EQ(image.pixel(DayLeft(1) + 5, 29), Shadow);
    // Flat cells have the dark line on the left as well; the fill stays the same.
    ruler->SetFlat(true);
    image = Paint();
    EXPECT_EQ(image.pixel(DayLeft(1) - 1, 10), Shadow);
    EXPECT_EQ(image.pixel(DayLeft(1) + 5, 29), Shadow);
    EXPECT_EQ(image.pixel(DayLeft(1) + 5, 3), DayRow);
}

TEST_F(DateRulerTest, TimeRowsShowFromTheirThresholds)
{
    ruler->SetStyle(drsD | drsHour | drsHalfHour | drsQuaterHour);
    // Each threshold is tried just below and exactly at it: hours show from 70 pixels a day, half
    // hours from 250, quarters from 325.
    const struct {
        double width;
        bool hour, half, quarter;
    } cases[] = {{69, false, false, false},
                 {70, true, false, false},
                 {249, true, false, false},
                 {250, true, true, false},
                 {324, true, true, false},
                 {325, true, true, true}};
    for (const auto &c : cases) {
        ruler->SetDayWidth(c.width);
        const QImage image = Paint(700);
        EXPECT_EQ(WhitePixelsInRow(image, 1) > 0, c.hour) << c.width;
        EXPECT_EQ(WhitePixelsInRow(image, 2) > 0, c.half) << c.width;
        EXPECT_EQ(WhitePixelsInRow(image, 3) > 0, c.quarter) << c.width;
        if (!c.hour) {
            // Below the threshold the row is still there, filled with its own colour but not
            // divided; y = 45 is the middle of row 1.
            EXPECT_EQ(image.pixel(20, 45), HourRow);
        }
    }
}

TEST_F(DateRulerTest, HourCellsOfAWorkingDay)
{
    // Working time 8-12 and 13-17: nine hour cells from 8 to 16, the lunch hour not working.
    ruler->SetStyle(drsHour);
    // Nine cells share 90 pixels, 10 each. Hour 12 is the fifth cell, pixels 40 to 49, and its
    // rectangle begins one pixel earlier, on the edge shared with its neighbour.
    ruler->SetDayWidth(90);
    const QImage image = Paint(200);
    const TKX_DateSection &row = *ruler->DateSections().GetSection(0);
    const TKX_DayNode &monday = *ruler->DayList()->GetDay(0);
    EXPECT_EQ(row.WorkUnitsPerDay(monday, tuHour), 9);
    EXPECT_EQ(row.FirstWorkUnit(monday, tuHour), 8);
    // Hour 7 lies before the first working hour and has no cell.
    EXPECT_TRUE(row.HourRect(monday, 7, 0, QRect(0, 0, 200, 30)).isEmpty());
    const QRect lunch = row.HourRect(monday, 12, 0, QRect(0, 0, 200, 30));
    EXPECT_EQ(lunch.left(), 40 - 1);
    EXPECT_EQ(lunch.right(), 49);
    EXPECT_EQ(image.pixel(lunch.left() + 3, 3), Weekend); // ColorNotWorkingH is silver too
    EXPECT_EQ(image.pixel(3, 3), HourRow);
}

TEST_F(DateRulerTest, DayCaptionsAtTheThresholds)
{
    ruler->SetStyle(drsD);
    const TKX_DateSection &row = *ruler->DateSections().GetSection(0);
    // The image is never looked at; it only gives the painter a device on which captions can be
    // fitted.
    QImage image(10, 10, QImage::Format_RGB32);
    QPainter painter(&image);
    // The middle caption holds strictly between 70 and 250; at exactly 70 and exactly 250 the bare
    // day number appears.
    const struct {
        double width;
        const char *caption;
    } cases[] = {{70, "12"},
                 {70.5, "Sa 12 Dezember"},
                 {249, "Sa 12 Dezember"},
                 {250, "12"},
                 {251, "Samstag, 12. Dezember 2026"}};
    for (const auto &c : cases) {
        ruler->SetDayWidth(c.width);
        const TKX_CaptionFit fit = row.FitCaptionFormats(painter);
        EXPECT_EQ(row.DayCaption(*ruler->DayList()->GetDay(12), fit), QString::fromUtf8(c.caption)) << c.width;
    }
}

TEST_F(DateRulerTest, CaptionFormatsFitTheDayWidth)
{
    ruler->SetStyle(drsM | drsW | drsD);
    QImage image(10, 10, QImage::Format_RGB32);
    QPainter painter(&image);
    const TKX_DateSection &month = *ruler->DateSections().GetSection(0);
    const TKX_DateSection &week = *ruler->DateSections().GetSection(1);
    const TKX_DateSection &day = *ruler->DateSections().GetSection(2);

    // At 40 pixels a day a month of 31 days has 1240 pixels and a week 280, enough for these
    // formats, while a single day goes down to size 8.
    ruler->SetDayWidth(40);
    EXPECT_EQ(month.FitCaptionFormats(painter).Format, QStringLiteral("mmmm yyyy"));
    EXPECT_EQ(month.FitCaptionFormats(painter).PointSize, 10);
    EXPECT_EQ(week.FitCaptionFormats(painter).Format, QStringLiteral("KW %2d"));
    EXPECT_EQ(day.FitCaptionFormats(painter).PointSize, 8);

    // Too narrow for anything: every row ends at the smallest size; days then go uncaptioned.
    ruler->SetDayWidth(0.1);
    EXPECT_EQ(month.FitCaptionFormats(painter).PointSize, TKX_DateSection::MinFontSize);
    EXPECT_EQ(week.FitCaptionFormats(painter).PointSize, TKX_DateSection::MinFontSize);
    EXPECT_EQ(day.FitCaptionFormats(painter).PointSize, TKX_DateSection::MinFontSize);
    EXPECT_EQ(day.FitCaptionFormats(painter).Font.family(), QStringLiteral("Arial"));

    // The fitting does not change the row's own font.
    EXPECT_EQ(month.Font().pointSize(), 10);
}

TEST_F(DateRulerTest, DateBookmarkTriangleOnNarrowDays)
{
    Mark mark;
    ruler->DayList()->GetDay(3)->ColBookmark = &mark;
    ruler->SetStyle(drsD);
    ruler->SetDayWidth(40);
    const QImage image = Paint();
    // The cell spans pixels 119 to 159, so its middle is 139. The triangle sits at the bottom:
    // blue at y = 27, not yet at y = 20.
    const int centre = DayLeft(3) + 19;
    EXPECT_EQ(image.pixel(centre, 27), qRgb(0, 0, 255));
    EXPECT_NE(image.pixel(centre, 20), qRgb(0, 0, 255));
    // The node holds a plain pointer to the local mark, and the ruler outlives this function, so
    // the pointer is cleared before the mark goes.
    ruler->DayList()->GetDay(3)->ColBookmark = nullptr;
}

TEST_F(DateRulerTest, ScrollOffsetShiftsTheDays)
{
    ruler->SetStyle(drsD);
    ruler->SetDayWidth(40);
    // Scrolled by twelve whole days, so day 12 starts at x = 0 and day 13 at x = 40.
    ruler->SetScrollBarPos(12 * 40);
    const QImage image = Paint();
    EXPECT_EQ(image.pixel(3, 3), Today);
    EXPECT_EQ(image.pixel(43, 3), Weekend);
}

TEST_F(DateRulerTest, UprightRowRunsDownTheDiagramRows)
{
    // The time-space diagram lays the days out downwards, 20 pixels each, and paints the day
    // row turned upright into a column of its own.
    ruler->SetStyle(drsD);
    TKX_DateSection &row = *ruler->DateSections().GetSection(0);
    TKX_DayList &days = *ruler->DayList();
    for (int i = 0; i < days.Count(); ++i)
        days.GetDay(i)->DiagramY = i * 20;
    row.SetOrientationOverride(droPortrait);
    row.SetPortraitDayHeight(20);
    // Day 12 starts at y = 240. The rectangle reaches one pixel further up and left, so
    // neighbouring cells share their border line.
    EXPECT_EQ(row.DayRect(*days.GetDay(12), 0, QRect(0, 0, 40, 600)), QRect(-1, 239, 41, 21));

    QImage image(40, 600, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    row.PaintSection(painter, image.rect(), 0, days.Count() - 1, 0);
    painter.end();
    // The days now differ by y alone: the same x gives today, a Sunday and a Wednesday.
    EXPECT_EQ(image.pixel(3, 12 * 20 + 3), Today);
    EXPECT_EQ(image.pixel(3, 13 * 20 + 3), Weekend);
    EXPECT_EQ(image.pixel(3, 2 * 20 + 3), DayRow);
    for (int i = 0; i < days.Count(); ++i)
        days.GetDay(i)->DiagramY = 0;
}

} // namespace
