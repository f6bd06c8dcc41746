// The printed time-space diagram of the road example: one page, the axes fitted to the printed
// dates and the route, the items where the way and the dates put them, cut at the diagram's edges.
#include "printing/printing_object.h"
#include "printing/time_space_page.h"

#include "document/bars/bar_node.h"
#include "document/plan/bar_document.h"
#include "document/planfile/plan_file_reader.h"
#include "document/profiles/formular_def.h"
#include "document/profiles/formular_list.h"
#include "document/profiles/profil_def.h"
#include "document/timespace/time_space_item.h"
#include "document/timespace/time_space_list.h"
#include "foundation/color_table.h"
#include "foundation/date_helpers.h"
#include "platform/page_writer.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QImage>

#include <cmath>

namespace {

constexpr double kTsPageDpi = 150;

class TimeSpacePageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_document.SetDataFolder(QStringLiteral(KORVINA_SOURCE_DIR "/data/SysData"));
        ASSERT_TRUE(TKX_PlanFileReader(m_document)
                        .LoadFromFile(QStringLiteral(KORVINA_SOURCE_DIR "/examples/zeitwege-ortsumgehung.kvd")));
        TKX_FormularList &forms = m_document.Profile().Formulars();
        ASSERT_EQ(forms.Count(), 2);
        ASSERT_EQ(forms.GetFormular(1)->FormularType(), 2);
        forms.SetActiveFormular(forms.GetFormular(1));
        m_printing.SetBarDocument(&m_document);
        m_sheet.Sheet = QSizeF(420, 297);
    }

    // Prints the dates on one page; the page's diagram, null when nothing was printed.
    const TKX_TimeSpacePage *RunPage(TDateTime from, TDateTime to)
    {
        m_printing.DruckVonDatum = from;
        m_printing.DruckBisDatum = to;
        if (!m_printing.Run(m_pages, m_sheet) || m_pages.PageCount() != 1)
            return nullptr;
        return m_printing.TimeSpacePage();
    }
    static TDateTime Day(int year, int month, int day) { return QDateToDateTime(QDate(year, month, day)); }

    TKX_TimeSpaceItem &ItemNamed(const QString &text)
    {
        TKX_TimeSpaceList &list = m_document.TimeSpaceItems();
        for (int i = 0; i < list.Count(); ++i)
            if (list.GetItem(i)->Text() == text)
                return *list.GetItem(i);
        ADD_FAILURE() << text.toStdString();
        return *list.GetItem(0);
    }

    QRgb PixelAt(const QImage &image, double xMm, double yMm) const
    {
        return image.pixel(int(xMm / 25.4 * kTsPageDpi), int(yMm / 25.4 * kTsPageDpi));
    }

    TKX_BarDocument m_document;
    TKX_PrintingObject m_printing;
    TKX_SheetFrame m_sheet;
    TKX_PageWriter m_pages;
};

// The plan's whole period on A3: one page whose time axis runs from the plan's first day to its
// last (1 January to 28 December, 362 days) from under the way axis to the section's bottom, and
// whose way axis spans the route from 0 to 6.4 km between the time axis and the right margin.
TEST_F(TimeSpacePageTest, ThePlansPeriodFillsTheDiagramFromTheRouteStartToItsEnd)
{
    const TKX_TimeSpacePage *page = RunPage(m_document.ProjectStart(), m_document.ProjectEnd());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->DayCount(), 362);
    EXPECT_EQ(page->WindowFrom, 0);
    EXPECT_EQ(page->WindowTo, 0);
    const QRectF diagram = page->DiagramRect();
    EXPECT_NEAR(diagram.right(), 410, 1e-9);
    EXPECT_NEAR(diagram.bottom(), m_printing.PageFrame().SectionBottom, 1e-9);
    EXPECT_NEAR(page->WayToMm(0), diagram.left(), 1e-9);
    EXPECT_NEAR(page->WayToMm(6.4), diagram.right(), 1e-9);
    EXPECT_NEAR(page->DateToMm(false, Day(2025, 1, 1)), diagram.top(), 1e-9);
    EXPECT_NEAR(page->DateToMm(true, Day(2025, 12, 28)), diagram.bottom(), 1e-9);
    ASSERT_EQ(page->Way.Ticks().size(), 33u); // every 0.2 km

    // The site set-up fills the route in its first week; the culvert stands at km 1.8 - 1.9.
    const QImage image = m_pages.RenderImage(0, kTsPageDpi);
    QDir().mkpath(QStringLiteral("screens"));
    image.save(QStringLiteral("screens/time_space_page_year.png"));
    const double dayHeight = diagram.height() / 362;
    const TKX_TimeSpaceItem &setUp = ItemNamed(QStringLiteral("Baustelleneinrichtung"));
    EXPECT_EQ(PixelAt(image, page->WayToMm(3.3), page->DateToMm(false, Day(2025, 3, 5)) + dayHeight / 2),
              TColorToQColor(setUp.Bar()->Color).rgb());
    const TKX_TimeSpaceItem &culvert = ItemNamed(QStringLiteral("Durchlass DN 1200 bei km 1,850"));
    EXPECT_EQ(PixelAt(image, page->WayToMm(1.85), page->DateToMm(false, Day(2025, 4, 10)) + dayHeight / 2),
              TColorToQColor(culvert.Bar()->Color).rgb());
    // Saturday 8 March has nothing to do: the weekend's colour across the diagram; Tuesday
    // 11 March is white where no work is.
    EXPECT_EQ(PixelAt(image, page->WayToMm(3.3), page->DateToMm(false, Day(2025, 3, 8)) + dayHeight / 2),
              TColorToQColor(m_printing.ColorWeekend).rgb());
    EXPECT_EQ(PixelAt(image, page->WayToMm(4.5), page->DateToMm(false, Day(2025, 3, 11)) + dayHeight / 2),
              qRgb(255, 255, 255));
}

// A narrower range sets the time axis window: April only gives 30 rows from 1 April down, the
// earthworks that started in March are cut at the diagram's top edge, and the items keep the
// layout the screen gave them.
TEST_F(TimeSpacePageTest, ANarrowerRangeWindowsTheTimeAxisAndCutsTheItemsAtItsTop)
{
    TKX_TimeSpaceItem &earthworks = ItemNamed(QStringLiteral("Erdbau Los 1 (km 0,0 - 3,2)"));
    earthworks.Rect = QRectF(1, 2, 3, 4);
    const TKX_TimeSpacePage *page = RunPage(Day(2025, 4, 1), Day(2025, 4, 30));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->DayCount(), 30);
    EXPECT_EQ(page->WindowFrom, Day(2025, 4, 1));
    EXPECT_EQ(page->WindowTo, Day(2025, 4, 30));
    const QRectF diagram = page->DiagramRect();
    EXPECT_NEAR(page->DateToMm(false, Day(2025, 4, 1)), diagram.top(), 1e-9);
    EXPECT_NEAR(page->DateToMm(true, Day(2025, 4, 30)), diagram.bottom(), 1e-9);
    EXPECT_EQ(earthworks.Rect, QRectF(1, 2, 3, 4));

    // Above the diagram's top the way axis is white where the earthworks would reach up into it.
    const QImage image = m_pages.RenderImage(0, kTsPageDpi);
    // For a person to look at.
    QDir().mkpath(QStringLiteral("screens"));
    image.save(QStringLiteral("screens/time_space_page_april.png"));
    const QRgb fill = TColorToQColor(earthworks.Bar()->Color).rgb();
    EXPECT_EQ(PixelAt(image, page->WayToMm(0.1), diagram.top() + 1), fill);
    EXPECT_NE(PixelAt(image, page->WayToMm(0.1), diagram.top() - 1), fill);
}

// A range of one day gives that day the whole height below the way axis; the chainage asked for
// replaces the plan's route on the way axis.
TEST_F(TimeSpacePageTest, OneDayTakesTheWholeHeightAndTheAskedChainageTheWidth)
{
    m_printing.WayStart = 2;
    m_printing.WayEnd = 4;
    const TKX_TimeSpacePage *page = RunPage(Day(2025, 5, 5), Day(2025, 5, 5));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->DayCount(), 1);
    const QRectF diagram = page->DiagramRect();
    EXPECT_NEAR(diagram.bottom(), m_printing.PageFrame().SectionBottom, 1e-9);
    EXPECT_NEAR(page->DateToMm(true, Day(2025, 5, 5)) - page->DateToMm(false, Day(2025, 5, 5)), diagram.height(),
                1e-9);
    EXPECT_NEAR(page->WayToMm(2), diagram.left(), 1e-9);
    EXPECT_NEAR(page->WayToMm(4), diagram.right(), 1e-9);
}

} // namespace
