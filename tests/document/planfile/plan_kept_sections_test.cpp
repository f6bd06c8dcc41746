#include "plan_round_trip_fixture.h"
#include "plan_reading_seam.h"

using namespace planfiletest;
using namespace planroundtrip;

// ---- sections this program does not read ---------------------------------------------------------

TEST_F(PlanRoundTripTest, SectionsTheReaderDoesNotKnowAreWrittenBackUnchanged)
{
    BuildPlan();
    const QString plan = Text(Written(m_document));
    // Time-space items and the diagram's settings before the link table, a section of a later
    // program after it; empty lines inside and a missing closing line are kept as they stand.
    const QString timeSpace = QString::fromUtf8("[TimeSpaceItems]\r\nCount=2\r\nItem0=0;12,5;Straße\r\n\r\n"
                                                "[TimeSpaceCalendar]\r\nWRLabelSteps=5\r\n\r\n\r\n"
                                                "[PrivateLinkTabelle]\r\nLinkVon0=1\r\n");
    const QString later = QStringLiteral("[Zukunft]\r\nA=1\r\n\r\nB=2\r\n\r\n");
    QString input = plan;
    input.insert(input.indexOf(QStringLiteral("[LinkTabelle]")), timeSpace);
    input.append(later);
    const QByteArray bytes = Bytes(input);

    std::unique_ptr<TKX_BarDocument> loaded;
    EXPECT_EQ(Text(ReadAndWrite(bytes, &loaded)), input);
    EXPECT_EQ(LinkRows(*loaded), LinkRows(m_document));
    // Read on worker threads too, in small batches.
    {
        auto threaded = NewDocument();
        TKX_PlanFileReader reader(*threaded);
        TKX_PlanReadingSeam::SetReadingThreads(reader, 2, 0, 8);
        reader.ReadPlanBytes(bytes, 256);
        EXPECT_EQ(Text(Written(*threaded)), input);
    }
    // An undo snapshot keeps them; a cleared plan has none; version 2.0 has no place for them.
    loaded->ClearPlan();
    EXPECT_TRUE(loaded->KeptSectionsBeforeLinks.isEmpty());
    EXPECT_TRUE(loaded->KeptSectionsAtEnd.isEmpty());
}

TEST_F(PlanRoundTripTest, AKeptSectionAtTheEndOfAPlanWithoutLinksComesBackAsItWasSaved)
{
    // Without links the file ends with the kept section and the empty link table's closing line,
    // which must not pile up from save to save.
    BuildPlan();
    const QString plan = Text(Written(m_document));
    const QString input = plan.left(plan.indexOf(QStringLiteral("[LinkTabelle]"))) +
                          QStringLiteral("[TimeSpaceItems]\r\nCount=0\r\n\r\n");
    const QByteArray first = ReadAndWrite(Bytes(input));
    EXPECT_EQ(Text(first), input);
    EXPECT_EQ(Text(ReadAndWrite(first)), input);
}
