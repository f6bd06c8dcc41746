/*
 * Checks how a plan window's surroundings follow a load and an activation. Undo and redo go off
 * while a load runs and return to their earlier states, the captions take the header's file name,
 * and activation selects the table's current row. The undo tests first set unequal states through
 * SetUndoOnRedoOff, then raise load events, load a file or suspend directly, and read the main
 * window's actions again.
 */
#include "plan_window_fixture.h"

#include "document/planfile/plan_storage.h"
#include "shell/ui/main_actions.h"
#include "views/ui/adv_string_grid.h"
#include "views/ui/bar_calendar.h"

#include <QAction>

namespace {

class PlanWindowLoadEventsTest : public PlanWindowFixture
{
protected:
    QAction *Undo() const { return m_window->Actions().Action(QStringLiteral("acEditUndo")); }
    QAction *Redo() const { return m_window->Actions().Action(QStringLiteral("acEditRedo")); }

    // Undo on, Redo off (one change of the plan): states a load has to give back as they were.
    void SetUndoOnRedoOff(TfrmPlan &window) const
    {
        // The two states must differ: a restore that simply switched both actions on, or left both
        // off, would then fail one of the checks.
        window.BarDocument().DocumentChanged();
        ASSERT_TRUE(Undo()->isEnabled());
        ASSERT_FALSE(Redo()->isEnabled());
    }
};

} // namespace

TEST_F(PlanWindowLoadEventsTest, UndoAndRedoAreOffDuringALoadAndComeBackAsTheyWere)
{
    TfrmPlan &window = OpenExamplePlan();
    TKX_BarDocument &document = window.BarDocument();
    SetUndoOnRedoOff(window);

    document.OnBeforeLoad(QStringLiteral("lade Datei (x)"), 10);
    EXPECT_FALSE(Undo()->isEnabled());
    EXPECT_FALSE(Redo()->isEnabled());
    // A state refresh during the load leaves them off.
    m_window->Actions().UpdateMainActions();
    EXPECT_FALSE(Undo()->isEnabled());
    EXPECT_FALSE(Redo()->isEnabled());

    document.OnAfterLoad(10);
    EXPECT_TRUE(Undo()->isEnabled());
    EXPECT_FALSE(Redo()->isEnabled());
}

TEST_F(PlanWindowLoadEventsTest, AFailedLoadGivesUndoAndRedoBack)
{
    TfrmPlan &window = OpenExamplePlan();
    const QString foreign = m_plans + QStringLiteral("/fremd.kvd");
    ASSERT_TRUE(WriteTextFileLines(foreign, {QStringLiteral("kein Plan")}));
    SetUndoOnRedoOff(window);

    // One line of plain text is no plan, so this load must end without lrLoaded and still restore
    // both states.
    EXPECT_NE(window.BarDocument().LoadFromFile(foreign), lrLoaded);
    EXPECT_TRUE(Undo()->isEnabled());
    EXPECT_FALSE(Redo()->isEnabled());
}

TEST_F(PlanWindowLoadEventsTest, NestedSuspensionsRestoreOnlyAtTheOutermostEnd)
{
    TfrmPlan &window = OpenExamplePlan();
    TKX_MainActions &actions = m_window->Actions();
    SetUndoOnRedoOff(window);

    actions.SuspendUndoRedo();
    actions.SuspendUndoRedo();
    // Of two suspensions one is still open after this resume, so undo stays off until the second
    // resume.
    actions.ResumeUndoRedo();
    EXPECT_FALSE(Undo()->isEnabled());
    actions.ResumeUndoRedo();
    EXPECT_TRUE(Undo()->isEnabled());
    EXPECT_FALSE(Redo()->isEnabled());
    // A resume without a suspension changes nothing.
    Undo()->setEnabled(false);
    // Undo was switched off by hand, so a stray resume that applied the remembered "on" again
    // would show here.
    actions.ResumeUndoRedo();
    EXPECT_FALSE(Undo()->isEnabled());
}

TEST_F(PlanWindowLoadEventsTest, TheCaptionTakesTheHeadersFileNameAfterALoad)
{
    TfrmPlan &window = OpenExamplePlan();
    EXPECT_EQ(window.windowTitle(), m_plans + QStringLiteral("/rohbau-lindenstrasse.kvd"));

    const QString renamed = m_plans + QStringLiteral("/umbenannt.kvd");
    window.PlanHeader().SetFileName(renamed);
    // Raising the end-of-load event alone is enough to refresh the caption; no file of the new
    // name is read.
    window.BarDocument().OnAfterLoad(0);
    EXPECT_EQ(window.windowTitle(), renamed);
    EXPECT_EQ(qobject_cast<QMdiSubWindow *>(window.parentWidget())->windowTitle(), renamed);
}

TEST_F(PlanWindowLoadEventsTest, ActivationChoosesTheCurrentTableRowUnlessItIsChosen)
{
    TfrmPlan &first = OpenExamplePlan();
    m_window->OpenDocumentFile(Example(QStringLiteral("sige-kita-muehlbach.kvd")));
    TfrmPlan *second = m_window->CurrentPlanForm();
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, &first);
    auto activate = [this](TfrmPlan &window) {
        m_window->MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(window.parentWidget()));
        ASSERT_EQ(m_window->CurrentPlanForm(), &window);
    };

    TKX_AdvStringGrid &table = first.Table();
    ASSERT_GT(table.RowCount(), 6);
    // Current row 5 and selected row 3 are set apart while the second plan is active, so
    // activation has to add row 5 and keep row 3: two selected rows.
    ASSERT_TRUE(table.FocusCell(table.FixedCols(), 5));
    table.ClearRowSelect();
    table.SetRowSelect(3, true);

    activate(first);
    EXPECT_TRUE(table.RowSelect(3));
    EXPECT_TRUE(table.RowSelect(5));
    EXPECT_EQ(table.RowSelectCount(), 2);

    // With its row chosen already, the next activation changes nothing.
    activate(*second);
    // This leaves only row 5 selected; an activation that toggled it would bring the count to 0
    // instead of 1.
    table.SetRowSelect(3, false);
    activate(first);
    EXPECT_FALSE(table.RowSelect(3));
    EXPECT_TRUE(table.RowSelect(5));
    EXPECT_EQ(table.RowSelectCount(), 1);
}
