// The layer, bookmark and shape tool windows, opened from the real main window on real plans:
// bound to the active plan, let go when it closes, and every change one undo step.
#include "plan_window_fixture.h"
#include "shell/ui/main_actions.h"

#include "dialog_test_support.h"
#include "document/annotations/plan_annotations.h"
#include "document/annotations/shape.h"
#include "document/annotations/shape_list.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/col_book_list.h"
#include "document/plan/row_book_list.h"
#include "document/undo/undo_snapshots.h"
#include "foundation/clock.h"
#include "foundation/color_table.h"
#include "platform/mem_table.h"
#include "shell/plan_tool_tables.h"
#include "shell/ui/frm_bookmarks.h"
#include "shell/ui/frm_layers.h"
#include "shell/ui/frm_shapes.h"
#include "shell/ui/memory_table_model.h"
#include "shell/ui/tool_color_box.h"
#include "shell/ui/tool_windows.h"
#include "views/ui/adv_string_grid.h"
#include "views/ui/bar_calendar.h"
#include "views/ui/chart_input_state.h"
#include "views/ui/chart_roles.h"
#include "views/ui/chart_row_map.h"
#include "shell/ui/plan_window_commands.h"

#include <QAction>
#include <QCheckBox>
#include "foundation/ui/typed_date_edit.h"
#include <QDateEdit>
#include <QHeaderView>
#include <QPushButton>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTreeView>

namespace
{
// Takes changes along the whole path between a plan's document, the tables kept for the tool
// windows and the trees that show them. The fixture installs the windows, makes a plan for 2024
// and opens a window through its view action. Edits go in through actions, models, editors or
// header clicks and are read back from the document, the undo step and the text of the tree. Where
// a test changes layers or bookmarks directly in the document of an open plan, it refills the
// matching table. Days are given as month and day and mean midnight in 2024.
TDateTime ToolDay(int month, int day)
{
    return EncodeDateTime(2024, month, day, 0, 0, 0);
}

class ToolWindowsTest : public PlanWindowFixture
{
protected:
    // The tool windows have to be installed before ToolWindowAction or ToolWindow is asked for
    // one. A test that needs its own settings calls Start itself and then installs them the same
    // way.
    TfrmHaupt &StartWithToolWindows()
    {
        TfrmHaupt &main = Start();
        InstallToolWindows(main);
        return main;
    }

    // Makes a plan from 1 March to 31 December 2024 with weekly bars from 3 June on. The tests
    // rely on these limits: a day in 2025 is outside the project, and the bars begin well to the
    // right of the chart's start.
    TfrmPlan &OpenToolPlan(TfrmHaupt &main, const QString &name)
    {
        TfrmPlan *window = OpenMadePlan(main, QDate(2024, 3, 1), QDate(2024, 12, 31),
                                        m_plans + QLatin1Char('/') + name,
                                        [](TKX_BarDocument &document) { AddWeeklyBars(document, ToolDay(6, 3)); });
        EXPECT_NE(window, nullptr);
        return *window;
    }

    // Opens the window by checking its view action. If the action is already checked, nothing is
    // toggled and the open window is returned. A window of another class gives null through the
    // cast, so callers test the result.
    template <typename Window> Window *Open(TfrmHaupt &main, TKX_ToolWindowKind kind)
    {
        QAction *action = main.ToolWindowAction(kind);
        EXPECT_TRUE(action->isEnabled());
        action->setChecked(true);
        return qobject_cast<Window *>(main.ToolWindow(kind));
    }

    // The tree's texts of a column, one line per row ("  " before each level down).
    static std::string TreeText(QTreeView &tree, int column = 0, const QModelIndex &parent = QModelIndex(),
                                const std::string &indent = "")
    {
        std::string text;
        QAbstractItemModel &model = *tree.model();
        for (int row = 0; row < model.rowCount(parent); ++row) {
            const QModelIndex index = model.index(row, column, parent);
            text += indent + index.data().toString().toStdString() + "\n";
            // In Qt models the children hang under column 0. The recursion therefore goes down
            // through column 0 whatever column is read; with the value column as parent the
            // bookmarks below the groups would be missed.
            text += TreeText(tree, column, model.index(row, 0, parent), indent + "  ");
        }
        return text;
    }

    // The name of the step that the next undo would take back, which is the latest change as long
    // as nothing has been undone.
    static std::string UndoName(TfrmPlan &window)
    {
        return window.BarDocument().UndoSnapshots().UndoName().toStdString();
    }
};
} // namespace

// Follows the three windows through the life of two plans: no plan, one plan, a second in front,
// back to the first, none again. The plan attached and the contents of the trees must change
// together at each stage.
TEST_F(ToolWindowsTest, TheViewActionsOpenToolWindowsBoundToTheActivePlanUntilItCloses)
{
    TfrmHaupt &main = StartWithToolWindows();
    // Without a plan the windows open empty, with nothing to do.
    auto *layers = Open<TfrmLayer>(main, TKX_ToolWindowKind::Layers);
    auto *bookmarks = Open<TfrmBookmark>(main, TKX_ToolWindowKind::Bookmarks);
    // Each window is opened before there is a plan, so the later binding shows that open windows
    // follow the active plan by themselves.
    auto *shapes = Open<TfrmShape>(main, TKX_ToolWindowKind::Shapes);
    ASSERT_NE(layers, nullptr);
    ASSERT_NE(bookmarks, nullptr);
    ASSERT_NE(shapes, nullptr);
    // With no plan attached the list is empty, the actions are off and the detail panel is hidden,
    // so nothing can reach for a missing document.
    EXPECT_EQ(layers->AttachedPlan(), nullptr);
    EXPECT_EQ(layers->Tree()->model()->rowCount(), 0);
    EXPECT_FALSE(layers->NewRootLayerAction()->isEnabled());
    EXPECT_TRUE(layers->DetailPanel()->isHidden());
    EXPECT_FALSE(bookmarks->NewRowAction()->isEnabled());
    EXPECT_FALSE(shapes->CreateAction()->isEnabled());

    TfrmPlan &first = OpenToolPlan(main, QStringLiteral("erster.kvd"));
    // The element type is spelled out because the three pointers are of different classes and
    // share only the base TKX_ToolWindow.
    for (TKX_ToolWindow *tool : std::initializer_list<TKX_ToolWindow *>{layers, bookmarks, shapes})
        EXPECT_EQ(tool->AttachedPlan(), &first);
    EXPECT_EQ(TreeText(*layers->Tree()), "Arbeitslayer\n  Soll-Ist Layer\n");
    EXPECT_TRUE(layers->NewRootLayerAction()->isEnabled());
    EXPECT_FALSE(layers->DetailPanel()->isHidden());
    EXPECT_EQ(TreeText(*bookmarks->Tree()), "Zeilen-Lesezeichen\nSpalten-Lesezeichen\n");

    TfrmPlan &second = OpenToolPlan(main, QStringLiteral("zweiter.kvd"));
    // Both plans start with the same two layers. Renaming one in the second plan makes it possible
    // to tell from the tree which plan is shown.
    second.BarDocument().Layers().GetItem(0)->Caption = QStringLiteral("Zweiter Plan");
    // The caption was written straight into the document, so the layer table has to be filled
    // again before the tree can show it.
    second.ToolTables().FillLayerTable();
    EXPECT_EQ(layers->AttachedPlan(), &second);
    EXPECT_EQ(TreeText(*layers->Tree()), "Zweiter Plan\n  Soll-Ist Layer\n");

    // The second plan closes: its tables go, the windows show the first plan again.
    qobject_cast<QMdiSubWindow *>(second.parentWidget())->close();
    Settle();
    // The windows must point to the first plan again as soon as the second is gone, since its
    // document and tables went with it.
    for (TKX_ToolWindow *tool : std::initializer_list<TKX_ToolWindow *>{layers, bookmarks, shapes})
        EXPECT_EQ(tool->AttachedPlan(), &first);
    EXPECT_EQ(TreeText(*layers->Tree()), "Arbeitslayer\n  Soll-Ist Layer\n");

    qobject_cast<QMdiSubWindow *>(first.parentWidget())->close();
    Settle();
    // With the last plan closed there is none to fall back to: the windows stay open, but unbound
    // and empty.
    for (TKX_ToolWindow *tool : std::initializer_list<TKX_ToolWindow *>{layers, bookmarks, shapes})
        EXPECT_EQ(tool->AttachedPlan(), nullptr);
    EXPECT_EQ(layers->Tree()->model()->rowCount(), 0);
    EXPECT_EQ(bookmarks->Tree()->model()->rowCount(), 0);

    // Unchecking the action closes the window; the main window forgets it.
    main.ToolWindowAction(TKX_ToolWindowKind::Layers)->setChecked(false);
    // After the action is unchecked the main window gives null for this kind; the layers pointer
    // is not used from here on.
    EXPECT_EQ(main.ToolWindow(TKX_ToolWindowKind::Layers), nullptr);
}

// Carries out one change after another and counts the undo position against its starting value.
// Each accepted change adds one step and a refused one adds none, so the same number of undos must
// lead back to the start.
TEST_F(ToolWindowsTest, LayersAreAddedRenamedShownActivatedAndDeletedOneUndoStepEach)
{
    TfrmHaupt &main = StartWithToolWindows();
    TfrmPlan &plan = OpenToolPlan(main, QStringLiteral("layer.kvd"));
    auto *window = Open<TfrmLayer>(main, TKX_ToolWindowKind::Layers);
    ASSERT_NE(window, nullptr);
    TKX_CalendarLayerItems &layers = plan.BarDocument().Layers();
    // Making the plan may have left steps of its own, so the later counts are taken relative to
    // this position.
    const int steps = plan.BarDocument().UndoPosition();

    window->NewRootLayerAction()->trigger();
    // The plan begins with two layers, numbers 0 and 1, so the new one is number 2. It is also
    // made the current one, which the next action depends on.
    ASSERT_EQ(layers.Count(), 3);
    EXPECT_EQ(layers.GetItem(2)->Caption, QStringLiteral("Neuer Layer"));
    EXPECT_EQ(layers.GetItem(2)->Category, latMainLayer);
    EXPECT_EQ(window->CurrentLayer(), layers.GetItem(2));
    EXPECT_EQ(UndoName(plan), "Neuer Hauptlayer");
    window->NewSubLayerAction()->trigger();
    ASSERT_EQ(layers.Count(), 4);
    // The sub-layer goes under the current layer: number 3 gets number 2 as its parent, which the
    // tree shows as one level further in.
    EXPECT_EQ(layers.GetItem(3)->ParentID, 2);
    EXPECT_EQ(TreeText(*window->Tree()), "Arbeitslayer\n  Soll-Ist Layer\nNeuer Layer\n  Neuer Layer\n");
    EXPECT_EQ(plan.BarDocument().UndoPosition(), steps + 2);

    // Renamed in the tree.
    window->SelectLayer(2);
    // Setting data on the model is the road an editor in the tree takes, so the rename goes
    // through the same handling and makes an undo step.
    ASSERT_TRUE(window->Model().setData(window->Tree()->currentIndex(), QStringLiteral("Ausbau")));
    EXPECT_EQ(layers.GetItem(2)->Caption, QStringLiteral("Ausbau"));
    EXPECT_EQ(UndoName(plan), "Layer umbenennen");
    // A colour from the detail panel.
    window->ColorBox(0)->SetValue(clRed);
    // The signal for a colour chosen by the user is emitted by hand after the value is set,
    // because no one clicks the box in the test. The window passes the colour to the layer on it.
    Q_EMIT window->ColorBox(0)->ValueChosen(clRed);
    EXPECT_EQ(layers.GetItem(2)->Color(), clRed);
    EXPECT_EQ(UndoName(plan), "Layer ändern");
    // Each row is shaded in its layer's colour.
    const QModelIndex ausbau = window->Model().IndexOfRecord(window->Model().FindRecord(QStringLiteral("LayerNum"), 2));
    // The record is looked up by its layer number before its row is asked for the colour, so the
    // check does not depend on where the layer stands in the tree. clRed comes out as red 255 with
    // no green or blue.
    EXPECT_EQ(ausbau.data(Qt::BackgroundRole).value<QColor>(), QColor(255, 0, 0));
    EXPECT_EQ(window->Model().index(0, TfrmLayer::colVisible).data(Qt::BackgroundRole).value<QColor>(),
              TColorToQColor(layers.GetItem(0)->Color()));
    // Four steps so far: two layers added, one renamed, one coloured.
    EXPECT_EQ(plan.BarDocument().UndoPosition(), steps + 4);

    // Hidden and activated through the check columns; the active layer cannot be hidden.
    window->ToggleVisible(2, false);
    EXPECT_FALSE(layers.GetItem(2)->Visible());
    window->ToggleActive(2, true);
    // Layer 2 was hidden just before. Activating it must show it again, as the active layer has to
    // be visible.
    EXPECT_TRUE(layers.GetItem(2)->Active());
    EXPECT_TRUE(layers.GetItem(2)->Visible());
    m_prompt.ClearLog();
    window->ToggleVisible(2, false);
    // The attempt to hide the active layer leaves it visible and brings one message. The log was
    // cleared first, so a message from before can't be taken for this one.
    EXPECT_TRUE(layers.GetItem(2)->Visible());
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].text, QStringLiteral("Der Aktive Layer kann nicht unsichtbar sein!"));
    // Hiding and activating are the fifth and sixth step. Showing the layer on activation is part
    // of the same step, and the refused hiding has added none.
    EXPECT_EQ(plan.BarDocument().UndoPosition(), steps + 6);

    // The working layer cannot be deleted; another layer after asking.
    window->SelectLayer(0);
    EXPECT_FALSE(window->DeleteLayerAction()->isEnabled());
    window->SelectLayer(3);
    // Answers must wait in the queue before the action is triggered, because the question is asked
    // and answered within the trigger.
    m_prompt.Queue(prNo);
    window->DeleteLayerAction()->trigger();
    // Answered with no, the layer stays and all four are still there; only the second try with yes
    // removes it.
    EXPECT_EQ(layers.Count(), 4);
    m_prompt.Queue(prYes);
    window->DeleteLayerAction()->trigger();
    EXPECT_EQ(layers.Count(), 3);
    EXPECT_EQ(UndoName(plan), "Layer löschen");
    EXPECT_EQ(Questions().back().text, QStringLiteral("Wollen Sie den Layer <Neuer Layer> wirklich löschen?"));

    // Every step undoes; the window follows.
    for (int i = 0; i < 7; ++i)
        ASSERT_EQ(plan.BarDocument().Undo(), 0) << i;
    // Seven undos take back the six steps above and the deletion. The refused hiding and the
    // declined deletion have left nothing to undo.
    EXPECT_EQ(plan.BarDocument().UndoPosition(), steps);
    EXPECT_EQ(plan.BarDocument().Layers().Count(), 2);
    EXPECT_EQ(TreeText(*window->Tree()), "Arbeitslayer\n  Soll-Ist Layer\n");
    EXPECT_FALSE(SaveScreenshot(*window, QStringLiteral("tool_layers")).isEmpty());
}

// Covers a bookmark from the new-bookmark dialog to its deletion, for rows and days side by side.
// Renaming and moving are done both through the model and through the editors that the value
// column opens.
TEST_F(ToolWindowsTest, BookmarksAreAddedRenamedJumpedToAndDeleted)
{
    TfrmHaupt &main = StartWithToolWindows();
    TfrmPlan &plan = OpenToolPlan(main, QStringLiteral("lesezeichen.kvd"));
    auto *window = Open<TfrmBookmark>(main, TKX_ToolWindowKind::Bookmarks);
    ASSERT_NE(window, nullptr);
    TKX_BarDocument &document = plan.BarDocument();
    const int steps = document.UndoPosition();

    // The dialog proposes the action's caption and, for a day, the project start.
    window->ExecNewBookmark = [](TfrmNewBookmark &dialog) {
        // ExecNewBookmark stands in for running the dialog. It gets the dialog as the window has
        // prepared it, so the proposals can be checked before they are overwritten; returning true
        // counts as accepting.
        EXPECT_EQ(dialog.GetMode(), TfrmNewBookmark::RowMode);
        EXPECT_EQ(dialog.NameEdit()->text(), QStringLiteral("Neues Zeilen-Lesezeichen"));
        dialog.NameEdit()->setText(QStringLiteral("Rohbau"));
        dialog.RowEdit()->setValue(3);
        EXPECT_FALSE(SaveScreenshot(dialog, QStringLiteral("new_bookmark")).isEmpty());
        return true;
    };
    window->NewRowAction()->trigger();
    // The callback is replaced before the second action, since a day bookmark opens the same
    // dialog in another mode.
    window->ExecNewBookmark = [](TfrmNewBookmark &dialog) {
        EXPECT_EQ(dialog.GetMode(), TfrmNewBookmark::DateMode);
        EXPECT_EQ(dialog.Date(), ToolDay(3, 1));
        // A day after the project end is refused and the start put back.
        dialog.DateEdit()->setDate(QDate(2025, 2, 1));
        // 1 February 2025 is after the project end of 31 December 2024. CheckDate returns false
        // and sets the proposed 1 March again, so the valid day has to be entered after it.
        EXPECT_FALSE(dialog.CheckDate());
        EXPECT_EQ(dialog.Date(), ToolDay(3, 1));
        dialog.NameEdit()->setText(QStringLiteral("Richtfest"));
        dialog.DateEdit()->setDate(QDate(2024, 6, 12));
        return true;
    };
    window->NewColAction()->trigger();
    ASSERT_EQ(document.RowBookMarks().Count(), 1);
    ASSERT_EQ(document.ColBookMarks().Count(), 1);
    EXPECT_EQ(document.RowBookMarks().GetItem(0)->RowFrom(), 3);
    EXPECT_EQ(document.ColBookMarks().GetItem(0)->DateFrom(), ToolDay(6, 12));
    EXPECT_EQ(UndoName(plan), "Spalten-Lesezeichen erstellen");
    // Two bookmarks accepted, two steps; the refused day happened inside the dialog and is not
    // one.
    EXPECT_EQ(document.UndoPosition(), steps + 2);
    EXPECT_EQ(TreeText(*window->Tree()), "Zeilen-Lesezeichen\n  Rohbau\nSpalten-Lesezeichen\n  Richtfest\n");
    // The group rows have no value and give empty lines. The row bookmark shows its row, the day
    // bookmark its date as day, month and year.
    EXPECT_EQ(TreeText(*window->Tree(), TfrmBookmark::colValue), "\n  3\n\n  12.06.2024\n");

    // Renamed and moved in the tree; a day outside the project is refused once.
    window->SelectBookmarks({QStringLiteral("Richtfest")});
    // value(0) on an empty selection gives an invalid index instead of reading past the end, so a
    // bookmark that was not found shows up as a failed setData.
    const QModelIndex richtfest = window->Tree()->selectionModel()->selectedRows().value(0);
    ASSERT_TRUE(window->Model().setData(richtfest, QStringLiteral("Dach dicht")));
    EXPECT_EQ(document.ColBookMarks().GetItem(0)->Name(), QStringLiteral("Dach dicht"));
    EXPECT_EQ(UndoName(plan), "Lesezeichen ändern");
    // Bookmarks are selected by name, so after the rename the new name has to be used; the index
    // is then taken again from the selection.
    window->SelectBookmarks({QStringLiteral("Dach dicht")});
    const QModelIndex value = window->Tree()->selectionModel()->selectedRows(TfrmBookmark::colValue).value(0);
    m_prompt.ClearLog();
    // The refusal shows in two ways: setData returns false and one message names the text that was
    // entered.
    EXPECT_FALSE(window->Model().setData(value, QStringLiteral("01.02.2025")));
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].text, QStringLiteral("Datum <01.02.2025> liegt außerhalb des Projektzeitrahmens !!!"));
    // The same day again right after is not checked again (the plan itself refuses a day outside
    // its days).
    window->Model().setData(value, QStringLiteral("01.02.2025"));
    // The log is not cleared between the two tries, so a count that is still 1 means that the
    // second try brought no new message.
    EXPECT_EQ(Messages().size(), 1u);
    window->SelectBookmarks({QStringLiteral("Dach dicht")});
    ASSERT_TRUE(window->Model().setData(
        window->Tree()->selectionModel()->selectedRows(TfrmBookmark::colValue).value(0), QStringLiteral("14.06.2024")));
    EXPECT_EQ(document.ColBookMarks().GetItem(0)->DateFrom(), ToolDay(6, 14));

    // The value column edits a day with a date edit and a row with a spin box up to the rows.
    window->SelectBookmarks({QStringLiteral("Dach dicht")});
    // Opens the editor of the value cell. The delegate decides by the kind of bookmark which
    // widget appears, so it is then looked up by class and object name.
    window->Tree()->edit(window->Tree()->selectionModel()->selectedRows(TfrmBookmark::colValue).value(0));
    auto *dayEdit = window->Tree()->findChild<TKX_TypedDateEdit *>(QStringLiteral("dbtlBookmarkDateFrom"));
    ASSERT_NE(dayEdit, nullptr);
    EXPECT_EQ(dayEdit->date(), QDate(2024, 6, 14));
    dayEdit->setDate(QDate(2024, 6, 17));
    // Committed as the view commits an editor that is left.
    QAbstractItemDelegate &valueDelegate = *window->Tree()->itemDelegateForColumn(TfrmBookmark::colValue);
    // The commit has to come before the close: it takes the date out of the editor, which the
    // close then ends.
    Q_EMIT valueDelegate.commitData(dayEdit);
    Q_EMIT valueDelegate.closeEditor(dayEdit);
    EXPECT_EQ(document.ColBookMarks().GetItem(0)->DateFrom(), ToolDay(6, 17));
    // With hierarchical numbering a row bookmark shows its row's title, edited as text.
    window->SelectBookmarks({QStringLiteral("Rohbau")});
    window->Tree()->edit(window->Tree()->selectionModel()->selectedRows(TfrmBookmark::colValue).value(0));
    auto *titleEdit = window->Tree()->findChild<QLineEdit *>(QStringLiteral("dbtlBookmarkRowStr"));
    ASSERT_NE(titleEdit, nullptr);
    EXPECT_EQ(titleEdit->text(), QStringLiteral("3"));
    // The text is a row title and not a number. Here the title 5 belongs to row 5, so the bookmark
    // moves there from row 3.
    titleEdit->setText(QStringLiteral("5"));
    Q_EMIT valueDelegate.commitData(titleEdit);
    Q_EMIT valueDelegate.closeEditor(titleEdit);
    EXPECT_EQ(document.RowBookMarks().GetItem(0)->RowFrom(), 5);
    EXPECT_EQ(UndoName(plan), "Lesezeichen ändern");

    // A group record leaves delete and jump off; a bookmark turns them on.
    window->SelectBookmarks({});
    // Nothing selected among the bookmarks means nothing to delete or jump to, so both actions
    // must be off.
    EXPECT_FALSE(window->DeleteAction()->isEnabled());
    EXPECT_FALSE(window->JumpAction()->isEnabled());
    window->SelectBookmarks({QStringLiteral("Dach dicht")});
    EXPECT_TRUE(window->JumpAction()->isEnabled());
    window->JumpAction()->trigger();

    // A row and a day bookmark are selected together. They are deleted after a single question
    // that names their number, and the one undo below brings both back.
    window->SelectBookmarks({QStringLiteral("Dach dicht"), QStringLiteral("Rohbau")});
    m_prompt.Queue(prYes);
    window->DeleteAction()->trigger();
    EXPECT_EQ(Questions().back().text, QStringLiteral("Wollen Sie die 2 ausgewählten Lesezeichen wirklich löschen?"));
    EXPECT_EQ(document.RowBookMarks().Count(), 0);
    EXPECT_EQ(document.ColBookMarks().Count(), 0);
    EXPECT_EQ(UndoName(plan), "Lesezeichen löschen");
    ASSERT_EQ(document.Undo(), 0);
    EXPECT_EQ(document.RowBookMarks().Count(), 1);
    EXPECT_EQ(TreeText(*window->Tree()), "Zeilen-Lesezeichen\n  Rohbau\nSpalten-Lesezeichen\n  Dach dicht\n");
    window->SelectBookmarks({QStringLiteral("Dach dicht")});
    // The editor is left open on purpose, so that the saved picture shows it in its cell.
    window->Tree()->edit(window->Tree()->selectionModel()->selectedRows(TfrmBookmark::colValue).value(0));
    EXPECT_FALSE(SaveScreenshot(*window, QStringLiteral("tool_bookmarks")).isEmpty());
}

// Without hierarchical numbering a row bookmark's row is edited with a spin box up to the plan's
// rows.
TEST_F(ToolWindowsTest, ARowBookmarksRowIsEditedWithASpinBoxWhenRowsAreNumberedPlainly)
{
    // The settings lines turn hierarchical numbering off before the main window starts. This is
    // why the test starts the window itself and installs the tool windows afterwards.
    TfrmHaupt &main = Start({QStringLiteral("[Grundeinstellungen]"), QStringLiteral("HNumbering=0")});
    InstallToolWindows(main);
    TfrmPlan &plan = OpenToolPlan(main, QStringLiteral("zeilen.kvd"));
    auto *window = Open<TfrmBookmark>(main, TKX_ToolWindowKind::Bookmarks);
    ASSERT_NE(window, nullptr);
    TKX_BarDocument &document = plan.BarDocument();
    window->ExecNewBookmark = [](TfrmNewBookmark &dialog) {
        dialog.NameEdit()->setText(QStringLiteral("Decke"));
        dialog.RowEdit()->setValue(3);
        return true;
    };
    window->NewRowAction()->trigger();
    ASSERT_EQ(document.RowBookMarks().Count(), 1);
    window->SelectBookmarks({QStringLiteral("Decke")});
    window->Tree()->edit(window->Tree()->selectionModel()->selectedRows(TfrmBookmark::colValue).value(0));
    auto *rowEdit = window->Tree()->findChild<QSpinBox *>(QStringLiteral("dbtlBookmarkRowFrom"));
    // Null here would mean that the delegate has chosen another editor, such as the text field
    // used for row titles.
    ASSERT_NE(rowEdit, nullptr);
    EXPECT_EQ(rowEdit->value(), 3);
    EXPECT_EQ(rowEdit->minimum(), 1);
    // Rows count from 1 and the upper limit is the document's present number of rows, so the spin
    // box can't lead to a row that the plan does not have.
    EXPECT_EQ(rowEdit->maximum(), document.RowCount());
    rowEdit->setValue(4);
    QAbstractItemDelegate &valueDelegate = *window->Tree()->itemDelegateForColumn(TfrmBookmark::colValue);
    // As with the other editors, the value is committed while the editor still exists and the
    // editor is closed after that.
    Q_EMIT valueDelegate.commitData(rowEdit);
    Q_EMIT valueDelegate.closeEditor(rowEdit);
    EXPECT_EQ(document.RowBookMarks().GetItem(0)->RowFrom(), 4);
    EXPECT_EQ(UndoName(plan), "Lesezeichen ändern");
}

// Sorting belongs to the view only: the list may change its order, but selecting and editing must
// still reach the right shape in the plan. The second half checks the font button with an accepted
// and a cancelled choice.
TEST_F(ToolWindowsTest, ShapesSortByAHeaderClickAndTakeTheirCaptionFontFromTheFontButton)
{
    TfrmHaupt &main = StartWithToolWindows();
    TfrmPlan &plan = OpenToolPlan(main, QStringLiteral("formen.kvd"));
    TKX_BarDocument &document = plan.BarDocument();
    TKX_ShapeList &shapes = document.Annotations().Shapes();
    // The shapes are added before the window opens, in an order that is neither rising nor falling
    // by caption. So each of the three orders checked below gives a different text.
    shapes.AddShape(QStringLiteral("Baufeld"), 2, 4, ToolDay(6, 3), ToolDay(6, 14), true, bsSolid, -1);
    shapes.AddShape(QStringLiteral("Aushub"), 5, 6, ToolDay(6, 4), ToolDay(6, 7), true, bsSolid, -1);
    shapes.AddShape(QStringLiteral("Kran"), 1, 2, ToolDay(6, 5), ToolDay(6, 6), true, bsSolid, -1);
    auto *window = Open<TfrmShape>(main, TKX_ToolWindowKind::Shapes);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(TreeText(*window->Grid()), "Baufeld\nAushub\nKran\n") << "the plan's order until a header is clicked";
    QHeaderView &header = *window->Grid()->header();
    // A point 5 pixels into the caption column's header and at half its height. Header clicks have
    // to go to the viewport, whose coordinates sectionViewportPosition gives.
    const QPoint caption(header.sectionViewportPosition(TfrmShape::colCaption) + 5, header.height() / 2);
    QTest::mouseClick(header.viewport(), Qt::LeftButton, Qt::NoModifier, caption);
    const std::string first = TreeText(*window->Grid());
    QTest::mouseClick(header.viewport(), Qt::LeftButton, Qt::NoModifier, caption);
    const std::string second = TreeText(*window->Grid());
    // Which direction the first click gives is left open. The smaller text must be the rising
    // order and the larger the falling one, so both clicks together must have produced both.
    EXPECT_EQ(std::min(first, second), "Aushub\nBaufeld\nKran\n");
    EXPECT_EQ(std::max(first, second), "Kran\nBaufeld\nAushub\n");
    // The rows keep their shapes: the sorted list still edits the shape it shows.
    window->SelectShape(1);
    // Index 1 means the plan's list, where it is Aushub. In the sorted grid the middle row is
    // Baufeld in either direction, so a lookup by grid row would bring the wrong shape.
    EXPECT_EQ(window->CurrentShape(), shapes.GetItem(1));

    const int steps = document.UndoPosition();
    // Kept as a copy, since the shape's own font is changed below and the old one is still needed
    // for comparison.
    const TKX_Font before = shapes.GetItem(1)->Font();
    TKX_Font asked;
    // Stands in for the font dialog: it notes the font it was given, changes it and accepts. What
    // it was given must be the font of the selected shape.
    window->ChooseFont = [&asked](TKX_Font &font) {
        asked = font;
        font.Name = QStringLiteral("Courier New");
        font.Size = 12;
        font.Style = fsBold;
        return true;
    };
    window->FontButton()->click();
    EXPECT_EQ(asked.Name, before.Name) << "the dialog starts from the shape's font";
    EXPECT_EQ(asked.Size, before.Size);
    EXPECT_EQ(shapes.GetItem(1)->Font().Name, QStringLiteral("Courier New"));
    EXPECT_EQ(shapes.GetItem(1)->Font().Size, 12);
    EXPECT_EQ(shapes.GetItem(1)->Font().Style, int(fsBold));
    EXPECT_EQ(shapes.GetItem(0)->Font().Name, before.Name) << "the other shapes keep theirs";
    EXPECT_EQ(window->FontButton()->text(), QStringLiteral("Courier New, 12"));
    EXPECT_EQ(UndoName(plan), "Hintergrund ändern");
    // Name, size and style are changed together and make a single undo step.
    EXPECT_EQ(document.UndoPosition(), steps + 1);
    // Cancelled: nothing changes.
    window->ChooseFont = [](TKX_Font &) { return false; };
    // The callback returns false this time, so the window must neither touch the shape nor add a
    // step.
    window->FontButton()->click();
    EXPECT_EQ(document.UndoPosition(), steps + 1);
    EXPECT_FALSE(SaveScreenshot(*window, QStringLiteral("tool_shapes_sorted")).isEmpty());
}

// Goes through the shape window's ways of editing one shape and counts the undo steps along with
// them: spin box, caption cell, check cell, row titles and deletion.
TEST_F(ToolWindowsTest, ShapesAreListedDrawnEditedHiddenAndDeleted)
{
    TfrmHaupt &main = StartWithToolWindows();
    TfrmPlan &plan = OpenToolPlan(main, QStringLiteral("hintergrund.kvd"));
    TKX_BarDocument &document = plan.BarDocument();
    TKX_ShapeList &shapes = document.Annotations().Shapes();
    shapes.AddShape(QStringLiteral("Baufeld"), 2, 4, ToolDay(6, 3), ToolDay(6, 14), true, bsSolid, -1);
    auto *window = Open<TfrmShape>(main, TKX_ToolWindowKind::Shapes);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(TreeText(*window->Grid()), "Baufeld\n");
    const int steps = document.UndoPosition();

    // Drawing starts the chart's shape tool; a drawn shape ends it.
    window->CreateAction()->trigger();
    EXPECT_EQ(plan.Chart().Input().Mode, TKX_ChartEditMode::ShapeTool);
    // Triggering the action again while the tool is on switches it off without a shape being
    // drawn, and the chart returns to idle.
    window->CreateAction()->trigger();
    EXPECT_EQ(plan.Chart().Input().Mode, TKX_ChartEditMode::Idle);

    window->SelectShape(0);
    // No further signal is needed here: changing the spin box's value is enough for the window to
    // write the row to the shape.
    window->RowToEdit()->setValue(5);
    EXPECT_EQ(shapes.GetItem(0)->RowTo(), 5);
    EXPECT_EQ(UndoName(plan), "Hintergrund ändern");
    ASSERT_TRUE(window->Model().setData(window->Model().index(0, TfrmShape::colCaption), QStringLiteral("Lager")));
    EXPECT_EQ(shapes.GetItem(0)->Caption(), QStringLiteral("Lager"));
    const QModelIndex visible = window->Model().index(0, TfrmShape::colVisible);
    // A real click into the middle of the check cell. visualRect is in viewport coordinates, so
    // the viewport is what gets clicked.
    QTest::mouseClick(window->Grid()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      window->Grid()->visualRect(visible).center());
    EXPECT_FALSE(shapes.GetItem(0)->Visible());
    EXPECT_EQ(visible.data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_EQ(UndoName(plan), "Hintergrund ausblenden");
    // Three steps since the window opened: last row, caption and visibility. Starting and stopping
    // the shape tool are not among them.
    EXPECT_EQ(document.UndoPosition(), steps + 3);

    // Rows numbered hierarchically: the rows go by their titles; one that names no row is dropped.
    window->SelectShape(0);
    // isVisibleTo asks whether the edit would show inside this window, so the answer doesn't
    // depend on the window itself being visible on the screen.
    ASSERT_TRUE(window->RowFromTitleEdit()->isVisibleTo(window));
    EXPECT_EQ(window->RowFromTitleEdit()->text(), QStringLiteral("2"));
    EXPECT_EQ(window->RowToTitleEdit()->text(), QStringLiteral("5"));
    window->RowFromTitleEdit()->setText(QStringLiteral("3"));
    // setText does not report a finished edit, so the signal is emitted by hand; the window reads
    // the title and moves the shape on it.
    Q_EMIT window->RowFromTitleEdit()->editingFinished();
    EXPECT_EQ(shapes.GetItem(0)->RowFrom(), 3);
    EXPECT_EQ(document.UndoPosition(), steps + 4);
    // No row has this title. The shape keeps row 3, the edit is set back to the title of that row,
    // and no undo step is added.
    window->RowFromTitleEdit()->setText(QStringLiteral("77.7"));
    Q_EMIT window->RowFromTitleEdit()->editingFinished();
    EXPECT_EQ(shapes.GetItem(0)->RowFrom(), 3);
    EXPECT_EQ(window->RowFromTitleEdit()->text(), QStringLiteral("3"));
    EXPECT_EQ(document.UndoPosition(), steps + 4);

    m_prompt.Queue(prYes);
    window->DeleteAction()->trigger();
    // The question names the shape by its new caption, Lager, and not by the one it was created
    // with.
    EXPECT_EQ(Questions().back().text, QStringLiteral("Wollen Sie den Hintergrund <Lager> wirklich löschen?"));
    EXPECT_EQ(shapes.Count(), 0);
    EXPECT_EQ(window->Grid()->model()->rowCount(), 0);
    EXPECT_FALSE(window->DeleteAction()->isEnabled());
    ASSERT_EQ(document.Undo(), 0);
    ASSERT_EQ(shapes.Count(), 1);
    // Only the deletion is undone, so the shape returns with its earlier edits, among them the new
    // caption.
    EXPECT_EQ(TreeText(*window->Grid()), "Lager\n");
    EXPECT_FALSE(SaveScreenshot(*window, QStringLiteral("tool_shapes")).isEmpty());
}

// Undo and redo from the main window hold the open tool windows' lists back while the plan is
// read again: each list is rebuilt once and shows the plan after the step.
TEST_F(ToolWindowsTest, UndoAndRedoFromTheMainWindowRebuildEachOpenListOnce)
{
    TfrmHaupt &main = StartWithToolWindows();
    TfrmPlan &plan = OpenToolPlan(main, QStringLiteral("pause.kvd"));
    auto *layers = Open<TfrmLayer>(main, TKX_ToolWindowKind::Layers);
    auto *bookmarks = Open<TfrmBookmark>(main, TKX_ToolWindowKind::Bookmarks);
    auto *shapes = Open<TfrmShape>(main, TKX_ToolWindowKind::Shapes);
    ASSERT_TRUE(layers && bookmarks && shapes);
    // The layer is added first and the bookmark second, so one undo must take back the bookmark
    // and leave the layer. The two trees can then be told apart by what changes in them.
    layers->NewRootLayerAction()->trigger();
    bookmarks->ExecNewBookmark = [](TfrmNewBookmark &dialog) {
        dialog.NameEdit()->setText(QStringLiteral("Rohbau"));
        dialog.RowEdit()->setValue(3);
        return true;
    };
    bookmarks->NewRowAction()->trigger();
    ASSERT_EQ(plan.BarDocument().RowBookMarks().Count(), 1);

    // Names the action to trigger and the texts that both trees must have after it.
    struct Step {
        const char *action;
        const char *layerTree;
        const char *bookmarkTree;
    };
    const Step steps[] = {
        {"acEditUndo", "Arbeitslayer\n  Soll-Ist Layer\nNeuer Layer\n", "Zeilen-Lesezeichen\nSpalten-Lesezeichen\n"},
        {"acEditRedo", "Arbeitslayer\n  Soll-Ist Layer\nNeuer Layer\n",
         "Zeilen-Lesezeichen\n  Rohbau\nSpalten-Lesezeichen\n"},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.action);
        // The spies are made anew for each step and so count from zero, without the resets caused
        // by setting up the test or by the step before.
        QSignalSpy layerResets(layers->Tree()->model(), &QAbstractItemModel::modelReset);
        QSignalSpy bookmarkResets(bookmarks->Tree()->model(), &QAbstractItemModel::modelReset);
        QSignalSpy shapeResets(shapes->Grid()->model(), &QAbstractItemModel::modelReset);
        QAction *action = main.Actions().Action(QString::fromLatin1(step.action));
        ASSERT_TRUE(action->isEnabled());
        action->trigger();
        EXPECT_EQ(layerResets.count(), 1);
        EXPECT_EQ(bookmarkResets.count(), 1);
        // The shape list is rebuilt once as well, though no shape has changed: the plan as a whole
        // is read again.
        EXPECT_EQ(shapeResets.count(), 1);
        EXPECT_EQ(TreeText(*layers->Tree()), step.layerTree);
        EXPECT_EQ(TreeText(*bookmarks->Tree()), step.bookmarkTree);
        // The hold on the lists must be released after each step; were it left on, later changes
        // would not reach the windows.
        EXPECT_FALSE(plan.ToolTables().Updating());
    }
}

// "Historylayer erzeugen" copies the active layer with its bars as a history layer named by the
// clock, leaves the selection where it was, and undoes as one step; the target/actual layer is
// refused.
TEST_F(ToolWindowsTest, AHistoryLayerCopiesTheActiveLayerWithItsBarsAsOneUndoStep)
{
    // The fixed clock makes the layer's name predictable. It is declared before the scope that
    // uses it, so it is destroyed after the scope has ended.
    TKX_FixedClock clock(EncodeDateTime(2024, 5, 7, 14, 30, 0));
    const TKX_ClockScope clockScope(&clock);
    TfrmHaupt &main = StartWithToolWindows();
    TfrmPlan &plan = OpenToolPlan(main, QStringLiteral("historie.kvd"));
    auto *window = Open<TfrmLayer>(main, TKX_ToolWindowKind::Layers);
    ASSERT_NE(window, nullptr);
    TKX_BarDocument &document = plan.BarDocument();
    const int steps = document.UndoPosition();
    const int bars = document.Layers().GetItem(0)->Bars().Count();
    // Makes sure there are bars to copy; with none, an empty copy would pass the comparison of the
    // counts.
    ASSERT_EQ(bars, 5);
    window->SelectLayer(1);
    EXPECT_FALSE(window->NewHistoryLayerAction()->isEnabled()) << "not on the target/actual layer's row";
    window->SelectLayer(0);
    window->NewHistoryLayerAction()->trigger();
    ASSERT_EQ(document.Layers().Count(), 3);
    // Refers to the layer inside the document, so it is only used before the undo below, which
    // removes that layer.
    const TKX_CalendarLayer &copy = *document.Layers().GetItem(2);
    EXPECT_EQ(copy.Category, latHistoryLayer);
    EXPECT_EQ(copy.Caption, QStringLiteral("HL  07.05.2024  14:30"));
    EXPECT_EQ(copy.Bars().Count(), bars);
    // The selection stays on the working layer, unlike with a new main layer, which is selected at
    // once.
    EXPECT_EQ(window->CurrentLayer(), document.Layers().GetItem(0)) << "the new layer is not selected";
    EXPECT_EQ(TreeText(*window->Tree()), "Arbeitslayer\n  Soll-Ist Layer\n  HL  07.05.2024  14:30\n")
        << "a history layer hangs under the layer it copies";
    EXPECT_EQ(UndoName(plan), "Historylayer erzeugen");
    EXPECT_EQ(document.UndoPosition(), steps + 1);
    ASSERT_EQ(document.Undo(), 0);
    // One undo removes the layer together with its copied bars.
    EXPECT_EQ(document.Layers().Count(), 2);
    EXPECT_EQ(TreeText(*window->Tree()), "Arbeitslayer\n  Soll-Ist Layer\n");

    // Now the target/actual layer is the active one while the working layer is selected. The row
    // allows the action, but the copy is made from the active layer, so the refusal must come from
    // a message and not from a disabled action.
    window->ToggleActive(1, true);
    ASSERT_EQ(document.GetActiveLayer(), document.Layers().GetItem(1));
    window->SelectLayer(0);
    m_prompt.ClearLog();
    window->NewHistoryLayerAction()->trigger();
    EXPECT_EQ(document.Layers().Count(), 2);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].text, QStringLiteral("Vom Soll-Ist Layer kann kein Historielayer erzeugt werden !!!"));
}

// Jumping to a date bookmark scrolls the chart to it: a later bookmark further right, an earlier
// one back to the left.
TEST_F(ToolWindowsTest, JumpingToADateBookmarkScrollsTheChartToIt)
{
    TfrmHaupt &main = StartWithToolWindows();
    TfrmPlan &plan = OpenToolPlan(main, QStringLiteral("sprung.kvd"));
    TKX_BarDocument &document = plan.BarDocument();
    document.ColBookMarks().AddBookmark(QStringLiteral("Sommer"), -1, ToolDay(6, 3), ToolDay(6, 3), false);
    document.ColBookMarks().AddBookmark(QStringLiteral("Herbst"), -1, ToolDay(11, 15), ToolDay(11, 15), false);
    // The bookmarks were added straight to the document, so the table is filled again before the
    // window looks for them by name.
    plan.ToolTables().FillBookmarkTable();
    auto *window = Open<TfrmBookmark>(main, TKX_ToolWindowKind::Bookmarks);
    ASSERT_NE(window, nullptr);
    TKX_BarCalendar &chart = plan.Chart();
    // Starting at 0 makes each jump visible as a change of the scroll position.
    chart.SetHorizontalScrollPosition(0);
    window->SelectBookmarks({QStringLiteral("Herbst")});
    window->JumpAction()->trigger();
    const int autumn = chart.HorizontalScrollPosition();
    EXPECT_GT(autumn, 0);
    window->SelectBookmarks({QStringLiteral("Sommer")});
    window->JumpAction()->trigger();
    const int summer = chart.HorizontalScrollPosition();
    EXPECT_GT(summer, 0);
    // June lies before November, so its position must be smaller. That it is also above 0 shows
    // the chart went to the bookmark and not simply back to its start in March.
    EXPECT_LT(summer, autumn);
    // Jumping to the same bookmark again stays there.
    window->JumpAction()->trigger();
    EXPECT_EQ(chart.HorizontalScrollPosition(), summer);
}

// The activity table shows one row per plan row and visible layer: hiding a layer in the layer
// window takes its rows out of the table, showing it again and undo put them back.
TEST_F(ToolWindowsTest, HidingALayerInTheLayerWindowTakesItsRowsOutOfTheTable)
{
    TfrmHaupt &main = StartWithToolWindows();
    TfrmPlan &plan = OpenToolPlan(main, QStringLiteral("sichtbar.kvd"));
    auto *window = Open<TfrmLayer>(main, TKX_ToolWindowKind::Layers);
    ASSERT_NE(window, nullptr);
    TKX_BarDocument &document = plan.BarDocument();
    TKX_CalendarLayer &target = *document.Layers().GetItem(1);
    // Brings the layer into a known state whatever a new plan starts with, so that hiding it below
    // is a real change.
    if (!target.Visible())
        window->ToggleVisible(1, true);
    ASSERT_TRUE(target.Visible());
    const int shown = plan.Table().RowCount();
    const int planRows = document.RowCount();
    // With no plan rows the table would be expected to keep its size, and hiding the layer would
    // prove nothing.
    ASSERT_GT(planRows, 0);
    window->ToggleVisible(1, false);
    EXPECT_FALSE(target.Visible());
    // The layer had one table row for each plan row. With 30 plan rows and two visible layers, 60
    // rows would become 30.
    EXPECT_EQ(plan.Table().RowCount(), shown - planRows);
    EXPECT_EQ(window->Model().IndexOfRecord(1, TfrmLayer::colVisible).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    ASSERT_EQ(document.Undo(), 0);
    // The layer is fetched again from the document and not read through target, as the undo may
    // have replaced the layer objects.
    EXPECT_TRUE(document.Layers().GetItem(1)->Visible());
    EXPECT_EQ(plan.Table().RowCount(), shown);
    EXPECT_EQ(window->Model().IndexOfRecord(1, TfrmLayer::colVisible).data(Qt::CheckStateRole).toInt(), Qt::Checked);
}

// A bulk chart command (rows deleted above and at row bookmarks, which move up) holds the tool
// lists back and rebuilds the bookmark list once, showing the moved bookmarks.
TEST_F(ToolWindowsTest, ABulkCommandRebuildsTheBookmarkListOnceAtItsEnd)
{
    TfrmHaupt &main = StartWithToolWindows();
    TfrmPlan &plan = OpenToolPlan(main, QStringLiteral("loeschen.kvd"));
    TKX_BarDocument &document = plan.BarDocument();
    document.RowBookMarks().AddBookmark(QStringLiteral("Keller"), 3, 3, -1, false);
    document.RowBookMarks().AddBookmark(QStringLiteral("Dach"), 5, 5, -1, false);
    plan.ToolTables().FillBookmarkTable();
    auto *window = Open<TfrmBookmark>(main, TKX_ToolWindowKind::Bookmarks);
    ASSERT_NE(window, nullptr);
    TKX_BarCalendar &chart = plan.Chart();
    // Clears what the chart may have selected before, so that the command deletes just rows 2 and
    // 3.
    chart.Table().ClearGridSelection(-1, -1);
    for (int row : {2, 3})
        chart.SelectGridRow(chart.Rows().GridRowOf(row, 0));
    // Made after the window has opened, so the filling on opening is not counted.
    QSignalSpy resets(window->Tree()->model(), &QAbstractItemModel::modelReset);
    plan.PlanCommands().DispatchPlanCommand(TKX_ChartCommand::DeleteRows);
    EXPECT_EQ(resets.count(), 1);
    EXPECT_FALSE(plan.ToolTables().Updating());
    EXPECT_EQ(TreeText(*window->Tree()), "Zeilen-Lesezeichen\n  Keller\n  Dach\nSpalten-Lesezeichen\n");
    // Keller stood in row 3, one of the deleted rows, and moves to row 2, as one row above it
    // went. Dach had both deleted rows above it and goes from 5 to 3.
    EXPECT_EQ(TreeText(*window->Tree(), TfrmBookmark::colValue), "\n  2\n  3\n\n");
}
