/*
 * Loads a real example plan into one document, shows the table grid and the bar chart side by side
 * over it, and checks that the two line up row by row. The chart drives the table through its
 * coupling, so document, grid and zoom are set before the columns and rows are filled. Header
 * height comes last, once the laid-out window tells where the chart's drawing area begins.
 */
#include "calendar/date_ruler_model.h"
#include "calendar/ui/date_ruler.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/calendar_row.h"
#include "document/planfile/plan_file_reader.h"
#include "views/ui/adv_string_grid.h"
#include "views/ui/bar_calendar.h"
#include "views/ui/chart_row_map.h"
#include "views/ui/chart_zoom.h"
#include "views/ui/table_coupling.h"

#include <QDir>
#include <QHBoxLayout>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

// The building-shell example's first screen: table and chart side by side as the plan window
// shows them, the table's header as high as the date ruler. Writes screens/table_and_chart.png.
TEST(TableScreen, TheExamplesFirstScreenLinesUp)
{
    // Declared before the window, so the widgets that draw from the document are destroyed first.
    TKX_BarDocument document;
    document.SetDataFolder(QStringLiteral(KORVINA_SOURCE_DIR "/data/SysData"));
    ASSERT_TRUE(TKX_PlanFileReader(document).LoadFromFile(QStringLiteral(KORVINA_SOURCE_DIR "/examples/rohbau-lindenstrasse.kvd")));

    QWidget window;
    window.resize(1400, 700);
    auto *layout = new QHBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *grid = new TKX_AdvStringGrid(&window);
    auto *chart = new TKX_BarCalendar(&window);
    layout->addWidget(grid, 2);
    layout->addWidget(chart, 3);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const TDateTime start = document.ProjectStart();
    const TDateTime end = document.ProjectEnd();
    chart->Ruler().SetDateEnd(end);
    chart->Ruler().SetDateStart(start);
    chart->SetBarDocument(&document);
    chart->SetAdvStringGrid(grid);
    chart->Zoom().ZoomDays();
    chart->TableCoupling().SetCalendarFont(chart->CalendarFontText);
    chart->TableCoupling().UpdateColumns();
    chart->TableCoupling().UpdateGridRows();
    chart->UpdateScrollBars();
    QCoreApplication::processEvents();
    // The table's header is as high as the date ruler, as the plan window keeps it.
    const int chartTop = chart->PaintBox()->mapTo(&window, QPoint(0, 0)).y();
    // Both tops are measured in window coordinates, so the header height is their difference: a
    // chart area at y 60 beside a table viewport at y 2 needs a header of 58.
    grid->SetFixedRowHeight(chartTop - grid->viewport()->mapTo(&window, QPoint(0, 0)).y());
    chart->TableCoupling().RefreshFieldCells();
    chart->TableCoupling().AutoSizeColumns();
    QCoreApplication::processEvents();

    // Every row starts at the same height in table and chart.
    EXPECT_EQ(grid->viewport()->mapTo(&window, QPoint(0, grid->FixedRowHeight())).y(), chartTop);
    int checked = 0;
    for (int r = 1; r <= document.RowCount(); ++r) {
        for (const auto &layer : document.Layers()) {
            const TKX_CalendarRow *row = layer->GetRow(r);
            if (!layer->Visible() || !row || !row->Visible())
                continue;
            // The table shows the rows of several layers, so the document row and the layer index
            // together give the grid row.
            const int t = chart->Rows().GridRowOf(r, layer->Index());
            EXPECT_EQ(grid->RowOffset(t), row->TopOffset) << "row " << r << " layer " << layer->Index();
            EXPECT_EQ(grid->RowHeights(t), row->Height()) << "row " << r << " layer " << layer->Index();
            ++checked;
        }
    }
    // Keeps the test from passing on an empty plan or with nearly all rows skipped: at least 61
    // pairs must have been compared.
    EXPECT_GT(checked, 60);

    QDir().mkpath(QStringLiteral(KORVINA_SCREENS_DIR));
    EXPECT_TRUE(window.grab().save(QStringLiteral(KORVINA_SCREENS_DIR "/table_and_chart.png")));
    // The chart lets go of the table and the document while both still exist.
    chart->SetAdvStringGrid(nullptr);
    chart->SetBarDocument(nullptr);
}
