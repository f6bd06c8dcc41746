/*
 * Draws a date ruler under a fixed clock and reads single pixels from the grabbed image, where the
 * colour tells how a day or hour cell was classed. The model first gets its calendar, chart,
 * period, day width and style, and the widget's height follows from the style. After that only the
 * model's scroll position, style and day width change, and fresh grabs show that the widget keeps
 * up.
 */
#include "calendar/calendar_file.h"
#include "calendar/date_ruler_host.h"
#include "calendar/date_ruler_model.h"
#include "calendar/ui/date_ruler.h"
#include "foundation/clock.h"
#include "foundation/date_helpers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QSignalSpy>
#include <QTest>

namespace
{

struct Document : TKX_RulerDocument {
    void ApplyRulerPeriod(TDateTime, TDateTime) override {}
    void DeleteDateBookmarksOutsidePeriod() override {}
};

struct Chart : TKX_RulerChart {
    TKX_RulerDocument *RulerDocument() const override { return document; }
    void RulerDaysRebuilt() override {}
    TKX_RulerDocument *document = nullptr;
};

TEST(DateRulerWidget, ShowsAFewWeeksAndFollowsItsRows)
{
    TKX_FixedClock clock(EncodeDateTime(2026, 12, 12, 9, 0, 0));
    TKX_ClockScope scope(&clock);
    TKX_CalendarFile calendar;
    calendar.SetWeekend(71);
    calendar.Holidays().SetDayKindRange(QStringLiteral("F"), QStringLiteral("Weihnachten"),
                                        EncodeDate(2026, 12, 25), EncodeDate(2026, 12, 26));
    Document document;
    Chart chart;
    chart.document = &document;

    TKX_DateRuler widget;
    TKX_DateRulerModel &ruler = widget.Ruler();
    ruler.SetCalendar(calendar);
    ruler.SetChart(&chart);
    // 30 November 2026 is a Monday and becomes day 0; up to 10 January that makes 42 days, hence
    // the width 28 * 42.
    ruler.SetDateStart(EncodeDate(2026, 11, 30));
    ruler.SetDateEnd(EncodeDate(2027, 1, 10));
    ruler.SetDayWidth(28);
    ruler.SetStyle(drsM | drsW | drsD);
    EXPECT_EQ(widget.height(), 90);
    widget.resize(28 * 42, widget.height());
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));

    QImage image = widget.grab().toImage();
    // The three bands are 30 pixels each, so y = 63 lies in the lowest one, the days.
    ASSERT_EQ(image.height(), 90);
    // Today, a Saturday, in the today colour; the Sunday after it in the weekend colour.
    EXPECT_EQ(image.pixel(12 * 28 + 3, 63), qRgb(0xFF, 0x98, 0x66));
    EXPECT_EQ(image.pixel(13 * 28 + 3, 63), qRgb(0xC0, 0xC0, 0xC0));
    // Day 25 is Friday 25 December, so the red comes from the holiday entry and not from the
    // weekend.
    EXPECT_EQ(image.pixel(25 * 28 + 3, 63), qRgb(0xFF, 0, 0));
    EXPECT_TRUE(image.save(QDir::current().filePath(QStringLiteral("date_ruler_weeks.png"))));

    // Scrolling by two weeks moves today to the third day shown.
    ruler.SetScrollBarPos(10 * 28);
    image = widget.grab().toImage();
    EXPECT_EQ(image.pixel(2 * 28 + 3, 63), qRgb(0xFF, 0x98, 0x66));

    // Its mouse reaches the chart as paint-box signals.
    QSignalSpy down(&widget, &TFlickerFreePaintBox::OnMouseDown);
    QTest::mouseClick(&widget, Qt::LeftButton, Qt::NoModifier, QPoint(50, 70));
    EXPECT_EQ(down.count(), 1);

    ruler.SetStyle(drsD);
    EXPECT_EQ(widget.height(), 30);

    // Hours: a Friday, the weekend and Monday at 120 pixels a day, the lunch hour not working.
    ruler.SetStyle(drsD | drsHour);
    ruler.SetDayWidth(120);
    ruler.SetScrollBarPos(4 * 120);
    widget.resize(4 * 120, widget.height());
    image = widget.grab().toImage();
    // A day's 120 pixels cover the nine hours from 8:00 to 17:00, so 12:00 starts at 4 * 120 / 9 =
    // 53.
    EXPECT_EQ(image.pixel(4 * 120 / 9 + 2, 33), qRgb(0xC0, 0xC0, 0xC0)); // Friday 12:00
    EXPECT_EQ(image.pixel(2, 33), qRgb(0x39, 0xAD, 0xC6));                // Friday 8:00
    EXPECT_TRUE(image.save(QDir::current().filePath(QStringLiteral("date_ruler_hours.png"))));
}

} // namespace
