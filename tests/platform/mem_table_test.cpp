/*
 * Exercises the in-memory table through the cycle its users go through: open, append or edit, set
 * values, post or cancel. MakeTable gives each test a fresh, closed table and AddRecord runs one
 * full append and post. Captions lists the records in their current order, which makes index and
 * deletion results easy to compare. The tests also fix how the cursor moves, in which order the
 * events fire and when change notices are held back.
 */
#include "platform/mem_table.h"

#include <gtest/gtest.h>

namespace {

// The table comes back closed, so a test must call Open before records can be added. The 5 is the
// length to which Caption values are cut.
TKX_MemTable MakeTable()
{
    return TKX_MemTable({{QStringLiteral("ID"), TKX_FieldType::AutoInc},
                         {QStringLiteral("Caption"), TKX_FieldType::String, 5},
                         {QStringLiteral("DateFrom"), TKX_FieldType::Date},
                         {QStringLiteral("RowNum"), TKX_FieldType::Integer},
                         {QStringLiteral("Visible"), TKX_FieldType::Boolean}});
}

void AddRecord(TKX_MemTable &table, const QString &caption, double date, int row)
{
    table.Append();
    // Written in lower case although the field is Caption: field names are found regardless of
    // case.
    table.SetValue(QStringLiteral("caption"), caption);
    table.SetValue(QStringLiteral("DateFrom"), date);
    table.SetValue(QStringLiteral("RowNum"), row);
    table.Post();
}

// Reads by position in the current order instead of stepping through the table, so the cursor
// stays where the test left it.
QStringList Captions(TKX_MemTable &table)
{
    QStringList list;
    for (int i = 0; i < table.RecordCount(); ++i)
        list << table.ValueAt(i, table.FieldIndex(QStringLiteral("Caption"))).toString();
    return list;
}

TEST(MemTableTest, AppendNumbersRecordsConvertsAndCutsValues)
{
    TKX_MemTable table = MakeTable();
    table.Append(); // closed: nothing
    EXPECT_EQ(table.RecordCount(), 0);
    table.Open();
    AddRecord(table, QStringLiteral("Spalten-Lesezeichen"), 45658, -1);
    AddRecord(table, QStringLiteral("b"), 0, 3);
    EXPECT_EQ(table.GetState(), TKX_MemTable::dsBrowse);
    ASSERT_EQ(table.RecordCount(), 2);
    // Record numbers count from 0 while the ID values count from 1, so the second record has
    // number 1 and ID 2.
    EXPECT_EQ(table.RecNo(), 1);
    EXPECT_EQ(table.AsInteger(QStringLiteral("ID")), 2);
    table.First();
    EXPECT_EQ(table.AsInteger(QStringLiteral("ID")), 1);
    EXPECT_EQ(table.AsString(QStringLiteral("Caption")), QStringLiteral("Spalt"));
    EXPECT_EQ(table.AsFloat(QStringLiteral("DateFrom")), 45658.0);
    EXPECT_FALSE(table.AsBoolean(QStringLiteral("Visible")));
    EXPECT_FALSE(table.Value(QStringLiteral("NoSuchField")).isValid());
    // Auto-increment values cannot be set; reopening starts counting at 1 again.
    table.SetValue(QStringLiteral("ID"), 99);
    table.Post();
    EXPECT_EQ(table.AsInteger(QStringLiteral("ID")), 1);
    table.Close();
    table.Open();
    AddRecord(table, QStringLiteral("c"), 0, 0);
    EXPECT_EQ(table.AsInteger(QStringLiteral("ID")), 1);
}

TEST(MemTableTest, IndexOrdersByItsFieldsAndKeepsInsertionOrderOfEqualKeys)
{
    TKX_MemTable table = MakeTable();
    table.Open();
    AddRecord(table, QStringLiteral("g1"), 0, -1);
    AddRecord(table, QStringLiteral("d2"), 45660, -1);
    AddRecord(table, QStringLiteral("d1"), 45650, -1);
    AddRecord(table, QStringLiteral("g2"), 0, -2);
    AddRecord(table, QStringLiteral("r5"), 0, 5);
    // First and Next put the cursor on the second record added, d2, whose position the index is
    // about to change.
    table.First();
    table.Next();
    table.SetIndexFields({QStringLiteral("DateFrom"), QStringLiteral("RowNum")});
    // Sorted by date, then by row number: g2 (0, -2), g1 (0, -1), r5 (0, 5), d1 (45650), d2
    // (45660).
    EXPECT_EQ(Captions(table), (QStringList{"g2", "g1", "r5", "d1", "d2"}));
    // The cursor stays on its record.
    EXPECT_EQ(table.AsString(QStringLiteral("Caption")), QStringLiteral("d2"));
    // A posted record moves to its place; equal keys after the older ones.
    AddRecord(table, QStringLiteral("g3"), 0, -1);
    // g3 has the key (0, -1) just as g1 has, so it goes behind g1 and before r5. That is position
    // 2, and the cursor follows it there.
    EXPECT_EQ(Captions(table), (QStringList{"g2", "g1", "g3", "r5", "d1", "d2"}));
    EXPECT_EQ(table.RecNo(), 2);
    ASSERT_TRUE(table.Locate(QStringLiteral("Caption"), QStringLiteral("d1")));
    // 1.0 still lies above the zero dates and below 45660, so d1 is posted without changing its
    // place. The 45670 further down passes d2 and swaps the two.
    table.SetValue(QStringLiteral("DateFrom"), 1.0);
    table.Post();
    EXPECT_EQ(Captions(table), (QStringList{"g2", "g1", "g3", "r5", "d1", "d2"}));
    table.SetValue(QStringLiteral("DateFrom"), 45670.0);
    table.Post();
    EXPECT_EQ(Captions(table), (QStringList{"g2", "g1", "g3", "r5", "d2", "d1"}));
    table.SetIndexFields({});
    // Without index fields the order of insertion is back, so sorting and editing must not have
    // lost it.
    EXPECT_EQ(Captions(table), (QStringList{"g1", "d2", "d1", "g2", "r5", "g3"}));
    EXPECT_FALSE(table.Locate(QStringLiteral("Caption"), QStringLiteral("zz")));
}

TEST(MemTableTest, EditEventsCancelAndDelete)
{
    TKX_MemTable table = MakeTable();
    table.Open();
    AddRecord(table, QStringLiteral("a"), 0, 1);
    AddRecord(table, QStringLiteral("b"), 0, 2);
    std::vector<QString> events;
    // Set only after the two records were added, so that their changes do not appear in the list.
    table.OnFieldChange = [&](TKX_MemTable &t, int field) { events.push_back("change " + t.Field(field).Name); };
    table.BeforePost = [&](TKX_MemTable &t) {
        events.push_back("before");
        // A handler may correct the record before it is kept.
        if (t.AsInteger(QStringLiteral("RowNum")) > 10)
            t.SetValue(QStringLiteral("RowNum"), 10);
    };
    table.AfterPost = [&](TKX_MemTable &) { events.push_back("after"); };
    // The cursor is on b, the record added last, whose row number is already 2.
    table.SetValue(QStringLiteral("RowNum"), 2); // unchanged: no event, but editing
    EXPECT_EQ(table.GetState(), TKX_MemTable::dsEdit);
    table.SetValue(QStringLiteral("RowNum"), 40);
    table.First(); // leaving the record posts it
    // Setting 40 gives the first change. Leaving the record then posts it: the handler runs,
    // lowers 40 to 10 and so causes a second change before the record is kept.
    EXPECT_EQ(events, (std::vector<QString>{"change RowNum", "before", "change RowNum", "after"}));
    table.Last();
    EXPECT_EQ(table.AsInteger(QStringLiteral("RowNum")), 10);

    table.SetValue(QStringLiteral("Caption"), QStringLiteral("x"));
    table.Cancel();
    EXPECT_EQ(table.AsString(QStringLiteral("Caption")), QStringLiteral("b"));
    table.Append();
    // Cancelling an append takes the new record away again, whereas cancelling an edit above only
    // restored the old value.
    table.Cancel();
    EXPECT_EQ(table.RecordCount(), 2);
    table.First();
    table.Delete();
    EXPECT_EQ(Captions(table), (QStringList{"b"}));
    // With a gone, the cursor stands on b, which has moved up to position 0.
    EXPECT_EQ(table.RecNo(), 0);
}

TEST(MemTableTest, DisabledControlsHearOfTheChangesOnceAtTheEnd)
{
    TKX_MemTable table = MakeTable();
    int notices = 0;
    table.OnDataChange = [&](TKX_MemTable &, int) { ++notices; };
    table.Open();
    // Notices given while opening do not matter here; counting starts now.
    notices = 0;
    table.DisableControls();
    // Disabled twice, so it takes two EnableControls calls before a notice is given. The first one
    // below must stay silent.
    table.DisableControls();
    for (int i = 0; i < 100; ++i)
        AddRecord(table, QStringLiteral("r"), 0, i);
    table.EnableControls();
    EXPECT_EQ(notices, 0);
    table.EnableControls();
    EXPECT_EQ(notices, 1);
    table.EnableControls(); // unbalanced: nothing
    EXPECT_EQ(notices, 1);
    // The cursor was on the last of the 100 records, so this is a real move, and it gives one
    // notice at once now that the controls are enabled.
    table.First();
    EXPECT_EQ(notices, 2);
}

} // namespace
