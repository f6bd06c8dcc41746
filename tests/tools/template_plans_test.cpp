/*
 * Builds every model plan anew and compares it with the shipped file in data/SysData byte for
 * byte. Each plan gets a fresh document that is prepared, filled and saved to a temporary folder.
 * The census is checked before the bytes, so a changed plan also shows which figures moved.
 */
#include "example_plans.h"

#include "common/test_support.h"
#include "document/plan/bar_document.h"
#include "foundation/date_helpers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

TEST(TemplatePlansTest, TheShippedModelPlansAreWhatTheBuilderMakes)
{
    // The rows follow the order of TemplatePlans(), as one index picks both the plan and its
    // figures.
    struct Case {
        int bars;
        int links;
        int groups;
        int milestones;
    } cases[] = {{18, 14, 3, 1}, {11, 7, 3, 1}, {12, 8, 3, 1}};
    const QString data = QDir(testsupport::programDataDir() + QStringLiteral("/SysData")).absolutePath();
    ASSERT_EQ(ExamplePlans::TemplatePlans().size(), std::size(cases));
    QTemporaryDir dir;
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const ExamplePlans::TemplatePlan &plan = ExamplePlans::TemplatePlans()[size_t(i)];
        SCOPED_TRACE(plan.File);
        // Starting the clock anew at a fixed time keeps the saved bytes independent of today's
        // date and of the plans built before.
        ExamplePlans::TickingClock clock(EncodeDateTime(2025, 2, 3, 9, 0, 0));
        TKX_ClockScope scope(&clock);
        TKX_BarDocument document;
        ASSERT_TRUE(ExamplePlans::Prepare(document, data, 2025, plan.Months));
        const ExamplePlans::Census made = ExamplePlans::BuildTemplatePlan(document, i);
        EXPECT_TRUE(made.Messages.isEmpty()) << made.Messages.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(made.Bars, cases[i].bars);
        EXPECT_EQ(made.Links, cases[i].links);
        EXPECT_EQ(made.Groups, cases[i].groups);
        EXPECT_EQ(made.Milestones, cases[i].milestones);
        const QString path = dir.filePath(QLatin1String(plan.File));
        ASSERT_TRUE(ExamplePlans::Save(document, path));
        EXPECT_EQ(testsupport::readFileBytes(path), testsupport::readFileBytes(data + QLatin1Char('/') + QLatin1String(plan.File)))
            << "data/SysData is written anew by the examples target";
    }
}
