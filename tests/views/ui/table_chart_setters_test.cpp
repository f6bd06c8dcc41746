/*
 * Calls setters on the chart, its display settings and the table coupling, then checks that the
 * value arrived in the ruler, the boxes, the document or the painted image. The tests share the
 * fixture TableCoupling under another name, with chart, table and document already connected. Two
 * of them detach the table or the document halfway to see what the same setter does alone; nothing
 * connects it again, so these steps come last in their test.
 */
#include "table_fixture.h"

#include "calendar/date_ruler_model.h"
#include "calendar/date_ruler_style.h"
#include "calendar/ui/date_ruler.h"
#include "foundation/color_table.h"
#include "foundation/ui/ph_scroll_box.h"
#include "views/ui/chart_display.h"

#include <QImage>

#include <optional>

namespace
{

using ChartSetters = TableCoupling;

TEST_F(ChartSetters, VisibleRulersGiveTheRulerItsRowsAndTellTheTablesHeader)
{
    // Empty until the callback runs, which tells "not called" apart from any height.
    std::optional<int> told;
    m_chart.OnDateRulerChanged = [&](int height) { told = height; };
    // The header height enters the number told: the ruler's height less these 30 and one more
    // pixel. A ruler 80 pixels high would tell 49.
    m_grid.SetFixedRowHeight(30);
    // Only the month, week and day rows are the ruler's to show; the set is kept whole.
    const TKX_DateRulerStyle rulers = drsM | drsD | drsHour;
    m_chart.Display().SetVisibleRulers(rulers);
    EXPECT_EQ(m_chart.Display().VisibleRulers(), rulers);
    // The hour row is dropped on the way to the ruler, which leaves two sections, month and day,
    // while the display still returns all three flags.
    EXPECT_EQ(m_chart.Ruler().Style(), TKX_DateRulerStyle(drsM | drsD));
    EXPECT_EQ(m_chart.Ruler().DateSections().Count(), 2);
    ASSERT_TRUE(told.has_value());
    EXPECT_EQ(*told, m_chart.Ruler().Height() - 31);

    // Without a table the ruler changes and nobody is told.
    m_chart.SetAdvStringGrid(nullptr);
    // Clears the height from the first call, which would otherwise look like a new message.
    told.reset();
    m_chart.Display().SetVisibleRulers(drsW);
    EXPECT_EQ(m_chart.Ruler().Style(), TKX_DateRulerStyle(drsW));
    EXPECT_FALSE(told.has_value());
}

TEST_F(ChartSetters, FlatReachesTheRuler)
{
    m_chart.Display().SetFlat(true);
    EXPECT_TRUE(m_chart.Display().Flat());
    EXPECT_TRUE(m_chart.Ruler().Flat());
    EXPECT_FALSE(m_chart.ScrollBox()->Flat()) << "no flat scroll bars on this platform";
    m_chart.Display().SetFlat(false);
    EXPECT_FALSE(m_chart.Ruler().Flat());
}

TEST_F(ChartSetters, TheDayColoursAndDateHintsReachTheRulerAndTheBoxes)
{
    TKX_ChartDisplay &display = m_chart.Display();
    // Pointers to the setter, the display's getter and the ruler's getter let one loop check each
    // colour along its whole way.
    struct Case {
        const char *name;
        void (TKX_ChartDisplay::*set)(TColor);
        TColor (TKX_ChartDisplay::*get)() const;
        TColor (TKX_DateRulerModel::*ruler)() const;
    };
    const Case cases[] = {
        {"weekend", &TKX_ChartDisplay::SetColorWeekend, &TKX_ChartDisplay::ColorWeekend,
         &TKX_DateRulerModel::ColorWeekend},
        {"bank holiday", &TKX_ChartDisplay::SetColorBankHoliday, &TKX_ChartDisplay::ColorBankHoliday,
         &TKX_DateRulerModel::ColorBankHoliday},
        {"information day", &TKX_ChartDisplay::SetColorInfoDay, &TKX_ChartDisplay::ColorInfoDay,
         &TKX_DateRulerModel::ColorInfoDay},
        {"company holiday", &TKX_ChartDisplay::SetColorHoliday, &TKX_ChartDisplay::ColorHoliday,
         &TKX_DateRulerModel::ColorHoliday},
    };
    // Raised before each use, so the cases get 0x102031 to 0x102034. With a colour of its own, no
    // case can pass on a value left by another.
    TColor color = 0x102030;
    for (const Case &c : cases) {
        (display.*c.set)(++color);
        EXPECT_EQ((display.*c.get)(), color) << c.name;
        EXPECT_EQ((m_chart.Ruler().*c.ruler)(), color) << c.name;
    }

    // Without date hints the ruler's and the chart's hints are shown for no time.
    display.SetShowDateHint(false);
    EXPECT_EQ(m_chart.DateRuler()->toolTipDuration(), 0);
    EXPECT_EQ(m_chart.PaintBox()->toolTipDuration(), 0);
    display.SetShowDateHint(true);
    // -1 is Qt's default, where the time shown depends on the length of the text.
    EXPECT_EQ(m_chart.DateRuler()->toolTipDuration(), -1);
    EXPECT_EQ(m_chart.PaintBox()->toolTipDuration(), -1);
}

TEST_F(ChartSetters, StartingAtWorkingHoursIsTheDocumentsOption)
{
    // Switched off first, so that the true below must come from the setter and not from a default.
    m_chart.SetStartAtWHours(false);
    EXPECT_FALSE(m_chart.StartAtWHours());
    EXPECT_FALSE(m_document.StartAtWHours);
    m_chart.SetStartAtWHours(true);
    EXPECT_TRUE(m_document.StartAtWHours);

    // Without a document only the chart keeps it.
    m_chart.SetBarDocument(nullptr);
    m_chart.SetStartAtWHours(false);
    EXPECT_FALSE(m_chart.StartAtWHours());
    // The detached document keeps the true it was last given, although the chart now says false.
    EXPECT_TRUE(m_document.StartAtWHours);
}

TEST_F(ChartSetters, ElapsedTimeIsPaintedOnlyWhenShown)
{
    // Friday 1 March lies before "now" (Monday 4 March): elapsed working time.
    m_chart.SetZoomFactor(40);
    m_chart.SetHorizontalScrollPosition(0);
    const TColor elapsed = 0x00FFFF;
    m_chart.Ruler().SetColorAbgelaufeneZeit(elapsed);
    // The scroll position is taken off because the image starts at the visible edge; 20 more
    // pixels move the point in from the day's left edge.
    const int x = m_document.DayList()->DateToPixel(false, Day(3, 1)) - m_chart.HorizontalScrollPosition() + 20;
    // Five pixels past three row heights: with rows of 20 that is 3 * 20 + 5 = 65.
    const int y = 3 * Layer(0).ActRowHeight() + 5;
    // Paints anew on each call, so a reading reflects the setting made just before it.
    const auto pixel = [&] {
        Paint();
        return m_chart.PaintBox()->PaintToImage().pixelColor(x, y);
    };
    // The hidden state is checked first, to show that nothing else paints this point in the
    // elapsed colour.
    m_chart.Display().SetShowElapsedTime(false);
    EXPECT_NE(pixel(), TColorToQColor(elapsed));
    m_chart.Display().SetShowElapsedTime(true);
    EXPECT_TRUE(m_chart.Display().ShowElapsedTime());
    EXPECT_EQ(pixel(), TColorToQColor(elapsed));
}

TEST_F(ChartSetters, TheCalendarFontSetsTheCanvasAndTheMeanCharacterWidth)
{
    Coupling().SetCalendarFont(QStringLiteral("Arial;14;clBlack;"));
    EXPECT_EQ(m_chart.CalendarFontText, QStringLiteral("Arial;14;clBlack;"));
    EXPECT_EQ(m_chart.PaintBox()->font().pointSize(), 14);
    // Kept before the second font overwrites it. Half the point size should about halve the scale;
    // the factor 1.5 leaves room for rounding.
    const double wide = m_document.ZoomScale;
    Coupling().SetCalendarFont(QStringLiteral("Arial;7;clBlack;"));
    EXPECT_GT(wide, m_document.ZoomScale * 1.5) << "the mean width grows with the font";
    // Needed beside the comparison above, which a scale of 0 for the small font would also pass.
    EXPECT_GT(m_document.ZoomScale, 0);
}

} // namespace
