/*
 * Checks how reported progress travels from the feedback dialog into the bars of a plan, and how
 * it is taken back. The dialog tests open the example plan, trigger the edit action and type into
 * the fields; edits reach the bar at once, OK turns them into a single undo step and Cancel
 * reverts them. A scripted prompt and a fixed clock replace messages and today's date, so results
 * don't depend on the day of the run. The target percentage and the status are computed by static
 * functions and tested without opening the dialog. The last tests follow the values into the
 * target/actual layer and run an edit session with no window at all.
 */
#include "bar_dialog_test_support.h"
#include "dialog_test_support.h"
#include "foundation/clock.h"
#include "foundation/prompt.h"
#include "plan_window_fixture.h"
#include "shell/ui/frm_progress_feedback.h"
#include "document/plan/calendar_row.h"
#include "shell/ui/main_actions.h"
#include "document/commands/bar_edit_commands.h"
#include "document/planfile/plan_file_format.h"
#include "document/planfile/plan_file_reader.h"
#include "document/planfile/plan_file_writer.h"
#include "document/undo/bar_snapshot.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "views/ui/bar_calendar.h"

#include <QAction>
#include <QMdiSubWindow>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <cmath>

namespace
{

// The day comes first and the year is always 2025, so FeedbackDay(14, 3) is 14 March 2025 at
// midnight.
TDateTime FeedbackDay(int day, int month)
{
    return QDateToDateTime(QDate(2025, month, day));
}

// Each test must set m_plan before it uses Document(), Bar() or Comparable(), because these go
// through that pointer and it starts as null.
class ProgressFeedbackDialogTest : public PlanWindowFixture
{
protected:
    void SetUp() override
    {
        PlanWindowFixture::SetUp();
        // The scopes receive pointers to members of this fixture, so they must end before those
        // members do.
        m_promptScope = std::make_unique<TKX_PromptScope>(&m_prompt);
        m_clockScope = std::make_unique<TKX_ClockScope>(&m_clock);
    }
    void TearDown() override
    {
        // The scopes are released in the reverse of the order in which they were set up, and
        // before the base fixture goes.
        m_clockScope.reset();
        m_promptScope.reset();
        PlanWindowFixture::TearDown();
    }
    TKX_BarDocument &Document() { return m_plan->BarDocument(); }
    TKX_BarNode *Bar(int row, int layer = 0)
    {
        // The returned bar belongs to the document, so the pointer is good only as long as that
        // plan stays open.
        return Document().Layers().GetItem(layer)->GetRow(row)->GetMainBar();
    }
    QByteArray Comparable() { return BarDialogSavedPlan(Document()); }
    static std::string Difference(const QByteArray &a, const QByteArray &b) { return BarDialogDifference(a, b); }
    template <class Widget> static Widget &Field(QWidget &dialog, const char *name)
    {
        return BarDialogField<Widget>(dialog, name);
    }
    static void Type(QWidget &dialog, const char *name, const QString &text) { BarDialogType(dialog, name, text); }
    // Finds the row by the bar's address, which the tree items carry in their user data. If no
    // item matches, the selection stays as it was, so a test that depends on it should check
    // CurrentBar() afterwards.
    static void FocusRow(TfrmRueckmeld &dialog, const TKX_BarNode *bar)
    {
        auto &tree = Field<QTreeWidget>(dialog, "dbtlRueckmeld");
        for (QTreeWidgetItemIterator it(&tree); *it; ++it)
            if ((*it)->data(0, Qt::UserRole).value<quintptr>() == quintptr(bar))
                tree.setCurrentItem(*it);
    }
    // Runs the step inside the open dialog. The handler is registered before the action is
    // triggered, as the action doesn't return until the dialog is closed; the steps here therefore
    // finish by clicking OK or Cancel.
    void WithDialog(const std::function<void(TfrmRueckmeld &)> &step)
    {
        bool ran = false;
        OnNextDialog<TfrmRueckmeld>([&](TfrmRueckmeld &dialog) {
            ran = true;
            // Typing and leaving a field depend on keyboard focus, so the dialog has to be the
            // active window before the step begins.
            QApplication::setActiveWindow(&dialog);
            EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
            step(dialog);
        });
        m_window->Actions().Action(QStringLiteral("acEditMessage"))->trigger();
        // Catches the case in which the action showed no dialog; the checks inside the step would
        // then be skipped without notice.
        EXPECT_TRUE(ran);
    }

    TKX_ScriptedPrompt m_prompt;
    // Half a day is added, so the clock stands at noon on 14 March 2025. Dates taken from it carry
    // a fraction, which is why the tests compare them after std::floor.
    TKX_FixedClock m_clock{FeedbackDay(14, 3) + 0.5};
    std::unique_ptr<TKX_PromptScope> m_promptScope;
    std::unique_ptr<TKX_ClockScope> m_clockScope;
    TfrmPlan *m_plan = nullptr;
};

// Three accepted edits and a refused one must add up to one step in the undo history, and one undo
// must bring back the plan's saved form exactly.
TEST_F(ProgressFeedbackDialogTest, ReportedValuesReachTheBarAndOkIsOneUndoStep)
{
    m_plan = &OpenExamplePlan();
    TKX_BarNode *bar = Bar(2);
    const QByteArray before = Comparable();
    const int steps = Document().UndoPosition();
    WithDialog([&](TfrmRueckmeld &dialog) {
        FocusRow(dialog, bar);
        // Without the right row selected, the typed values would go to another activity.
        ASSERT_EQ(dialog.CurrentBar(), bar);
        SaveScreenshot(dialog, QStringLiteral("progress_feedback"));
        Type(dialog, "dedIstDatumStart", QStringLiteral("04.03.2025"));
        Type(dialog, "dedIstDatumRueck", QStringLiteral("05.03.2025"));
        Type(dialog, "sedIstPrognose", QStringLiteral("50"));
        // A report date before the actual start is refused, the field shows the stored one.
        Type(dialog, "dedIstDatumRueck", QStringLiteral("01.03.2025"));
        // The start is 4 March, so a report date of 1 March must raise the message.
        ASSERT_FALSE(m_prompt.Log().empty());
        EXPECT_EQ(m_prompt.Log().back().text, QStringLiteral("Das Rückmeldedatum kann nicht vor dem Ist-Startdatum liegen!"));
        EXPECT_EQ(Field<QLineEdit>(dialog, "dedIstDatumRueck").text(), QStringLiteral("05.03.2025"));
        QTest::mouseClick(&Field<QPushButton>(dialog, "OKBtn"), Qt::LeftButton);
    });
    EXPECT_EQ(std::floor(bar->ActualStart), FeedbackDay(4, 3));
    EXPECT_EQ(std::floor(bar->ReportDate), FeedbackDay(5, 3));
    EXPECT_EQ(bar->DonePercent, 50.0);
    // The position is counted from before the dialog opened: typing three values moves it by 1,
    // not by 3.
    ASSERT_EQ(Document().UndoPosition(), steps + 1);
    m_window->Actions().Action(QStringLiteral("acEditUndo"))->trigger();
    EXPECT_EQ(Difference(Comparable(), before), "");
}

TEST_F(ProgressFeedbackDialogTest, AbbruchLeavesThePlanAsBefore)
{
    m_plan = &OpenExamplePlan();
    TKX_BarNode *bar = Bar(2);
    const QByteArray before = Comparable();
    WithDialog([&](TfrmRueckmeld &dialog) {
        FocusRow(dialog, bar);
        Type(dialog, "dedIstDatumStart", QStringLiteral("h"));
        // Typing "h" enters the clock's today, 14 March. The bar has the value although OK was not
        // clicked, so Cancel really has something to take back.
        EXPECT_EQ(std::floor(bar->ActualStart), FeedbackDay(14, 3));
        QTest::mouseClick(&Field<QPushButton>(dialog, "bbtDelIst"), Qt::LeftButton);
        // A date of 0 stands for no actual start.
        EXPECT_EQ(bar->ActualStart, 0.0);
        QTest::mouseClick(&Field<QPushButton>(dialog, "CancelBtn"), Qt::LeftButton);
    });
    EXPECT_EQ(Difference(Comparable(), before), "");
}

TEST_F(ProgressFeedbackDialogTest, OnlyStartedUnfinishedActivitiesAreListed)
{
    // The clock is set back to 1 January before the plan is opened. No activity of the example
    // qualifies on that day, so a message appears in place of the dialog, and the action is
    // triggered directly instead of through WithDialog.
    m_clock.Set(FeedbackDay(1, 1));
    m_plan = &OpenExamplePlan();
    m_window->Actions().Action(QStringLiteral("acEditMessage"))->trigger();
    ASSERT_EQ(m_prompt.Log().size(), 1u);
    EXPECT_EQ(m_prompt.Log().front().text,
              QStringLiteral("Es sind keine unerledigten Vorgänge, die vor dem heutigen Tage liegen, in diesem "
                             "Projekt vorhanden !!!"));
}

TEST_F(ProgressFeedbackDialogTest, TargetProgressCountsTheWorkingDaysUpToToday)
{
    m_plan = &OpenExamplePlan();
    TKX_BarNode *bar = Bar(2);
    // Ten working days from Monday 3 March; seen on Friday 7 March five have passed.
    bar->StartDate = FeedbackDay(3, 3);
    bar->Duration = 10;
    bar->DurationType = TKX_DurationType::WorkingDays;
    // With no report date, the day passed in sets the end of the count: 3 to 7 March are five
    // working days out of ten, which gives 50 percent.
    bar->ReportDate = 0;
    EXPECT_DOUBLE_EQ(TfrmRueckmeld::TargetDonePercent(*bar, *Document().DayList(), FeedbackDay(7, 3)), 50.0);
    // A report date takes the place of the day passed in: 3 and 4 March are two days out of ten,
    // which gives 20 percent.
    bar->ReportDate = FeedbackDay(4, 3);
    EXPECT_DOUBLE_EQ(TfrmRueckmeld::TargetDonePercent(*bar, *Document().DayList(), FeedbackDay(7, 3)), 20.0);
    // A duration of 0 must give 0 percent instead of a division by zero.
    bar->Duration = 0;
    EXPECT_EQ(TfrmRueckmeld::TargetDonePercent(*bar, *Document().DayList(), FeedbackDay(7, 3)), 0.0);

    // One combination of target, reported percentage and dates, with the status expected for it.
    struct Case {
        double target;
        double done;
        TDateTime forecast;
        TDateTime buffer;
        int status;
    };
    bar->EndDate = FeedbackDay(14, 3);
    // A target of 0 or nothing done gives status 0. Otherwise the forecast is held against the end
    // on 14 March: 13 March is in time and gives 1, 17 March is late but within the buffer up to
    // 18 March and gives 2. A forecast of 20 March exceeds the buffer and gives 3 if the bar has
    // outgoing links, else 2.
    const Case cases[] = {
        {0, 40, FeedbackDay(14, 3), 0, 0},
        {50, 0, FeedbackDay(14, 3), 0, 0},
        {50, 40, FeedbackDay(13, 3), 0, 1},
        {50, 40, FeedbackDay(17, 3), FeedbackDay(18, 3), bar->OutLinks.empty() ? 2 : 2},
        {50, 40, FeedbackDay(20, 3), FeedbackDay(18, 3), bar->OutLinks.empty() ? 2 : 3},
    };
    for (const Case &c : cases) {
        bar->DonePercent = c.done;
        bar->ForecastEnd = c.forecast;
        bar->BufferDate = c.buffer;
        EXPECT_EQ(TfrmRueckmeld::ProgressStatus(*bar, c.target), c.status) << c.target << " " << c.done;
    }
}

} // namespace

namespace
{

// The bars of the target/actual layer on a row.
std::vector<const TKX_BarNode *> FeedbackActualBars(TKX_BarDocument &document, int row)
{
    std::vector<const TKX_BarNode *> bars;
    // A plan without a target/actual layer gives an empty list, so callers can simply compare the
    // size. The pointers still belong to the layer.
    if (const TKX_CalendarLayer *layer = document.Layers().GetSollIstLayer())
        for (const auto &bar : layer->Bars())
            if (bar->Row == row)
                bars.push_back(bar.get());
    return bars;
}

// Reported values show in the target/actual layer as one bar in the activity's row (and one for
// its group), with the activity's values; refused changes, undo, redo and reading the plan again
// make no second one.
TEST_F(ProgressFeedbackDialogTest, ReportedValuesShowAsOneTargetActualBar)
{
    m_plan = &OpenExamplePlan();
    TKX_BarNode *bar = Bar(2);
    WithDialog([&](TfrmRueckmeld &dialog) {
        FocusRow(dialog, bar);
        Type(dialog, "dedIstDatumStart", QStringLiteral("04.03.2025"));
        Type(dialog, "dedIstDatumRueck", QStringLiteral("05.03.2025"));
        Type(dialog, "sedIstPrognose", QStringLiteral("50"));
        QTest::mouseClick(&Field<QPushButton>(dialog, "OKBtn"), Qt::LeftButton);
    });
    // Looks the bars up anew on each call, so it stays usable after undo, redo and reopening the
    // plan. Row 2 holds the activity and row 1 its group.
    const auto check = [this](const char *when, double percent) {
        const std::vector<const TKX_BarNode *> actual = FeedbackActualBars(Document(), 2);
        ASSERT_EQ(actual.size(), 1u) << when;
        EXPECT_EQ(FeedbackActualBars(Document(), 1).size(), 1u) << when << ": the group's";
        EXPECT_EQ(std::floor(actual[0]->ActualStart), FeedbackDay(4, 3)) << when;
        EXPECT_EQ(std::floor(actual[0]->ReportDate), FeedbackDay(5, 3)) << when;
        EXPECT_EQ(actual[0]->DonePercent, percent) << when;
        // The bar in this layer begins at the actual start, not at the planned one.
        EXPECT_EQ(std::floor(actual[0]->StartDate), FeedbackDay(4, 3)) << when;
    };
    check("after the dialog", 50);

    // A further value, a refused one, and one more in one session.
    {
        // The three changes share one session: 60 is accepted, the report date of 1 March is
        // refused because it lies before the start on 4 March, and 70 is accepted. The refusal
        // must not undo the 60 or stop the 70.
        TKX_BarEditSession session(Document(), m_plan->Chart().Snapshot());
        TKX_BarDocument *document = &Document();
        const auto apply = [&](const QString &key, const QString &value) {
            return session.Run([document, bar, key, value] {
                return plan_commands::ApplyBarProperty(*document, {bar}, key, value);
            });
        };
        EXPECT_FALSE(apply(QStringLiteral("IstPrognose"), QStringLiteral("60")).Refused);
        EXPECT_TRUE(apply(QStringLiteral("IstDatumRueck"), QStringLiteral("01.03.2025")).Refused);
        EXPECT_FALSE(apply(QStringLiteral("IstPrognose"), QStringLiteral("70")).Refused);
        session.Commit();
    }
    check("after a refused change", 70);
    m_window->Actions().Action(QStringLiteral("acEditUndo"))->trigger();
    // One undo goes from 70 straight to 50, past the 60, because the commit made the session a
    // single step.
    check("after undo", 50);
    m_window->Actions().Action(QStringLiteral("acEditRedo"))->trigger();
    check("after redo", 70);
    // The name has to be read while the document still exists. The plan is saved before it is
    // closed, so the file contains the 70 percent.
    const QString file = Document().FileName();
    m_window->Actions().Action(QStringLiteral("acFileSave"))->trigger();
    qobject_cast<QMdiSubWindow *>(m_plan->parentWidget())->close();
    Settle();
    m_window->OpenDocumentFile(file);
    // The old form is gone, so m_plan must be renewed before check() runs again. The variable bar
    // still points into the closed document and must not be used from here on.
    m_plan = m_window->CurrentPlanForm();
    ASSERT_NE(m_plan, nullptr);
    check("read again", 70);
}

} // namespace

namespace
{

// Without a chart, Cancel of a bar dialog's edits puts the plan back byte for byte: the rows of
// every layer keep their heights while the bars are put back.
TEST(BarEditSessionTest, CancelWithoutAChartPutsThePlanBackByteForByte)
{
    TKX_BarDocument document;
    document.SetDataFolder(QStringLiteral(KORVINA_SOURCE_DIR "/data/SysData"));
    ASSERT_TRUE(TKX_PlanFileReader(document).LoadFromFile(
        QStringLiteral(KORVINA_SOURCE_DIR "/examples/rohbau-lindenstrasse.kvd")));
    // Writes the plan to memory, so that the states before and after the edits can be compared
    // byte by byte.
    const auto written = [&document] {
        return TKX_PlanFileWriter(document).WritePlanBytes(QString::fromLatin1(kPlanType), false);
    };
    const QByteArray before = written();
    ASSERT_EQ(before.count("ZeileHoch=11"), 0);
    TKX_BarNode *bar = document.Layers().GetItem(0)->GetRow(2)->GetMainBar();
    // An empty snapshot takes the place of the one a chart would supply.
    TKX_BarSnapshot snapshot;
    {
        TKX_BarEditSession session(document, snapshot);
        for (const auto &[key, value] : {std::pair{"IstDatumStart", "04.03.2025"}, {"IstDatumRueck", "05.03.2025"},
                                         {"IstPrognose", "50"}, {"DateTo", "20.03.2025"}}) {
            // The lambda needs copies of its own, as structured bindings cannot be captured before
            // C++20.
            const QString k = QLatin1String(key);
            const QString v = QLatin1String(value);
            EXPECT_FALSE(session.Run([&document, bar, k, v] {
                                    return plan_commands::ApplyBarProperty(document, {bar}, k, v);
                                }).Refused)
                << key;
        }
        // Proves that the edits did create a bar in the target/actual layer; otherwise the check
        // after Cancel would pass without having tested anything.
        EXPECT_EQ(FeedbackActualBars(document, 2).size(), 1u);
        session.Cancel();
    }
    EXPECT_EQ(FeedbackActualBars(document, 2).size(), 0u);
    const QByteArray after = written();
    // Counted separately from the full comparison, so that a changed row height is named directly
    // when the test fails.
    EXPECT_EQ(after.count("ZeileHoch=11"), 0);
    EXPECT_EQ(BarDialogDifference(after, before), "");
}

} // namespace
