/*
 * Feeds small hand-built plans to the plan reader and checks what the bars hold afterwards. Plan
 * and Section put the bytes together; ReadBarKeysPlan reads them into a new document under a fixed
 * clock and saves that document again. ExpectCases does this twice for a case, once with the
 * reading thread alone and once with two workers, then applies the same expectations to both
 * documents and compares the two saves byte for byte. Tests about deleting bars, reading twice or
 * missing columns drive the reader directly instead. The thread settings and the extra columns
 * have to be in place before ReadPlanBytes runs.
 */
#include "document/planfile/plan_file_reader.h"
#include "document/planfile/plan_file_writer.h"
#include "plan_file_fixture.h"

#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/bars/bar_node_segment.h"
#include "document/bars/bar_text_list.h"
#include "document/bars/calendar_field.h"
#include "document/bars/calendar_field_list.h"
#include "document/bars/note_list.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/calendar_row.h"
#include "foundation/clock.h"
#include "plan_reading_seam.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using namespace planfiletest;

// The keys of a bar section read as the plan stores them, by the reading thread alone and by
// workers that take every section on its own: both reads give the same plan.
namespace
{

const QString kType = QString::fromLatin1(kPlanType);

// A plan of the given version whose frame runs from 1 to 43 January 2025 (45658 to 45700),
// with the bar sections given.
QByteArray Plan(const char *version, const QByteArray &items)
{
    // The first literal is wrapped in a QByteArray because two plain character pointers cannot be
    // added. The bar sections come last, behind [Layer0], and their names end in _0 to point at
    // that layer.
    return QByteArray("[System]\r\nType=Brentwick Korvina\r\nVersion=") + version +
           "\r\n\r\n[Projektkopf]\r\nShortDateFormat=dd.MM.yyyy\r\nDTDatumVon=45658\r\nDTDatumBis=45700\r\n"
           "ZeilenZehler=12\r\n\r\n[Layer0]\r\nName=Soll\r\n\r\n" +
           items;
}

// A bar section of the row of layer 0 with dates inside the frame and the keys given.
QByteArray Section(int row, const QByteArray &keys)
{
    // The two dates stand before the given keys, so the bar already has its span when those keys
    // are read. Section(2, "SammelBalken=1") gives [Item2_0] running from 45660 to 45662 with row
    // 1 as its parent. A test that needs other dates, or a second bar in the same row, writes its
    // section by hand.
    return "[Item" + QByteArray::number(row) + "_0]\r\nDTBalkenVom=45660\r\nDTBalkenBis=45662\r\n" + keys +
           "\r\n";
}

// Serials taken from the clock are the same in every read.
class FixedClock : public TKX_Clock
{
public:
    // Noon of the frame's last day, 45700. With a running clock, two reads of one plan could hand
    // out different serials and the comparison of their saves would fail.
    TDateTime Now() const override { return 45700.5; }
};

// What one read leaves behind. The document is held by pointer so that it outlives the reader and
// the clock scope of ReadBarKeysPlan and can still be examined by the expectations.
struct BarKeysRead {
    std::unique_ptr<TKX_BarDocument> document;
    // Number of bars the workers made, as the seam reports it; ExpectCases looks at it just for
    // the read with workers.
    qsizetype barsApart = 0;
    QByteArray saved;
};

// workers < 0: the reading thread alone; else workers that take one line at a time, so that each
// bar section is a batch of its own.
BarKeysRead ReadBarKeysPlan(const QByteArray &bytes, int workers)
{
    // Declared before the scope that points to it, so it is destroyed after that scope. Both stay
    // alive through the read and the save.
    FixedClock clock;
    TKX_ClockScope scope(&clock);
    BarKeysRead read;
    // The four columns are added before the read, and in this order, because the cases address
    // them by number as Spalte6 to Spalte9. Moving one would send the stored values to another
    // column.
    read.document = NewDocument();
    // Spalte6 costs, Spalte7 settled amount, Spalte8 settled percent, Spalte9 coordination.
    AddColumn(*read.document, "Kosten", blkCosts);
    AddColumn(*read.document, "Abgerechnet", blkSettledAmount);
    AddColumn(*read.document, "Prozent", blkSettledPercent);
    AddColumn(*read.document, "Koordination", blkCoordination);
    TKX_PlanFileReader reader(*read.document);
    // Has to come before ReadPlanBytes, which does the reading with these settings. Without it a
    // plan this small might not exercise the workers at all.
    TKX_PlanReadingSeam::SetReadingThreads(reader, workers, 0, 1);
    reader.ReadPlanBytes(bytes);
    read.barsApart = TKX_PlanReadingSeam::BarsReadApart(reader);
    read.saved = TKX_PlanFileWriter(*read.document).WritePlanBytes(kType, false);
    return read;
}

TKX_CalendarLayer &Layer0(const TKX_BarDocument &document)
{
    // Gives a changeable layer even from a const document; the deletion tests use this to remove
    // bars. It expects the plan to have been read, so that layer 0 exists.
    return *document.Layers().GetItem(0);
}

// The bars of the row in the order the row lists them.
const TKX_BarNode &BarOf(const TKX_BarDocument &document, int row, int index = 0)
{
    // Neither the row nor the index is checked here, so a case that asks for a later bar should
    // first make sure of the row's bar count. Two [Item3_0] sections with Init=1, for example,
    // give indexes 0 and 1 of row 3.
    return *Layer0(document).GetRow(row)->BarAt(index);
}

// One plan and what must hold after reading it. The expectation is called twice, on two separate
// documents, so it should depend on nothing but the document passed in.
struct Case {
    const char *what;
    const char *version;
    QByteArray items;
    std::function<void(const TKX_BarDocument &)> expect;
    // The workers make at least one bar of the plan.
    bool apart = true;
};

// Each case read by the reading thread alone and by workers: the same expectations hold, and
// both reads save the same bytes.
void ExpectCases(std::initializer_list<Case> cases)
{
    for (const Case &c : cases) {
        const QByteArray plan = Plan(c.version, c.items);
        // A negative count keeps the work on the reading thread. This result is the reference the
        // read with two workers is measured against.
        const BarKeysRead alone = ReadBarKeysPlan(plan, -1);
        const BarKeysRead threads = ReadBarKeysPlan(plan, 2);
        {
            SCOPED_TRACE(std::string(c.what) + ", one thread");
            c.expect(*alone.document);
        }
        {
            SCOPED_TRACE(std::string(c.what) + ", workers");
            c.expect(*threads.document);
            // The count guards against a read that silently falls back to the reading thread,
            // which would make the comparison empty. It is asked for in version 3.0 plans alone,
            // so the 1.0 and 2.0 cases pass without it although their flag is left at true.
            if (c.apart && std::string_view(c.version) == "3.0") {
                EXPECT_GT(threads.barsApart, 0);
            }
            // Comparing the saves also catches differences in values that the case's own
            // expectations do not look at.
            EXPECT_TRUE(threads.saved == alone.saved);
        }
    }
}

} // namespace

// A closed bar hides its row when another bar stands before it there. Closed and first in its row,
// it leaves the row visible, since that row is where the bar itself is shown.
TEST(PlanFileBarKeysTest, ExpandFlagHidesTheRowOfAClosedBarThatDoesNotStandFirstInIt)
{
    ExpectCases({
        {"closed group alone in its row", "3.0", Section(1, "BalkenTyp=1\r\nBalkenAusg=0"),
         [](const TKX_BarDocument &d) {
             EXPECT_FALSE(BarOf(d, 1).Expand);
             EXPECT_TRUE(Layer0(d).GetRow(1)->Visible());
         }},
        {"standard bar is expanded again", "3.0", Section(1, "BalkenTyp=0\r\nBalkenAusg=0"),
         [](const TKX_BarDocument &d) {
             // Type 0 does not keep the closed state: BalkenAusg=0 is in the section, yet the bar
             // ends up expanded.
             EXPECT_TRUE(BarOf(d, 1).Expand);
             EXPECT_TRUE(Layer0(d).GetRow(1)->Visible());
         }},
        {"closed multi bar behind the time-space bar of its row", "3.0",
         Section(2, "BalkenTyp=0") + "[Item3_0]\r\nInit=1\r\nBalkenTyp=6\r\nDTBalkenVom=45660\r\n\r\n" +
             "[Item3_0]\r\nInit=1\r\nBalkenTyp=3\r\nDTBalkenVom=45661\r\nBalkenAusg=0\r\n\r\n" +
             Section(4, "BalkenTyp=1\r\nBalkenAusg=0"),
         [](const TKX_BarDocument &d) {
             // Guards the access to index 1 below. A failed ASSERT leaves just this lambda, so
             // ExpectCases still goes on to its remaining checks.
             ASSERT_EQ(Layer0(d).GetRow(3)->BarCount(), 2);
             EXPECT_FALSE(BarOf(d, 3, 1).Expand);
             EXPECT_FALSE(Layer0(d).GetRow(3)->Visible());
             // The neighbours show that the hiding stays with row 3. Row 4 even holds a closed
             // group, but that group is the first bar of its row.
             EXPECT_TRUE(Layer0(d).GetRow(2)->Visible());
             EXPECT_TRUE(Layer0(d).GetRow(4)->Visible());
         }},
    });
}

// The order of keys inside a section matters here. A later empty BalkenVerst overrides the 1
// before it, and a parent named after BalkenEbene=4 replaces that level with its own level plus
// one, 0 + 1 = 1.
TEST(PlanFileBarKeysTest, HiddenFlagLevelAndRtfHeightAreTakenAsStored)
{
    ExpectCases({
        {"hidden multi bar", "3.0", Section(1, "BalkenTyp=3\r\nBalkenVerst=1"),
         [](const TKX_BarDocument &d) { EXPECT_TRUE(BarOf(d, 1).Hide); }},
        {"hidden empty", "3.0", Section(1, "BalkenTyp=3\r\nBalkenVerst=1\r\nBalkenVerst="),
         [](const TKX_BarDocument &d) { EXPECT_FALSE(BarOf(d, 1).Hide); }},
        {"level without parent", "3.0", Section(1, "BalkenEbene=3"),
         [](const TKX_BarDocument &d) { EXPECT_EQ(BarOf(d, 1).Level, 3); }},
        {"level named before the parent", "3.0",
         Section(1, "BalkenTyp=1") + Section(2, "BalkenEbene=4\r\nSammelBalken=1"),
         [](const TKX_BarDocument &d) { EXPECT_EQ(BarOf(d, 2).Level, 1); }},
        {"level 0 after the parent takes the bar out of its group", "3.0",
         Section(1, "BalkenTyp=1") + Section(2, "SammelBalken=1\r\nBalkenEbene=0") +
             Section(3, "SammelBalken=1"),
         [](const TKX_BarDocument &d) {
             // Level 0 and a parent cannot stand together, so the later key wins and the link is
             // dropped. Bar 3 still joins the group, which shows that the group itself is
             // unharmed.
             EXPECT_EQ(BarOf(d, 2).ParentBar, nullptr);
             EXPECT_EQ(BarOf(d, 2).Level, 0);
             EXPECT_EQ(BarOf(d, 3).ParentBar, &BarOf(d, 1));
         }},
        // The table stores 0 for a row that needs no more than its layer's height.
        {"rtf height below the default row height", "3.0", Section(1, "BalkenHightRTF=0"),
         [](const TKX_BarDocument &d) { EXPECT_EQ(BarOf(d, 1).RtfHeight, 0); }},
        {"rtf height", "3.0", Section(1, "BalkenHightRTF=57"),
         [](const TKX_BarDocument &d) { EXPECT_EQ(BarOf(d, 1).RtfHeight, 57); }},
    });
}

TEST(PlanFileBarKeysTest, CostsAndSettledAmountGoThroughTheirSetters)
{
    const auto bar = [](const TKX_BarDocument &d) -> const TKX_BarNode & { return BarOf(d, 1); };
    // The values of costs, settled amount and percent as the plan writes them.
    const auto values = [](const char *percent) {
        // A column value is its text followed by its font in braces. Costs and settled amount
        // start as 0 on purpose: if 200 and 50 show up in those columns later, the keys
        // BalkenKosten and BalkenAbgerechnet have rewritten them.
        return QByteArray("Spalte6=0{FONT ;Arial;8;0;}\r\nSpalte7=0{FONT ;Arial;8;0;}\r\nSpalte8=") +
               percent + "{FONT ;Arial;8;0;}\r\n";
    };
    // Builds the expectation for one set of numbers. The numbers are captured by value because the
    // returned lambda runs long after this call has ended.
    const auto amounts = [bar](double costs, double settled, double percent) {
        return [bar, costs, settled, percent](const TKX_BarDocument &d) {
            EXPECT_EQ(bar(d).Costs, costs);
            EXPECT_EQ(bar(d).SettledAmount, settled);
            EXPECT_EQ(bar(d).SettledPercent, percent);
            // The field and the column's text are checked separately, as a setter that changed one
            // without the other would leave the table showing an old amount.
            EXPECT_EQ(ValueText(bar(d), "Spalte6"), QString::number(costs));
            EXPECT_EQ(ValueText(bar(d), "Spalte7"), QString::number(settled));
            EXPECT_EQ(ValueText(bar(d), "Spalte8"), QString::number(percent));
        };
    };
    ExpectCases({
        // The percent a plan stores stands: one given with costs of 0 keeps no settled amount to
        // be made from again.
        {"amounts", "3.0", Section(1, values("25") + "BalkenKosten=200\r\nBalkenAbgerechnet=50"),
         amounts(200, 50, 25)},
        {"empty amounts", "3.0", Section(1, values("0") + "BalkenKosten=\r\nBalkenAbgerechnet="),
         amounts(0, 0, 0)},
        {"stored percent stands", "3.0", Section(1, values("50") + "BalkenKosten=0\r\nBalkenAbgerechnet=0"),
         amounts(0, 0, 50)},
        // A value without a font of its own takes the document's default font.
        {"values without font", "3.0", Section(1, "BalkenKosten=200\r\nBalkenAbgerechnet=50"),
         amounts(200, 50, 0), false},
    });
}

// Counterpart to the case of values without font above, where the percent column exists, no
// percent is stored and 0 stands. Here the column is missing, so the percent is worked out: 50 of
// 200 gives 25.
TEST(PlanFileBarKeysTest, SettledPercentWithoutColumnIsMadeFromTheAmounts)
{
    // Without a column of the percent the plan does not store it.
    for (const int workers : {-1, 2}) {
        // Built without the AddColumn calls of ReadBarKeysPlan, which is why that helper cannot be
        // used here.
        auto document = NewDocument();
        TKX_PlanFileReader reader(*document);
        TKX_PlanReadingSeam::SetReadingThreads(reader, workers, 0, 1);
        reader.ReadPlanBytes(Plan("3.0", Section(1, "BalkenKosten=200\r\nBalkenAbgerechnet=50")));
        EXPECT_EQ(BarOf(*document, 1).SettledPercent, 25) << workers;
    }
}

// Gathering happens when the coordination bar is read and looks back at the bars already there.
// The order of the sections therefore decides who becomes a member, and workers must not change
// that order's effect.
TEST(PlanFileBarKeysTest, CoordinationBarGathersTheBarsOfItsTextReadBeforeIt)
{
    ExpectCases({
        {"members and a coordination bar", "3.0",
         Section(1, "Spalte9=K1{FONT ;Arial;8;0;}\r\nBalkenKoordination=K1") +
             Section(2, "Spalte9=K2{FONT ;Arial;8;0;}\r\nBalkenKoordination=K2") +
             "[Item3_0]\r\nDTBalkenVom=45665\r\nDTBalkenBis=45667\r\nSpalte9=K1{FONT ;Arial;8;0;}\r\n"
             "BalkenKoordination=K1\r\n\r\n" +
             Section(4, "BalkenTyp=4\r\nBalkenKoordination=K1") + Section(5, "BalkenKoordination=K1"),
         [](const TKX_BarDocument &d) {
             const TKX_BarNode *coordination = &BarOf(d, 4);
             EXPECT_EQ(BarOf(d, 1).CoordinationBar, coordination);
             EXPECT_EQ(BarOf(d, 2).CoordinationBar, nullptr);
             EXPECT_EQ(BarOf(d, 3).CoordinationBar, coordination);
             EXPECT_EQ(BarOf(d, 5).CoordinationBar, nullptr); // read after it
             EXPECT_EQ(BarOf(d, 4).CoordinationText(), QStringLiteral("K1"));
             EXPECT_EQ(ValueText(BarOf(d, 4), "Spalte9"), QStringLiteral("K1"));
             EXPECT_EQ(ValueText(BarOf(d, 2), "Spalte9"), QStringLiteral("K2"));
             // The coordination bar spans its members.
             EXPECT_EQ(int(BarOf(d, 4).StartDate), 45660);
             // The bar's own section ends at 45662; the 45667 comes from the member in row 3. The
             // casts drop the time of day, so whole days are compared.
             EXPECT_EQ(int(BarOf(d, 4).EndDate), 45667);
         }},
        {"a member's symbol in other letter cases", "3.0",
         Section(1, "BalkenKoordination=kreis;255") + Section(2, "BalkenKoordination=Kreis;255") +
             Section(3, "BalkenTyp=4\r\nBalkenKoordination=KREIS;255"),
         [](const TKX_BarDocument &d) {
             // The texts are matched without regard to letter case, so kreis;255 and Kreis;255
             // both belong to KREIS;255.
             EXPECT_EQ(BarOf(d, 1).CoordinationBar, &BarOf(d, 3));
             EXPECT_EQ(BarOf(d, 2).CoordinationBar, &BarOf(d, 3));
         },
         false},
        {"coordination bar without text gathers nobody", "3.0",
         Section(1, "BalkenKoordination=") + Section(2, "BalkenTyp=4\r\nBalkenKoordination="),
         [](const TKX_BarDocument &d) {
             // Two empty texts are equal but do not count as a match; otherwise a coordination bar
             // without text would collect the bars that have none.
             EXPECT_EQ(BarOf(d, 1).CoordinationBar, nullptr);
             EXPECT_TRUE(ValueText(BarOf(d, 1), "Spalte9").isEmpty());
         }},
    });
}

// Dates are day numbers with the time as a fraction, written with a decimal comma. Against the
// frame 45658 to 45700, 45657,9 lies on the day before and 45701,2 on the day after, while
// 45700,75 is still within the last day.
TEST(PlanFileBarKeysTest, ActualStartAndForecastEndOutsideTheFrameWidenIt)
{
    const auto dates = [](TDateTime actualStart, TDateTime forecastEnd) {
        return [actualStart, forecastEnd](const TKX_BarDocument &d) {
            EXPECT_EQ(BarOf(d, 1).ActualStart, actualStart);
            EXPECT_EQ(BarOf(d, 1).ForecastEnd, forecastEnd);
        };
    };
    // The text keys fill a date just when no number was given. In the case of that name the start
    // stays 45661 although 05.01.2025 would be 45662, and the end, which has no number, becomes
    // 45663 from 06.01.2025. Text that is no date, such as x, leaves 0. An empty value or a 0 in
    // the number keys clears what was read before, even a date outside the frame.
    ExpectCases({
        {"inside", "3.0", Section(1, "DTBalkenIstStart=45661\r\nDTBalkenIstEnde=45670"), dates(45661, 45670)},
        // Outside the frame: told, and the frame widened (nobody is asked here), never dropped.
        {"outside, by whole days", "3.0", Section(1, "DTBalkenIstStart=45657,9\r\nDTBalkenIstEnde=45701,2"),
         dates(45657.9, 45701.2), false},
        {"last day of the frame with a time", "3.0",
         Section(1, "DTBalkenIstStart=45658,25\r\nDTBalkenIstEnde=45700,75"), dates(45658.25, 45700.75)},
        {"text form only while none is given", "3.0",
         Section(1, "DTBalkenIstStart=45661\r\nBalkenIstStart=05.01.2025\r\nBalkenIstEnde=06.01.2025"),
         dates(45661, 45663)},
        {"text form outside", "3.0", Section(1, "BalkenIstStart=05.03.2025\r\nBalkenIstEnde=x"), dates(45721, 0),
         false},
        {"empty clears", "3.0",
         Section(1,
                 "DTBalkenIstStart=45661\r\nDTBalkenIstStart=\r\nDTBalkenIstEnde=45670\r\nDTBalkenIstEnde=0"),
         dates(0, 0)},
        {"outside, then cleared", "3.0",
         Section(1, "DTBalkenIstStart=45800\r\nDTBalkenIstStart=\r\nDTBalkenIstEnde=45800\r\nBalkenIstEnde="
                    "05.01.2025"),
         dates(0, 45800), false},
        {"outside a frame an earlier bar widened", "3.0",
         "[Item1_0]\r\nDTBalkenVom=45660\r\nDTBalkenBis=45750\r\nDTBalkenIstStart=45720\r\nDTBalkenIstEnde="
         "45740\r\n\r\n",
         dates(45720, 45740), false},
        // The bar that widens the frame is read by the reading thread (the frame question may
        // refuse it); so is the next one, whose dates lie outside the frame the workers started
        // with (the question may be asked for them in the file's order).
        {"outside a frame the bar before widened", "3.0",
         "[Item1_0]\r\nDTBalkenVom=45660\r\nDTBalkenBis=45750\r\n\r\n" +
             Section(2, "DTBalkenIstStart=45720\r\nDTBalkenIstEnde=45740"),
         [](const TKX_BarDocument &d) {
             // Both dates lie beyond the frame's original end of 45700 but within the 45750 that
             // bar 1 brought, and they must arrive unchanged.
             EXPECT_EQ(BarOf(d, 2).ActualStart, 45720);
             EXPECT_EQ(BarOf(d, 2).ForecastEnd, 45740);
         },
         false},
        {"outside a frame a later bar widens", "3.0",
         Section(1, "DTBalkenIstStart=45720\r\nBalkenIstStart=05.01.2025") +
             "[Item2_0]\r\nDTBalkenVom=45660\r\nDTBalkenBis=45750\r\n\r\n",
         dates(45720, 0), false},
    });
}

// The same keys are read under three versions. Version 2.0 takes the text and the note, 1.0 takes
// the note and sets the text aside, and 3.0 makes neither a bar text nor a note from them.
TEST(PlanFileBarKeysTest, OldBarTextsInVersion20OnlyOldNotesAlsoIn10)
{
    const QByteArray keys = "BalkenText=Links\r\nBalkenSchrift=Arial;8;0;\r\nBalkenSchriftPos=1\r\n"
                            "NOTIZDATUM0=05.01.2025\r\nNOTIZZEIT0=08:00\r\nNOTIZTEXT0=Notiz\r\n";
    const auto leftText = [](const TKX_BarDocument &d) {
        // The position matches BalkenSchriftPos=1 in the keys. A bar without a text there gives an
        // empty string, so a missing text and an empty one look the same to the cases.
        const TKX_BarText *text = BarOf(d, 1).BarTexts().FindByPosition(1);
        return text ? text->Value() : QString();
    };
    ExpectCases({
        {"version 2.0", "2.0", Section(1, keys),
         [leftText](const TKX_BarDocument &d) {
             EXPECT_EQ(leftText(d), QStringLiteral("Links"));
             EXPECT_EQ(BarOf(d, 1).NoteList().Count(), 1);
         }},
        {"version 1.0", "1.0", Section(1, keys),
         [leftText](const TKX_BarDocument &d) {
             EXPECT_TRUE(leftText(d).isEmpty());
             // A key the version does not take is kept with the bar instead of being lost. Its
             // name is stored in capitals, while the value keeps its spelling.
             EXPECT_TRUE(BarOf(d, 1).ForeignKeys().contains(QStringLiteral("BALKENTEXT=Links")));
             EXPECT_EQ(BarOf(d, 1).NoteList().Count(), 1);
         }},
        {"version 3.0", "3.0", Section(1, keys),
         [leftText](const TKX_BarDocument &d) {
             EXPECT_TRUE(leftText(d).isEmpty());
             EXPECT_EQ(BarOf(d, 1).NoteList().Count(), 0);
         }},
    });
}

// SammelBalken=2 names a row, and the parent is the time-space bar standing first in it. A bar
// that names such a parent is also entered in the parent's list of pieces, in the order the
// sections are read.
TEST(PlanFileBarKeysTest, ParentKeyListsThePiecesOfATimeSpaceBar)
{
    ExpectCases({
        {"pieces of a time-space bar", "3.0",
         "[Item2_0]\r\nInit=1\r\nBalkenTyp=6\r\nDTBalkenVom=45660\r\nDTBalkenBis=45670\r\n\r\n"
         "[Item2_0]\r\nInit=1\r\nDTBalkenVom=45660\r\nDTBalkenBis=45663\r\nSammelBalken=2\r\n\r\n"
         "[Item2_0]\r\nInit=1\r\nDTBalkenVom=45666\r\nDTBalkenBis=45670\r\nSammelBalken=2\r\nSammelBalken="
         "2\r\n\r\n" +
             Section(3, "SammelBalken=2"),
         [](const TKX_BarDocument &d) {
             EXPECT_EQ(Layer0(d).Bars().Count(), 4);
             const TKX_BarNode &owner = BarOf(d, 2);
             ASSERT_EQ(owner.Kind, bkTimeSpace);
             TKX_BarNodeSegmentList &segments = const_cast<TKX_BarNode &>(owner).Segments();
             // Three pieces, although SammelBalken appears four times: the third section names its
             // parent twice and is still listed once. The last piece stands in row 3, so a piece
             // need not share its owner's row.
             ASSERT_EQ(segments.Count(), 3);
             EXPECT_EQ(segments.GetItem(0)->Bar, &BarOf(d, 2, 1));
             EXPECT_EQ(segments.GetItem(1)->Bar, &BarOf(d, 2, 2));
             EXPECT_EQ(segments.GetItem(2)->Bar, &BarOf(d, 3));
             EXPECT_EQ(segments.GetItem(0)->Bar->StartDate, 45660);
             EXPECT_EQ(int(segments.GetItem(1)->Bar->EndDate), 45670);
             for (int i = 0; i < 3; ++i) {
                 // The link is kept from both sides, the piece knowing its owner and the bar
                 // knowing its parent. Code that changes one side has to change the other.
                 EXPECT_EQ(segments.GetItem(i)->Owner, &owner);
                 EXPECT_EQ(segments.GetItem(i)->Bar->ParentBar, &owner);
                 EXPECT_EQ(segments.GetItem(i)->Bar->Level, 1);
             }
         }},
        {"group parent lists no pieces", "3.0", Section(1, "BalkenTyp=1") + Section(2, "SammelBalken=1"),
         [](const TKX_BarDocument &d) {
             // A group is a parent too, but it keeps no pieces; the children are reached through
             // their ParentBar alone.
             EXPECT_EQ(const_cast<TKX_BarNode &>(BarOf(d, 1)).Segments().Count(), 0);
             EXPECT_EQ(BarOf(d, 2).ParentBar, &BarOf(d, 1));
         }},
    });
}

// Deleting a bar must also take its entry out of the owner's list, or the list would go on
// pointing to a bar that no longer exists.
TEST(PlanFileBarKeysTest, BarsGoneLeaveThePiecesOfTheirTimeSpaceBar)
{
    auto document = NewDocument();
    TKX_PlanFileReader(*document).ReadPlanBytes(Plan(
        "3.0", "[Item2_0]\r\nInit=1\r\nBalkenTyp=6\r\nDTBalkenVom=45660\r\nDTBalkenBis=45670\r\n\r\n"
               "[Item2_0]\r\nInit=1\r\nDTBalkenVom=45660\r\nDTBalkenBis=45663\r\nSammelBalken=2\r\n\r\n"
               "[Item2_0]\r\nInit=1\r\nDTBalkenVom=45666\r\nDTBalkenBis=45670\r\nSammelBalken=2\r\n\r\n"));
    TKX_BarNode *owner = Layer0(*document).GetRow(2)->BarAt(0);
    // Fetched before the deletion, while index 2 still means this bar; once index 1 is gone the
    // positions in the row may shift.
    TKX_BarNode *second = Layer0(*document).GetRow(2)->BarAt(2);
    ASSERT_EQ(owner->Segments().Count(), 2);
    Layer0(*document).Bars().DeleteBar(Layer0(*document).GetRow(2)->BarAt(1));
    ASSERT_EQ(owner->Segments().Count(), 1);
    EXPECT_EQ(owner->Segments().GetItem(0)->Bar, second);
}

// A serial must belong to one bar. The first bar to bring 45000,5 keeps it; the second gets a new
// serial and is filed under the stored text, so that the text can still be resolved to a bar.
TEST(PlanFileBarKeysTest, SerialsTakenElsewhereAreKeptByTheirStoredText)
{
    ExpectCases({
        {"serial taken twice, none and new", "3.0",
         Section(1, "Serial=45000,5") + Section(2, "Serial=45000,5") + Section(3, "Serial=0") +
             Section(4, "Serial=45001,25"),
         [](const TKX_BarDocument &d) {
             const QHash<QString, TKX_BarNode *> &pasted = d.PastedSerials();
             // The two entries are 45000,5 for bar 2 and 0 for bar 3. Bars 1 and 4 kept the
             // serials they brought and need no entry.
             EXPECT_EQ(pasted.size(), 2);
             EXPECT_EQ(BarOf(d, 1).Serial(), 45000.5);
             EXPECT_EQ(pasted.value(QStringLiteral("45000,5")), &BarOf(d, 2));
             EXPECT_NE(BarOf(d, 2).Serial(), 45000.5);
             EXPECT_EQ(pasted.value(QStringLiteral("0")), &BarOf(d, 3));
             EXPECT_EQ(BarOf(d, 4).Serial(), 45001.25);
         }},
    });
}

// One document is read into three times on purpose, since entries left from an earlier plan would
// point to bars that plan took with it.
TEST(PlanFileBarKeysTest, PastedSerialsAreEmptiedByTheNextReadAndLeftByBarsThatGo)
{
    auto document = NewDocument();
    TKX_PlanFileReader(*document).ReadPlanBytes(Plan("3.0", Section(1, "Serial=0") + Section(2, "Serial=0")));
    ASSERT_EQ(document->PastedSerials().size(), 1); // one text, the later bar
    // Row 2 holds the bar the entry for 0 points to. Its removal empties the table; the bar in row
    // 1, which carried the same text, does not move up into its place.
    Layer0(*document).Bars().DeleteBar(Layer0(*document).GetRow(2)->BarAt(0));
    EXPECT_TRUE(document->PastedSerials().isEmpty());

    TKX_PlanFileReader(*document).ReadPlanBytes(Plan("3.0", Section(3, "Serial=0")));
    EXPECT_EQ(document->PastedSerials().value(QStringLiteral("0")), Layer0(*document).GetRow(3)->BarAt(0));
    // The serial 45002 is free, so the bar keeps it and nothing is entered. An empty table thus
    // proves that the entry of the read before has been cleared.
    TKX_PlanFileReader(*document).ReadPlanBytes(Plan("3.0", Section(4, "Serial=45002")));
    EXPECT_TRUE(document->PastedSerials().isEmpty());
}

// A plan whose bars carry amounts with a stored percent, a table height of 0, actual dates and a
// coordination bar with members saves back byte-identically, read by one thread or by workers.
TEST(PlanFileBarKeysTest, PlanWithTheseKeysSavesBackAsItWasRead)
{
    // The percent of 50 stands beside costs of 0, so it could not be worked out again from the
    // amounts and has to survive as stored text.
    const QByteArray plan =
        Plan("3.0", Section(1, "Spalte8=50{FONT ;Arial;8;0;}\r\nBalkenKosten=0\r\n"
                               "BalkenHightRTF=0\r\nBalkenKoordination=K1\r\n"
                               "DTBalkenIstStart=45661\r\nDTBalkenIstEnde=45664") +
                        Section(2, "BalkenTyp=4\r\nBalkenKoordination=K1\r\nBalkenKosten=120\r\n"
                                   "BalkenAbgerechnet=30"));
    // The hand-written plan leaves out much of what the writer puts in, so its own bytes are no
    // measure. The first save is, and both later reads start from it.
    const BarKeysRead first = ReadBarKeysPlan(plan, -1);
    for (const int workers : {-1, 2}) {
        const BarKeysRead again = ReadBarKeysPlan(first.saved, workers);
        EXPECT_TRUE(again.saved == first.saved) << workers;
    }
    // Equal saves alone would not notice a key that was already lost in the first one, so three of
    // the delicate keys are looked for by their exact text.
    EXPECT_TRUE(first.saved.contains("BalkenHightRTF=0\r\n"));
    EXPECT_TRUE(first.saved.contains("Spalte8=50{FONT"));
    EXPECT_TRUE(first.saved.contains("DTBalkenIstStart=45661\r\n"));
}
