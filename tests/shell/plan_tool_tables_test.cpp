/*
 * Checks the in-memory tables that present a plan's layers, bookmarks, shapes and bars to the tool
 * windows. Data runs both ways: a Fill call copies the document into a table, and an edited record
 * changes the document object behind it, after which the record shows the value the document
 * accepted. The tests therefore change one side and read the other. They also cover fills that are
 * skipped, nested or held back, counted through the callbacks or the fill counter. The document
 * and its tables are shared by the fixture, so the order of steps within a test matters.
 */
#include "shell/plan_tool_tables.h"

#include "document/annotations/plan_annotations.h"
#include "document/annotations/shape.h"
#include "document/annotations/shape_list.h"
#include "document/plan/col_book_list.h"
#include "document/plan/row_book_list.h"
#include "document/support/bar_test_fixture.h"
#include "document/support/fake_chart_host.h"
#include "foundation/color_table.h"

namespace {

// A plan of three bars (a group with a child and a fixed milestone), two date and two row
// bookmarks and a shape, with its tool tables.
class PlanToolTablesTest : public BarFixture
{
protected:
    // Both kinds of bookmark are added in falling order, the later date and the higher row first.
    // The tests can thus tell the table's sorted order from the order of the document's lists,
    // where item 0 stays the one added first.
    PlanToolTablesTest()
    {
        AddColumn(QStringLiteral("Vorgang"), 13, 6);
        m_document.BuildDayList(Day(3, 1), Day(6, 28));
        m_document.SetProjectStart(Day(3, 1));
        m_document.SetProjectEnd(Day(6, 28));
        m_group = NewBar(Day(3, 4), 5);
        m_group->SetBarStyle(bkGroup);
        m_group->SetActivityText(QStringLiteral("Rohbau"));
        m_child = NewBar(Day(3, 4), 3);
        m_child->SetActivityText(QStringLiteral("Keller\r\nWände"));
        m_child->SetParentBar(m_group);
        m_milestone = NewBar(Day(3, 11), 0);
        m_milestone->SetBarStyle(bkMilestone);
        m_milestone->SetColor(clRed);
        // Sets the flag that puts the black mark into the milestone's picture, which the bar table
        // test looks for at one pixel.
        m_milestone->FixedMilestone = true;
        m_document.ColBookMarks().AddBookmark(QStringLiteral("Abnahme"), -1, Day(4, 2), Day(4, 2), false);
        m_document.ColBookMarks().AddBookmark(QStringLiteral("Start"), -1, Day(3, 4), Day(3, 4), false);
        m_document.RowBookMarks().AddBookmark(QStringLiteral("Zeile 3"), 3, 3, -1, false);
        m_document.RowBookMarks().AddBookmark(QStringLiteral("Zeile 2"), 2, 2, -1, false);
        m_document.Annotations().Shapes().AddShape(QStringLiteral("Winterpause"), 2, 3, Day(3, 18), Day(3, 22), true,
                                                   bsSolid, clYellow);
    }

    // Captions of the bookmark table in its order.
    QStringList BookmarkRows()
    {
        // Renders each record as type, caption and value, so that one list comparison checks
        // order, grouping and content together. Type 5 is a group heading, 4 a row bookmark and 3
        // a date bookmark.
        QStringList rows;
        TKX_MemTable &t = m_tables.BookmarkTable();
        for (int i = 0; i < t.RecordCount(); ++i)
            rows << QStringLiteral("%1 %2 %3")
                        .arg(t.ValueAt(i, t.FieldIndex("Typ")).toInt())
                        .arg(t.ValueAt(i, t.FieldIndex("Caption")).toString(), t.ValueAt(i, t.FieldIndex("Wert")).toString());
        return rows;
    }

    // The base class is constructed before this member and destroyed after it, so the document
    // exists for the whole life of the tables.
    TKX_PlanToolTables m_tables{m_document};
    TKX_BarNode *m_group = nullptr;
    TKX_BarNode *m_child = nullptr;
    TKX_BarNode *m_milestone = nullptr;
};

TEST_F(PlanToolTablesTest, LayerTableMirrorsTheLayersAndWritesEditsBack)
{
    int refreshed = 0;
    // The callback refers to a local variable, so it may only run while this test body does.
    m_tables.OnLayerTableFilled = [&] { ++refreshed; };
    Layer().Caption = QStringLiteral("Arbeitslayer");
    Layer().SetColor(clBlue);
    m_tables.FillLayerTable();
    TKX_MemTable &t = m_tables.LayerTable();
    EXPECT_EQ(refreshed, 1);
    ASSERT_EQ(t.RecordCount(), m_document.Layers().Count());
    // Record numbers count from 0, and a fill leaves the table on the first record.
    EXPECT_EQ(t.RecNo(), 0);
    EXPECT_EQ(t.AsString("Caption"), QStringLiteral("Arbeitslayer"));
    EXPECT_EQ(t.AsInteger("Color"), int(clBlue));
    EXPECT_EQ(t.AsInteger("ImageIndex"), int(latWorkingLayer));
    t.Next();
    EXPECT_EQ(t.AsInteger("LayerNum"), 1);
    EXPECT_EQ(t.AsInteger("ImageIndex"), int(m_document.Layers().GetItem(1)->Category));

    // Edits reach the layer of the record.
    t.First();
    // The text has 62 characters and the layer keeps 50. The values set here reach the layer
    // together with the Post below.
    t.SetValue("Caption", QStringLiteral("Ausführung mit einem Namen, der länger als fünfzig Zeichen ist"));
    t.SetValue("TransparentColor", true);
    t.SetValue("ColMeilenstein", int(clGreen));
    t.SetValue("Enabled", false);
    t.Post();
    EXPECT_EQ(Layer().Caption.size(), 50);
    EXPECT_TRUE(Layer().IsShaded());
    EXPECT_EQ(Layer().ColMeilenstein, clGreen);
    EXPECT_FALSE(Layer().Enabled);
    // Filling writes nothing back.
    Layer().Caption = QStringLiteral("neu");
    m_tables.FillLayerTable();
    EXPECT_EQ(Layer().Caption, QStringLiteral("neu"));

    // The active mark moves from one record to the other.
    t.First();
    t.SetValue("Active", true);
    t.Post();
    m_tables.MoveActiveMark(0, 1);
    EXPECT_FALSE(t.ValueAt(0, t.FieldIndex("Active")).toBool());
    EXPECT_TRUE(t.ValueAt(1, t.FieldIndex("Active")).toBool());
    EXPECT_FALSE(m_tables.SetLayerActive(7, true));
}

TEST_F(PlanToolTablesTest, BookmarkTableGroupsTheBookmarksAndMovesThemByValue)
{
    m_tables.FillBookmarkTable();
    const QString abnahme = QString::number(Day(4, 2));
    const QString start = QString::number(Day(3, 4));
    // The records stand in rising order of their value. The headings carry -2 and -1, which places
    // them ahead of every row and day number.
    EXPECT_EQ(BookmarkRows(), (QStringList{"5 Zeilen-Lesezeichen -2", "5 Spalten-Lesezeichen -1", "4 Zeile 2 2",
                                           "4 Zeile 3 3", "3 Start " + start, "3 Abnahme " + abnahme}));
    TKX_MemTable &t = m_tables.BookmarkTable();
    // The children hang under their group.
    ASSERT_TRUE(t.Locate("Caption", QStringLiteral("Abnahme")));
    const int dateGroup = t.AsInteger("ParentID");
    ASSERT_TRUE(t.Locate("ID", dateGroup));
    EXPECT_EQ(t.AsString("Caption"), QStringLiteral("Spalten-Lesezeichen"));

    // Typing another day number moves the date bookmark; a taken day is refused.
    ASSERT_TRUE(t.Locate("Caption", QStringLiteral("Abnahme")));
    // The value column holds text even for dates, here the day number in digits. Unlike the
    // caption, it takes effect without a call to Post.
    t.SetValue("Wert", QString::number(Day(4, 3)));
    EXPECT_EQ(t.GetState(), TKX_MemTable::dsBrowse); // posted at once
    EXPECT_EQ(m_document.ColBookMarks().GetItem(0)->DateFrom(), Day(4, 3));
    ASSERT_TRUE(t.Locate("Caption", QStringLiteral("Abnahme")));
    // The day already belongs to the bookmark Start, so the edit is dropped and the bookmark stays
    // on the day set before.
    t.SetValue("Wert", start);
    EXPECT_EQ(m_document.ColBookMarks().GetItem(0)->DateFrom(), Day(4, 3));

    // A row bookmark moves by its number; the caption renames it.
    ASSERT_TRUE(t.Locate("Caption", QStringLiteral("Zeile 3")));
    t.SetValue("Wert", QStringLiteral("5"));
    // Item 0 is the bookmark named Zeile 3, since it was added first. Moving it to row 5 leaves
    // its name alone, which is why it can still be located by that name below.
    EXPECT_EQ(m_document.RowBookMarks().GetItem(0)->RowFrom(), 5);
    ASSERT_TRUE(t.Locate("Caption", QStringLiteral("Zeile 3")));
    t.SetValue("Caption", QStringLiteral("Decke"));
    t.Post();
    EXPECT_EQ(m_document.RowBookMarks().GetItem(0)->Name(), QStringLiteral("Decke"));

    // A plan without bookmarks keeps both groups.
    m_document.ColBookMarks().Clear();
    m_document.RowBookMarks().Clear();
    m_tables.FillBookmarkTable();
    EXPECT_EQ(BookmarkRows(), (QStringList{"5 Zeilen-Lesezeichen -2", "5 Spalten-Lesezeichen -1"}));
}

TEST_F(PlanToolTablesTest, BookmarkFillSurvivesTheListEventOfDroppedBookmarks)
{
    // The window fills the table again on the document's list event; that fill happens while
    // the first one drops a bookmark outside the frame.
    m_document.OnColBookListChanged = [this](TKX_BarDocument *) { m_tables.FillBookmarkTable(); };
    // The start bookmark of 4 March now lies before the project and is dropped during the fill.
    // The outer fill must cope with the table having been refilled meanwhile and must not list
    // anything twice.
    m_document.SetProjectStart(Day(3, 11));
    m_tables.FillBookmarkTable();
    EXPECT_EQ(BookmarkRows(), (QStringList{"5 Zeilen-Lesezeichen -2", "5 Spalten-Lesezeichen -1", "4 Zeile 2 2",
                                           "4 Zeile 3 3", "3 Abnahme " + QString::number(Day(4, 2))}));
}

TEST_F(PlanToolTablesTest, RowBookmarksByTitleWithHierarchicalNumbering)
{
    // With hierarchical numbering a row bookmark is shown and edited by the title in the chart's
    // first column instead of its row number, and its type becomes 6.
    FakeChartHost chart;
    chart.hierarchicalNumbering = true;
    chart.m_activeLayer = m_document.GetActiveLayer();
    chart.tableRows = m_document.GridRowCount();
    const int active = m_document.GetActiveLayer()->Index();
    // The cells are keyed by grid row, so document rows are converted for the active layer first.
    // Titles and row numbers differ on purpose: row 2 is titled 1.1, row 3 is 2 and row 4 is 3.
    chart.cells[{0, m_document.GridRowOf(2, active)}] = QStringLiteral("1.1");
    chart.cells[{0, m_document.GridRowOf(3, active)}] = QStringLiteral("2");
    chart.cells[{0, m_document.GridRowOf(4, active)}] = QStringLiteral("3");
    m_document.SetChart(&chart);
    m_tables.FillBookmarkTable();
    TKX_MemTable &t = m_tables.BookmarkTable();
    ASSERT_TRUE(t.Locate("Caption", QStringLiteral("Zeile 3")));
    EXPECT_EQ(t.AsInteger("Typ"), 6);
    EXPECT_EQ(t.AsString("Wert"), QStringLiteral("2"));
    EXPECT_EQ(t.AsString("RowStr"), QStringLiteral("2"));
    // The typed 3 is looked up as a title and leads to row 4. Read as a plain row number it would
    // have left the bookmark on row 3.
    t.SetValue("Wert", QStringLiteral("3"));
    EXPECT_EQ(m_document.RowBookMarks().GetItem(0)->RowFrom(), 4);
    // A title that no row has restores the row's title.
    ASSERT_TRUE(t.Locate("Caption", QStringLiteral("Zeile 2")));
    t.SetValue("Wert", QStringLiteral("9.9"));
    EXPECT_EQ(t.AsString("Wert"), QStringLiteral("1.1"));
    EXPECT_EQ(m_document.RowBookMarks().GetItem(1)->RowFrom(), 2);
    // The chart is a local object and is destroyed before the fixture's document, so the document
    // must let go of it here.
    m_document.SetChart(nullptr);
}

TEST_F(PlanToolTablesTest, ShapeTableWritesBackAndShowsTheClampedRows)
{
    m_tables.FillShapeTable();
    TKX_MemTable &t = m_tables.ShapeTable();
    ASSERT_EQ(t.RecordCount(), 1);
    EXPECT_EQ(t.AsString("Caption"), QStringLiteral("Winterpause"));
    EXPECT_EQ(t.AsInteger("RowTo"), 3);
    // The font is stored as one text of name, size, colour and style separated by semicolons. The
    // style may be empty, as in the edit below.
    EXPECT_EQ(t.AsString("FontStr"), QStringLiteral("Arial;8;clBlack;Fett"));
    TKX_Shape &shape = *m_document.Annotations().Shapes().GetItem(0);
    // Rows count from 0, so a plan's last row is RowCount() - 1 and 500 is cut to that. The record
    // has to show the cut value too, not the one typed.
    t.SetValue("RowTo", 500);
    t.SetValue("FontStr", QStringLiteral("Arial;10;clRed;"));
    t.SetValue("Caption", QStringLiteral("Frost"));
    t.Post();
    EXPECT_EQ(shape.RowTo(), m_document.RowCount() - 1);
    EXPECT_EQ(t.AsInteger("RowTo"), m_document.RowCount() - 1);
    EXPECT_EQ(shape.Font().Size, 10);
    EXPECT_EQ(shape.Caption(), QStringLiteral("Frost"));
    // A first date after the last one moves the last along.
    t.SetValue("DateFrom", Day(3, 25));
    t.Post();
    EXPECT_EQ(t.AsFloat("DateTo"), shape.DateTo());
    EXPECT_GT(shape.DateTo(), Day(3, 25));
    // Refilling stays on the current shape.
    m_document.Annotations().Shapes().AddShape(QStringLiteral("b"), 1, 1, Day(3, 4), Day(3, 5), true, bsSolid, clRed);
    m_tables.FillShapeTable();
    EXPECT_EQ(t.AsInteger("ID"), 1); // the count changed: the last record
}

TEST_F(PlanToolTablesTest, BarNodeTableListsDatedBarsAndIsRebuiltOnlyAfterChanges)
{
    const TKX_BarNode *undated = NewBar(Day(3, 4), 1);
    // The style is set through the document's list because the local pointer is const. This fourth
    // bar has no dates and is left out, so the fill returns 3.
    Bars().GetItem(undated->Index())->SetBarStyle(bkUndated);
    EXPECT_EQ(m_tables.FillBarNodeTable(), 3);
    TKX_MemTable &t = m_tables.BarNodeTable();
    EXPECT_EQ(t.AsInteger("Index"), m_group->Index());
    // Captions begin with a running number. Line breaks in the text become a comma and a space,
    // and a parent index of -1 stands for a bar without a parent.
    EXPECT_EQ(t.AsString("Caption"), QStringLiteral("1. Rohbau"));
    EXPECT_EQ(t.AsInteger("ParentIndex"), -1);
    t.Next();
    EXPECT_EQ(t.AsString("Caption"), QStringLiteral("2. Keller, Wände"));
    EXPECT_EQ(t.AsInteger("ParentIndex"), m_group->Index());
    EXPECT_TRUE(t.AsString("SiGeCaption").isEmpty());
    t.Next();
    // The milestone's picture is in its colour with the fixed mark.
    const QImage &picture = m_tables.BarNodeImages()[size_t(t.AsInteger("ImageIndex"))];
    EXPECT_EQ(picture.pixelColor(8, 3), QColor(Qt::red));
    EXPECT_EQ(picture.pixelColor(8, 7), QColor(Qt::black));

    // The counter rises only when the table is really rebuilt. The second call still returns the
    // number of records but finds the document unchanged.
    EXPECT_EQ(m_tables.BarNodeFillCount(), 1);
    EXPECT_EQ(m_tables.FillBarNodeTable(), 3);
    EXPECT_EQ(m_tables.BarNodeFillCount(), 1);
    m_document.DocumentChanged();
    m_tables.FillBarNodeTable();
    EXPECT_EQ(m_tables.BarNodeFillCount(), 2);
    // A save starts the change count anew: the table is built again all the same.
    m_document.ResetChangeCount();
    m_document.FileDate = Day(5, 1);
    m_document.DocumentChanged();
    m_tables.FillBarNodeTable();
    EXPECT_EQ(m_tables.BarNodeFillCount(), 3);
    m_tables.InvalidateBarNodeTable();
    m_tables.FillBarNodeTable();
    EXPECT_EQ(m_tables.BarNodeFillCount(), 4);

    // Health-and-safety plans indent the further lines of a caption.
    m_document.Profile().SetProfilType(QStringLiteral("PT_SIGE"));
    m_child->SetActivityText(QStringLiteral("Keller\r\nWände\r\nDecke"));
    m_tables.InvalidateBarNodeTable();
    m_tables.FillBarNodeTable();
    ASSERT_TRUE(t.Locate("Index", m_child->Index()));
    // Each further line is indented by three more spaces than the one before: none, then three,
    // then six.
    EXPECT_EQ(t.AsString("SiGeCaption"), QStringLiteral("2. Keller\r\n   Wände\r\n      Decke"));

    // A bar's new colour gives its record a new picture.
    m_group->SetColor(clGreen);
    // Replaces the picture of this one bar without refilling the table. The image index is read
    // again afterwards because the record may point to another picture.
    m_tables.UpdateBarNodeImage(*m_group);
    ASSERT_TRUE(t.Locate("Index", m_group->Index()));
    EXPECT_EQ(m_tables.BarNodeImages()[size_t(t.AsInteger("ImageIndex"))].pixelColor(8, 4), TColorToQColor(clGreen));
}

} // namespace

// While paused (nested), fills are held back and the tables keep what they held; the last end
// makes each held fill once, so each tool window refreshes once.
TEST_F(PlanToolTablesTest, PausedFillsAreHeldBackAndMadeOnceAtTheLastEnd)
{
    // These fills run before the callbacks are set, so the counters start at 0 with all tables
    // holding records.
    m_tables.FillLayerTable();
    m_tables.FillBookmarkTable();
    m_tables.FillShapeTable();
    int layerFills = 0;
    int bookmarkFills = 0;
    int shapeFills = 0;
    m_tables.OnLayerTableFilled = [&] { ++layerFills; };
    m_tables.OnBookmarkTableFilled = [&] { ++bookmarkFills; };
    m_tables.OnShapeTableFilled = [&] { ++shapeFills; };
    {
        // The pause object begins an update here and ends it when the block closes. With the
        // explicit BeginUpdate the depth is two, so the EndUpdate inside the block still leaves
        // the tables paused.
        const TKX_ToolTablesPause outer(&m_tables);
        m_tables.BeginUpdate();
        m_document.ColBookMarks().AddBookmark(QStringLiteral("Richtfest"), -1, Day(5, 6), Day(5, 6), false);
        for (int i = 0; i < 3; ++i)
            m_tables.FillBookmarkTable();
        m_tables.RefreshShapeRows();
        m_tables.MoveActiveMark(0, 1);
        m_tables.EndUpdate();
        EXPECT_TRUE(m_tables.Updating());
        EXPECT_EQ(bookmarkFills, 0);
        EXPECT_EQ(BookmarkRows().size(), 6) << "the table keeps its records while paused";
    }
    EXPECT_FALSE(m_tables.Updating());
    EXPECT_EQ(layerFills, 1) << "a held move of the active mark becomes the one fill";
    EXPECT_EQ(bookmarkFills, 1);
    EXPECT_EQ(shapeFills, 1) << "a held row refresh becomes the one fill";
    // Six records were two headings, two rows and two dates. The bookmark added during the pause
    // is the seventh.
    EXPECT_EQ(BookmarkRows().size(), 7);
    // The depth must not fall below zero, or a later pause would be cancelled out by this surplus
    // end.
    m_tables.EndUpdate();
    EXPECT_FALSE(m_tables.Updating()) << "an end without a begin changes nothing";
    m_tables.FillLayerTable();
    EXPECT_EQ(layerFills, 2) << "unpaused fills are made at once";
}
