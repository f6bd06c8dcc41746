/*
 * Checks that a document and a chart, once bound, act as one: zoom, ruler period, day list and
 * active layer set on one side are read back on the other. The fixture supplies both already
 * bound, and SetBarDocument rebinds or, given nullptr, releases them. Later tests use that pair to
 * check how rows map to grid rows, how day and slot rectangles follow zoom and scroll, and where
 * text ink lands. The last one follows debug texts from the paint box to the chart's callback.
 */
#include "chart_fixture.h"

#include "calendar/day_node.h"
#include "document/charthost/chart_host.h"
#include "foundation/font.h"
#include "views/ui/chart_display.h"
#include "views/ui/chart_painter.h"
#include "views/ui/chart_row_map.h"
#include "views/ui/chart_time_grid.h"
#include "views/ui/chart_zoom.h"

#include <QImage>
#include <QPainter>

#include <utility>
#include <vector>

namespace
{
// Adds nothing to ChartFixture but a suite name. GoogleTest builds a fresh fixture for each test,
// so hidden rows, zoom and rebinding don't carry over.
class ChartBinding : public ChartFixture
{
};
} // namespace

TEST_F(ChartBinding, TheDocumentTalksToTheChart)
{
    EXPECT_TRUE(m_document.Chart().IsBound());
    // Addresses are compared, so the document must hold the chart's own host and not an equal one;
    // the day list below is shared in the same way.
    EXPECT_EQ(&m_document.Chart(), &m_chart.Host());
    EXPECT_EQ(m_chart.Ruler().DayList(), m_document.DayList());
    EXPECT_EQ(m_document.ProjectStart(), Day(3, 1));
    EXPECT_EQ(m_document.ProjectEnd(), Day(12, 31));
    EXPECT_EQ(m_chart.Rows().ActiveLayer(), &Layer(0));
    // The document's zoom request reaches the chart.
    m_document.Chart().Canvas().SetZoomFactor(30);
    EXPECT_DOUBLE_EQ(m_chart.TimeGrid().ZoomFactor(), 30);
    // The document's side answers an optional, so the chart's style is wrapped and an empty answer
    // fails the comparison.
    EXPECT_EQ(m_document.Chart().Canvas().RulerStyle(),
              std::optional<TKX_DateRulerStyle>(m_chart.Ruler().Style()));

    // The bars draw the chart's check mark for a completed milestone.
    const QImage *check = m_document.Chart().Canvas().CompletedMilestonePicture();
    ASSERT_NE(check, nullptr);
    EXPECT_FALSE(check->isNull());

    // A changed ruler period becomes the plan's frame.
    m_chart.Ruler().SetDateEnd(Day(11, 29));
    EXPECT_EQ(m_document.ProjectEnd(), Day(11, 29));

    m_chart.SetBarDocument(nullptr);
    EXPECT_FALSE(m_document.Chart().IsBound());
    EXPECT_EQ(m_chart.Rows().ActiveLayer(), nullptr);
}

TEST_F(ChartBinding, HidingTheActiveLayerActivatesTheFirstVisibleOneWithAndWithoutAChart)
{
    // The second pass runs with no chart bound, which shows that the choice of a new active layer
    // is made by the document itself.
    for (const bool withChart : {true, false}) {
        TKX_BarDocument document;
        m_chart.SetBarDocument(withChart ? &document : nullptr);
        TKX_CalendarLayer &first = *document.Layers().GetItem(0);
        TKX_CalendarLayer &second = *document.Layers().GetItem(1);
        second.SetActive(true);
        ASSERT_TRUE(second.Active()) << withChart;
        second.SetVisible(false);
        EXPECT_TRUE(first.Active()) << withChart;
        EXPECT_FALSE(second.Active()) << withChart;
        EXPECT_EQ(m_chart.Rows().ActiveLayer(), withChart ? &first : nullptr) << withChart;
        // The document ends with this pass while m_chart lives on, so the binding is dropped
        // first.
        m_chart.SetBarDocument(nullptr);
    }
}

TEST_F(ChartBinding, BindingActivatesTheWorkingLayer)
{
    TKX_BarDocument other;
    other.Layers().GetItem(1)->SetActive(true);
    // Layer 1 has to be active beforehand, or the checks after binding would pass without binding
    // having changed anything.
    ASSERT_TRUE(other.Layers().GetItem(1)->Active());
    m_chart.SetBarDocument(&other);
    EXPECT_TRUE(other.Layers().GetItem(0)->Active());
    EXPECT_FALSE(other.Layers().GetItem(1)->Active());
    EXPECT_EQ(m_chart.Rows().ActiveLayer(), other.Layers().GetItem(0));
    EXPECT_FALSE(m_document.Chart().IsBound()) << "the previous document lost its chart";
    m_chart.SetBarDocument(nullptr);
}

TEST_F(ChartBinding, RowMappingIsTheDocumentsRule)
{
    const int third = m_document.Layers().AddLayer(
        {.Caption = QStringLiteral("Haupt"), .Color = 0xFFFFFF, .ParentId = 0, .Category = latMainLayer});
    Layer(1).SetVisible(false);
    // Three layers, the middle one hidden: document row 4 on layer 2 is table row 2 x 3 + 1 + 1.
    EXPECT_EQ(m_chart.Rows().GridRowOf(4, third), 8);
    // Two layers are visible, so grid rows 7 and 8 are the two lines of document row 4: (7 - 1) /
    // 2 + 1 and (8 - 1) / 2 + 1 both give 4 in whole numbers.
    EXPECT_EQ(m_chart.Rows().DocumentRowOf(7), 4);
    EXPECT_EQ(m_chart.Rows().DocumentRowOf(8), 4);
    EXPECT_EQ(m_chart.Rows().DocumentRowOf(0), 0);
    // Layer 1 is hidden here but still asked for, so chart and document must agree on its answer
    // too.
    for (int r : {1, 3, 17})
        for (int layer : {0, 1, third})
            EXPECT_EQ(m_chart.Rows().GridRowOf(r, layer), m_document.GridRowOf(r, layer)) << r << "/" << layer;
    // The visible rows of the active layer count from the top.
    Layer(0).GetRow(2)->SetVisible(false);
    EXPECT_EQ(m_chart.Rows().GridRowOfVisibleRow(0), 1);
    // With row 2 hidden, the second visible row is row 3.
    EXPECT_EQ(m_chart.Rows().GridRowOfVisibleRow(2), m_chart.Rows().GridRowOf(3, 0));
    m_chart.SetTopGridRow(m_chart.Rows().GridRowOf(4, 0));
    // Rows 1, 3 and 4 are visible down to the top row, so the count includes the top row itself
    // and skips row 2.
    EXPECT_EQ(m_chart.Rows().VisibleRowsToTop(), 3);
}

TEST_F(ChartBinding, SlotRectanglesStartAtTheFirstShownSlot)
{
    m_chart.Zoom().ZoomQuarterHours();
    const TKX_DayList &days = *m_document.DayList();
    const TKX_DayNode &day = *days.GetDay(days.IndexOfDate(Day(3, 4)));
    // Read after the zoom, because zooming moves the scroll position.
    const int scroll = m_chart.HorizontalScrollPosition();
    QRect dayRect;
    m_chart.Painter().DayRect(day, scroll, dayRect);
    EXPECT_EQ(dayRect.left(), int(std::lround(day.X - scroll)));
    // The right edge is rounded once from the full sum. With a left of 10.4 and a width of 12.3 it
    // is 23, where rounding each part first would give 22.
    EXPECT_EQ(dayRect.right(), int(std::lround(day.X - scroll + day.Width)));

    const int first = m_chart.TimeGrid().FirstShownSlot(day, tuQuarterHour);
    // Starts out non-null, so the null result below proves that SlotRect cleared it instead of
    // leaving it untouched.
    QRect rect(1, 2, 3, 4);
    m_chart.Painter().SlotRect(day, first, rect, tuQuarterHour, scroll);
    EXPECT_TRUE(rect.isNull()) << "the first working quarter hour has no rectangle";
    // Slot first + 1 is the one that begins at the day's left edge and ends one u-th of the day's
    // width further on.
    m_chart.Painter().SlotRect(day, first + 1, rect, tuQuarterHour, scroll);
    EXPECT_EQ(rect.left(), dayRect.left());
    const int u = m_chart.TimeGrid().SlotsPerDay(day, tuQuarterHour);
    EXPECT_EQ(rect.right(), int(std::lround(day.X - scroll + day.Width / u)));
    // The first slot counts as shown even though it has no rectangle, so the two answers can't
    // stand in for each other.
    EXPECT_TRUE(m_chart.TimeGrid().IsShownSlot(day, first, tuQuarterHour));
    EXPECT_FALSE(m_chart.TimeGrid().IsShownSlot(day, first - 1, tuQuarterHour));
    // Whole days of 24 hours when non-working hours are shown.
    m_chart.Display().SetShowNonWorkingHours(true);
    EXPECT_EQ(m_chart.TimeGrid().SlotsPerDay(day, tuHour), 24);
}

TEST_F(ChartBinding, RichAndPlainTextsAreDrawnInsideTheirRectangle)
{
    for (const QString &text :
         {QStringLiteral("Hallo Welt"),
          QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Hallo \\b Welt\\b0\\par}")}) {
        QImage image(200, 60, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        m_chart.Measuring().DrawRichText(text, painter, QRect(50, 10, 100, 40));
        // Painting has to be finished before the pixels are read.
        painter.end();
        bool inside = false;
        bool outside = false;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixel(x, y) == qRgb(255, 255, 255))
                    continue;
                // The rectangle covers x 50 to 149 and y 10 to 49. Taking 2 pixels off each side
                // leaves x 52 to 147 and y 12 to 47, so ink in that border counts as outside.
                const bool in = x >= 52 && x < 148 && y >= 12 && y < 48;
                (in ? inside : outside) = true;
            }
        // Without this check a text that was never drawn would pass, since a blank image has no
        // ink outside either.
        EXPECT_TRUE(inside) << text.toStdString();
        EXPECT_FALSE(outside) << text.toStdString();
    }
    // Text metrics on the chart's canvas.
    EXPECT_GT(m_chart.Measuring().CanvasTextWidth(QStringLiteral("Hallo")), 0);
    // Measured before the bold style is set on the canvas, as the baseline for the next
    // comparison. Only relations are tested, because exact widths depend on the installed fonts.
    const int plain = m_chart.Measuring().CanvasTextWidth(QStringLiteral("Hallo Welt"));
    m_chart.Measuring().SetCanvasFontStyle(fsBold);
    EXPECT_GT(m_chart.Measuring().CanvasTextWidth(QStringLiteral("Hallo Welt")), plain);
    EXPECT_GT(m_chart.Measuring().CanvasTextHeight(QStringLiteral("Hallo"), QFont(QStringLiteral("Arial"), 20)),
              m_chart.Measuring().CanvasTextHeight(QStringLiteral("Hallo"), QFont(QStringLiteral("Arial"), 8)));
}

TEST_F(ChartBinding, ThePaintBoxsDebugTextsReachDebugProcInColumnZero)
{
    // Without a DebugProc the text goes nowhere and nothing else happens.
    m_chart.PaintBox()->DebugText(QStringLiteral("ohne Empfänger"));
    std::vector<std::pair<int, QString>> received;
    m_chart.DebugProc = [&](int column, const QString &text) { received.emplace_back(column, text); };
    m_chart.PaintBox()->DebugText(QStringLiteral("Zeichnen: 12 ms"));
    m_chart.PaintBox()->DebugText(QString());
    // Two entries mean that the text sent before the callback was set isn't delivered later and
    // that an empty text is still passed on. The assertion also guards the indexing below.
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].first, 0);
    EXPECT_EQ(received[0].second, QStringLiteral("Zeichnen: 12 ms"));
    EXPECT_EQ(received[1].first, 0);
    EXPECT_EQ(received[1].second, QString());
}
