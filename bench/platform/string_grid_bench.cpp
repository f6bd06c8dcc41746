/*
 * Measures a string grid filled with made-up activity rows: how long painting one screen takes at
 * different row counts, and how long filling takes and how much heap each cell costs. Both
 * benchmarks first make sure an application exists, then fill a grid through the same helper, so
 * their contents match for equal row counts. Painting goes into an image, so no window has to be
 * shown.
 */
#include "platform/ui/string_grid.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <malloc.h>

namespace
{

// The widgets need an application; the benchmark's own main makes none.
void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "platform_bench";
    static char *argv[] = {name, nullptr};
    // Made once and never deleted, so no application destructor runs at exit. A platform set
    // outside is respected.
    static QApplication *app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    (void)app;
}

// Texts as an activity table holds them: a caption, dates, a duration, amounts.
void Fill(TKX_StringGrid &grid, int rows)
{
    grid.BeginUpdate();
    grid.SetColCount(12);
    grid.SetRowCount(rows + 1);
    for (int row = 1; row <= rows; ++row) {
        grid.SetCells(0, row, QString::number(row));
        grid.SetCells(1, row, QStringLiteral("Vorgang %1 Rohbau").arg(row));
        // Row 100 gives 17.5.2025. Days stop at 28, so every date exists.
        grid.SetCells(2, row, QStringLiteral("%1.%2.2025").arg(row % 28 + 1).arg(row % 12 + 1));
        grid.SetCells(3, row, QStringLiteral("%1.%2.2026").arg(row % 28 + 1).arg(row % 12 + 1));
        grid.SetCells(4, row, QStringLiteral("%1 at").arg(row % 90));
        for (int col = 5; col < 12; ++col)
            grid.SetCells(col, row, QStringLiteral("%1,00 EUR").arg(row * col % 100000));
    }
    grid.EndUpdate();
}

void BM_PaintScreen(benchmark::State &state)
{
    EnsureApplication();
    TKX_StringGrid grid;
    grid.resize(1200, 800);
    Fill(grid, int(state.range(0)));
    // Starts halfway down, so the painted rows are filled ones from the middle.
    grid.SetTopRow(int(state.range(0)) / 2);
    QImage image(grid.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        grid.viewport()->render(&image);
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(BM_PaintScreen)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_FillTexts(benchmark::State &state)
{
    EnsureApplication();
    for (auto _ : state) {
        TKX_StringGrid grid;
        // Taken after the grid is constructed, so only what filling allocates is counted. The
        // heading row's share is included, though the divisor covers just the filled rows.
        const size_t before = mallinfo2().uordblks;
        Fill(grid, int(state.range(0)));
        const size_t after = mallinfo2().uordblks;
        state.counters["bytes_per_cell"] = double(after - before) / (double(state.range(0)) * 12);
    }
}
BENCHMARK(BM_FillTexts)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
