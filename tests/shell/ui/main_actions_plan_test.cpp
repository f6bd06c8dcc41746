// The main window's actions on a real document window: every enabled action's effect on a small
// plan, one undo step per change and undo bringing it back, the states for no, a writable and a
// read-only plan, and commands on a read-only plan.
#include "plan_window_fixture.h"

#include "calendar/day_list.h"
#include "dialog_test_support.h"
#include "document/annotations/label_list.h"
#include "document/annotations/plan_annotations.h"
#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/bars/value_services.h"
#include "document/charthost/activity_table.h"
#include "document/charthost/chart_canvas.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/calendar_row.h"
#include "document/plan/plan_header.h"
#include "document/plan/row_book_list.h"
#include "document/planfile/plan_storage.h"
#include "document/profiles/profil_def.h"
#include "document/profiles/profil_field.h"
#include "document/scheduling/critical_chain.h"
#include "document/scheduling/link_node.h"
#include "foundation/clock.h"
#include "foundation/date_helpers.h"
#include "platform/clipboard_port.h"
#include "platform/mem_table.h"
#include "shell/plan_tool_tables.h"
#include "shell/ui/frm_doc_save.h"
#include "shell/ui/frm_user_address.h"
#include "shell/ui/main_actions.h"
#include "shell/ui/plan_window_commands.h"
#include "views/ui/adv_string_grid.h"
#include "views/ui/bar_calendar.h"
#include "views/ui/chart_commands.h"
#include "views/ui/chart_display.h"
#include "views/ui/chart_input_state.h"
#include "views/ui/chart_mouse.h"
#include "views/ui/chart_roles.h"
#include "views/ui/chart_row_map.h"
#include "views/ui/chart_time_grid.h"
#include "views/ui/chart_zoom.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolBar>

#include <functional>
#include <set>

namespace
{
// Midnight of a day in 2024, the year of the test plan, so the difference of two such values is a
// whole number of days.
TDateTime Day(int month, int day)
{
    return EncodeDateTime(2024, month, day, 0, 0, 0);
}

// Must match the program's message word for word; the read-only test compares it with the text of
// every refusal it expects.
const QString kReadOnlyText =
    QStringLiteral("Der Plan ist schreibgeschützt. Die Änderung wurde nicht ausgeführt.");

// Gives the tests a small plan of known content, a fixed clock and a clipboard of their own.
// OpenSmallPlan comes first, as the helpers for actions go through m_window; State then turns the
// plan into one line of text, which the tests compare before and after an action.
class MainActionsOnPlanTest : public PlanWindowFixture
{
protected:
    // Starts the program and opens a plan of five bars "A" to "E" in rows 1 to 5, a week apart
    // from Monday 3 June 2024 (no holiday in their way), three days each: made with the new-plan road, saved
    // and opened again as a user opens a plan. More can be added to the plan before it is saved.
    TfrmPlan &OpenSmallPlan(const std::function<void(TKX_BarDocument &)> &addMore = {})
    {
        // A test may have called Start() already to look at the empty window; the running program
        // is used then, not started twice.
        TfrmHaupt &main = m_window ? *m_window : Start();
        auto fill = [&addMore](TKX_BarDocument &document) {
            AddWeeklyBars(document, Day(6, 3));
            if (addMore)
                addMore(document);
        };
        // The period from 1 March to 31 December bounds what the chart can scroll to. A year back
        // from June lies before it, which is why acNavYearMinus is expected to end at position 0.
        TfrmPlan *window = OpenMadePlan(main, QDate(2024, 3, 1), QDate(2024, 12, 31),
                                        m_plans + QStringLiteral("/klein.kvd"), fill);
        EXPECT_NE(window, nullptr);
        // The window's date and colour dialogs answer as a user would.
        window->PlanCommands().AskNewDate = [](TDateTime given, TDateTime &newDate) {
            // One week later, so acEditTerminMove takes bar "B" from day 7 to day 14 in State.
            newDate = given + 7;
            return true;
        };
        // State prints this colour as "cff00", because a number in base 16 carries no leading
        // zeros.
        window->Chart().OnColorChange = [](TColor &color) { color = 0x00FF00; };
        return *window;
    }

    // Rows count from 1. The result is null for a row past the last one and may be null for an
    // empty row. Don't keep the pointer over undo or redo: the bars are read anew there, so fetch
    // it again.
    static TKX_BarNode *MainBar(TfrmPlan &window, int row)
    {
        TKX_CalendarLayer &layer = *window.BarDocument().Layers().GetItem(0);
        return row <= layer.GetRowCount() ? layer.GetRow(row)->GetMainBar() : nullptr;
    }

    // Rows 1 to 6: the text with the start day counted from 3 June ("*" an undated entry, "-"
    // an empty row), then the row bookmarks and the colour of bar "B".
    static QString State(TfrmPlan &window)
    {
        QStringList rows;
        QString colour = QStringLiteral("-");
        // One row more than the plan has bars, so that a line pushed down or a bar pasted below
        // "E" shows up in the text.
        for (int row = 1; row <= 6; ++row) {
            const TKX_BarNode *bar = MainBar(window, row);
            if (!bar) {
                rows << QStringLiteral("-");
                continue;
            }
            const QString text = bar->GetActivityPlainText();
            // The colour stays "-" when no bar "B" is left, as after cutting it. With two of them,
            // as after pasting, the lower one's colour is reported.
            if (text == QLatin1String("B"))
                colour = QString::number(bar->Color, 16);
            // A start date of 0 marks an entry without a date. Otherwise the days since 3 June are
            // printed: a bar on 17 June gives 14. The cast drops a time of day.
            rows << text + (bar->StartDate == 0 ? QStringLiteral("*")
                                                : QString::number(int(bar->StartDate - Day(6, 3))));
        }
        return rows.join(QLatin1Char(' ')) +
               QStringLiteral(" bm%1 c%2").arg(window.BarDocument().RowBookMarks().Count()).arg(colour);
    }

    static QMdiSubWindow *SubWindow(TfrmPlan &window)
    {
        // The plan form sits inside its MDI child, so the parent is the frame that the window
        // actions move; the cast gives null if it is something else.
        return qobject_cast<QMdiSubWindow *>(window.parentWidget());
    }

    // Replaces the chosen rows by the given ones; an empty list only clears them. The numbers are
    // plan rows and must be translated with GridRowOf, since the table counts its own rows.
    static void Choose(TfrmPlan &window, std::initializer_list<int> rows)
    {
        TKX_BarCalendar &chart = window.Chart();
        chart.Table().ClearGridSelection(-1, -1); // the table's marks and the chart's
        for (int row : rows)
            chart.SelectGridRow(chart.Rows().GridRowOf(row, 0));
    }

    // Two selections exist side by side, the rows chosen in the table and the Selected flag of the
    // bars. Both are cleared, otherwise a later command could still find a target from the step
    // before.
    static void ClearSelection(TfrmPlan &window)
    {
        Choose(window, {});
        for (const auto &bar : window.BarDocument().Layers().GetItem(0)->Bars())
            bar->SetSelected(false);
    }

    // Looks the action up by its object name; m_window must exist, so Start() or OpenSmallPlan()
    // has to come first.
    QAction *Action(const char *name) const { return m_window->Actions().Action(QLatin1String(name)); }
    bool Enabled(const char *name) const { return Action(name)->isEnabled(); }

    // "Now" is 12 June 2024, 10 o'clock, which makes the position expected of acNavToday
    // computable. The clock stands before its scope because the scope takes its address; members
    // go in reverse order, so the scope ends while the clock still exists. The clipboard pair
    // below keeps the same order.
    TKX_FixedClock m_clock{EncodeDateTime(2024, 6, 12, 10, 0, 0)};
    TKX_ClockScope m_clockScope{&m_clock};
    TKX_MemoryClipboard m_clipboard;
    TKX_ClipboardScope m_clipboardScope{&m_clipboard};
};
} // namespace

TEST_F(MainActionsOnPlanTest, EveryPlanChangingActionIsOneUndoStepThatUndoTakesBack)
{
    TfrmPlan &window = OpenSmallPlan();
    TKX_BarDocument &document = window.BarDocument();
    // The bar's colour is read from the plan, so the expected texts don't depend on which colour a
    // new bar gets.
    const QString c = QStringLiteral(" c%1").arg(MainBar(window, 2)->Color, 0, 16);
    const QString initial = "A0 B7 C14 D21 E28 - bm0" + c;
    ASSERT_EQ(State(window), initial);
    ASSERT_FALSE(document.IsModified());

    // prepare sets up the selection the action works on, and after is the State expected once it
    // has run.
    struct Case {
        const char *action;
        std::function<void(TfrmPlan &)> prepare;
        QString after;
    };
    // Some actions work on selected bars, others on chosen table rows, hence two ways to point at
    // "B".
    auto selectB = [](TfrmPlan &w) { MainBar(w, 2)->SetSelected(true); };
    auto chooseB = [](TfrmPlan &w) { Choose(w, {2}); };
    // The texts tell similar commands apart. Deleting empties row 2 and leaves it in place;
    // deleting lines takes the row out, so C to E move up and two rows at the end are empty;
    // deleting the bar keeps the entry "B" without a date. A new line goes in above the chosen row
    // and pushes "E" into row 6.
    const std::vector<Case> cases{
        {"acEditCut", selectB, "A0 - C14 D21 E28 - bm0 c-"},
        {"acEditDelete", chooseB, "A0 - C14 D21 E28 - bm0 c-"},
        {"acEditDeleteLines", chooseB, "A0 C14 D21 E28 - - bm0 c-"},
        {"acEditNewLine", chooseB, "A0 - B7 C14 D21 E28 bm0" + c},
        {"acEditBarDelete", chooseB, "A0 B* C14 D21 E28 - bm0" + c},
        {"acEditTerminMove", selectB, "A0 B14 C14 D21 E28 - bm0" + c},
        {"acAddColBarnode", selectB, "A0 B7 C14 D21 E28 - bm0 cff00"},
        {"acAddRowBookmark", [](TfrmPlan &w) { w.Chart().OwnRows().SetTableCurrentRow(w.Chart().Rows().GridRowOf(3, 0)); },
         "A0 B7 C14 D21 E28 - bm1" + c},
        {"acEditPaste",
         [](TfrmPlan &w) {
             // "B" is selected just for copying and released again, so that the current row, the
             // empty row 6, alone says where to paste.
             MainBar(w, 2)->SetSelected(true);
             w.Chart().Commands().Copy();
             MainBar(w, 2)->SetSelected(false);
             w.Chart().Table().SetTableCurrentRow(w.Chart().Rows().GridRowOf(6, 0));
         },
         "A0 B7 C14 D21 E28 B7 bm0" + c},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.action);
        test.prepare(window);
        // Matches acEditDelete and acEditDeleteLines, but not acEditBarDelete. The answer to their
        // question must be waiting before the action is triggered.
        if (QByteArray(test.action).startsWith("acEditDelete"))
            m_prompt.Queue(prOK);
        // Read after prepare, so the step counted below is the action's own.
        const int undo = document.UndoPosition();
        // trigger() does nothing on a disabled action; checking first keeps a wrong state from
        // looking like a command without effect.
        ASSERT_TRUE(Enabled(test.action));
        Action(test.action)->trigger();
        EXPECT_EQ(State(window).toStdString(), test.after.toStdString());
        EXPECT_EQ(document.UndoPosition(), undo + 1) << "one undo step";
        EXPECT_TRUE(document.IsModified());
        ASSERT_TRUE(Enabled("acEditUndo"));
        Action("acEditUndo")->trigger();
        EXPECT_EQ(State(window), initial);
        // Undo moves the position back to where it was before the action; a second step left
        // behind by the command would show here as well.
        EXPECT_EQ(document.UndoPosition(), undo);
        ASSERT_TRUE(Enabled("acEditRedo"));
        Action("acEditRedo")->trigger();
        EXPECT_EQ(State(window), test.after) << "redo";
        // Redo has just brought the change back, so it is undone once more: the next case counts
        // on the initial plan. The selection is cleared for the same reason.
        Action("acEditUndo")->trigger();
        ClearSelection(window);
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(MainActionsOnPlanTest, PastedRowsAreChosenInTheTableAsOneBlock)
{
    TfrmPlan &window = OpenSmallPlan();
    TKX_BarCalendar &chart = window.Chart();
    // Bars "A" and "C" are taken with row 2 left out between them. Pasted from row 6 on, they keep
    // that distance and land in rows 6 and 8.
    MainBar(window, 1)->SetSelected(true);
    MainBar(window, 3)->SetSelected(true);
    chart.Commands().Copy();
    ClearSelection(window);
    // Row 4 is chosen on purpose, to see that pasting replaces the choice and doesn't add to it.
    Choose(window, {4});
    chart.Table().SetTableCurrentRow(chart.Rows().GridRowOf(6, 0));
    Action("acEditPaste")->trigger();
    ASSERT_NE(MainBar(window, 6), nullptr);
    ASSERT_NE(MainBar(window, 8), nullptr);
    // Rows 6 and 8 came in; the block runs from the first to the last, the row chosen before
    // is no longer chosen.
    std::set<int> block;
    // The loop runs over grid rows with both ends included, so row 7 between the two pasted bars
    // belongs to the block too.
    for (int gridRow = chart.Rows().GridRowOf(6, 0); gridRow <= chart.Rows().GridRowOf(8, 0); ++gridRow)
        block.insert(gridRow);
    EXPECT_EQ(chart.ChosenGridRows(), block);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(MainActionsOnPlanTest, UndoAndRedoMarkTheShownChainsAgainChooseTheCurrentRowAndFocusTheChart)
{
    // E becomes a fixed milestone right after D: D lies on its critical chain and longest way.
    TfrmPlan &window = OpenSmallPlan([](TKX_BarDocument &document) {
        // This runs while the plan is being made, before it is saved, so the link and the
        // milestone come in with the file and are no undo steps of the opened window.
        TKX_CalendarLayer &layer = *document.Layers().GetItem(0);
        TKX_BarNode *d = layer.GetRow(4)->GetMainBar();
        TKX_BarNode *e = layer.GetRow(5)->GetMainBar();
        e->SetBarStyle(bkMilestone);
        e->FixedMilestone = true;
        // "D" begins on 24 June (3 June plus 21 days) and lasts three days, the 24th to the 26th;
        // the 27th leaves no gap between it and the milestone.
        e->SetStartDate(Day(6, 27));
        ASSERT_NE(TKX_LinkNode::Create(d, e, ltEndStart, 0, true), nullptr);
    });
    TKX_BarCalendar &chart = window.Chart();
    TKX_CalendarLayer &layer = *window.BarDocument().Layers().GetItem(0);
    // Rows 1 to 5: "c" on the critical chain, "w" on a longest way, "-" neither.
    auto marks = [&window] {
        // A bar can carry both marks and then gives "cw".
        QStringList rows;
        for (int row = 1; row <= 5; ++row) {
            const TKX_BarNode *bar = MainBar(window, row);
            const QString text =
                QLatin1String(bar->CriticalMark ? "c" : "") + QLatin1String(bar->WayMark ? "w" : "");
            rows << (text.isEmpty() ? QStringLiteral("-") : text);
        }
        return rows.join(QLatin1Char(' '));
    };
    Action("acViewShowCriticalPath")->trigger();
    ASSERT_TRUE(chart.CriticalChainOn);
    // Two calls are needed: the canvas is told that longest ways are shown, and the chain object
    // puts the marks on the bars as they are now. Further down, switching off the canvas alone is
    // enough for an undo to leave these marks away.
    chart.Canvas().MarkLongestWays(true);
    TKX_CriticalChain(layer).MarkLongestWays(true);
    const QString shown = marks();
    // Both kinds must be there at the start. Had neither been made, comparing the marks before and
    // after would prove nothing.
    ASSERT_TRUE(shown.contains(QLatin1Char('c')) && shown.contains(QLatin1Char('w'))) << shown.toStdString();

    const int currentRow = chart.Rows().GridRowOf(3, 0);
    // The order matters: the first round makes a change and undoes it, the second redoes that same
    // change and therefore makes none of its own.
    for (const char *step : {"acEditUndo", "acEditRedo"}) {
        SCOPED_TRACE(step);
        if (QByteArray(step) == "acEditUndo") {
            MainBar(window, 2)->SetSelected(true);
            Action("acAddColBarnode")->trigger();
        }
        // Everything is set up to differ from the expected end: row 3 is current, but rows 1 and 2
        // are chosen, the focus is in the table, and a popup bar is set that the reading will
        // replace.
        chart.Table().SetTableCurrentRow(currentRow);
        Choose(window, {1, 2});
        window.Table().setFocus();
        chart.Input().SetPopupBar(MainBar(window, 3));
        // Kept for comparing addresses only. After the step this bar may no longer exist, so it
        // must not be dereferenced.
        const TKX_BarNode *before = MainBar(window, 4);
        ASSERT_TRUE(Enabled(step));
        Action(step)->trigger();
        ASSERT_NE(MainBar(window, 4), before) << "the bars were read anew";
        EXPECT_EQ(marks().toStdString(), shown.toStdString());
        // The chart's own record and the table's marks must agree, so both are asked: row 3
        // chosen, row 1 no longer.
        EXPECT_EQ(chart.ChosenGridRows(), std::set<int>{currentRow});
        EXPECT_TRUE(chart.Table().IsFixedCellSelected(currentRow));
        EXPECT_FALSE(chart.Table().IsFixedCellSelected(chart.Rows().GridRowOf(1, 0)));
        // A pointer to a bar from before the reading would dangle, so none may be left here.
        EXPECT_EQ(chart.Input().HoverBar, nullptr);
        EXPECT_EQ(window.focusWidget(), chart.PaintBox());
    }

    // Marks that are not shown are not made.
    Action("acViewShowCriticalPath")->trigger();
    chart.Canvas().MarkLongestWays(false);
    // The redo of the second round left the colour change in place, so there is still a step to
    // undo, and with it another reading of the bars.
    Action("acEditUndo")->trigger();
    EXPECT_EQ(marks(), QStringLiteral("- - - - -"));
}

TEST_F(MainActionsOnPlanTest, ActionsThatShowOrSelectChangeTheViewAndNotThePlan)
{
    TfrmPlan &window = OpenSmallPlan();
    TKX_BarDocument &document = window.BarDocument();
    TKX_BarCalendar &chart = window.Chart();
    QMdiSubWindow *sub = SubWindow(window);
    QMdiArea &area = *m_window->MdiArea();
    const QString initial = State(window);
    // A day is 12 pixels wide at this zoom. The expected scroll positions build on it: a week is 7
    // * 12 = 84 pixels.
    chart.Zoom().ZoomDays();
    ASSERT_EQ(chart.TimeGrid().ZoomFactor(), 12.0);
    const int undo = document.UndoPosition();
    // The change count is watched besides the undo position, so a change made without an undo step
    // is noticed too.
    const int changes = document.ChangeCount();
    const TKX_DayList &days = *document.DayList();
    // Today (12 June) five days from the left edge, i.e. from 7 June.
    const QString today = QString::number(days.DateToPixel(false, m_clock.Now() - 5));
    // Both positions are computed at 12 pixels a day. They hold for the navigation cases because
    // acViewZoomDays runs again just before those.
    const QString aMonthBefore = QString::number(days.DateToPixel(false, Day(5, 7)));

    // view turns the part of the window that the action touches into text, which lets zoom
    // factors, flags, scroll positions and window frames share one table.
    struct Case {
        const char *action;
        std::function<void(TfrmPlan &)> prepare;
        std::function<QString(TfrmPlan &)> view;
        QString before; // empty: not looked at
        QString after;
    };
    auto none = [](TfrmPlan &) {};
    auto selectB = [](TfrmPlan &w) { MainBar(w, 2)->SetSelected(true); };
    auto chooseC = [](TfrmPlan &w) { Choose(w, {3}); };
    // QString::number writes a double with six significant digits, hence expectations such as
    // "1.89836".
    auto zoom = [](TfrmPlan &w) { return QString::number(w.Chart().TimeGrid().ZoomFactor()); };
    auto position = [](TfrmPlan &w) { return QString::number(w.Chart().HorizontalScrollPosition()); };
    auto mode = [](TfrmPlan &w) { return QString::number(int(w.Chart().Input().EditMode())); };
    // A bool becomes "0" or "1", the same form the literal expectations in the table use.
    auto flag = [](bool on) { return QString::number(on); };
    // The plan's MDI child: maximised, minimised, filling the area, standing on its bottom.
    auto frame = [sub, &area](TfrmPlan &) {
        const QRect g = sub->geometry();
        const QRect v = area.viewport()->rect();
        // A maximised plan gives "1011": maximised, not minimised, as large as the area and so
        // also on its bottom edge. A minimised one gives "0101", as it is smaller but stands at
        // the bottom.
        return QStringLiteral("%1%2%3%4")
            .arg(int(sub->isMaximized()))
            .arg(int(sub->isMinimized()))
            .arg(int(g == v))
            .arg(int(g.bottom() == v.bottom()));
    };
    // The settings the plan opened with are read and not assumed; the cases then expect the
    // opposite of each.
    const bool elapsed = chart.Display().ShowElapsedTime();
    const bool buffer = document.GetActiveLayer()->ShowBuffer();
    const bool multiText = document.GetActiveLayer()->ShowMultiText();
    const bool barTexts = document.ShowBarTexts();
    const bool sollIst = window.PlanCommands().SollIstVisible();
    // The cases are one sequence and can't be reordered freely, since zoom, position and window
    // frame carry over: zooming in makes 18 of 12, the previous zoom returns to 12, zooming out
    // makes 8. Each "before" is mostly the "after" of an earlier case.
    const std::vector<Case> cases{
        {"acEditSelectAll", none,
         [](TfrmPlan &w) {
             QString marks;
             for (int row = 1; row <= 5; ++row)
                 marks += MainBar(w, row)->Selected ? QLatin1Char('x') : QLatin1Char('.');
             return marks;
         },
         ".....", "xxxxx"},
        {"acEditCopy", selectB,
         [this](TfrmPlan &) { return QString::number(m_clipboard.BarFilePath().has_value()); }, "0", "1"},
        {"acEditMultiDown", chooseC, mode, "0", "18"},
        {"acEditCollectDown", chooseC, mode, "0", "19"},
        // Nothing in the plan is grouped: ungrouping leaves it as it is.
        {"acEditMultiUp", chooseC, State, initial, initial},
        {"acEditCollectUp", chooseC, State, initial, initial},
        {"acViewShowLinks", none, [flag](TfrmPlan &w) { return flag(w.PlanCommands().LinksVisible()); }, "1",
         "1"},
        {"acViewShowCriticalPath", none, [flag](TfrmPlan &w) { return flag(w.Chart().CriticalChainOn); }, "0",
         "1"},
        {"acViewShowElapTime", none,
         [flag](TfrmPlan &w) { return flag(w.Chart().Display().ShowElapsedTime()); }, flag(elapsed),
         flag(!elapsed)},
        {"acViewShowBuffer", none,
         [flag](TfrmPlan &w) { return flag(w.BarDocument().GetActiveLayer()->ShowBuffer()); }, flag(buffer),
         flag(!buffer)},
        {"acViewShowMultiText", none,
         [flag](TfrmPlan &w) { return flag(w.BarDocument().GetActiveLayer()->ShowMultiText()); },
         flag(multiText), flag(!multiText)},
        {"acViewShowBarText", none, [flag](TfrmPlan &w) { return flag(w.BarDocument().ShowBarTexts()); },
         flag(barTexts), flag(!barTexts)},
        {"acViewShowSollIst", none, [flag](TfrmPlan &w) { return flag(w.PlanCommands().SollIstVisible()); },
         flag(sollIst), flag(!sollIst)},
        {"acViewLabelsVisible", none, [flag](TfrmPlan &w) { return flag(w.PlanCommands().LabelsVisible()); },
         "1", "0"},
        // No filter is applied: switching it off leaves it off.
        {"acViewFilterAct", none, [flag](TfrmPlan &w) { return flag(w.PlanCommands().FilterActive()); }, "0",
         "0"},
        {"acViewZoomIn", none, zoom, "12", "18"},
        {"acViewZoomPrevious", none, zoom, "18", "12"},
        {"acViewZoomOut", none, zoom, "12", "8"},
        {"acViewZoomDays", none, zoom, QString(), "12"},
        // Hours: the day as wide as the day list's hour limit.
        {"acViewZoomToHours", none, zoom, "12", "170"},
        {"acViewZoomToHHours", none, zoom, "170", "251"},
        {"acViewZoomToQHours", none, zoom, "251", "650"},
        // The whole plan period, the bars, the selected bar.
        // The chart beside a table pane wide enough for all its columns.
        {"acViewZoomAll", none, zoom, "650", "1.89836"},
        {"acViewZoomExtents", none, zoom, "1.89836", "16.697"},
        {"acViewZoomSelected", selectB, zoom, "16.697", "110.2"},
        {"acViewZoomRectangle", none,
         [flag](TfrmPlan &w) { return flag(w.Chart().Input().ZoomRectangleArmed); }, "0", "1"},
        {"acViewZoomDays", none, zoom, QString(), "12"},
        {"acNavToday", none, position, QString(), today},
        {"acNavWeekMinus", none, position, today, QString::number(today.toInt() - 7 * 12)},
        {"acNavWeekPlus", none, position, QString::number(today.toInt() - 7 * 12), today},
        {"acNavMonthMinus", none, position, today, aMonthBefore},
        {"acNavMonthPlus", none, position, aMonthBefore, today},
        {"acNavYearMinus", none, position, today, "0"},
        {"acNavYearPlus", none,
         [](TfrmPlan &w) { return QString::number(w.Chart().HorizontalScrollPosition() > 0); }, "0", "1"},
        {"acNavJumpBarNode",
         [](TfrmPlan &w) {
             // Scrolled to the far left first, so "before" is 0 and the jump to the selected bar
             // "E" shows as a move.
             w.Chart().SetHorizontalScrollPosition(0);
             MainBar(w, 5)->SetSelected(true);
         },
         // Bar "E" (1 July) 41 pixels from the left edge.
         position, "0", QString::number(days.DateToPixel(false, Day(7, 1)) - 41)},
        {"acWinOverlapped", none, frame, "1011", "0000"},
        {"acWinTiledHorz", none, frame, "0000", "0011"},
        {"acWinOverlapped", none, frame, "0011", "0000"},
        {"acWinTiledVert", none, frame, "0000", "0011"},
        {"acWinMinimizeAll", none, frame, "0011", "0101"},
    };
    QStringList seen;
    for (const Case &test : cases) {
        SCOPED_TRACE(test.action);
        seen << QLatin1String(test.action);
        // Asked before prepare, so these actions have to be enabled without anything being
        // selected for them.
        ASSERT_TRUE(Enabled(test.action));
        test.prepare(window);
        // prepare has already run here, so "before" describes the view with the case's own
        // selection or scrolling in place.
        if (!test.before.isEmpty()) {
            EXPECT_EQ(test.view(window).toStdString(), test.before.toStdString());
        }
        Action(test.action)->trigger();
        EXPECT_EQ(test.view(window).toStdString(), test.after.toStdString());
        EXPECT_EQ(document.UndoPosition(), undo);
        EXPECT_EQ(State(window), initial);
        // Some actions leave the chart waiting for the mouse. Without this, acEditMultiDown's mode
        // 18 would still be on when acEditCollectDown expects 0; the next line likewise disarms
        // the zoom rectangle.
        chart.Mouse().CancelMouseAction();
        chart.Zoom().StartZoomRectangle(false);
        ClearSelection(window);
    }
    // Checked once after all cases: none of them may have counted as a change, even one that State
    // doesn't print.
    EXPECT_EQ(document.ChangeCount(), changes);
    EXPECT_FALSE(document.IsModified());

    // Every action that is enabled with the plan open has its case here or in the test of
    // changes; the file, help, undo and dialog actions have tests of their own.
    const QStringList elsewhere{
        "acEditCut",          "acEditDelete",    "acEditDeleteLines", "acEditNewLine", "acEditBarDelete",
        "acEditTerminMove",   "acAddColBarnode", "acAddRowBookmark",  "acEditPaste",   "acEditOptColWidth",
        "acEditOptRowHeight", "acOptDocSave",    "acOptUserAddress",  "acExit",        "acFileClose",
        "acFileNew",          "acFileOpen",      "acFileProperties",  "acFileSave",    "acFileSaveAs",
        "acFilePrint",        "acFilePreview",   "acAddBarProperties", "acEditMessage", "acEditNote",
        "acSiGeGrafics",      "acEditFilter",    "acEditLegend",      "acEditLabelAdd",
        "acHelpAbout",        "acHelpContents",  "acHelpIndex",       "acHelpSeek",    "acHelpTipOfDay",
        "acHelpDiagnose",     "acHelpVersionCheck", "acHelpNetViewer", "acOptCalendar",   "acOptPathFavorites", "acOptSettings",
        "acFileExport",       "acFileImport",       "acFileStartAssist",  "acHelpOrderAssist", "acExtraProCheck",
        "acTSOrderUp",        "acTSOrderDown",   "acTSOrderFront",    "acTSOrderBack",
        "acOptProfiles",      "acSiGeFromZVZ",   "acExtraASLibMenu",  "acExtraASLibPlan"};
    // The last case left the plan minimised. It is brought back and the states are refreshed, so
    // the search below sees the actions as they are with an open plan.
    sub->showMaximized();
    m_window->Actions().UpdateMainActions();
    QStringList uncovered;
    // findChildren searches the whole object tree below the main window. A new action named
    // "ac..." that is enabled with a plan open fails this test until it gets a case above or an
    // entry in the list.
    for (QAction *action : m_window->findChildren<QAction *>()) {
        const QString name = action->objectName();
        if (name.startsWith(QLatin1String("ac")) && action->isEnabled() && !seen.contains(name) &&
            !elsewhere.contains(name))
            uncovered << name;
    }
    // Sorted, so the failure message doesn't depend on the order of the object tree.
    uncovered.sort();
    EXPECT_EQ(uncovered.join(QLatin1Char(' ')).toStdString(), "");
}

TEST_F(MainActionsOnPlanTest, ACommandOnAReadOnlyPlanChangesNothingAndSaysWhyOnce)
{
    TfrmPlan &window = OpenSmallPlan();
    TKX_BarDocument &document = window.BarDocument();
    const QString initial = State(window);
    // Set on the document after opening, so the actions are told to look at it again.
    document.SetIsReadOnly(true);
    m_window->Actions().UpdateMainActions();
    for (const char *name :
         {"acEditCut", "acEditPaste", "acEditDelete", "acEditDeleteLines", "acEditNewLine", "acEditBarDelete",
          "acEditMultiDown", "acEditTerminMove", "acAddColBarnode", "acAddRowBookmark", "acEditSelectAll"})
        EXPECT_FALSE(Enabled(name)) << name;
    EXPECT_FALSE(m_window->FontBar()->isEnabled());

    // The commands still reach the plan from elsewhere (keys, popups): each refuses once.
    const int undo = document.UndoPosition();
    // code is the number of a TKX_ChartCommand, messages how many refusals it may show. Three of
    // the codes (2, 13 and 14) are to stay silent, yet the plan must be unchanged after them as
    // well.
    struct Case {
        int code;
        int messages;
    };
    const Case cases[] = {{1, 1},  {2, 0},  {3, 1},  {4, 1},  {5, 1},  {6, 1},  {7, 1},
                          {8, 1},  {9, 1},  {10, 1}, {11, 1}, {12, 1}, {13, 0}, {14, 0},
                          {15, 1}, {16, 1}, {25, 1}, {26, 1}, {27, 1}};
    for (const Case &test : cases) {
        SCOPED_TRACE(test.code);
        // Rows are chosen and a bar is selected, so a command of either kind has a target and a
        // missing effect is not just due to an empty selection.
        Choose(window, {2, 3});
        MainBar(window, 2)->SetSelected(true);
        const size_t before = Messages().size();
        window.PlanCommands().DispatchPlanCommand(TKX_ChartCommand(test.code));
        // Stops the test on a wrong number, since the text is read from the last message and that
        // must be the one this command gave.
        ASSERT_EQ(Messages().size(), before + size_t(test.messages));
        if (test.messages == 1) {
            EXPECT_EQ(Messages().back().text, kReadOnlyText);
        }
        EXPECT_EQ(State(window), initial);
        // Commands that would go on with the mouse must be refused at the start and not leave the
        // chart in a mode.
        EXPECT_EQ(window.Chart().Input().EditMode(), TKX_ChartEditMode::Idle);
        EXPECT_EQ(document.UndoPosition(), undo);
        ClearSelection(window);
    }
    EXPECT_FALSE(document.IsModified());
}

TEST_F(MainActionsOnPlanTest, StatesFollowTheActiveWindow)
{
    // Enabled with a writable plan, disabled with a read-only one or with none.
    const char *const writable[] = {
        "acEditCut",           "acEditCopy",      "acEditPaste",      "acEditDelete",    "acEditSelectAll",
        "acEditDeleteLines",   "acEditNewLine",   "acEditBarDelete",  "acEditMultiDown", "acEditMultiUp",
        "acEditCollectDown",   "acEditCollectUp", "acEditTerminMove", "acAddColBarnode", "acAddRowBookmark",
        "acViewLabelsVisible", "acFileSave",      "acFileSaveAs"};
    // Enabled as soon as a plan window is active, read-only or not, because these leave the plan
    // as it is.
    const char *const active[] = {
        "acFileClose",      "acNavToday",         "acNavWeekPlus",          "acNavYearMinus",
        "acNavJumpBarNode", "acViewShowLinks",    "acViewShowCriticalPath", "acViewZoomIn",
        "acViewZoomAll",    "acViewZoomToQHours", "acViewFilterAct",        "acWinOverlapped",
        "acWinMinimizeAll"};
    // Checks both groups and the font bar at once; the label goes into the trace, as the same
    // checks run for several stages of the test.
    auto expectStates = [this, &writable, &active](bool isActive, bool isWritable, const char *what) {
        SCOPED_TRACE(what);
        for (const char *name : writable)
            EXPECT_EQ(Enabled(name), isWritable) << name;
        for (const char *name : active)
            EXPECT_EQ(Enabled(name), isActive) << name;
        EXPECT_EQ(m_window->FontBar()->isEnabled(), isWritable);
    };
    // No plan.
    Start();
    expectStates(false, false, "none");

    // A writable plan and a read-only one; the states follow the window that is active.
    TfrmPlan &plan = OpenSmallPlan();
    expectStates(true, true, "writable");
    m_window->OpenDocumentFile(Example(QStringLiteral("sige-kita-muehlbach.kvd")));
    TfrmPlan *other = m_window->CurrentPlanForm();
    ASSERT_NE(other, nullptr);
    // The example must have its own window. Were it the first one, the read-only flag below would
    // hit the plan that has to stay writable.
    ASSERT_NE(other, &plan);
    other->BarDocument().SetIsReadOnly(true);
    // Called by hand after a document was altered in place. Where the active window changes
    // instead, as two lines below, the test doesn't call it: the switch itself has to bring the
    // states up to date.
    m_window->Actions().UpdateMainActions();
    expectStates(true, false, "read-only");
    m_window->MdiArea()->setActiveSubWindow(SubWindow(plan));
    expectStates(true, true, "writable again");

    // A time-space plan (without its view): the same editing, no structure commands.
    plan.BarDocument().Profile().SetProfilType(QStringLiteral("PT_TIMESPACE"));
    m_window->Actions().UpdateMainActions();
    expectStates(true, true, "time-space");
    EXPECT_FALSE(Action("acEditSigeDown")->isVisible());
    EXPECT_TRUE(Action("acEditMultiDown")->isVisible());

    // A window with only a table hides the chart actions; the next chart window shows them.
    other->PlanCommands().TableOnly = true;
    // TableOnly was set while the other plan was in the background, so activating that window is
    // what makes the chart actions disappear.
    m_window->MdiArea()->setActiveSubWindow(SubWindow(*other));
    for (const char *name :
         {"acEditBarDelete", "acEditMultiDown", "acViewZoomIn", "acNavToday", "acEditTerminMove"})
        EXPECT_FALSE(Action(name)->isVisible()) << name;
    // Cutting also works on a table, so this one stays visible where the chart's commands are
    // hidden.
    EXPECT_TRUE(Action("acEditCut")->isVisible());
    m_window->MdiArea()->setActiveSubWindow(SubWindow(plan));
    for (const char *name :
         {"acEditBarDelete", "acEditMultiDown", "acViewZoomIn", "acNavToday", "acEditTerminMove"})
        EXPECT_TRUE(Action(name)->isVisible()) << name;

    // Undo follows the active plan's own steps.
    Choose(plan, {2});
    // Gives the first plan an undo step that the other one doesn't have; acEditUndo must then
    // change with each switch of the window.
    Action("acEditNewLine")->trigger();
    EXPECT_TRUE(Enabled("acEditUndo"));
    m_window->MdiArea()->setActiveSubWindow(SubWindow(*other));
    EXPECT_FALSE(Enabled("acEditUndo"));
    m_window->MdiArea()->setActiveSubWindow(SubWindow(plan));
    EXPECT_TRUE(Enabled("acEditUndo"));

    // No plan again.
    m_prompt.Queue(prNo);
    // The plan has been changed by now, and the prNo queued above answers the question that comes
    // up on closing.
    m_window->MdiArea()->closeAllSubWindows();
    Settle();
    m_window->Actions().UpdateMainActions();
    // Makes sure that the windows are really gone before the disabled states are put down to
    // having no plan.
    ASSERT_EQ(WindowCount(), 0);
    expectStates(false, false, "closed");
}

TEST_F(MainActionsOnPlanTest, OptimalRowHeightsAndColumnWidthsAreOneUndoStepWhenTheyChangeThePlan)
{
    TfrmPlan &window = OpenSmallPlan();
    TKX_BarDocument &document = window.BarDocument();
    TKX_CalendarRow &row = *document.Layers().GetItem(0)->GetRow(2);
    // The height the row was opened with is taken as the fitted one. The row is then made 40
    // higher, and the fit has to come back to exactly this value.
    const int height = row.Height();
    row.SetHeight(height + 40);
    // Read after SetHeight, so only the fit is counted.
    const int undo = document.UndoPosition();

    Action("acEditOptRowHeight")->trigger();
    EXPECT_EQ(row.Height(), height);
    EXPECT_EQ(document.UndoPosition(), undo + 1);
    EXPECT_TRUE(m_window->StatusText()->text().isEmpty());
    // Fitted once more: nothing moves, nothing is announced.
    Action("acEditOptRowHeight")->trigger();
    EXPECT_EQ(document.UndoPosition(), undo + 1);

    // The activity column, fitted automatically and stored far too wide: the fit narrows it to
    // its texts (one undo step); fitted once more, nothing moves.
    TKX_ProfilField *activity = nullptr;
    // Stops at the first field whose Link() is 13; if none is found, the assertion below ends the
    // test before the pointer is used.
    for (int i = 0; i < document.Profile().Count() && !activity; ++i)
        if (document.Profile().GetField(i)->Link() == 13)
            activity = document.Profile().GetField(i);
    ASSERT_NE(activity, nullptr);
    activity->SetAutoSize(true);
    // The first fit only finds out the width that suits the texts. Whether it takes an undo step
    // is left open, which is why the position is read after it.
    Action("acEditOptColWidth")->trigger();
    const int undoFitted = document.UndoPosition();
    const int fitted = TKX_ValueServices::GetColumnWidth(document, *activity);
    bool stored = false;
    TKX_ValueServices::StoreColumnWidth(document, *activity, fitted + 200, stored);
    // Guards the next check: had the wide value not been stored, a fit that does nothing would
    // pass as well.
    ASSERT_GT(TKX_ValueServices::GetColumnWidth(document, *activity), fitted + 100);
    Action("acEditOptColWidth")->trigger();
    EXPECT_EQ(TKX_ValueServices::GetColumnWidth(document, *activity), fitted);
    // Just one step since the first fit: storing the width directly has added none, the fit that
    // narrowed the column has.
    EXPECT_EQ(document.UndoPosition(), undoFitted + 1);
    Action("acEditOptColWidth")->trigger();
    EXPECT_EQ(document.UndoPosition(), undoFitted + 1);
    EXPECT_TRUE(m_window->StatusText()->text().isEmpty());
}

TEST_F(MainActionsOnPlanTest, ProtectingThePlanAndTheOwnAddressGoThroughTheirDialogs)
{
    TfrmPlan &window = OpenSmallPlan();
    TKX_BarDocument &document = window.BarDocument();
    const int undo = document.UndoPosition();
    // The handler must be registered before the action is triggered, as it fills in and confirms
    // the dialog that the action opens.
    OnNextDialog<TfrmDocSave>([](TfrmDocSave &dialog) {
        dialog.PasswordEdit()->setText(QStringLiteral("Bauherr"));
        dialog.OkButton()->click();
    });
    Action("acOptDocSave")->trigger();
    EXPECT_EQ(document.PasswordText, QStringLiteral("Bauherr"));
    EXPECT_EQ(document.UndoPosition(), undo + 1);

    // The address is the program's, not the plan's: no undo step.
    ASSERT_TRUE(Enabled("acOptUserAddress"));
    OnNextDialog<TfrmUserAddress>([](TfrmUserAddress &dialog) {
        dialog.Edit(TKX_UserAddress::Name)->setText(QStringLiteral("Bauplan GmbH"));
        dialog.OkButton()->click();
    });
    Action("acOptUserAddress")->trigger();
    EXPECT_EQ(m_window->UserAddress.Parts[TKX_UserAddress::Name], QStringLiteral("Bauplan GmbH"));
    // Still the one step from the password.
    EXPECT_EQ(document.UndoPosition(), undo + 1);
}

TEST_F(MainActionsOnPlanTest, ALayersVisibilityReachesTheLayerTable)
{
    TfrmPlan &window = OpenSmallPlan();
    TKX_MemTable &layers = window.ToolTables().LayerTable();
    ASSERT_TRUE(layers.Locate(QStringLiteral("LayerNum"), 0));
    ASSERT_TRUE(layers.Value(QStringLiteral("Visible")).toBool());
    // Goes through the window and not the table, to see that the change arrives in the table as
    // well.
    window.SetLayerVisible(0, false);
    // Looked up again, since the value is read from the table's current record and that may have
    // moved with the change.
    ASSERT_TRUE(layers.Locate(QStringLiteral("LayerNum"), 0));
    EXPECT_FALSE(layers.Value(QStringLiteral("Visible")).toBool());
}

// A command of the main window that comes while a bar is dragged (its key pressed with the
// button held) ends the drag first, as Esc does, also one that does not read the bars anew: the
// release then commits nothing.
TEST_F(MainActionsOnPlanTest, ACommandEndsARunningDragFirst)
{
    TfrmPlan &window = OpenSmallPlan();
    window.show();
    TKX_BarCalendar &chart = window.Chart();
    chart.Zoom().ZoomDays();
    // The scroll position enters the bar's place below, so the scroll bars are brought in line
    // with the new zoom first.
    chart.UpdateScrollBars();
    QWidget *box = chart.PaintBox();
    // The middle of a row's main bar in paint box coordinates: halfway between the pixels of its
    // start and end, and half the row's height below its top, both less what is scrolled away.
    const auto middleOf = [&](int row) {
        const TKX_BarNode &bar = *MainBar(window, row);
        const TKX_DayList &days = *window.BarDocument().DayList();
        const int x = (days.DateToPixel(false, bar.StartDate) + days.DateToPixel(true, bar.EndDate)) / 2 -
                      chart.HorizontalScrollPosition();
        const TKX_CalendarRow &place = *window.BarDocument().Layers().GetItem(0)->GetRow(row);
        return QPoint(x, place.TopOffset + place.Height() / 2 - chart.TopRowOffset());
    };
    // Built by hand because QTest::mouseMove takes no button state, and the moves of a drag must
    // report the left button as held. sendEvent delivers at once, so the effect can be checked on
    // the next line.
    const auto move = [&](QPoint pos, Qt::MouseButtons buttons) {
        QMouseEvent event(QEvent::MouseMove, pos, box->mapToGlobal(pos), Qt::NoButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(box, &event);
    };
    // Commands that change the view only: the plan stays as it is, and so must the drag's bars.
    const char *const actions[] = {"acViewZoomToHours", "acViewZoomIn", "acViewShowLinks"};
    ClearSelection(window);
    const std::string before = State(window).toStdString();
    for (const char *action : actions) {
        SCOPED_TRACE(action);
        ClearSelection(window); // a bar pressed alone is dragged alone
        // The action of the round before may have changed the zoom. It is set back before the
        // bar's place is computed, as a point taken earlier would miss the bar.
        chart.Zoom().ZoomDays();
        const QPoint from = middleOf(3);
        move(from, Qt::NoButton);
        QTest::mousePress(box, Qt::LeftButton, Qt::NoModifier, from);
        // The drag is made in two moves, first a short one and then one to 36 pixels, which is
        // three days at 12 pixels a day: far enough that a release would shift bar "C".
        move(from + QPoint(8, 0), Qt::LeftButton);
        move(from + QPoint(36, 0), Qt::LeftButton);
        // The drag must really be running, otherwise the checks after the action would hold
        // without it having ended anything.
        ASSERT_EQ(chart.Input().Mode, TKX_ChartEditMode::MovingBar);
        ASSERT_TRUE(Enabled(action));
        Action(action)->trigger();
        EXPECT_EQ(chart.Input().Mode, TKX_ChartEditMode::Idle) << "the command ended the drag";
        EXPECT_EQ(chart.Input().MovedBar(), nullptr);
        // The user still holds the button after the command. Neither this further move nor the
        // release may take the ended drag up again.
        move(from + QPoint(60, 0), Qt::LeftButton);
        QTest::mouseRelease(box, Qt::LeftButton, Qt::NoModifier, from + QPoint(60, 0));
        EXPECT_EQ(State(window).toStdString(), before) << "the release committed nothing";
    }
}
