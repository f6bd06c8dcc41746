// The calendar editor opened from the real main window with a plan open: a holiday, a free day
// and a changed weekday saved with Ok, the plan's bars moved as the calendar's reload says (one
// undo step), the standard calendar stored in the user's settings.
#include "plan_window_fixture.h"

#include "calendar/calendar_file.h"
#include "calendar/holidays_list.h"
#include "calendar/ui/frm_calendar.h"
#include "dialog_test_support.h"
#include "document/bars/bar_node.h"
#include "document/plan/calendar_row.h"

#include <QAction>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

namespace
{

class CalendarEditorFromMainTest : public PlanWindowFixture
{
protected:
    // Five bars A to E, a week apart from Monday 3 June 2024, three working days each.
    TfrmPlan &OpenWeeklyPlan()
    {
        TfrmHaupt &main = Start();
        TfrmPlan *window = OpenMadePlan(main, QDate(2024, 3, 1), QDate(2024, 12, 31),
                                        m_plans + QStringLiteral("/kalender.kvd"), [](TKX_BarDocument &document) {
                                            AddWeeklyBars(document, QDateToDateTime(QDate(2024, 6, 3)));
                                        });
        EXPECT_NE(window, nullptr);
        return *window;
    }

    static TKX_BarNode *CalBar(TfrmPlan &window, int row)
    {
        return window.BarDocument().Layers().GetItem(0)->GetRow(row)->GetMainBar();
    }

    // Each bar as "start-end" in the day of the month's form ("3.6-5.6").
    static QString CalBarDates(TfrmPlan &window)
    {
        QStringList texts;
        for (int row = 1; row <= 5; ++row) {
            const TKX_BarNode *bar = CalBar(window, row);
            const QDate start = DateTimeToQDate(bar->StartDate);
            const QDate end = DateTimeToQDate(bar->EndDate);
            texts << QStringLiteral("%1.%2-%3.%4").arg(start.day()).arg(start.month()).arg(end.day()).arg(end.month());
        }
        return texts.join(QLatin1Char(' '));
    }
};

TEST_F(CalendarEditorFromMainTest, EditedCalendarMovesTheOpenPlansBarsInOneUndoStep)
{
    TfrmPlan &window = OpenWeeklyPlan();
    TKX_BarDocument &document = window.BarDocument();
    ASSERT_EQ(CalBarDates(window), QStringLiteral("3.6-5.6 10.6-12.6 17.6-19.6 24.6-26.6 1.7-3.7"));
    const int undo = document.UndoPosition();
    QAction *action = m_window->findChild<QAction *>(QStringLiteral("acOptCalendar"));
    ASSERT_NE(action, nullptr);
    ASSERT_TRUE(action->isEnabled());

    OnNextDialog<TfrmCalendar>([](TfrmCalendar &editor) {
        // The plan's calendar is in focus.
        ASSERT_NE(editor.CurrentCalendar(), nullptr);
        EXPECT_EQ(editor.CurrentCalendar()->Name(), QStringLiteral("Baden-Württemberg"));
        // A holiday on Tuesday 4 June, a free day (company holiday) on Monday 10 June.
        editor.SelectRange(QDate(2024, 6, 4), QDate(2024, 6, 4));
        QTest::mouseClick(editor.MarkButton(0), Qt::LeftButton);
        editor.SelectRange(QDate(2024, 6, 10), QDate(2024, 6, 10));
        QTest::mouseClick(editor.MarkButton(2), Qt::LeftButton);
        // Wednesday joins the weekend.
        editor.WeekendList()->item(2)->setCheckState(Qt::Checked);
        editor.MonthView()->setCurrentPage(2024, 6);
        SaveScreenshot(editor, QStringLiteral("calendar_editor_from_main"));
        QTest::mouseClick(editor.OkButton(), Qt::LeftButton);
    });
    action->trigger();

    // A: Mon 3, (Tue 4 holiday, Wed weekend) Thu 6, Fri 7. B starts on the free Monday and moves
    // to Tuesday 11: Tue 11, Thu 13, Fri 14. C to E keep Monday starts: Mon, Tue, Thu.
    EXPECT_EQ(CalBarDates(window), QStringLiteral("3.6-7.6 11.6-14.6 17.6-20.6 24.6-27.6 1.7-4.7"));
    EXPECT_EQ(document.UndoPosition(), undo + 1);
    EXPECT_TRUE(document.IsModified());
    // The file has the edits.
    TKX_CalendarFile reread;
    ASSERT_TRUE(reread.LoadFromFile(document.Calendar().FileName()));
    EXPECT_EQ(reread.Holidays().CodeOfDate(QDateToDateTime(QDate(2024, 6, 4))), QStringLiteral("F"));
    EXPECT_EQ(reread.Holidays().CodeOfDate(QDateToDateTime(QDate(2024, 6, 10))), QStringLiteral("U"));
    EXPECT_EQ(reread.Weekend(), 147);

    // Undo brings the dates of before back.
    m_window->findChild<QAction *>(QStringLiteral("acEditUndo"))->trigger();
    EXPECT_EQ(CalBarDates(*m_window->CurrentPlanForm()),
              QStringLiteral("3.6-5.6 10.6-12.6 17.6-19.6 24.6-26.6 1.7-3.7"));
}

TEST_F(CalendarEditorFromMainTest, ChangedWorkingHoursKeepTheBarsAndTheStandardGoesToTheUserSettings)
{
    TfrmPlan &window = OpenWeeklyPlan();
    TKX_BarDocument &document = window.BarDocument();
    const QString before = CalBarDates(window);
    OnNextDialog<TfrmCalendar>([](TfrmCalendar &editor) {
        // A second calendar becomes the standard; the plan's calendar works from 7:00 on Mondays.
        editor.CreateCalendar(QStringLiteral("D"), QStringLiteral("Baustelle Nord"), true);
        QTest::mouseClick(editor.StandardBox(), Qt::LeftButton);
        editor.FocusCalendar(0);
        QLineEdit *monday = editor.HoursEdit(0);
        monday->setText(QStringLiteral("7:00 - 12:00; 13:00 - 17:00"));
        Q_EMIT monday->editingFinished();
        QTest::mouseClick(editor.OkButton(), Qt::LeftButton);
    });
    m_window->findChild<QAction *>(QStringLiteral("acOptCalendar"))->trigger();
    // Whole working days stay whole working days.
    EXPECT_EQ(CalBarDates(window), before);
    EXPECT_EQ(document.Calendar().WorkingDay(2)->WorkHours(), 9.0);
    EXPECT_EQ(m_state->UserSettings.ReadString(QStringLiteral("Standard"), QStringLiteral("Kalender")).toUpper(),
              QStringLiteral("BAUSTE1.CAL"));

    // Abbrechen without changes writes nothing and leaves the plan alone.
    const int undo = document.UndoPosition();
    OnNextDialog<TfrmCalendar>([](TfrmCalendar &editor) { QTest::mouseClick(editor.CancelButton(), Qt::LeftButton); });
    m_window->findChild<QAction *>(QStringLiteral("acOptCalendar"))->trigger();
    EXPECT_EQ(document.UndoPosition(), undo);
}

} // namespace
