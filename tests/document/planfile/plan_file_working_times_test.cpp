#include "calendar/working_day.h"
#include "document/plan/calendar_row.h"
#include "document/plan/loading_error.h"
#include "document/plan/plan_header.h"
#include "foundation/date_helpers.h"
#include "foundation/number_format.h"
#include "foundation/prompt.h"
#include "plan_file_fixture.h"
#include "plan_reading_seam.h"
#include "plan_writer_test_access.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <algorithm>

using namespace planfiletest;

namespace
{

// Frame from Wednesday 1 January (45658) to Wednesday 12 February 2025 (45700); working time
// Monday to Friday 8:00-12:00 and 13:00-17:00.
constexpr TDateTime kWorkingTimesFriday = 45660;  // 3 January
constexpr TDateTime kWorkingTimesMonday = 45663;  // 6 January
constexpr TDateTime kWorkingTimesTuesday = 45664; // 7 January

QString Float(TDateTime value)
{
    return FloatToStr(value);
}

QByteArray PlanBytes()
{
    const QString text =
        QStringLiteral(
            "[System]\r\nVersion=3.0\r\n\r\n"
            "[Projektkopf]\r\nDTDatumVon=45658\r\nDTDatumBis=45700\r\nZeilenZehler=10\r\n\r\n"
            // Before the working start and after the working end.
            "[Item1_0]\r\nBalkenFarbe=255\r\nDTBalkenVom=%1\r\nDTBalkenBis=%2\r\nDTBalkenTimeVom=%3\r\n"
            "DTBalkenTimeBis=%4\r\n\r\n"
            // Inside working time, and in the lunch break.
            "[Item2_0]\r\nBalkenFarbe=255\r\nDTBalkenVom=%5\r\nDTBalkenBis=%6\r\nDTBalkenTimeVom=%7\r\n"
            "DTBalkenTimeBis=%8\r\n\r\n"
            // The text forms of the times.
            "[Item3_0]\r\nBalkenFarbe=255\r\nBalkenVom=03.01.2025\r\nBalkenBis=06.01.2025\r\n"
            "BalkenTimeVom=06:30\r\nBalkenTimeBis=21:00\r\n\r\n"
            // An actual start before the frame (widened), a forecast end after it (kept out).
            "[Item4_0]\r\nBalkenFarbe=255\r\nDTBalkenVom=%5\r\nDTBalkenBis=%6\r\nDTBalkenIstStart=45650\r\n"
            "DTBalkenIstEnde=45720\r\nBalkenTyp=0\r\n\r\n")
            .arg(Float(kWorkingTimesFriday), Float(kWorkingTimesMonday), Float(kWorkingTimesFriday + 6.0 / 24), Float(kWorkingTimesMonday + 19.0 / 24),
                 Float(kWorkingTimesMonday), Float(kWorkingTimesTuesday), Float(kWorkingTimesMonday + 9.5 / 24), Float(kWorkingTimesTuesday + 12.5 / 24));
    return text.toLatin1();
}

QStringList CodedErrors(const TKX_BarDocument &document)
{
    QStringList errors;
    for (int i = 0; i < document.LoadingErrors().Count(); ++i)
        errors << QStringLiteral("%1 %2")
                      .arg(document.LoadingErrors().GetItem(i)->Code)
                      .arg(document.LoadingErrors().GetItem(i)->Text);
    return errors;
}

// A plan whose head carries working times of its own (weekday 1 is Sunday): Monday to Friday
// from 7:00, Saturday in a form of another writer. Its bar works all of Monday 6 January.
QString OwnWorkingTimesPlan(const QString &workingTimes)
{
    return QStringLiteral(
               "[System]\r\nVersion=3.0\r\n\r\n"
               "[Projektkopf]\r\nDTDatumVon=45658\r\nDTDatumBis=45700\r\nZeilenZehler=10\r\n%1\r\n"
               "[Layer0]\r\nName=Bauzeitenplan\r\n\r\n"
               "[Item1_0]\r\nBalkenFarbe=255\r\nDTBalkenVom=%2\r\nDTBalkenBis=%3\r\nBalkenDauer=1\r\n"
               "BalkenDauerMin=540\r\nBalkenTyp=0\r\n\r\n")
        .arg(workingTimes, Float(kWorkingTimesMonday + 7.0 / 24), Float(kWorkingTimesMonday + 16.5 / 24));
}

const QString kOwnWorkingTimes = QStringLiteral("ARBEITSZEIT1=8:00 - 12:00; 13:00 - 17:00\r\n"
                                                "ARBEITSZEIT2=7:00 - 12:00; 12:30 - 16:30\r\n"
                                                "ARBEITSZEIT3=7:00 - 12:00; 12:30 - 16:30\r\n"
                                                "ARBEITSZEIT4=7:00 - 12:00; 12:30 - 16:30\r\n"
                                                "ARBEITSZEIT5=7:00 - 12:00; 12:30 - 16:30\r\n"
                                                "ARBEITSZEIT6=7:00 - 12:00; 12:30 - 14:00\r\n"
                                                "ARBEITSZEIT7=8:00-12:00\r\n");

// The plan read without a plan header, as the library's callers without a plan window read it.
std::unique_ptr<TKX_BarDocument> ReadWithoutHeader(const QString &plan)
{
    auto document = NewDocument();
    TKX_PlanFileReader(*document).ReadPlan(SplitTextLines(plan));
    return document;
}

QString Saved(TKX_BarDocument &document)
{
    return WritePlanText(document, QString::fromLatin1(kPlanType), false);
}

QStringList WorkingTimeLines(const QString &saved)
{
    return SplitTextLines(saved).filter(QRegularExpression(QStringLiteral("^ARBEITSZEIT")));
}

} // namespace

// Read without a plan header, the plan keeps its own working times: its save writes them as
// they were read, in the head after the active layer, and the plan read from that save has its
// bar where it was, with its minutes.
TEST(PlanFileWorkingTimesTest, OwnWorkingTimesSurviveASaveWithoutPlanHeader)
{
    auto document = ReadWithoutHeader(OwnWorkingTimesPlan(kOwnWorkingTimes));
    const QString first = Saved(*document);
    EXPECT_TRUE(
        first.contains(QStringLiteral("\r\nACTIVELAYER=0\r\n") + kOwnWorkingTimes + QStringLiteral("\r\n")))
        << first.toStdString();
    auto again = ReadWithoutHeader(first);
    for (const TKX_BarDocument *read : {document.get(), again.get()}) {
        const TKX_BarNode &bar = *read->Layers().GetItem(0)->GetRow(1)->GetMainBar();
        EXPECT_DOUBLE_EQ(bar.StartDate, kWorkingTimesMonday + 7.0 / 24);
        EXPECT_DOUBLE_EQ(bar.EndDate, kWorkingTimesMonday + 16.5 / 24);
        EXPECT_EQ(bar.DurationMinutes, 540);
    }
    EXPECT_EQ(Saved(*again).toStdString(), first.toStdString());
}

// Only the weekdays the head names are written, each as it was read; a head without working
// times of its own gets none.
TEST(PlanFileWorkingTimesTest, OnlyTheWorkingTimesTheHeadCarriedAreWrittenWithoutPlanHeader)
{
    const struct {
        const char *keys;
        QStringList written;
    } cases[] = {
        {"", {}},
        {"ARBEITSZEIT0=7:00 - 16:00\r\nARBEITSZEIT8=7:00 - 16:00\r\n", {}},
        {"arbeitszeit4=7:00-16:00 \r\nARBEITSZEIT2=\r\n",
         {QStringLiteral("ARBEITSZEIT2="), QStringLiteral("ARBEITSZEIT4=7:00-16:00 ")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.keys);
        auto document = ReadWithoutHeader(OwnWorkingTimesPlan(QString::fromLatin1(c.keys)));
        const QString first = Saved(*document);
        EXPECT_EQ(WorkingTimeLines(first), c.written);
        EXPECT_EQ(Saved(*ReadWithoutHeader(first)).toStdString(), first.toStdString());
    }
}

// A header attached after the read takes the plan's own working times, as it takes them when it
// is attached before; the document keeps no second copy.
TEST(PlanFileWorkingTimesTest, AHeaderAttachedAfterTheReadTakesThePlansOwnWorkingTimes)
{
    auto document = ReadWithoutHeader(OwnWorkingTimesPlan(kOwnWorkingTimes));
    TKX_PlanHeader header;
    document->SetPlanHeader(&header);
    EXPECT_TRUE(header.OwnWorkingTimes);
    EXPECT_EQ(WorkingTimesText(header.WorkingDay(2)), QStringLiteral("7:00 - 12:00; 12:30 - 16:30"));
    EXPECT_EQ(WorkingTimesText(header.WorkingDay(6)), QStringLiteral("7:00 - 12:00; 12:30 - 14:00"));
    EXPECT_TRUE(std::none_of(document->OwnWorkingTimeTexts.begin(), document->OwnWorkingTimeTexts.end(),
                             [](const std::optional<QString> &text) { return text.has_value(); }));

    auto beforeTheRead = NewDocument();
    TKX_PlanHeader headerBefore;
    beforeTheRead->SetPlanHeader(&headerBefore);
    TKX_PlanFileReader(*beforeTheRead).ReadPlan(SplitTextLines(OwnWorkingTimesPlan(kOwnWorkingTimes)));
    const QString saved = Saved(*document);
    EXPECT_EQ(WorkingTimeLines(saved), WorkingTimeLines(Saved(*beforeTheRead)));
    EXPECT_EQ(WorkingTimeLines(saved).value(1), QStringLiteral("ARBEITSZEIT2=7:00 - 12:00; 12:30 - 16:30"));
    beforeTheRead->SetPlanHeader(nullptr);
    document->SetPlanHeader(nullptr);
}

// A later head of a damaged plan with other working times changes neither the bars read nor
// the working times saved, with a plan header attached before the read (as the plan window
// reads) or without one.
TEST(PlanFileWorkingTimesTest, ALaterHeadLeavesTheWorkingTimesOfTheFirst)
{
    const QString plan = OwnWorkingTimesPlan(kOwnWorkingTimes) +
                         QStringLiteral("[Projektkopf]\r\nARBEITSZEIT2=8:00 - 12:00; 13:00 - 17:00\r\n\r\n");
    for (const bool withHeader : {true, false}) {
        SCOPED_TRACE(withHeader);
        const auto readAndSave = [withHeader](const QString &text) {
            auto document = NewDocument();
            TKX_PlanHeader header;
            if (withHeader)
                document->SetPlanHeader(&header);
            TKX_PlanFileReader(*document).ReadPlan(SplitTextLines(text));
            const TKX_BarNode &bar = *document->Layers().GetItem(0)->GetRow(1)->GetMainBar();
            EXPECT_DOUBLE_EQ(bar.StartDate, kWorkingTimesMonday + 7.0 / 24);
            EXPECT_EQ(bar.DurationMinutes, 540);
            const QString saved = Saved(*document);
            document->SetPlanHeader(nullptr);
            return saved;
        };
        const QString first = readAndSave(plan);
        EXPECT_EQ(WorkingTimeLines(first).value(1), QStringLiteral("ARBEITSZEIT2=7:00 - 12:00; 12:30 - 16:30"));
        EXPECT_EQ(readAndSave(first).toStdString(), first.toStdString());
    }
}

// Times of day outside working time go to the working start and end of their days; an actual
// start and a forecast end outside the frame are told as loading problems and asked about:
// Yes widens the frame, No keeps the frame and refuses the date, never the bar. Read on the
// reading thread alone or by workers, the plan is the same.
TEST(PlanFileWorkingTimesTest, TimesGoIntoWorkingTimeAndActualDatesOutsideTheFrameAreAsked)
{
    for (const int workers : {-1, 2}) {
        SCOPED_TRACE(workers);
        auto document = NewDocument();
        TKX_ScriptedPrompt prompt;
        prompt.Queue(prYes);
        prompt.Queue(prNo);
        {
            TKX_PromptScope scope(&prompt);
            TKX_PlanFileReader reader(*document);
            TKX_PlanReadingSeam::SetReadingThreads(reader, workers, 0, 1);
            reader.ReadPlanBytes(PlanBytes());
        }
        const auto bar = [&document](int row) -> const TKX_BarNode & {
            return *document->Layers().GetItem(0)->GetRow(row)->GetMainBar();
        };
        EXPECT_DOUBLE_EQ(bar(1).StartDate, kWorkingTimesFriday + 8.0 / 24);
        EXPECT_DOUBLE_EQ(bar(1).EndDate, kWorkingTimesMonday + 17.0 / 24);
        EXPECT_DOUBLE_EQ(bar(2).StartDate, kWorkingTimesMonday + 9.5 / 24);
        EXPECT_DOUBLE_EQ(bar(2).EndDate, kWorkingTimesTuesday + 17.0 / 24);
        EXPECT_DOUBLE_EQ(bar(3).StartDate, kWorkingTimesFriday + 8.0 / 24);
        EXPECT_DOUBLE_EQ(bar(3).EndDate, kWorkingTimesMonday + 17.0 / 24);

        EXPECT_EQ(bar(4).ActualStart, 45650);
        EXPECT_EQ(bar(4).ForecastEnd, 0);
        EXPECT_EQ(document->ProjectStart(), 45650);
        EXPECT_EQ(document->ProjectEnd(), 45700);
        EXPECT_EQ(
            CodedErrors(*document).join(QLatin1Char('\n')).toStdString(),
            (QStringList{QStringLiteral("8 BARNODE;STARTDATUM;ROW=4;DATUMSTART=") + FormatDateLocal(45650),
                         QStringLiteral("9 BARNODE;ENDDATUM;ROW=4;DATUMENDE=") + FormatDateLocal(45720)})
                .join(QLatin1Char('\n'))
                .toStdString());
        ASSERT_EQ(prompt.Log().size(), 2u);
        EXPECT_TRUE(prompt.Log()[0].text.startsWith(QStringLiteral("Das Startdatum eines Vorgangs")));
        EXPECT_TRUE(prompt.Log()[1].text.startsWith(QStringLiteral("Das Endedatum eines Vorgangs")));
    }
}

// Without a question (a plan built from a model), the frame takes the actual dates in.
TEST(PlanFileWorkingTimesTest, WithoutTheQuestionTheFrameTakesActualDatesIn)
{
    for (const int workers : {-1, 2}) {
        SCOPED_TRACE(workers);
        auto document = NewDocument();
        document->FrameQuestion = false;
        TKX_PlanFileReader reader(*document);
        TKX_PlanReadingSeam::SetReadingThreads(reader, workers, 0, 1);
        reader.ReadPlanBytes(PlanBytes());
        const TKX_BarNode &bar = *document->Layers().GetItem(0)->GetRow(4)->GetMainBar();
        EXPECT_EQ(bar.ActualStart, 45650);
        EXPECT_EQ(bar.ForecastEnd, 45720);
        EXPECT_EQ(document->ProjectStart(), 45650);
        EXPECT_EQ(document->ProjectEnd(), 45720);
        EXPECT_EQ(document->LoadingErrors().Count(), 2);
    }
}
