#pragma once

#include "scenario_fixture.h"

#include "calendar/day_list.h"
#include "document/bars/bar_node.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_row.h"
#include "foundation/ui/flicker_free_paint_box.h"
#include "views/ui/adv_string_grid.h"
#include "views/row_layout.h"
#include "views/ui/bar_calendar.h"
#include "views/ui/chart_input_state.h"

#include <QImage>
#include <QProcess>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

// What a user sees of the chart beside its table: the bars' painted pixel rows against the table
// rows' rectangles, both on the screen (global coordinates).
class RowsScenario : public ScenarioFixture
{
protected:
    // Where each bar's pixels begin below the top of its table row, as first seen.
    // (by bar and pixel column: a bar's outline need not be flat).
    std::map<std::pair<const TKX_BarNode *, int>, int> m_barOffsets;

    // A pixel of a bar: a strongly coloured one. The chart's background, its weekend and holiday
    // shades, grid lines, texts and link arrows are grey or pale.
    static bool IsBarPixel(QRgb pixel)
    {
        const int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
        return std::max({r, g, b}) - std::min({r, g, b}) >= 150;
    }

    struct ShownRow {
        int gridRow = 0;
        int top = 0; // global, first pixel row
        int bottom = 0; // global, one past the last
        const TKX_BarNode *bar = nullptr; // the dated main bar of an active layer's row
        bool active = false;
    };

    // The table rows wholly in view beside the chart's rows, with their global pixel rows.
    static std::vector<ShownRow> ShownRows(TfrmPlan &plan)
    {
        TKX_AdvStringGrid &grid = plan.Table();
        TKX_BarDocument &document = plan.BarDocument();
        QWidget *box = plan.Chart().PaintBox();
        const int boxTop = box->mapToGlobal(QPoint(0, 0)).y();
        const int boxBottom = boxTop + box->height();
        const int gridTop = grid.viewport()->mapToGlobal(QPoint(0, grid.FixedRowHeight())).y();
        const int gridBottom = grid.viewport()->mapToGlobal(QPoint(0, grid.viewport()->height())).y();
        std::vector<ShownRow> rows;
        for (int g = 1; g < grid.RowCount(); ++g) {
            const QRect rect = grid.CellRect(0, g);
            if (rect.height() <= 0)
                continue;
            const int top = grid.viewport()->mapToGlobal(rect.topLeft()).y();
            const int bottom = top + rect.height();
            if (bottom <= gridTop)
                continue;
            if (top >= std::min(gridBottom, boxBottom))
                break;
            if (top < std::max(gridTop, boxTop) || bottom > std::min(gridBottom, boxBottom))
                continue;
            ShownRow shown{g, top, bottom, nullptr, false};
            const TKX_CalendarLayer *layer = document.GetLayerAtGridRow(g);
            const TKX_CalendarRow *row = document.GetRowAtGridRow(g);
            shown.active = layer && layer == document.GetActiveLayer();
            if (shown.active && row) {
                const TKX_BarNode *bar = row->GetMainBar();
                if (bar && bar->Visible && bar->StartDate > 0 && bar->Kind != bkUndated)
                    shown.bar = bar;
            }
            rows.push_back(shown);
        }
        return rows;
    }

    // The bar's pixel columns in the paint box, as the chart placed it when it painted it last
    // (only the columns: where it stands vertically is what the pixels tell).
    // Where the bar's dates and the place the chart kept for it disagree, the columns both
    // give.
    static std::pair<int, int> BarColumns(TfrmPlan &plan, const TKX_BarNode &bar)
    {
        const int scroll = plan.Chart().HorizontalScrollPosition();
        const TKX_DayList *days = plan.BarDocument().DayList();
        const int left = std::max(bar.Geometry.BarRect.left(), days->DateToPixel(false, bar.StartDate));
        const int right = std::min(bar.Geometry.BarRect.right(), days->DateToPixel(true, bar.EndDate));
        return {left - scroll, right - scroll};
    }

    // The runs of bar pixels down one pixel column of the chart (global pixel rows).
    static std::vector<std::pair<int, int>> BarRuns(TfrmPlan &plan, const QImage &image, int x)
    {
        QWidget *box = plan.Chart().PaintBox();
        const double ratio = image.devicePixelRatio();
        const int boxTop = box->mapToGlobal(QPoint(0, 0)).y();
        std::vector<std::pair<int, int>> runs;
        int start = -1;
        const int px = int(std::lround((x + 0.5) * ratio - 0.5));
        for (int y = 0; y <= image.height(); ++y) {
            const bool bar = y < image.height() && IsBarPixel(image.pixel(px, y));
            if (bar && start < 0)
                start = y;
            if (!bar && start >= 0) {
                // A hatch (a buffer's, the shade of a range) crosses a column in a pixel or two,
                // anchored to the paint box, not to the rows: only a bar is taller.
                if (y - start >= 3 * ratio)
                    runs.emplace_back(boxTop + int(std::floor(start / ratio)), boxTop + int(std::ceil(y / ratio)));
                start = -1;
            }
        }
        return runs;
    }

    // Every active-layer row in view whose bar crosses a sampled column shows a run of bar pixels
    // within its own table row, and every run lies in a row that has a bar there (a milestone,
    // a group and the other layers' rows may have pixels anywhere in their rows). The columns are
    // the middles of the bars in view; with none in view the chart is scrolled to the first one.
    // Answers the number of bars checked.
    int ExpectChartBesideTable(TfrmPlan &plan, const QString &step)
    {
        Settle();
        QTest::qWait(30);
        std::vector<ShownRow> rows = ShownRows(plan);
        const int width = plan.Chart().PaintBox()->width();
        auto inView = [&](const ShownRow &row) {
            if (!row.bar || row.bar->Kind == bkMilestone)
                return false;
            const auto [left, right] = BarColumns(plan, *row.bar);
            return right - left >= 8 && (left + right) / 2 > 4 && (left + right) / 2 < width - 4;
        };
        if (std::none_of(rows.begin(), rows.end(), inView)) {
            const auto first = std::find_if(rows.begin(), rows.end(), [](const ShownRow &row) {
                return row.bar && row.bar->Kind != bkMilestone;
            });
            if (first == rows.end()) {
                // Rows without bars: the chart beside them shows none either.
                const QImage image = plan.Chart().PaintBox()->grab().toImage();
                for (int x = 3; x < width - 3; x += 37) {
                    const auto runs = BarRuns(plan, image, x);
                    int painted = 0;
                    for (const auto &run : runs)
                        painted += run.second - run.first;
                    if (painted * 3 < plan.Chart().PaintBox()->height()) {
                        EXPECT_TRUE(runs.empty()) << step.toStdString() << ": bar pixels at x " << x
                                                  << " beside rows without bars";
                    }
                }
                return 0;
            }
            plan.Chart().ScrollToBar(const_cast<TKX_BarNode *>(first->bar));
            Settle();
            QTest::qWait(30);
        }
        const QImage image = plan.Chart().PaintBox()->grab().toImage();
        if (!qEnvironmentVariableIsEmpty("KORVINA_SCENARIO_GRABS")) {
            static int shot = 0;
            const QString base = qEnvironmentVariable("KORVINA_SCENARIO_GRABS") +
                                 QStringLiteral("/%1-%2-").arg(++shot).arg(QString(step).replace(QLatin1Char(' '), QLatin1Char('_')));
            image.save(base + QStringLiteral("chart.png"));
            plan.grab().save(base + QStringLiteral("window.png"));
        }
        int checked = 0;
        for (const ShownRow &sampled : rows) {
            if (!inView(sampled) || checked >= 8)
                continue;
            const auto [left, right] = BarColumns(plan, *sampled.bar);
            // A column crossed by a vertical line of the chart (the report date's) is no sample.
            int x = -1;
            std::vector<std::pair<int, int>> runs;
            for (int step = 0; x < 0 && step <= (right - left) / 2 - 4; step += 2) {
                for (const int candidate : {(left + right) / 2 + step, (left + right) / 2 - step}) {
                    if (candidate <= 1 || candidate >= width - 1)
                        continue;
                    runs = BarRuns(plan, image, candidate);
                    int painted = 0;
                    for (const auto &run : runs)
                        painted += run.second - run.first;
                    if (painted * 3 < plan.Chart().PaintBox()->height()) {
                        x = candidate;
                        break;
                    }
                }
            }
            if (x < 0)
                continue;
            ++checked;
            for (const ShownRow &row : rows) {
                bool crosses = false;
                bool loose = !row.active;
                if (row.bar) {
                    const auto [l, r] = BarColumns(plan, *row.bar);
                    crosses = l + 3 <= x && x <= r - 3;
                    // Short bars (a day or two) are sampled where they are long enough.
                    loose = loose || row.bar->Kind != bkStandard || r - l < 16 || (l - 3 <= x && x <= r + 3 && !crosses);
                }
                if (!crosses)
                    continue;
                const auto run = std::find_if(runs.begin(), runs.end(), [&](const auto &run) {
                    return run.first >= row.top && run.second <= row.bottom;
                });
                // A link line running down through the bar may hide it in one column: the bar
                // is found in the column or in one of its neighbours.
                bool found = run != runs.end();
                for (const int dx : {-3, 3})
                    for (const auto &other : BarRuns(plan, image, x + dx))
                        found = found || (other.first >= row.top && other.second <= row.bottom);
                // A selected bar, and the bar the pointer was last over, are drawn with a frame
                // around them: their outline is another.
                if (run != runs.end() && row.bar->Kind == bkStandard && !row.bar->Selected &&
                    plan.Chart().Input().HoverBar != row.bar) {
                    // A bar stands at the same height in its row whatever scrolled the rows. Its
                    // top is the highest of three columns: a link line may cross one of them.
                    int first = run->first;
                    for (const int dx : {-3, 3})
                        for (const auto &other : BarRuns(plan, image, x + dx))
                            if (other.first >= row.top && other.second <= row.bottom)
                                first = std::min(first, other.first);
                    const auto known = m_barOffsets.find({row.bar, x + plan.Chart().HorizontalScrollPosition()});
                    if (known == m_barOffsets.end())
                        m_barOffsets.emplace(std::pair{row.bar, x + plan.Chart().HorizontalScrollPosition()}, first - row.top);
                    else // a pixel of anti-aliased outline aside
                        EXPECT_NEAR(first - row.top, known->second, 1)
                            << step.toStdString() << ": the bar of table row " << row.gridRow
                            << " stands at another height in its row than before";
                }
                std::string near;
                for (const auto &r : runs)
                    if (r.second > row.top - 12 && r.first < row.bottom + 12)
                        near += " " + std::to_string(r.first) + ".." + std::to_string(r.second);
                EXPECT_TRUE(found || loose) << step.toStdString() << ": the bar of table row " << row.gridRow
                                            << " (pixel rows " << row.top << ".." << row.bottom
                                            << ") is not painted beside it at x " << x << "; bar pixels near:" << near;
            }
            for (const auto &run : runs) {
                const int middle = (run.first + run.second) / 2;
                const auto holder = std::find_if(rows.begin(), rows.end(), [&](const ShownRow &row) {
                    return row.top <= middle && middle < row.bottom;
                });
                if (holder == rows.end())
                    continue; // beside a row partly in view
                bool allowed = !holder->active;
                if (holder->bar) {
                    const auto [l, r] = BarColumns(plan, *holder->bar);
                    allowed = allowed || holder->bar->Kind != bkStandard || (l - 3 <= x && x <= r + 3);
                }
                EXPECT_TRUE(allowed) << step.toStdString() << ": bar pixels " << run.first << ".." << run.second
                                     << " at x " << x << " stand beside table row " << holder->gridRow
                                     << ", whose bar does not reach there";
            }
        }
        EXPECT_GE(checked, 1) << step.toStdString();
        return checked;
    }

    // A real wheel turn over a widget's point (X buttons 4 up, 5 down), through the X server.
    static void WheelAt(QWidget &widget, QPoint pos, int notches)
    {
        const QPoint global = widget.mapToGlobal(pos);
        const QString button = notches < 0 ? QStringLiteral("4") : QStringLiteral("5");
        QStringList args{QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y())};
        for (int i = 0; i < std::abs(notches); ++i)
            args << QStringLiteral("click") << button;
        // The pointer leaves the rows then, so that nothing under it is drawn as hovered.
        args << QStringLiteral("mousemove") << QStringLiteral("0") << QStringLiteral("0");
        EXPECT_EQ(QProcess::execute(QStringLiteral("xdotool"), args), 0);
        QTest::qWait(150);
        Settle();
    }

    // Drags the thumb of a scroll bar by dy pixels with the mouse.
    static void DragThumb(QScrollBar &bar, int dy)
    {
        QStyleOptionSlider option;
        option.initFrom(&bar);
        option.orientation = bar.orientation();
        option.minimum = bar.minimum();
        option.maximum = bar.maximum();
        option.sliderPosition = bar.sliderPosition();
        option.sliderValue = bar.value();
        option.singleStep = bar.singleStep();
        option.pageStep = bar.pageStep();
        option.upsideDown = bar.invertedAppearance();
        const QRect thumb = bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, &bar);
        const QPoint from = thumb.center();
        QTest::mousePress(&bar, Qt::LeftButton, {}, from);
        for (int step = 1; step <= 8; ++step)
            QTest::mouseMove(&bar, from + QPoint(0, dy * step / 8));
        QTest::mouseRelease(&bar, Qt::LeftButton, {}, from + QPoint(0, dy));
        Settle();
    }

    // The vertical scroll bars shown in the plan window that move the rows: the rightmost one.
    static QScrollBar *RowScrollBar(TfrmPlan &plan)
    {
        QScrollBar *best = nullptr;
        int bestX = -1;
        for (QScrollBar *bar : plan.findChildren<QScrollBar *>()) {
            if (bar->orientation() != Qt::Vertical || !bar->isVisible() || bar->maximum() <= bar->minimum())
                continue;
            const int x = bar->mapToGlobal(QPoint(0, 0)).x();
            if (x > bestX) {
                bestX = x;
                best = bar;
            }
        }
        return best;
    }

    // Presses a key in the table, which has the focus on one of its cells.
    static void TableKey(TfrmPlan &plan, Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        TKX_AdvStringGrid &grid = plan.Table();
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : &grid;
        QTest::keyClick(target, key, modifiers);
        Settle();
    }
};
