#include "scenario_fixture.h"

#include "document/plan/bar_document.h"
#include "shell/ui/frm_plan.h"
#include "views/ui/adv_string_grid.h"

#include <gtest/gtest.h>

// The time-space example road as a planner opens it: the table's way columns read as the cells
// show them, by their captions.
namespace
{

class TimeSpaceScenario : public ScenarioFixture
{
protected:
    // The shown column under the caption; -1 when the table shows none.
    static int ShownColumn(TKX_AdvStringGrid &table, const QString &caption)
    {
        for (int c = 0; c < table.ColCount(); ++c)
            if (table.Cells(c, 0) == caption)
                return c;
        return -1;
    }
};

// The bars' way lies in their time-space items (the file's way columns are empty): the table
// shows it from the first look on, not "0,00 km" until a row is edited.
TEST_F(TimeSpaceScenario, TheWayCellsShowTheItemsWayWhenThePlanOpens)
{
    TfrmPlan &window = OpenExampleMaximised(QStringLiteral("zeitwege-ortsumgehung.kvd"));
    TKX_AdvStringGrid &table = window.Table();
    const QStringList captions = {QStringLiteral("Weg Start"), QStringLiteral("Weg Ende"),
                                  QStringLiteral("Weg Distanz"), QStringLiteral("Leistung")};
    std::vector<int> columns;
    for (const QString &caption : captions) {
        columns.push_back(ShownColumn(table, caption));
        ASSERT_GE(columns.back(), 0) << caption.toStdString();
    }
    // Per row: way start, way end, distance, and the distance per working day of the bar.
    const char *const want[][4] = {
        {"0,00 km", "6,40 km", "6,40 km", "1,28 km/Tag"}, // site set-up, 5 days
        {"0,00 km", "6,40 km", "6,40 km", "0,53 km/Tag"},
        {"0,00 km", "3,20 km", "3,20 km", "0,13 km/Tag"}, // earthworks lot 1
        {"3,20 km", "6,40 km", "3,20 km", "0,13 km/Tag"}, // earthworks lot 2
        {"1,80 km", "1,90 km", "0,10 km", "0,01 km/Tag"}, // culvert at km 1,850
        {"6,40 km", "0,00 km", "6,40 km", "0,21 km/Tag"}, // drainage, against the chainage
        {"0,00 km", "6,40 km", "6,40 km", "0,32 km/Tag"},
        {"0,00 km", "6,40 km", "6,40 km", "0,46 km/Tag"},
        {"6,40 km", "0,00 km", "6,40 km", "0,32 km/Tag"},
        {"6,40 km", "0,00 km", "6,40 km", "0,64 km/Tag"},
        {"0,00 km", "6,40 km", "6,40 km", "0,80 km/Tag"},
    };
    const TKX_BarDocument &document = window.BarDocument();
    for (int row = 1; row <= int(std::size(want)); ++row) {
        const int gridRow = document.GridRowOf(row, 0);
        for (std::size_t k = 0; k < columns.size(); ++k)
            EXPECT_EQ(table.Cells(columns[k], gridRow).toStdString(), want[row - 1][k])
                << "row " << row << ", " << captions[qsizetype(k)].toStdString();
    }
}

} // namespace
