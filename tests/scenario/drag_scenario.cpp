#include "scenario_fixture.h"

#include "calendar/day_list.h"
#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/calendar_row.h"
#include "foundation/ui/flicker_free_paint_box.h"
#include "views/ui/adv_string_grid.h"
#include "views/ui/bar_calendar.h"
#include "views/ui/chart_input_state.h"
#include "views/ui/chart_row_map.h"
#include "views/ui/table_coupling.h"

#include <QApplication>
#include "foundation/ui/typed_date_edit.h"
#include <QDateEdit>
#include <QDialog>
#include <QImage>
#include <QProcess>
#include <QTimer>

#include <cmath>
#include <functional>

// Bars dragged with the mouse in the building-shell example (or moved to a date with the menu's
// command, below), in the maximised main window: the pointer and the keys go through the X server
// (xdotool), as a user's hand moves them, and what the drag did is read where the user reads it,
// in the table's date cells. "Kran aufstellen"
// (row 4, 06.03.-11.03.2025) is linked to its successor "Container stellen" (row 5,
// 13.03.-19.03.); "Wasserhaltung" (row 12, 19.03.-20.03.) has no successor.
namespace
{

class DragScenario : public ScenarioFixture
{
protected:
    void SetUp() override
    {
        ScenarioFixture::SetUp();
        m_plan = &OpenExampleMaximised(ExampleName());
        // The pointer starts away from the window's chart.
        Xdo({QStringLiteral("mousemove"), QStringLiteral("0"), QStringLiteral("0")});
    }

    virtual QString ExampleName() const { return QStringLiteral("rohbau-lindenstrasse.kvd"); }
    TKX_BarCalendar &Chart() const { return m_plan->Chart(); }
    QWidget &Box() const { return *Chart().PaintBox(); }
    TKX_CalendarLayer &Active() const { return *m_plan->BarDocument().GetActiveLayer(); }
    TKX_BarNode *Bar(int row) const { return Active().GetRow(row)->GetMainBar(); }

    void PointerTo(QPoint boxPoint) const
    {
        const QPoint global = Box().mapToGlobal(boxPoint);
        Xdo({QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y())});
    }
    static void Button(bool down) { Xdo({down ? QStringLiteral("mousedown") : QStringLiteral("mouseup"), QStringLiteral("1")}); }
    static void Ctrl(bool down) { Xdo({down ? QStringLiteral("keydown") : QStringLiteral("keyup"), QStringLiteral("ctrl")}); }

    // Pixels of a date on the paint box (its day's left edge).
    int XOf(TDateTime date) const
    {
        return Chart().BarDocument()->DayList()->DateToPixel(false, date) - Chart().HorizontalScrollPosition();
    }
    // The middle of the bar where it is painted; the pixel there shows the bar, not the row's
    // empty background two days before it.
    QPoint MiddleOf(const TKX_BarNode &bar) const
    {
        const QRect band = bar.Geometry.BarRect.translated(0, -Chart().TopRowOffset());
        const QPoint middle((XOf(bar.StartDate) + XOf(bar.EndDate)) / 2 + 4, band.center().y());
        const QImage shown = Box().grab().toImage();
        EXPECT_TRUE(shown.rect().contains(middle)) << "the bar lies in view";
        const QPoint before(XOf(bar.StartDate - 2), middle.y());
        if (shown.rect().contains(before)) {
            EXPECT_NE(shown.pixel(middle * shown.devicePixelRatio()), shown.pixel(before * shown.devicePixelRatio()))
                << "the bar's pixels at the press";
        }
        return middle;
    }
    // How many pixels the days further on lie to the right of the bar's start.
    int DaysWide(const TKX_BarNode &bar, int days) const { return XOf(bar.StartDate + days) - XOf(bar.StartDate); }

    // The pointer pressed on the bar's middle, moved by (dx, dy) in steps and released; Ctrl is
    // held from the first step on (at the press it would only select the bar).
    void Drag(const TKX_BarNode &bar, int dx, int dy, bool ctrl = false)
    {
        const QPoint from = MiddleOf(bar);
        ASSERT_TRUE(Box().rect().contains(from + QPoint(dx, dy))) << "the target lies in view";
        PointerTo(from);
        Button(true);
        const int steps = 6;
        for (int i = 1; i <= steps; ++i) {
            PointerTo(from + QPoint(dx * i / steps, dy * i / steps));
            if (i == 1 && ctrl)
                Ctrl(true);
        }
        Button(false);
        if (ctrl)
            Ctrl(false);
        QTest::qWait(100);
    }
    // A click on the bar (with Ctrl it adds the bar to the selection); then a pause, so that the
    // next press is no double click.
    void Click(const TKX_BarNode &bar, bool ctrl = false)
    {
        PointerTo(MiddleOf(bar));
        if (ctrl)
            Ctrl(true);
        Button(true);
        Button(false);
        if (ctrl)
            Ctrl(false);
        QTest::qWait(700);
    }

    // The table's text of the row's cell in the column of the caption.
    QString Cell(int row, const QString &caption) const
    {
        const int column = Chart().TableCoupling().ColumnOfCaption(caption);
        EXPECT_GE(column, 0) << caption.toStdString();
        return m_plan->Table().AllCells(column, Chart().Rows().GridRowOf(row, Active().Index()));
    }
    // "start - end" as the table shows them in the row.
    std::string Dates(int row) const
    {
        return (Cell(row, QStringLiteral("Start")) + QStringLiteral(" - ") + Cell(row, QStringLiteral("Ende")))
            .toStdString();
    }
    // The row's activity as the table shows it (without the cell's format).
    std::string Activity(int row) const
    {
        const QString cell = Cell(row, QStringLiteral("Vorgang"));
        for (const char *name : {"Kran aufstellen", "Container stellen", "Wasserhaltung",
                                 "Oberboden abtragen", "Erdbau Los 1", "Erdbau Los 2"})
            if (cell.contains(QString::fromUtf8(name)))
                return name;
        return cell.isEmpty() ? "-" : "?";
    }

    // The rows as the table shows them: "activity start - end", "-" for an empty row, joined by
    // " | ".
    std::string Shown(std::initializer_list<int> rows) const
    {
        std::string text;
        for (int row : rows) {
            if (!text.empty())
                text += " | ";
            text += Activity(row);
            if (Activity(row) != "-")
                text += ' ' + Dates(row);
        }
        return text;
    }
    // The middle of the row's number cell in the table, on the screen.
    QPoint RowNumberCell(int row) const
    {
        TKX_AdvStringGrid &table = m_plan->Table();
        const QRect cell = table.CellRect(0, Chart().Rows().GridRowOf(row, Active().Index()));
        EXPECT_TRUE(table.viewport()->rect().contains(cell.center())) << "the row lies in view";
        return table.viewport()->mapToGlobal(cell.center());
    }

    TfrmPlan *m_plan = nullptr;
};

} // namespace

TEST_F(DragScenario, TheStartingPointIsWhatTheTableShows)
{
    EXPECT_EQ(Shown({4, 5, 12}), "Kran aufstellen 06.03.2025 - 11.03.2025 | Container stellen 13.03.2025 - 19.03.2025 | "
                                 "Wasserhaltung 19.03.2025 - 20.03.2025");
}

// Two weeks later, whether the bar was pressed at once, clicked first (it is then the selection
// of one that is dragged) or dragged with Wasserhaltung selected too: Container stellen follows.
TEST_F(DragScenario, ADraggedBarTakesItsSuccessorAlong)
{
    struct Case {
        const char *what;
        bool clickFirst;
        bool withWasserhaltung;
        const char *wasserhaltung;
    } cases[] = {
        {"pressed at once", false, false, "Wasserhaltung 19.03.2025 - 20.03.2025"},
        {"clicked first", true, false, "Wasserhaltung 19.03.2025 - 20.03.2025"},
        {"with a second bar selected", true, true, "Wasserhaltung 02.04.2025 - 03.04.2025"},
    };
    const std::string before = Shown({4, 5, 12});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TKX_BarNode *kran = Bar(4);
        if (c.clickFirst)
            Click(*kran);
        if (c.withWasserhaltung)
            Click(*Bar(12), true);
        ASSERT_EQ(kran->Selected, c.clickFirst);
        ASSERT_EQ(Bar(12)->Selected, c.withWasserhaltung);
        Drag(*kran, DaysWide(*kran, 14), 0);
        EXPECT_EQ(Shown({4, 5}), "Kran aufstellen 20.03.2025 - 25.03.2025 | Container stellen 27.03.2025 - 02.04.2025")
            << "the successor follows";
        EXPECT_EQ(Shown({12}), c.wasserhaltung);
        // Undone with the keyboard, as a user takes a drag back.
        Xdo({QStringLiteral("key"), QStringLiteral("ctrl+z")});
        EXPECT_EQ(Shown({4, 5, 12}), before);
        Active().Bars().DeselectAll();
    }
}

// Ctrl held while a bar is dragged sideways in its row copies it there: the copy takes the
// pressed row with the new dates, the bar and what follows it go one row down.
TEST_F(DragScenario, ACtrlDragInTheSameRowPutsTheCopyThereWithTheNewDates)
{
    TKX_BarNode *kran = Bar(4);
    Drag(*kran, DaysWide(*kran, 14), 0, true);
    EXPECT_EQ(Shown({4, 5, 6}), "Kran aufstellen 20.03.2025 - 25.03.2025 | Kran aufstellen 06.03.2025 - 11.03.2025 | "
                                "Container stellen 13.03.2025 - 19.03.2025");
}

// Ctrl held while a bar is dragged down onto an empty row copies it into that row (pasted there,
// so the empty row goes one down). The empty row is made first as a user makes it: row 5 chosen
// in the table's row numbers, Ctrl+Einfg.
TEST_F(DragScenario, ACtrlDragToAnotherRowPutsTheCopyIntoThatRow)
{
    const QPoint number = RowNumberCell(5);
    Xdo({QStringLiteral("mousemove"), QString::number(number.x()), QString::number(number.y())});
    Xdo({QStringLiteral("click"), QStringLiteral("1")});
    Xdo({QStringLiteral("key"), QStringLiteral("ctrl+Insert")});
    QTest::qWait(100);
    ASSERT_EQ(Shown({5, 6}), "- | Container stellen 13.03.2025 - 19.03.2025");

    // Down to the chart's row beside the table's empty row.
    TKX_BarNode *kran = Bar(4);
    const int rowDown = RowNumberCell(5).y() - Box().mapToGlobal(MiddleOf(*kran)).y();
    Drag(*kran, 0, rowDown, true);
    EXPECT_EQ(Shown({4, 5, 6, 7}), "Kran aufstellen 06.03.2025 - 11.03.2025 | Kran aufstellen 06.03.2025 - 11.03.2025 | "
                                   "- | Container stellen 13.03.2025 - 19.03.2025");
}

namespace
{
// Every bar of the building-shell example lies in a group; the road example has none: "Erdbau
// Los 1" (row 3, 26.03.-02.05.2025) is linked to its successor "Erdbau Los 2" (row 4,
// 23.04.-28.05., 18 working days after Los 1's start).
class DateMoveScenario : public DragScenario
{
protected:
    QString ExampleName() const override { return QStringLiteral("zeitwege-ortsumgehung.kvd"); }
};
} // namespace

// The date move as a user reaches it: Erdbau Los 1 clicked, Bearbeiten > Termin verschieben
// opened with the keyboard (Alt+B, V), the new start typed into the dialog and Enter. Erdbau
// Los 2 follows, and the table shows its new dates; Ctrl+Z shows the old ones again.
TEST_F(DateMoveScenario, ADateMoveFromTheMenuShowsTheMovedSuccessorsDatesInTheTable)
{
    ASSERT_EQ(Bar(4)->ParentBar, nullptr) << "Erdbau Los 2 lies in no group";
    const std::string before = Shown({2, 3, 4});
    ASSERT_EQ(before, "Oberboden abtragen 10.03.2025 - 25.03.2025 | Erdbau Los 1 26.03.2025 - 02.05.2025 | "
                      "Erdbau Los 2 23.04.2025 - 28.05.2025");
    Click(*Bar(3));
    ASSERT_TRUE(Bar(3)->Selected);

    // The dialog runs modally inside the key press that chose the command, so the keys go as one
    // xdotool run beside it. A timer notes the date the dialog shows when it opens and when it
    // closes; should the keys not close it, the timer does a while after they ended, so that the
    // test fails, not hangs.
    QProcess keys;
    QString opened;
    QString confirmed;
    bool leftOpen = false;
    QElapsedTimer sinceKeys;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        auto *date = dialog ? dialog->findChild<TKX_TypedDateEdit *>(QStringLiteral("dedNewStart")) : nullptr;
        if (!date)
            return;
        confirmed = dialog->windowTitle() + QStringLiteral(": ") + date->text();
        if (opened.isEmpty())
            opened = confirmed;
        if (keys.state() != QProcess::NotRunning)
            return;
        if (!sinceKeys.isValid())
            sinceKeys.start();
        if (sinceKeys.elapsed() > 3000) {
            leftOpen = true;
            static_cast<QDialog *>(dialog)->reject();
        }
    });
    watch.start(20);
    // The date goes in as digits alone, day, month and year.
    keys.start(QStringLiteral("xdotool"),
               QStringLiteral("key alt+b sleep 0.5 key v sleep 1 key 0 9 0 4 2 0 2 5 sleep 0.5 key Return")
                   .split(' '));
    ASSERT_TRUE(WaitFor([&] { return keys.state() == QProcess::NotRunning; }, 20000));
    EXPECT_EQ(keys.exitCode(), 0);
    EXPECT_TRUE(WaitFor([] { return QApplication::activeModalWidget() == nullptr; }));
    watch.stop();
    EXPECT_FALSE(leftOpen) << "Enter closes the dialog";
    EXPECT_EQ(opened.toStdString(), "Termin verschieben: 26.03.2025");
    // The field holds the date as typed until Enter reads it whole.
    EXPECT_EQ(confirmed.toStdString(), "Termin verschieben: 09042025");

    // Two weeks later; Los 2 starts 18 working days after Los 1 again (Easter, 1 May, Ascension
    // and Whit Monday are no working days).
    EXPECT_EQ(Shown({2, 3, 4}),
              "Oberboden abtragen 10.03.2025 - 25.03.2025 | Erdbau Los 1 09.04.2025 - 16.05.2025 | "
              "Erdbau Los 2 08.05.2025 - 13.06.2025");
    Xdo({QStringLiteral("key"), QStringLiteral("ctrl+z")});
    EXPECT_EQ(Shown({2, 3, 4}), before);
}

// Ctrl+Z pressed while a bar is being dragged: the undo ends the drag first, as Esc does, and
// takes the last change back; the drag, which held bars that the undo read anew, goes on with
// nothing, and its release commits nothing. Run under the address sanitizer, a drag that kept
// the old bars would read freed memory at the next move.
TEST_F(DragScenario, UndoWhileABarIsDraggedEndsTheDragAndTakesTheLastChangeBack)
{
    const std::string before = Shown({4, 5, 12});
    // A change to take back: Kran aufstellen two weeks later, its successor along.
    Drag(*Bar(4), DaysWide(*Bar(4), 14), 0);
    ASSERT_EQ(Shown({4, 5}), "Kran aufstellen 20.03.2025 - 25.03.2025 | Container stellen 27.03.2025 - 02.04.2025");
    const int undoSteps = m_plan->BarDocument().UndoPosition();

    struct Case {
        const char *what;
        bool selectFirst; // the bar clicked first: the selection of one is dragged
        bool stretch;     // its end pressed instead of its middle
    } cases[] = {{"a bar pressed and dragged", false, false},
                 {"a selected bar dragged", true, false},
                 {"a bar's end stretched", false, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Drag(*Bar(4), DaysWide(*Bar(4), 7), 0);
        ASSERT_EQ(Shown({4}), "Kran aufstellen 27.03.2025 - 01.04.2025");
        TKX_BarNode *kran = Bar(4);
        if (c.selectFirst)
            Click(*kran);
        QPoint from = MiddleOf(*kran);
        if (c.stretch)
            from.setX(XOf(kran->EndDate) - 2);
        PointerTo(from);
        Button(true);
        for (int i = 1; i <= 3; ++i)
            PointerTo(from + QPoint(DaysWide(*kran, 1) * i, 0));
        ASSERT_NE(Chart().Input().Mode, TKX_ChartEditMode::Idle) << "the drag runs";
        // Ctrl+Z with the button still held.
        Xdo({QStringLiteral("key"), QStringLiteral("ctrl+z")});
        EXPECT_EQ(Chart().Input().Mode, TKX_ChartEditMode::Idle) << "the undo ended the drag";
        for (int i = 4; i <= 6; ++i)
            PointerTo(from + QPoint(DaysWide(*Bar(4), 1) * i, DaysWide(*Bar(4), 1) * (i - 3)));
        Button(false);
        QTest::qWait(100);
        // The undo took the last drag back; the interrupted one left nothing.
        EXPECT_EQ(Shown({4, 5}), "Kran aufstellen 20.03.2025 - 25.03.2025 | Container stellen 27.03.2025 - 02.04.2025");
        EXPECT_EQ(m_plan->BarDocument().UndoPosition(), undoSteps);
        Active().Bars().DeselectAll();
    }
    Xdo({QStringLiteral("key"), QStringLiteral("ctrl+z")});
    EXPECT_EQ(Shown({4, 5, 12}), before);
}

// A bar of group 1 copied with Ctrl held while dragged sideways in its row (alone, or with the
// next one selected too): the copies are put in above the bars inside the group and numbered
// inside it, as a bar pasted there is; group 2 keeps its number.
TEST_F(DragScenario, ACtrlDragCopyInsideAGroupIsNumberedInsideIt)
{
    ASSERT_EQ(RowNumbers(*m_plan, 1, 9).join(' ').toStdString(), "1 1.1 1.2 1.3 1.4 1.5 1.6 2 2.1");
    struct Case {
        const char *what;
        bool withContainer; // Container stellen (row 5) selected with Kran aufstellen
        const char *numbers;
        const char *activities;
    } cases[] = {
        {"one bar", false, "1 1.1 1.2 1.3 1.4 1.5 1.6 1.7 2 2.1",
         "Kran aufstellen | Kran aufstellen | Container stellen"},
        {"two selected bars", true, "1 1.1 1.2 1.3 1.4 1.5 1.6 1.7 1.8 2 2.1",
         "Kran aufstellen | Container stellen | Kran aufstellen"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const int rows = c.withContainer ? 11 : 10;
        TKX_BarNode *kran = Bar(4);
        if (c.withContainer) {
            Click(*kran);
            Click(*Bar(5), true);
            ASSERT_TRUE(kran->Selected && Bar(5)->Selected);
        }
        Drag(*kran, DaysWide(*kran, 14), 0, true);
        EXPECT_EQ(RowNumbers(*m_plan, 1, rows).join(' ').toStdString(), c.numbers);
        EXPECT_EQ(Activity(4) + " | " + Activity(5) + " | " + Activity(6), c.activities);
        // The copy lies in group 1 as its members do.
        EXPECT_EQ(Bar(4)->ParentBar, Bar(1));
        // Undone, the plan numbers as before.
        Xdo({QStringLiteral("key"), QStringLiteral("ctrl+z")});
        EXPECT_EQ(RowNumbers(*m_plan, 1, 9).join(' ').toStdString(), "1 1.1 1.2 1.3 1.4 1.5 1.6 2 2.1");
        Active().Bars().DeselectAll();
    }
}

// The zoom commands of the view menu, chosen with the mouse, keep Wasserhaltung in view while it
// is selected, however far the period's start lies from it (all of it when it fits, else its
// start); with nothing selected they keep the day that was shown in the middle in the middle.
TEST_F(DragScenario, AZoomKeepsTheSelectedBarOrElseTheMiddleInView)
{
    TfrmHaupt &main = *m_window;
    const auto zoomFromMenu = [&main](const char *name) {
        return [&main, name] {
            ChooseFromMenu(main, QStringLiteral("mnuAnsicht"), main.findChild<QAction *>(QString::fromLatin1(name)));
        };
    };
    struct Case {
        const char *what;
        std::function<void()> zoom;
        double dayWidth;
    } cases[] = {
        {"Zoom Stunden", zoomFromMenu("acViewZoomToHours"), 170},
        {"Zoom viertel Stunde", zoomFromMenu("acViewZoomToQHours"), 650},
        {"Zoom halbe Stunde", zoomFromMenu("acViewZoomToHHours"), 251},
        {"Zoom Tage", zoomFromMenu("acViewZoomDays"), 12},
        {"Zoom +", zoomFromMenu("acViewZoomIn"), 18},
        {"Zoom -", zoomFromMenu("acViewZoomOut"), 12},
        {"vorige Zoomansicht", zoomFromMenu("acViewZoomPrevious"), 18},
    };
    TKX_BarNode *wasserhaltung = Bar(12);
    Click(*wasserhaltung);
    ASSERT_TRUE(wasserhaltung->Selected);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.zoom();
        Settle();
        EXPECT_DOUBLE_EQ(Chart().BarDocument()->DayList()->DayWidth(), c.dayWidth);
        // Where the user sees it: the bar's pixels between the chart's edges.
        const int left = XOf(wasserhaltung->StartDate);
        const int right = Chart().BarDocument()->DayList()->DateToPixel(true, wasserhaltung->EndDate) -
                          Chart().HorizontalScrollPosition();
        EXPECT_GE(left, 0) << "the bar starts in view";
        if (right - left <= Box().width() - 80)
            EXPECT_LE(right, Box().width()) << "the bar ends in view";
        else
            EXPECT_EQ(left, 40) << "a bar wider than the view starts near its left edge";
    }

    // Nothing selected: Zoom Stunden keeps the day shown in the middle in the middle.
    Active().Bars().DeselectAll();
    Chart().Invalidate();
    ChooseFromMenu(main, QStringLiteral("mnuAnsicht"), main.findChild<QAction *>(QStringLiteral("acViewZoomDays")));
    Settle();
    const TKX_DayList &days = *Chart().BarDocument()->DayList();
    const auto middleDay = [&] {
        return days.GetDay(days.IndexOfPixel(Chart().HorizontalScrollPosition() + Box().width() / 2))->Date;
    };
    const TDateTime shown = middleDay();
    ChooseFromMenu(main, QStringLiteral("mnuAnsicht"), main.findChild<QAction *>(QStringLiteral("acViewZoomToHours")));
    Settle();
    EXPECT_EQ(std::floor(middleDay()), std::floor(shown));
}
