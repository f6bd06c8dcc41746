#include "document/planfile/plan_file_reader.h"
#include "document/planfile/plan_file_writer.h"
#include "plan_file_fixture.h"

#include "document/bars/bar_node.h"
#include "document/bars/calendar_field.h"
#include "document/bars/calendar_field_list.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/calendar_row.h"
#include "document/plan/loading_error.h"
#include "document/profiles/profil_def.h"
#include "document/profiles/profil_field.h"
#include "foundation/clock.h"
#include "foundation/date_helpers.h"
#include "plan_reading_seam.h"

#include <gtest/gtest.h>

using namespace planfiletest;

// The column values of a bar section set the bar's numbers, dates and texts by the columns'
// link kinds; a text that is no number or time where one is needed is reported with the row,
// key and value and not applied. Every plan is read on one thread and on workers, which must
// give the same plan and the same loading errors in the same order.
namespace
{

const QString kColumnKeysType = QString::fromLatin1(kPlanType);

// Serials and edit dates taken from the clock are the same in every read.
class ColumnKeysClock : public TKX_Clock
{
public:
    TDateTime Now() const override { return 45800.5; }
};

// The fixture's five columns (Spalte1 to Spalte5: activity, start, end, duration, free text),
// then one column of each of these link kinds.
std::unique_ptr<TKX_BarDocument> ColumnDocument()
{
    auto document = NewDocument();
    AddColumn(*document, "Kosten", blkCosts);                 // Spalte6
    AddColumn(*document, "Abgerechnet", blkSettledAmount);    // Spalte7
    AddColumn(*document, "Abgerechnet %", blkSettledPercent); // Spalte8
    AddColumn(*document, "Koordination", blkCoordination);    // Spalte9
    AddColumn(*document, "Startzeit", blkStartTime);          // Spalte10
    AddColumn(*document, "Erledigt %", blkDonePercent);       // Spalte11
    AddColumn(*document, "Wegstart", blkWayStart);            // Spalte12
    AddColumn(*document, "Ist-Start", blkActualStart);        // Spalte13
    return document;
}

// A plan whose row n holds the bar of the n-th section's lines (after its kind).
QByteArray PlanOf(const std::vector<QByteArray> &sections)
{
    QByteArray plan =
        "[System]\r\nType=Brentwick Korvina\r\nVersion=3.0\r\n\r\n"
        "[Projektkopf]\r\nShortDateFormat=dd.MM.yyyy\r\nDTDatumVon=45717\r\nDTDatumBis=45838\r\n"
        "ZeilenZehler=" +
        QByteArray::number(qsizetype(sections.size()) + 2) + "\r\n\r\n[Layer0]\r\nName=Soll\r\n\r\n";
    for (std::size_t i = 0; i < sections.size(); ++i)
        plan +=
            "[Item" + QByteArray::number(qulonglong(i + 1)) + "_0]\r\nBalkenTyp=0\r\n" + sections[i] + "\r\n";
    return plan;
}

struct ColumnKeysRead {
    std::unique_ptr<TKX_BarDocument> document;
    QStringList errors;
    QByteArray saved;
    qsizetype barsApart = 0;
};

// workers < 0: the reading thread alone; batchLines 1 gives every section a batch of its own.
ColumnKeysRead ReadColumnKeysPlan(const QByteArray &plan, int workers, int batchLines = 1)
{
    ColumnKeysClock clock;
    TKX_ClockScope scope(&clock);
    ColumnKeysRead read;
    read.document = ColumnDocument();
    {
        TKX_PlanFileReader reader(*read.document);
        TKX_PlanReadingSeam::SetReadingThreads(reader, workers, 0, batchLines);
        reader.ReadPlanBytes(plan);
        read.barsApart = TKX_PlanReadingSeam::BarsReadApart(reader);
    }
    for (int i = 0; i < read.document->LoadingErrors().Count(); ++i)
        read.errors << read.document->LoadingErrors().GetItem(i)->Text;
    read.saved = TKX_PlanFileWriter(*read.document).WritePlanBytes(kColumnKeysType, false);
    return read;
}

// The plan read on one thread, and on workers in a few ways, each giving the same plan and
// errors; answers the reads, the one-thread read first.
std::vector<ColumnKeysRead> ReadEveryWay(const QByteArray &plan)
{
    std::vector<ColumnKeysRead> reads;
    reads.push_back(ReadColumnKeysPlan(plan, -1));
    EXPECT_EQ(reads.front().barsApart, 0);
    for (const auto &[workers, batchLines] : {std::pair{3, 1}, std::pair{2, 7}, std::pair{1, 1000}}) {
        reads.push_back(ReadColumnKeysPlan(plan, workers, batchLines));
        const ColumnKeysRead &read = reads.back();
        EXPECT_EQ(read.errors, reads.front().errors) << workers << " workers, batch " << batchLines;
        EXPECT_TRUE(read.saved == reads.front().saved) << workers << " workers, batch " << batchLines;
    }
    return reads;
}

const TKX_BarNode &BarOfRow(const TKX_BarDocument &document, int row)
{
    return *document.Layers().GetItem(0)->GetRow(row)->GetMainBar();
}

QString StoredValue(const TKX_BarNode &bar, int column)
{
    return bar.FieldValues().FindByName(QStringLiteral("Spalte%1").arg(column))->Value();
}

QString ColumnError(int row, int column, const char *value)
{
    return QStringLiteral("SPALTE;ROW=%1;ITEM=Spalte%2;VALUE=").arg(row).arg(column) +
           QString::fromLatin1(value);
}

} // namespace

TEST(PlanFileColumnKeysTest, LinkKindsSetTheBarOrReportTheValue)
{
    struct Case {
        const char *what;
        QByteArray lines;
        double TKX_BarNode::*number; // the bar's number the values set
        double expected;
        int errorColumn;   // the column a loading error names, or 0
        const char *error; // the value it names
    } cases[] = {
        {"costs", "Spalte6=1250,5\r\n", &TKX_BarNode::Costs, 1250.5, 0, nullptr},
        {"costs written under another locale", "Spalte6=99.25\r\n", &TKX_BarNode::Costs, 99.25, 0, nullptr},
        {"costs with their font tag", "Spalte6=80{FONT ;Tahoma;9;0;}\r\n", &TKX_BarNode::Costs, 80, 0,
         nullptr},
        {"costs that are no number", "Spalte6=zwoelf\r\n", &TKX_BarNode::Costs, 0, 6, "zwoelf"},
        {"costs with a letter after the digits", "Spalte6=12x{FONT ;Arial;8;0;}\r\n", &TKX_BarNode::Costs, 0,
         6, "12x{FONT ;Arial;8;0;}"},
        {"settled amount works out the percent", "Spalte6=200\r\nSpalte7=50\r\n",
         &TKX_BarNode::SettledPercent, 25, 0, nullptr},
        {"settled percent works out the amount", "Spalte6=200\r\nSpalte8=25\r\n", &TKX_BarNode::SettledAmount,
         50, 0, nullptr},
        {"costs work out the percent of the amount", "Spalte7=30\r\nSpalte6=120\r\n",
         &TKX_BarNode::SettledPercent, 25, 0, nullptr},
        {"empty settled amount is 0", "Spalte6=200\r\nSpalte7=50\r\nSpalte7=\r\n",
         &TKX_BarNode::SettledAmount, 0, 0, nullptr},
        {"settled amount that is no number", "Spalte6=200\r\nSpalte7=50\r\nSpalte7=viel\r\n",
         &TKX_BarNode::SettledAmount, 50, 7, "viel"},
        {"settled percent that is no number", "Spalte8=halb\r\n", &TKX_BarNode::SettledPercent, 0, 8, "halb"},
        {"done percent", "Spalte11=37,5\r\n", &TKX_BarNode::DonePercent, 37.5, 0, nullptr},
        {"empty done percent", "Spalte11=20\r\nSpalte11=\r\n", &TKX_BarNode::DonePercent, 0, 0, nullptr},
        {"done percent that is no number", "Spalte11=20\r\nSpalte11=fast\r\n", &TKX_BarNode::DonePercent, 20,
         11, "fast"},
        {"start time", "Spalte2=04.03.2025\r\nSpalte10=09:30\r\n", &TKX_BarNode::StartDate, 45720 + 9.5 / 24,
         0, nullptr},
        {"empty start time", "Spalte2=04.03.2025\r\nSpalte10=\r\n", &TKX_BarNode::StartDate, 45720, 0,
         nullptr},
        {"start time that is no time", "Spalte2=04.03.2025\r\nSpalte10=morgens\r\n", &TKX_BarNode::StartDate,
         45720, 10, "morgens"},
        {"way start of a bar without time-space item", "Spalte12=12,5\r\n", &TKX_BarNode::Costs, 0, 0,
         nullptr},
        {"actual start that is no date", "Spalte13=bald\r\n", &TKX_BarNode::ActualStart, 0, 0, nullptr},
    };
    std::vector<QByteArray> sections;
    QStringList errors;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case &c = cases[i];
        sections.push_back(c.lines + (c.lines.contains("Spalte2=") ? "" : "DTBalkenVom=45720\r\n") +
                           "DTBalkenBis=45725\r\n");
        if (c.error)
            errors << ColumnError(int(i + 1), c.errorColumn, c.error);
    }
    // An error of a value comes before that of a date which the section names after it.
    const int last = int(std::size(cases)) + 1;
    sections.push_back("Spalte6=teuer\r\nDTBalkenVom=45700\r\nDTBalkenBis=45725\r\n");
    errors << ColumnError(last, 6, "teuer")
           << QStringLiteral("BARNODE;STARTDATUM;ROW=%1;DATUMSTART=%2").arg(last).arg(FormatDateLocal(45700));
    const std::vector<ColumnKeysRead> reads = ReadEveryWay(PlanOf(sections));
    for (const ColumnKeysRead &read : reads) {
        EXPECT_EQ(read.errors, errors);
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            const Case &c = cases[i];
            SCOPED_TRACE(c.what);
            EXPECT_DOUBLE_EQ(BarOfRow(*read.document, int(i + 1)).*c.number, c.expected);
        }
        // A value that sets no number of the bar keeps its text.
        const TKX_BarNode &way = BarOfRow(*read.document, 18);
        EXPECT_EQ(StoredValue(way, 12).toStdString(), "12,5{FONT ;Arial;8;0;}");
        EXPECT_DOUBLE_EQ(BarOfRow(*read.document, last).Costs, 0);
    }
    EXPECT_GT(reads.back().barsApart, qsizetype(std::size(cases)) / 2);
}

TEST(PlanFileColumnKeysTest, CoordinationValueSetsTheTextWhenNotEmpty)
{
    const std::vector<ColumnKeysRead> reads =
        ReadEveryWay(PlanOf({"Spalte9=Holzbau Meier{FONT ;Tahoma;9;0;}\r\n",
                             "Spalte9=\r\nBalkenKoordination=Alt\r\n", "Spalte9=\r\n"}));
    for (const ColumnKeysRead &read : reads) {
        EXPECT_TRUE(read.errors.isEmpty());
        const TKX_BarNode &named = BarOfRow(*read.document, 1);
        EXPECT_EQ(named.CoordinationText(), QStringLiteral("Holzbau Meier"));
        EXPECT_EQ(StoredValue(named, 9), QStringLiteral("Holzbau Meier{FONT ;Tahoma;9;0;}"));
        EXPECT_EQ(BarOfRow(*read.document, 2).CoordinationText(), QStringLiteral("Alt"));
        EXPECT_EQ(BarOfRow(*read.document, 3).CoordinationText(), QString());
    }
}

// Only a text that begins with the RTF start is formatted text. In a text column it makes the
// column a formatted-text column for the bars after it; bars before it keep their plain values.
TEST(PlanFileColumnKeysTest, FormattedTextMakesATextColumnFormatted)
{
    std::vector<QByteArray> sections;
    for (int row = 1; row <= 30; ++row) {
        const QByteArray value = row == 3 ? "Ortfeuerwehr"
                                 : row == 12
                                     ? "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil Arial;}}|\\f0\\fs16 Fett\\par|}"
                                     : "Wert " + QByteArray::number(row);
        sections.push_back("Spalte5=" + value + "\r\nDTBalkenVom=45720\r\nDTBalkenBis=45725\r\n");
    }
    const std::vector<ColumnKeysRead> reads = ReadEveryWay(PlanOf(sections));
    for (const ColumnKeysRead &read : reads) {
        const TKX_ProfilField *column = read.document->Profile().GetField(4);
        ASSERT_EQ(column->IntName(), QStringLiteral("Spalte5"));
        EXPECT_EQ(column->DataType(), 6);
        for (int row = 1; row <= 30; ++row) {
            SCOPED_TRACE(row);
            const TKX_CalendarField &value =
                *BarOfRow(*read.document, row).FieldValues().FindByName(QStringLiteral("Spalte5"));
            EXPECT_EQ(value.DataType(), row < 12 ? 0 : 6);
            EXPECT_EQ(value.PlainText(), row == 3    ? QStringLiteral("Ortfeuerwehr")
                                         : row == 12 ? QStringLiteral("Fett")
                                                     : QStringLiteral("Wert %1").arg(row));
        }
    }
    // The workers go on with the bars after the one that changed the column.
    EXPECT_GT(reads[1].barsApart, 18);
}

// A plan as this program writes it reads back to the same bytes, the texts of its cost columns
// included, whatever the setters make of the numbers while it is read.
TEST(PlanFileColumnKeysTest, WrittenPlanReadsBackAsWritten)
{
    const QByteArray plan = PlanOf({
        "Spalte6=300{FONT ;Arial;8;0;}\r\nSpalte7=100{FONT ;Arial;8;0;}\r\nSpalte8=33,3333333333333{FONT "
        ";Arial;8;0;}\r\n"
        "Spalte9=Statik{FONT ;Arial;8;0;}\r\nSpalte11=50{FONT "
        ";Arial;8;0;}\r\nDTBalkenVom=45720\r\nDTBalkenBis=45725\r\n"
        "BalkenKosten=300\r\nBalkenAbgerechnet=100\r\n",
        "Spalte6=0{FONT ;Arial;0;0;}\r\nSpalte7=0{FONT ;Arial;0;0;}\r\nSpalte8=0{FONT ;Arial;0;0;}\r\n"
        "DTBalkenVom=45721\r\nDTBalkenBis=45722\r\n",
        "Spalte8=40{FONT ;Arial;8;0;}\r\nSpalte6=\r\nDTBalkenVom=45721\r\nDTBalkenBis=45722\r\n",
    });
    const QByteArray written = ReadColumnKeysPlan(plan, -1).saved;
    ASSERT_TRUE(written.contains("Spalte8=33,3333333333333{FONT ;Arial;8;0;}\r\n"));
    ASSERT_TRUE(written.contains("Spalte6=0{FONT ;Arial;0;0;}\r\n"));
    ASSERT_TRUE(written.contains("Spalte8=40{FONT ;Arial;8;0;}\r\n"));
    for (const ColumnKeysRead &read : ReadEveryWay(written)) {
        EXPECT_TRUE(read.errors.isEmpty());
        EXPECT_TRUE(read.saved == written);
        EXPECT_DOUBLE_EQ(BarOfRow(*read.document, 1).SettledAmount, 100);
    }
}
