#include "chart_fixture.h"

#include "calendar/day_node.h"
#include "document/annotations/label_list.h"
#include "document/annotations/plan_annotations.h"
#include "document/bars/bar_text_list.h"
#include "document/annotations/shape_list.h"
#include "document/charthost/chart_canvas.h"
#include "document/charthost/chart_interaction.h"
#include "document/plan/col_book_list.h"
#include "foundation/color_shading.h"
#include "foundation/color_table.h"
#include "foundation/ui/ph_scroll_box.h"
#include "views/grid_line.h"
#include "views/ui/chart_display.h"
#include "views/ui/chart_input_state.h"
#include "views/ui/chart_painter.h"
#include "views/ui/chart_zoom.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QTest>

#include <cmath>
#include <functional>

namespace
{
class ChartPaint : public ChartFixture
{
protected:
    ChartPaint()
    {
        // The target/actual layer shown below the working layer.
        Layer(1).SetVisible(true);
        m_chart.Zoom().ZoomDays();
        NewBar(0, 1, Day(3, 4), 4);
        NewBar(0, 2, Day(3, 11), 5);
        NewBar(0, 3, Day(3, 18), 3);
        NewBar(1, 1, Day(3, 5), 4);
        NewBar(1, 2, Day(3, 12), 6);
        m_document.ColBookMarks().AddBookmark(QStringLiteral("Abnahme"), RGBColor(0, 160, 0), Day(3, 14),
                                              Day(3, 14), false);
        m_chart.Canvas().MarkCriticalChain(true);
        m_chart.UpdateScrollBars();
        m_chart.Zoom().ShowPeriodStart();
    }

    // A pixel of the paint box in the middle of a day, at a y position.
    QRgb DayPixel(const QImage &image, TDateTime date, int y) const
    {
        const TKX_DayList &days = *m_document.DayList();
        const TKX_DayNode &day = *days.GetDay(days.IndexOfDate(date));
        const int x = int(day.X + day.Width / 2) - m_chart.HorizontalScrollPosition();
        return image.pixel(x, y);
    }

    // A y position in an empty row below the bars.
    int EmptyY() const { return Layer(0).GetRow(6)->TopOffset + 3 - m_chart.TopRowOffset(); }
};
} // namespace

TEST_F(ChartPaint, DaysAreShadedByKindAndTodayIsMarked)
{
    const QImage image = m_chart.PaintBox()->PaintToImage();
    const int y = EmptyY();
    EXPECT_EQ(DayPixel(image, Day(3, 9), y), TColorToQColor(m_chart.Display().ColorWeekend()).rgb())
        << "Saturday";
    EXPECT_EQ(DayPixel(image, Day(3, 10), y), TColorToQColor(m_chart.Display().ColorWeekend()).rgb())
        << "Sunday";
    EXPECT_EQ(DayPixel(image, Day(3, 8), y), TColorToQColor(m_chart.Display().ColorBankHoliday()).rgb())
        << "holiday";
    EXPECT_EQ(DayPixel(image, Day(3, 4), y), TColorToQColor(m_chart.Ruler().ColorToday()).rgb()) << "today";
    EXPECT_EQ(DayPixel(image, Day(3, 14), y), qRgb(0, 160, 0)) << "column bookmark";
    EXPECT_EQ(DayPixel(image, Day(3, 13), y), TColorToQColor(m_chart.Display().ChartColor()).rgb())
        << "working day";

    // Switched off, the days stay in the chart's colour.
    m_chart.Display().SetShowNonWorkingDays(false);
    m_chart.Display().SetShowToday(false);
    const QImage plain = m_chart.PaintBox()->PaintToImage();
    EXPECT_EQ(DayPixel(plain, Day(3, 9), y), TColorToQColor(m_chart.Display().ChartColor()).rgb());
    EXPECT_EQ(DayPixel(plain, Day(3, 4), y), TColorToQColor(m_chart.Display().ChartColor()).rgb());
}

TEST_F(ChartPaint, BoldLayerLineLiesUnderEveryDocumentRow)
{
    m_chart.Display().RowLine().Pen.setColor(Qt::blue);
    const QImage image = m_chart.PaintBox()->PaintToImage();
    const QRgb bold = m_chart.Display().BoldLayerLine().Pen.color().rgb();
    for (int r : {4, 5, 6}) {
        const int bottom = Layer(1).GetRow(r)->GetBottom() - m_chart.TopRowOffset();
        EXPECT_EQ(DayPixel(image, Day(3, 13), bottom), bold) << r;
        // Under the working layer's row of the same document row only the row line.
        const int middle = Layer(0).GetRow(r)->GetBottom() - m_chart.TopRowOffset();
        EXPECT_EQ(DayPixel(image, Day(3, 13), middle), qRgb(0, 0, 255)) << r;
    }
    // One visible layer with the row line hidden: the bold line, one pixel wide, under every row.
    Layer(1).SetVisible(false);
    m_chart.Display().RowLine().SetVisible(false);
    const QImage single = m_chart.PaintBox()->PaintToImage();
    const int bottom = Layer(0).GetRow(5)->GetBottom() - m_chart.TopRowOffset();
    EXPECT_EQ(DayPixel(single, Day(3, 13), bottom), bold);
    EXPECT_EQ(m_chart.Display().BoldLayerLine().Pen.width(), 1);
}

// The areas asked to be repainted while held are painted once, at the last release, all of them.
TEST_F(ChartPaint, HeldAreasArePaintedTogetherAtTheLastRelease)
{
    struct PaintSpy : QObject {
        std::vector<QRegion> Regions;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                Regions.push_back(static_cast<QPaintEvent *>(event)->region());
            return false;
        }
    } spy;
    QCoreApplication::processEvents();
    m_chart.PaintBox()->installEventFilter(&spy);
    const QRect first(10, 10, 20, 5);
    const QRect second(100, 50, 10, 10);
    m_chart.HoldAreaInvalidation();
    m_chart.HoldAreaInvalidation();
    m_chart.InvalidateArea(first);
    m_chart.ReleaseAreaInvalidation();
    m_chart.InvalidateArea(second);
    QCoreApplication::processEvents();
    EXPECT_TRUE(spy.Regions.empty()) << "still held once";
    m_chart.ReleaseAreaInvalidation();
    QCoreApplication::processEvents();
    ASSERT_EQ(spy.Regions.size(), 1u);
    EXPECT_TRUE(spy.Regions[0].contains(first));
    EXPECT_TRUE(spy.Regions[0].contains(second));
    // Released once more than held: an area asked for is painted at once.
    m_chart.ReleaseAreaInvalidation();
    m_chart.InvalidateArea(first);
    QCoreApplication::processEvents();
    ASSERT_EQ(spy.Regions.size(), 2u);
    EXPECT_TRUE(spy.Regions[1].contains(first));
    m_chart.PaintBox()->removeEventFilter(&spy);
}

TEST_F(ChartPaint, PaintingLeavesTheScrollRangesAlone)
{
    const int max = m_chart.ScrollBox()->VertScrollBar().Max();
    m_chart.ScrollBox()->VertScrollBar().SetMax(max + 7);
    m_chart.PaintBox()->PaintToImage();
    EXPECT_EQ(m_chart.ScrollBox()->VertScrollBar().Max(), max + 7);
    m_chart.UpdateScrollBars();
    EXPECT_EQ(m_chart.ScrollBox()->VertScrollBar().Max(), max);
}

TEST_F(ChartPaint, PaintEventsFireInOrder)
{
    std::vector<TKX_PaintState> states;
    m_chart.OnPaint = [&](TKX_PaintState state) { states.push_back(state); };
    m_chart.Display().SetStandardPaintMode(true);
    m_chart.PaintBox()->PaintToImage();
    EXPECT_EQ(states, (std::vector<TKX_PaintState>{gpsBeforePaint, gpsBeforeLines, gpsAfterPaint}));
    states.clear();
    m_chart.Display().SetStandardPaintMode(false);
    m_chart.PaintBox()->PaintToImage();
    EXPECT_EQ(states, (std::vector<TKX_PaintState>{gpsBeforePaint, gpsAfterPaint}));
    // Without layers only the after-paint event.
    m_document.Layers().ClearLayers();
    states.clear();
    m_chart.PaintBox()->PaintToImage();
    EXPECT_EQ(states, (std::vector<TKX_PaintState>{gpsAfterPaint}));
}

TEST_F(ChartPaint, ScreenshotOfASmallPlan)
{
    // The whole chart: ruler, two layers, weekends, the holiday, today, a column bookmark.
    const QImage shot = m_chart.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    const QString folder = QStringLiteral(KORVINA_SCREENS_DIR);
    QDir().mkpath(folder);
    EXPECT_TRUE(shot.save(folder + QStringLiteral("/bar_calendar.png")));
    EXPECT_EQ(shot.size(), m_chart.size());

    // The picture shows the plan: every bar of the working layer fills the rectangle the
    // document gives it, and the day beside it in the same row is free.
    const QPoint box = m_chart.PaintBox()->mapTo(&m_chart, QPoint(0, 0));
    const int scroll = m_chart.HorizontalScrollPosition();
    const TKX_DayList &days = *m_document.DayList();
    int probed = 0;
    for (const auto &bar : Layer(0).Bars()) {
        SCOPED_TRACE(bar->Row);
        const QRect rect(
            QPoint(days.DateToPixel(false, bar->StartDate) - scroll, bar->Geometry.BarRect.top()),
            QPoint(days.DateToPixel(true, bar->EndDate) - scroll, bar->Geometry.BarRect.bottom()));
        ASSERT_GT(rect.width(), 10);
        ASSERT_GT(rect.height(), 4);
        const QRgb fill = shot.pixel(box + rect.center());
        EXPECT_NE(fill, shot.pixel(box + QPoint(rect.left() - 6, rect.center().y()))) << "left of the bar";
        EXPECT_NE(fill, shot.pixel(box + QPoint(rect.right() + 6, rect.center().y()))) << "right of the bar";
        EXPECT_NE(fill, shot.pixel(box + QPoint(rect.center().x(), rect.top() - 3))) << "above the bar";
        EXPECT_EQ(shot.pixel(box + QPoint(rect.left() + 3, rect.center().y())), fill) << "the bar's start";
        EXPECT_EQ(shot.pixel(box + QPoint(rect.right() - 3, rect.center().y())), fill) << "the bar's end";
        EXPECT_EQ(fill, TColorToQColor(bar->Color).rgb());
        ++probed;
    }
    EXPECT_EQ(probed, 3);
}

TEST_F(ChartPaint, TheShapeFramePreviewsWholeDaysAndRows)
{
    QWidget *box = m_chart.PaintBox();
    const QPoint from = PointOf(Day(3, 19), *Layer(0).GetRow(4), 5);
    const QPoint to = PointOf(Day(3, 21), *Layer(0).GetRow(6), 5);
    m_chart.Input().Mode = TKX_ChartEditMode::ShapeTool;
    QTest::mousePress(box, Qt::LeftButton, Qt::NoModifier, from);
    ASSERT_EQ(m_chart.Input().EditMode(), TKX_ChartEditMode::ShapeFrame);
    QMouseEvent move(QEvent::MouseMove, to, box->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box, &move);
    const QImage image = m_chart.PaintBox()->PaintToImage();
    const QRgb preview = TColorToQColor(LightenColor(m_document.Annotations().Shapes().DefaultColor, 90)).rgb();
    // From the pressed row's top on the first layer to the lower row's bottom on the last one,
    // over the whole first and last day, although the frame starts and ends inside them.
    const int top = Layer(0).GetRow(4)->TopOffset - m_chart.TopRowOffset();
    const int bottom = Layer(1).GetRow(6)->GetBottom() - m_chart.TopRowOffset();
    EXPECT_EQ(DayPixel(image, Day(3, 19), top + 1), preview);
    EXPECT_EQ(DayPixel(image, Day(3, 21), bottom - 1), preview);
    EXPECT_EQ(image.pixel(from.x() - 4, top + 2), preview) << "the first day's left part";
    EXPECT_NE(DayPixel(image, Day(3, 22), top + 2), preview);
    EXPECT_NE(DayPixel(image, Day(3, 20), top - 3), preview);
    QTest::mouseRelease(box, Qt::LeftButton, Qt::NoModifier, to);
}

// A damaged plan's day width of a trillion pixels puts the bar's start and end at the pixel
// limit, on one pixel: the hour it is widened by stops at the limit as well.
TEST_F(ChartPaint, ABarOnOnePixelAtThePixelLimitIsWidenedByAnHourHeldToIt)
{
    TKX_BarNode *bar = Layer(0).GetRow(2)->GetMainBar();
    ASSERT_NE(bar, nullptr);
    m_document.DayList()->SetDayWidth(1e12);
    ASSERT_TRUE(bar->PlaceOnScreen(false));
    constexpr int limit = 1 << 29;
    EXPECT_EQ(bar->Geometry.BarRect.left(), -limit);
    EXPECT_EQ(bar->Geometry.BarRect.right(), 0);
}

namespace
{
// The chart painted over its kept background, and painted anew with nothing kept: the picture
// the kept background must give to the pixel.
struct KeptAndFresh {
    QImage Kept;
    bool Copied = false;
    // Only what the paint before drew over the background was copied.
    bool InPart = false;
    QImage Fresh;
};

KeptAndFresh PaintKeptAndFresh(TKX_BarCalendar &chart)
{
    KeptAndFresh result;
    result.Kept = chart.PaintBox()->PaintToImage().copy();
    result.Copied = chart.Painter().BackgroundCopied();
    result.InPart = chart.Painter().BackgroundRestoredInPart();
    chart.Painter().SetKeepBackground(false);
    result.Fresh = chart.PaintBox()->PaintToImage().copy();
    chart.Painter().SetKeepBackground(true);
    // Kept again for the next change: the second paint of a background keeps it.
    chart.PaintBox()->PaintToImage();
    chart.PaintBox()->PaintToImage();
    return result;
}
} // namespace

// A selected bar moved with its successor and back: bars and link are painted over the kept
// background, and the picture is the one a full repaint gives.
TEST_F(ChartPaint, AMoveIsPaintedOverTheKeptBackgroundAsAFullRepaintPaintsIt)
{
    TKX_BarNode *moved = Layer(0).Bars().GetItem(1);
    TKX_BarNode *successor = Layer(0).Bars().GetItem(2);
    ASSERT_NE(m_document.Links().CreateLink(moved, successor, ltEndStart, 0), nullptr);
    moved->SetSelected(true);
    Paint();
    // The first recalculation binds the column bookmark to its day.
    moved->SetStartDate(Day(3, 13));
    moved->SetStartDate(Day(3, 11));
    m_chart.PaintBox()->PaintToImage();
    m_chart.PaintBox()->PaintToImage();
    const QImage before = m_chart.PaintBox()->PaintToImage().copy();
    ASSERT_TRUE(m_chart.Painter().BackgroundCopied()) << "the third paint of an unchanged chart";

    for (const TDateTime start : {Day(3, 13), Day(3, 11)}) {
        moved->SetStartDate(start);
        const KeptAndFresh painted = PaintKeptAndFresh(m_chart);
        EXPECT_TRUE(painted.Copied) << "start " << start;
        EXPECT_TRUE(painted.InPart) << "start " << start;
        EXPECT_TRUE(painted.Kept == painted.Fresh) << "start " << start;
        EXPECT_EQ(std::floor(moved->StartDate), start);
        EXPECT_EQ(painted.Kept == before, start == Day(3, 11)) << "start " << start;
    }
}

// Whatever the background is painted from, changed, paints it anew: the picture equals a full
// repaint and differs from the one before the change.
TEST_F(ChartPaint, EveryChangeOfTheBackgroundPaintsItAnew)
{
    const std::vector<std::pair<const char *, std::function<void()>>> changes = {
        {"scrolled by less than a day",
         [&] { m_chart.SetHorizontalScrollPosition(m_chart.HorizontalScrollPosition() + 5); }},
        {"weekend colour", [&] { m_chart.Display().SetColorWeekend(RGBColor(200, 200, 255)); }},
        {"today colour", [&] { m_chart.Ruler().SetColorToday(RGBColor(255, 200, 0)); }},
        {"day line pen", [&] { m_chart.Display().DayLine().Pen.setColor(Qt::red); }},
        {"row line hidden", [&] { m_chart.Display().RowLine().SetVisible(false); }},
        {"row height", [&] { Layer(0).GetRow(2)->SetHeight(40); }},
        {"row hidden", [&] { Layer(0).GetRow(3)->SetVisible(false); }},
        {"layer hidden", [&] { Layer(1).SetVisible(false); }},
        {"column bookmark",
         [&] {
             m_document.ColBookMarks().AddBookmark(QStringLiteral("Frist"), RGBColor(160, 0, 160), Day(3, 20),
                                                   Day(3, 20), false);
         }},
        {"another day", [&] { m_clock.Set(EncodeDateTime(2024, 3, 5, 10, 0, 0)); }},
        {"elapsed time", [&] { m_chart.Display().SetShowElapsedTime(true); }},
        {"one paint pass", [&] { m_chart.Display().SetStandardPaintMode(true); }},
        {"rows scrolled", [&] { m_chart.ScrollRows(2); }},
        {"zoomed", [&] { m_chart.Zoom().ZoomOut(); }},
    };
    for (const auto &[name, change] : changes) {
        Paint();
        m_chart.PaintBox()->PaintToImage();
        const QImage before = m_chart.PaintBox()->PaintToImage().copy();
        ASSERT_TRUE(m_chart.Painter().BackgroundCopied()) << name;
        change();
        const KeptAndFresh painted = PaintKeptAndFresh(m_chart);
        EXPECT_TRUE(painted.Kept == painted.Fresh) << name;
        EXPECT_FALSE(painted.Kept == before) << name;
    }
}

// Bars and a milestone with texts at every position, linked from and to either side, moved and
// selected again and again: each paint copies back only what the paint before drew over the
// kept background, and gives the picture a full repaint gives.
TEST_F(ChartPaint, OnlyWhatTheLastPaintDrewIsCopiedBackAndThePictureIsAFullRepaint)
{
    m_document.SetShowBarTexts(true);
    TKX_BarNode *first = Layer(0).GetRow(1)->GetMainBar();
    TKX_BarNode *second = Layer(0).GetRow(2)->GetMainBar();
    TKX_BarNode *third = Layer(0).GetRow(3)->GetMainBar();
    ASSERT_TRUE(first && second && third);
    TKX_BarNode *milestone = NewBar(0, 4, Day(3, 25), 0);
    milestone->Kind = bkMilestone;
    // A bar far below, its link crossing empty rows.
    TKX_BarNode *below = NewBar(0, 9, Day(3, 25), 2);
    const char *words[] = {"links", "Mitte", "rechts", "oben", "unten"};
    for (int position = 1; position <= 5; ++position)
        for (TKX_BarNode *bar : {first, second, third})
            if (TKX_BarText *text = bar->BarTexts().FindByPosition(position))
                text->SetValue(QString::fromLatin1(words[position - 1]) + QStringLiteral(" Wand %1").arg(bar->Row));
    struct Link {
        TKX_BarNode *from;
        TKX_BarNode *to;
        TKX_LinkType type;
    };
    // Links from and to every side; the successors follow the first bar.
    for (const Link &link : {Link{first, second, ltEndStart}, Link{first, third, ltStartStart},
                             Link{third, milestone, ltEndEnd}, Link{second, milestone, ltStartEnd},
                             Link{first, below, ltEndStart}})
        ASSERT_NE(m_document.Links().CreateLink(link.from, link.to, link.type, 0), nullptr);
    Paint();
    m_chart.PaintBox()->PaintToImage();
    m_chart.PaintBox()->PaintToImage();
    const std::vector<std::pair<const char *, std::function<void()>>> changes = {
        {"first later", [&] { first->SetStartDate(Day(3, 5)); }},
        {"second selected", [&] { second->SetSelected(true); }},
        {"first later again", [&] { first->SetStartDate(Day(3, 12)); }},
        {"milestone selected", [&] { milestone->SetSelected(true); }},
        {"first back", [&] { first->SetStartDate(Day(3, 4)); }},
        {"second not selected", [&] { second->SetSelected(false); }},
        {"milestone not selected", [&] { milestone->SetSelected(false); }},
    };
    QImage before = m_chart.PaintBox()->PaintToImage().copy();
    for (const auto &[name, change] : changes) {
        change();
        const KeptAndFresh painted = PaintKeptAndFresh(m_chart);
        EXPECT_TRUE(painted.InPart) << name;
        EXPECT_TRUE(painted.Kept == painted.Fresh) << name;
        EXPECT_FALSE(painted.Kept == before) << name;
        before = painted.Kept;
    }
}

// Labels and the mouse's feedback do not tell where they draw: the paint after one copies the
// whole background back.
TEST_F(ChartPaint, AfterALabelOrFeedbackTheWholeBackgroundIsCopiedBack)
{
    TKX_BarNode *moved = Layer(0).Bars().GetItem(1);
    const std::vector<std::pair<const char *, std::function<void(bool)>>> cases = {
        {"label",
         [&](bool on) {
             TKX_LabelList &labels = m_document.Annotations().Labels();
             if (on) {
                 ASSERT_NE(labels.AddLabelWithValues(QStringLiteral("Hinweis"), 2, 2, Day(3, 12), Day(3, 15), true,
                                                     bsSolid, -1),
                           nullptr);
             } else {
                 labels.Clear();
             }
         }},
        {"frame",
         [&](bool on) {
             m_chart.Input().Mode = on ? TKX_ChartEditMode::FrameSelect : TKX_ChartEditMode::Idle;
             m_chart.Input().DragFrame = on ? QRect(30, 20, 90, 60) : QRect(-1, -1, 0, 0);
         }},
    };
    for (const auto &[name, show] : cases) {
        SCOPED_TRACE(name);
        Paint();
        m_chart.PaintBox()->PaintToImage();
        m_chart.PaintBox()->PaintToImage();
        show(true);
        m_chart.PaintBox()->PaintToImage();
        EXPECT_TRUE(m_chart.Painter().BackgroundRestoredInPart());
        show(false);
        moved->SetStartDate(Day(3, 13));
        KeptAndFresh painted = PaintKeptAndFresh(m_chart);
        EXPECT_TRUE(painted.Copied);
        EXPECT_FALSE(painted.InPart);
        EXPECT_TRUE(painted.Kept == painted.Fresh);
        moved->SetStartDate(Day(3, 11));
        painted = PaintKeptAndFresh(m_chart);
        EXPECT_TRUE(painted.InPart);
        EXPECT_TRUE(painted.Kept == painted.Fresh);
    }
}
