/*
 * Sets two of a plan's five links to -1 and expects that value both in the text written back and
 * in the loaded links.
 */
#include "plan_round_trip_fixture.h"

#include "document/plan/calendar_layer.h"
#include "document/scheduling/link_node.h"

using namespace planfiletest;
using namespace planroundtrip;

// ---- link colours --------------------------------------------------------------------------------

TEST_F(PlanRoundTripTest, ALinkThatFollowsItsLayersColourKeepsMinusOne)
{
    BuildPlan();
    // The layer's colour differs from the other links' 0, so a -1 replaced by either colour would
    // fail the comparisons below.
    Layer().ColVerknuepfung = 0x0000FF;
    QString input = Text(Written(m_document));
    input = WithLine(input, QStringLiteral("LinkColor0="), QStringLiteral("-1"));
    input = WithLine(input, QStringLiteral("LinkColor2="), QStringLiteral("-1"));
    std::unique_ptr<TKX_BarDocument> loaded;
    EXPECT_EQ(Text(ReadAndWrite(Bytes(input), &loaded)), input);
    std::vector<TColor> colors;
    for (const auto &bar : loaded->Layers().GetItem(0)->Bars())
        for (const TKX_LinkNode *link : bar->OutLinks)
            colors.push_back(link->Color);
    EXPECT_EQ(colors, (std::vector<TColor>{-1, 0, -1, 0, 0}));
}
