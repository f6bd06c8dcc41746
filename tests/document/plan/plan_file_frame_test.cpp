#include "document/plan/loading_error.h"
#include "foundation/date_helpers.h"
#include "foundation/number_format.h"
#include "plan_file_fixture.h"

#include <gtest/gtest.h>

using namespace planfiletest;

// A bar date outside the project frame is reported and widens the frame; the frame's days are
// built once the bars are read, so that the bar reads the same whichever thread read it.
TEST(PlanFileFrameTest, DatesOutsideTheFrameWidenItOnEveryWayOfReading)
{
    // Frame 45658 to 45700; the bar's start, end or both lie outside it. Read on the reading
    // thread alone or by workers, the bar, the errors, the frame and its days are the same.
    const struct Case {
        TDateTime start, end;
        TDateTime frameStart, frameEnd;
        QStringList errors;
    } cases[] = {
        {45660, 45670, 45658, 45700, {}},
        {45650,
         45670,
         45650,
         45700,
         {QStringLiteral("BARNODE;STARTDATUM;ROW=1;DATUMSTART=") + FormatDateLocal(45650)}},
        {45690,
         45720,
         45658,
         45720,
         {QStringLiteral("BARNODE;ENDDATUM;ROW=1;DATUMENDE=") + FormatDateLocal(45720)}},
        // The start widens the frame to 45710; the end lies outside that frame too.
        {45710,
         45720,
         45658,
         45720,
         {QStringLiteral("BARNODE;STARTDATUM;ROW=1;DATUMSTART=") + FormatDateLocal(45710),
          QStringLiteral("BARNODE;ENDDATUM;ROW=1;DATUMENDE=") + FormatDateLocal(45720)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.start);
        // The section as the program writes it, with times of day and the kind, and one of
        // its colour and dates alone (no duration: the end goes to the working end of its day).
        const QString withTimes =
            QStringLiteral("DTBalkenTimeVom=%1\r\nDTBalkenTimeBis=%2\r\nBalkenTyp=0\r\n")
                .arg(FloatToStr(c.start + 8.0 / 24), FloatToStr(c.end + 17.0 / 24));
        for (const bool times : {true, false}) {
            SCOPED_TRACE(times);
            const QByteArray bytes =
                (QStringLiteral("[System]\r\nVersion=3.0\r\n\r\n"
                                "[Projektkopf]\r\nDTDatumVon=45658\r\nDTDatumBis=45700\r\n"
                                "ZeilenZehler=5\r\n\r\n"
                                "[Item1_0]\r\nBalkenFarbe=255\r\nDTBalkenVom=%1\r\nDTBalkenBis=%2\r\n")
                     .arg(c.start)
                     .arg(c.end) +
                 (times ? withTimes : QString()) + QStringLiteral("\r\n"))
                    .toLatin1();
            for (const int workers : {-1, 2}) {
                SCOPED_TRACE(workers);
                auto document = NewDocument();
                {
                    TKX_PlanFile reader(*document);
                    reader.SetReadingThreads(workers, 0, 1);
                    reader.ReadPlanBytes(bytes);
                }
                QStringList errors;
                for (int i = 0; i < document->LoadingErrors().Count(); ++i)
                    errors << document->LoadingErrors().GetItem(i)->Text;
                EXPECT_EQ(errors.join(QLatin1Char('\n')).toStdString(),
                          c.errors.join(QLatin1Char('\n')).toStdString());
                EXPECT_EQ(document->ProjectStart(), c.frameStart);
                EXPECT_EQ(document->ProjectEnd(), c.frameEnd);
                const TKX_DayList &days = *document->DayList();
                ASSERT_GT(days.Count(), 0);
                EXPECT_EQ(days.GetDay(0)->Date, c.frameStart);
                EXPECT_EQ(days.GetDay(days.Count() - 1)->Date, c.frameEnd);
                const TKX_BarNode &bar = *document->Layers().GetItem(0)->GetRow(1)->GetMainBar();
                EXPECT_EQ(bar.Kind, bkStandard);
                EXPECT_DOUBLE_EQ(bar.StartDate, c.start + (times ? 8.0 / 24 : 0));
                EXPECT_DOUBLE_EQ(bar.EndDate, c.end + 17.0 / 24);
            }
        }
    }
}
