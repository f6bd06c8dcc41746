/*
 * Exercises the plan document as a whole: change notification and undo snapshots, row and layer
 * bookkeeping, the mapping between table rows and document rows, titles, refusals, profiles,
 * calendars and closing. The tests build their own TKX_BarDocument, bring it into a state through
 * its public calls and read the result back from the layers, rows, bars or files. The helpers in
 * the unnamed namespace place bars, write profile files and show folds as text. Snapshots and
 * closing work in the background, so tests that look at those files wait first. A chart that a
 * test attaches is detached before the test ends.
 */
#include "calendar/day_list.h"
#include "common/test_support.h"
#include "document/annotations/label_list.h"
#include "document/annotations/plan_annotations.h"
#include "document/annotations/shape_list.h"
#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/calendar_row.h"
#include "document/plan/loading_error.h"
#include "document/plan/row_book_list.h"
#include "document/profiles/profil_def.h"
#include "document/profiles/profil_field.h"
#include "document/undo/undo_file_names.h"
#include "document/undo/undo_snapshots.h"
#include "document/scheduling/link_scheduler.h"
#include "document/support/fake_chart_host.h"
#include "foundation/clock.h"
#include "foundation/prompt.h"
#include "platform/release_later.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

// Puts a bar into a row of a layer the way a file reader does (raw row, row list).
TKX_BarNode *PlaceBar(TKX_CalendarLayer &layer, int row)
{
    // The position is kept twice, as the bar's own Row and as the entry in the row's list, and the
    // tests read both. Setting just one would leave a bar that some queries find and others miss.
    // The row must exist in the layer already; rows count from 1.
    TKX_BarNode *bar = layer.Bars().AddBar();
    bar->Row = row;
    layer.GetRow(row)->AddBar(bar);
    return bar;
}

// Writes the profile file name into the folder (with a delimiter) with columns "Spalte1" to
// "Spalte<columns>".
bool WriteProfile(const QString &folder, const QString &name, int columns)
{
    // Folder and file name are set separately and the callers hand over the folder with its
    // closing delimiter. The name is used as the profile's own name too.
    TKX_ProfilDef profile;
    profile.SetFolder(folder);
    profile.SetFileName(name);
    profile.SetProfilName(name);
    // The fields are named Feld1, Feld2 and so on, while the tests look columns up by the internal
    // names Spalte1, Spalte2. A lookup by "Feld2" through FindByIntName would therefore use the
    // wrong kind of name.
    for (int i = 1; i <= columns; ++i)
        profile.AddField({.Name = QStringLiteral("Feld%1").arg(i), .Position = -1, .Length = 10});
    // False means that the file was not written; callers assert on it, since loading the profile
    // later would otherwise fail for a misleading reason.
    return profile.SaveToFile();
}

// The columns in list order: "+" expanded, "-" folded.
QString Folds(const TKX_ProfilDef &profile)
{
    // Three columns of which the middle one is folded give "+-+", so a single comparison checks
    // the number of columns, their order and their folds.
    QString text;
    for (int i = 0; i < profile.Count(); ++i)
        text += profile.GetField(i)->Expanded() ? QLatin1Char('+') : QLatin1Char('-');
    return text;
}

} // namespace

// These defaults are what the other tests build on: 50 rows of height 22, a visible working layer
// at index 0 and a hidden target layer at index 1. Changing one of them shifts the worked numbers
// further down.
TEST(BarDocument, NewPlanHasTheDefaultLayersAndRows)
{
    TKX_BarDocument document;
    EXPECT_EQ(document.ChangeCount(), 0);
    EXPECT_FALSE(document.IsModified());
    EXPECT_EQ(document.RowCount(), 50);
    EXPECT_EQ(document.DefaultRowHeight(), 22);
    EXPECT_EQ(document.DefaultBarHeight(), 12);
    ASSERT_EQ(document.Layers().Count(), 2);

    TKX_CalendarLayer *work = document.Layers().GetItem(0);
    EXPECT_EQ(work->Caption, QStringLiteral("Arbeitslayer"));
    EXPECT_TRUE(work->Visible());
    EXPECT_TRUE(work->Enabled);
    EXPECT_EQ(work->ParentID, -1);
    EXPECT_EQ(work->Category, latWorkingLayer);

    TKX_CalendarLayer *target = document.Layers().GetItem(1);
    EXPECT_EQ(target->Caption, QStringLiteral("Soll-Ist Layer"));
    EXPECT_FALSE(target->Visible());
    EXPECT_FALSE(target->Enabled);
    // The second layer hangs below layer 0, the working layer, which itself has the parent -1.
    EXPECT_EQ(target->ParentID, 0);
    EXPECT_EQ(target->Category, latSollIstLayer);

    // Both layers carry the same heights whether visible or not. The Pas heights are half of the
    // Act ones: 22 gives 11 for the row and 12 gives 6 for the bar.
    for (TKX_CalendarLayer *layer : {work, target}) {
        EXPECT_EQ(layer->GetRowCount(), 50);
        EXPECT_EQ(layer->ActRowHeight(), 22);
        EXPECT_EQ(layer->ActBarHeight(), 12);
        EXPECT_EQ(layer->PasRowHeight(), 11);
        EXPECT_EQ(layer->PasBarHeight(), 6);
        EXPECT_EQ(layer->LayerNum(), layer->Index());
    }
    // The working layer shows its rows at the full height; the first row starts at the top.
    EXPECT_EQ(work->GetRowHeight(1), 22);
    // Offsets are the summed heights of the rows above, so row 3 starts at 2 * 22 = 44. Row 50 is
    // the last valid row, as rows count from 1 to RowCount.
    EXPECT_EQ(work->GetRowHeight(50), 22);
    EXPECT_EQ(work->GetRow(1)->TopOffset, 0);
    EXPECT_EQ(work->GetRow(3)->TopOffset, 44);
    EXPECT_EQ(document.GetActiveLayer(), work);
}

TEST(BarDocument, FlagsMuteTheNotification)
{
    // The handler just counts its calls, which tells a muted notification from one that came
    // through.
    TKX_BarDocument document;
    int modified = 0;
    document.OnModify = [&](TKX_BarDocument *) { ++modified; };

    struct Case {
        bool updating;
        bool suspended;
    } muted[] = {{true, false}, {false, true}, {true, true}};
    // Either flag alone is enough to mute, and both together do too. The redo count of 3 is a
    // marker: a notification that got through would clear it.
    for (const Case &c : muted) {
        document.SetUpdating(c.updating).SetChangeSuspended(c.suspended);
        document.SetRedoCount(3);
        const int position = document.UndoPosition();
        document.DocumentChanged();
        // The change count stays at 0 over all three rounds, so muted changes are dropped and not
        // saved up for later.
        EXPECT_EQ(document.ChangeCount(), 0);
        EXPECT_EQ(document.RedoCount(), 3);
        EXPECT_EQ(document.UndoPosition(), position);
        EXPECT_EQ(modified, 0);
    }

    // With both flags off, one call does all the work at once: it counts the change, clears the
    // redo count of 3, moves the undo position from 0 to 1 and calls the handler once.
    document.SetUpdating(false).SetChangeSuspended(false);
    document.DocumentChanged();
    EXPECT_EQ(document.ChangeCount(), 1);
    EXPECT_EQ(document.RedoCount(), 0);
    EXPECT_EQ(document.UndoPosition(), 1);
    EXPECT_EQ(modified, 1);
    EXPECT_TRUE(document.IsModified());

    // Without a handler the redo count is cleared all the same.
    document.OnModify = nullptr;
    // The redo count has to be set again, because the notification before it left it at 0 and the
    // check would prove nothing.
    document.SetRedoCount(2);
    document.DocumentChanged();
    EXPECT_EQ(document.RedoCount(), 0);
    EXPECT_EQ(document.ChangeCount(), 2);
}

TEST(BarDocument, NotificationStampsTheEnabledActiveLayer)
{
    // The scope puts the fixed clock in place of the real one while it lives, so the time stamp
    // can be compared exactly. It is opened before the document and so outlives it.
    TKX_FixedClock clock(45000.5);
    TKX_ClockScope scope(&clock);
    TKX_BarDocument document;
    document.DocumentChanged();
    EXPECT_DOUBLE_EQ(document.GetActiveLayer()->LastEditDate, 45000.5);
    clock.Set(45001);
    // The clock has moved on to 45001, yet a disabled layer keeps its old stamp of 45000.5.
    // Without moving the clock, a new stamp would look the same as none.
    document.GetActiveLayer()->Enabled = false;
    document.DocumentChanged();
    EXPECT_DOUBLE_EQ(document.GetActiveLayer()->LastEditDate, 45000.5);
}

// Each snapshot holds the plan as it stood before the change it belongs to, so that undoing
// the last change is one step back.
TEST(BarDocument, SnapshotHoldsThePlanBeforeTheChange)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    TKX_BarDocument document;
    document.SetUndoFolder(folder.path());
    document.SetFileName(QStringLiteral("Plan.KVD"));
    // The encoder writes nothing but the row count, so the content of a snapshot file tells which
    // state of the plan it holds.
    document.SetSnapshotEncoder([](TKX_BarDocument &doc) { return QByteArray::number(doc.RowCount()); });

    // The change is made first and reported afterwards. Going from 50 to 40 to 30 rows gives the
    // files 50, 40 and 30: the report of the first change keeps the 50 from before it, although
    // the plan already has 40 rows.
    document.SetRowCount(40);
    document.DocumentChanged();
    document.SetRowCount(30);
    document.DocumentChanged();
    // The files are written in the background; reading them without this wait could find them
    // absent or incomplete.
    document.WaitForUndoFiles();

    EXPECT_EQ(document.UndoPosition(), 2);
    // Two changes give three files, since the current state is kept as well. The list counts from
    // 0 while UndoFileName counts from 1, so at(0) is the file with the ending 001, which takes
    // the place of the plan's own ending.
    ASSERT_EQ(document.UndoFiles().size(), 3);
    EXPECT_EQ(document.UndoFiles().at(0), folder.path() + QStringLiteral("/Plan.001"));
    EXPECT_EQ(testsupport::readFileBytes(document.UndoFileName(1)), QByteArray("50"));
    EXPECT_EQ(testsupport::readFileBytes(document.UndoFileName(2)), QByteArray("40"));
    // The state after the last change waits as the next snapshot (the one Undo takes first).
    EXPECT_EQ(testsupport::readFileBytes(document.UndoFileName(3)), QByteArray("30"));
}

TEST(BarDocument, UndoFilesGoWithTheDocumentUnlessARestoredPlanHasChanges)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The content does not matter here, just whether the files are there after the plan is closed.
    auto encoder = [](TKX_BarDocument &) { return QByteArray("x"); };
    QString kept;
    QString removed;
    {
        TKX_BarDocument document;
        document.SetUndoFolder(folder.path());
        document.SetFileName(QStringLiteral("Restored.KVD"));
        document.SetSnapshotEncoder(encoder);
        // Both conditions hold for this plan: it is marked as restored and the next line gives it
        // a change. Its snapshots must then outlive it.
        document.RestoredFromTempFiles = true;
        document.DocumentChanged();
        // The name is fetched while the document still exists; the end of the block destroys it.
        kept = document.UndoFileName(1);
    }
    {
        TKX_BarDocument document;
        document.SetUndoFolder(folder.path());
        document.SetFileName(QStringLiteral("Plain.KVD"));
        document.SetSnapshotEncoder(encoder);
        document.DocumentChanged();
        document.WaitForUndoFiles();
        removed = document.UndoFileName(1);
        // Checking that the file was there first makes its later absence meaningful. Otherwise a
        // snapshot that was never written would pass as removed.
        EXPECT_TRUE(QFile::exists(removed));
    }
    // A closed plan's snapshots finish their writes and removals on a pool thread.
    TKX_ReleaseLater::Wait();
    // The two plans have different file names, so in the shared folder the removal for one cannot
    // be mistaken for the removal for the other.
    EXPECT_TRUE(QFile::exists(kept));
    EXPECT_FALSE(QFile::exists(removed));
}

TEST(BarDocument, GridRowsInterleaveTheVisibleLayers)
{
    TKX_BarDocument document;
    document.Layers().GetItem(1)->SetVisible(true);
    // Table row 0 is the heading and has no document row. With two visible layers each document
    // row takes two table rows, hence 2 * 50 + 1 = 101, and 100 is the last valid index.
    EXPECT_EQ(document.GridRowCount(), 101);
    EXPECT_EQ(document.GetRowAtGridRow(0), nullptr);
    // Document row 2 starts after the heading and the two table rows of row 1, so layer 0 has
    // table row 3 and layer 1 has 4. GridRowOf(2, 1) is the way back and must agree.
    EXPECT_EQ(document.GetRowAtGridRow(3), document.Layers().GetItem(0)->GetRow(2));
    EXPECT_EQ(document.GetRowAtGridRow(4), document.Layers().GetItem(1)->GetRow(2));
    EXPECT_EQ(document.GetRowAtGridRow(100), document.Layers().GetItem(1)->GetRow(50));
    EXPECT_EQ(document.GetRowAtGridRow(101), nullptr);
    EXPECT_EQ(document.GridRowOf(2, 1), 4);

    // A hidden layer between two visible ones takes no table rows.
    const int third = document.Layers().AddLayer(
        {.Caption = QStringLiteral("Haupt"), .Color = 0xFFFFFF, .ParentId = 0, .Category = latMainLayer});
    // The visible layers are now the indexes 0 and third. Table row 6 is (3 - 1) * 2 + 2, the
    // second visible layer in document row 3; the position among the visible layers counts, not
    // the layer index.
    document.Layers().GetItem(1)->SetVisible(false);
    EXPECT_EQ(document.GetLayerAtGridRow(1), document.Layers().GetItem(0));
    EXPECT_EQ(document.GetLayerAtGridRow(2), document.Layers().GetItem(third));
    EXPECT_EQ(document.GetRowAtGridRow(6), document.Layers().GetItem(third)->GetRow(3));
    EXPECT_EQ(document.GridRowOf(3, third), 6);
}

TEST(BarDocument, GridRowsWithoutVisibleLayers)
{
    TKX_BarDocument document;
    document.Layers().AddLayer({.Caption = QStringLiteral("Haupt"),
                                .Color = 0xFFFFFF,
                                .Visible = false,
                                .ParentId = 0,
                                .Category = latMainLayer});
    // Deleting the only visible layer leaves layers of which none is visible.
    document.Layers().DeleteLayer(0);
    // What remains is the target layer, hidden by default, and the added one, created hidden.
    ASSERT_EQ(document.Layers().Count(), 2);
    EXPECT_EQ(document.Layers().CountVisible(), 0);
    // GetVisibleCount answers 1 although no layer is visible, while CountVisible answers 0. Code
    // that has to know whether a layer can be seen must ask CountVisible or check
    // GetLastVisibleIndex for -1.
    EXPECT_EQ(document.Layers().GetVisibleCount(), 1);
    EXPECT_EQ(document.Layers().GetLastVisibleIndex(), -1);
    for (int g : {0, 1, 2, 50})
        EXPECT_EQ(document.GetRowAtGridRow(g), nullptr) << g;

    // With no layers at all the count does drop to 0, and the lookup must return null and not
    // divide by it or index the empty list.
    document.Layers().ClearLayers();
    EXPECT_EQ(document.Layers().GetVisibleCount(), 0);
    EXPECT_EQ(document.GetLayerAtGridRow(1), nullptr);
}

TEST(BarDocument, LastVisibleLayerCannotBeHidden)
{
    // The target layer starts hidden, so the working layer is the last visible one.
    TKX_BarDocument document;
    std::vector<std::pair<int, int>> events;
    document.OnLayerChanged = [&](int layer, int, TKX_Event kind) { events.emplace_back(layer, kind); };
    TKX_CalendarLayer *work = document.Layers().GetItem(0);
    work->SetVisible(false);
    EXPECT_TRUE(work->Visible());
    // The refused change still raises one evLayerChanged for layer 0. A handler must therefore
    // read Visible() and not conclude from the event that the layer is now hidden.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], std::make_pair(0, int(evLayerChanged)));
}

TEST(BarDocument, HidingTheActiveLayerActivatesTheFirstVisibleOneWithoutChart)
{
    // No chart is attached, so the document itself has to keep track of the active layer.
    TKX_BarDocument document;
    TKX_CalendarLayer *work = document.Layers().GetItem(0);
    TKX_CalendarLayer *target = document.Layers().GetItem(1);
    target->SetVisible(true);
    target->SetActive(true);
    EXPECT_EQ(document.GetActiveLayer(), target);
    // Hiding hands the activity on to the first visible layer, here index 0, and the hidden layer
    // loses its active flag. The plan is not left with a hidden layer as the active one.
    target->SetVisible(false);
    EXPECT_EQ(document.GetActiveLayer(), work);
    EXPECT_TRUE(work->Active());
    EXPECT_FALSE(target->Active());
}

TEST(BarDocument, ActivationReportsThePreviousLayer)
{
    TKX_BarDocument document;
    FakeChartHost chart;
    document.SetChart(&chart);
    std::vector<std::tuple<int, int, int>> events;
    document.OnLayerChanged = [&](int layer, int old, TKX_Event kind) {
        events.emplace_back(layer, old, kind);
    };
    // The first activation reports -1 as the previous layer, the second reports 0. Handlers must
    // cope with -1 before using the value as an index.
    document.Layers().GetItem(0)->SetActive(true);
    document.Layers().GetItem(1)->SetActive(true);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0], std::make_tuple(0, -1, int(evLayerActivated)));
    EXPECT_EQ(events[1], std::make_tuple(1, 0, int(evLayerActivated)));
    EXPECT_EQ(chart.ActiveLayer(), document.Layers().GetItem(1));
    EXPECT_FALSE(document.Layers().GetItem(0)->Active());
    // The chart is declared after the document and so is destroyed first. Detaching it keeps the
    // document from holding a pointer to a dead chart in its own destructor; the other tests with
    // a chart do the same.
    document.SetChart(nullptr);
}

TEST(BarDocument, ShrinkingTheRowCountDropsRowsBarsAndBookmarks)
{
    TKX_BarDocument document;
    // One bar and one bookmark lie inside the 40 rows that will remain; one bar and two bookmarks
    // lie beyond them.
    TKX_CalendarLayer *work = document.Layers().GetItem(0);
    PlaceBar(*work, 10);
    PlaceBar(*work, 45);
    ASSERT_TRUE(document.RowBookMarks().AddBookmark(QStringLiteral("A"), 42, 43, -1, false));
    ASSERT_TRUE(document.RowBookMarks().AddBookmark(QStringLiteral("B"), 45, 46, -1, false));
    ASSERT_TRUE(document.RowBookMarks().AddBookmark(QStringLiteral("C"), 5, 6, -1, false));
    // A bookmark belongs to the plan's row and not to a layer, so the rows of both layers point to
    // the same object. Both pointers must be kept up when bookmarks change.
    EXPECT_EQ(work->GetRow(42)->BookMark, document.RowBookMarks().GetItem(0));
    EXPECT_EQ(document.Layers().GetItem(1)->GetRow(42)->BookMark, document.RowBookMarks().GetItem(0));

    int listEvents = 0;
    document.OnRowBookListChanged = [&](TKX_BarDocument *) { ++listEvents; };
    // Two bookmarks, A and B, go in this call, yet the list change is reported once.
    document.SetRowCount(40);
    EXPECT_EQ(listEvents, 1);
    EXPECT_EQ(document.RowBookMarks().Count(), 1);
    EXPECT_EQ(document.RowBookMarks().GetItem(0)->Name(), QStringLiteral("C"));
    EXPECT_EQ(work->GetRowCount(), 40);
    EXPECT_EQ(document.Layers().GetItem(1)->GetRowCount(), 40);
    ASSERT_EQ(work->Bars().Count(), 1);
    EXPECT_EQ(work->Bars().GetItem(0)->Row, 10);

    // Growing again adds empty rows with the default height and does not bring back what was
    // dropped. No bookmark changes, so the event count stays at 1.
    document.SetRowCount(50);
    EXPECT_EQ(listEvents, 1);
    EXPECT_EQ(work->GetRowCount(), 50);
    for (int r = 41; r <= 50; ++r) {
        EXPECT_FALSE(work->GetRow(r)->HasBars());
        EXPECT_EQ(work->GetRow(r)->BookMark, nullptr);
        EXPECT_EQ(work->GetRowHeight(r), 22);
    }
    // Row 41 is the first new one and has to continue the offsets: 40 rows of 22 above it make
    // 880.
    EXPECT_EQ(work->GetRow(41)->TopOffset, 40 * 22);
}

TEST(BarDocument, InsertingEmptyRowsMovesTheBarsBelow)
{
    TKX_BarDocument document;
    TKX_CalendarLayer *work = document.Layers().GetItem(0);
    TKX_CalendarLayer *target = document.Layers().GetItem(1);
    std::vector<TKX_BarNode *> bars;
    // A bar in each row of the working layer makes a wrong shift visible wherever it happens.
    for (int r = 1; r <= 50; ++r)
        bars.push_back(PlaceBar(*work, r));
    TKX_BarNode *targetBar = PlaceBar(*target, 7);
    ASSERT_TRUE(document.RowBookMarks().AddBookmark(QStringLiteral("M"), 8, 0, -1, false));

    // Each layer holds its own row selection, so the choice made on one is copied to the other.
    // The insertion below works on all layers and needs them to agree.
    work->SelectRow(5);
    target->CopyRowSelection(*work);
    document.InsertEmptyRows(4, 5);

    // Two rows come in at the selected row 5. Rows 1 to 4 stay, row 5 becomes 7 and row 50 becomes
    // 52, so the plan grows and no bar is pushed out at the end.
    EXPECT_EQ(document.RowCount(), 52);
    EXPECT_EQ(work->GetRowCount(), 52);
    for (int r = 1; r <= 4; ++r)
        EXPECT_EQ(bars[size_t(r - 1)]->Row, r);
    for (int r = 5; r <= 50; ++r) {
        // The bar's own Row and the row's bar list are checked together, since the move has to
        // update both.
        EXPECT_EQ(bars[size_t(r - 1)]->Row, r + 2) << r;
        EXPECT_EQ(work->GetRow(r + 2)->Bars().front(), bars[size_t(r - 1)]);
    }
    EXPECT_FALSE(work->GetRow(5)->HasBars());
    EXPECT_FALSE(work->GetRow(6)->HasBars());
    // The bar on the hidden layer moves too, from 7 to 9. Layers share one row numbering and would
    // otherwise drift apart.
    EXPECT_EQ(targetBar->Row, 9);
    for (int r = 1; r <= 52; ++r)
        EXPECT_EQ(work->GetRow(r)->RowNum(), r);
    // The bookmark follows its row.
    TKX_RowBookMark *bookMark = document.RowBookMarks().GetItem(0);
    // The bookmark goes from row 8 to row 10, and its old row has to let go of the pointer.
    EXPECT_EQ(bookMark->RowFrom(), 10);
    EXPECT_EQ(work->GetRow(10)->BookMark, bookMark);
    EXPECT_EQ(work->GetRow(8)->BookMark, nullptr);
}

TEST(BarDocument, InsertingRowsNeedsASelection)
{
    // The same call as in the test before, but with no row selected: the arguments alone insert
    // nothing.
    TKX_BarDocument document;
    document.InsertEmptyRows(4, 5);
    EXPECT_EQ(document.RowCount(), 50);
}

TEST(BarDocument, DeletedRowsMoveToTheEndAndHandOverTheirBookmark)
{
    TKX_BarDocument document;
    TKX_CalendarLayer *work = document.Layers().GetItem(0);
    TKX_BarNode *six = PlaceBar(*work, 6);
    // The bookmark sits on row 4, one of the two rows about to be moved away.
    ASSERT_TRUE(document.RowBookMarks().AddBookmark(QStringLiteral("M"), 4, 0, -1, false));
    work->SelectRow(4);
    work->SelectRow(5);
    document.Layers().GetItem(1)->CopyRowSelection(*work);
    document.MoveSelectedRowsToEnd();
    // Rows 4 and 5 leave, so row 6 moves up by two and becomes row 4.
    EXPECT_EQ(six->Row, 4);
    EXPECT_EQ(work->GetRow(4)->Bars().front(), six);
    TKX_RowBookMark *bookMark = document.RowBookMarks().GetItem(0);
    // The bookmark does not travel to the end with its row. It stays at number 4 and now belongs
    // to the row that moved up there.
    EXPECT_EQ(work->GetRow(4)->BookMark, bookMark);
    EXPECT_EQ(bookMark->RowFrom(), 4);
    // Rows are reordered and none is removed, so the numbers must run from 1 to 50 without a gap
    // afterwards.
    for (int r = 1; r <= 50; ++r)
        EXPECT_EQ(work->GetRow(r)->RowNum(), r);
}

TEST(BarDocument, BarQueries)
{
    TKX_BarDocument document;
    // A plan without bars has no range at all, which callers must tell from a range of zero
    // length.
    EXPECT_FALSE(document.GetBarDateRange().has_value());

    TKX_BarNode *a = PlaceBar(*document.Layers().GetItem(0), 2);
    a->StartDate = 45000;
    a->EndDate = 45010;
    TKX_BarNode *b = PlaceBar(*document.Layers().GetItem(1), 3);
    b->StartDate = 44990;
    b->EndDate = 45005;
    TKX_BarNode *undated = PlaceBar(*document.Layers().GetItem(0), 4);
    // The undated bar carries extreme dates, 1 and 99999. If it counted, it would take over both
    // ends of the range.
    undated->Kind = bkUndated;
    undated->StartDate = 1;
    undated->EndDate = 99999;
    auto range = document.GetBarDateRange();
    ASSERT_TRUE(range.has_value());
    // The start comes from the bar on the hidden second layer and the end from the one on the
    // first, so layers count whether visible or not.
    EXPECT_DOUBLE_EQ(range->Start, 44990);
    EXPECT_DOUBLE_EQ(range->End, 45010);
    // For a plan of file version 2.0 the bar on the second layer no longer counts, and the start
    // moves from 44990 back to 45000.
    document.SetFileVersion(QStringLiteral("2.0"));
    range = document.GetBarDateRange();
    ASSERT_TRUE(range.has_value());
    EXPECT_DOUBLE_EQ(range->Start, 45000);
    EXPECT_DOUBLE_EQ(range->End, 45010);

    // The search by serial looks through both layers, as the bar found is on the second one; an
    // unknown serial gives null.
    a->SetSerial(45000.25);
    b->SetSerial(45000.5);
    EXPECT_EQ(document.FindBarBySerial(45000.5), b);
    EXPECT_EQ(document.FindBarBySerial(-5), nullptr);
}

TEST(BarDocument, RowTitles)
{
    TKX_BarDocument document;
    PlaceBar(*document.Layers().GetItem(0), 7);
    QString title;
    // Without a chart the title is the plain row number, with a bar in the row or without.
    document.GetRowTitle(7, title);
    EXPECT_EQ(title, QStringLiteral("7"));
    document.GetRowTitle(8, title);
    EXPECT_EQ(title, QStringLiteral("8"));

    FakeChartHost chart;
    chart.hierarchicalNumbering = true;
    document.SetChart(&chart);
    // The chart needs as many table rows as the plan has, heading included, before cells can be
    // read by row.
    chart.tableRows = document.GridRowCount();
    document.GetRowTitle(7, title);
    // With hierarchical numbering, row 7 is titled 1 and not 7, as it is the only row with a bar.
    EXPECT_EQ(title, QStringLiteral("1"));
    // A text in column 0 of the table takes precedence over the computed number. Table row 7 is
    // document row 7 here because just one layer is visible.
    chart.SetTableCellText(0, 7, QStringLiteral("A-7"));
    document.GetRowTitle(7, title);
    EXPECT_EQ(title, QStringLiteral("A-7"));
    EXPECT_EQ(document.FindRowByTitle(QStringLiteral("A-7")), 7);
    EXPECT_EQ(document.FindRowByTitle(QStringLiteral("fehlt")), -1);
    // Titles are searched for in the chart's table, so without a chart the same title gives -1.
    document.SetChart(nullptr);
    EXPECT_EQ(document.FindRowByTitle(QStringLiteral("A-7")), -1);
}

TEST(BarDocument, SchedulingRefusalIsToldOnceOrListedWhileLoading)
{
    // The scripted prompt records the messages in place of a dialog, so the test can count what
    // the user would be told. Its scope has to span all the refusals.
    TKX_ScriptedPrompt prompt;
    TKX_PromptScope scope(&prompt);
    TKX_BarDocument document;
    FakeChartHost chart;
    document.SetChart(&chart);
    TKX_LinkScheduler &scheduler = document.LinkScheduler();

    // The document is not updating, so the refusal is told at once and painting goes on.
    scheduler.Refuse(TKX_ScheduleRefusal::FrameExceeded);
    EXPECT_EQ(scheduler.Result(), TKX_ScheduleResult::Refused(TKX_ScheduleRefusal::FrameExceeded));
    ASSERT_EQ(prompt.Log().size(), 1u);
    EXPECT_EQ(prompt.Log()[0].text,
              QString::fromUtf8(
                  "Der Projektzeitrahmen wird überschritten, die Aktion wird Rückgängig gemacht !!!"));
    EXPECT_FALSE(chart.paintSuspended);
    // The first refusal stands: a second is neither told nor answered.
    scheduler.Refuse(TKX_ScheduleRefusal::RecursiveLink);
    EXPECT_EQ(prompt.Log().size(), 1u);
    EXPECT_EQ(scheduler.Result().Reason(), TKX_ScheduleRefusal::FrameExceeded);
    // The refusal stays until it is cleared; without this call the next Refuse would be ignored
    // like the second one above.
    scheduler.ClearRefusal();
    EXPECT_TRUE(scheduler.Result().IsDone());

    // While updating, a refusal goes into the list of loading errors and no message is shown, so
    // the log stays at 1. Painting is suspended until ClearRefusal lets it go on.
    document.SetUpdating(true);
    scheduler.Refuse(TKX_ScheduleRefusal::FrameExceeded);
    EXPECT_TRUE(chart.paintSuspended);
    ASSERT_EQ(document.LoadingErrors().Count(), 1);
    EXPECT_EQ(document.LoadingErrors().GetItem(0)->Code, lecFrameExceeded);
    EXPECT_EQ(prompt.Log().size(), 1u);
    scheduler.ClearRefusal();
    EXPECT_FALSE(chart.paintSuspended);

    document.SetUpdating(false);
    scheduler.Refuse(TKX_ScheduleRefusal::RecursiveLink);
    ASSERT_EQ(prompt.Log().size(), 2u);
    EXPECT_EQ(prompt.Log().back().text, QStringLiteral("Rekursive Verknüpfung nicht möglich !!!"));
    document.SetChart(nullptr);
}

TEST(BarDocument, DefaultRowHeightReachesRowsWithoutOwnSettings)
{
    TKX_BarDocument document;
    TKX_CalendarLayer *work = document.Layers().GetItem(0);
    // Own settings are switched on before the height is set; they are what keeps row 2 out of the
    // change of the default.
    work->GetRow(2)->SetOwnSettings(true);
    work->GetRow(2)->SetHeight(40);
    document.SetDefaultRowHeight(30);
    EXPECT_EQ(work->GetRowHeight(1), 30);
    EXPECT_EQ(work->GetRowHeight(2), 40);
    // The offsets are summed again with the mixed heights: 30 for row 1 and 40 for row 2 put row 3
    // at 70.
    EXPECT_EQ(work->GetRow(3)->TopOffset, 70);
}

TEST(LoadingErrorList, KeepsTheProblemsInOrder)
{
    TKX_LoadingErrorList list;
    list.AddError(QStringLiteral("Datei nicht vorhanden"), lecFileMissing);
    list.AddError(QStringLiteral("Unbekanntes Dateiformat"), lecUnknownFormat);
    ASSERT_EQ(list.Count(), 2);
    // Comparing with the bare number ties the code to its value, so renumbering the enumeration
    // would show up here.
    EXPECT_EQ(list.GetItem(1)->Code, 14);
    // An index equal to the count and a negative one both give null, so callers can probe without
    // checking the range.
    EXPECT_EQ(list.GetItem(2), nullptr);
    EXPECT_EQ(list.GetItem(-1), nullptr);
    list.ClearErrors();
    EXPECT_EQ(list.Count(), 0);
}

TEST(BarDocument, SelectedBarsOfTheActiveLayer)
{
    TKX_BarDocument document;
    TKX_BarNode *a = PlaceBar(*document.Layers().GetItem(0), 2);
    TKX_BarNode *b = PlaceBar(*document.Layers().GetItem(0), 3);
    std::vector<TKX_BarNode *> list;
    document.GetSelectedBars(list);
    EXPECT_TRUE(list.empty());

    // Without selected bars the rows selected in the table give theirs.
    FakeChartHost chart;
    // With one visible layer the table rows equal the document rows, so selecting table row 3
    // means the row of the second bar.
    chart.tableRows = document.GridRowCount();
    chart.selectedRows[3] = true;
    document.SetChart(&chart);
    document.GetSelectedBars(list);
    EXPECT_EQ(list, std::vector<TKX_BarNode *>{b});

    list.clear();
    // Row 3 is still selected in the table, but a selected bar takes precedence: the result is
    // this bar alone and not a mix of the two selections.
    a->Selected = true;
    document.GetSelectedBars(list);
    EXPECT_EQ(list, std::vector<TKX_BarNode *>{a});
    document.SetChart(nullptr);
}

TEST(BarDocument, ClosingRemovesOnlyItsOwnClipboardFiles)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString mine = folder.filePath(QStringLiteral("1.clp"));
    const QString theirs = folder.filePath(QStringLiteral("2.clp"));
    const QString otherPlans = folder.filePath(QStringLiteral("3.clp"));
    // The computer is written "pc1" here and "PC1" in the document below, so the comparison has to
    // ignore case.
    const QByteArray ofPc1 = "[System]\r\nType=Korvina Clipboard-File\r\nComputer=pc1\r\n";
    ASSERT_TRUE(testsupport::writeFileBytes(mine, ofPc1));
    ASSERT_TRUE(testsupport::writeFileBytes(theirs, "[System]\r\nComputer=PC2\r\n"));
    ASSERT_TRUE(testsupport::writeFileBytes(otherPlans, ofPc1));
    {
        TKX_BarDocument document;
        document.ClipboardFolder = folder.path();
        document.ComputerName = QStringLiteral("PC1");
        // A file is removed on closing if it was noted by this document and still names this
        // computer. The first file meets both conditions, the second fails on the computer and the
        // third was never noted.
        document.NoteClipboardFile(mine);
        document.NoteClipboardFile(theirs); // since replaced by another computer's file
    }
    EXPECT_FALSE(QFile::exists(mine));
    EXPECT_TRUE(QFile::exists(theirs));
    // Another open plan of this computer keeps its copy.
    EXPECT_TRUE(QFile::exists(otherPlans));
}

TEST(BarDocument, LayerSettingsFromAnotherPlan)
{
    TKX_BarDocument source;
    // The second layer of the source differs from the defaults in height, colour and enabled
    // state, while the first is left alone and must still have 22 after the copy.
    source.Layers().GetItem(1)->SetActRowHeight(40);
    source.Layers().GetItem(1)->ColMeilenstein = 0x123456;
    source.Layers().GetItem(1)->Enabled = true;
    TKX_BarDocument document;
    document.CopyLayerSettings(source);
    EXPECT_EQ(document.Layers().GetItem(1)->ActRowHeight(), 40);
    EXPECT_EQ(document.Layers().GetItem(1)->ColMeilenstein, 0x123456);
    EXPECT_TRUE(document.Layers().GetItem(1)->Enabled);
    EXPECT_EQ(document.Layers().GetItem(0)->ActRowHeight(), 22);
}

// Two open plans of one name share the undo folder; neither may overwrite the other's snapshots.
TEST(BarDocument, TwoPlansOfOneNameKeepTheirOwnSnapshots)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    auto encoder = [](TKX_BarDocument &doc) { return QByteArray::number(doc.RowCount()); };
    // The program's table of names, which its plans share.
    const auto names = std::make_shared<TKX_UndoFileNames>();
    TKX_BarDocument first;
    TKX_BarDocument second;
    // Both plans get the same table of names before their folder and file name are set, so the
    // second finds the name NONAME already taken. The shared pointer keeps the table alive for
    // both.
    for (TKX_BarDocument *doc : {&first, &second}) {
        doc->UndoSnapshots().ShareFileNames(names);
        doc->SetUndoFolder(folder.path());
        doc->SetFileName(QStringLiteral("NONAME.KVD"));
        doc->SetSnapshotEncoder(encoder);
    }
    // The row counts differ on purpose: the first plan leaves 50 and 40 in its files and the
    // second ends with 30, so an overwritten file would show by its content.
    first.SetRowCount(40);
    first.DocumentChanged();
    second.SetRowCount(30);
    second.DocumentChanged();
    first.WaitForUndoFiles();
    second.WaitForUndoFiles();

    EXPECT_NE(first.UndoFileName(1), second.UndoFileName(1));
    EXPECT_EQ(testsupport::readFileBytes(first.UndoFileName(1)), QByteArray("50"));
    EXPECT_EQ(testsupport::readFileBytes(first.UndoFileName(2)), QByteArray("40"));
    EXPECT_EQ(testsupport::readFileBytes(second.UndoFileName(2)), QByteArray("30"));
    // The second plan's names keep the "<name>.<nnn>" form.
    EXPECT_TRUE(second.UndoFileName(1).endsWith(QStringLiteral("/NONAME_2.001")));
}

// A new calendar lays out the days at once, also while updating and whether or not a chart
// shows the plan.
TEST(BarDocument, CalendarChangeBuildsTheDaysWithOrWithoutChart)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QByteArray calendar =
        testsupport::readFileBytes(testsupport::programDataDir() + "/SysData/D_BW.cal");
    // An empty result means that the calendar could not be read; stopping here keeps that from
    // looking like a fault of the day list.
    ASSERT_FALSE(calendar.isEmpty());
    ASSERT_TRUE(testsupport::writeFileBytes(folder.filePath(QStringLiteral("D_BW.cal")), calendar));
    // The four combinations of chart and updating have to give the same days.
    for (const bool withChart : {false, true}) {
        for (const bool updating : {false, true}) {
            TKX_BarDocument document;
            FakeChartHost chart;
            if (withChart)
                document.SetChart(&chart);
            document.SetDataFolder(folder.path());
            document.SetProjectStart(45000);
            document.SetProjectEnd(45060);
            document.SetUpdating(updating);
            // The file on disk is spelled D_BW.cal, so it must be found regardless of case, while
            // CalendarFile() keeps the spelling that was passed in.
            document.SetCalendarFile(QStringLiteral("d_bw.CAL"));
            document.SetUpdating(false);
            EXPECT_EQ(document.CalendarFile(), QStringLiteral("d_bw.CAL"));
            ASSERT_NE(document.DayList(), nullptr) << withChart << updating;
            // Both ends of the project count: 45060 - 45000 + 1 = 61 days.
            EXPECT_EQ(document.DayList()->Count(), 61) << withChart << updating;
            document.SetChart(nullptr);
        }
    }
}

TEST(BarDocument, GridRowOfFollowsOneRuleForEveryLayer)
{
    // Three layers of which the middle one is hidden: v = 2.
    TKX_BarDocument document;
    const int third = document.Layers().AddLayer(
        {.Caption = QStringLiteral("Haupt"), .Color = 0xFFFFFF, .ParentId = 0, .Category = latMainLayer});
    document.Layers().GetItem(1)->SetVisible(false);
    ASSERT_EQ(document.Layers().GetVisibleCount(), 2);
    struct Case {
        int row;
        int layer;
        int gridRow;
    };
    // For a visible layer the table row is (row - 1) * 2 plus its place among the visible ones:
    // row 4 gives 7 for layer 0 and 8 for the third. The hidden layer 1 shares the 8, and row 0
    // stays the heading.
    for (const Case &c : {Case{1, 0, 1}, Case{1, third, 2}, Case{4, 0, 7}, Case{4, 1, 8}, Case{4, third, 8},
                          Case{0, 0, 0}}) {
        EXPECT_EQ(document.GridRowOf(c.row, c.layer), c.gridRow) << c.row << "/" << c.layer;
    }
    // The way back rounds up: table rows 7 and 8 both belong to document row 4, and 9 starts row
    // 5.
    for (auto [gridRow, row] : {std::pair{0, 0}, {1, 1}, {2, 1}, {7, 4}, {8, 4}, {9, 5}})
        EXPECT_EQ(document.DocumentRowOf(gridRow), row) << gridRow;

    // With the working layer hidden its rows map to the last table row of the previous row.
    document.Layers().GetItem(1)->SetVisible(true);
    document.Layers().GetItem(0)->SetVisible(false);
    ASSERT_EQ(document.Layers().GetVisibleCount(), 2);
    // Row 1 gives 0, the heading, and row 5 gives 8, which is the last table row of row 4. A
    // result for a hidden layer is therefore not a table row of its own.
    for (int r : {1, 2, 5})
        EXPECT_EQ(document.GridRowOf(r, 0), 2 * (r - 1)) << r;
    EXPECT_EQ(document.GridRowOf(5, 1), 9);
    EXPECT_EQ(document.GridRowOf(5, third), 10);
}

TEST(BarDocument, AnotherProfileFoldsTheFoldedColumnsItHasAgain)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The delimiter is needed both by WriteProfile and for building the full paths below.
    const QString dir = folder.path() + QLatin1Char('/');
    ASSERT_TRUE(WriteProfile(dir, QStringLiteral("P.KVF"), 3));
    ASSERT_TRUE(WriteProfile(dir, QStringLiteral("Q.KVF"), 2));
    TKX_BarDocument document;
    document.SetDataFolder(folder.path());
    document.LoadProfile(QStringLiteral("P.KVF"));
    TKX_ProfilDef &profile = document.Profile();
    ASSERT_EQ(Folds(profile), QStringLiteral("+++"));
    for (const char *name : {"Spalte2", "Spalte3"})
        profile.FindByIntName(QLatin1String(name))->SetExpanded(false);

    // Q has two columns, so just the fold of Spalte2 can be applied again. ProfileName keeps the
    // bare name although a path was given.
    document.LoadProfile(dir + QStringLiteral("Q.KVF"));
    EXPECT_EQ(document.ProfileName, QStringLiteral("Q.KVF"));
    EXPECT_EQ(Folds(profile), QStringLiteral("+-"));
    EXPECT_FALSE(profile.IsModified()) << "a fold is the plan's, not a change of the profile file";

    // Spalte3 was not in Q: nothing noted it.
    document.LoadProfile(QStringLiteral("P.KVF"));
    // Spalte2 was folded in Q and carries over once more. Spalte3 comes back expanded, since the
    // folds are taken from the profile being replaced.
    EXPECT_EQ(document.ProfileName, QStringLiteral("P.KVF"));
    EXPECT_EQ(Folds(profile), QStringLiteral("+-+"));
}

TEST(BarDocument, TheSameProfileFileIsNotReadAgain)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString dir = folder.path() + QLatin1Char('/');
    ASSERT_TRUE(WriteProfile(dir, QStringLiteral("P.KVF"), 3));
    TKX_BarDocument document;
    document.SetDataFolder(folder.path());
    // The plan reader names the file by its path, the plan header by its name.
    document.LoadProfile(dir + QStringLiteral("P.KVF"));
    TKX_ProfilDef &profile = document.Profile();
    ASSERT_EQ(profile.Count(), 3);
    // The pointer serves as proof: had the file been read again, the fields would have been built
    // anew and the hidden, folded column would have lost its state.
    TKX_ProfilField *column = profile.FindByIntName(QStringLiteral("Spalte2"));
    column->SetVisible(false);
    column->SetExpanded(false);
    for (const QString &name :
         {dir + QStringLiteral("P.KVF"), QStringLiteral("P.KVF"), QStringLiteral("p.kvf")}) {
        // Full path, bare name and another case all lead to the same file, so none of them may
        // trigger a new read.
        document.LoadProfile(name);
        EXPECT_EQ(profile.FindByIntName(QStringLiteral("Spalte2")), column) << name.toStdString();
        EXPECT_FALSE(column->Visible()) << name.toStdString();
        EXPECT_EQ(Folds(profile), QStringLiteral("+-+")) << name.toStdString();
    }

    // A profile without columns is read again, and so is another file of the same name.
    profile.ClearFields();
    // The name is unchanged, but a profile without columns does not count as loaded. The earlier
    // column pointer is not used beyond this point.
    document.LoadProfile(QStringLiteral("P.KVF"));
    EXPECT_EQ(profile.Count(), 3);
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    ASSERT_TRUE(WriteProfile(elsewhere.path() + QLatin1Char('/'), QStringLiteral("P.KVF"), 2));
    // The hidden column is a marker that a new read wipes out, as the file in the other folder
    // stores it as visible.
    profile.FindByIntName(QStringLiteral("Spalte1"))->SetVisible(false);
    document.LoadProfile(elsewhere.path() + QStringLiteral("/P.KVF"));
    EXPECT_TRUE(profile.FindByIntName(QStringLiteral("Spalte1"))->Visible()) << "read again";
}

TEST(BarDocument, LastUsedRowAndLargestBarRow)
{
    TKX_BarDocument document;
    document.SetRowCount(50);
    TKX_CalendarLayer *work = document.Layers().GetItem(0);
    TKX_CalendarLayer *other = document.Layers().GetItem(1);
    ASSERT_EQ(document.GetActiveLayer(), work);
    // -1 stands for "no used row", and layer indexes outside the list, 2 and -1, give the same
    // answer.
    EXPECT_EQ(document.GetLastUsedRow(0), -1);
    EXPECT_EQ(document.GetMaxBarRow(), -1);
    EXPECT_EQ(document.GetLastUsedRow(2), -1);
    EXPECT_EQ(document.GetLastUsedRow(-1), -1);

    PlaceBar(*work, 12);
    PlaceBar(*work, 3);
    PlaceBar(*other, 7);
    // The bars go in out of order, 12 before 3, so the largest row has to be searched for and not
    // taken from the last bar added.
    EXPECT_EQ(document.GetLastUsedRow(0), 12);
    EXPECT_EQ(document.GetLastUsedRow(1), 7);
    EXPECT_EQ(document.GetMaxBarRow(), 12);

    // Rows below the last bar with a height of their own count as used on the active layer only.
    for (const TKX_CalendarLayer *layer : {work, other})
        for (int row = 13; row <= 20; ++row)
            layer->GetRow(row)->SetHeightValue(layer->ActRowHeight() + 8);
    // Rows 13 to 20 got the height 22 + 8 = 30 on both layers. The active layer now ends at 20,
    // the other still at its bar in row 7.
    EXPECT_EQ(document.GetLastUsedRow(0), 20);
    EXPECT_EQ(document.GetLastUsedRow(1), 7);

    // Labels and shapes are the plan's: their last rows count on every layer, not as bar rows.
    document.Annotations().Labels().AddLabelWithValues(QStringLiteral("Hinweis"), 22, 24, 45000, 45010, true,
                                                       bsSolid, -1);
    // The label spans the rows 22 to 24, and its end row is the one that counts.
    EXPECT_EQ(document.GetLastUsedRow(0), 24);
    EXPECT_EQ(document.GetLastUsedRow(1), 24);
    document.Annotations().Shapes().AddShape(QStringLiteral("Kran"), 25, 31, 45000, 45010, true, bsSolid, -1);
    // The shape reaches down to row 31 and overtakes the label. The largest bar row stays at 12
    // throughout, so it suits callers that care about bars alone.
    EXPECT_EQ(document.GetLastUsedRow(1), 31);
    EXPECT_EQ(document.GetMaxBarRow(), 12);
}
