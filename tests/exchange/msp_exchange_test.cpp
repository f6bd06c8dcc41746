/*
 * Checks the exchange of plans with Microsoft Project databases in both directions, from the small
 * mappings up to whole files. A plan from the fixture goes through TKX_MspExport into an in-memory
 * table set, whose rows are compared as text, and TKX_MspImport then builds a second plan from
 * such tables. Other cases fill the tables by hand, so the import meets data the export would not
 * write. The shared state is one temporary folder per test: imports leave profile and calendar
 * files there, and a later import in the same test finds them. Expected row and UID numbers depend
 * on the order in which bars are created.
 */
#include "document/support/link_test_fixture.h"

#include "calendar/holidays_list.h"
#include "document/bars/calendar_field.h"
#include "document/bars/calendar_field_list.h"
#include "document/bars/note_list.h"
#include "document/profiles/profil_field.h"
#include "document/scheduling/link_node.h"
#include "document/scheduling/link_node_list.h"
#include "document/styles/filter_file_list.h"
#include "exchange/msp_export.h"
#include "exchange/msp_import.h"
#include "exchange/msp_schema.h"
#include "foundation/color_table.h"
#include "platform/jet_database.h"

#include <QTemporaryDir>

#include <map>

namespace
{

// The rows of a table as "COLUMN=value" texts of the asked columns, one line per row.
QStringList MspxRows(const TKX_JetDatabase &db, const char *table, const QStringList &columns,
                     int projectId = -1)
{
    QStringList lines;
    // Looks the table up by name; an absent table gives a marker line, so it cannot pass for a
    // table that merely has no rows.
    const TKX_JetTable *found = MspTable(db, QString::fromLatin1(table));
    if (!found)
        return {QStringLiteral("<no table>")};
    for (int i = 0; i < found->Rows.size(); ++i) {
        const TKX_MspRecord record(*found, i);
        // The default of -1 means no filter. With a project asked for, a record without PROJ_ID
        // reads as -1 as well and is left out.
        if (projectId >= 0 && record.Int(QStringLiteral("PROJ_ID"), -1) != projectId)
            continue;
        QStringList parts;
        for (const QString &column : columns) {
            const QVariant value = record.Value(column);
            // Dates get one pattern of their own so that the expected texts do not depend on a
            // locale. A null value becomes an empty text but still takes its place in the join: a
            // null second column after 2 gives "2 " with the blank, so trailing blanks in the
            // expected lists count.
            parts << (value.typeId() == QMetaType::QDateTime ? value.toDateTime().toString(QStringLiteral("dd.MM.yy hh:mm"))
                                                             : value.toString());
        }
        lines << parts.join(u' ');
    }
    return lines;
}

// A plan of March to June 2024 with the columns an export meets: the activity (Spalte1), a
// number, a date and an invisible text; rows 1 and 4 stay empty.
class MspExchangeTest : public LinkFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The project period bounds which holidays are exported and is the base of the period an
        // import computes, so changing these two dates shifts expected values in several tests.
        m_document.SetProjectStart(Day(3, 1));
        m_document.SetProjectEnd(Day(6, 28));
        m_document.SetFileName(m_dir.filePath(QStringLiteral("Rohbau.kvd")));
        // The third argument is the data type: 0 for text, 2 for a number, 3 for a date. The type
        // decides which range of custom field ids a column draws from and which value table it is
        // written to.
        AddColumn(QStringLiteral("Vorgang"), 13, 0);
        AddColumn(QStringLiteral("Menge"), 0, 2);
        AddColumn(QStringLiteral("Termin"), 0, 3);
        AddColumn(QStringLiteral("Intern"), 0, 0)->SetVisible(false);
        // NewBar takes the row after m_rows, so starting at 1 puts the first bar in row 2.
        m_rows = 1; // row 1 stays empty
    }

    // Returns the new field so that a caller can go on changing it, as SetUp does to hide
    // "Intern". The profile keeps the field; the pointer is only borrowed.
    TKX_ProfilField *AddColumn(const QString &name, int link, int dataType)
    {
        return m_document.Profile().AddField(
            {.Name = name, .Position = -1, .DataType = dataType, .Length = 10, .Link = link, .AutoSize = true});
    }

    // Must return void because of the ASSERT inside. A failed ASSERT leaves only this helper and
    // not the calling test, so the test runs on without the value.
    static void SetValue(TKX_BarNode &bar, const QString &column, const QString &text)
    {
        TKX_CalendarField *value = bar.FieldValues().FindByDisplayName(column);
        ASSERT_NE(value, nullptr) << column.toStdString();
        value->SetValue(text);
    }

    static QString Value(const TKX_BarNode &bar, const QString &column)
    {
        const TKX_CalendarField *value = bar.FieldValues().FindByDisplayName(column);
        return value ? value->PlainText() : QStringLiteral("<none>");
    }

    // Three bars in rows 2, 3 and 5 with names, amounts and dates, linked end-start with a
    // waiting time of 2 days and start-start.
    void FillPlan()
    {
        // The dates are chosen to fit the links. The first bar works from Monday 4 to Friday 8
        // March, the second starts on Wednesday 13 March, which leaves the 11th and 12th free
        // between them. The third starts on the same day as the second.
        TKX_BarNode *a = NewBar(Start(3, 4), 5);
        TKX_BarNode *b = NewBar(Start(3, 13), 3);
        // Skips row 4, which gives the plan an empty row between two bars and not just one at the
        // top.
        ++m_rows;
        TKX_BarNode *c = NewBar(Start(3, 13), 2);
        SetValue(*a, QStringLiteral("Vorgang"), QStringLiteral("Baugrube"));
        SetValue(*b, QStringLiteral("Vorgang"), QStringLiteral("Fundamente"));
        SetValue(*c, QStringLiteral("Vorgang"), QStringLiteral("Kran"));
        // Entered with a decimal comma, as the plan shows it; the export has to turn it into the
        // number 12.5 and the import back into "12,5".
        SetValue(*a, QStringLiteral("Menge"), QStringLiteral("12,5"));
        SetValue(*b, QStringLiteral("Termin"), QStringLiteral("15.03.2024"));
        TKX_LinkNode *first = TKX_LinkNode::Create(a, b, ltEndStart, 0, true);
        ASSERT_NE(first, nullptr);
        // Two days is exactly the number of free working days between the bars, so the wait agrees
        // with their dates. A longer one would be cut on import, where the wait is held within the
        // gap.
        first->WaitTime = 2;
        ASSERT_NE(TKX_LinkNode::Create(b, c, ltStartStart, 0, true), nullptr);
    }

    // A plan document to import into, with the data folder of the test.
    std::unique_ptr<TKX_BarDocument> ImportTarget()
    {
        // The caller owns the document. Its data folder is the test's own, because the import
        // saves the profile and calendar it makes there and searches it for profiles with equal
        // columns; two targets of one test therefore see each other's files.
        auto document = std::make_unique<TKX_BarDocument>();
        document->SetDataFolder(m_dir.path() + u'/');
        document->LinkScheduler().InstallServices();
        return document;
    }

    // GoogleTest builds a new fixture object for each test, so each starts with an empty folder,
    // and the folder is deleted with the fixture. Profiles saved by one test cannot be picked up
    // by another.
    QTemporaryDir m_dir;
};

} // namespace

// The custom field ids of each data type in the order the export hands them out.
TEST(MspFieldIdsTest, TheRangesRunAsMicrosoftProjectNumbersItsFields)
{
    // Follows the chain from the first id until the next one is 0 or enough are collected. The
    // count keeps the loop finite, and a request larger than the range shows where the range ends.
    const auto run = [](int dataType, int count) {
        std::vector<int> ids;
        for (int id = MspFirstFieldId(dataType); id != 0 && int(ids.size()) < count; id = MspNextFieldId(dataType, id))
            ids.push_back(id);
        return ids;
    };
    EXPECT_EQ(run(0, 12), (std::vector<int>{188743731, 188743734, 188743737, 188743740, 188743743, 188743746, 188743747,
                                            188743748, 188743749, 188743750, 188743997, 188743998}));
    // Type 6 starts on the same id as type 0, so both draw on one range and a column of either
    // kind uses up ids for the other. Types 1 and 2 share a range in the same way.
    EXPECT_EQ(run(6, 1), (std::vector<int>{188743731}));
    EXPECT_EQ(run(1, 7), (std::vector<int>{188743767, 188743768, 188743769, 188743770, 188743771, 188743982, 188743983}));
    EXPECT_EQ(run(2, 1), (std::vector<int>{188743767}));
    // Twenty are asked for and ten come back: the date range is used up after its tenth id, and
    // the next id is 0.
    EXPECT_EQ(run(3, 20), (std::vector<int>{188743945, 188743946, 188743947, 188743948, 188743949, 188743950, 188743951,
                                            188743952, 188743953, 188743954}));
    // An id of 0 means that the type has no custom field, which ends the walk before it begins.
    EXPECT_EQ(MspFirstFieldId(4), 0);
    EXPECT_EQ(MspFirstFieldId(5), 0);
}

TEST(MspMappingTest, ColoursBrushesLinkTypesAndLags)
{
    const auto &palette = MspPalette();
    // The second argument is the last index that may be chosen, itself included: with 15 the light
    // grey below still reaches entry 15.
    EXPECT_EQ(NearestColorIndex(palette, 15, RGBColor(250, 10, 10)), 1);
    EXPECT_EQ(NearestColorIndex(palette, 15, RGBColor(128, 128, 128)), 14);
    EXPECT_EQ(NearestColorIndex(palette, 15, RGBColor(200, 200, 200)), 15);
    // Half way between black and the dark red: the first entry wins.
    EXPECT_EQ(NearestColorIndex(palette, 15, RGBColor(64, 0, 0)), 0);
    // Only the entries up to the last index count.
    EXPECT_EQ(NearestColorIndex(palette, 7, RGBColor(130, 0, 0)), 1);

    const std::pair<TKX_BrushStyle, int> brushes[] = {{bsSolid, 1},     {bsClear, 0},     {bsHorizontal, 9},
                                                      {bsVertical, 8},  {bsFDiagonal, 5}, {bsBDiagonal, 6},
                                                      {bsCross, 10},    {bsDiagCross, 7}};
    for (const auto &[style, code] : brushes)
        EXPECT_EQ(MspBrushCode(style), code) << int(style);

    const std::pair<TKX_LinkType, int> links[] = {
        {ltEndStart, 1}, {ltStartStart, 3}, {ltEndEnd, 0}, {ltStartEnd, 2}};
    // Link types are checked both ways because the export writes the code and the import reads it
    // back; a change on one side alone would turn links into another type on a round trip.
    for (const auto &[type, code] : links) {
        EXPECT_EQ(MspLinkTypeCode(type), code);
        EXPECT_EQ(MspLinkTypeOf(code), type);
    }
    // Codes outside the table, above or below it, are read as start-start instead of being
    // refused, so a link of an unknown type still arrives in the plan.
    EXPECT_EQ(MspLinkTypeOf(7), ltStartStart);
    EXPECT_EQ(MspLinkTypeOf(-1), ltStartStart);

    // A lag is counted in tenths of a minute and a day has 480 minutes, so 4800 make one day and
    // 9600 make two. Part days are cut towards zero for both signs: 4799 gives 0, and -14399, just
    // short of three days, gives -2 and not -3.
    EXPECT_EQ(MspLagDays(9600), 2);
    EXPECT_EQ(MspLagDays(-4800), -1);
    EXPECT_EQ(MspLagDays(4799), 0);
    EXPECT_EQ(MspLagDays(-14399), -2);
}

TEST(MspMappingTest, FileNamesFromProjectNamesStayInTheirFolder)
{
    // Characters that separate folders or are not allowed in Windows file names are dropped, not
    // replaced: without its three slashes "../../etc/passwd" becomes "....etcpasswd". Dots and
    // blanks inside a name stay, but ".." comes out empty because by itself it would name the
    // parent folder. An ending such as .mpp is kept here.
    const std::pair<const char *, const char *> cases[] = {{"Rohbau", "Rohbau"},
                                                           {"../../etc/passwd", "....etcpasswd"},
                                                           {"a\\b:c*d?e\"f<g>h|i", "abcdefghi"},
                                                           {"..", ""},
                                                           {"Bau 2024.mpp", "Bau 2024.mpp"}};
    for (const auto &[name, clean] : cases)
        EXPECT_EQ(MspCleanFileName(QString::fromUtf8(name)), QString::fromUtf8(clean)) << name;
}

TEST(MspSchemaTest, AnIncompleteDatabaseIsCompletedWithoutLosingRows)
{
    TKX_JetDatabase db;
    TKX_JetTable tasks;
    // The name is in lower case on purpose: completing the schema must recognise the table as
    // MSP_TASKS despite the spelling.
    tasks.Name = QStringLiteral("msp_tasks");
    tasks.Columns = {{QStringLiteral("PROJ_ID"), TKX_JetType::Long, 0}, {QStringLiteral("XTRA"), TKX_JetType::Text, 20}};
    tasks.Rows = {{QVariant(7), QVariant(QStringLiteral("behalten"))}};
    db.Tables = {tasks};
    MspCompleteSchema(db);
    // An equal number of tables shows that no second task table was added beside the lower-case
    // one.
    EXPECT_EQ(db.Tables.size(), MspEmptyDatabase().Tables.size());
    const TKX_JetTable *completed = MspTable(db, QStringLiteral("MSP_TASKS"));
    ASSERT_NE(completed, nullptr);
    EXPECT_EQ(completed->Name, QStringLiteral("msp_tasks"));
    EXPECT_EQ(completed->Columns.at(1).Name, QStringLiteral("XTRA"));
    // New columns go behind those already there. Cells are found by position in the row, so a
    // column inserted earlier would move "behalten" under another name.
    EXPECT_GE(MspColumn(*completed, QStringLiteral("kx_color")), 2);
    ASSERT_EQ(completed->Rows.size(), 1);
    // The row that began with two cells is widened along with the columns, since a row shorter
    // than the column list would be read past its end. The added cells are null and not zero, as
    // the last check shows.
    EXPECT_EQ(completed->Rows.at(0).size(), completed->Columns.size());
    EXPECT_EQ(TKX_MspRecord(*completed, 0).Text(QStringLiteral("XTRA")), QStringLiteral("behalten"));
    EXPECT_FALSE(TKX_MspRecord(*completed, 0).Value(QStringLiteral("TASK_UID")).isValid());
}

// A new database: project 1 with the summary task, the three fixed records, an empty row for
// rows 1 and 4, one task per bar whose TASK_UID is its row, and the links with the lag in
// tenths of minutes.
TEST_F(MspExchangeTest, ANewDatabaseGetsProjectOneWithTasksEmptyRowsAndLinks)
{
    FillPlan();
    TKX_JetDatabase db = MspEmptyDatabase();
    TKX_MspExport exporter(m_document, db);
    std::vector<std::pair<int, int>> progress;
    exporter.onProgress = [&progress](int position, int last) { progress.emplace_back(position, last); };
    // Write returns the id of the project it wrote. Without a name given the project is called
    // after the plan's file, here "Rohbau.kvd" with its ending and without the folder.
    EXPECT_EQ(exporter.Write(otOverwriteProject, 1, QString()), 1);

    EXPECT_EQ(MspxRows(db, "MSP_PROJECTS", {"PROJ_ID", "PROJ_NAME", "PROJ_PROP_AUTHOR", "PROJ_INFO_START_DATE",
                                            "PROJ_INFO_FINISH_DATE", "PROJ_LAST_SAVED", "kx_KVF_Name"}),
              QStringList{"1 Rohbau.kvd korvina 3 Export Engine 01.03.24 00:00 28.06.24 00:00 04.03.24 10:00 _"});
    EXPECT_EQ(MspxRows(db, "MSP_PROJECTS", {"PROJ_OPT_DEF_START_TIME", "PROJ_OPT_DEF_FINISH_TIME",
                                            "PROJ_OPT_MINUTES_PER_DAY", "PROJ_INFO_CAL_NAME"}),
              QStringList{"04.03.24 08:00 04.03.24 17:00 480 Standard"});
    // Durations use the same unit as the lags: 5 days x 4800 give 24000, 3 days 14400 and 2 days
    // 9600. The summary task has UID 0 and outline level 0, and the three fixed records carry
    // nothing but a UID, so each of them ends in eight blanks, one before each of the other
    // columns.
    EXPECT_EQ(MspxRows(db, "MSP_TASKS", {"TASK_UID", "TASK_ID", "TASK_NAME", "TASK_START_DATE", "TASK_DUR",
                                         "TASK_OUTLINE_LEVEL", "TASK_TYPE", "TASK_DUR_FMT", "kx_color"}),
              (QStringList{"0 0  01.03.24 00:00  0 1  ", "-65536        ", "-65535        ", "-65534        ",
                           "2 2 Baugrube 04.03.24 08:00 24000 1 0 39 5",
                           "3 3 Fundamente 13.03.24 08:00 14400 1 0 39 5",
                           "5 5 Kran 13.03.24 08:00 9600 1 0 39 5"}));
    EXPECT_EQ(MspxRows(db, "KX_EMPTYROWS", {"PROJ_ID", "TASK_UID", "TASK_ID"}), (QStringList{"1 1 1", "1 4 4"}));
    // Predecessor and successor are named by TASK_UID. The end-start link has code 1 and its wait
    // of 2 days gives 9600; the start-start link has code 3 and no lag.
    EXPECT_EQ(MspxRows(db, "MSP_LINKS", {"LINK_UID", "LINK_PRED_UID", "LINK_SUCC_UID", "LINK_TYPE", "LINK_LAG"}),
              (QStringList{"1 2 3 1 9600", "2 3 5 3 0"}));
    // The invisible column gets no field; the others the first ids of their ranges.
    EXPECT_EQ(MspxRows(db, "MSP_ATTRIBUTE_STRINGS", {"AS_ID", "AS_VALUE"}),
              (QStringList{"1 Vorgang", "2 Menge", "3 Termin"}));
    // A column's name is found through AS_ID: field 188743767 points to string 2, which is
    // "Menge". The import needs both tables to name a custom field.
    EXPECT_EQ(MspxRows(db, "MSP_FIELD_ATTRIBUTES", {"ATTRIB_FIELD_ID", "ATTRIB_ID", "AS_ID", "ATTRIB_EXT_EDITED"}),
              (QStringList{"188743731 206 1 true", "188743767 206 2 true", "188743945 206 3 true"}));
    EXPECT_EQ(m_document.Profile().FindByName(QStringLiteral("Intern"))->MSPFieldID(), 0);
    // The bars without an amount get a record as well, with a null value, so there are as many
    // records as bars; the date table is filled the same way.
    EXPECT_EQ(MspxRows(db, "MSP_NUMBER_FIELDS", {"NUM_FIELD_ID", "NUM_REF_UID", "NUM_VALUE"}),
              (QStringList{"188743767 2 12.5", "188743767 3 ", "188743767 5 "}));
    EXPECT_EQ(MspxRows(db, "MSP_DATE_FIELDS", {"DATE_REF_UID", "DATE_VALUE"}),
              (QStringList{"2 ", "3 15.03.24 00:00", "5 "}));
    // Monday to Friday work 8-12 and 13-17; Saturday and Sunday not.
    EXPECT_EQ(MspxRows(db, "MSP_CALENDAR_DATA", {"CD_DAY_OR_EXCEPTION", "CD_WORKING", "CD_FROM_TIME1", "CD_TO_TIME2"}),
              (QStringList{"1 false  ", "2 true 04.03.24 08:00 04.03.24 17:00", "3 true 04.03.24 08:00 04.03.24 17:00",
                           "4 true 04.03.24 08:00 04.03.24 17:00", "5 true 04.03.24 08:00 04.03.24 17:00",
                           "6 true 04.03.24 08:00 04.03.24 17:00", "7 false  "}));
    // After every empty row and every bar: the row and the number of bars.
    EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}, {4, 3}, {5, 3}}));
}

// Bank holidays inside the period are exported; one a day after the end is not.
TEST_F(MspExchangeTest, HolidaysOutsideThePeriodAreLeftOut)
{
    // Only the first of the three entries is exported. 29 June lies one day behind the project
    // end, and the entry of kind "a" on 2 May makes no exception although it falls inside the
    // period.
    m_document.Calendar().Holidays().SetDayKindRange(QStringLiteral("F"), QStringLiteral("Ostern"), Day(4, 1), Day(4, 1));
    m_document.Calendar().Holidays().SetDayKindRange(QStringLiteral("F"), QString(), Day(6, 29), Day(6, 29));
    m_document.Calendar().Holidays().SetDayKindRange(QStringLiteral("a"), QString(), Day(5, 2), Day(5, 2));
    TKX_JetDatabase db = MspEmptyDatabase();
    TKX_MspExport(m_document, db).Write(otOverwriteProject, 1, QString());
    // The first seven records are the weekdays and are skipped. The exception goes on with the
    // next CD_UID, 8, and is marked by a 0 where a weekday has its number.
    EXPECT_EQ(MspxRows(db, "MSP_CALENDAR_DATA", {"CD_UID", "CD_DAY_OR_EXCEPTION", "CD_WORKING", "CD_FROM_DATE"}).mid(7),
              QStringList{"8 0 false 01.04.24 00:00"});
}

// Adding a project takes the id after the highest; overwriting one replaces its tasks, links
// and empty rows and keeps every row of the other projects.
TEST_F(MspExchangeTest, AddingAndOverwritingProjectsKeepsTheOthers)
{
    FillPlan();
    TKX_JetDatabase db = MspEmptyDatabase();
    TKX_MspExport(m_document, db).Write(otOverwriteProject, 1, QString());
    // The last record is not the highest one.
    TKX_MspRow(*MspTable(db, QStringLiteral("MSP_PROJECTS")), 0).Set(QStringLiteral("PROJ_ID"), 3);
    // The new id has to go into each table that was filled with rows of the project, because
    // PROJ_ID is the only thing that ties them together. Rows left at 1 would belong to a project
    // that is no longer there.
    for (const char *table : {"MSP_TASKS", "MSP_LINKS", "KX_EMPTYROWS", "MSP_CALENDAR_DATA", "MSP_ATTRIBUTE_STRINGS",
                              "MSP_FIELD_ATTRIBUTES", "MSP_TEXT_FIELDS", "MSP_NUMBER_FIELDS", "MSP_DATE_FIELDS"}) {
        TKX_JetTable *t = MspTable(db, QString::fromLatin1(table));
        for (int i = 0; i < t->Rows.size(); ++i)
            TKX_MspRow(*t, i).Set(QStringLiteral("PROJ_ID"), 3);
    }
    // The id passed for a new project is not used: the highest existing id is 3, so this one
    // becomes 4 and the next 5.
    EXPECT_EQ(TKX_MspExport(m_document, db).Write(otNewProject, 0, QStringLiteral("Zweiter")), 4);
    EXPECT_EQ(TKX_MspExport(m_document, db).Write(otNewProject, 0, QStringLiteral("Dritter")), 5);
    // Each entry holds id, name, date of saving and author, separated by semicolons. The import
    // offers its chooser lines of the same form.
    EXPECT_EQ(MspProjectList(db), (QStringList{"3;Rohbau.kvd;04.03.2024;korvina 3 Export Engine",
                                                "4;Zweiter;04.03.2024;korvina 3 Export Engine",
                                                "5;Dritter;04.03.2024;korvina 3 Export Engine"}));
    // The copy must be taken before the overwrite, as it is what the untouched projects are
    // measured against.
    const TKX_JetDatabase before = db;

    // The plan changes: one bar less, and project 4 is overwritten (without a name given it takes
    // the plan's file name).
    Bars().DeleteBar(Layer().GetRow(5)->GetFirstBar());
    EXPECT_EQ(TKX_MspExport(m_document, db).Write(otOverwriteProject, 4, QString()), 4);
    // Projects 3 and 5 lie on both sides of the overwritten 4, so a removal that reached too far
    // in either direction would show. One column list serves all three tables; a column that a
    // table lacks reads alike on both sides.
    for (const char *table : {"MSP_TASKS", "MSP_LINKS", "KX_EMPTYROWS"})
        for (int project : {3, 5})
            EXPECT_EQ(MspxRows(db, table, {"TASK_UID", "TASK_ID", "LINK_UID", "LINK_LAG"}, project),
                      MspxRows(before, table, {"TASK_UID", "TASK_ID", "LINK_UID", "LINK_LAG"}, project))
                << table << project;
    EXPECT_EQ(MspxRows(db, "MSP_TASKS", {"TASK_UID", "TASK_NAME"}, 4),
              (QStringList{"0 ", "-65536 ", "-65535 ", "-65534 ", "2 Baugrube", "3 Fundamente"}));
    // Deleting the third bar took the start-start link with it, which leaves only the link between
    // rows 2 and 3, numbered from 1 again.
    EXPECT_EQ(MspxRows(db, "MSP_LINKS", {"LINK_UID"}, 4), QStringList{"1"});
    EXPECT_EQ(MspxRows(db, "MSP_PROJECTS", {"PROJ_ID", "PROJ_NAME"}),
              (QStringList{"3 Rohbau.kvd", "4 Rohbau.kvd", "5 Dritter"}));
    // Columns exported again take the next free ids; the old field values stay.
    EXPECT_EQ(MspxRows(db, "MSP_FIELD_ATTRIBUTES", {"ATTRIB_FIELD_ID", "AS_ID"}, 4),
              (QStringList{"188743731 1", "188743767 2", "188743945 3", "188743734 4", "188743768 5", "188743946 6"}));
}

// A plan exported and imported again: the same rows, names, dates, durations, custom values and
// links, each column carried as a custom field.
TEST_F(MspExchangeTest, ExportAndImportGiveThePlanBack)
{
    FillPlan();
    TKX_NoteList &notes = Layer().GetRow(2)->GetFirstBar()->NoteList();
    auto note = std::make_unique<TKX_Note>();
    note->SetText(QStringLiteral("Boden prüfen"));
    // The list takes ownership of the note, so its text has to be set before and the local pointer
    // is empty afterwards. The umlaut in it checks that text beyond ASCII survives both
    // directions.
    notes.AddNote(std::move(note));
    TKX_JetDatabase db = MspEmptyDatabase();
    TKX_MspExport(m_document, db).Write(otOverwriteProject, 1, QStringLiteral("Rohbau.kvd"));

    std::unique_ptr<TKX_BarDocument> target = ImportTarget();
    TKX_MspImport importer(*target, db);
    int asked = 0;
    // The handler is asked even when there is only one project. The id arrives preset to that
    // project, and leaving it unchanged accepts the choice.
    importer.onMDBProjects = [&asked](int &id, const QStringList &projects) {
        ++asked;
        EXPECT_EQ(id, 1);
        EXPECT_EQ(projects.size(), 1);
    };
    ASSERT_EQ(importer.Run(), TKX_MspImport::Imported);
    EXPECT_EQ(asked, 1);
    // The file name is "MSP_" and the project name without its ending, so "Rohbau.kvd" leads to
    // MSP_Rohbau.kvf and not to a name with two endings. The profile's own name has a blank in
    // place of the underscore.
    EXPECT_EQ(importer.ProfileFile(), QStringLiteral("MSP_Rohbau.kvf"));
    EXPECT_EQ(importer.CalendarFile(), QStringLiteral("MSP_Rohbau.cal"));
    EXPECT_TRUE(QFileInfo::exists(m_dir.filePath(QStringLiteral("MSP_Rohbau.kvf"))));
    EXPECT_TRUE(QFileInfo::exists(m_dir.filePath(QStringLiteral("MSP_Rohbau.cal"))));
    EXPECT_EQ(target->Profile().ProfilName(), QStringLiteral("MSP Rohbau"));
    // The period: a month start 120 days before the start's month, a month end after the end's.
    EXPECT_EQ(target->ProjectStart(), EncodeDate(2023, 11, 2));
    // The dates first move to the edge of their month and then by 120 days. 1 March 2024 less 120
    // days is 2 November 2023; 28 June becomes 30 June, and 120 days more give 28 October. The
    // results are therefore not month edges themselves.
    EXPECT_EQ(target->ProjectEnd(), EncodeDate(2024, 10, 28));
    // This is the value for a calendar whose days 1 and 7 do not work, which the export wrote as
    // weekday records. A database without calendar data gives 0.
    EXPECT_EQ(target->Calendar().Weekend(), 17);

    const TKX_CalendarLayer &layer = *target->GetActiveLayer();
    QStringList rows;
    for (int row = 1; row <= 5; ++row) {
        // Both the row and its bar may be null, so an empty row is written as a dash and keeps its
        // place in the list. That way a bar that lands one row off is noticed.
        const TKX_CalendarRow *planRow = layer.GetRow(row);
        const TKX_BarNode *bar = planRow ? planRow->GetFirstBar() : nullptr;
        if (!bar) {
            rows << QStringLiteral("-");
            continue;
        }
        rows << QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                    .arg(Value(*bar, QStringLiteral("Vorgang")), DateTimeToQDateTime(bar->StartDate).toString(QStringLiteral("dd.MM. hh:mm")),
                         DateTimeToQDateTime(bar->EndDate).toString(QStringLiteral("dd.MM. hh:mm")))
                    .arg(bar->Duration)
                    .arg(Value(*bar, QStringLiteral("Menge")), Value(*bar, QStringLiteral("Termin")))
                    .arg(bar->NoteList().Count() ? bar->NoteList().GetNote(0)->Text() : QString());
    }
    EXPECT_EQ(rows, (QStringList{"-", "Baugrube 04.03. 08:00 08.03. 17:00 5 12,5  Boden prüfen",
                                 "Fundamente 13.03. 08:00 15.03. 17:00 3  15.03.2024 ", "-",
                                 "Kran 13.03. 08:00 14.03. 17:00 2   "}));
    QStringList links;
    for (const auto &link : target->Links())
        links << QStringLiteral("%1>%2 %3 %4").arg(link->FromBar->Row).arg(link->ToBar->Row).arg(int(link->LinkType)).arg(link->WaitTime);
    // The type is the plan's own number here: 0 for end-start and 1 for start-start, where the
    // database has the codes 1 and 3. The lag of 9600 has become 2 days again.
    EXPECT_EQ(links, (QStringList{"2>3 0 2", "3>5 1 0"}));
}

// The import makes its links without checking them and gives the checks back when it is done: a
// bar of the imported plan moved afterwards takes its successor along.
TEST_F(MspExchangeTest, AnImportedBarMovesItsSuccessor)
{
    FillPlan();
    TKX_JetDatabase db = MspEmptyDatabase();
    TKX_MspExport(m_document, db).Write(otOverwriteProject, 1, QStringLiteral("Rohbau.kvd"));
    std::unique_ptr<TKX_BarDocument> target = ImportTarget();
    // No chooser is connected, so the import runs through with the project it would have preset.
    ASSERT_EQ(TKX_MspImport(*target, db).Run(), TKX_MspImport::Imported);
    EXPECT_TRUE(target->LinkValidation());

    // The move below needs a plan that has been calculated once and is out of its updating state;
    // the check of the successor's date after it makes sure that this calculation alone has
    // shifted nothing.
    target->Recalculate(true);
    target->SetUpdating(false);
    TKX_BarNode *pit = target->GetActiveLayer()->GetRow(2)->GetFirstBar();
    TKX_BarNode *foundations = target->GetActiveLayer()->GetRow(3)->GetFirstBar();
    ASSERT_TRUE(pit && foundations);
    ASSERT_DOUBLE_EQ(foundations->StartDate, EncodeDateTime(2024, 3, 13, 8, 0, 0));
    ASSERT_TRUE(pit->MoveWithSuccessors({.Date = EncodeDateTime(2024, 3, 11, 8, 0, 0)}).Result.IsDone());
    // The first bar now works from Monday 11 to Friday 15 March. The two waiting days are the 18th
    // and 19th, as the weekend does not count, so the successor starts on Wednesday the 20th.
    EXPECT_DOUBLE_EQ(foundations->StartDate, EncodeDateTime(2024, 3, 20, 8, 0, 0));
}

namespace
{

// The waiting-time reconciliation on a Monday-Friday calendar; March 2024 has Mondays on the
// 4th, 11th and 18th.
class MspReconcileTest : public LinkFixture
{
};

// One link between two bars: the start and end of each, whether each is a milestone, the wait that
// was read and the wait that may remain. What only labels the case in a failure message.
struct MspReconcileCase {
    const char *What;
    TKX_LinkType Type;
    TDateTime PredStart, PredEnd, SuccStart, SuccEnd;
    bool PredMilestone, SuccMilestone;
    int Wait;
    int Expected;
};

} // namespace

TEST_F(MspReconcileTest, TheWaitingTimeKeepsWithinTheGapOfTheBars)
{
    // The gap is counted in working days between the two ends the type joins. From an end on
    // Friday 8 to a start on Wednesday 13 March two days are free, so a wait of 5 drops to 2 and
    // one of -1 rises to 0. Bars that overlap have a negative gap: with an end and a start on the
    // 5th it is -1, so -3 becomes -1. For the backward start-end case with a gap of -2, a wait of
    // -1 stays, while a positive 3 takes the whole gap and not 0.
    const MspReconcileCase cases[] = {
        {"start-start, same start", ltStartStart, Start(3, 4), End(3, 8), Start(3, 4), End(3, 5), false, false, 2, 0},
        {"start-start, two days later", ltStartStart, Start(3, 4), End(3, 8), Start(3, 6), End(3, 8), false, false, 5, 2},
        {"end-start, two free days", ltEndStart, Start(3, 4), End(3, 8), Start(3, 13), End(3, 15), false, false, 2, 2},
        {"end-start, too long", ltEndStart, Start(3, 4), End(3, 8), Start(3, 13), End(3, 15), false, false, 5, 2},
        {"end-start, negative", ltEndStart, Start(3, 4), End(3, 8), Start(3, 13), End(3, 15), false, false, -1, 0},
        {"end-start, over the weekend", ltEndStart, Start(3, 4), End(3, 8), Start(3, 11), End(3, 12), false, false, 1, 0},
        {"end-start, next day", ltEndStart, Start(3, 4), End(3, 5), Start(3, 6), End(3, 7), false, false, -2, 0},
        {"end-start, same day", ltEndStart, Start(3, 4), End(3, 5), Start(3, 5), End(3, 7), false, false, -3, -1},
        {"end-start, same day kept", ltEndStart, Start(3, 4), End(3, 5), Start(3, 5), End(3, 7), false, false, -1, -1},
        {"end-end", ltEndEnd, Start(3, 4), End(3, 8), Start(3, 12), End(3, 13), false, false, 5, 3},
        {"start-end, backwards", ltStartEnd, Start(3, 13), End(3, 14), Start(3, 4), End(3, 8), false, false, -5, -2},
        {"start-end, kept", ltStartEnd, Start(3, 13), End(3, 14), Start(3, 4), End(3, 8), false, false, -1, -1},
        {"start-end, positive", ltStartEnd, Start(3, 13), End(3, 14), Start(3, 4), End(3, 8), false, false, 3, -2},
        {"milestone counts with its start", ltEndStart, Start(3, 8), Start(3, 8), Start(3, 13), End(3, 15), true, false, 5, 4},
        {"milestones on one day", ltEndStart, Start(3, 8), Start(3, 8), Start(3, 8), Start(3, 8), true, true, 3, 0},
    };
    for (const MspReconcileCase &c : cases) {
        // Four dates of one type follow each other, so the compiler would not notice an exchange:
        // predecessor start and end come first, then those of the successor, then the two
        // milestone flags.
        const TKX_MspLinkEnds ends{c.PredStart, c.PredEnd, c.SuccStart, c.SuccEnd, c.PredMilestone, c.SuccMilestone};
        EXPECT_EQ(MspReconcileWait(Days(), c.Type, ends, c.Wait), c.Expected) << c.What;
    }
}

namespace
{

// Databases made by hand, as other programs write them: only the tables and rows a case needs.
class MspHandMadeTest : public MspExchangeTest
{
protected:
    // Sets only the columns it is given and leaves the others null, which is how a case describes
    // incomplete data. The table must exist, since the lookup result is used without a check; the
    // two tables that TwoProjects removes cannot be filled this way.
    static TKX_MspRow Add(TKX_JetDatabase &db, const char *table, const QList<std::pair<const char *, QVariant>> &values)
    {
        TKX_MspRow row = TKX_MspRow::Append(*MspTable(db, QString::fromLatin1(table)));
        for (const auto &[column, value] : values)
            row.Set(QString::fromLatin1(column), value);
        return row;
    }

    static QDateTime At(int month, int day, int hour = 8)
    {
        return QDateTime(QDate(2024, month, day), QTime(hour, 0));
    }

    // The UID and the row are separate numbers: links and field values refer to the UID, while the
    // row (TASK_ID) decides where the bar goes in the plan. Tests give them different values to
    // show that they are not mixed up.
    static void AddTask(TKX_JetDatabase &db, int project, int uid, int row, const QString &name, const QDateTime &start,
                        int days, int level = 1, bool milestone = false)
    {
        // An invalid start is stored as a null value, the form in which a task without a date is
        // found in a database. Days are turned into tenths of minutes, so 3 days are stored as
        // 14400.
        Add(db, "MSP_TASKS", {{"PROJ_ID", project}, {"TASK_UID", uid}, {"TASK_ID", row}, {"TASK_NAME", name},
                              {"TASK_START_DATE", start.isValid() ? QVariant(start) : QVariant()},
                              {"TASK_DUR", days * 4800}, {"TASK_OUTLINE_LEVEL", level}, {"TASK_IS_MILESTONE", milestone}});
    }

    // Projects 1 and 2 with a text column "Gewerk" each (their own values), no calendar data and
    // none of the program's own tables.
    static TKX_JetDatabase TwoProjects()
    {
        TKX_JetDatabase db = MspEmptyDatabase();
        // Without these tables the import has to manage with what is left: it gets no record of
        // empty rows and no weekdays.
        db.Tables.removeIf([](const TKX_JetTable &table) {
            return table.Name == QLatin1String("KX_EMPTYROWS") || table.Name == QLatin1String("MSP_CALENDAR_DATA");
        });
        for (int project : {1, 2}) {
            Add(db, "MSP_PROJECTS", {{"PROJ_ID", project}, {"PROJ_NAME", QStringLiteral("Projekt %1.mpp").arg(project)},
                                     {"PROJ_INFO_START_DATE", At(3, 4)}, {"PROJ_INFO_FINISH_DATE", At(4, 30)},
                                     {"PROJ_LAST_SAVED", At(3, 1, 9)}, {"PROJ_PROP_AUTHOR", QStringLiteral("Planer")}});
            // Both projects use the same AS_ID and the same field id. Only PROJ_ID tells their
            // records apart, so a lookup that forgets it would find the values of the other
            // project.
            Add(db, "MSP_ATTRIBUTE_STRINGS", {{"PROJ_ID", project}, {"AS_ID", 1}, {"AS_VALUE", QStringLiteral("Gewerk")}});
            Add(db, "MSP_FIELD_ATTRIBUTES", {{"PROJ_ID", project}, {"AS_ID", 1}, {"ATTRIB_FIELD_ID", 188743731}});
        }
        return db;
    }

    // Describes each row by name, kind (k), duration (d), row of the parent bar (p, 0 for none)
    // and the name of its colour. Any other colour leaves the last part empty, so "Ausbau k0 d4 p0
    // " ends in a blank.
    static QStringList BarRows(const TKX_BarDocument &document, int last)
    {
        QStringList rows;
        const TKX_CalendarLayer &layer = *document.GetActiveLayer();
        for (int row = 1; row <= last; ++row) {
            const TKX_CalendarRow *planRow = layer.GetRow(row);
            const TKX_BarNode *bar = planRow ? planRow->GetFirstBar() : nullptr;
            // A group's duration is its children's span, the plan's own business.
            const QString duration = bar && bar->Kind != bkGroup ? QStringLiteral(" d%1").arg(bar->Duration) : QString();
            rows << (bar ? QStringLiteral("%1 k%2%3 p%4 %5")
                               .arg(bar->GetActivityPlainText())
                               .arg(int(bar->Kind))
                               .arg(duration)
                               .arg(bar->ParentBar ? bar->ParentBar->Row : 0)
                               .arg(bar->Color == layer.ColMeilenstein ? QStringLiteral("Meilensteinfarbe")
                                                                       : bar->Color == layer.ColSammelbalken
                                                                             ? QStringLiteral("Sammelfarbe")
                                                                             : QString())
                         : QStringLiteral("-"));
        }
        return rows;
    }
};

} // namespace

// The second project of a database comes with its own column values; a task without start gets
// no bar and its links are skipped; a three-day milestone becomes a standard bar in the
// milestone colour; the outline levels give the groups; an unknown link type links start-start.
TEST_F(MspHandMadeTest, TheChosenProjectIsBuiltWithItsOwnRowsValuesAndLinks)
{
    TKX_JetDatabase db = TwoProjects();
    AddTask(db, 1, 1, 1, QStringLiteral("Fremd"), At(3, 4), 2);
    Add(db, "MSP_TEXT_FIELDS", {{"PROJ_ID", 1}, {"TEXT_FIELD_ID", 188743731}, {"TEXT_REF_UID", 1},
                                {"TEXT_VALUE", QStringLiteral("erstes Projekt")}});
    // UID 0 with outline level 0 is the summary of the project. It gets no bar, and the tasks of
    // level 1 have no parent.
    AddTask(db, 2, 0, 0, QStringLiteral("Zusammenfassung"), At(3, 4), 40, 0);
    AddTask(db, 2, 11, 1, QStringLiteral("Rohbau"), At(3, 4), 10, 1);
    AddTask(db, 2, 12, 2, QStringLiteral("Keller"), At(3, 4), 5, 2);
    // Marked as a milestone but three days long. A milestone bar would lose the length, so the
    // import keeps it as a standard bar and shows the mark by colour only; the one-day task after
    // it becomes a real milestone.
    AddTask(db, 2, 13, 3, QStringLiteral("Decke"), At(3, 11), 3, 3, true);
    AddTask(db, 2, 14, 4, QStringLiteral("Abnahme"), At(3, 18), 1, 2, true);
    AddTask(db, 2, 15, 5, QStringLiteral("ohne Termin"), QDateTime(), 1, 1);
    AddTask(db, 2, 16, 6, QStringLiteral("Ausbau"), At(3, 19), 4, 1);
    Add(db, "MSP_TEXT_FIELDS", {{"PROJ_ID", 2}, {"TEXT_FIELD_ID", 188743731}, {"TEXT_REF_UID", 12},
                                {"TEXT_VALUE", QStringLiteral("Maurer")}});
    // The lag of 9600 means 2 days, fewer than lie between the end on 13 March and the start on
    // the 19th, so it is kept whole. The next link ends at the task without a date, and the third
    // has the unknown type.
    Add(db, "MSP_LINKS", {{"PROJ_ID", 2}, {"LINK_PRED_UID", 13}, {"LINK_SUCC_UID", 16}, {"LINK_TYPE", 1}, {"LINK_LAG", 9600}});
    Add(db, "MSP_LINKS", {{"PROJ_ID", 2}, {"LINK_PRED_UID", 13}, {"LINK_SUCC_UID", 15}, {"LINK_TYPE", 1}});
    Add(db, "MSP_LINKS", {{"PROJ_ID", 2}, {"LINK_PRED_UID", 14}, {"LINK_SUCC_UID", 16}, {"LINK_TYPE", 7}});

    std::unique_ptr<TKX_BarDocument> target = ImportTarget();
    TKX_MspImport importer(*target, db);
    QStringList offered;
    // The id is passed by reference: it comes in as the first project and the handler's change
    // decides which one is built.
    importer.onMDBProjects = [&offered](int &id, const QStringList &projects) {
        offered = projects;
        EXPECT_EQ(id, 1);
        id = 2;
    };
    ASSERT_EQ(importer.Run(), TKX_MspImport::Imported);
    EXPECT_EQ(offered, (QStringList{"1;Projekt 1.mpp;01.03.2024;Planer", "2;Projekt 2.mpp;01.03.2024;Planer"}));
    EXPECT_EQ(importer.ProfileFile(), QStringLiteral("MSP_Projekt 2.kvf"));
    EXPECT_EQ(target->Calendar().Weekend(), 0);
    // A task followed by a deeper level becomes a group: "Rohbau" (1) holds "Keller" (2), which
    // holds "Decke" (3). "Abnahme" goes back to level 2 and so belongs to row 1 again, and
    // "Ausbau" at level 1 stands alone. Row 5 stays empty for the task without a date, and the
    // rows below do not move up.
    EXPECT_EQ(BarRows(*target, 7), (QStringList{"Rohbau k1 p0 Sammelfarbe", "Keller k1 p1 Sammelfarbe",
                                                "Decke k0 d3 p2 Meilensteinfarbe", "Abnahme k2 d1 p1 Meilensteinfarbe",
                                                "-", "Ausbau k0 d4 p0 ", "-"}));
    const TKX_BarNode *keller = target->GetActiveLayer()->GetRow(2)->GetFirstBar();
    const TKX_ProfilField *gewerk = target->Profile().FindByName(QStringLiteral("Gewerk"));
    ASSERT_NE(gewerk, nullptr);
    EXPECT_EQ(gewerk->MSPFieldID(), 188743731);
    EXPECT_EQ(gewerk->DataType(), 0);
    EXPECT_EQ(gewerk->Length(), 25);
    // The profile finds the column by its display name, but a bar keeps its values under the
    // internal name, so the lookup takes two steps.
    EXPECT_EQ(keller->FieldValues().FindByName(gewerk->IntName())->PlainText(), QStringLiteral("Maurer"));
    QStringList links;
    for (const auto &link : target->Links())
        links << QStringLiteral("%1>%2 %3 %4").arg(link->FromBar->Row).arg(link->ToBar->Row).arg(int(link->LinkType)).arg(link->WaitTime);
    // The UIDs 13, 14 and 16 have turned into the rows 3, 4 and 6 of their bars. The second link
    // shows the unknown type as start-start.
    EXPECT_EQ(links, (QStringList{"3>6 0 2", "4>6 1 0"}));
}

// Cancel in the chooser builds nothing; a database without project table is told by its format.
TEST_F(MspHandMadeTest, CancelImportsNothingAndForeignDatabasesNameTheirFormat)
{
    TKX_JetDatabase db = TwoProjects();
    AddTask(db, 1, 1, 1, QStringLiteral("Fremd"), At(3, 4), 2);
    std::unique_ptr<TKX_BarDocument> target = ImportTarget();
    TKX_MspImport importer(*target, db);
    // A negative id set by the handler means cancel.
    importer.onMDBProjects = [](int &id, const QStringList &) { id = -1; };
    EXPECT_EQ(importer.Run(), TKX_MspImport::Cancelled);
    EXPECT_EQ(target->GetActiveLayer()->Bars().Count(), 0);
    // The choice comes before anything is saved, so a cancelled import leaves neither a profile
    // nor a calendar file in the folder.
    EXPECT_TRUE(QDir(m_dir.path()).entryList(QDir::Files).isEmpty());

    TKX_JetDatabase foreign;
    EXPECT_EQ(TKX_MspImport(*target, foreign).Run(), TKX_MspImport::NoProjects);
    EXPECT_EQ(MspFormatText(foreign), QStringLiteral("Unbekanntes Microsoft Project Format"));
    TKX_JetTable info;
    info.Name = QStringLiteral("PROJECT_INFORMATION");
    info.Columns = {{QStringLiteral("Reserved_Project_FormatID"), TKX_JetType::Text, 50}};
    // One known id is translated into a product name, an unknown one is shown as it stands, and an
    // empty one gives the same text as a database without this table.
    const std::pair<const char *, const char *> formats[] = {{"msproject.mdb8.8", "Microsoft Project 98"},
                                                             {"", "Unbekanntes Microsoft Project Format"},
                                                             {"MSProject.MDB9", "MSProject.MDB9"}};
    for (const auto &[id, text] : formats) {
        info.Rows = {{QVariant(QString::fromLatin1(id))}};
        // The database holds a copy of the table, so it must be assigned again after each change
        // of the row.
        foreign.Tables = {info};
        EXPECT_EQ(MspFormatText(foreign), QString::fromLatin1(text)) << id;
    }
    EXPECT_EQ(MspUnsupportedText(QStringLiteral("Microsoft Project 98")),
              QStringLiteral("Diese Version von Microsoft Project wird nicht unterstützt!\r\nDie Datei hat das Format: "
                             "<Microsoft Project 98>"));
}

// Calendar data: weekdays off make the weekend, working times the days' texts, an exception of
// three days three special days; the program's own attribute table adds a formatted-text column
// whose values win, and leaves out the excluded ids.
TEST_F(MspHandMadeTest, CalendarDataAndTheProgramsOwnAttributesAreRead)
{
    TKX_JetDatabase db = MspEmptyDatabase();
    // The slash in the project name is dropped for the file names, which gives MSP_ab.cal and no
    // subfolder.
    Add(db, "MSP_PROJECTS", {{"PROJ_ID", 1}, {"PROJ_NAME", QStringLiteral("a/b")}, {"PROJ_INFO_START_DATE", At(3, 4)},
                             {"PROJ_INFO_FINISH_DATE", At(3, 29)}});
    for (int day : {1, 7})
        Add(db, "MSP_CALENDAR_DATA", {{"PROJ_ID", 1}, {"CD_DAY_OR_EXCEPTION", day}, {"CD_WORKING", false}});
    // Working times are stored as full timestamps. Their date, 1 January here, plays no part; only
    // the clock times reach the text of the day.
    Add(db, "MSP_CALENDAR_DATA", {{"PROJ_ID", 1}, {"CD_DAY_OR_EXCEPTION", 2}, {"CD_WORKING", true},
                                  {"CD_FROM_TIME1", At(1, 1, 7)}, {"CD_TO_TIME1", At(1, 1, 12)},
                                  {"CD_FROM_TIME2", At(1, 1, 13)}, {"CD_TO_TIME2", At(1, 1, 16)}});
    // Both ends of an exception belong to it, so 13 to 15 March gives three special days. A
    // non-working exception is entered as "F", a working one such as the next as "a".
    Add(db, "MSP_CALENDAR_DATA", {{"PROJ_ID", 1}, {"CD_DAY_OR_EXCEPTION", 0}, {"CD_WORKING", false},
                                  {"CD_FROM_DATE", At(3, 13, 0)}, {"CD_TO_DATE", At(3, 15, 0)}});
    Add(db, "MSP_CALENDAR_DATA", {{"PROJ_ID", 1}, {"CD_DAY_OR_EXCEPTION", 0}, {"CD_WORKING", true},
                                  {"CD_FROM_DATE", At(3, 20, 0)}, {"CD_TO_DATE", At(3, 20, 0)}});
    TKX_JetTable attributes;
    attributes.Name = QStringLiteral("KX_ATTRIBUTES");
    attributes.Columns = {{QStringLiteral("ID_Attrib"), TKX_JetType::Long, 0},
                          {QStringLiteral("ATTRIB_NAME"), TKX_JetType::Text, 255},
                          {QStringLiteral("ATTRIB_FieldID"), TKX_JetType::Long, 0}};
    // Attribute 7 becomes a column and its values are joined by ID_Attrib and the task's UID.
    // Attribute 8 differs in its field id, which is one of those the import leaves out, so no
    // column of its name may appear.
    attributes.Rows = {{7, QStringLiteral("Bemerkung"), 188743734}, {8, QStringLiteral("Ausgeschlossen"), 188743709}};
    TKX_JetTable values;
    values.Name = QStringLiteral("KX_ATTRIBVALUES");
    values.Columns = {{QStringLiteral("ID_Attrib"), TKX_JetType::Long, 0},
                      {QStringLiteral("ID_TASK_UID"), TKX_JetType::Long, 0},
                      {QStringLiteral("ATTRIB_VALUE"), TKX_JetType::Memo, 0}};
    values.Rows = {{7, 5, QStringLiteral("eigener Wert")}};
    db.Tables << attributes << values;
    AddTask(db, 1, 5, 1, QStringLiteral("Schalung"), At(3, 4), 2);
    // A competing value for the same field and the same task in the ordinary text table. It must
    // lose against the program's own table, whichever of the two is read first.
    Add(db, "MSP_TEXT_FIELDS", {{"PROJ_ID", 1}, {"TEXT_FIELD_ID", 188743734}, {"TEXT_REF_UID", 5},
                                {"TEXT_VALUE", QStringLiteral("überschrieben")}});

    std::unique_ptr<TKX_BarDocument> target = ImportTarget();
    TKX_MspImport importer(*target, db);
    ASSERT_EQ(importer.Run(), TKX_MspImport::Imported);
    EXPECT_EQ(importer.CalendarFile(), QStringLiteral("MSP_ab.cal"));
    const TKX_CalendarFile &calendar = target->Calendar();
    EXPECT_EQ(calendar.Weekend(), 17);
    EXPECT_EQ(calendar.WorkingDay(2)->Text(), QStringLiteral("7:00 - 12:00; 13:00 - 16:00"));
    QStringList special;
    for (int i = 0; i < calendar.Holidays().Count(); ++i)
        special << calendar.Holidays().KeyAt(i) + u' ' + calendar.Holidays().EntryAt(i).left(1);
    EXPECT_EQ(special, (QStringList{"2024.03.13 F", "2024.03.14 F", "2024.03.15 F", "2024.03.20 a"}));
    const TKX_ProfilField *remark = target->Profile().FindByName(QStringLiteral("Bemerkung"));
    ASSERT_NE(remark, nullptr);
    // Type 6 and plain text share their ids, so the field id alone cannot tell them apart; that
    // the column came from the program's own table makes the difference.
    EXPECT_EQ(remark->DataType(), 6);
    EXPECT_EQ(remark->MSPFieldID(), 188743734);
    EXPECT_EQ(target->Profile().FindByName(QStringLiteral("Ausgeschlossen")), nullptr);
    const TKX_BarNode *bar = target->GetActiveLayer()->GetRow(1)->GetFirstBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->FieldValues().FindByName(remark->IntName())->PlainText(), QStringLiteral("eigener Wert"));
    // The bar starts at the working start of the day: Monday now begins at 7:00.
    EXPECT_EQ(DateTimeToQDateTime(bar->StartDate), At(3, 4, 7));
}

// A row folded into a closed group is written although hidden; a row hidden by a filter is not
// (and counts no task).
TEST_F(MspExchangeTest, FoldedRowsAreWrittenFilteredRowsAreNot)
{
    TKX_BarNode *group = NewBar(Start(3, 4), 5);
    TKX_BarNode *child = NewBar(Start(3, 4), 2);
    TKX_BarNode *filtered = NewBar(Start(3, 6), 1);
    // The child gets its parent before the parent is turned into a group bar, the order used for
    // the groups of the filter test too.
    child->SetParentBar(group);
    group->SetBarStyle(bkGroup);
    Layer().GetRow(child->Row)->SetVisible(false);
    // Both rows are invisible; only this flag tells a filtered row from a folded one, so the
    // export cannot go by visibility alone.
    Layer().GetRow(filtered->Row)->Filtered = true;
    Layer().GetRow(filtered->Row)->SetVisible(false);
    TKX_JetDatabase db = MspEmptyDatabase();
    TKX_MspExport(m_document, db).Write(otOverwriteProject, 1, QString());
    // Skips the summary task and the three fixed records. The group differs from its child in
    // level, type and duration format, and the filtered bar in row 4 has no task.
    EXPECT_EQ(MspxRows(db, "MSP_TASKS", {"TASK_UID", "TASK_ID", "TASK_OUTLINE_LEVEL", "TASK_TYPE", "TASK_DUR_FMT"}).mid(4),
              (QStringList{"2 2 1 1 53", "3 3 2 0 39"}));
    // The filtered row is not listed as empty either; only row 1, which really has no bar, is.
    EXPECT_EQ(MspxRows(db, "KX_EMPTYROWS", {"TASK_UID", "TASK_ID"}), QStringList{"1 1"});
}

// A second import whose columns equal those of a profile imported before takes that profile
// (the one just saved is removed), with the field ids of its own columns.
TEST_F(MspExchangeTest, AnImportWithTheSameColumnsTakesTheExistingProfile)
{
    FillPlan();
    TKX_JetDatabase db = MspEmptyDatabase();
    // Both projects come from the same plan and therefore have equal columns, which is what makes
    // the second import find the first one's profile.
    TKX_MspExport(m_document, db).Write(otOverwriteProject, 1, QStringLiteral("Rohbau"));
    TKX_MspExport(m_document, db).Write(otNewProject, 0, QStringLiteral("Zweites"));
    std::unique_ptr<TKX_BarDocument> first = ImportTarget();
    ASSERT_EQ(TKX_MspImport(*first, db).Run(), TKX_MspImport::Imported);

    std::unique_ptr<TKX_BarDocument> second = ImportTarget();
    TKX_MspImport importer(*second, db);
    importer.onMDBProjects = [](int &id, const QStringList &) { id = 2; };
    ASSERT_EQ(importer.Run(), TKX_MspImport::Imported);
    EXPECT_EQ(importer.ProfileFile(), QStringLiteral("MSP_Rohbau.kvf"));
    // The importer names the adopted profile, so its own must be gone or the folder would collect
    // a copy with each import.
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(QStringLiteral("MSP_Zweites.kvf"))));
    const TKX_ProfilField *amount = second->Profile().FindByName(QStringLiteral("Menge"));
    ASSERT_NE(amount, nullptr);
    // Field ids are counted per project: project 2 has the first ids of the ranges too.
    EXPECT_EQ(amount->MSPFieldID(), 188743767);
    EXPECT_EQ(Value(*second->GetActiveLayer()->GetRow(2)->GetFirstBar(), QStringLiteral("Menge")), QStringLiteral("12,5"));
}

// A profile file that was there before an import may be named by a saved plan: a second import of
// the project keeps it under its name, also when another profile file has the same columns.
TEST_F(MspExchangeTest, AnImportKeepsTheProfileFileItFindsThere)
{
    FillPlan();
    TKX_JetDatabase db = MspEmptyDatabase();
    TKX_MspExport(m_document, db).Write(otOverwriteProject, 1, QStringLiteral("Rohbau"));
    std::unique_ptr<TKX_BarDocument> first = ImportTarget();
    ASSERT_EQ(TKX_MspImport(*first, db).Run(), TKX_MspImport::Imported);
    const QString own = m_dir.filePath(QStringLiteral("MSP_Rohbau.kvf"));
    ASSERT_TRUE(QFileInfo::exists(own));
    // Another project's profile with the same columns, listed before it.
    QFile file(own);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray other = file.readAll();
    file.close();
    // A replace that finds nothing changes nothing and reports nothing. This check makes sure that
    // the copy really gets another profile name.
    ASSERT_TRUE(other.contains("Profil=MSP Rohbau\r\n"));
    other.replace("Profil=MSP Rohbau\r\n", "Profil=MSP Aaa\r\n");
    // "Aaa" sorts before "Rohbau", so a search by columns through the sorted files meets this
    // profile first and would take it if the existing file had no preference.
    QFile copy(m_dir.filePath(QStringLiteral("MSP_Aaa.kvf")));
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.write(other);
    // Closing writes out buffered data, so the import below reads a complete file.
    copy.close();

    std::unique_ptr<TKX_BarDocument> again = ImportTarget();
    TKX_MspImport importer(*again, db);
    ASSERT_EQ(importer.Run(), TKX_MspImport::Imported);
    // Here the project's file was there before the import, unlike the case where it has just been
    // created and may be removed in favour of an equal one.
    EXPECT_EQ(importer.ProfileFile(), QStringLiteral("MSP_Rohbau.kvf"));
    EXPECT_TRUE(QFileInfo::exists(own));
    EXPECT_EQ(again->Profile().ProfilName(), QStringLiteral("MSP Rohbau"));
    EXPECT_EQ(Value(*again->GetActiveLayer()->GetRow(2)->GetFirstBar(), QStringLiteral("Vorgang")), QStringLiteral("Baugrube"));
}

// Saved as a database while a filter hides a group's row (with its members) and a member of a
// group that shows: the hidden rows take no task, and every link read back from the file (by
// mdbtools' reader) joins the activities it joined in the plan, its ends named by their tasks'
// UIDs; a link with an end not exported is left out.
TEST_F(MspExchangeTest, UnderAFilterEveryLinkJoinsItsOwnActivities)
{
    // Row 1 stays empty. The filter keeps the "Rohbau" activities (and the group of one).
    struct Row {
        const char *name;
        int parent; // row of the group, 0: none
    };
    // The first entry lands in row 2 because row 1 is empty, so parent 2 means "Rohbau" and parent
    // 5 means "Ausbau". A group has to stand before its members, as its bar is fetched while they
    // are being made.
    const Row plan[] = {{"Rohbau", 0},  {"Rohbau Wände", 2}, {"Kran", 2}, {"Ausbau", 0},
                        {"Putz", 5},    {"Estrich", 5},      {"Rohbau Decke", 0}, {"Rohbau Dach", 0}};
    // Keyed by name, so the names must differ. The size also serves as a counter: each bar starts
    // 7 days after the one before, which puts them all on Mondays with free days in between.
    std::map<QString, TKX_BarNode *> bars;
    for (const Row &row : plan) {
        TKX_BarNode *bar = NewBar(Start(3, 4) + 7 * double(bars.size()), 2);
        SetValue(*bar, QStringLiteral("Vorgang"), QString::fromUtf8(row.name));
        if (row.parent != 0) {
            TKX_BarNode *group = Layer().GetRow(row.parent)->GetMainBar();
            ASSERT_TRUE(bar->SetParentBar(group));
            group->SetBarStyle(bkGroup);
        }
        bars[QString::fromUtf8(row.name)] = bar;
    }
    // A misspelt name throws in at() instead of adding a null bar to the map. The ASSERT ends only
    // the lambda, not the test.
    const auto link = [&bars](const char *from, const char *to, TKX_LinkType type) {
        TKX_LinkNode *made = TKX_LinkNode::Create(bars.at(QString::fromUtf8(from)), bars.at(QString::fromUtf8(to)), type, 0, true);
        ASSERT_NE(made, nullptr) << from << " > " << to;
    };
    link("Rohbau Wände", "Kran", ltEndStart);
    link("Rohbau Wände", "Rohbau Decke", ltEndStart);
    link("Putz", "Estrich", ltEndStart);
    link("Estrich", "Rohbau Dach", ltStartStart);
    link("Rohbau Decke", "Rohbau Dach", ltStartStart);
    link("Rohbau Wände", "Rohbau Dach", ltEndEnd);
    TKX_FilterFileList filters;
    filters.SetDocument(&m_document);
    TKX_FilterFile &filter = *filters.GetItem(filters.AddFilter(QStringLiteral("Rohbau"), QStringLiteral("ZIVIZAV.KVF")));
    // Four names contain the word and stay, in rows 2, 3, 8 and 9. Rows 4 to 7 do not match and
    // are hidden, while the empty row 1 remains visible.
    filter.AddField(QStringLiteral("Vorgang"), 0, false, fcOr, QStringLiteral("Rohbau"), foContains);
    filter.SetActive(true);
    QStringList hidden;
    for (int row = 1; row <= 9; ++row)
        if (!Layer().GetRow(row)->Visible())
            hidden << QString::number(row);
    ASSERT_EQ(hidden, (QStringList{"4", "5", "6", "7"})) << "the filter hides a member, and a group with its members";

    TKX_JetDatabase db = MspEmptyDatabase();
    TKX_MspExport(m_document, db).Write(otOverwriteProject, 1, QString());
    const QString file = m_dir.filePath(QStringLiteral("Rohbau.mdb"));
    QString error;
    // The way through a real file also covers what the writer and reader do with the columns,
    // which the checks on tables in memory cannot show.
    ASSERT_TRUE(TKX_WriteJetDatabase(file, db, &error)) << error.toStdString();
    TKX_JetDatabase back;
    ASSERT_TRUE(TKX_ReadJetDatabase(file, back, &error)) << error.toStdString();
    // UIDs and rows part company here: hidden rows are not counted, so row 8 has UID 4 and row 9
    // has UID 5, while TASK_ID keeps the row. A link that used row 8 as its UID would name no task
    // at all.
    EXPECT_EQ(MspxRows(back, "MSP_TASKS", {"TASK_UID", "TASK_ID", "TASK_NAME", "TASK_OUTLINE_LEVEL"}).mid(4),
              (QStringList{"2 2 Rohbau 1", QString::fromUtf8("3 3 Rohbau Wände 2"), "4 8 Rohbau Decke 1",
                           "5 9 Rohbau Dach 1"}));
    std::map<int, QString> names;
    for (const QString &task : MspxRows(back, "MSP_TASKS", {"TASK_UID", "TASK_NAME"}))
        names[task.section(u' ', 0, 0).toInt()] = task.section(u' ', 1);
    QStringList links;
    for (const QString &record : MspxRows(back, "MSP_LINKS", {"LINK_PRED_UID", "LINK_SUCC_UID", "LINK_TYPE"})) {
        const QStringList parts = record.split(u' ');
        const auto name = [&names](const QString &uid) {
            // A UID without a task is shown as such and not skipped, so a link that leads nowhere
            // makes the comparison fail with a readable text.
            const auto found = names.find(uid.toInt());
            return found == names.end() ? QStringLiteral("<UID %1>").arg(uid) : found->second;
        };
        links << name(parts.at(0)) + QStringLiteral(" > ") + name(parts.at(1)) + QLatin1Char(' ') + parts.at(2);
    }
    // Three of the six links remain. Those to "Kran", from "Putz" to "Estrich" and from "Estrich"
    // to "Rohbau Dach" each have at least one hidden end. The closing numbers are the database's
    // type codes: 1 for end-start, 3 for start-start and 0 for end-end.
    EXPECT_EQ(links, (QStringList{QString::fromUtf8("Rohbau Wände > Rohbau Decke 1"),
                                  QStringLiteral("Rohbau Decke > Rohbau Dach 3"),
                                  QString::fromUtf8("Rohbau Wände > Rohbau Dach 0")}));
}
