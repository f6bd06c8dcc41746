// The activity table's selection beside a real chart: the selection colours, the row range of
// column 0, the focus coming and going, the address hint, the row buttons and the table side of
// the join mode.

#include "table_fixture.h"

#include "document/commands/drag_commands.h"

#include "document/bars/address_list.h"
#include "document/bars/bar_node.h"
#include "document/charthost/chart_host.h"
#include "document/plan/calendar_row.h"
#include "views/chart_command.h"
#include "views/popup_caption_list.h"
#include "views/ui/chart_commands.h"
#include "views/ui/chart_input_state.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>

namespace
{

// Adds mouse input and selection queries to the coupled table and chart of the base fixture. Tests
// call Rows first, because the click positions are computed from grid rows that exist only after
// the rebuild.
class TableSelection : public TableCoupling
{
protected:
    // Fills rows 1 to count of the first layer with two-day activities from 4 March, and leaves
    // the rows after them without bars. Undo is enabled only after the activities are in, then
    // table and chart are rebuilt and painted so that cell rectangles can be asked for.
    void Rows(int count)
    {
        for (int r = 1; r <= count; ++r)
            Activity(r, QStringLiteral("Vorgang %1").arg(r), Day(3, 4), 2);
        m_document.SetUndoFolder(m_undo.path());
        m_document.EnableUndo();
        Rebuild();
        Paint();
    }

    // Takes a document row of layer 0, not a grid row, and translates it through the chart's row
    // map. A negative x means the middle of the cell; otherwise x counts pixels from its left
    // edge, so InRow(0, 3, 2) is two pixels inside the number cell of row 3.
    QPoint InRow(int col, int row, int x = -1)
    {
        const QRect cell = m_grid.CellRect(col, m_chart.Rows().GridRowOf(row, 0));
        return {x < 0 ? cell.center().x() : cell.left() + x, cell.center().y()};
    }

    // A click as a user makes it: the pointer comes, presses and lets go.
    void Click(QPoint at, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        // The events go to the viewport, whose coordinates the cell rectangles use. The move is
        // sent without a pressed button, so the table sees the pointer arrive before the press.
        QWidget *port = m_grid.viewport();
        QMouseEvent move(QEvent::MouseMove, at, port->mapToGlobal(at), Qt::NoButton, Qt::NoButton, keys);
        QApplication::sendEvent(port, &move);
        QTest::mouseClick(port, Qt::LeftButton, keys, at);
    }

    // Reads the selection from the bars of layer 0, not from the grid, so a chosen row without a
    // bar does not appear here. The result is sorted because the bars need not be stored in row
    // order.
    std::vector<int> SelectedRows() const
    {
        std::vector<int> rows;
        for (const auto &bar : Layer(0).Bars())
            if (bar->Selected)
                rows.push_back(bar->Row);
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    // Keeps the undo files of one test apart from those of others; the directory is deleted with
    // the fixture.
    QTemporaryDir m_undo;
};

} // namespace

// A plain click in column 0 sets the start of a range and a Shift click completes it, whichever of
// the two rows is higher. The cases share one table, so the second begins with the rows of the
// first still selected.
TEST_F(TableSelection, ShiftClicksInTheNumberColumnSelectTheRowsBetweenInEitherDirection)
{
    Rows(7);
    struct Case {
        const char *name;
        int first, second;
        std::vector<int> selected;
    };
    const Case cases[] = {
        {"downwards", 2, 5, {2, 3, 4, 5}},
        {"upwards", 6, 3, {3, 4, 5, 6}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Click(InRow(0, c.first, 2));
        // In the second case this also shows that a plain click drops the old range: rows 2 to 5
        // were selected, and only row 6 may remain.
        EXPECT_EQ(SelectedRows(), std::vector<int>{c.first});
        Click(InRow(0, c.second, 2), Qt::ShiftModifier);
        EXPECT_EQ(SelectedRows(), c.selected);
        // Checks rows outside the range as well, so the grid's row selection has to match the
        // selected bars exactly, with nothing left over from the case before.
        for (int r = 1; r <= 7; ++r)
            EXPECT_EQ(m_grid.RowSelect(m_chart.Rows().GridRowOf(r, 0)),
                      std::find(c.selected.begin(), c.selected.end(), r) != c.selected.end())
                << r;
        EXPECT_EQ(m_grid.SelectionColor(), TKX_TableCoupling::kActiveSelectionColor) << "rows selected as bars";
    }
}

TEST_F(TableSelection, AShiftClickWithoutAFirstClickOnlySetsTheStart)
{
    Rows(5);
    // With no start row to reach back to, the Shift click selects row 4 alone but remembers it, so
    // the next Shift click on row 2 spans 2 to 4.
    Click(InRow(0, 4, 2), Qt::ShiftModifier);
    EXPECT_EQ(SelectedRows(), std::vector<int>{4});
    Click(InRow(0, 2, 2), Qt::ShiftModifier);
    EXPECT_EQ(SelectedRows(), (std::vector<int>{2, 3, 4}));
}

TEST_F(TableSelection, ACellOfAnEmptyRowShowsTheInfoColoursAndTheNumberColumnTheHighlight)
{
    // Only rows 1 to 3 get bars, which makes row 5 a real but empty row for the click below.
    Rows(3);
    // A row without a bar: a current cell, no bar.
    Click(InRow(m_grid.DisplColIndex(Col("Beginn")), 5));
    EXPECT_EQ(SelectedRows(), std::vector<int>{});
    EXPECT_EQ(m_grid.SelectionColor(), TKX_TableCoupling::kPassiveSelectionColor);
    EXPECT_EQ(m_grid.SelectionTextColor(), QColor(Qt::black));
    EXPECT_TRUE(m_grid.SelectionRTFKeep);
    // The duration cells written with the bars leave the table editing cells: the release's
    // select-rows loop takes the cell as one chosen while editing.
    EXPECT_EQ(Coupling().SelectionMode(), TKX_SelectionState::CellEditing);
    EXPECT_EQ(m_grid.Row(), m_chart.Rows().GridRowOf(5, 0));
    // The number column has to turn everything back: colours, text colour, the kept text
    // formatting and the mode all differ from the state the empty cell left.
    Click(InRow(0, 3, 2));
    EXPECT_EQ(m_grid.SelectionColor(), TKX_TableCoupling::kActiveSelectionColor);
    EXPECT_EQ(m_grid.SelectionTextColor(), QColor(Qt::white));
    EXPECT_FALSE(m_grid.SelectionRTFKeep);
    EXPECT_EQ(Coupling().SelectionMode(), TKX_SelectionState::RowsChosen);
    EXPECT_EQ(SelectedRows(), std::vector<int>{3});
}

TEST_F(TableSelection, RowsWithoutABarChosenAsCellsKeepTheInfoColoursAndNoBarIsSelected)
{
    Rows(2);
    // This bar is selected beforehand so that the end of the selection has something to give up;
    // otherwise the empty result below would prove nothing.
    Layer(0).GetRow(1)->GetMainBar()->SetSelected(true);
    Coupling().SetSelectionMode(TKX_SelectionState::RowsExtended);
    m_grid.ClearRowSelect();
    m_grid.SetRowSelect(m_chart.Rows().GridRowOf(4, 0), true);
    // The mode and the row selection are set by hand and the handler is called directly, so no
    // mouse event can change the state in between. Row 4 has no bar, hence no selected bar and the
    // passive colour.
    m_grid.OnEndSelect();
    EXPECT_EQ(SelectedRows(), std::vector<int>{});
    EXPECT_EQ(m_grid.SelectionColor(), TKX_TableCoupling::kPassiveSelectionColor);
}

TEST_F(TableSelection, LeavingTheTableTakesTheOpenEditorsTextIntoItsBar)
{
    Rows(2);
    QLineEdit elsewhere;
    elsewhere.show();
    const int t = m_chart.Rows().GridRowOf(2, 0);
    m_grid.setFocus();
    ASSERT_TRUE(m_grid.FocusCell(m_grid.DisplColIndex(Col("Vorgang")), t));
    // Opens the cell editor with a text that differs from the bar's own, \"Vorgang 2\", so a match
    // at the end can come only from the editor.
    ASSERT_TRUE(m_grid.ShowInplaceEdit(QStringLiteral("Estrich")));
    elsewhere.activateWindow();
    elsewhere.setFocus();
    // Focus changes may arrive through the event loop, so the closing of the editor is waited for
    // rather than checked at once.
    QTRY_VERIFY(!m_grid.EditorMode());
    EXPECT_EQ(Layer(0).GetRow(2)->GetMainBar()->GetActivityText(), QStringLiteral("Estrich"));
}

TEST_F(TableSelection, TheFocusComingInWithSelectedBarsHoldsTheDrawingOnlyUntilThePress)
{
    Rows(2);
    QLineEdit elsewhere;
    elsewhere.show();
    elsewhere.setFocus();
    Layer(0).GetRow(1)->GetMainBar()->SetSelected(true);
    m_grid.setFocus();
    // Must be read straight after setFocus, before events are processed: the hold is released
    // later from the event loop even when no press follows.
    EXPECT_TRUE(m_grid.Updating()) << "held for the press that brought the focus";
    QTRY_VERIFY(!m_grid.Updating());
    // By a press: the press ends it at once.
    elsewhere.setFocus();
    // The bar is selected again so that the focus once more enters a table with selected bars,
    // this time brought by the click.
    Layer(0).GetRow(1)->GetMainBar()->SetSelected(true);
    Click(InRow(m_grid.DisplColIndex(Col("Vorgang")), 2));
    EXPECT_FALSE(m_grid.Updating());
}

TEST_F(TableSelection, TheAddressCellShowsTheEnterprisesAddressAsHint)
{
    // The column is added before Rows, whose rebuild brings it into the table.
    AddColumn(QStringLiteral("Adresse"), 4, kText);
    Rows(2);
    TKX_BarNode *bar = Layer(0).GetRow(2)->GetMainBar();
    TAS_EnterpriseAddress enterprise;
    enterprise.Name = QStringLiteral("Bau GmbH");
    enterprise.Street = QStringLiteral("Lindenstra\u00dfe 4");
    enterprise.City = QStringLiteral("Aarau");
    // The address is tied to the bar by its serial number, not by a pointer; the bar's AddressItem
    // is the result to look for.
    m_document.AddressList().AddEnterpriseAddress(&enterprise, bar->Serial());
    ASSERT_TRUE(bar->AddressItem);
    // Sends one pointer move without a button and returns the tooltip it leaves. The address cell
    // is hovered first, so the empty results that follow also show that an old hint is taken away.
    const auto hover = [&](QPoint at) {
        QMouseEvent move(QEvent::MouseMove, at, m_grid.viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(m_grid.viewport(), &move);
        return m_grid.toolTip();
    };
    const int address = m_grid.DisplColIndex(Col("Adresse"));
    EXPECT_EQ(hover(InRow(address, 2)), bar->AddressItem->AddressText());
    EXPECT_TRUE(hover(InRow(address, 2)).contains(QStringLiteral("Bau GmbH")));
    EXPECT_EQ(hover(InRow(address, 1)), QString()) << "a bar without enterprise";
    EXPECT_EQ(hover(InRow(m_grid.DisplColIndex(Col("Vorgang")), 2)), QString()) << "another column";
}

TEST_F(TableSelection, TheRowButtonMakesTheBarTheOneThePlanWindowsDialogsTake)
{
    AddColumn(QStringLiteral("Info"), 44, kText);
    Rows(3);
    // The click goes to column 1, which is the row button column only if two columns are fixed.
    ASSERT_EQ(m_grid.FixedCols(), 2);
    // The button cell is divided into fifths by whole-number division. At a width of 100 the click
    // lands at x 42, inside the third fifth from 40 to 59.
    const int width = m_grid.ColWidths(1);
    // The third fifth of the second fixed column.
    Click(InRow(1, 3, 2 * (width / 5) + 2));
    EXPECT_EQ(m_chart.Commands().RowCommands().PopupBar, Layer(0).GetRow(3)->GetMainBar());
}

TEST_F(TableSelection, ARowClickedInTheTableWhileAJoinWaitsTakesTheSelectedBars)
{
    Rows(4);
    // Undo steps are compared with this count, so steps already present before the join do not
    // matter.
    const int steps = m_document.UndoPosition();
    Click(InRow(0, 3, 2));
    Click(InRow(0, 4, 2), Qt::ShiftModifier);
    ASSERT_EQ(SelectedRows(), (std::vector<int>{3, 4}));
    // The command does not join yet: the selected bars of rows 3 and 4 wait in the JoinGroup mode
    // until a target row is clicked.
    m_chart.Commands().Run(TKX_ChartCommand::JoinGroup);
    ASSERT_EQ(m_chart.Input().EditMode(), TKX_ChartEditMode::JoinGroup);
    EXPECT_TRUE(m_grid.SelectionSuspended) << "the table selects nothing while the chart waits";
    // A bar cannot become the parent of a join it takes part in, so the rows of the waiting bars
    // are refused as targets.
    EXPECT_FALSE(Coupling().JoinTargetAllowed(Layer(0).GetRow(3))) << "a row of the joining bars";
    EXPECT_TRUE(Coupling().JoinTargetAllowed(Layer(0).GetRow(1)));
    Click(InRow(m_grid.DisplColIndex(Col("Vorgang")), 1));
    EXPECT_EQ(m_chart.Input().EditMode(), TKX_ChartEditMode::Idle);
    EXPECT_FALSE(m_grid.SelectionSuspended);
    // The clicked row's bar becomes the group, and both waiting bars get it as their parent.
    TKX_BarNode *group = Layer(0).GetRow(1)->GetMainBar();
    EXPECT_EQ(group->Kind, bkGroup);
    EXPECT_EQ(Layer(0).GetRow(3)->GetMainBar()->ParentBar, group);
    EXPECT_EQ(Layer(0).GetRow(4)->GetMainBar()->ParentBar, group);
    // The change of kind and both new parents have to be recorded together, so that a single undo
    // takes back the whole join.
    EXPECT_EQ(m_document.UndoPosition(), steps + 1) << "one undo step";
    ASSERT_EQ(m_document.Undo(), 0);
    // The views are refreshed after the undo, and from here on each bar is looked up through its
    // row again. Bar pointers taken before the undo, such as group, are not used any more.
    m_chart.ShowPlanReadAgain();
    ASSERT_TRUE(Layer(0).GetRow(3)->GetMainBar());
    EXPECT_EQ(Layer(0).GetRow(3)->GetMainBar()->GetActivityText(), QStringLiteral("Vorgang 3"));
    EXPECT_EQ(Layer(0).GetRow(3)->GetMainBar()->ParentBar, nullptr);
    EXPECT_NE(Layer(0).GetRow(1)->GetMainBar()->Kind, bkGroup);
}

TEST_F(TableSelection, AJoinReleasedBesideTheRowsIsGivenUp)
{
    Rows(3);
    Click(InRow(0, 3, 2));
    m_chart.Commands().Run(TKX_ChartCommand::JoinMulti);
    ASSERT_EQ(m_chart.Input().EditMode(), TKX_ChartEditMode::JoinMulti);
    // A null row with index -1 stands for a release that hit no row. The mode must still end and
    // the table must select again, with the waiting bar left without a parent.
    Coupling().FinishJoinInTable(nullptr, -1);
    EXPECT_EQ(m_chart.Input().EditMode(), TKX_ChartEditMode::Idle);
    EXPECT_FALSE(m_grid.SelectionSuspended);
    EXPECT_EQ(Layer(0).GetRow(3)->GetMainBar()->ParentBar, nullptr);
}

TEST_F(TableSelection, TheChartAnswersTheDocumentsDefaultStartOfANewBar)
{
    Rows(2);
    // The day after the end of the nearest dated bar above (5 March), a working day.
    m_chart.NewBarStartsAfterAbove = true;
    TKX_ChartInteraction &interaction = m_chart.Host().Interaction();
    // Row 3 is empty too, so the search upwards has to pass it to reach the bar in row 2, which
    // runs from 4 to 5 March.
    EXPECT_EQ(interaction.DefaultStartDate(Layer(0).GetRow(4)), Day(3, 6, 8));
    // Without the option: the day after the first day in view (1 March, a Friday): Monday.
    m_chart.NewBarStartsAfterAbove = false;
    EXPECT_EQ(interaction.DefaultStartDate(Layer(0).GetRow(4)), Day(3, 4, 8));
    // Without a row there is nothing to derive a start from, and the answer is the zero date.
    EXPECT_EQ(interaction.DefaultStartDate(nullptr), 0.0);
}

// A drag is refused when one of its bars would leave the rows at the top or land on a bar that
// stays where it is. The proposals are only weighed and not carried out, so the bars keep their
// rows from case to case.
TEST_F(TableSelection, SelectedBarsDraggedOverRowsAreBlockedAboveRowOneAndOnRowsThatStay)
{
    Rows(6);
    TKX_BarNode *second = Layer(0).GetRow(2)->GetMainBar();
    TKX_BarNode *third = Layer(0).GetRow(3)->GetMainBar();
    second->SetSelected(true);
    third->SetSelected(true);
    // The selection pressed on a bar and dragged delta rows, weighed as its release weighs it.
    auto blocked = [&](TKX_BarNode *pressed, int delta, bool copy) {
        plan_commands::DragProposal proposal;
        proposal.Kind = copy ? plan_commands::DragKind::Copy : plan_commands::DragKind::Move;
        // The pressed bar goes in first and the other selected bars follow; the pressed one is
        // left out of the loop so that it is not listed twice.
        proposal.Bars.push_back(pressed);
        for (const auto &bar : Layer(0).Bars())
            if (bar->Selected && bar.get() != pressed)
                proposal.Bars.push_back(bar.get());
        proposal.RowDelta = delta;
        // Weighing writes its verdict into the proposal, so IsRefused has an answer only after
        // this call.
        plan_commands::WeighDrag(proposal);
        return proposal.IsRefused();
    };
    // Rows 1 to 6 hold bars, row 7 on is free.
    struct Case {
        int delta;
        bool copy;
        bool blocked;
    };
    // With bars 2 and 3 selected, a move by 1 takes row 2 onto row 3, which is leaving, but row 3
    // onto row 4, which stays. A copy by 1 already fails at row 3, since the originals remain.
    const Case cases[] = {
        {-1, false, true},  // onto row 1's bar
        {-2, false, true},  // row 2 to row 0
        {1, false, true},   // row 3 onto row 4's bar
        {5, false, false},  // rows 7 and 8, free
        {1, true, true},    // a copy onto the bars that stay
    };
    for (const Case &c : cases)
        EXPECT_EQ(blocked(second, c.delta, c.copy), c.blocked) << c.delta << " " << c.copy;
    // A selected bar in the target row moves along: rows 5 and 6 one row down.
    second->SetSelected(false);
    third->SetSelected(false);
    // Row 5 moves to row 6 while row 6 moves on to the free row 7, so the occupied target does not
    // count as blocked. One row up, row 4's bar is not selected and stays in the way.
    TKX_BarNode *fifth = Layer(0).GetRow(5)->GetMainBar();
    fifth->SetSelected(true);
    Layer(0).GetRow(6)->GetMainBar()->SetSelected(true);
    EXPECT_FALSE(blocked(fifth, 1, false));
    EXPECT_TRUE(blocked(fifth, -1, false)) << "row 5 onto row 4's bar";
}

TEST_F(TableSelection, TheShapeModeGivesUpTheSelectionAndASecondToggleEndsIt)
{
    Rows(3);
    Click(InRow(0, 2, 2));
    ASSERT_EQ(SelectedRows(), std::vector<int>{2});
    Coupling().ToggleCreateShapeMode();
    EXPECT_EQ(m_chart.Input().EditMode(), TKX_ChartEditMode::ShapeTool);
    EXPECT_EQ(SelectedRows(), std::vector<int>{});
    // The grid's own row selection is checked separately, because clearing the bars alone would
    // leave rows highlighted.
    EXPECT_EQ(m_grid.RowSelectCount(), 0);
    Coupling().ToggleCreateShapeMode();
    EXPECT_EQ(m_chart.Input().EditMode(), TKX_ChartEditMode::Idle);
    // The mode is written directly, without a join having been started, to show that the toggle
    // ends only the shape tool and leaves a different mode alone.
    m_chart.Input().Mode = TKX_ChartEditMode::JoinGroup;
    Coupling().ToggleCreateShapeMode();
    EXPECT_EQ(m_chart.Input().EditMode(), TKX_ChartEditMode::JoinGroup) << "another running mode stays";
    // Put back by hand, since there is no real join here whose end would return the chart to idle.
    m_chart.Input().Mode = TKX_ChartEditMode::Idle;
}

// Each case asks the selection handler first and reads the mode, then presses the mouse and reads
// where the current cell went. Reading the mode before the press keeps the two effects apart.
TEST_F(TableSelection, AClickedDataCellIsRefusedWhereTheRowsBarIsSelectedUnlessCellsAreEdited)
{
    Rows(4);
    const int vorgang = m_grid.DisplColIndex(Col("Vorgang"));
    struct Case {
        const char *name;
        bool editing;
        int row;     // the row clicked; row 3's bar is selected before the click
        bool moves;  // the current cell goes there
        TKX_SelectionState mode;
    };
    const Case cases[] = {
        {"selected bar", false, 3, false, TKX_SelectionState::CellChosen},
        {"unselected bar", false, 4, true, TKX_SelectionState::CellChosen},
        {"empty row: an activity is typed there", false, 6, true, TKX_SelectionState::CellChosen},
        {"row of the other layer", false, 2, false, TKX_SelectionState::CellChosen},
        {"selected bar while cells are edited", true, 3, true, TKX_SelectionState::CellEditing},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the cell in row 1, so a refused click is recognised by the current
        // cell still being there.
        ASSERT_TRUE(m_grid.FocusCell(vorgang, m_chart.Rows().GridRowOf(1, 0)));
        // Selected anew for each case, because an accepted click of the case before may have given
        // the selection up.
        Layer(0).GetRow(3)->GetMainBar()->SetSelected(true);
        m_grid.CellEditing = c.editing;
        // Row 2 stands for the other layer in this table of cases: it is looked up in layer 1, all
        // other rows in layer 0.
        const int target = c.row == 2 ? m_chart.Rows().GridRowOf(2, 1) : m_chart.Rows().GridRowOf(c.row, 0);
        bool canSelect = true;
        m_grid.OnSelectCell(vorgang, target, canSelect);
        EXPECT_EQ(Coupling().SelectionMode(), c.mode);
        const QPoint at = m_grid.CellRect(vorgang, target).center();
        QTest::mousePress(m_grid.viewport(), Qt::LeftButton, Qt::NoModifier, at);
        EXPECT_EQ(m_grid.Row(), c.moves ? target : m_chart.Rows().GridRowOf(1, 0));
        // The release completes the press, so the next case does not begin with the button held
        // down.
        QTest::mouseRelease(m_grid.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }
    // The select-rows loop asks for row 5 (empty) and row 4 (a bar): only the bar's row is taken.
    m_grid.CellEditing = false;
    for (int r : {4, 5}) {
        bool canSelect = true;
        // Here the answer itself is checked, through the reference parameter: it goes in as true,
        // and the handler has to set it to false for the empty row.
        m_grid.OnSelectCell(1, m_chart.Rows().GridRowOf(r, 0), canSelect);
        EXPECT_EQ(canSelect, r == 4) << r;
    }
}

TEST_F(TableSelection, RowsChosenInTheNumberColumnCarryTheirMarkUntilTheSelectionIsGivenUp)
{
    Rows(5);
    // Collects the marked rows of layer 0. It looks one row past the five bars, so a mark left on
    // the empty row 6 would show up too.
    const auto marked = [&] {
        std::vector<int> rows;
        for (int r = 1; r <= 6; ++r)
            if (Layer(0).GetRow(r)->Mark)
                rows.push_back(r);
        return rows;
    };
    Click(InRow(0, 2, 2));
    EXPECT_EQ(marked(), std::vector<int>{2});
    EXPECT_EQ(Coupling().SelectionMode(), TKX_SelectionState::RowsChosen);
    Click(InRow(0, 4, 2), Qt::ShiftModifier);
    EXPECT_EQ(marked(), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(SelectedRows(), (std::vector<int>{2, 3, 4}));
    // The row of the other layer is neither marked nor chosen.
    const int passive = m_chart.Rows().GridRowOf(5, 1);
    // InRow knows only layer 0, so the point two pixels inside the number cell is worked out here
    // for the row of layer 1.
    const QRect cell = m_grid.CellRect(0, passive);
    Click(QPoint(cell.left() + 2, cell.center().y()));
    EXPECT_FALSE(Layer(1).GetRow(5)->Mark);
    EXPECT_FALSE(m_grid.RowSelect(passive));
    EXPECT_EQ(marked(), (std::vector<int>{2, 3, 4})) << "a refused row changes nothing";
    Click(InRow(0, 3, 2));
    ASSERT_EQ(marked(), std::vector<int>{3});
    // A click into a data cell gives the chosen rows up, marks too; the cell's row is chosen as
    // its bar, whose selection marks its row.
    Click(InRow(m_grid.DisplColIndex(Col("Vorgang")), 5));
    EXPECT_EQ(marked(), std::vector<int>{5});
    EXPECT_EQ(SelectedRows(), std::vector<int>{5});
    Click(InRow(0, 1, 2));
    ASSERT_EQ(marked(), std::vector<int>{1});
    // Clearing has to remove both traces of the chosen row, the mark on the row and the selection
    // of its bar.
    Coupling().ClearLayerSelection();
    EXPECT_EQ(marked(), std::vector<int>{});
    EXPECT_EQ(SelectedRows(), std::vector<int>{});
}
