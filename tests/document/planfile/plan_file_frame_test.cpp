#include "document/plan/calendar_row.h"
#include "document/plan/loading_error.h"
#include "document/planfile/plan_file_writer.h"
#include "foundation/clock.h"
#include "foundation/date_helpers.h"
#include "foundation/number_format.h"
#include "foundation/prompt.h"
#include "plan_file_fixture.h"
#include "plan_reading_seam.h"

#include <gtest/gtest.h>

#include <QDate>

using namespace planfiletest;

namespace
{

// The project frame and its days run from start to end.
void ExpectFrame(const TKX_BarDocument &document, TDateTime start, TDateTime end)
{
    EXPECT_EQ(document.ProjectStart(), start);
    EXPECT_EQ(document.ProjectEnd(), end);
    ASSERT_NE(document.DayList(), nullptr);
    const TKX_DayList &days = *document.DayList();
    ASSERT_GT(days.Count(), 0);
    EXPECT_EQ(days.GetDay(0)->Date, start);
    EXPECT_EQ(days.GetDay(days.Count() - 1)->Date, end);
}

// A clock that stands still: the saves compared carry the time of the layers' last change.
class FrameTestClock : public TKX_Clock
{
public:
    TDateTime Now() const override { return 45700.5; }
};

QString DateText(TDateTime day)
{
    return QDate(1899, 12, 30).addDays(qint64(day)).toString(QStringLiteral("dd.MM.yyyy"));
}

// A bar section as the program writes it: the dates as day numbers and as texts, the times of
// day and the duration, each of which would make a bar of a row that has none.
QString BarSection(int row, TDateTime start, TDateTime end)
{
    return QStringLiteral("[Item%1_0]\r\nBalkenFarbe=255\r\nDTBalkenVom=%2\r\nBalkenVom=%3\r\n"
                          "DTBalkenBis=%4\r\nBalkenBis=%5\r\nDTBalkenTimeVom=%6\r\n"
                          "DTBalkenTimeBis=%7\r\nBalkenKosten=12\r\n\r\n")
        .arg(row)
        .arg(start)
        .arg(DateText(start))
        .arg(end)
        .arg(DateText(end))
        .arg(FloatToStr(start + 8.0 / 24))
        .arg(FloatToStr(end + 17.0 / 24));
}

// The frame and the dates of row 1's bar a plan is read with.
struct FramedBar {
    TDateTime frameStart, frameEnd;
    TDateTime start, end;
};

// The plan, read on the reading thread alone and with workers, has the frame with its days and
// the bar, and its save reads back as saved.
void ExpectFramedBarReadsBackAsSaved(const QByteArray &plan, const FramedBar &expected)
{
    const auto readAndWrite = [&expected](const QByteArray &bytes, int workers) {
        FrameTestClock clock;
        TKX_ClockScope scope(&clock);
        auto document = NewDocument();
        {
            TKX_PlanFileReader reader(*document);
            TKX_PlanReadingSeam::SetReadingThreads(reader, workers, 0, 1);
            reader.ReadPlanBytes(bytes);
        }
        ExpectFrame(*document, expected.frameStart, expected.frameEnd);
        const TKX_BarNode *bar = document->Layers().GetItem(0)->GetRow(1)->GetMainBar();
        EXPECT_NE(bar, nullptr);
        if (bar) {
            // To the millisecond: the file keeps 15 digits.
            EXPECT_NEAR(bar->StartDate, expected.start, 1e-9);
            EXPECT_NEAR(bar->EndDate, expected.end, 1e-9);
        }
        return TKX_PlanFileWriter(*document).WritePlanBytes(QString::fromLatin1(kPlanType), false);
    };
    for (const int workers : {-1, 2}) {
        SCOPED_TRACE(workers);
        const QByteArray first = readAndWrite(plan, workers);
        EXPECT_EQ(readAndWrite(first, workers).toStdString(), first.toStdString());
    }
}

} // namespace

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
                    TKX_PlanFileReader reader(*document);
                    TKX_PlanReadingSeam::SetReadingThreads(reader, workers, 0, 1);
                    reader.ReadPlanBytes(bytes);
                }
                QStringList errors;
                for (int i = 0; i < document->LoadingErrors().Count(); ++i)
                    errors << document->LoadingErrors().GetItem(i)->Text;
                EXPECT_EQ(errors.join(QLatin1Char('\n')).toStdString(),
                          c.errors.join(QLatin1Char('\n')).toStdString());
                ExpectFrame(*document, c.frameStart, c.frameEnd);
                const TKX_BarNode &bar = *document->Layers().GetItem(0)->GetRow(1)->GetMainBar();
                EXPECT_EQ(bar.Kind, bkStandard);
                EXPECT_DOUBLE_EQ(bar.StartDate, c.start + (times ? 8.0 / 24 : 0));
                EXPECT_DOUBLE_EQ(bar.EndDate, c.end + 17.0 / 24);
            }
        }
    }
}

// A frame that ends before it starts (a damaged file) ends on its first day, with that day's
// days: the read of its save gives the save's bytes again.
TEST(PlanFileFrameTest, AFrameEndingBeforeItsStartEndsOnItsFirstDay)
{
    const QByteArray plan =
        "[System]\r\nVersion=3.0\r\n\r\n[Projektkopf]\r\nDTDatumVon=45658\r\nDTDatumBis=40\r\n"
        "ZeilenZehler=5\r\n\r\n[Item1_0]\r\nDTBalkenVom=45658,3333333333\r\n"
        "DTBalkenBis=45658,7083333333\r\nBalkenDauer=1\r\nBalkenDauerMin=480\r\n"
        "BalkenDauerTyp=0\r\nSerial=45000,5\r\n\r\n";
    const auto readAndWrite = [](const QByteArray &bytes, int workers, TDateTime frameEnd) {
        auto document = NewDocument();
        {
            TKX_PlanFileReader reader(*document);
            TKX_PlanReadingSeam::SetReadingThreads(reader, workers, 0, 1);
            reader.ReadPlanBytes(bytes);
        }
        ExpectFrame(*document, 45658, frameEnd);
        return TKX_PlanFileWriter(*document).WritePlanBytes(QString::fromLatin1(kPlanType), false);
    };
    for (const int workers : {-1, 2}) {
        SCOPED_TRACE(workers);
        const QByteArray first = readAndWrite(plan, workers, 45658);
        EXPECT_EQ(readAndWrite(first, workers, 45658).toStdString(), first.toStdString());
    }
}

// The days a later head frames (a damaged file) are the plan's days from there on: the bars after
// it are placed in them as in the days of the head of the plan's save, which reads back as saved.
TEST(PlanFileFrameTest, ALaterHeadGivesTheFrameItsDays)
{
    const QByteArray head = "[System]\r\nVersion=3.0\r\n\r\n[Projektkopf]\r\nZeilenZehler=5\r\n";
    const QByteArray bar = "\r\n[Item1_0]\r\nBalkenDauer=1\r\nSerial=45000,5\r\n\r\n";
    const struct {
        const char *what;
        QByteArray plan;
    } cases[] = {
        {"a later head gives the frame its start",
         head + "DTDatumBis=40\r\n\r\n[Projektkopf]\r\nDTDatumVon=45671\r\n" + bar},
        {"a later head moves the frame", head +
                                             "DTDatumVon=45658\r\nDTDatumBis=45700\r\n\r\n[Projektkopf]\r\n"
                                             "DTDatumVon=45671\r\nDTDatumBis=45680\r\n" +
                                             bar},
        {"a later head without start leaves the frame the days' start",
         head + "DTDatumVon=45658\r\nDTDatumBis=45660\r\n\r\n[Projektkopf]\r\nDTDatumVon=\r\n\r\n"
                "[Item1_0]\r\nDTBalkenVom=45665\r\nDTBalkenBis=45665\r\nBalkenDauer=0\r\n"
                "Serial=45000,5\r\n\r\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const auto readAndWrite = [](const QByteArray &bytes) {
            auto document = NewDocument();
            TKX_PlanFileReader(*document).ReadPlanBytes(bytes);
            EXPECT_NE(document->DayList(), nullptr);
            if (document->DayList())
                ExpectFrame(*document, document->ProjectStart(), document->ProjectEnd());
            return TKX_PlanFileWriter(*document).WritePlanBytes(QString::fromLatin1(kPlanType), false);
        };
        const QByteArray first = readAndWrite(c.plan);
        EXPECT_EQ(readAndWrite(first).toStdString(), first.toStdString());
    }
}

// Bars before the head (a damaged file) widen its frame as the bars of the plan's save, whose head
// comes first, widen it when the save is read; a date that would stretch the frame beyond a
// century leaves it. The save reads back as saved.
TEST(PlanFileFrameTest, BarsBeforeTheHeadWidenItsFrame)
{
    const struct Case {
        const char *what;
        TDateTime start, end;
        TDateTime frameStart, frameEnd;
    } cases[] = {
        {"inside", 45660, 45670, 45658, 45700},
        {"an end after the frame", 45690, 45720, 45658, 45720},
        {"a start before the frame", 45650, 45670, 45650, 45700},
        {"more than a century after the frame", 85660, 85670, 45658, 45700},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray plan = (QStringLiteral("[System]\r\nVersion=3.0\r\n\r\n") + BarSection(1, c.start, c.end) +
                                 QStringLiteral("[Projektkopf]\r\nShortDateFormat=dd.MM.yyyy\r\nDTDatumVon=45658\r\n"
                                                "DTDatumBis=45700\r\nZeilenZehler=5\r\n\r\n"))
                                    .toLatin1();
        ExpectFramedBarReadsBackAsSaved(plan, {c.frameStart, c.frameEnd, c.start + 8.0 / 24, c.end + 17.0 / 24});
    }
}

// A bar that gets its dates from its duration alone (no date keys) and does not fit into the
// frame ends with it; its start before the frame widens the frame as the save's date keys widen
// it when the save is read. The duration stays as read.
TEST(PlanFileFrameTest, ABarPlacedByItsDurationWidensTheFrame)
{
    // The frame is Friday 3 January 2025 alone: the three working days end with it.
    const struct Case {
        const char *what;
        const char *frame;
        FramedBar expected;
    } cases[] = {
        {"a frame of one day", "DTDatumVon=45660\r\nDTDatumBis=45660\r\n",
         {45658, 45660, 45658 + 1.0 / 3, 45660 + 17.0 / 24}},
        {"a frame ending before its start", "DTDatumVon=45660\r\nDTDatumBis=40\r\n",
         {45658, 45660, 45658 + 1.0 / 3, 45660 + 17.0 / 24}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray plan = QByteArray("[System]\r\nVersion=3.0\r\n\r\n[Projektkopf]\r\n") + c.frame +
                                "ZeilenZehler=5\r\n\r\n[Item1_0]\r\nBalkenDauer=3\r\nSerial=45000,5\r\n\r\n";
        ExpectFramedBarReadsBackAsSaved(plan, c.expected);
        auto document = NewDocument();
        TKX_PlanFileReader(*document).ReadPlanBytes(plan);
        EXPECT_EQ(document->Layers().GetItem(0)->GetRow(1)->GetMainBar()->Duration, 3);
    }
}

// Days before 30 December 1899 have negative day numbers; only 0 is no date. A frame or a bar
// there is read with its days and dates, and its save reads back as saved.
TEST(PlanFileFrameTest, AFrameBefore1900KeepsItsDaysAndBars)
{
    const struct Case {
        const char *what;
        const char *frame; // the head's frame keys
        TDateTime start, end;
        TDateTime frameStart, frameEnd;
    } cases[] = {
        {"a frame from 1899 on", "DTDatumVon=-24\r\nDTDatumBis=5\r\n", -24 + 1.0 / 3, -22 + 17.0 / 24, -24, 5},
        {"a frame wholly in 1899", "DTDatumVon=-40\r\nDTDatumBis=-10\r\n", -30, -22 + 17.0 / 24, -40, -10},
        {"a bar before 1900 widens the frame", "DTDatumVon=4\r\nDTDatumBis=5\r\n", -24 + 1.0 / 3,
         -22 + 17.0 / 24, -24, 5},
        {"a frame in 1899 ending before its start", "DTDatumVon=-10\r\nDTDatumBis=-20\r\n", -10,
         -8 + 17.0 / 24, -10, -8},
        {"a frame named by its texts only", "DatumVon=06.12.1899\r\nDatumBis=04.01.1900\r\n", -23,
         -23 + 17.0 / 24, -24, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray plan =
            QByteArray("[System]\r\nVersion=3.0\r\n\r\n[Projektkopf]\r\nShortDateFormat=dd.MM.yyyy\r\n") +
            c.frame +
            QStringLiteral("ZeilenZehler=5\r\n\r\n[Item1_0]\r\nDTBalkenVom=%1\r\nDTBalkenBis=%2\r\n"
                           "BalkenDauerTyp=6\r\nSerial=45000,5\r\n\r\n")
                .arg(FloatToStr(c.start), FloatToStr(c.end))
                .toLatin1();
        ExpectFramedBarReadsBackAsSaved(plan, {c.frameStart, c.frameEnd, c.start, c.end});
    }
}

// A bar date outside the frame asks whether the frame is to take it in, after its loading
// error: Yes (or nobody to answer) widens the frame, No frees that bar alone, the rest of its
// section included, and the plan reads on. A document that does not ask widens the frame.
TEST(PlanFileFrameTest, TheFrameQuestionWidensTheFrameOrFreesTheBar)
{
    const QString askStart = QString::fromUtf8(kAskFrameStart);
    const QString askEnd = QString::fromUtf8(kAskFrameEnd);
    const struct Case {
        const char *what;
        TDateTime start, end;
        bool ask; // the document's frame question
        std::vector<TKX_PromptResult> answers;
        QStringList asked;
        int errors; // loading errors 8 and 9
        bool kept;  // row 2 keeps its bar
        TDateTime frameStart, frameEnd;
    } cases[] = {
        {"inside", 45660, 45670, true, {prNo}, {}, 0, true, 45658, 45700},
        {"start, yes", 45650, 45670, true, {prYes}, {askStart}, 1, true, 45650, 45700},
        {"start, no", 45650, 45670, true, {prNo}, {askStart}, 1, false, 45658, 45700},
        {"end, yes", 45690, 45720, true, {prYes}, {askEnd}, 1, true, 45658, 45720},
        {"end, no", 45690, 45720, true, {prNo}, {askEnd}, 1, false, 45658, 45700},
        {"start yes, end no", 45710, 45720, true, {prYes, prNo}, {askStart, askEnd}, 2, false, 45658, 45710},
        {"nobody answers", 45650, 45720, true, {}, {askStart, askEnd}, 2, true, 45650, 45720},
        {"not asked", 45650, 45720, false, {prNo}, {}, 2, true, 45650, 45720},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Row 2 between two bars inside the frame; row 3 follows row 1 and starts with row 2.
        const QByteArray bytes =
            (QStringLiteral("[System]\r\nVersion=3.0\r\n\r\n"
                            "[Projektkopf]\r\nShortDateFormat=dd.MM.yyyy\r\nDTDatumVon=45658\r\n"
                            "DTDatumBis=45700\r\nZeilenZehler=5\r\n\r\n") +
             BarSection(1, 45659, 45661) + BarSection(2, c.start, c.end) + BarSection(3, 45695, 45697) +
             QStringLiteral("[LinkTabelle]\r\nLinkVon0=1\r\nLinkNach0=3\r\nLinkWert0=0\r\nLinkTyp0=2\r\n"
                            "LinkVon1=2\r\nLinkNach1=3\r\nLinkWert1=0\r\nLinkTyp1=0\r\n\r\n"))
                .toLatin1();
        for (const int workers : {-1, 2}) {
            SCOPED_TRACE(workers);
            auto document = NewDocument();
            document->FrameQuestion = c.ask;
            TKX_ScriptedPrompt prompt;
            for (const TKX_PromptResult answer : c.answers)
                prompt.Queue(answer);
            {
                TKX_PromptScope scope(&prompt);
                TKX_PlanFileReader reader(*document);
                TKX_PlanReadingSeam::SetReadingThreads(reader, workers, 0, 1);
                reader.ReadPlanBytes(bytes);
            }
            QStringList asked;
            for (const TKX_ScriptedPrompt::Entry &entry : prompt.Log()) {
                EXPECT_EQ(entry.kind, pkInformation);
                EXPECT_EQ(entry.buttons, pbYes | pbNo);
                asked << entry.text;
            }
            EXPECT_EQ(asked, c.asked);
            // Every date outside the frame is reported, also one refused, and so is the link from
            // a bar freed.
            EXPECT_EQ(document->LoadingErrors().Count(), c.errors + (c.kept ? 0 : 1));
            ExpectFrame(*document, c.frameStart, c.frameEnd);

            const TKX_CalendarLayer &layer = *document->Layers().GetItem(0);
            EXPECT_EQ(layer.Bars().Count(), c.kept ? 3 : 2);
            EXPECT_EQ(layer.GetRow(2)->HasBars(), c.kept);
            for (const int row : {1, 3}) {
                const TKX_BarNode *bar = layer.GetRow(row)->GetMainBar();
                ASSERT_NE(bar, nullptr);
                EXPECT_EQ(bar->Kind, bkStandard);
                EXPECT_DOUBLE_EQ(bar->Costs, 12);
            }
            EXPECT_DOUBLE_EQ(layer.GetRow(3)->GetMainBar()->StartDate, 45695 + 8.0 / 24);
            // The link from the refused bar is not made; the other one is.
            std::vector<LinkRow> links{{1, 3, 0, ltEndStart, 0, TKX_DurationType::WorkingDays}};
            if (c.kept)
                links.push_back({2, 3, 0, ltStartStart, 0, TKX_DurationType::WorkingDays});
            EXPECT_EQ(LinkRows(*document), links);
        }
    }
}
