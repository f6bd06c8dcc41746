/*
 * Builds a plan of one group bar and eighty ordinary bars and writes it in two ways: as chunks
 * that can reuse slices held in a cache, and as one uncached byte array that serves as the
 * reference. The first test changes one bar step by step, taking chunks before and after each
 * change, and compares the joined chunks, the buffers and the bar's own section. The second test
 * fixes the full key order of a section for both ways of writing. Both find a bar's section by its
 * row number in the written text.
 */
#include "../support/link_test_fixture.h"
#include "../support/test_columns.h"
#include "document/bars/calendar_field.h"
#include "document/bars/calendar_field_list.h"
#include "document/planfile/plan_file_writer.h"
#include "document/undo/plan_snapshot_writer.h"
#include "document/planfile/plan_storage.h"
#include "document/undo/kept_snapshots.h"
#include "platform/work_pool.h"

#include <QTextCursor>
#include <QTextDocument>

#include <functional>
#include <vector>

// Every field a bar's section is written of, changed on its own, gives the bar's slice of the
// next undo snapshot anew: the snapshot is the plan written whole, and the bar's slice is not
// the one kept from before. The keys each field is written under are listed here from the file
// format, independently of the writer's table, so that a field left out of the table fails.
class BarSectionFieldsTest : public LinkFixture
{
protected:
    BarSectionFieldsTest()
    {
        // The order of the columns matters to the expected keys: Firma stands second and is looked
        // for as Spalte2, Abgerechnet stands fourth and is looked for as Spalte4.
        AddTestColumns(m_document, {{"Vorgang", 13}, {"Firma", 0}, {"Kosten", 5}, {"Abgerechnet", 7}});
        m_document.ComputerName = QStringLiteral("BAU-PC1");
        m_document.SetProjectStart(Day(3, 1));
        m_document.SetProjectEnd(Day(6, 28));
        m_group = NewBar(Start(3, 4), 1);
        for (int i = 0; i < 80; ++i) {
            TKX_BarNode *bar = NewBar(Start(3, 4 + i % 30), 1 + i % 3);
            bar->SetActivityText(QStringLiteral("Vorgang %1").arg(i));
        }
        m_group->SetBarStyle(bkGroup);
        m_document.Recalculate(true);
    }

    // The writer lives for one call only, so whatever is reused between two snapshots has to come
    // through m_cache. A test must therefore go through this method for both the snapshot before
    // and the one after a change.
    QList<QByteArray> Chunks()
    {
        TKX_PlanSnapshotWriter writer(m_document);
        writer.SetPool(m_pool);
        return writer.WritePlanChunks(QString::fromLatin1(TKX_PlanStorage::kUndoType), m_cache);
    }
    // Takes no cache, so a stale slice cannot reach these bytes. That makes them the reference for
    // the joined chunks; both sides must ask for the same storage type to be comparable.
    QByteArray WholePlan()
    {
        return TKX_PlanFileWriter(m_document).WritePlanBytes(QString::fromLatin1(TKX_PlanStorage::kUndoType), false);
    }
    // The section of the bar of that row in the bytes (up to its empty line).
    static QByteArray Section(const QByteArray &bytes, int row)
    {
        // The "_0]" after the number keeps row 4 from matching the header of row 40.
        const QByteArray header = "[Item" + QByteArray::number(row) + "_0]\r\n";
        const qsizetype from = bytes.indexOf(header);
        if (from < 0)
            return QByteArray();
        // The + 2 keeps the line break of the last key line and leaves out the empty line. With
        // the header at 100 and the double break found at 160, 62 bytes are taken, up to 162.
        return bytes.mid(from, bytes.indexOf("\r\n\r\n", from) + 2 - from);
    }
    // The chunk that holds the bar's section.
    static qsizetype ChunkOf(const QList<QByteArray> &chunks, int row)
    {
        const QByteArray header = "[Item" + QByteArray::number(row) + "_0]\r\n";
        for (qsizetype i = 0; i < chunks.size(); ++i)
            if (chunks[i].contains(header))
                return i;
        // Callers have to check for -1 before they index the chunks with the result.
        return -1;
    }
    static QStringList KeysOf(const QByteArray &section)
    {
        QStringList keys;
        for (const QByteArray &line : section.split('\n')) {
            // The header line and blank rests have no '=' and drop out, as would a line with
            // nothing before it. Splitting at '\n' leaves the '\r' at the end of the value, so it
            // never gets into a key.
            const qsizetype eq = line.indexOf('=');
            if (eq > 0)
                keys.append(QString::fromLatin1(line.left(eq)));
        }
        return keys;
    }

    TKX_WorkPool m_pool{2};
    // Shared by all Chunks() calls of one test; GoogleTest builds a new fixture for each test, so
    // the next one starts with an empty cache.
    TKX_PlanSnapshotCache m_cache;
    TKX_BarNode *m_group = nullptr;
};

TEST_F(BarSectionFieldsTest, EveryWrittenFieldChangedAloneGivesTheBarsSliceAnew)
{
    TKX_BarNode &bar = *Bars().GetItem(40);
    TKX_BarNode &other = *Bars().GetItem(60);
    const int row = bar.Row;
    struct Case {
        const char *field;
        // The keys the field is written under.
        std::vector<const char *> keys;
        std::function<void()> change;
    };
    // The changes are made on the same bar and not taken back, so they add up in this order: the
    // bar gets its parent before WriteParent is turned off. That case lists no keys, so only the
    // changed section speaks for it. Dates count in days, which makes 1.0 / 24 one hour. A failing
    // ASSERT inside a change leaves only that lambda, not the test.
    const std::vector<Case> cases{
        {"a column value", {"Spalte2"}, [&] { bar.FieldValues().FindByDisplayName(QStringLiteral("Firma"))->SetValue(QStringLiteral("Firma Neu")); }},
        {"colour", {"BalkenFarbe"}, [&] { bar.SetColor(0x123456); }},
        {"pattern", {"BalkenMuster"}, [&] { bar.SetBrushStyle(bsCross); }},
        {"start", {"DTBalkenVom", "BalkenVom", "DTBalkenTimeVom", "BalkenTimeVom"}, [&] { bar.StartDate -= 1; }},
        {"end", {"DTBalkenBis", "BalkenBis", "DTBalkenTimeBis", "BalkenTimeBis"}, [&] { bar.EndDate += 1.0 / 24; }},
        {"duration", {"BalkenDauer"}, [&] { bar.Duration = 9; }},
        {"minutes", {"BalkenDauerMin"}, [&] { bar.DurationMinutes = 4321; }},
        {"duration type", {"BalkenDauerTyp"}, [&] { bar.DurationType = TKX_DurationType(1); }},
        {"actual start", {"DTBalkenIstStart", "BalkenIstStart"}, [&] { bar.ActualStart = Day(3, 5); }},
        {"forecast end", {"DTBalkenIstEnde", "BalkenIstEnde"}, [&] { bar.ForecastEnd = Day(3, 20); }},
        {"report date", {"DTBalkenIstRueck", "BalkenIstRueck"}, [&] { bar.ReportDate = Day(3, 15); }},
        {"done percent", {"BalkenIstErledigt"}, [&] { bar.DonePercent = 42.5; }},
        {"parent", {"SammelBalken"}, [&] { ASSERT_TRUE(bar.SetParentBar(m_group)); }},
        {"parent written", {}, [&] { bar.WriteParent = false; }},
        {"kind", {"BalkenTyp"}, [&] { bar.Kind = bkMilestone; }},
        {"expanded", {"BalkenAusg"}, [&] { bar.Expand = false; }},
        {"expanded before", {"BalkenOldAusg"}, [&] { bar.OldExpand = false; }},
        {"visible", {"BalkenSicht"}, [&] { bar.Visible = false; }},
        {"hidden", {"BalkenVerst"}, [&] { bar.Hide = true; }},
        {"level", {"BalkenEbene"}, [&] { bar.Level = 3; }},
        {"costs", {"BalkenKosten"}, [&] { bar.Costs = 99.5; }},
        {"settled amount", {"BalkenAbgerechnet"}, [&] { bar.SettledAmount = 12.25; }},
        {"row height", {"ZeileHoch"}, [&] { Layer().SetRowHeightAt(row, 44); }},
        {"serial", {"Serial"}, [&] { bar.SetSerial(bar.Serial() + 1); }},
        {"currency", {"BalkenCurrency"}, [&] { bar.Currency = QStringLiteral("CHF"); }},
        {"coordination", {"BalkenKoordination"}, [&] { bar.SetCoordination(QStringLiteral("K1")); }},
        {"safety relevant", {"BalkenSIGERelevant"}, [&] { bar.SiGeRelevant = true; }},
        {"formatted text height", {"BalkenHightRTF"}, [&] { bar.SetRtfHeight(33); }},
        {"counterparts", {"BalkenKinderRow", "BalkenKinderLayer"}, [&] { bar.EditCounterparts().push_back(&other); }},
        {"own row height", {"VisPLayForHe"}, [&] { bar.RowHeight = 27; }},
        {"safety parent", {"BalkenSIGEParent"}, [&] { bar.SetSiGeParent(&other); }},
        {"base parent", {"BalkenULParent"}, [&] { bar.SetUnterlageParent(&other); }},
        {"activity", {"BalkenNotRTFValue"}, [&] { bar.SetActivityText(QStringLiteral("Rohbau")); }},
        {"fixed milestone", {"BalkenFixedMileStone"}, [&] { bar.FixedMilestone = true; }},
        {"style", {"BalkenStilSerial"}, [&] { bar.SetStyleSerial(77); }},
        {"kept keys", {"FREMD"}, [&] { bar.AddForeignKey(QStringLiteral("FREMD=1")); }},
        {"settled percent (in its column)", {"Spalte4"}, [&] { bar.SettledPercent = 30; }},
    };
    // Fills the cache, so that even the first case starts from a snapshot taken with slices
    // already kept.
    Chunks();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field);
        // Taken anew for each case, so that a difference found below comes from this case's change
        // and not from an earlier one.
        const QList<QByteArray> before = Chunks();
        const qsizetype at = ChunkOf(before, row);
        ASSERT_GE(at, 0);
        const QByteArray sectionBefore = Section(before[at], row);
        c.change();
        const QList<QByteArray> after = Chunks();
        // A slice wrongly kept after the change would still carry the old value and show up here
        // as a difference from the uncached bytes.
        EXPECT_EQ(TKX_KeptSnapshots::Joined(after), WholePlan());
        // Has to hold before the next lines compare the chunks at the same index; otherwise they
        // would set different parts of the plan against each other.
        ASSERT_EQ(ChunkOf(after, row), at);
        // Compares addresses, not contents: a reused QByteArray shares its data pointer. The list
        // before is still alive and holds the old buffer, so a newly written chunk cannot happen
        // to get the same address.
        EXPECT_NE(after[at].constData(), before[at].constData());
        // A chunk can hold the sections of several bars, so a new buffer alone does not prove that
        // this bar's bytes changed.
        EXPECT_NE(Section(after[at], row), sectionBefore);
        const QStringList keys = KeysOf(Section(after[at], row));
        // Looks only for presence; the order of the keys is left to the test below.
        for (const char *key : c.keys)
            EXPECT_TRUE(keys.contains(QString::fromLatin1(key))) << key;
    }
}

// The section of a bar with every field set holds the keys of the file format in their order.
TEST_F(BarSectionFieldsTest, ABarWithEveryFieldSetIsWrittenWithEveryKeyInOrder)
{
    TKX_BarNode &bar = *Bars().GetItem(40);
    TKX_BarNode &other = *Bars().GetItem(60);
    // Only some fields are set here. Others, such as the costs and the done percentage, keep the
    // values they have and are still expected with their keys.
    ASSERT_TRUE(bar.SetParentBar(m_group));
    bar.ActualStart = Day(3, 5);
    bar.ForecastEnd = Day(3, 20);
    bar.ReportDate = Day(3, 15);
    bar.EditCounterparts().push_back(&other);
    bar.SetSiGeParent(&other);
    bar.SetUnterlageParent(&other);
    bar.SetStyleSerial(77);
    bar.AddForeignKey(QStringLiteral("FREMD=1"));
    // Compared as a whole list, so a missing, additional, repeated or misplaced key fails. The
    // foreign key comes last, after the bar's own keys.
    const QStringList expected{
        "Init", "Spalte1", "Spalte2", "Spalte3", "Spalte4", "BalkenFarbe", "BalkenMuster", "DTBalkenVom", "BalkenVom",
        "DTBalkenBis", "BalkenBis", "DTBalkenTimeVom", "BalkenTimeVom", "DTBalkenTimeBis", "BalkenTimeBis",
        "BalkenDauer", "BalkenDauerMin", "BalkenDauerTyp", "DTBalkenIstStart", "BalkenIstStart", "DTBalkenIstEnde",
        "BalkenIstEnde", "DTBalkenIstRueck", "BalkenIstRueck", "BalkenIstErledigt", "SammelBalken", "BalkenTyp",
        "BalkenAusg", "BalkenOldAusg", "BalkenSicht", "BalkenVerst", "BalkenEbene", "BalkenKosten",
        "BalkenAbgerechnet", "ZeileHoch", "Serial", "BalkenCurrency", "BalkenKoordination", "BalkenSIGERelevant",
        "BalkenHightRTF", "BalkenKinderRow", "BalkenKinderLayer", "VisPLayForHe", "BalkenSIGEParent",
        "BalkenULParent", "BalkenNotRTFValue", "BalkenFixedMileStone", "BalkenStilSerial", "FREMD"};
    EXPECT_EQ(KeysOf(Section(WholePlan(), bar.Row)), expected);
    // The cache is still empty here, so this checks the sections as the snapshot writer first
    // makes them, not ones it has kept.
    EXPECT_EQ(KeysOf(Section(TKX_KeptSnapshots::Joined(Chunks()), bar.Row)), expected);
}
