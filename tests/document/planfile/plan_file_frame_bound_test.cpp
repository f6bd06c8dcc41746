/*
 * Reads plan texts whose project frame is too long, or whose bar dates would make it so, and
 * checks the frame, its day list, the loading errors and the questions asked. ReadPlan turns a
 * text built with Header into a Read, once on the reading thread alone and once with two workers,
 * and the results must agree. ExpectDays then compares the document's frame with its day list. The
 * last test goes another way: it attaches a plan header to a document and reads the head from a
 * file, without the plan reader.
 */
#include "calendar/day_list.h"
#include "document/plan/frame_bound.h"
#include "document/plan/loading_error.h"
#include "document/plan/plan_header.h"
#include "foundation/date_helpers.h"
#include "foundation/prompt.h"
#include "plan_file_fixture.h"
#include "plan_reading_seam.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace planfiletest;

// A project frame longer than a century is no real plan's: a damaged file whose frame runs over
// thousands of years is read with its frame cut to a century, and a bar date that would stretch
// the frame beyond a century leaves it as it is; both are said in the loading errors.
namespace
{

constexpr TDateTime kStart = 45658; // 1 January 2025

// What one reading leaves behind. The errors and the questions are copied out as texts in the
// order they arose, so a test can compare them after the prompt and the reader are gone; the
// document is owned here and lives as long as the result.
struct Read {
    std::unique_ptr<TKX_BarDocument> document;
    QStringList errors;
    QStringList asked;
};

Read ReadPlan(const QString &text, int workers)
{
    // A workers value of -1 reads on the reading thread alone, 2 reads with two workers.
    Read read;
    read.document = NewDocument();
    TKX_ScriptedPrompt prompt;
    {
        // The scope puts the scripted prompt in place for the reading alone. The prompt itself is
        // declared outside the block because its log is read afterwards. No answer is queued in
        // it.
        TKX_PromptScope scope(&prompt);
        TKX_PlanFileReader reader(*read.document);
        TKX_PlanReadingSeam::SetReadingThreads(reader, workers, 0, 1);
        reader.ReadPlanBytes(text.toLatin1());
    }
    for (int i = 0; i < read.document->LoadingErrors().Count(); ++i) {
        const TKX_LoadingError &error = *read.document->LoadingErrors().GetItem(i);
        // The code goes in first and the text last, so a percent sign in an error text is never
        // taken for a place to fill.
        read.errors << QStringLiteral("%1 %2").arg(error.Code).arg(error.Text);
    }
    for (const TKX_ScriptedPrompt::Entry &entry : prompt.Log())
        read.asked << entry.text;
    return read;
}

void ExpectDays(const TKX_BarDocument &document, TDateTime start, TDateTime end)
{
    EXPECT_EQ(document.ProjectStart(), start);
    EXPECT_EQ(document.ProjectEnd(), end);
    const TKX_DayList &days = *document.DayList();
    // Both ends of the frame are days of it: 45658 to 45700 makes 43 days. A wrong count leaves
    // this helper before the list is indexed, but the calling test goes on.
    ASSERT_EQ(days.Count(), int(end - start) + 1);
    EXPECT_EQ(days.GetDay(0)->Date, start);
    EXPECT_EQ(days.GetDay(days.Count() - 1)->Date, end);
}

// The frame keys must end with a line break of their own, since the row count key is appended
// directly behind them. The empty line closes the head before the first bar section.
QString Header(const QString &frameKeys)
{
    return QStringLiteral("[System]\r\nVersion=3.0\r\n\r\n[Projektkopf]\r\n") + frameKeys +
           QStringLiteral("ZeilenZehler=5\r\n\r\n");
}

} // namespace

TEST(PlanFileFrameBound, AFrameLongerThanACenturyIsCutToACentury)
{
    // The first day counts, hence the minus one. From 1 January 2025 the last day allowed is 1
    // January 2125, 36524 days later, so the longest frame has 36525 days.
    const TDateTime century = kStart + kLongestFrameDays - 1;
    const TDateTime march2024 = EncodeDate(2024, 3, 1);
    const struct Case {
        const char *what;
        QString keys;
        TDateTime start, end;
        QStringList errors;
    } cases[] = {
        {"a century",
         QStringLiteral("DTDatumVon=%1\r\nDTDatumBis=%2\r\n").arg(kStart).arg(century),
         kStart,
         century,
         {}},
        {"a day more",
         QStringLiteral("DTDatumVon=%1\r\nDTDatumBis=%2\r\n").arg(kStart).arg(century + 1),
         kStart,
         century,
         {QStringLiteral(
             "18 PROJEKTRAHMEN;Der Projektrahmen vom 01.01.2025 bis 02.01.2125 ist länger als 100 "
             "Jahre !!! Der Plan wird mit dem Projektrahmen vom 01.01.2025 bis 01.01.2125 geöffnet.")}},
        {"years 2024 to 4048",
         QStringLiteral("DatumVon=01.03.2024\r\nDatumBis=28.06.4048\r\n"),
         march2024,
         march2024 + kLongestFrameDays - 1,
         {QStringLiteral(
             "18 PROJEKTRAHMEN;Der Projektrahmen vom 01.03.2024 bis 28.06.4048 ist länger als 100 "
             "Jahre !!! Der Plan wird mit dem Projektrahmen vom 01.03.2024 bis 01.03.2124 geöffnet.")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (const int workers : {-1, 2}) {
            SCOPED_TRACE(workers);
            // The bar lies on days 3 to 5 of the frame expected, inside it in each case, so that
            // the frame alone can cause an error.
            const Read read = ReadPlan(
                Header(c.keys) + QStringLiteral("[Item1_0]\r\nDTBalkenVom=%1\r\nDTBalkenBis=%2\r\n\r\n")
                                     .arg(c.start + 3)
                                     .arg(c.start + 5),
                workers);
            // Joined into one text, the errors are compared in number, order and wording at once;
            // a frame of exactly a century must give an empty text.
            EXPECT_EQ(read.errors.join(QLatin1Char('\n')).toStdString(),
                      c.errors.join(QLatin1Char('\n')).toStdString());
            ExpectDays(*read.document, c.start, c.end);
            const TKX_BarNode *bar = read.document->Layers().GetItem(0)->GetRow(1)->GetMainBar();
            ASSERT_NE(bar, nullptr);
            EXPECT_EQ(std::floor(bar->StartDate), c.start + 3);
        }
    }
}

TEST(PlanFileFrameBound, ABarDateThatWouldStretchTheFrameBeyondACenturyLeavesIt)
{
    // The frame of 1 January to 12 February 2025; row 2's end in year 0224 or its start a century
    // before the frame's end. A date that keeps the frame within a century widens it; one that
    // does not leaves the frame and stays the bar's date.
    const TDateTime frameEnd = kStart + 42;
    const TDateTime year224 = EncodeDate(224, 3, 8);
    // The earliest start that still fits: from this day to the frame's end, both counted, there
    // are exactly kLongestFrameDays days. One day earlier is refused, as the second case shows.
    const TDateTime centuryBefore = frameEnd - (kLongestFrameDays - 1);
    const struct Case {
        const char *what;
        // These are row 2's dates. Only the frame's start is listed as expected, because its end
        // stays at frameEnd in each case. In the last case the frame would run at least from 45658
        // to 85658, which is 40001 days, so both dates are refused and each gives its own pair of
        // errors.
        TDateTime start, end;
        TDateTime frameStart;
        QStringList errors;
    } cases[] = {
        {"end in year 0224",
         kStart + 3,
         year224,
         kStart,
         {QStringLiteral("9 BARNODE;ENDDATUM;ROW=2;DATUMENDE=08.03.0224"),
          QStringLiteral(
              "18 PROJEKTRAHMEN;ROW=2;DATUM=08.03.0224;Der Projektrahmen wird nicht angepaßt, er wäre "
              "länger als 100 Jahre !!!")}},
        {"start a century and a day before the end",
         centuryBefore - 1,
         kStart + 5,
         kStart,
         {QStringLiteral("8 BARNODE;STARTDATUM;ROW=2;DATUMSTART=") + FormatDateLocal(centuryBefore - 1),
          QStringLiteral("18 PROJEKTRAHMEN;ROW=2;DATUM=") + FormatDateLocal(centuryBefore - 1) +
              QStringLiteral(";Der Projektrahmen wird nicht angepaßt, er wäre länger als 100 Jahre !!!")}},
        {"start a century before the end",
         centuryBefore,
         kStart + 5,
         centuryBefore,
         {QStringLiteral("8 BARNODE;STARTDATUM;ROW=2;DATUMSTART=") + FormatDateLocal(centuryBefore)}},
        {"start and end more than a century after the frame",
         kStart + 40000,
         kStart + 40002,
         kStart,
         {QStringLiteral("8 BARNODE;STARTDATUM;ROW=2;DATUMSTART=") + FormatDateLocal(kStart + 40000),
          QStringLiteral("18 PROJEKTRAHMEN;ROW=2;DATUM=") + FormatDateLocal(kStart + 40000) +
              QStringLiteral(";Der Projektrahmen wird nicht angepaßt, er wäre länger als 100 Jahre !!!"),
          QStringLiteral("9 BARNODE;ENDDATUM;ROW=2;DATUMENDE=") + FormatDateLocal(kStart + 40002),
          QStringLiteral("18 PROJEKTRAHMEN;ROW=2;DATUM=") + FormatDateLocal(kStart + 40002) +
              QStringLiteral(";Der Projektrahmen wird nicht angepaßt, er wäre länger als 100 Jahre !!!")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (const int workers : {-1, 2}) {
            SCOPED_TRACE(workers);
            // The two literals are filled separately: %1 and %2 of the head take the frame, while
            // %1 to %4 of the sections take the dates of row 1 and then of row 2. Row 1 stays
            // inside the frame and adds no error.
            const Read read = ReadPlan(
                Header(QStringLiteral("DTDatumVon=%1\r\nDTDatumBis=%2\r\n").arg(kStart).arg(frameEnd)) +
                    QStringLiteral("[Item1_0]\r\nDTBalkenVom=%1\r\nDTBalkenBis=%2\r\n\r\n"
                                   "[Item2_0]\r\nDTBalkenVom=%3\r\nDTBalkenBis=%4\r\n\r\n")
                        .arg(kStart + 1)
                        .arg(kStart + 2)
                        .arg(c.start)
                        .arg(c.end),
                workers);
            EXPECT_EQ(read.errors.join(QLatin1Char('\n')).toStdString(),
                      c.errors.join(QLatin1Char('\n')).toStdString());
            // A frame that stays asks nothing; the one widened asks as ever.
            EXPECT_EQ(read.asked.size(), c.frameStart == kStart ? 0 : 1);
            ExpectDays(*read.document, c.frameStart, frameEnd);
            // The bar stays with its dates as read: nothing of the file is lost (its end is
            // looked at where it follows the start).
            const TKX_BarNode *bar = read.document->Layers().GetItem(0)->GetRow(2)->GetMainBar();
            ASSERT_NE(bar, nullptr);
            EXPECT_EQ(std::floor(bar->StartDate), c.start);
            // The end in year 0224 lies before its start and is left out here; the other cases
            // must keep their end day.
            if (c.end > c.start) {
                EXPECT_EQ(std::floor(bar->EndDate), c.end);
            }
        }
    }
}

TEST(PlanFileFrameBound, AHeaderAttachedToADocumentBuildsNoDaysBeyondACentury)
{
    // The frame of year 1 to year 9999 as day numbers.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("RAHMEN.KVD"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[System]\r\nType=Brentwick Korvina\r\nVersion=3.0\r\nComputer=PC\r\n\r\n"
               "[Projektkopf]\r\nDTDatumVon=-693593\r\nDTDatumBis=2958465\r\n\r\n");
    // Closing writes out what the file object still buffers; the header opens the same path by
    // name below.
    file.close();

    TKX_BarDocument document;
    TKX_PlanHeader header;
    // The header must be attached before it reads, as this is its one tie to the document whose
    // days are checked. Uncut, the frame would have 3652059 days.
    document.SetPlanHeader(&header);
    header.SetFileName(path);
    ASSERT_EQ(header.ReadHeader(), 0);
    ExpectDays(document, -693593, -693593 + kLongestFrameDays - 1);
    // The header is declared after the document and is destroyed before it, so the document has to
    // let go of it first.
    document.SetPlanHeader(nullptr);
}
