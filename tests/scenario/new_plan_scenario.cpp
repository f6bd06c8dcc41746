#include "scenario_fixture.h"

#include "calendar/day_list.h"
#include "document/bars/bar_node.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "shell/ui/dialog_test_support.h"
#include "shell/ui/frm_plan.h"
#include "shell/ui/frm_start_assistent.h"
#include "views/ui/bar_calendar.h"
#include "views/ui/chart_time_grid.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QListWidget>
#include <QPushButton>

// A new plan from the start assistant's template starts in the current month, far from the
// model's dates: the chart must open where its work is.
TEST_F(ScenarioFixture, ANewPlanFromATemplateShowsItsFirstActivity)
{
    TfrmHaupt &main = StartMaximised();
    bool chosen = false;
    OnNextDialog<TfrmStartAssistent>([&chosen](TfrmStartAssistent &assistant) {
        const QList<QListWidgetItem *> items =
            assistant.lvNewFile()->findItems(QStringLiteral("Einfamilienhaus"), Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        assistant.lvNewFile()->setCurrentItem(items.front());
        chosen = true;
        QTest::mouseClick(assistant.btnOk(), Qt::LeftButton);
    });
    main.findChild<QAction *>(QStringLiteral("acFileStartAssist"))->trigger();
    ASSERT_TRUE(chosen);
    TfrmPlan *window = main.CurrentPlanForm();
    ASSERT_NE(window, nullptr);
    Settle();
    QTest::qWait(50);

    TKX_CalendarLayer *working = window->BarDocument().Layers().GetItem(0);
    ASSERT_NE(working, nullptr);
    const TKX_BarNode *first = working->Bars().GetEarliestBar();
    ASSERT_NE(first, nullptr);
    TKX_BarCalendar &chart = window->Chart();
    ASSERT_TRUE(chart.isVisible());
    // Where the bar's start stands in the chart as seen, against the chart's width on screen.
    const int x = chart.TimeGrid().Days()->DateToPixel(false, first->StartDate) - chart.HorizontalScrollPosition();
    EXPECT_GE(x, 0);
    EXPECT_LT(x, chart.width());
}

// An opened plan too: each example opens with its earliest bar in the chart's view.
TEST_F(ScenarioFixture, AnOpenedPlanShowsItsFirstActivity)
{
    TfrmPlan &window = OpenExampleMaximised(QStringLiteral("rohbau-lindenstrasse.kvd"));
    const TKX_BarNode *first = window.BarDocument().Layers().GetItem(0)->Bars().GetEarliestBar();
    ASSERT_NE(first, nullptr);
    TKX_BarCalendar &chart = window.Chart();
    const int x = chart.TimeGrid().Days()->DateToPixel(false, first->StartDate) - chart.HorizontalScrollPosition();
    EXPECT_GE(x, 0);
    EXPECT_LT(x, chart.width());
}
