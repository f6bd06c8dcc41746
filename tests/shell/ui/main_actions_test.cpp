/*
 * Tests the main window's actions: what they do to an open plan or its chart, when they are
 * enabled or visible, and whether they agree with the action table. A real main window is built
 * for a test, and OpenPlan puts a small five-bar plan into its MDI area and binds that plan's
 * commands to the actions. A test then triggers actions by object name and reads the result from
 * the plan, the chart or the QAction. Changes made straight on the document or program state are
 * followed by UpdateMainActions before the actions are read. Message boxes are answered from a
 * queue, so an answer has to be queued before the action that asks.
 */
#include "shell/ui/main_actions.h"

#include "calendar/calendar_file.h"
#include "calendar/date_ruler_model.h"
#include "common/test_support.h"
#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/calendar_row.h"
#include "document/plan/row_book_list.h"
#include "document/planfile/plan_storage.h"
#include "document/profiles/profil_def.h"
#include "document/support/test_columns.h"
#include "foundation/clock.h"
#include "foundation/date_helpers.h"
#include "plan_window_fixture.h"
#include "platform/clipboard_port.h"
#include "shell/program_state.h"
#include "shell/ui/frm_haupt.h"
#include "shell/ui/main_action_table.h"
#include "shell/ui/main_actions.h"
#include "shell/ui/plan_window_commands.h"
#include "views/ui/bar_calendar.h"
#include "views/ui/chart_display.h"
#include "views/ui/chart_roles.h"
#include "views/ui/chart_row_map.h"
#include "views/ui/chart_time_grid.h"
#include "views/ui/chart_zoom.h"

#include <QAction>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QToolBar>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace
{
// Midnight of the day, so that the difference of two results is a whole number of days, which
// State relies on for its offsets.
TDateTime DayIn2024(int month, int day)
{
    return EncodeDateTime(2024, month, day, 0, 0, 0);
}

// A document window as the main window sees it: a plan of five rows "A" to "E" in a chart, with
// the window's answers to the chart's date and colour questions.
class PlanWindow : public QWidget, public TKX_PlanWindowPort
{
public:
    // The order matters to the tests: the bars go in before EnableUndo, so a fresh plan has a
    // change count of 0 and nothing to undo, and the commands are made last because they take the
    // finished document and chart.
    explicit PlanWindow(const QString &folder)
    {
        AddTestColumns(m_document, {{"Vorgang", 13}});
        m_document.ClipboardFolder = folder;
        m_document.SetUndoFolder(folder + QStringLiteral("/temp"));
        m_document.Calendar().SetWeekend(71);
        auto *layout = new QVBoxLayout(this);
        m_chart = new TKX_BarCalendar(this);
        layout->addWidget(m_chart);
        // The ruler runs from 1 March to the end of the year, so the bars, which start between 4
        // March and 1 April, lie inside it.
        m_chart->Ruler().SetDateEnd(DayIn2024(12, 31));
        m_chart->Ruler().SetDateStart(DayIn2024(3, 1));
        m_chart->SetBarDocument(&m_document);
        // Built as a loaded plan is: without changes.
        PlanWindowFixture::AddWeeklyBars(m_document, DayIn2024(3, 4));
        m_document.EnableUndo();
        m_commands = std::make_unique<TKX_PlanWindowCommands>(m_document, *m_chart);
        // The answers of the date and colour dialogs.
        m_chart->OnTerminChange = [](TDateTime start, TDateTime &newStart, bool &) { newStart = start + 7; };
        // State prints the colour in hexadecimal without leading zeros, so this answer shows up as
        // "cff00" in the expected texts.
        m_chart->OnColorChange = [](TColor &color) { color = 0x00FF00; };
    }
    // The chart is a child widget and is deleted by the QWidget base destructor, after the members
    // of this class are gone. It has to let go of the document here, while m_document still
    // exists.
    ~PlanWindow() override { m_chart->SetBarDocument(nullptr); }

    TKX_PlanWindowCommands &PlanCommands() override { return *m_commands; }
    TKX_BarDocument &Document() { return m_document; }
    TKX_BarCalendar &Chart() { return *m_chart; }
    // Rows count from 1 and only the first layer is read. The result is null for a row without a
    // bar, which callers must check unless they know the row is filled.
    TKX_BarNode *MainBar(int row) const { return m_document.Layers().GetItem(0)->GetRow(row)->GetMainBar(); }

    // Rows 1 to 6: the text with the start day in March/April counted from 4 March ("*" for an
    // undated entry, "-" for an empty row), the bookmarks and the colour of bar "B".
    QString State() const
    {
        // One text for the whole plan lets a test compare everything at once. Bar B starts on 11
        // March, seven days after 4 March, and gives "B7"; the untouched plan reads "A0 B7 C14 D21
        // E28 -". The sixth row is there to catch the bar that an inserted row pushes down.
        QStringList rows;
        for (int row = 1; row <= 6; ++row) {
            const TKX_BarNode *bar = MainBar(row);
            if (!bar)
                rows << QStringLiteral("-");
            else if (bar->StartDate == 0)
                rows << bar->GetActivityPlainText() + QLatin1Char('*');
            else
                rows << bar->GetActivityPlainText() + QString::number(int(bar->StartDate - DayIn2024(3, 4)));
        }
        // The bar is looked up by its text and not by row 2, because inserting or deleting lines
        // moves it. The "-" stays when no bar "B" is left, for example after a cut.
        QString colour = QStringLiteral("-");
        for (int row = 1; row <= 6; ++row) {
            if (const TKX_BarNode *bar = MainBar(row); bar && bar->GetActivityPlainText() == QLatin1String("B"))
                colour = QString::number(bar->Color, 16);
        }
        return rows.join(QLatin1Char(' ')) +
               QStringLiteral(" bm%1 c%2").arg(m_document.RowBookMarks().Count()).arg(colour);
    }

    // Replaces the selection and does not add to it: the old one is cleared first, so an empty
    // list simply deselects all rows. Plan rows are translated to grid rows through the chart's
    // row map.
    void Choose(std::initializer_list<int> rows)
    {
        m_chart->OwnRows().ClearGridSelection(-1, -1);
        for (int row : rows)
            m_chart->SelectGridRow(m_chart->Rows().GridRowOf(row, 0));
    }

private:
    // Declared before m_commands, which is built on it, so that the commands are destroyed first.
    // The chart is a plain pointer because its Qt parent, this widget, owns it.
    TKX_BarDocument m_document;
    TKX_BarCalendar *m_chart = nullptr;
    std::unique_ptr<TKX_PlanWindowCommands> m_commands;
};

// Gives every test its own program state and a shown main window, with a fixed clock and a
// clipboard held in memory. The tests therefore depend neither on today's date nor on the
// desktop's clipboard.
class MainActionsTest : public ShellFixture
{
protected:
    // The base fixture comes first, then the state, then the window that is built on a reference
    // to that state. Waiting for the window to be exposed ensures that it is on screen before a
    // test works with it.
    void SetUp() override
    {
        ShellFixture::SetUp();
        m_state = std::make_unique<TKX_ProgramState>();
        m_window = std::make_unique<TfrmHaupt>(*m_state, QStringList{});
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    }
    // The window goes before the base fixture is torn down, and also before m_state, which it
    // refers to and which lives until the fixture object itself is destroyed.
    void TearDown() override
    {
        m_window.reset();
        ShellFixture::TearDown();
    }

    // Opens a plan the way the tests need it: added to the MDI area, bound to the actions, made
    // the active sub-window, and only then followed by an update, so that the action states
    // reflect this plan. The MDI area owns the widget, which is deleted on close, so the returned
    // reference must not be used after the sub-windows are closed.
    PlanWindow &OpenPlan()
    {
        auto *plan = new PlanWindow(m_root);
        plan->setAttribute(Qt::WA_DeleteOnClose);
        QMdiSubWindow *sub = m_window->MdiArea()->addSubWindow(plan);
        m_window->Actions().BindPlan(plan->PlanCommands());
        sub->showMaximized();
        m_window->MdiArea()->setActiveSubWindow(sub);
        m_window->Actions().UpdateMainActions();
        return *plan;
    }

    QAction *Action(const char *name) const { return m_window->Actions().Action(QLatin1String(name)); }

    // The name must belong to an existing action, since the result of the lookup is used without a
    // check.
    bool Enabled(const char *name) const { return Action(name)->isEnabled(); }

    // 10 o'clock on the day bar A starts. Each scope object takes the address of the member
    // declared just before it, so these pairs must keep their order: the clock and the clipboard
    // have to be built earlier and destroyed later than their scopes.
    TKX_FixedClock m_clock{EncodeDateTime(2024, 3, 4, 10, 0, 0)};
    TKX_ClockScope m_clockScope{&m_clock};
    TKX_MemoryClipboard m_clipboard;
    TKX_ClipboardScope m_clipboardScope{&m_clipboard};
    std::unique_ptr<TKX_ProgramState> m_state;
    std::unique_ptr<TfrmHaupt> m_window;
};
} // namespace

// Runs the editing actions one after another on a single plan and undoes every step before the
// next. A case can therefore be written against the same starting text, but an incomplete undo
// would also spoil the cases after it.
TEST_F(MainActionsTest, EveryEditingActionChangesThePlanAndUndoBringsItBack)
{
    PlanWindow &plan = OpenPlan();
    // Read from the bar and not written as a literal, so the expected texts hold whatever colour a
    // new bar gets.
    const QString c = QStringLiteral(" c%1").arg(plan.MainBar(2)->Color, 0, 16);
    const QString initial = "A0 B7 C14 D21 E28 - bm0" + c;
    ASSERT_EQ(plan.State(), initial);

    struct Case {
        const char *action;
        std::function<void(PlanWindow &)> prepare;
        QString after;
    };
    // The expected texts tell similar actions apart. For row 2, acEditDelete leaves an empty row,
    // acEditDeleteLines moves C, D and E up, and acEditBarDelete keeps the entry but takes its
    // dates ("B*"). acEditNewLine pushes B to row 3 and E to row 6. acEditTerminMove adds the
    // seven days of the date answer, so B goes from 7 to 14. Some cases select the row and others
    // the bar itself, according to what the action works on.
    const std::vector<Case> cases{
        {"acEditDelete", [](PlanWindow &p) { p.Choose({2}); }, "A0 - C14 D21 E28 - bm0 c-"},
        {"acEditDeleteLines", [](PlanWindow &p) { p.Choose({2}); }, "A0 C14 D21 E28 - - bm0 c-"},
        {"acEditNewLine", [](PlanWindow &p) { p.Choose({2}); }, "A0 - B7 C14 D21 E28 bm0" + c},
        {"acEditBarDelete", [](PlanWindow &p) { p.Choose({2}); }, "A0 B* C14 D21 E28 - bm0" + c},
        {"acEditCut", [](PlanWindow &p) { p.MainBar(2)->SetSelected(true); }, "A0 - C14 D21 E28 - bm0 c-"},
        {"acEditTerminMove", [](PlanWindow &p) { p.MainBar(2)->SetSelected(true); },
         "A0 B14 C14 D21 E28 - bm0" + c},
        {"acAddColBarnode", [](PlanWindow &p) { p.MainBar(2)->SetSelected(true); },
         "A0 B7 C14 D21 E28 - bm0 cff00"},
        {"acAddRowBookmark", [](PlanWindow &p) { p.Chart().OwnRows().SetTableCurrentRow(p.Chart().Rows().GridRowOf(3, 0)); },
         "A0 B7 C14 D21 E28 - bm1" + c},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.action);
        test.prepare(plan);
        // The prefix matches acEditDelete and acEditDeleteLines, the two cases that ask for
        // confirmation. acEditBarDelete does not begin with it and gets no answer queued.
        if (QByteArray(test.action).startsWith("acEditDelete"))
            m_prompt.Queue(prOK);
        ASSERT_TRUE(Enabled(test.action));
        Action(test.action)->trigger();
        EXPECT_EQ(plan.State(), test.after);
        ASSERT_TRUE(Enabled("acEditUndo"));
        Action("acEditUndo")->trigger();
        EXPECT_EQ(plan.State(), initial);
        // State does not show the selection, so a leftover one would go unnoticed and make the
        // next action work on more than its own case prepared. Rows and bars are selected
        // separately and are cleared separately; after the undo rows 1 to 5 are filled again, so
        // MainBar is not null here.
        plan.Choose({});
        for (int row = 1; row <= 5; ++row)
            plan.MainBar(row)->SetSelected(false);
    }
}

// The question has to come before the command is carried out: after a No the change count is still
// 0, which rules out a deletion that was made and then taken back.
TEST_F(MainActionsTest, DeleteAnsweredNoSendsNothing)
{
    PlanWindow &plan = OpenPlan();
    plan.Choose({2});
    m_prompt.Queue(prNo);
    Action("acEditDelete")->trigger();
    // An assertion that stops the test, because the next line reads the first entry of the log.
    ASSERT_EQ(m_prompt.Log().size(), 1u);
    EXPECT_EQ(m_prompt.Log()[0].text, "Wollen Sie die markierten Balken wirklich löschen?");
    EXPECT_EQ(plan.Document().ChangeCount(), 0);
    EXPECT_NE(plan.MainBar(2), nullptr);
}

// Runs view commands on one chart in sequence, with later steps starting from the view the earlier
// ones left. The zoom is set to days first so that zooming in starts from a known scale.
TEST_F(MainActionsTest, ViewActionsWorkOnTheChart)
{
    PlanWindow &plan = OpenPlan();
    TKX_BarCalendar &chart = plan.Chart();
    chart.Zoom().ZoomDays();
    const double zoom = chart.TimeGrid().ZoomFactor();
    Action("acViewZoomIn")->trigger();
    EXPECT_GT(chart.TimeGrid().ZoomFactor(), zoom);
    Action("acViewZoomPrevious")->trigger();
    // Going back must restore the earlier factor itself, not merely zoom out by some step.
    EXPECT_DOUBLE_EQ(chart.TimeGrid().ZoomFactor(), zoom);

    // A zoom keeps the middle of the view where it was, between two days: the week steps are
    // checked from a day's edge, where the first step puts the view.
    Action("acNavWeekPlus")->trigger();
    const int position = chart.HorizontalScrollPosition();
    Action("acNavWeekPlus")->trigger();
    EXPECT_GT(chart.HorizontalScrollPosition(), position);
    Action("acNavWeekMinus")->trigger();
    // One week forward and one week back must cancel out exactly, which they do only from a
    // position on a day's edge.
    EXPECT_EQ(chart.HorizontalScrollPosition(), position);

    Action("acViewShowCriticalPath")->trigger();
    EXPECT_TRUE(chart.CriticalChainOn);
    EXPECT_TRUE(Action("acViewShowCriticalPath")->isChecked());

    // On a checkable action setChecked emits toggled but not triggered, while trigger() flips the
    // mark and then emits triggered, as a click does. The chart is therefore compared with the
    // mark after the trigger and not with a fixed value.
    Action("acViewShowElapTime")->setChecked(true);
    Action("acViewShowElapTime")->trigger();
    EXPECT_EQ(chart.Display().ShowElapsedTime(), Action("acViewShowElapTime")->isChecked());

    // The caption names what the next click will do, not the present state: while the info boxes
    // are visible it offers to make them invisible, and after the trigger it offers the opposite.
    EXPECT_EQ(Action("acViewLabelsVisible")->text(), "Alle Infoboxen &unsichtbar schalten");
    Action("acViewLabelsVisible")->trigger();
    EXPECT_FALSE(plan.PlanCommands().LabelsVisible());
    EXPECT_EQ(Action("acViewLabelsVisible")->text(), "Alle Infoboxen &sichtbar schalten");
    // Views change nothing in the plan.
    EXPECT_EQ(plan.Document().ChangeCount(), 0);
}

// Takes one window through no plan, a writable plan, a read-only plan, other plan types and back
// to no plan. The two name lists separate commands that need a writable plan from those that need
// only an open one; the lists part company in the read-only step.
TEST_F(MainActionsTest, StatesFollowTheActiveWindow)
{
    const char *const writable[] = {"acEditCut", "acEditPaste", "acEditDeleteLines", "acEditNewLine",
                                    "acEditTerminMove", "acAddRowBookmark"};
    const char *const active[] = {"acNavToday", "acNavWeekPlus", "acViewZoomIn", "acViewZoomAll",
                                  "acViewShowCriticalPath", "acWinOverlapped"};
    // No plan.
    for (const char *name : writable)
        EXPECT_FALSE(Enabled(name)) << name;
    for (const char *name : active)
        EXPECT_FALSE(Enabled(name)) << name;
    EXPECT_FALSE(Enabled("acEditUndo"));

    // A writable plan.
    PlanWindow &plan = OpenPlan();
    for (const char *name : writable)
        EXPECT_TRUE(Enabled(name)) << name;
    for (const char *name : active)
        EXPECT_TRUE(Enabled(name)) << name;
    EXPECT_TRUE(m_window->FontBar()->isEnabled());
    // The plan was filled before undo was switched on, so its five bars do not count as steps that
    // can be undone.
    EXPECT_FALSE(Enabled("acEditUndo"));
    EXPECT_FALSE(Action("acEditSigeDown")->isVisible());

    // Pending actions stay disabled with their hint.
    for (QAction *action : m_window->Actions().PendingActions()) {
        EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
        EXPECT_FALSE(action->statusTip().isEmpty());
    }

    // The same plan read-only.
    plan.Document().SetIsReadOnly(true);
    // The read-only flag is set on the document directly, so the actions are brought up to date by
    // hand before they are read.
    m_window->Actions().UpdateMainActions();
    for (const char *name : writable)
        EXPECT_FALSE(Enabled(name)) << name;
    for (const char *name : active)
        EXPECT_TRUE(Enabled(name)) << name;
    EXPECT_FALSE(m_window->FontBar()->isEnabled());

    // A health-and-safety plan shows its structure commands; a time-space plan does not.
    plan.Document().SetIsReadOnly(false);
    plan.Document().Profile().SetProfilType(QStringLiteral("PT_SIGE"));
    m_window->Actions().UpdateMainActions();
    EXPECT_TRUE(Action("acEditSigeDown")->isVisible());
    EXPECT_TRUE(Enabled("acEditSigeDown"));
    plan.Document().Profile().SetProfilType(QStringLiteral("PT_TIMESPACE"));
    m_window->Actions().UpdateMainActions();
    EXPECT_FALSE(Action("acEditSigeDown")->isVisible());
    // Only the structure commands depend on the plan type here; ordinary editing stays available
    // in a time-space plan.
    EXPECT_TRUE(Enabled("acEditCut"));

    // A change enables Undo through the plan's modify event.
    plan.Choose({2});
    Action("acEditNewLine")->trigger();
    EXPECT_TRUE(Enabled("acEditUndo"));
    Action("acEditUndo")->trigger();
    EXPECT_FALSE(Enabled("acEditUndo"));
    EXPECT_TRUE(Enabled("acEditRedo"));

    // Closing the last window switches everything off again.
    m_window->MdiArea()->closeAllSubWindows();
    // Lets events posted by the closing run before the states are worked out again.
    QCoreApplication::processEvents();
    m_window->Actions().UpdateMainActions();
    EXPECT_FALSE(Enabled("acEditCut"));
    EXPECT_FALSE(Enabled("acNavToday"));
}

// Covers the auto-save name in three situations: a name without a folder, a plan saved on disk,
// and a plan whose own extension is already the auto-save one.
TEST_F(MainActionsTest, AutoSaveWritesBesideThePlanAndNeverOverIt)
{
    PlanWindow &plan = OpenPlan();
    TKX_PlanWindowCommands &commands = plan.PlanCommands();
    commands.StdProjectFolder = m_root + QStringLiteral("/Projekte");
    commands.TempFolder = m_root + QStringLiteral("/Temp");
    // Both folders are created before anything is written, as they do not yet exist below the
    // test's root.
    QDir().mkpath(commands.StdProjectFolder);
    QDir().mkpath(commands.TempFolder);

    // An unsaved plan: in the standard project folder, removed when the window closes.
    plan.Document().SetFileName(QStringLiteral("Noname1.kvd"));
    // A bare file name has no folder of its own, so the standard project folder is used, and the
    // extension is replaced: "Noname1.kvd" becomes "Noname1.$$$".
    EXPECT_EQ(commands.AutoSaveFileName(), commands.StdProjectFolder + QStringLiteral("/Noname1.$$$"));
    ASSERT_TRUE(commands.AutoSave());
    EXPECT_TRUE(QFileInfo::exists(commands.StdProjectFolder + QStringLiteral("/Noname1.$$$")));
    commands.RemoveAutoSaveFile();
    EXPECT_FALSE(QFileInfo::exists(commands.StdProjectFolder + QStringLiteral("/Noname1.$$$")));

    // A saved plan: beside it; the plan, its name and its modified state stay as they were.
    const QString planFile = m_root + QStringLiteral("/Bau.kvd");
    ASSERT_EQ(plan.Document().SaveToFile(planFile), TKX_SaveResult::Saved);
    // Taken before the edit, so the later comparison shows that the auto-save left the plan's own
    // file as it was, byte for byte.
    const QByteArray saved = testsupport::readFileBytes(planFile);
    plan.Choose({2});
    Action("acEditNewLine")->trigger();
    // Without this the later check of the modified state would prove nothing: the auto-save must
    // leave a flag alone that was really set.
    ASSERT_TRUE(plan.Document().IsModified());
    ASSERT_TRUE(commands.AutoSave());
    const QString autoSave = m_root + QStringLiteral("/Bau.$$$");
    EXPECT_TRUE(QFileInfo::exists(autoSave));
    EXPECT_EQ(testsupport::readFileBytes(planFile), saved);
    EXPECT_EQ(plan.Document().FileName(), planFile);
    EXPECT_TRUE(plan.Document().IsModified());
    // The auto-saved plan is the changed one: row 2 empty, the bars from row 3 on.
    TKX_BarDocument reread;
    ASSERT_EQ(reread.LoadFromFile(autoSave), 0);
    EXPECT_EQ(reread.Layers().GetItem(0)->GetRow(2)->GetMainBar(), nullptr);
    EXPECT_NE(reread.Layers().GetItem(0)->GetRow(3)->GetMainBar(), nullptr);
    // Still five, because the inserted line adds a row and no bar.
    EXPECT_EQ(reread.Layers().GetItem(0)->Bars().Count(), 5);
    reread.DeleteLockFile();

    // A plan that carries the extension itself is never written over.
    plan.Document().SetFileName(m_root + QStringLiteral("/Alt.$$$"));
    // Here the extension is added and not replaced. Replacing it would give "Alt.$$$" again, the
    // plan's own name, and the auto-save would overwrite the plan.
    EXPECT_EQ(commands.AutoSaveFileName(), m_root + QStringLiteral("/Alt.$$$.$$$"));
}

// Goes through the answers to the save question in turn on the same modified plan. The result of
// CloseQuery says whether the window may close.
TEST_F(MainActionsTest, ClosingAModifiedPlanAsksAndNoDiscards)
{
    PlanWindow &plan = OpenPlan();
    TKX_PlanWindowCommands &commands = plan.PlanCommands();
    // An unmodified plan may close without a question, so the save function is not needed and can
    // be empty.
    EXPECT_TRUE(commands.CloseQuery({}));
    EXPECT_TRUE(m_prompt.Log().empty());

    // Only names the plan and writes no file, which is why the last check of the test can look for
    // the file's absence.
    plan.Document().SetFileName(m_root + QStringLiteral("/Bau.kvd"));
    plan.Choose({2});
    Action("acEditNewLine")->trigger();
    int saves = 0;
    // Counts its calls and saves nothing, so the plan stays modified. The count must be 1 after
    // Yes, and still 1 after No, which must not save.
    const auto failingSave = [&saves] { ++saves; };
    m_prompt.Queue(prCancel);
    EXPECT_FALSE(commands.CloseQuery(failingSave));
    ASSERT_EQ(m_prompt.Log().size(), 1u);
    EXPECT_EQ(m_prompt.Log()[0].text,
              "Der Projektplan <" + m_root + "/Bau.kvd> wurde geändert !\r\nMöchten Sie speichern ?");
    // Yes with a save that leaves the plan modified keeps the window.
    m_prompt.Queue(prYes);
    EXPECT_FALSE(commands.CloseQuery(failingSave));
    EXPECT_EQ(saves, 1);
    m_prompt.Queue(prNo);
    EXPECT_TRUE(commands.CloseQuery(failingSave));
    EXPECT_EQ(saves, 1);
    EXPECT_FALSE(QFileInfo::exists(m_root + QStringLiteral("/Bau.kvd")));
}

namespace
{
// The actions of the table that are not pending and have no rule beyond the table's
// conditions (those are tested with their rule), by object name.
QStringList LiveActionNames()
{
    // This action needs a plan that is no health-and-safety plan, so it can never be enabled
    // together with the commands that need one and would break the "everything is on" comparison.
    const QStringList ownRule{QStringLiteral("acSiGeFromZVZ")};
    QStringList names;
    for (const TKX_MainActionRow &row : MainActionTable())
        if (!row.Pending && !ownRule.contains(QLatin1String(row.Name)))
            names << QLatin1String(row.Name);
    return names;
}

// Joins the names into one string so that a failed comparison prints them readably. The order
// counts too, so lists that are compared must be built in the order of the table.
std::string Text(const QStringList &names)
{
    return names.join(QLatin1Char(' ')).toStdString();
}
} // namespace

// Checks the table and the window against each other in both directions: every row must have an
// action with the same caption, shortcut and check mark, and every named action must have a row.
TEST_F(MainActionsTest, TheTableDescribesEveryActionOfTheWindow)
{
    QStringList described;
    for (const TKX_MainActionRow &row : MainActionTable()) {
        const QString name = QLatin1String(row.Name);
        described << name;
        QAction *action = Action(row.Name);
        ASSERT_NE(action, nullptr) << row.Name;
        EXPECT_EQ(action->text(), QString::fromUtf8(row.Caption)) << row.Name;
        // Qt::Key_unknown in a row stands for "no shortcut", and the action's shortcut must then
        // be empty instead of holding that key.
        if (row.Shortcut.key() == Qt::Key_unknown)
            EXPECT_TRUE(action->shortcut().isEmpty()) << row.Name;
        else
            EXPECT_EQ(action->shortcut(), QKeySequence(row.Shortcut)) << row.Name;
        EXPECT_EQ(action->isCheckable(), row.Checkable) << row.Name;
        // Compares addresses, not contents: the lookup has to return the row of the table itself,
        // which also makes a second row with the same name fail.
        EXPECT_EQ(FindMainActionRow(name), &row);
    }
    // Every named action of the window is a row (the window and recent-file entries have no name).
    for (QAction *action : m_window->findChildren<QAction *>()) {
        if (!action->objectName().isEmpty()) {
            EXPECT_TRUE(described.contains(action->objectName())) << action->objectName().toStdString();
        }
    }
    // The typed commands, and the numbers they have always been stored as.
    using K = TKX_ChartCommand;
    struct Sent {
        const char *name;
        TKX_ChartCommand command;
        int code;
    };
    // The numbers are written out so that reordering or inserting enum values fails here instead
    // of silently changing the stored codes. No row of the table sends the codes from 17 to 25.
    const Sent commands[] = {
        {"acEditCut", K::Cut, 1},
        {"acEditCopy", K::Copy, 2},
        {"acEditPaste", K::Paste, 3},
        {"acEditDelete", K::DeleteBars, 4},
        {"acEditNewLine", K::InsertRows, 5},
        {"acEditDeleteLines", K::DeleteRows, 6},
        {"acEditBarDelete", K::ClearBars, 7},
        {"acEditMultiDown", K::JoinMulti, 8},
        {"acEditMultiUp", K::LeaveMulti, 9},
        {"acEditCollectDown", K::JoinGroup, 10},
        {"acEditCollectUp", K::LeaveGroup, 11},
        {"acEditTerminMove", K::MoveDates, 12},
        {"acNavJumpBarNode", K::JumpToBar, 13},
        {"acEditNote", K::Note, 14},
        {"acAddColBarnode", K::BarColor, 15},
        {"acAddRowBookmark", K::AddRowBookmark, 16},
        {"acEditSigeDown", K::JoinSiGe, 26},
        {"acEditSiGeUp", K::LeaveSiGe, 27},
    };
    int sending = 0;
    for (const TKX_MainActionRow &row : MainActionTable())
        sending += row.Command.has_value();
    // Counts the rows that carry a command and compares them with the list of 18 above, so a new
    // sending row has to be added to the list as well.
    EXPECT_EQ(sending, int(std::size(commands)));
    for (const Sent &c : commands) {
        const TKX_MainActionRow &row = *FindMainActionRow(QLatin1String(c.name));
        ASSERT_TRUE(row.Command.has_value()) << c.name;
        EXPECT_EQ(*row.Command, c.command) << c.name;
        EXPECT_EQ(int(*row.Command), c.code) << c.name;
    }
    EXPECT_EQ(m_window->Actions().PendingActions().size(), 0u);
}

// Starts with all conditions met, switches them off case by case, and checks that exactly the
// actions naming the condition go off and come back. The expectation is computed from the table's
// Needs bits, while the result is read from the real actions.
TEST_F(MainActionsTest, EachConditionTogglesTheActionsThatNameIt)
{
    // Everything holds: the start has ended, the tool windows can be made, a writable
    // health-and-safety plan with a step to undo and one to redo, whose window answers the date
    // and colour questions, and the enterprise-search library can be bound. (A hidden action
    // counts as disabled: the project management shows.)
    bool searchLibrary = true;
    m_window->Actions().ASInterfaceProbe = [&searchLibrary] { return searchLibrary; };
    m_state->ProjectDataPresent = true;
    m_state->SalvanaFolder = QStringLiteral("/opt/salvana/");
    m_window->SetStartActionsEnabled(true);
    const TKX_ToolWindowKind kinds[] = {TKX_ToolWindowKind::Layers, TKX_ToolWindowKind::Bookmarks,
                                        TKX_ToolWindowKind::Styles, TKX_ToolWindowKind::Shapes};
    // Only the presence of a factory matters for the actions; none of the tool windows is opened
    // here, so returning null is enough.
    const TfrmHaupt::ToolWindowFactory factory = [](QWidget *) -> QWidget * { return nullptr; };
    for (TKX_ToolWindowKind kind : kinds)
        m_window->SetToolWindowFactory(kind, factory);
    PlanWindow &plan = OpenPlan();
    plan.Document().Profile().SetProfilType(QStringLiteral("PT_SIGE"));
    plan.Choose({2});
    // Two edits and one undo leave exactly one step to undo and one to redo. A single edit could
    // not give both at once.
    Action("acEditNewLine")->trigger();
    Action("acEditNewLine")->trigger();
    Action("acEditUndo")->trigger();
    TKX_MainActions &actions = m_window->Actions();
    actions.UpdateMainActions();
    // Kept so that the cases which remove the chart's two callbacks can put the same ones back.
    const auto dateDialog = plan.Chart().OnTerminChange;
    const auto colorDialog = plan.Chart().OnColorChange;
    const TKX_ActionFacts::Selection free{true, true, true};

    auto enabledNames = [this] {
        QStringList names;
        for (const TKX_MainActionRow &row : MainActionTable())
            if (Action(row.Name)->isEnabled())
                names << QLatin1String(row.Name);
        return names;
    };
    // The actions that name one of the conditions.
    auto naming = [](std::uint32_t needs) {
        QStringList names;
        for (const TKX_MainActionRow &row : MainActionTable())
            if (!row.Pending && (row.Needs & needs))
                names << QLatin1String(row.Name);
        return names;
    };
    // The starting point for all the cases: if something is already off here, the later
    // comparisons would blame the wrong condition.
    ASSERT_EQ(Text(enabledNames()), Text(LiveActionNames()));

    struct Case {
        const char *condition;
        std::uint32_t needs; // what goes off with it: the condition and those that imply it
        std::function<void()> off;
        std::function<void()> on;
    };
    // An empty factory takes the tool window away. No update follows in these cases, so
    // SetToolWindowFactory has to refresh the actions itself.
    auto kind = [this, factory](TKX_ToolWindowKind which, bool on) {
        m_window->SetToolWindowFactory(which, on ? factory : TfrmHaupt::ToolWindowFactory());
    };
    // The conditions that cannot hold without an open plan. They are used together at the end,
    // when the plan is closed.
    const std::uint32_t planNeeds =
        anPlan | anWritable | anSiGePlan | anSafetyPlan | anUndoSteps | anRedoSteps | anDateDialog | anColorDialog;
    // Every on must undo its off completely, since the next case starts from the full set. The
    // undo and redo cases rely on the single step each way: undoing it leaves 0 to undo and 2 to
    // redo, and redoing gives 1 and 1 again. Cases that set a document, state or chart value
    // directly call UpdateMainActions; the others expect the call they make to refresh the
    // actions.
    const Case cases[] = {
        {"started", anStarted, [&] { m_window->SetStartActionsEnabled(false); },
         [&] { m_window->SetStartActionsEnabled(true); }},
        {"writable", anWritable,
         [&] {
             plan.Document().SetIsReadOnly(true);
             actions.UpdateMainActions();
         },
         [&] {
             plan.Document().SetIsReadOnly(false);
             actions.UpdateMainActions();
         }},
        {"health-and-safety plan", anSiGePlan | anSafetyPlan,
         [&] {
             plan.Document().Profile().SetProfilType(QStringLiteral("PT_TIMESPACE"));
             actions.UpdateMainActions();
         },
         [&] {
             plan.Document().Profile().SetProfilType(QStringLiteral("PT_SIGE"));
             actions.UpdateMainActions();
         }},
        {"documentation plan", anSafetyPlan,
         [&] {
             // With this profile only the actions naming anSafetyPlan go off, while those naming
             // anSiGePlan stay on. PT_TIMESPACE in the case before switches off both.
             plan.Document().Profile().SetProfilType(QStringLiteral("PT_UNTER"));
             actions.UpdateMainActions();
         },
         [&] {
             plan.Document().Profile().SetProfilType(QStringLiteral("PT_SIGE"));
             actions.UpdateMainActions();
         }},
        {"health-and-safety folder", anSiGeFolder,
         [&] {
             m_state->SalvanaFolder.clear();
             actions.UpdateMainActions();
         },
         [&] {
             m_state->SalvanaFolder = QStringLiteral("/opt/salvana/");
             actions.UpdateMainActions();
         }},
        {"undo steps", anUndoSteps, [&] { Action("acEditUndo")->trigger(); }, [&] { Action("acEditRedo")->trigger(); }},
        {"redo steps", anRedoSteps, [&] { Action("acEditRedo")->trigger(); }, [&] { Action("acEditUndo")->trigger(); }},
        {"undo free", anUndoFree, [&] { actions.SuspendUndoRedo(); }, [&] { actions.ResumeUndoRedo(); }},
        {"date dialog", anDateDialog,
         [&] {
             plan.Chart().OnTerminChange = nullptr;
             actions.UpdateMainActions();
         },
         [&] {
             plan.Chart().OnTerminChange = dateDialog;
             actions.UpdateMainActions();
         }},
        {"colour dialog", anColorDialog,
         [&] {
             plan.Chart().OnColorChange = nullptr;
             actions.UpdateMainActions();
         },
         [&] {
             plan.Chart().OnColorChange = colorDialog;
             actions.UpdateMainActions();
         }},
        {"group into", anGroupInto, [&] { actions.UpdateForPopup({false, true, true}); },
         [&] { actions.UpdateForPopup(free); }},
        {"ungroup multi", anUngroupMulti, [&] { actions.UpdateForPopup({true, false, true}); },
         [&] { actions.UpdateForPopup(free); }},
        {"ungroup group", anUngroupGroup, [&] { actions.UpdateForPopup({true, true, false}); },
         [&] { actions.UpdateForPopup(free); }},
        {"layers window", anLayersWindow, [&] { kind(TKX_ToolWindowKind::Layers, false); },
         [&] { kind(TKX_ToolWindowKind::Layers, true); }},
        {"bookmarks window", anBookmarksWindow, [&] { kind(TKX_ToolWindowKind::Bookmarks, false); },
         [&] { kind(TKX_ToolWindowKind::Bookmarks, true); }},
        {"styles window", anStylesWindow, [&] { kind(TKX_ToolWindowKind::Styles, false); },
         [&] { kind(TKX_ToolWindowKind::Styles, true); }},
        {"shapes window", anShapesWindow, [&] { kind(TKX_ToolWindowKind::Shapes, false); },
         [&] { kind(TKX_ToolWindowKind::Shapes, true); }},
        {"enterprise-search library", anASInterface,
         [&] {
             // The probe reads this variable by reference, so the new value takes effect when the
             // update asks the probe again.
             searchLibrary = false;
             actions.UpdateMainActions();
         },
         [&] {
             searchLibrary = true;
             actions.UpdateMainActions();
         }},
    };
    // Collects the bits of all conditions that had a case, for the completeness check at the end.
    std::uint32_t tested = 0;
    for (const Case &test : cases) {
        tested |= test.needs;
        const QStringList named = naming(test.needs);
        // A condition that no row names would pass the comparison without testing anything.
        EXPECT_FALSE(named.isEmpty()) << test.condition;
        // A plan that is no health-and-safety plan is an ordinary schedule: the transfer into a
        // health-and-safety plan comes on where the others go off.
        QStringList expected;
        for (const TKX_MainActionRow &row : MainActionTable()) {
            const QString name = QLatin1String(row.Name);
            if (row.Pending || named.contains(name))
                continue;
            if (name == QLatin1String("acSiGeFromZVZ") && !(test.needs & anSiGePlan))
                continue;
            expected << name;
        }
        test.off();
        EXPECT_EQ(Text(enabledNames()), Text(expected)) << test.condition;
        test.on();
        EXPECT_EQ(Text(enabledNames()), Text(LiveActionNames())) << test.condition;
    }

    // An ordinary schedule is what only the transfer into a health-and-safety plan needs; it came
    // on above where the plan stopped being a health-and-safety plan.
    EXPECT_EQ(naming(anPlainPlan), QStringList{QStringLiteral("acSiGeFromZVZ")});
    tested |= anPlainPlan;

    // Last: without a plan every action that needs one goes off.
    tested |= planNeeds;
    QStringList expected = LiveActionNames();
    for (const QString &name : naming(planNeeds))
        expected.removeAll(name);
    // From here on the plan and its chart must not be touched, and that includes the case
    // functions above, which refer to them.
    m_window->MdiArea()->closeAllSubWindows();
    QCoreApplication::processEvents();
    actions.UpdateMainActions();
    EXPECT_EQ(Text(enabledNames()), Text(expected));
    // With n conditions the mask has the lowest n bits set, for example 7 for three. A condition
    // added to the table without a case here leaves its bit at 0 and fails the test.
    EXPECT_EQ(tested, (1u << kActionNeedCount) - 1) << "every condition is tested";
}

// Looks at visibility, which follows conditions of its own: viewer mode, plan type, a window with
// only a table, the project data and the search library. The steps build on each other, so the
// state set in one holds until a later one resets it.
TEST_F(MainActionsTest, EachShowConditionHidesTheActionsThatNameIt)
{
    PlanWindow &plan = OpenPlan();
    auto shown = [this](const char *name) { return Action(name)->isVisible(); };
    EXPECT_TRUE(shown("acEditCut"));
    EXPECT_TRUE(shown("acEditMultiDown"));
    EXPECT_TRUE(shown("acViewZoomAll"));
    EXPECT_FALSE(shown("acEditSigeDown"));
    EXPECT_FALSE(shown("acViewProjects"));
    // The enterprise import shows only while its library can be bound.
    EXPECT_FALSE(shown("acExtraASLibPlan"));
    m_window->Actions().ASInterfaceProbe = [] { return true; };
    m_window->Actions().UpdateMainActions();
    EXPECT_TRUE(shown("acExtraASLibPlan"));
    m_window->Actions().ASInterfaceProbe = [] { return false; };
    m_window->Actions().UpdateMainActions();
    EXPECT_FALSE(shown("acExtraASLibPlan"));

    // Viewer mode: the file and editing commands go, and the grouping unless it is a
    // documentation plan.
    m_state->ViewerMode = true;
    m_window->Actions().UpdateMainActions();
    for (const char *name : {"acFileNew", "acFileOpen", "acFileSaveAs", "acEditCut", "acEditBarDelete",
                             "acEditMultiDown", "acEditCollectUp"})
        EXPECT_FALSE(shown(name)) << name;
    // Saving stays visible in viewer mode, although "save as" is hidden with the other file
    // commands.
    EXPECT_TRUE(shown("acFileSave"));
    EXPECT_TRUE(shown("acViewZoomAll"));
    plan.Document().Profile().SetProfilType(QStringLiteral("PT_UNTER"));
    m_window->Actions().UpdateMainActions();
    // Makes sure that the profile really gives the plan type the grouping commands depend on
    // before their visibility is checked.
    ASSERT_EQ(plan.Document().GetPlanType(), 2);
    EXPECT_TRUE(shown("acEditMultiDown"));
    EXPECT_TRUE(shown("acEditSigeDown"));
    // Viewer mode is left and the type changed before a single update, so the next two checks see
    // an ordinary window with a health-and-safety plan.
    m_state->ViewerMode = false;
    plan.Document().Profile().SetProfilType(QStringLiteral("PT_SIGE"));
    m_window->Actions().UpdateMainActions();
    EXPECT_TRUE(shown("acEditSigeDown"));
    EXPECT_TRUE(shown("acEditCut"));

    // A window with only a table hides the chart's commands and keeps the others.
    plan.PlanCommands().TableOnly = true;
    m_window->Actions().UpdateMainActions();
    for (const char *name : {"acEditBarDelete", "acEditMultiDown", "acViewZoomAll", "acNavToday", "acEditTerminMove"})
        EXPECT_FALSE(shown(name)) << name;
    // Not every command that concerns the chart goes: the week step stays, though "today" and the
    // zoom are hidden.
    EXPECT_TRUE(shown("acEditCut"));
    EXPECT_TRUE(shown("acNavWeekPlus"));

    // The project management shows with its data.
    m_state->ProjectDataPresent = true;
    m_window->Actions().UpdateMainActions();
    EXPECT_TRUE(shown("acViewProjects"));
}

// An edit and an undo step set Undo and Redo at once, without binding the enterprise-search
// library again: only an update of every fact (a window activated, a plan opened) asks for it.
TEST_F(MainActionsTest, AnEditSetsUndoAndRedoWithoutProbingTheSearchLibraryAgain)
{
    int probes = 0;
    bool bound = true;
    m_window->Actions().ASInterfaceProbe = [&probes, &bound] {
        ++probes;
        return bound;
    };
    PlanWindow &plan = OpenPlan();
    // How often opening a plan asks is left open, at least once being enough; the later checks
    // count from this number.
    const int opened = probes;
    ASSERT_GE(opened, 1);
    EXPECT_TRUE(Action("acExtraASLibPlan")->isVisible());
    EXPECT_FALSE(Enabled("acEditUndo"));
    plan.Choose({2});
    // From now on a new probe would hide the import action. That it is still visible after the
    // edit and the undo shows, besides the count, that the earlier answer was kept.
    bound = false;
    Action("acEditNewLine")->trigger();
    EXPECT_TRUE(Enabled("acEditUndo"));
    EXPECT_FALSE(Enabled("acEditRedo"));
    Action("acEditUndo")->trigger();
    EXPECT_FALSE(Enabled("acEditUndo"));
    EXPECT_TRUE(Enabled("acEditRedo"));
    EXPECT_EQ(probes, opened);
    EXPECT_TRUE(Action("acExtraASLibPlan")->isVisible());
    m_window->Actions().UpdateMainActions();
    // The full update asks exactly once more, and only now does the changed answer reach the
    // action.
    EXPECT_EQ(probes, opened + 1);
    EXPECT_FALSE(Action("acExtraASLibPlan")->isVisible());
}
