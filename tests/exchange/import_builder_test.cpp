#include "exchange/import_builder.h"

#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/calendar_row.h"
#include "document/plan/plan_header.h"
#include "document/scheduling/link_node.h"
#include "document/scheduling/link_node_list.h"
#include "exchange/gaeb90_reader.h"
#include "exchange/suva_reader.h"
#include "foundation/date_helpers.h"
#include "foundation/text_codec.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDate>
#include <QEvent>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <initializer_list>
#include <utility>

namespace
{

const QString kIbtSysData = QStringLiteral(KORVINA_SOURCE_DIR "/data/SysData");

// One GAEB record of 80 characters: the type, fields at their columns (from 1) and the number.
QByteArray IbtRecord(const char *type, std::initializer_list<std::pair<int, QByteArray>> fields, int number)
{
    QByteArray line(80, ' ');
    line.replace(0, 2, type);
    for (const auto &[column, text] : fields)
        line.replace(column - 1, text.size(), text);
    line.replace(74, 6, QByteArray::number(number).rightJustified(6, ' '));
    return line;
}

// A bill of two sections: 01 with the items 01010 (price 3000, 16 hours) and 01020 (price 500,
// no hours), and 02 with the item 02010 (price 1000, 24 hours).
QString IbtWriteBill(const QTemporaryDir &dir)
{
    QList<QByteArray> lines;
    auto add = [&lines](const char *type, std::initializer_list<std::pair<int, QByteArray>> fields) {
        lines << IbtRecord(type, fields, int(lines.size()) + 1);
    };
    add("00", {{11, "83"}, {72, "90"}});
    add("02", {{3, "Kleine Baustelle"}});
    auto item = [&add](const QByteArray &ordinal, const QByteArray &price, const QByteArray &hours) {
        add("21", {{3, ordinal}, {24, "00000001000"}, {35, "St"}});
        add("23", {{25, price}});
        if (!hours.isEmpty())
            add("30", {{3, hours}});
        add("25", {{3, "Position " + ordinal}});
    };
    add("11", {{3, "01"}});
    add("12", {{3, "Rohbau"}});
    item("01010", "000000300000", "0000160000");
    item("01020", "000000050000", QByteArray());
    add("11", {{3, "02"}});
    add("12", {{3, "Ausbau"}});
    item("02010", "000000100000", "0000240000");
    add("99", {{3, "000000450000"}});
    const QString path = dir.filePath(QStringLiteral("klein.d83"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    for (const QByteArray &line : lines)
        file.write(line + "\r\n");
    return path;
}

class ImportBuilderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_document.SetDataFolder(kIbtSysData + u'/');
        m_document.SetPlanHeader(&m_header);
        m_options.TargetFile = m_dir.filePath(QStringLiteral("Plan.kvd"));
        m_options.Start = QDateToDateTime(QDate(2027, 3, 1));
        m_options.End = QDateToDateTime(QDate(2027, 12, 31));
        m_options.CalendarFile = kIbtSysData + QStringLiteral("/D_BW.cal");
        m_options.ProfileFile = kIbtSysData + QStringLiteral("/PROJEKT.KVF");
        m_options.SettingFile = kIbtSysData + QStringLiteral("/BRENT.SET");
        m_options.StandardSettingFile = kIbtSysData + QStringLiteral("/BRENT.SET");
    }
    void TearDown() override { m_document.SetPlanHeader(nullptr); }

    // The bill read as the wizard reads it, with the cost per day of its rows set.
    void LoadBill(TGAEB_ImportItemList &items)
    {
        ASSERT_TRUE(items.OpenHeader(IbtWriteBill(m_dir)));
        ASSERT_TRUE(items.LoadItems(items.FileName));
        ASSERT_EQ(items.Count(), 5);
        // Items with hours take price / hours x 8 a day: 3000 / 16 h -> 1500 (2 days), 1000 / 24 h
        // -> 333.33 (3 days); 01020 is set to 200 a day: 2.5 days, kept as 2.
        items.GetItem(1)->SetCostPerDay(1500);
        items.GetItem(2)->SetCostPerDay(200);
        items.GetItem(4)->SetCostPerDay(1000.0 / 24 * 8);
    }

    TKX_BarNode *Bar(int row) const
    {
        TKX_CalendarRow *found = m_document.Layers().GetItem(0)->GetRow(row);
        return found ? found->GetMainBar() : nullptr;
    }

    QTemporaryDir m_dir;
    TKX_BarDocument m_document;
    TKX_PlanHeader m_header;
    TKX_ImportOptions m_options;
};

} // namespace

TEST(ImportBuilderDates, TheFrameEndsAtTheMonthEndTenYearsOn)
{
    const struct {
        QDate start, frameEnd, monthEnd;
    } cases[] = {
        {QDate(2027, 3, 1), QDate(2037, 2, 28), QDate(2027, 3, 31)},
        {QDate(2024, 2, 15), QDate(2034, 2, 28), QDate(2024, 2, 29)},
        {QDate(2027, 12, 31), QDate(2037, 12, 31), QDate(2027, 12, 31)},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(DateTimeToQDate(TKX_ImportBuilder::FrameEnd(QDateToDateTime(c.start))), c.frameEnd) << c.start.toString().toStdString();
        EXPECT_EQ(DateTimeToQDate(TKX_ImportBuilder::MonthEnd(QDateToDateTime(c.start))), c.monthEnd);
        EXPECT_EQ(DateTimeToQDate(TKX_ImportBuilder::MonthStart(QDateToDateTime(c.start))),
                  QDate(c.start.year(), c.start.month(), 1));
    }
}

// A missing settings profile, or one that lacks keys, gives way to the shipped standard
// settings; where neither has a key the layer keeps what it had. No layer ends up disabled, 0
// high and black because a file was missing.
TEST_F(ImportBuilderTest, LayerPresetsFallBackToTheStandardSettings)
{
    const QString partial = m_dir.filePath(QStringLiteral("TEIL.SET"));
    ASSERT_TRUE(WriteTextFileLines(partial, {QStringLiteral("[WorkingLayer]"), QStringLiteral("BarHeight=30"),
                                             QStringLiteral("ColStandardbalken=65280")}));
    TKX_BarDocument fresh;
    const TKX_CalendarLayer &untouched = *fresh.Layers().GetItem(0);
    const struct {
        const char *name;
        QString chosen, standard;
        bool enabled;
        int barHeight, rowHeight, color, group, standardBar;
    } cases[] = {
        {"missing", m_dir.filePath(QStringLiteral("FEHLT.SET")), m_options.StandardSettingFile, true, 12, 22, 16777215,
         255, 16711680},
        {"partial", partial, m_options.StandardSettingFile, true, 30, 22, 16777215, 255, 65280},
        {"none", QString(), QString(), untouched.Enabled, untouched.ActBarHeight(), untouched.ActRowHeight(),
         int(untouched.Color()), int(untouched.ColSammelbalken), int(untouched.ColStandardbalken)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TKX_BarDocument document;
        TKX_PlanHeader header;
        document.SetPlanHeader(&header);
        TKX_ImportBuilder(document, header).ApplyLayerSettings(c.chosen, c.standard);
        const TKX_CalendarLayer &layer = *document.Layers().GetItem(0);
        EXPECT_EQ(layer.Enabled, c.enabled);
        EXPECT_EQ(layer.ActBarHeight(), c.barHeight);
        EXPECT_EQ(layer.ActRowHeight(), c.rowHeight);
        EXPECT_EQ(int(layer.Color()), c.color);
        EXPECT_EQ(int(layer.ColSammelbalken), c.group);
        EXPECT_EQ(int(layer.ColStandardbalken), c.standardBar);
        document.SetPlanHeader(nullptr);
    }
}

// With links asked for, each standard bar links to the next bar; group bars and the last bar get
// none, and the chain moves each successor behind its predecessor.
TEST_F(ImportBuilderTest, LinksJoinEachStandardBarToTheNext)
{
    TGAEB_ImportItemList items;
    LoadBill(items);
    m_options.CreateLinks = true;
    TKX_ImportBuilder builder(m_document, m_header);
    builder.SetUpPlan(m_options);
    const TKX_ImportResult result = builder.BuildFromGAEB(items, m_options);
    ASSERT_TRUE(result.Saved) << result.Error.toStdString();
    EXPECT_EQ(result.Bars, 5);
    EXPECT_EQ(result.Problems, QStringList());
    const int days[] = {0, 2, 2, 0, 3};
    for (int row = 2; row <= 5; ++row)
        if (days[row - 1] > 0) {
            EXPECT_EQ(Bar(row)->Duration, days[row - 1]) << row;
        }
    EXPECT_EQ(Bar(1)->Kind, bkGroup);
    EXPECT_EQ(Bar(4)->Kind, bkGroup);
    std::vector<std::pair<int, int>> links;
    for (int i = 0; i < m_document.Links().Count(); ++i) {
        const TKX_LinkNode *link = m_document.Links().GetItem(i);
        links.emplace_back(link->FromBar->Row, link->ToBar->Row);
        EXPECT_EQ(link->LinkType, ltEndStart);
    }
    EXPECT_EQ(links, (std::vector<std::pair<int, int>>{{2, 3}, {3, 4}}));
    // 01020 starts the working day after 01010 ends (Monday + 2 days: Wednesday).
    EXPECT_EQ(DateTimeToQDate(Bar(2)->StartDate), QDate(2027, 3, 1));
    EXPECT_EQ(DateTimeToQDate(Bar(3)->StartDate), QDate(2027, 3, 3));
    EXPECT_TRUE(QFileInfo::exists(m_options.TargetFile));
}

// A cancelled build and a build whose file cannot be written leave no plan file and say so.
TEST_F(ImportBuilderTest, ACancelledOrUnwritableBuildLeavesNoFile)
{
    TGAEB_ImportItemList items;
    LoadBill(items);
    {
        TKX_ImportBuilder builder(m_document, m_header);
        builder.SetUpPlan(m_options);
        int asked = 0;
        builder.Cancelled = [&asked] { return ++asked > 3; };
        const TKX_ImportResult result = builder.BuildFromGAEB(items, m_options);
        EXPECT_TRUE(result.Cancelled);
        EXPECT_FALSE(result.Saved);
        EXPECT_EQ(result.Bars, 2);
        EXPECT_FALSE(QFileInfo::exists(m_options.TargetFile));
    }
    TKX_BarDocument document;
    TKX_PlanHeader header;
    document.SetDataFolder(kIbtSysData + u'/');
    document.SetPlanHeader(&header);
    m_options.TargetFile = m_dir.filePath(QStringLiteral("fehlt/Plan.kvd"));
    TKX_ImportBuilder builder(document, header);
    builder.SetUpPlan(m_options);
    const TKX_ImportResult result = builder.BuildFromGAEB(items, m_options);
    EXPECT_FALSE(result.Saved);
    EXPECT_EQ(result.Error, QStringLiteral("Die Datei <%1> konnte nicht geschrieben werden.").arg(m_options.TargetFile));
    EXPECT_FALSE(QFileInfo::exists(m_options.TargetFile));
    document.SetPlanHeader(nullptr);
}

namespace
{

// Counts the user events it is sent.
class IbtEventCounter : public QObject
{
public:
    int Delivered = 0;
    bool event(QEvent *e) override
    {
        if (e->type() != QEvent::User)
            return QObject::event(e);
        ++Delivered;
        return true;
    }
};

} // namespace

// Reading a bill and a measures file and building plans of them run no event loop: an event
// posted before still waits afterwards. Each step asks its caller's callbacks instead (once per
// item, and the build once before it starts), which is where the wizard shows progress and
// takes the cancel button.
TEST_F(ImportBuilderTest, ReadingAndBuildingLeaveTheEventLoopToTheCaller)
{
    IbtEventCounter counter;
    QCoreApplication::postEvent(&counter, new QEvent(QEvent::User));

    TGAEB_ImportItemList bill;
    int lines = 0;
    bill.OnProgress = [&lines](int) { ++lines; };
    LoadBill(bill);
    EXPECT_GT(lines, 0);

    TKX_SUVAImportItemList measures;
    const QString file = m_dir.filePath(QStringLiteral("massn.txt"));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("A1;Geruest;Pruefen;4;5;6;7;\r\nB2;Dach;Sichern;;;;;\r\n");
    }
    measures.SetExportFile(file);
    int read = 0;
    measures.OnProgress = [&read](int) { ++read; };
    measures.LoadItems();
    ASSERT_EQ(measures.Count(), 2);
    EXPECT_EQ(read, 2);

    TKX_ImportBuilder builder(m_document, m_header);
    builder.SetUpPlan(m_options);
    int asked = 0;
    builder.Cancelled = [&asked] {
        ++asked;
        return false;
    };
    EXPECT_TRUE(builder.BuildFromGAEB(bill, m_options).Saved);
    EXPECT_EQ(asked, 1 + 5) << "before the build and before each of the five items";

    TKX_BarDocument document;
    TKX_PlanHeader header;
    document.SetDataFolder(kIbtSysData + u'/');
    document.SetPlanHeader(&header);
    m_options.TargetFile = m_dir.filePath(QStringLiteral("Massnahmen.kvd"));
    TKX_ImportBuilder measuresBuilder(document, header);
    measuresBuilder.SetUpPlan(m_options);
    asked = 0;
    measuresBuilder.Cancelled = [&asked] {
        ++asked;
        return false;
    };
    const TKX_ImportResult built = measuresBuilder.BuildFromSUVA(measures, m_options);
    document.SetPlanHeader(nullptr);
    EXPECT_EQ(built.Bars, 2);
    EXPECT_EQ(asked, 1 + 2);

    EXPECT_EQ(counter.Delivered, 0) << "no step ran the event loop";
    QCoreApplication::sendPostedEvents(&counter, QEvent::User);
    EXPECT_EQ(counter.Delivered, 1);
}
