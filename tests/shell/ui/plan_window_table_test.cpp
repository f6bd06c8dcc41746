/*
 * Opens an example plan, writes the state of its table, rows and bars down as text lines, then
 * rebuilds the same table in place and writes the state down again. The two lists must agree line
 * by line, so a difference shows up as the one row, column width or bar that moved. Both lists
 * come from the same helper, which only reads, and the test runs once for each example file named
 * at the end.
 */
#include "plan_window_fixture.h"

#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/bars/calendar_field.h"
#include "document/bars/calendar_field_list.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/calendar_row.h"
#include "views/ui/adv_string_grid.h"
#include "views/ui/bar_calendar.h"
#include "views/ui/table_coupling.h"

#include <QStringList>

namespace
{

class PlanWindowTableTest : public PlanWindowFixture, public ::testing::WithParamInterface<const char *>
{
};

// Everything the opening leaves in the table and in the rows and bars it measured: cells,
// heights, widths, the rows' heights and visibility, the bars' measured heights and the cell
// widths kept in their values.
QStringList TableState(TfrmPlan &window)
{
    QStringList state;
    TKX_AdvStringGrid &grid = window.Table();
    // Hidden columns are added to the count so that their widths and cells are compared too. With
    // 3 rows and 5 columns in all, the table gives 1 + 5 + 3 = 9 lines before the layers add
    // theirs.
    const int columns = grid.ColCount() + grid.NumHiddenColumns();
    state << QStringLiteral("rows %1 columns %2").arg(grid.RowCount()).arg(columns);
    for (int c = 0; c < columns; ++c)
        state << QStringLiteral("width %1 %2 %3").arg(c).arg(grid.AllColWidths(c)).arg(grid.IsHiddenColumn(c));
    for (int r = 0; r < grid.RowCount(); ++r) {
        QString line = QStringLiteral("row %1 %2:").arg(r).arg(grid.RowHeights(r));
        for (int c = 0; c < columns; ++c)
            line += QLatin1Char('|') + grid.AllCells(c, r);
        state << line;
    }
    for (const auto &layer : window.BarDocument().Layers()) {
        // Layer rows count from 1 up to and including GetRowCount(), unlike the grid rows above,
        // which start at 0.
        for (int r = 1; r <= layer->GetRowCount(); ++r) {
            const TKX_CalendarRow *row = layer->GetRow(r);
            state << QStringLiteral("layer %1 row %2 %3 %4 %5 %6")
                         .arg(layer->Index())
                         .arg(r)
                         .arg(row->Height())
                         .arg(row->Visible())
                         .arg(row->SavedHeight)
                         .arg(row->ExtraTextHeight);
        }
        for (const auto &bar : layer->Bars()) {
            QString line = QStringLiteral("bar %1 %2 %3 %4:")
                               .arg(bar->Row)
                               .arg(bar->RowHeight)
                               .arg(bar->RtfHeight)
                               .arg(bar->MergedHeight);
            const TKX_CalendarFieldList &values = bar->FieldValues();
            for (int i = 0; i < values.Count(); ++i)
                line += QStringLiteral("|%1=%2").arg(values.At(i)->CellHeight()).arg(values.At(i)->GetText());
            state << line;
        }
    }
    return state;
}

} // namespace

// The window builds its table once after the read; building it again in full, as any later
// rebuild of the whole table does, finds nothing to change.
TEST_P(PlanWindowTableTest, TheOpenedTableIsWhatAFullRebuildMakes)
{
    TfrmHaupt &main = Start();
    main.OpenDocumentFile(Example(QString::fromLatin1(GetParam())));
    TfrmPlan *window = main.CurrentPlanForm();
    ASSERT_NE(window, nullptr);
    // The snapshot holds text, not references, so the rebuild below cannot alter it.
    const QStringList opened = TableState(*window);
    // Guards against a pass on two nearly empty lists.
    ASSERT_GT(opened.size(), 100);

    TKX_TableCoupling &table = window->Chart().TableCoupling();
    // The coupling is left without a grid before the chart is handed the same one again. The
    // column, row and cell updates follow RebuildGrid(), with the column sizing last.
    table.SetAdvStringGrid(nullptr);
    window->Chart().SetAdvStringGrid(&window->Table());
    window->BarDocument().RebuildGrid();
    table.UpdateColumns();
    table.UpdateGridRows();
    table.RefreshFieldCells();
    table.AutoSizeColumns();
    const QStringList rebuilt = TableState(*window);
    // Stops here on unequal sizes, because the loop uses the indexes of one list for both.
    ASSERT_EQ(rebuilt.size(), opened.size());
    for (qsizetype i = 0; i < opened.size(); ++i)
        EXPECT_EQ(rebuilt[i].toStdString(), opened[i].toStdString());
}

INSTANTIATE_TEST_SUITE_P(Examples, PlanWindowTableTest,
                         ::testing::Values("rohbau-lindenstrasse.kvd", "sige-kita-muehlbach.kvd"));
