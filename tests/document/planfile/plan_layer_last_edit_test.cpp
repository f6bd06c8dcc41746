/*
 * A last-edit value with ten decimals is put into a written plan, and reading then writing it must
 * return the whole text unchanged.
 */
#include "plan_round_trip_fixture.h"

using namespace planroundtrip;

// ---- the layer's last edit -----------------------------------------------------------------------

TEST_F(PlanRoundTripTest, TheLayersLastEditMomentIsWrittenAsItWasRead)
{
    BuildPlan();
    const QString input = WithLine(Text(Written(m_document)), QStringLiteral("LastEditDate="),
                                   QStringLiteral("45691,3780787044"));
    EXPECT_EQ(Text(ReadAndWrite(Bytes(input))), input);
}
