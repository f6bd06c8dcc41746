/*
 * Checks the item model that shows an in-memory table in Qt views, as flat rows or as a tree by
 * key and parent fields, with edits written back into the records. A test appends records with
 * MtmAdd, lets the model rebuild its rows through Reload or a setter such as SetTree, and compares
 * the result as tree text or by single indexes. The callbacks, RecordOf and IndexOfRecord count
 * records by their position in the table from zero. That position equals the Num field here only
 * because the tests append the numbers in step.
 */
#include "shell/ui/memory_table_model.h"

#include "platform/mem_table.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>

#include <string>
#include <vector>

namespace
{

using MtmKind = TKX_MemTableModel::ColumnKind;

// Records "Num | Parent | Name | Shown | Color | Date" of a table like the layer table.
class MemTableModelTest : public testing::Test
{
protected:
    // The order of the fields sets the numbers used with ValueAt: 1 is Parent and 2 is Name.
    MemTableModelTest()
        : m_table({{QStringLiteral("Num"), TKX_FieldType::Integer},
                   {QStringLiteral("Parent"), TKX_FieldType::Integer},
                   {QStringLiteral("Name"), TKX_FieldType::String, 10},
                   {QStringLiteral("Shown"), TKX_FieldType::Boolean},
                   {QStringLiteral("Color"), TKX_FieldType::Integer},
                   {QStringLiteral("Date"), TKX_FieldType::Date}})
    {
        m_table.Open();
        m_model.SetTable(&m_table);
        // A column gives its field, its header, its kind and whether it can be edited. Num and
        // Parent have no column, so model column 0 is table field 2; the two numberings must not
        // be mixed.
        m_model.SetColumns({{QStringLiteral("Name"), QStringLiteral("Layer"), MtmKind::Text, true},
                            {QStringLiteral("Shown"), QString(), MtmKind::Check, true},
                            {QStringLiteral("Color"), QStringLiteral("Farbe"), MtmKind::Color, false},
                            {QStringLiteral("Date"), QStringLiteral("Datum"), MtmKind::Date, false}});
    }

    // Writes straight into the table, past the model, so tests that add records this way call
    // Reload, SetTree or another rebuilding setter before they look at the rows.
    void MtmAdd(int num, int parent, const char *name, bool shown = true)
    {
        m_table.Append();
        m_table.SetValue(QStringLiteral("Num"), num);
        m_table.SetValue(QStringLiteral("Parent"), parent);
        m_table.SetValue(QStringLiteral("Name"), QString::fromUtf8(name));
        m_table.SetValue(QStringLiteral("Shown"), shown);
        m_table.SetValue(QStringLiteral("Color"), 255);
        // Noon on 15 March 2024, counted in days from 30 December 1899. The half day lets a test
        // see that a date column shows the day alone.
        m_table.SetValue(QStringLiteral("Date"), 45366.5);
        m_table.Post();
    }

    // The tree as "name(child,child)" lines, in the model's order.
    std::string MtmTree(const QModelIndex &parent = QModelIndex()) const
    {
        std::string text;
        // Goes down depth first through column 0, where the children hang. The recursion ends only
        // if the model has no parent circles.
        for (int row = 0; row < m_model.rowCount(parent); ++row) {
            const QModelIndex index = m_model.index(row, 0, parent);
            if (!text.empty())
                text += ',';
            text += index.data().toString().toStdString();
            if (m_model.rowCount(index) > 0)
                text += '(' + MtmTree(index) + ')';
        }
        return text;
    }

    // The table is declared before the model that points to it, so the model is destroyed first.
    TKX_MemTable m_table;
    TKX_MemTableModel m_model;
};

} // namespace

TEST_F(MemTableModelTest, RecordsAreRowsOrATreeByKeyAndParent)
{
    // The tester listens to the model's signals and checks its structure at each change. In Fatal
    // mode an inconsistency aborts the whole test program instead of failing this test alone.
    QAbstractItemModelTester tester(&m_model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    MtmAdd(0, -1, "Arbeit");
    MtmAdd(1, 0, "Rohbau");
    MtmAdd(2, -1, "Soll-Ist");
    MtmAdd(3, 1, "Keller");
    MtmAdd(4, 4, "Selbst");
    m_model.Reload();
    // Without SetTree the parent field plays no part, and all five records are rows of the root in
    // table order.
    EXPECT_EQ(MtmTree(), "Arbeit,Rohbau,Soll-Ist,Keller,Selbst");
    m_model.SetTree(QStringLiteral("Num"), QStringLiteral("Parent"));
    // A record naming itself as parent stays at the root.
    EXPECT_EQ(MtmTree(), "Arbeit(Rohbau(Keller)),Soll-Ist,Selbst");
    // Keller (3) names 1 as its parent and Rohbau (1) names 0, so the way up passes records 1 and
    // 0 and then reaches the invalid root index. The -1 of record 0 matches no key, which makes it
    // a root row.
    const QModelIndex keller = m_model.IndexOfRecord(3);
    EXPECT_EQ(keller.data().toString(), QStringLiteral("Keller"));
    EXPECT_EQ(m_model.RecordOf(keller.parent()), 1);
    EXPECT_EQ(m_model.RecordOf(keller.parent().parent()), 0);
    EXPECT_FALSE(keller.parent().parent().parent().isValid());
    // The search compares a field's value and returns the record number, or -1 if no record has
    // the value.
    EXPECT_EQ(m_model.FindRecord(QStringLiteral("Num"), 2), 2);
    EXPECT_EQ(m_model.FindRecord(QStringLiteral("Num"), 9), -1);

    // Two records naming each other: the circle is cut, both are shown.
    m_table.EmptyTable();
    MtmAdd(0, 1, "Eins");
    MtmAdd(1, 0, "Zwei");
    m_model.Reload();
    // Neither parent chain ends at the root, so a walk down from the root records alone would lose
    // both.
    EXPECT_EQ(m_model.rowCount(), 2);
    EXPECT_EQ(MtmTree(), "Eins,Zwei");
}

TEST_F(MemTableModelTest, ColumnsShowTheirFieldsByKind)
{
    MtmAdd(0, -1, "Arbeit", false);
    m_model.Reload();
    const QModelIndex name = m_model.index(0, 0);
    EXPECT_EQ(m_model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Layer"));
    EXPECT_EQ(m_model.index(0, 1).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    // A check column has no display text; its state comes through CheckStateRole alone.
    EXPECT_FALSE(m_model.index(0, 1).data(Qt::DisplayRole).isValid());
    // The edit role gives the stored number and the display role the colour's name. In 255 only
    // the lowest byte is set, which is the red part in this colour format.
    EXPECT_EQ(m_model.index(0, 2).data(Qt::EditRole).toInt(), 255);
    EXPECT_EQ(m_model.index(0, 2).data().toString(), QStringLiteral("clRed"));
    EXPECT_EQ(m_model.index(0, 3).data().toString(), QStringLiteral("15.03.2024"));
    EXPECT_EQ(name.data(TKX_MemTableModel::RecordRole).toInt(), 0);
    EXPECT_TRUE(m_model.flags(name) & Qt::ItemIsEditable);
    EXPECT_TRUE(m_model.flags(m_model.index(0, 1)) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(m_model.flags(m_model.index(0, 2)) & Qt::ItemIsEditable);
}

TEST_F(MemTableModelTest, AnEditIsPostedIntoTheRecordThroughTheWriteBackEvents)
{
    MtmAdd(0, -1, "Arbeit");
    MtmAdd(1, -1, "Rohbau");
    m_model.Reload();
    std::vector<std::string> written;
    // The recorders are attached after the two records were added, so they see only what setData
    // writes.
    m_table.OnFieldChange = [&written](TKX_MemTable &table, int field) {
        written.push_back(table.Field(field).Name.toStdString() + "=" + table.Value(field).toString().toStdString());
    };
    int posts = 0;
    m_table.AfterPost = [&posts](TKX_MemTable &) { ++posts; };
    std::vector<int> changedRows;
    QObject::connect(&m_model, &QAbstractItemModel::dataChanged,
                     [&changedRows](const QModelIndex &from, const QModelIndex &) { changedRows.push_back(from.row()); });

    EXPECT_TRUE(m_model.setData(m_model.index(1, 0), QStringLiteral("Ausbau")));
    EXPECT_TRUE(m_model.setData(m_model.index(1, 1), Qt::Unchecked, Qt::CheckStateRole));
    // The same value again writes nothing; a read-only column refuses.
    EXPECT_TRUE(m_model.setData(m_model.index(1, 0), QStringLiteral("Ausbau")));
    EXPECT_FALSE(m_model.setData(m_model.index(1, 2), 0));
    EXPECT_EQ(written, (std::vector<std::string>{"Name=Ausbau", "Shown=false"}));
    // Three calls were accepted but only two posted, since the repeated name was left alone. Each
    // real write also sent one dataChanged for row 1.
    EXPECT_EQ(posts, 2);
    EXPECT_EQ(m_table.GetState(), TKX_MemTable::dsBrowse);
    EXPECT_EQ(m_table.ValueAt(1, 2).toString(), QStringLiteral("Ausbau"));
    EXPECT_EQ(changedRows, (std::vector<int>{1, 1}));

    // A runner wraps every write.
    std::vector<std::string> steps;
    // The runner receives the write as a function and has to call it itself. When that call
    // returns the field is already changed, as the "end after Name=Basis" step shows.
    m_model.SetEditRunner([&steps, &written](const std::function<void()> &write) {
        steps.push_back("begin");
        write();
        steps.push_back("end after " + written.back());
    });
    EXPECT_TRUE(m_model.setData(m_model.index(0, 0), QStringLiteral("Basis")));
    EXPECT_EQ(steps, (std::vector<std::string>{"begin", "end after Name=Basis"}));
    m_model.SetEditRunner(nullptr);

    // A write-back that refills the table (a structural change) is read again.
    m_table.AfterPost = [this](TKX_MemTable &) {
        m_table.AfterPost = nullptr;
        MtmAdd(2, -1, "Neu");
    };
    EXPECT_TRUE(m_model.setData(m_model.index(0, 0), QStringLiteral("Arbeit 2")));
    // The test calls no Reload here: setData itself has to notice that the table grew from two to
    // three records during the write.
    EXPECT_EQ(m_model.rowCount(), 3);
}

TEST_F(MemTableModelTest, AModelWithoutTableIsEmpty)
{
    // The fixture's columns are still set, so the empty result comes from the missing table alone.
    m_model.SetTable(nullptr);
    EXPECT_EQ(m_model.rowCount(), 0);
    EXPECT_FALSE(m_model.index(0, 0).isValid());
    EXPECT_FALSE(m_model.setData(m_model.index(0, 0), QStringLiteral("x")));
}

TEST_F(MemTableModelTest, AColumnMayShowEditAndParseEachRecordItsOwnWay)
{
    MtmAdd(0, -1, "Gruppe");
    MtmAdd(1, 0, "Richtfest");
    // This is a copy; changes to it reach the model only through SetColumns.
    std::vector<TKX_MemTableModel::Column> columns = m_model.Columns();
    // Group records (parent -1) show nothing and take no edit; names are stored upper-cased,
    // and an empty one is refused.
    columns[0].Text = [this](int recNo, const QVariant &value) {
        return m_table.ValueAt(recNo, 1).toInt() < 0 ? QString() : value.toString();
    };
    columns[0].EditableAt = [this](int recNo) { return m_table.ValueAt(recNo, 1).toInt() >= 0; };
    // The return type is spelled out because the two branches return different types, which a
    // lambda cannot deduce.
    columns[0].Parse = [](int, const QVariant &entered) -> std::optional<QVariant> {
        if (entered.toString().isEmpty())
            return std::nullopt;
        return entered.toString().toUpper();
    };
    m_model.SetColumns(columns);
    m_model.Reload();
    const QModelIndex group = m_model.index(0, 0);
    const QModelIndex child = m_model.index(1, 0);
    EXPECT_EQ(group.data().toString(), QString());
    EXPECT_EQ(child.data().toString(), QStringLiteral("Richtfest"));
    EXPECT_FALSE(m_model.flags(group) & Qt::ItemIsEditable);
    // setData asks EditableAt itself and does not rely on the view having respected the flags.
    EXPECT_FALSE(m_model.setData(group, QStringLiteral("x")));
    // A parse without a result makes setData return false, and nothing is stored.
    EXPECT_FALSE(m_model.setData(child, QString()));
    EXPECT_TRUE(m_model.setData(child, QStringLiteral("Abnahme")));
    EXPECT_EQ(m_table.ValueAt(1, 2).toString(), QStringLiteral("ABNAHME"));
}

// Sorting orders each parent's rows by a column's texts (a check column unchecked first), keeps
// the views' positions on their records, lasts over a reload and goes back to the table's order.
TEST_F(MemTableModelTest, RowsSortUnderTheirParentsByAColumnUntilTheTablesOrderIsAskedBack)
{
    QAbstractItemModelTester tester(&m_model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    MtmAdd(0, -1, "Rohbau");
    MtmAdd(1, 0, "Wände", false);
    MtmAdd(2, -1, "ausbau");
    MtmAdd(3, 0, "Decken");
    MtmAdd(4, -1, "Dach", false);
    m_model.SetTree(QStringLiteral("Num"), QStringLiteral("Parent"));
    EXPECT_EQ(MtmTree(), "Rohbau(Wände,Decken),ausbau,Dach");
    // A persistent index is kept right only if the model remaps it when rows move; ausbau changes
    // its row several times in the cases below.
    const QPersistentModelIndex held(m_model.IndexOfRecord(2));
    struct Case {
        int column;
        Qt::SortOrder order;
        const char *tree;
    };
    // Texts compare without regard to case, so ausbau comes before Dach. By the check column, the
    // unchecked Dach leads the root rows and the unchecked Wände leads under Rohbau. Column -1
    // asks for the table's order again.
    const Case cases[] = {
        {0, Qt::AscendingOrder, "ausbau,Dach,Rohbau(Decken,Wände)"},
        {0, Qt::DescendingOrder, "Rohbau(Wände,Decken),Dach,ausbau"},
        {1, Qt::AscendingOrder, "Dach,Rohbau(Wände,Decken),ausbau"},
        {-1, Qt::AscendingOrder, "Rohbau(Wände,Decken),ausbau,Dach"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tree);
        m_model.sort(c.column, c.order);
        EXPECT_EQ(MtmTree(), c.tree);
        EXPECT_EQ(m_model.RecordOf(held), 2) << "a held position follows its record";
        EXPECT_EQ(held.data().toString(), QStringLiteral("ausbau"));
    }
    m_model.sort(0, Qt::AscendingOrder);
    // The record is appended last in the table, yet it comes out second after the reload, because
    // the chosen sort is applied again.
    MtmAdd(5, -1, "Außen");
    m_model.Reload();
    EXPECT_EQ(MtmTree(), "ausbau,Außen,Dach,Rohbau(Decken,Wände)");
}

// A row's background comes from the owner's function; without one, or with no colour, the
// view's own.
TEST_F(MemTableModelTest, ARowTakesTheBackgroundItsOwnerGivesIt)
{
    MtmAdd(0, -1, "Arbeit");
    MtmAdd(1, -1, "Soll-Ist");
    m_model.Reload();
    EXPECT_FALSE(m_model.index(0, 0).data(Qt::BackgroundRole).isValid());
    // The new function works without a reload, and it is asked by record number, so every column
    // of a row gets the same colour.
    m_model.SetRowBackground([](int recNo) { return recNo == 0 ? QColor(255, 0, 0) : QColor(); });
    EXPECT_EQ(m_model.index(0, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 0, 0));
    EXPECT_EQ(m_model.index(0, 3).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 0, 0));
    // An invalid QColor must become an empty QVariant, since a QVariant holding one would itself
    // count as valid.
    EXPECT_FALSE(m_model.index(1, 0).data(Qt::BackgroundRole).isValid());
}

// A filter leaves records out of the rows (a left-out record's children with it) and takes
// effect at once; a column's own sort text orders the rows in place of the shown text.
TEST_F(MemTableModelTest, AFilterLeavesRecordsOutAndASortTextOrdersTheRows)
{
    QAbstractItemModelTester tester(&m_model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    MtmAdd(0, -1, "Rohbau");
    MtmAdd(1, 0, "Wände");
    MtmAdd(2, -1, "Ausbau", false);
    MtmAdd(3, -1, "Dach");
    m_model.SetTree(QStringLiteral("Num"), QStringLiteral("Parent"));
    // Record 1 passes this test itself and disappears only because its parent, record 0, is left
    // out. Row numbers count the shown rows, so record 3 moves up to row 0.
    m_model.SetFilter([this](int recNo) { return recNo != 0 && recNo != 2; });
    EXPECT_EQ(MtmTree(), "Dach");
    EXPECT_FALSE(m_model.IndexOfRecord(1).isValid()) << "the child of a left-out record is left out";
    EXPECT_FALSE(m_model.IndexOfRecord(2).isValid());
    EXPECT_EQ(m_model.IndexOfRecord(3).row(), 0);
    m_model.SetFilter(nullptr);
    EXPECT_EQ(MtmTree(), "Rohbau(Wände),Ausbau,Dach");

    std::vector<TKX_MemTableModel::Column> columns = m_model.Columns();
    // The texts run against the record order: record 0 gets "3" and record 3 gets "0". Dach ("0")
    // therefore comes first, then Ausbau ("1") and Rohbau ("3"), whereas the check states would
    // have put the unchecked Ausbau first.
    columns[1].SortText = [](int recNo) { return QString::number(3 - recNo); };
    m_model.SetColumns(columns);
    m_model.sort(1);
    EXPECT_EQ(MtmTree(), "Dach,Ausbau,Rohbau(Wände)");
}
