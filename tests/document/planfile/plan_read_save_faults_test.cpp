#include "plan_round_trip_fixture.h"

#include "document/bars/bar_node.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/calendar_row.h"
#include "foundation/clock.h"
#include "foundation/number_format.h"

#include <QDirIterator>

#include <gtest/gtest.h>

// A plan read, saved, read and saved again: the second save gives the bytes of the first.
namespace
{

// Serials and note dates from the clock are the same in every read.
class SaveFaultsClock : public TKX_Clock
{
public:
    TDateTime Now() const override { return 45700.5; }
};

QByteArray Plan(const char *version, const QByteArray &sections)
{
    return QByteArray("[System]\r\nType=Brentwick Korvina\r\nVersion=") + version +
           "\r\n\r\n[Projektkopf]\r\nDatumVon=01.03.2024\r\nDatumBis=28.06.2024\r\n\r\n" + sections;
}

} // namespace

class PlanReadSaveTest : public PlanRoundTripTest
{
protected:
    // The first save of the plan; the plan read from it and saved again must give it back.
    QByteArray FirstSave(const QByteArray &plan, std::unique_ptr<TKX_BarDocument> *kept = nullptr)
    {
        SaveFaultsClock clock;
        TKX_ClockScope scope(&clock);
        const QByteArray first = ReadAndWrite(plan, kept);
        const QByteArray again = ReadAndWrite(first);
        EXPECT_EQ(planroundtrip::Text(again).toStdString(), planroundtrip::Text(first).toStdString());
        return first;
    }

    // The plan of the file saved twice from its first save on gives the same bytes.
    void ExpectSameSavesFromTheFirstOn(const QString &file)
    {
        SCOPED_TRACE(file.toStdString());
        const QByteArray input = testsupport::readFileBytes(file);
        ASSERT_FALSE(input.isEmpty());
        const QByteArray first = FirstSave(input);
        const QByteArray second = FirstSave(first);
        EXPECT_EQ(planroundtrip::Text(second).toStdString(), planroundtrip::Text(first).toStdString());
    }
};

TEST_F(PlanReadSaveTest, SearchTextWithoutAddressesComesBack)
{
    // The address's bar does not exist: the item is not written, its search text is.
    const QByteArray first =
        FirstSave(Plan("3.0", "[AddressItems]\r\nSearchString=Maurer\r\n"
                              "BarnodeSerial0=123\r\nAddressType0=1\r\nName0=Bau\r\n\r\n"));
    EXPECT_TRUE(first.contains("\r\n[AddressItems]\r\nSearchString=Maurer\r\n\r\n"));
    EXPECT_FALSE(first.contains("Name0="));
}

TEST_F(PlanReadSaveTest, NoAddressSectionWithoutSearchTextOrAddresses)
{
    const QByteArray first =
        FirstSave(Plan("3.0", "[AddressItems]\r\nSearchString=\r\nBarnodeSerial0=123\r\n\r\n"));
    EXPECT_FALSE(first.contains("[AddressItems]"));
}

TEST_F(PlanReadSaveTest, OlderNoteKeepsItsSerial)
{
    const QByteArray first =
        FirstSave(Plan("1.0", "[Item3]\r\nBalkenVom=04.03.2024\r\nBalkenBis=05.03.2024\r\n"
                              "NotizDatum=04.03.2024\r\nNotizZeit=10:00\r\nNotizText=a\r\n\r\n"));
    EXPECT_TRUE(first.contains("\r\nNotizSerial0=45700,5\r\n"));
}

// Values at the edges of what a bar holds come back as they are read: days before 1900, a value
// that is its font tag alone (which reads as no value), formatted text followed by its tag.
TEST_F(PlanReadSaveTest, EdgeValuesOfABarComeBackAsWritten)
{
    struct Case {
        const char *what;
        QByteArray section;
        std::vector<const char *> lines;
    };
    const Case cases[] = {
        {"days before 1900",
         "[Item1_0]\r\nDTBalkenVom=-10\r\nBalkenVom=20.12.1899\r\nDTBalkenBis=-5,25\r\nBalkenBis=25.12.1899\r\n"
         "BalkenDauer=4\r\nBalkenTyp=0\r\n\r\n",
         {"\r\nDTBalkenVom=-10\r\nBalkenVom=20.12.1899\r\nDTBalkenBis=-5,25\r\nBalkenBis=25.12.1899\r\n"}},
        {"font tag alone", "[Item1_0]\r\nSpalte1=a\r\nSpalte5={FONT ;Arial;0;0;}\r\nBalkenTyp=5\r\n\r\n",
         {"\r\nSpalte5={FONT ;Arial;0;0;}\r\n"}},
        // The formatted text keeps its own fonts and the tag stays behind it.
        {"formatted text with its tag",
         "[Item1_0]\r\nSpalte1={\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}|"
         "\\viewkind4\\uc1\\pard\\f0\\fs16 St\\'fctzen\\par|}|{FONT ;Arial;8;0;}\r\nBalkenTyp=5\r\n\r\n",
         {"\r\nSpalte1={\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}|"
          "\\viewkind4\\uc1\\pard\\f0\\fs16 St\\'fctzen\\par|}|{FONT ;Arial;8;0;}\r\n"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString first = planroundtrip::Text(FirstSave(Plan("3.0", c.section)));
        for (const char *line : c.lines)
            EXPECT_TRUE(first.contains(QString::fromLatin1(line)))
                << line << "\n"
                << first.mid(first.indexOf(QStringLiteral("[Item1_0]")), 700).toStdString();
    }
}

// An emptied value of a column the bar's dates fill (an undated entry's progress) is written as
// it reads back: its tag alone when it was stored so, empty when it was stored with a text.
TEST_F(PlanReadSaveTest, AnEmptiedProgressValueIsWrittenAsItReadsBack)
{
    SaveFaultsClock clock;
    TKX_ClockScope scope(&clock);
    // Spalte6 is the progress column, which an undated entry leaves empty.
    const auto readAndWrite = [this](const QByteArray &plan) {
        auto document = planfiletest::NewDocument();
        planfiletest::AddColumn(*document, "Erledigt", blkDonePercent);
        TKX_PlanFileReader(*document).ReadPlanBytes(plan);
        return Written(*document);
    };
    const char *column = "Spalte6";
    for (const auto &[stored, written] : {std::pair{"{FONT ;Arial;0;0;}", "{FONT ;Arial;0;0;}"},
                                          std::pair{"0{FONT ;Arial;0;0;}", ""}}) {
        SCOPED_TRACE(stored);
        const QByteArray first = readAndWrite(
            Plan("3.0", QByteArray("[Item1_0]\r\nSpalte1=a\r\n") + column + "=" + stored + "\r\nBalkenTyp=5\r\n\r\n"));
        EXPECT_TRUE(first.contains("\r\n" + QByteArray(column) + "=" + written + "\r\n")) << first.constData();
        EXPECT_EQ(planroundtrip::Text(readAndWrite(first)).toStdString(), planroundtrip::Text(first).toStdString());
    }
}

// Stored minutes of a bar of whole days are taken as they stand, none as well as some. A bar with
// times of day has its minutes counted from them, also when they are named after its duration
// type: its save names them before the type, which counts them when the save is read, and the
// save reads back as itself.
TEST_F(PlanReadSaveTest, StoredMinutesAreTakenNoneAsWellAsSome)
{
    const QByteArray times = "DTBalkenVom=45356,3333333333\r\nDTBalkenBis=45357,7083333333\r\n";
    const QByteArray days = "DTBalkenVom=45356\r\nDTBalkenBis=45357\r\n";
    const struct {
        QByteArray dates;
        const char *minutes;
        int expected;
    } cases[] = {{days, "BalkenDauerMin=0\r\n", 0},    {days, "BalkenDauerMin=300\r\n", 300},
                 {times, "BalkenDauerMin=0\r\n", 960}, {times, "BalkenDauerMin=300\r\n", 960},
                 {times, "BalkenDauerMin=\r\n", 960},  {times, "", 960}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.dates.toStdString() + c.minutes);
        std::unique_ptr<TKX_BarDocument> document;
        FirstSave(Plan("3.0", "[Item1_0]\r\n" + c.dates + "BalkenDauer=2\r\nBalkenDauerTyp=0\r\n" + c.minutes +
                                  "BalkenTyp=0\r\n\r\n"),
                  &document);
        EXPECT_EQ(document->Layers().GetItem(0)->GetRow(1)->GetMainBar()->DurationMinutes, c.expected);
    }
}

// A group without children is a plain bar after reading; it counts its minutes from its dates as
// reading its duration type would, so that its first save reads back to the same bytes.
TEST_F(PlanReadSaveTest, AGroupWithoutChildrenCountsItsMinutesAsAPlainBar)
{
    std::unique_ptr<TKX_BarDocument> document;
    const QByteArray first = FirstSave(
        Plan("3.0", "[Item1_0]\r\nDTBalkenVom=45356,3333333333\r\nDTBalkenBis=45357,7083333333\r\nBalkenDauer=2\r\n"
                    "BalkenTyp=1\r\n\r\n"),
        &document);
    const TKX_BarNode *bar = document->Layers().GetItem(0)->GetRow(1)->GetMainBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->Kind, bkStandard);
    EXPECT_EQ(bar->DurationMinutes, 960);
    EXPECT_TRUE(first.contains("\r\nBalkenDauerMin=960\r\n"));
}

// Without links the sections this program keeps without reading them close the file, as they
// stand, followed by the empty line of the link table: wherever they stood, before the legend,
// at the end, after an empty link table, they come back from the first save on.
TEST_F(PlanReadSaveTest, KeptSectionsOfAPlanWithoutLinksCloseItsFile)
{
    const QByteArray legend = "[Legende]\r\nLegendeFarbe0=255\r\nLegendeText0=L\r\n\r\n";
    const struct {
        const char *what;
        QByteArray sections;
        QByteArray end;
    } cases[] = {
        {"before the legend", "[Zuhause]\r\nA=1\r\n\r\n\r\n" + legend, "[Zuhause]\r\nA=1\r\n\r\n\r\n\r\n"},
        {"at the end", legend + "[Zuhause]\r\nA=1\r\n\r\n", "[Zuhause]\r\nA=1\r\n\r\n"},
        {"after an empty link table", "[LinkTabelle]\r\n\r\n[Zuhause]\r\nA=1\r\n" + legend,
         "[Zuhause]\r\nA=1\r\n\r\n"},
        {"after an empty link table, at the end", "[LinkTabelle]\r\n\r\n" + legend + "[Zuhause]\r\nA=1\r\n",
         "[Zuhause]\r\nA=1\r\n\r\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray first = FirstSave(Plan("3.0", "[Item1_0]\r\nSpalte1=a\r\nBalkenTyp=5\r\n\r\n" + c.sections));
        EXPECT_TRUE(first.endsWith("\r\n" + c.end)) << first.right(200).constData();
        EXPECT_EQ(first.count("[Zuhause]"), 1);
        EXPECT_GT(first.indexOf("[Zuhause]"), first.indexOf("[Legende]"));
    }
}

// Plans whose saves changed from one to the next, kept as the fuzz targets' reproducers: the first
// save read and saved again gives its bytes back, and so does the one after it.
TEST_F(PlanReadSaveTest, KeptReproducersSaveTheSameBytesFromTheFirstSaveOn)
{
    const char *const files[] = {
        // A kept section after a link table without links moved before it, and grew.
        "plan_threads/kept-section-after-empty-link-table.kvd",
        // A kept section before an empty link table grew by an empty line at every save.
        "plan_threads/kept-section-grows-at-each-save.kvd",
        // A group without children became a plain bar without minutes; read again, its duration
        // type counted them from its dates.
        "plan/plan-date-int-overflow.kvd",
        // A bar of whole days read without minutes counted them at its duration type when read
        // again.
        "plan/plan-frame-2024-4048.kvd",
        "plan_header/planheader-frame-dos.kvd",
        "plan/plan-bar-in-year-0224.kvd",
        // A group whose member has no dates was saved as a group without dates, read back as an
        // undated entry; its member, saved without values, lost its group.
        "plan/counterpart-same-layer.kvd",
        // Lines of a notes section that its reader did not know were written into the bar's
        // section, where they were the bar's end and kind.
        "plan_threads/bar-keys-in-a-notes-section.kvd",
        // A later head without start left the plan a frame without start beside its days: a bar
        // after them was saved with its start and no end, which read back without dates.
        "plan_threads/start-only-bar-after-a-head-without-start.kvd",
        // Bars with an end and no start were saved so, and read back without dates.
        "plan_threads/bars-with-an-end-and-no-start.kvd",
        // A bar read before the first formatted text of its column, but saved after it, kept its
        // plain text; read again, the column was formatted before it and turned it formatted.
        "plan/header-rows-after-bars.kvd",
        // The working times the plan's head carried were lost at the first save: read again, bars
        // starting before the usual hours moved and counted fewer minutes.
        "plan/cut-at-line-end-in-bar.kvd",
        "plan_threads/cut-at-line-end-in-bar.kvd",
        "plan_threads/start-before-working-hours-on-a-day-the-frame-takes-in.kvd",
    };
    for (const char *file : files)
        ExpectSameSavesFromTheFirstOn(QStringLiteral(KORVINA_SOURCE_DIR "/fuzz/reproducers/") + QLatin1String(file));
}

// Every plan the fuzz targets replay, read without a plan header as the plan window reads a file:
// the first save read and saved again gives its bytes back (the targets compare only later saves).
TEST_F(PlanReadSaveTest, EveryReplayedPlanReproducerSavesTheSameBytesFromTheFirstSaveOn)
{
    QStringList files;
    for (const char *folder : {"plan", "plan_threads", "plan_header"}) {
        QDirIterator it(QStringLiteral(KORVINA_SOURCE_DIR "/fuzz/reproducers/") + QLatin1String(folder),
                        {QStringLiteral("*.kvd")}, QDir::Files);
        while (it.hasNext())
            files.append(it.next());
    }
    files.sort();
    // A wrong folder finds nothing and would pass.
    ASSERT_GE(files.size(), 33);
    for (const QString &file : files)
        ExpectSameSavesFromTheFirstOn(file);
}

// A text column turns formatted at its first formatted value; the save writes the bars by row,
// so a plain value of a later row read before that value is formatted text from the first read
// on, and one of an earlier row stays plain.
// The same in a 1.0 or 2.0 plan, whose bar sections name no layer: its save is a 3.0 plan.
// Two sections of one row of a 2.0 plan give two bars, and the second is moved to a free row
// after the last: saved there, after the first formatted value, it is formatted text too.
TEST_F(PlanReadSaveTest, PlainValuesSavedAfterTheFirstFormattedValueAreFormattedFromTheFirstRead)
{
    const auto bar = [](const QByteArray &section, const char *value) {
        return "[" + section + "]\r\nSpalte1=" + value + "\r\nBalkenTyp=5\r\n\r\n";
    };
    const char *const zwei = "{\\rtf1\\ansi Zwei\\par}";
    const struct {
        const char *version;
        QByteArray sections;
    } cases[] = {
        {"3.0", bar("Item3_0", "Drei") + bar("Item1_0", "Eins") + bar("Item2_0", zwei)},
        {"2.0", bar("Item3", "Drei") + bar("Item1", "Eins") + bar("Item2", zwei)},
        {"1.0", bar("Item3", "Drei") + bar("Item1", "Eins") + bar("Item2", zwei)},
        {"2.0", bar("Item1", "Eins") + bar("Item1", "Drei") + bar("Item2", zwei)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sections.toStdString());
        const QString first = planroundtrip::Text(FirstSave(Plan(c.version, c.sections)));
        EXPECT_TRUE(first.contains(QStringLiteral("[Item1_0]\r\nInit=1\r\nSpalte1=Eins{FONT ;Arial;8;0;}\r\n")))
            << first.toStdString();
        EXPECT_TRUE(first.contains(QStringLiteral("[Item2_0]\r\nInit=1\r\nSpalte1={\\rtf1\\ansi Zwei\\par}\r\n")));
        const qsizetype third = first.indexOf(QStringLiteral("[Item3_0]\r\nInit=1\r\nSpalte1={\\rtf1"));
        ASSERT_GE(third, 0);
        EXPECT_TRUE(first.mid(third, first.indexOf(QStringLiteral("\r\n"), third + 40) - third).contains(u" Drei\\par"));
    }
}

// A group whose children have no dates has none itself: read, it is given none either (with
// nothing to span it is an undated entry), and its child stays below it.
TEST_F(PlanReadSaveTest, AGroupWithoutDatesIsGivenNone)
{
    SaveFaultsClock clock;
    TKX_ClockScope scope(&clock);
    std::unique_ptr<TKX_BarDocument> document;
    const QString saved = planroundtrip::Text(ReadAndWrite(
        Plan("3.0", "[Item1_0]\r\nDTBalkenVom=0\r\nBalkenVom=\r\nDTBalkenBis=0\r\nBalkenBis=\r\nBalkenDauer=0\r\n"
                    "BalkenDauerMin=0\r\nBalkenDauerTyp=0\r\nBalkenTyp=1\r\n\r\n"
                    "[Item2_0]\r\nSpalte1=a\r\nSammelBalken=1\r\nBalkenTyp=5\r\n\r\n"),
        &document));
    const TKX_CalendarLayer &layer = *document->Layers().GetItem(0);
    const TKX_BarNode *group = layer.GetRow(1)->GetMainBar();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->StartDate, 0);
    EXPECT_EQ(group->EndDate, 0);
    EXPECT_EQ(layer.GetRow(2)->GetMainBar()->ParentBar, group);
    EXPECT_FALSE(saved.contains(QStringLiteral("DTBalkenVom="))) << saved.toStdString();
    EXPECT_TRUE(saved.contains(QStringLiteral("\r\nSammelBalken=1\r\n")));
}

// An undated member without values is saved with its group's row before the keys that make a
// bar: read back it stays in its group. A group whose members have no dates takes none from them
// and is saved as the undated entry it reads back as, with its members below it.
TEST_F(PlanReadSaveTest, UndatedMembersStayInTheirGroupFromTheFirstSaveOn)
{
    const QByteArray dates = "DTBalkenVom=45356,3333333333\r\nDTBalkenBis=45357,7083333333\r\nBalkenDauer=2\r\n"
                             "BalkenDauerMin=960\r\nBalkenDauerTyp=0\r\n";
    const QByteArray group = "[Item1_0]\r\nSpalte1=Gruppe\r\n" + dates + "BalkenTyp=1\r\n\r\n";
    const QByteArray member = "[Item2_0]\r\nInit=1\r\nSammelBalken=1\r\nBalkenTyp=5\r\n\r\n";
    const QByteArray dated = "[Item3_0]\r\nSpalte1=a\r\n" + dates + "SammelBalken=1\r\nBalkenTyp=0\r\n\r\n";
    const struct {
        const char *what;
        QByteArray sections;
        TKX_BarKind groupKind;
    } cases[] = {
        {"beside a dated member", group + member + dated, bkGroup},
        {"the group's only member", group + member, bkUndated},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<TKX_BarDocument> document;
        const QString first = planroundtrip::Text(FirstSave(Plan("3.0", c.sections), &document));
        const TKX_CalendarLayer &layer = *document->Layers().GetItem(0);
        const TKX_BarNode *read = layer.GetRow(1)->GetMainBar();
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->Kind, c.groupKind);
        ASSERT_NE(layer.GetRow(2)->GetMainBar(), nullptr);
        EXPECT_EQ(layer.GetRow(2)->GetMainBar()->ParentBar, read);
        const qsizetype at = first.indexOf(QStringLiteral("[Item2_0]"));
        const QString section = first.mid(at, first.indexOf(QStringLiteral("\r\n\r\n"), at) - at);
        EXPECT_TRUE(section.contains(QStringLiteral("\r\nSammelBalken=1\r\nBalkenTyp=5\r\n"))) << section.toStdString();
        EXPECT_FALSE(section.contains(QStringLiteral("BalkenVom"))) << section.toStdString();
        // The group that took no dates is written as an undated entry, without date keys.
        EXPECT_EQ(first.contains(QStringLiteral("DTBalkenVom=0")), false);
    }
}

// A group that shares its row with another bar moves to a free row after the last used one, below
// a member that named its row: the member follows it, so that it keeps its group from the first
// save on (read back, a group below its member would be lost).
TEST_F(PlanReadSaveTest, AMemberFollowsItsGroupMovedOutOfASharedRow)
{
    const QByteArray dates = "BalkenVom=04.03.2024\r\nBalkenBis=05.03.2024\r\n";
    std::unique_ptr<TKX_BarDocument> document;
    const QByteArray first = FirstSave(
        Plan("2.0", "[Item1_0]\r\nInit=1\r\n" + dates + "BalkenTyp=1\r\n\r\n"
                    "[Item2_0]\r\nInit=1\r\nBalkenTyp=5\r\n\r\n"
                    "[Item2_0]\r\nInit=1\r\n" + dates + "SammelBalken=1\r\nBalkenTyp=3\r\n\r\n"
                    "[Item3_0]\r\nInit=1\r\n" + dates + "SammelBalken=2\r\nBalkenTyp=0\r\n\r\n"),
        &document);
    const TKX_CalendarLayer &layer = *document->Layers().GetItem(0);
    const TKX_BarNode *top = layer.GetRow(1)->GetMainBar();
    const TKX_BarNode *group = layer.GetRow(4)->GetMainBar();
    const TKX_BarNode *member = layer.GetRow(5)->GetMainBar();
    ASSERT_NE(top, nullptr);
    ASSERT_NE(group, nullptr);
    ASSERT_NE(member, nullptr);
    EXPECT_FALSE(layer.GetRow(3)->HasBars());
    EXPECT_EQ(group->ParentBar, top);
    EXPECT_EQ(member->ParentBar, group);
    EXPECT_EQ(member->Level, 2);
    EXPECT_EQ(member->StartDate, 45355); // 04.03.2024
    const qsizetype at = first.indexOf("[Item5_0]");
    ASSERT_GE(at, 0) << first.toStdString();
    EXPECT_TRUE(first.mid(at, first.indexOf("\r\n\r\n", at) - at).contains("\r\nSammelBalken=4\r\n"));
}

// Lines of a bar's notes and bar-texts sections that their readers do not know go back into
// those sections, where they are read as they were: in the bar's own section "BalkenBis=06" would
// be the bar's end and "BalkenValue0=x" a key kept there.
TEST_F(PlanReadSaveTest, UnknownLinesOfNotesAndBarTextsStayInTheirSections)
{
    std::unique_ptr<TKX_BarDocument> document;
    const QString first = planroundtrip::Text(FirstSave(
        Plan("3.0", "[Item1_0]\r\nSpalte1=a\r\nDTBalkenVom=45356,3333333333\r\nDTBalkenBis=45357,7083333333\r\n"
                    "BalkenDauer=2\r\nBalkenDauerMin=960\r\nBalkenDauerTyp=0\r\nBalkenTyp=0\r\n\r\n"
                    "[NOTIZ1_0]\r\nBalkenBis=06\r\nBalkenTyp=0\r\n\r\n"
                    "[BARTEXT1_0]\r\nBalkenValue0=x\r\nFremd=1\r\n\r\n"),
        &document));
    const TKX_BarNode &bar = *document->Layers().GetItem(0)->GetRow(1)->GetMainBar();
    EXPECT_EQ(bar.EndDate, 45357 + 17.0 / 24);
    EXPECT_EQ(bar.NoteForeignKeys(), (QStringList{"BALKENBIS=06", "BALKENTYP=0"}));
    EXPECT_EQ(bar.BarTextForeignKeys(), (QStringList{"BALKENVALUE0=x", "FREMD=1"}));
    EXPECT_TRUE(bar.ForeignKeys().isEmpty());
    EXPECT_TRUE(first.contains(QStringLiteral("\r\n[NOTIZ1_0]\r\nBALKENBIS=06\r\nBALKENTYP=0\r\n\r\n")))
        << first.toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral("\r\n[BARTEXT1_0]\r\nBALKENVALUE0=x\r\nFREMD=1\r\nBalkenFieldName0=")));
}

// A dated bar read with one of its dates only (a damaged file) gets the other where its duration
// takes it, on the same day without one: it keeps the date it has, also outside the frame, and its
// first save reads back as itself instead of as a bar without dates that the next read gives
// other dates.
TEST_F(PlanReadSaveTest, ABarWithOneDateIsGivenTheOther)
{
    const struct {
        const char *what;
        QByteArray section;
        TDateTime start, end;
        int duration;
    } cases[] = {
        {"inside the frame", "DTBalkenVom=45355\r\n", 45355, 45355 + 17.0 / 24, 1},
        {"after the frame", "DTBalkenVom=45477\r\n", 45477, 45477 + 17.0 / 24, 1},
        {"with a duration", "DTBalkenVom=45355\r\nDTBalkenBis=0\r\nBalkenDauer=3\r\n", 45355, 45357 + 17.0 / 24, 3},
        {"an end only", "DTBalkenVom=0\r\nDTBalkenBis=45357,7083333333\r\nBalkenDauer=0\r\n", 45357,
         45357 + 17.0 / 24, 1},
        {"an end and a duration", "DTBalkenVom=0\r\nDTBalkenBis=45357,7083333333\r\nBalkenDauer=3\r\n",
         45355 + 8.0 / 24, 45357 + 17.0 / 24, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<TKX_BarDocument> document;
        FirstSave(Plan("3.0", "[Item1_0]\r\n" + c.section + "BalkenTyp=0\r\n\r\n"), &document);
        const TKX_BarNode &bar = *document->Layers().GetItem(0)->GetRow(1)->GetMainBar();
        EXPECT_EQ(bar.Kind, bkStandard);
        EXPECT_DOUBLE_EQ(bar.StartDate, c.start);
        EXPECT_DOUBLE_EQ(bar.EndDate, c.end);
        EXPECT_EQ(bar.Duration, c.duration);
    }
}

// A start before the working hours on a day the frame does not reach yet moves to the working
// start once the bars have widened the frame, as the read of its save moves it: the first save
// reads back as itself. A bar of calendar days moves too, as its save's time keys, read before its
// duration type, move it.
TEST_F(PlanReadSaveTest, ATimeOutsideWorkingHoursOnADayTheFrameTakesInMovesAtTheFirstRead)
{
    for (const char *type : {"0", "1"}) {
        SCOPED_TRACE(type);
        std::unique_ptr<TKX_BarDocument> document;
        FirstSave(Plan("3.0", QByteArray("[Item1_0]\r\nDTBalkenVom=45477,2916666667\r\nDTBalkenBis=45477,7083333333\r\n"
                                         "BalkenDauer=1\r\nBalkenDauerTyp=") +
                                  type + "\r\nBalkenTyp=0\r\n\r\n"),
                  &document);
        const TKX_BarNode &bar = *document->Layers().GetItem(0)->GetRow(1)->GetMainBar();
        EXPECT_DOUBLE_EQ(bar.StartDate, 45477 + 8.0 / 24);
        EXPECT_DOUBLE_EQ(bar.EndDate, 45477 + 17.0 / 24);
    }
}

namespace
{

// A member from Monday 11.03.2024 08:00 to Wednesday 13.03.2024 17:00, three working days, and a
// group stored with other dates than its members give it.
const QByteArray kMemberDates = "DTBalkenVom=45362,3333333333\r\nDTBalkenBis=45364,7083333333\r\nBalkenDauer=3\r\n";
const QByteArray kGroupDates = "DTBalkenVom=45355,3333333333\r\nDTBalkenBis=45357,7083333333\r\nBalkenDauer=3\r\n";

QByteArray ItemSection(int row, const QByteArray &keys)
{
    return "[Item" + QByteArray::number(row) + "_0]\r\n" + keys + "\r\n";
}

// The bar of the row spans the member's three working days.
void ExpectMemberSpan(const TKX_BarNode &bar)
{
    EXPECT_DOUBLE_EQ(bar.StartDate, 45362 + 8.0 / 24);
    EXPECT_DOUBLE_EQ(bar.EndDate, 45364 + 17.0 / 24);
    EXPECT_EQ(bar.Duration, 3);
}

} // namespace

// An undated entry whose members have dates is a group spanning them, and the groups above it
// take their start as well as their end, from the first save on. Left undated, it gave its group
// its members' end but no start, and a duration that changed from one save to the next.
TEST_F(PlanReadSaveTest, AnUndatedEntryWithDatedMembersIsAGroupSpanningThem)
{
    const QByteArray group = ItemSection(1, kGroupDates + "BalkenTyp=1\r\n");
    const struct {
        const char *what;
        QByteArray sections;
        int memberRow; // the rows above it hold its groups, each in the one above
    } cases[] = {
        {"in a group", group + ItemSection(2, "SammelBalken=1\r\nBalkenTyp=5\r\n") +
                           ItemSection(3, kMemberDates + "SammelBalken=2\r\n"),
         3},
        {"in a group in a group",
         group + ItemSection(2, kGroupDates + "SammelBalken=1\r\nBalkenTyp=1\r\n") +
             ItemSection(3, "SammelBalken=2\r\nBalkenTyp=5\r\n") + ItemSection(4, kMemberDates + "SammelBalken=3\r\n"),
         4},
        {"in another undated entry",
         group + ItemSection(2, "SammelBalken=1\r\nBalkenTyp=5\r\n") +
             ItemSection(3, "SammelBalken=2\r\nBalkenTyp=5\r\n") + ItemSection(4, kMemberDates + "SammelBalken=3\r\n"),
         4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<TKX_BarDocument> document;
        const QString first = planroundtrip::Text(FirstSave(Plan("3.0", c.sections), &document));
        const TKX_CalendarLayer &layer = *document->Layers().GetItem(0);
        const TKX_BarNode *member = layer.GetRow(c.memberRow)->GetMainBar();
        ASSERT_NE(member, nullptr);
        ExpectMemberSpan(*member);
        for (int row = c.memberRow - 1; row >= 1; --row) {
            SCOPED_TRACE(row);
            const TKX_BarNode *group = layer.GetRow(row)->GetMainBar();
            ASSERT_NE(group, nullptr);
            EXPECT_EQ(member->ParentBar, group);
            EXPECT_EQ(group->Kind, bkGroup);
            ExpectMemberSpan(*group);
            member = group;
        }
        EXPECT_FALSE(first.contains(QStringLiteral("DTBalkenVom=0\r\n"))) << first.toStdString();
    }
}

// A member group whose own members have no dates gives its group no start: the group keeps the
// start of its dated member from the first save on, where it had its end but no start until the
// save was read again.
TEST_F(PlanReadSaveTest, AMemberGroupWithoutDatedMembersLeavesItsGroupTheStartOfTheOthers)
{
    std::unique_ptr<TKX_BarDocument> document;
    const QString first = planroundtrip::Text(FirstSave(
        Plan("3.0", ItemSection(1, kGroupDates + "BalkenTyp=1\r\n") +
                        ItemSection(2, kGroupDates + "SammelBalken=1\r\nBalkenTyp=1\r\n") +
                        ItemSection(3, "SammelBalken=2\r\nBalkenTyp=5\r\n") +
                        ItemSection(4, kMemberDates + "SammelBalken=1\r\n")),
        &document));
    const TKX_CalendarLayer &layer = *document->Layers().GetItem(0);
    const TKX_BarNode *group = layer.GetRow(1)->GetMainBar();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->Kind, bkGroup);
    ExpectMemberSpan(*group);
    const TKX_BarNode *emptyGroup = layer.GetRow(2)->GetMainBar();
    ASSERT_NE(emptyGroup, nullptr);
    EXPECT_EQ(emptyGroup->Kind, bkUndated);
    EXPECT_EQ(emptyGroup->ParentBar, group);
    EXPECT_EQ(layer.GetRow(4)->GetMainBar()->ParentBar, group);
    EXPECT_FALSE(first.contains(QStringLiteral("DTBalkenVom=0\r\n"))) << first.toStdString();
}

// A member without a duration is given its end again while the plan is read; its group, whose
// span stays, took through its setters the sum of its members' minutes, where the next read counts
// them between its start and its end: it counts them so from the first read on.
TEST_F(PlanReadSaveTest, AGroupWhoseMemberIsGivenItsEndAgainCountsItsMinutesOverItsSpan)
{
    std::unique_ptr<TKX_BarDocument> document;
    const QString first = planroundtrip::Text(FirstSave(
        Plan("3.0", ItemSection(1, "DTBalkenVom=45362,3333333333\r\nDTBalkenBis=45366,7083333333\r\n"
                                   "BalkenDauer=4\r\nBalkenTyp=1\r\n") +
                        ItemSection(2, kMemberDates + "SammelBalken=1\r\n") +
                        ItemSection(3, "DTBalkenVom=45366,3333333333\r\nDTBalkenBis=45366,7083333333\r\n"
                                       "SammelBalken=1\r\n")),
        &document));
    const TKX_CalendarLayer &layer = *document->Layers().GetItem(0);
    const TKX_BarNode *group = layer.GetRow(1)->GetMainBar();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->Kind, bkGroup);
    EXPECT_DOUBLE_EQ(group->StartDate, 45362 + 8.0 / 24);
    EXPECT_DOUBLE_EQ(group->EndDate, 45366 + 17.0 / 24);
    // Five working days of eight hours from Monday to Friday, not the three and one of its members.
    EXPECT_EQ(group->DurationMinutes, 5 * 480);
    EXPECT_EQ(first.count(QStringLiteral("BalkenDauerMin=2400\r\n")), 1) << first.toStdString();
}

// Two bars that name each other as their group (the first bar's section given again): the end
// that the first one's duration gives it while it is read is not handed round the circle for
// ever (the stack overflowed). Read, the group below its member lets it go, and the member's
// group spans it.
TEST_F(PlanReadSaveTest, BarsNamingEachOtherAsGroupAreRead)
{
    std::unique_ptr<TKX_BarDocument> document;
    FirstSave(Plan("3.0", ItemSection(1, "DTBalkenVom=45362,3333333333\r\n") +
                              ItemSection(2, kMemberDates + "SammelBalken=1\r\n") +
                              ItemSection(1, "SammelBalken=2\r\nBalkenDauer=3\r\n")),
              &document);
    const TKX_CalendarLayer &layer = *document->Layers().GetItem(0);
    const TKX_BarNode *group = layer.GetRow(1)->GetMainBar();
    const TKX_BarNode *member = layer.GetRow(2)->GetMainBar();
    ASSERT_NE(group, nullptr);
    ASSERT_NE(member, nullptr);
    EXPECT_EQ(group->ParentBar, nullptr);
    EXPECT_EQ(member->ParentBar, group);
    EXPECT_EQ(group->Kind, bkGroup);
    ExpectMemberSpan(*group);
    ExpectMemberSpan(*member);
}

// Two bars that name each other as their group, and a link further on to a member of one of
// them: the second naming is not taken (a bar is not made a member of its own member), so the
// checks of the link, which climb from its target to the target's groups, come to an end; they
// went round the circle for ever.
TEST_F(PlanReadSaveTest, AMemberOfBarsNamingEachOtherAsGroupCanBeLinked)
{
    std::unique_ptr<TKX_BarDocument> document;
    FirstSave(Plan("3.0", ItemSection(1, kMemberDates) + ItemSection(2, kMemberDates + "SammelBalken=1\r\n") +
                              ItemSection(1, "SammelBalken=2\r\n") +
                              ItemSection(3, kMemberDates + "SammelBalken=1\r\n") + ItemSection(4, kMemberDates) +
                              "[LinkTabelle]\r\nLinkVon0=4\r\nLinkNach0=3\r\nLinkTyp0=2\r\n\r\n"),
              &document);
    const TKX_CalendarLayer &layer = *document->Layers().GetItem(0);
    const TKX_BarNode *group = layer.GetRow(1)->GetMainBar();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->ParentBar, nullptr);
    for (int row : {2, 3}) {
        SCOPED_TRACE(row);
        ASSERT_NE(layer.GetRow(row)->GetMainBar(), nullptr);
        EXPECT_EQ(layer.GetRow(row)->GetMainBar()->ParentBar, group);
    }
    const TKX_BarNode *source = layer.GetRow(4)->GetMainBar();
    ASSERT_NE(source, nullptr);
    ASSERT_EQ(source->OutLinks.size(), 1u);
    EXPECT_EQ(source->OutLinks.front()->ToBar, layer.GetRow(3)->GetMainBar());
}

// A group whose span crosses 30.12.1899 (negative day numbers are days before it) counts its days
// and minutes over that span as any other group does: read, it is saved with the duration its span
// gives, and so is every save after.
TEST_F(PlanReadSaveTest, AGroupSpanningTheDayZeroSavesTheDurationOfItsSpanFromTheFirstSaveOn)
{
    SaveFaultsClock clock;
    TKX_ClockScope scope(&clock);
    const auto readAndWrite = [this](const QByteArray &bytes) {
        TKX_BarDocument document;
        TKX_PlanFileReader(document).ReadPlanBytes(bytes);
        return Written(document);
    };
    const auto durationOf = [](const QByteArray &saved) {
        const QString text = planroundtrip::Text(saved);
        const qsizetype at = text.indexOf(QStringLiteral("[Item1_0]"));
        const qsizetype from = text.indexOf(QStringLiteral("\r\nBalkenDauer="), at);
        return at < 0 || from < 0 ? QString() : text.mid(from + 2, text.indexOf(QStringLiteral("\r\nBalkenDauerTyp="), from) - from - 2);
    };
    const QByteArray head = "[System]\r\nType=Brentwick Korvina\r\nVersion=3.0\r\n\r\n"
                            "[Projektkopf]\r\nDTDatumVon=-24\r\nDTDatumBis=5\r\n\r\n[Layer0]\r\nCategory=0\r\n\r\n";
    // The group read ends a day before its member, which hands it its end.
    const QByteArray plan = head +
                            "[Item1_0]\r\nDTBalkenVom=-23,6666666666667\r\nDTBalkenBis=4,70833333333333\r\n"
                            "BalkenDauer=1\r\nBalkenDauerMin=480\r\nBalkenDauerTyp=6\r\nBalkenTyp=1\r\n\r\n"
                            "[Item2_0]\r\nDTBalkenVom=-23,6666666666667\r\nDTBalkenBis=5,70833333333333\r\n"
                            "BalkenDauer=30\r\nBalkenDauerTyp=6\r\nBalkenTyp=0\r\nBalkenEbene=1\r\nSammelBalken=1\r\n\r\n";
    const QByteArray first = readAndWrite(plan);
    const QByteArray second = readAndWrite(first);
    const QByteArray third = readAndWrite(second);
    const QString expected = QStringLiteral("BalkenDauer=30\r\nBalkenDauerMin=0");
    EXPECT_EQ(durationOf(first).toStdString(), expected.toStdString());
    EXPECT_EQ(durationOf(second).toStdString(), expected.toStdString());
    EXPECT_EQ(durationOf(third).toStdString(), expected.toStdString());
    EXPECT_TRUE(planroundtrip::Text(first).contains(QStringLiteral("\r\nBalkenDauerTyp=6\r\nBalkenIstErledigt=0\r\nBalkenTyp=1\r\n")))
        << planroundtrip::Text(first).toStdString();
    EXPECT_EQ(planroundtrip::Text(second).toStdString(), planroundtrip::Text(first).toStdString());
}

namespace
{

// The value of a key in the head of a saved plan.
QString HeadValue(const QByteArray &saved, const char *key)
{
    const QString text = planroundtrip::Text(saved);
    const QString line = QStringLiteral("\r\n") + QLatin1String(key) + QLatin1Char('=');
    const qsizetype from = text.indexOf(line);
    return from < 0 ? QString() : text.mid(from + line.size(), text.indexOf(QStringLiteral("\r\n"), from + 2) - from - line.size());
}

} // namespace

// A bar on a day before 30.12.1899, whose day numbers are negative, read with one of its dates
// only is given the other on that day as a bar in any other year is, and its frame and dates stay
// those of the first save at every save after: only a day number of 0 is no date.
TEST_F(PlanReadSaveTest, ABarBefore1900WithOneDateIsGivenTheOtherAndKeepsItsDates)
{
    const struct {
        const char *what;
        const char *firstDay;
        const char *key;
        TDateTime at; // Thursday, the second plan day, 16:00
        TDateTime start, end;
        const char *frameStart;
    } cases[] = {
        {"a start after 1900", "06.03.2024", "DTBalkenVom", 45358 + 16.0 / 24, 45358 + 16.0 / 24,
         45358 + 16.0 / 24, "45357"},
        {"a start before 1900", "06.12.1899", "DTBalkenVom", -23 + 16.0 / 24, -23 + 16.0 / 24,
         -23 + 16.0 / 24, "-24"},
        {"an end after 1900", "06.03.2024", "DTBalkenBis", 45358 + 16.0 / 24, 45358, 45358 + 16.0 / 24,
         "45357"},
        {"an end before 1900", "06.12.1899", "DTBalkenBis", -23 + 16.0 / 24, -23, -23 + 16.0 / 24, "-24"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        SaveFaultsClock clock;
        TKX_ClockScope scope(&clock);
        QByteArray saved = QByteArray("[System]\r\nType=Brentwick Korvina\r\nVersion=3.0\r\n\r\n[Projektkopf]\r\nDatumVon=") +
                           c.firstDay + "\r\n\r\n[Item1_0]\r\n" + c.key + '=' + FloatToStr(c.at).toLatin1() +
                           "\r\nBalkenTyp=0\r\n\r\n";
        QByteArray first;
        for (int save = 1; save <= 3; ++save) {
            SCOPED_TRACE(save);
            std::unique_ptr<TKX_BarDocument> document;
            saved = ReadAndWrite(saved, &document);
            if (save == 1)
                first = saved;
            EXPECT_EQ(HeadValue(saved, "DTDatumVon").toStdString(), c.frameStart);
            const TKX_BarNode &bar = *document->Layers().GetItem(0)->GetRow(1)->GetMainBar();
            EXPECT_DOUBLE_EQ(bar.StartDate, c.start);
            EXPECT_DOUBLE_EQ(bar.EndDate, c.end);
            EXPECT_EQ(planroundtrip::Text(saved).toStdString(), planroundtrip::Text(first).toStdString());
        }
    }
}

// Every reader of a plan gets it with one active layer: the one the plan names, else (a plan that
// names none, a 1.0 or 2.0 plan, a damaged file naming a layer it does not have) its first; the
// save names that layer and the plan saved again gives the same bytes.
TEST_F(PlanReadSaveTest, APlanIsReadWithTheLayerItNamesActiveElseItsFirst)
{
    const QByteArray layers = "[Layer0]\r\nName=Bau\r\n\r\n[Layer1]\r\nName=Technik\r\n\r\n"
                              "[Item3_1]\r\nInit=1\r\nSpalte1=Zweiter\r\nBalkenVom=06.03.2024\r\n"
                              "BalkenBis=06.03.2024\r\n\r\n[LinkTabelle]\r\n";
    const auto named = [&](const char *activeLayer) {
        const QByteArray head = "[System]\r\nType=Brentwick Korvina\r\nVersion=3.0\r\n\r\n"
                                "[Projektkopf]\r\nDTDatumVon=45352\r\nDTDatumBis=45471\r\n";
        return head + activeLayer + "\r\n" + layers;
    };
    struct Case {
        const char *name;
        QByteArray plan;
        int layerCount;
        int active;
    };
    const Case cases[] = {
        {"names none", named(""), 2, 0},
        {"names the second", named("ACTIVELAYER=1\r\n"), 2, 1},
        {"names the first", named("ACTIVELAYER=0\r\n"), 2, 0},
        {"names one it does not have", named("ACTIVELAYER=7\r\n"), 2, 0},
        {"version 1.0", Plan("1.0", "[Item3]\r\nBalkenVom=04.03.2024\r\nBalkenBis=05.03.2024\r\n\r\n"), 2, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TKX_BarDocument> document;
        const QByteArray first = FirstSave(c.plan, &document);
        ASSERT_EQ(document->Layers().Count(), c.layerCount);
        for (int i = 0; i < c.layerCount; ++i)
            EXPECT_EQ(document->Layers().GetItem(i)->Active(), i == c.active) << "layer " << i;
        EXPECT_EQ(document->GetActiveLayer()->Index(), c.active);
        if (c.plan.contains("Version=3.0")) {
            EXPECT_TRUE(first.contains("\r\nACTIVELAYER=" + QByteArray::number(c.active) + "\r\n"));
        }
    }
}

// A group whose members lie beyond the plan's days counts no duration in their span: a group
// without duration is a standard bar with members, made their group anew, which ties it to the
// bars of its row on the other layers and drops its own links. The first read does so already,
// as every later read of its save does.
TEST_F(PlanReadSaveTest, AGroupBeyondThePlansDaysIsMadeAGroupAnewFromTheFirstRead)
{
    const QByteArray member = "DTBalkenVom=43836,3333333333\r\nDTBalkenBis=43837,7083333333\r\nBalkenDauer=2\r\n"
                              "BalkenDauerMin=960\r\nBalkenDauerTyp=0\r\nBalkenTyp=0\r\n";
    const QString first = planroundtrip::Text(FirstSave(
        "[System]\r\nType=Brentwick Korvina\r\nVersion=3.0\r\n\r\n"
        "[Projektkopf]\r\nDatumVon=01.01.1900\r\nDatumBis=30.12.1999\r\nZeilenZehler=3\r\n\r\n"
        "[Layer0]\r\nName=Bau\r\nCategory=0\r\n\r\n[Layer1]\r\nName=Ist\r\nCategory=0\r\n\r\n"
        "[Item1_0]\r\nSpalte1=Gruppe\r\nDTBalkenVom=43836,3333333333\r\nDTBalkenBis=43840,7083333333\r\n"
        "BalkenDauer=5\r\nBalkenDauerTyp=6\r\nBalkenTyp=1\r\n\r\n"
        "[Item2_0]\r\nSpalte1=Glied\r\nSammelBalken=1\r\n" + member + "\r\n"
        "[Item1_1]\r\nSpalte1=Zeile\r\n" + member + "\r\n"));
    const auto section = [&first](const char *name) {
        const qsizetype at = first.indexOf(QLatin1String(name));
        return at < 0 ? QString() : first.mid(at, first.indexOf(QStringLiteral("\r\n\r\n"), at) - at);
    };
    const QString group = section("[Item1_0]");
    EXPECT_TRUE(group.contains(QStringLiteral("\r\nBalkenDauer=0\r\n"))) << group.toStdString();
    EXPECT_TRUE(group.contains(QStringLiteral("\r\nBalkenTyp=1\r\n")));
    EXPECT_TRUE(group.contains(QStringLiteral("\r\nBalkenKinderRow=1\r\nBalkenKinderLayer=1\r\n")));
    EXPECT_TRUE(section("[Item1_1]").contains(QStringLiteral("\r\nBalkenKinderRow=1\r\nBalkenKinderLayer=0\r\n")))
        << section("[Item1_1]").toStdString();
}

// Values of an older plan that its read turned formatted keep their texts in a 2.0 save, which
// holds no formatted text: their plain text stands in, also where no window has shown them.
TEST_F(PlanReadSaveTest, ValuesTurnedFormattedKeepTheirTextsInA20Save)
{
    for (const char *version : {"2.0", "1.0"}) {
        SCOPED_TRACE(version);
        SaveFaultsClock clock;
        TKX_ClockScope scope(&clock);
        auto document = planfiletest::NewDocument();
        TKX_PlanFileReader(*document)
            .ReadPlanBytes(Plan(version, "[Item3]\r\nSpalte1=Drei\r\nBalkenTyp=5\r\n\r\n"
                                         "[Item1]\r\nSpalte1=Eins\r\nBalkenTyp=5\r\n\r\n"
                                         "[Item2]\r\nSpalte1={\\rtf1\\ansi Zwei\\par}\r\nBalkenTyp=5\r\n\r\n"));
        const QString saved = planroundtrip::Text(
            TKX_PlanFileWriter(*document).WritePlanBytes(QString::fromLatin1(kPlanType), true));
        for (const char *line : {"[Item1]\r\nInit=1\r\nSpalte1=Eins{FONT ;Arial;8;0;}\r\n",
                                 "[Item2]\r\nInit=1\r\nSpalte1=Zwei\r\n", "[Item3]\r\nInit=1\r\nSpalte1=Drei\r\n"})
            EXPECT_TRUE(saved.contains(QString::fromLatin1(line))) << line << "\n" << saved.toStdString();
    }
}
