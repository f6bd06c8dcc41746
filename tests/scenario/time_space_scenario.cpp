#include "scenario_fixture.h"

#include "calendar/day_list.h"
#include "document/bars/bar_node.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_row.h"
#include "foundation/date_helpers.h"
#include "foundation/text_codec.h"
#include "foundation/ui/flicker_free_paint_box.h"
#include "shell/ui/frm_plan.h"
#include "views/ui/adv_string_grid.h"
#include "views/ui/bar_calendar.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QProcess>

// The time-space example road as a planner opens it and works on it: the table's cells read as
// they show, by their captions; the pointer goes through the X server (xdotool).
namespace
{

class TimeSpaceScenario : public ScenarioFixture
{
protected:
    // The shown column under the caption; -1 when the table shows none.
    static int ShownColumn(TKX_AdvStringGrid &table, const QString &caption)
    {
        for (int c = 0; c < table.ColCount(); ++c)
            if (table.Cells(c, 0) == caption)
                return c;
        return -1;
    }

    // The text of a row's cell under the caption as the table shows it.
    static std::string Shown(TfrmPlan &window, int row, const char *caption)
    {
        TKX_AdvStringGrid &table = window.Table();
        const int column = ShownColumn(table, QString::fromUtf8(caption));
        EXPECT_GE(column, 0) << caption;
        return table.Cells(column, window.BarDocument().GridRowOf(row, 0)).toStdString();
    }

    // The example as it was saved under the hours zoom (its day width 170 pixels, so that the
    // time columns show), opened maximised, the zoom of the action given chosen.
    TfrmPlan &OpenAtTheHoursZoom(const char *zoomAction)
    {
        const QString file = Example(QStringLiteral("zeitwege-ortsumgehung.kvd"));
        std::optional<QStringList> lines = ReadTextFileLines(file);
        EXPECT_TRUE(lines && lines->contains(QStringLiteral("TagesBreite=6")));
        if (lines)
            lines->replace(lines->indexOf(QStringLiteral("TagesBreite=6")),
                           QStringLiteral("TagesBreite=170"));
        EXPECT_TRUE(lines && WriteTextFileLines(file, *lines));
        TfrmHaupt &main = StartMaximised();
        main.OpenDocumentFile(file);
        TfrmPlan *window = main.CurrentPlanForm();
        EXPECT_NE(window, nullptr);
        Settle();
        main.findChild<QAction *>(QString::fromLatin1(zoomAction))->trigger();
        Settle();
        QTest::qWait(50);
        return *window;
    }

    static void PointerTo(QWidget &box, QPoint point)
    {
        const QPoint global = box.mapToGlobal(point);
        Xdo({QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y())});
    }
};

// The bars' way lies in their time-space items (the file's way columns are empty): the table
// shows it from the first look on, not "0,00 km" until a row is edited.
TEST_F(TimeSpaceScenario, TheWayCellsShowTheItemsWayWhenThePlanOpens)
{
    TfrmPlan &window = OpenExampleMaximised(QStringLiteral("zeitwege-ortsumgehung.kvd"));
    TKX_AdvStringGrid &table = window.Table();
    const QStringList captions = {QStringLiteral("Weg Start"), QStringLiteral("Weg Ende"),
                                  QStringLiteral("Weg Distanz"), QStringLiteral("Leistung")};
    std::vector<int> columns;
    for (const QString &caption : captions) {
        columns.push_back(ShownColumn(table, caption));
        ASSERT_GE(columns.back(), 0) << caption.toStdString();
    }
    // Per row: way start, way end, distance, and the distance per working day of the bar.
    const char *const want[][4] = {
        {"0,00 km", "6,40 km", "6,40 km", "1,28 km/Tag"}, // site set-up, 5 days
        {"0,00 km", "6,40 km", "6,40 km", "0,53 km/Tag"},
        {"0,00 km", "3,20 km", "3,20 km", "0,13 km/Tag"}, // earthworks lot 1
        {"3,20 km", "6,40 km", "3,20 km", "0,13 km/Tag"}, // earthworks lot 2
        {"1,80 km", "1,90 km", "0,10 km", "0,01 km/Tag"}, // culvert at km 1,850
        {"6,40 km", "0,00 km", "6,40 km", "0,21 km/Tag"}, // drainage, against the chainage
        {"0,00 km", "6,40 km", "6,40 km", "0,32 km/Tag"},
        {"0,00 km", "6,40 km", "6,40 km", "0,46 km/Tag"},
        {"6,40 km", "0,00 km", "6,40 km", "0,32 km/Tag"},
        {"6,40 km", "0,00 km", "6,40 km", "0,64 km/Tag"},
        {"0,00 km", "6,40 km", "6,40 km", "0,80 km/Tag"},
    };
    const TKX_BarDocument &document = window.BarDocument();
    for (int row = 1; row <= int(std::size(want)); ++row) {
        const int gridRow = document.GridRowOf(row, 0);
        for (std::size_t k = 0; k < columns.size(); ++k)
            EXPECT_EQ(table.Cells(columns[k], gridRow).toStdString(), want[row - 1][k])
                << "row " << row << ", " << captions[qsizetype(k)].toStdString();
    }
}

// Under a time zoom a day's column shows its working hours: right of Friday's 17:00 lies
// Saturday's column. The site set-up (row 1, 03.03.-07.03.2025, Friday 17:00) has its end
// stretched into Saturday morning: while the pointer is there and after the release the row
// shows the end the bar takes, Monday 10.03.2025 at 17:00, not Saturday at 08:15.
TEST_F(TimeSpaceScenario, AnEndStretchedIntoTheNextDayShowsTheEndItTakes)
{
    struct Case {
        const char *zoom;
        int hour;
        int minute;
    } cases[] = {{"acViewZoomToHours", 9, 0}, {"acViewZoomToQHours", 8, 15}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.zoom);
        TfrmPlan &window = OpenAtTheHoursZoom(c.zoom);
        ASSERT_EQ(Shown(window, 1, "Endezeit"), "17:00");
        TKX_BarDocument &document = window.BarDocument();
        TKX_BarCalendar &chart = window.Chart();
        QWidget &box = *chart.PaintBox();
        const TKX_BarNode &bar = *document.GetActiveLayer()->GetRow(1)->GetMainBar();
        const TDateTime saturday = EncodeDateTime(2025, 3, 8, 0, 0, 0);
        chart.SetHorizontalScrollPosition(document.DayList()->DateToPixel(false, saturday) - box.width() / 2);
        Settle();
        box.grab();
        const QRect band =
            bar.Geometry.BarRect.translated(-chart.HorizontalScrollPosition(), -chart.TopRowOffset());
        const QPoint from(band.right() - 2, band.center().y());
        const QPoint to(document.DayList()->DateToPixel(false, saturday + (c.hour * 60 + c.minute) / 1440.0) -
                            chart.HorizontalScrollPosition() + 1,
                        from.y());
        ASSERT_TRUE(box.rect().contains(from) && box.rect().contains(to));
        PointerTo(box, from - QPoint(5, 0));
        PointerTo(box, from);
        Xdo({QStringLiteral("mousedown"), QStringLiteral("1")});
        for (int i = 1; i <= 4; ++i)
            PointerTo(box, from + (to - from) * i / 4);
        EXPECT_EQ(Shown(window, 1, "Ende") + " " + Shown(window, 1, "Endezeit"), "10.03.2025 17:00")
            << "while the end is dragged";
        Xdo({QStringLiteral("mouseup"), QStringLiteral("1")});
        QTest::qWait(100);
        EXPECT_EQ(Shown(window, 1, "Ende") + " " + Shown(window, 1, "Endezeit"), "10.03.2025 17:00")
            << "after the release";
        EXPECT_EQ(Shown(window, 1, "Dauer"), "6 at");
        m_window.reset();
        Settle();
    }
}

} // namespace
