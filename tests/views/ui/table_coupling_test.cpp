#include "table_fixture.h"

#include <QClipboard>

#include "calendar/day_node.h"
#include "document/bars/calendar_field.h"
#include "document/bars/calendar_field_list.h"
#include "document/bars/value_services.h"
#include "document/charthost/chart_host.h"
#include "document/charthost/text_measuring.h"
#include "document/commands/plan_commands.h"
#include "document/plan/row_book_list.h"
#include "document/profiles/profil_def.h"
#include "document/profiles/profil_field.h"
#include "foundation/conversion_helpers.h"
#include "foundation/date_format.h"
#include "foundation/font.h"
#include "platform/ui/grid_inplace_edit.h"
#include "views/numbering.h"
#include "views/ui/adv_string_grid.h"
#include "views/ui/chart_row_map.h"
#include "views/ui/table_coupling.h"

#include <QApplication>
#include <QTest>

#include <functional>
#include <string_view>

namespace
{

// ---- columns -------------------------------------------------------------------------------------

TEST_F(TableCoupling, ColumnsFollowTheProfile)
{
    AddColumn(QStringLiteral("Verborgen"), 0, kText)->SetVisible(false);
    AddColumn(QStringLiteral("Schmal"), 0, kText)->SetExpanded(false);
    Rebuild();
    // A profile before version 4.0 puts its first column into table column 1.
    EXPECT_EQ(m_grid.ColCount() + m_grid.NumHiddenColumns(), 9);
    EXPECT_EQ(m_grid.AllCells(1, 0), QStringLiteral("Vorgang"));
    EXPECT_EQ(m_grid.AllCells(6, 0), QStringLiteral("Notiz"));
    EXPECT_EQ(Col("Beginn"), 2);
    EXPECT_TRUE(m_grid.IsHiddenColumn(7));
    EXPECT_EQ(m_grid.NumHiddenColumns(), 1);
    EXPECT_EQ(m_grid.ColWidths(m_grid.DisplColIndex(8)), 20) << "a collapsed column";
    EXPECT_EQ(m_document.Profile().FindByName(QStringLiteral("Schmal"))->Length(), 10);
    EXPECT_EQ(Col("nirgends"), -1);
    EXPECT_EQ(Coupling().ColumnOfCaptionNoCase(QStringLiteral("nirgends")), 1);
    EXPECT_EQ(Coupling().ColumnOfCaptionNoCase(QStringLiteral("KOSTEN")), 5);
    // Places among the shown columns: the hidden column has none, the one after it moves up.
    EXPECT_EQ(Coupling().VisibleColumnOfCaption(QStringLiteral("Notiz")), 6);
    EXPECT_EQ(Coupling().VisibleColumnOfCaption(QStringLiteral("Verborgen")), -1);
    EXPECT_EQ(Coupling().VisibleColumnOfCaption(QStringLiteral("Schmal")), 7);

    // From version 4.0 on a column stands in the table column of its position.
    m_document.Profile().SetVersion(QStringLiteral("4.0"));
    Rebuild();
    EXPECT_EQ(m_grid.ColCount() + m_grid.NumHiddenColumns(), 8);
    EXPECT_EQ(m_grid.AllCells(0, 0), QStringLiteral("Vorgang"));
    EXPECT_EQ(Col("Vorgang"), 0);
}

TEST_F(TableCoupling, SpecialColumns)
{
    TKX_ProfilField *second = AddColumn(QStringLiteral("Nr"), 44, kText, 40);
    TKX_ProfilField *node = m_document.Profile().FindByName(QStringLiteral("Vorgang"));
    node->SetAlignment(node->Alignment() | 64);
    TKX_ProfilField *minutes = AddColumn(QStringLiteral("Minuten"), blkDurationMinutes, kInteger);
    minutes->SetVisible(true);
    m_chart.SetZoomFactor(20);
    Rebuild();
    EXPECT_EQ(m_grid.FixedCols(), 2);
    EXPECT_EQ(m_grid.ColWidths(Coupling().TableColumnOf(*second)), 60);
    EXPECT_EQ(m_grid.NodeColumn, 1);
    EXPECT_TRUE(m_grid.IsHiddenColumn(Coupling().TableColumnOf(*minutes))) << "days narrower than 70 pixels";

    // Wide days show the minutes column even when it is marked invisible.
    minutes->SetVisible(false);
    m_chart.SetZoomFactor(80);
    ASSERT_GE(m_document.DayList()->GetDay(0)->Width, 70);
    Rebuild();
    EXPECT_FALSE(m_grid.IsHiddenColumn(Coupling().TableColumnOf(*minutes)));
}

// ---- rows ----------------------------------------------------------------------------------------

TEST_F(TableCoupling, OneRowPerDocumentRowAndVisibleLayer)
{
    m_document.Layers().AddLayer(
        {.Caption = QStringLiteral("Dritte"), .Color = 0xFFFFFF, .ParentId = 0, .Category = latMainLayer});
    m_document.SetRowCount(50);
    Activity(1, QStringLiteral("Aushub"), Day(3, 4), 5);
    TKX_BarNode *passive = NewBar(1, 2, Day(3, 5), 3);
    Rebuild();
    ASSERT_EQ(m_document.Layers().GetVisibleCount(), 3);
    EXPECT_EQ(m_grid.RowCount(), 151);
    EXPECT_EQ(Cell("Vorgang", 1), QStringLiteral("Aushub"));
    EXPECT_EQ(Cell("Beginn", m_chart.Rows().GridRowOf(2, 1)), DateToStr(passive->StartDate)) << "passive bars show too";
    EXPECT_EQ(m_grid.AllCells(0, 4), QStringLiteral("2"));
    EXPECT_EQ(m_grid.AllCells(0, 5), QString());
    ExpectRowsLineUp();

    Layer(1).SetVisible(false);
    Rebuild();
    EXPECT_EQ(m_grid.RowCount(), 101);
    EXPECT_EQ(m_grid.AllCells(0, 3), QStringLiteral("2")) << "numbers follow the two remaining layers";
    EXPECT_EQ(Cell("Vorgang", 1), QStringLiteral("Aushub"));
    ExpectRowsLineUp();
}

TEST_F(TableCoupling, RowsOfAFilteredOrCollapsedRowAreHidden)
{
    TKX_BarNode *group = Activity(1, QStringLiteral("Rohbau"), Day(3, 4), 5);
    group->Kind = bkGroup;
    Activity(2, QStringLiteral("Mauern"), Day(3, 4), 5)->SetParentBar(group);
    Activity(3, QStringLiteral("Dach"), Day(3, 11), 2);
    Rebuild();
    ASSERT_TRUE(m_grid.SetRow(m_chart.Rows().GridRowOf(3, 0)));
    Coupling().SaveGridPosition();

    group->SetExpand(false);
    Layer(0).GetRow(3)->Filtered = true;
    Layer(0).GetRow(3)->SetVisible(false);
    Rebuild();
    EXPECT_FALSE(Layer(0).GetRow(2)->Visible()) << "the child row of a closed group";
    for (int r : {2, 3})
        for (int layer : {0, 1})
            EXPECT_EQ(m_grid.RowHeights(m_chart.Rows().GridRowOf(r, layer)), 0) << r << " " << layer;
    EXPECT_GT(m_grid.RowHeights(m_chart.Rows().GridRowOf(1, 0)), 0);
    ExpectRowsLineUp();

    // The remembered current row was filtered out: the nearest row above that is shown.
    Coupling().RestoreGridPosition();
    EXPECT_EQ(m_grid.Row(), m_chart.Rows().GridRowOf(1, 1));
}

TEST_F(TableCoupling, RowNumbers)
{
    TKX_BarNode *group = Activity(1, QStringLiteral("Rohbau"), Day(3, 4), 5);
    group->Kind = bkGroup;
    for (int row : {2, 3})
        Activity(row, QStringLiteral("Teil"), Day(3, 4), 5)->SetParentBar(group);
    Activity(4, QStringLiteral("Dach"), Day(3, 11), 2);
    const int v = m_document.Layers().GetVisibleCount();
    Rebuild();
    EXPECT_EQ(m_grid.AllCells(0, 1 + 3 * v), QStringLiteral("4"));

    m_chart.HierarchicalNumberingOn = true;
    Coupling().UpdateRowNumbers();
    QString outline;
    Layer(0).GetOutlineNumber(Layer(0).GetRow(3)->GetMainBar(), outline);
    EXPECT_EQ(m_grid.AllCells(0, 1), QStringLiteral("1"));
    EXPECT_EQ(m_grid.AllCells(0, 1 + 2 * v), outline);
    EXPECT_EQ(m_grid.AllCells(0, 1 + 3 * v), QStringLiteral("2")) << "child rows do not count";

    m_chart.RowNumbering().ByBars = false;
    Coupling().UpdateRowNumbers();
    EXPECT_EQ(m_grid.AllCells(0, 1), QString());
}

// A bar's row-number value holds the number its row shows: the first value of that kind, the
// second is left alone; a bar shown in a row of its own and its group both.
TEST_F(TableCoupling, RowNumberValuesHoldTheNumbersShown)
{
    constexpr int kRowNumberKind = 43;
    const QString first = AddColumn(QStringLiteral("Nr"), kRowNumberKind, kText)->IntName();
    const QString second = AddColumn(QStringLiteral("Nr2"), kRowNumberKind, kText)->IntName();
    ASSERT_NE(first.compare(second, Qt::CaseInsensitive), 0);
    TKX_BarNode *group = Activity(1, QStringLiteral("Rohbau"), Day(3, 4), 5);
    group->Kind = bkGroup;
    std::vector<TKX_BarNode *> bars{group};
    for (int row : {2, 3})
        bars.push_back(Activity(row, QStringLiteral("Teil"), Day(3, 4), 5));
    bars[1]->SetParentBar(group);
    bars[2]->SetParentBar(group);
    bars.push_back(Activity(4, QStringLiteral("Dach"), Day(3, 11), 2));
    m_chart.HierarchicalNumberingOn = true;
    Rebuild();
    const int v = m_document.Layers().GetVisibleCount();
    const std::vector<QString> shown{QStringLiteral("1"), QStringLiteral("1.1"), QStringLiteral("1.2"), QStringLiteral("2")};
    for (size_t i = 0; i < bars.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(m_grid.AllCells(0, 1 + int(i) * v), shown[i]);
        const TKX_CalendarField *firstValue = bars[i]->FieldValues().FindByName(first);
        const TKX_CalendarField *secondValue = bars[i]->FieldValues().FindByName(second);
        ASSERT_TRUE(firstValue && secondValue);
        EXPECT_EQ(bars[i]->FieldByLink(kRowNumberKind), firstValue);
        EXPECT_EQ(firstValue->GetText(), shown[i]);
        EXPECT_EQ(secondValue->GetText(), QString());
    }
}

// While held, a bar's row waits: the last release writes it once, with the dates the bar has
// then, however often it was asked for meanwhile.
TEST_F(TableCoupling, HeldBarCellsWaitForTheLastRelease)
{
    TKX_BarNode *bar = Activity(1, QStringLiteral("Aushub"), Day(3, 4), 5);
    Rebuild();
    const int t = m_chart.Rows().GridRowOf(1, 0);
    ASSERT_EQ(Cell("Beginn", t), QStringLiteral("04.03.2024"));
    Coupling().HoldBarCells(true);
    Coupling().HoldBarCells(true);
    bar->StartDate = Day(3, 11, 8);
    Coupling().UpdateBarCells(bar);
    EXPECT_EQ(Cell("Beginn", t), QStringLiteral("04.03.2024"));
    bar->StartDate = Day(3, 18, 8);
    Coupling().UpdateBarCells(bar);
    Coupling().ReleaseBarCells();
    EXPECT_EQ(Cell("Beginn", t), QStringLiteral("04.03.2024"));
    Coupling().ReleaseBarCells();
    EXPECT_EQ(Cell("Beginn", t), QStringLiteral("18.03.2024"));
    EXPECT_EQ(bar->FieldByLink(blkStartDate)->GetText(), QStringLiteral("18.03.2024"));
    // Released once more than held: nothing is held and the writes go through at once.
    Coupling().ReleaseBarCells();
    bar->StartDate = Day(3, 25, 8);
    Coupling().UpdateBarCells(bar);
    EXPECT_EQ(Cell("Beginn", t), QStringLiteral("25.03.2024"));
}

// A hold for dates alone leaves the outline numbers standing; a hold for more, or one whose edit
// changed the layer's rows or hierarchy after all, numbers the written bars anew.
TEST_F(TableCoupling, HeldWritesNumberAnewOnlyWhereRowsMayHaveChanged)
{
    constexpr int kRowNumberKind = 43;
    AddColumn(QStringLiteral("Nr"), kRowNumberKind, kText);
    TKX_BarNode *group = Activity(1, QStringLiteral("Rohbau"), Day(3, 4), 5);
    group->Kind = bkGroup;
    TKX_BarNode *member = Activity(2, QStringLiteral("Mauern"), Day(3, 4), 5);
    ASSERT_TRUE(member->SetParentBar(group));
    m_chart.HierarchicalNumberingOn = true;
    Rebuild();
    TKX_CalendarField *number = member->FieldByLink(kRowNumberKind);
    ASSERT_TRUE(number);
    ASSERT_EQ(number->GetText(), QStringLiteral("1.1"));
    struct Case {
        const char *name;
        bool datesAlone;
        bool structureChanges;
        const char *expected;
    };
    for (const Case c : {Case{"dates alone", true, false, "alt"}, Case{"more than dates", false, false, "1.1"},
                         Case{"dates alone, rows changed", true, true, "1.1"}}) {
        SCOPED_TRACE(c.name);
        number->SetValue(QStringLiteral("alt"));
        Coupling().HoldBarCells(c.datesAlone);
        Coupling().UpdateBarCells(member);
        if (c.structureChanges)
            Layer(0).Bars().StructureChanged();
        Coupling().ReleaseBarCells();
        EXPECT_EQ(number->GetText(), QString::fromUtf8(c.expected));
    }
}

// The held writes of a change of dates alone rewrite and measure again only the cells whose
// texts the dates change; the other cells keep their texts and the widths they were fitted to.
// A hold for more fits every cell of the row again.
TEST_F(TableCoupling, HeldWritesOfDatesAloneFitOnlyTheCellsTheDatesChange)
{
    TKX_BarNode *bar = Activity(1, QStringLiteral("Aushub"), Day(3, 4), 5);
    Rebuild();
    const int t = m_chart.Rows().GridRowOf(1, 0);
    TKX_CalendarField *start = bar->FieldByLink(blkStartDate);
    TKX_CalendarField *activity = bar->FieldByLink(blkActivity);
    TKX_CalendarField *duration = bar->FieldByLink(blkDuration);
    ASSERT_TRUE(start && activity && duration);
    struct Case {
        const char *name;
        bool datesAlone;
        int activityWidth;
        int durationWidth;
    };
    for (const Case c : {Case{"dates alone", true, 1, 1}, Case{"more than dates", false, -1, -1}}) {
        SCOPED_TRACE(c.name);
        for (TKX_CalendarField *value : {start, activity, duration})
            value->SetCellHeight(1);
        Coupling().HoldBarCells(c.datesAlone);
        bar->StartDate += 7;
        bar->EndDate += 7;
        Coupling().UpdateBarCells(bar);
        Coupling().ReleaseBarCells();
        EXPECT_EQ(Cell("Beginn", t), DateToStr(bar->StartDate));
        EXPECT_EQ(Cell("Vorgang", t), QStringLiteral("Aushub"));
        EXPECT_EQ(Cell("Dauer", t), QStringLiteral("5 at"));
        EXPECT_GT(start->CellHeight(), 1) << "the start's cell is measured anew";
        if (c.activityWidth > 0) {
            EXPECT_EQ(activity->CellHeight(), c.activityWidth);
            EXPECT_EQ(duration->CellHeight(), c.durationWidth);
        } else {
            EXPECT_GT(activity->CellHeight(), 1);
            EXPECT_GT(duration->CellHeight(), 1);
        }
    }
}

// The held writes of a change of dates alone keep a row's measured height while its texts keep
// their shape (one line stays one line, a filled cell stays filled); a text that takes another
// number of lines has the row measured anew. The row is set to 55 beforehand so that a measure
// shows.
TEST_F(TableCoupling, HeldWritesOfDatesAloneMeasureARowOnlyWhenItsTextsChangeShape)
{
    TKX_BarNode *bar = Activity(1, QStringLiteral("Aushub"), Day(3, 4), 5);
    Rebuild();
    const int t = m_chart.Rows().GridRowOf(1, 0);
    TKX_CalendarRow *row = Layer(0).GetRow(1);
    TKX_CalendarField *activity = bar->FieldByLink(blkActivity);
    ASSERT_TRUE(row && activity);
    struct Case {
        const char *name;
        const char *activity;
        bool measured;
    };
    for (const Case &c : {Case{"dates alone", "Aushub", false}, Case{"a second line", "Aushub\nVerbau", true},
                          Case{"an emptied cell", "", true}}) {
        SCOPED_TRACE(c.name);
        activity->SetValue(QStringLiteral("Aushub"));
        Coupling().UpdateBarCells(bar);
        m_grid.SetRowHeights(t, 55);
        activity->SetValue(QString::fromUtf8(c.activity));
        Coupling().HoldBarCells(true);
        bar->StartDate += 7;
        bar->EndDate += 7;
        Coupling().UpdateBarCells(bar);
        Coupling().ReleaseBarCells();
        EXPECT_EQ(Cell("Beginn", t), DateToStr(bar->StartDate));
        EXPECT_EQ(m_grid.RowHeights(t), c.measured ? Coupling().MeasureRowHeight(row, false) : 55);
        EXPECT_NE(Coupling().MeasureRowHeight(row, false), 55);
    }
}

// The number column under the held writes of a change of dates alone: a cell that shows its
// row's number already is left as it is, with the width it was fitted to; a cell that shows
// something else gets the number and is measured anew.
TEST_F(TableCoupling, HeldWritesOfDatesAloneLeaveANumberCellThatShowsItsNumber)
{
    constexpr int kRowNumberKind = 43;
    AddColumn(QStringLiteral("Nr"), kRowNumberKind, kText);
    TKX_BarNode *bar = Activity(1, QStringLiteral("Aushub"), Day(3, 4), 5);
    m_chart.HierarchicalNumberingOn = true;
    Rebuild();
    const int t = m_chart.Rows().GridRowOf(1, 0);
    TKX_CalendarField *number = bar->FieldByLink(kRowNumberKind);
    ASSERT_TRUE(number);
    const QString shown = Cell("Nr", t);
    ASSERT_FALSE(shown.isEmpty());
    ASSERT_EQ(shown, number->GetText());
    struct Case {
        const char *name;
        const char *cellBefore;
        bool measured;
    };
    for (const Case c : {Case{"shows its number", nullptr, false}, Case{"shows another text", "x", true}}) {
        SCOPED_TRACE(c.name);
        if (c.cellBefore)
            m_grid.SetAllCells(Col("Nr"), t, QString::fromLatin1(c.cellBefore));
        number->SetCellHeight(1);
        Coupling().HoldBarCells(true);
        bar->StartDate += 7;
        bar->EndDate += 7;
        Coupling().UpdateBarCells(bar);
        Coupling().ReleaseBarCells();
        EXPECT_EQ(Cell("Nr", t), shown);
        EXPECT_EQ(Cell("Beginn", t), DateToStr(bar->StartDate));
        if (c.measured) {
            EXPECT_GT(number->CellHeight(), 1);
        } else {
            EXPECT_EQ(number->CellHeight(), 1);
        }
    }
}

// The bar moved by a week as a move writes its cells: held for dates alone, written at the
// release; `meanwhile` changes something else inside the hold.
void MoveAWeekHeld(TKX_TableCoupling &coupling, TKX_BarNode &bar, const std::function<void()> &meanwhile = {})
{
    coupling.HoldBarCells(true);
    if (meanwhile)
        meanwhile();
    bar.StartDate += 7;
    bar.EndDate += 7;
    coupling.UpdateBarCells(&bar);
    coupling.ReleaseBarCells();
}

// The held writes of a change of dates alone leave the cells of values that nothing changed
// without a look at them; a value changed meanwhile by something other than the move, and a cell
// written directly in the table, are still written as the value stands.
TEST_F(TableCoupling, HeldWritesOfDatesAloneWriteAValueChangedMeanwhileByAnotherWay)
{
    TKX_BarNode *bar = Activity(1, QStringLiteral("Aushub"), Day(3, 4), 5);
    TKX_BarNode *other = Activity(2, QStringLiteral("Kopie"), Day(3, 4), 5);
    Rebuild();
    ASSERT_EQ(&m_document.Chart().Table(), &Coupling()) << "the table of the plan keeps its values' cells";
    const int t = m_chart.Rows().GridRowOf(1, 0);
    TKX_CalendarField *activity = bar->FieldByLink(blkActivity);
    TKX_CalendarField *note = bar->FieldValues().FindByDisplayName(QStringLiteral("Notiz"));
    ASSERT_TRUE(activity && note);
    struct Case {
        const char *name;
        std::function<void()> change;
        const char *activityShown;
        const char *noteShows; // a word of the formatted cell; null: the cell stays empty
    };
    const Case cases[] = {
        {"nothing", [] {}, "Aushub", nullptr},
        {"a text set", [&] { activity->SetValue(QStringLiteral("Verbau")); }, "Verbau", nullptr},
        {"a text emptied", [&] { activity->SetValue(QString()); }, "", nullptr},
        {"a value copied over", [&] { *activity = *other->FieldByLink(blkActivity); }, "Kopie", nullptr},
        {"a value moved over",
         [&] {
             TKX_CalendarField copy(*other->FieldByLink(blkActivity));
             *activity = std::move(copy);
         },
         "Kopie", nullptr},
        {"a formatted text set", [&] { note->SetValue(QStringLiteral("Hinweis")); }, "Aushub", "Hinweis"},
        {"the cell written in the table",
         [&] { m_grid.SetAllCells(Col("Vorgang"), t, QStringLiteral("getippt")); }, "Aushub", nullptr},
        {"the formatted cell written in the table",
         [&] { m_grid.SetAllCells(Col("Notiz"), t, QStringLiteral("getippt")); }, "Aushub", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        activity->SetValue(QStringLiteral("Aushub"));
        note->SetValue(QString());
        Coupling().UpdateBarCells(bar);
        // A first move takes the cells as the table leaves them.
        MoveAWeekHeld(Coupling(), *bar);
        const QStringView before = m_grid.AllCellsView(Col("Vorgang"), t);
        ASSERT_EQ(before, QStringLiteral("Aushub"));

        MoveAWeekHeld(Coupling(), *bar, c.change);
        EXPECT_EQ(Cell("Vorgang", t), QString::fromUtf8(c.activityShown));
        EXPECT_EQ(activity->GetText(), QString::fromUtf8(c.activityShown));
        const QString noteCell = Cell("Notiz", t);
        if (c.noteShows) {
            EXPECT_TRUE(noteCell.contains(QLatin1String("rtf"))) << noteCell.toStdString();
            EXPECT_TRUE(noteCell.contains(QString::fromUtf8(c.noteShows))) << noteCell.toStdString();
            EXPECT_EQ(noteCell, note->GetText());
        } else {
            EXPECT_EQ(noteCell, QString());
        }
        EXPECT_EQ(Cell("Beginn", t), DateToStr(bar->StartDate));
        if (std::string_view(c.name) == "nothing") {
            EXPECT_EQ(m_grid.AllCellsView(Col("Vorgang"), t).data(), before.data()) << "the cell is left as it was";
        }
    }
}

// A value whose text is left to be made when first read (as the undo step's update of a bar's
// texts leaves it) is made before its cell is left alone: an undated entry's done percentage,
// which that update clears and the table's refresh puts back, keeps its text as before.
TEST_F(TableCoupling, HeldWritesOfDatesAloneMakeAValuesPendingTextBeforeLeavingItsCell)
{
    AddColumn(QStringLiteral("Erledigt"), blkDonePercent, kNumber);
    TKX_BarNode *bar = Activity(1, QStringLiteral("Aushub"), Day(3, 4), 5);
    bar->Kind = bkUndated;
    bar->DonePercent = 40;
    Rebuild();
    const int t = m_chart.Rows().GridRowOf(1, 0);
    TKX_CalendarField *done = bar->FieldByLink(blkDonePercent);
    ASSERT_TRUE(done);
    Coupling().UpdateBarCells(bar);
    MoveAWeekHeld(Coupling(), *bar);
    ASSERT_EQ(Cell("Erledigt", t), QStringLiteral("40,00 %"));

    MoveAWeekHeld(Coupling(), *bar, [&] { TKX_ValueServices::UpdateBarFieldTexts(*bar); });
    EXPECT_EQ(done->GetText(), QStringLiteral("40"));
    EXPECT_EQ(Cell("Erledigt", t), QStringLiteral("40,00 %"));
}

// The same for the cells of amounts and actual dates, which show a property of the bar through
// their value: a property written meanwhile without its value (as a counterpart's actual dates
// are), and the currency, are shown as the bar holds them.
TEST_F(TableCoupling, HeldWritesOfDatesAloneShowAmountsAndActualDatesAsTheBarHoldsThem)
{
    AddColumn(QStringLiteral("Ist-Start"), blkActualStart, kDate);
    TKX_BarNode *bar = Activity(1, QStringLiteral("Aushub"), Day(3, 4), 5);
    Rebuild();
    const int t = m_chart.Rows().GridRowOf(1, 0);
    struct Case {
        const char *name;
        std::function<void()> change;
        const char *costs;
        const char *actualStart;
    };
    const Case cases[] = {
        {"nothing", [] {}, "1.234,50 EUR", "05.03.2024"},
        {"the amount written", [&] { bar->Costs = 2000; }, "2.000,00 EUR", "05.03.2024"},
        {"the currency written", [&] { bar->Currency = QStringLiteral("CHF"); }, "1.234,50 CHF", "05.03.2024"},
        {"the actual start written", [&] { bar->ActualStart = Day(3, 6); }, "1.234,50 EUR", "06.03.2024"},
        {"the amount's text set", [&] { bar->FieldByLink(blkCosts)->SetValue(QStringLiteral("7")); },
         "1.234,50 EUR", "05.03.2024"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        bar->Currency = QStringLiteral("EUR");
        bar->SetTotalAmount(1234.5);
        bar->ActualStart = Day(3, 5);
        Coupling().UpdateBarCells(bar);
        MoveAWeekHeld(Coupling(), *bar);
        ASSERT_EQ(Cell("Kosten", t), QStringLiteral("1.234,50 EUR"));

        MoveAWeekHeld(Coupling(), *bar, c.change);
        EXPECT_EQ(Cell("Kosten", t), QString::fromUtf8(c.costs));
        EXPECT_EQ(Cell("Ist-Start", t), QString::fromUtf8(c.actualStart));
        EXPECT_EQ(Cell("Beginn", t), DateToStr(bar->StartDate));
    }
}

// A move carries a group's chain longer than the table's view: the rows out of view show the
// dates the chain ended on as well, read through the table and once scrolled to, and so does
// every value.
TEST_F(TableCoupling, AMovedChainShowsItsDatesAlsoInRowsOutOfView)
{
    constexpr int kChain = 25;
    m_document.SetRowCount(kChain + 1);
    TKX_BarNode *group = Activity(1, QStringLiteral("Rohbau"), Day(3, 4), 5);
    group->Kind = bkGroup;
    std::vector<TKX_BarNode *> chain;
    for (int row = 2; row <= kChain + 1; ++row) {
        chain.push_back(Activity(row, QStringLiteral("Teil %1").arg(row), Day(3, 4), 1));
        ASSERT_TRUE(chain.back()->SetParentBar(group));
        if (chain.size() > 1)
            m_document.Links().CreateLink(chain[chain.size() - 2], chain.back(), ltEndStart, 0);
    }
    Rebuild();
    Layer(0).SetActive(true);
    const int last = m_chart.Rows().GridRowOf(kChain + 1, 0);
    ASSERT_LT(m_grid.TopRow() + m_grid.VisibleRowCount(), last) << "the chain's end lies out of view";
    chain.front()->SetSelected(true);
    ASSERT_TRUE(plan_commands::MoveDates(m_document, Day(3, 18)).Changed);
    ASSERT_EQ(DateToStr(chain.front()->StartDate), QStringLiteral("18.03.2024"));
    for (const TKX_BarNode *bar : chain) {
        const int t = m_chart.Rows().GridRowOf(bar->Row, 0);
        SCOPED_TRACE(bar->Row);
        EXPECT_EQ(Coupling().TableCellText(Col("Beginn"), t), DateToStr(bar->StartDate));
        EXPECT_EQ(Coupling().TableCellText(Col("Ende"), t), DateToStr(bar->EndDate));
        EXPECT_EQ(bar->FieldByLink(blkStartDate)->GetText(), DateToStr(bar->StartDate));
        EXPECT_EQ(bar->FieldByLink(blkEndDate)->GetText(), DateToStr(bar->EndDate));
    }
    EXPECT_EQ(DateToStr(chain.back()->StartDate), QStringLiteral("19.04.2024")) << "after the Easter days";
    m_grid.SetTopRow(last);
    m_grid.grab();
    EXPECT_EQ(Cell("Beginn", last), DateToStr(chain.back()->StartDate));
    EXPECT_EQ(Cell("Ende", last), DateToStr(chain.back()->EndDate));
}

// A move of the first of a group's chained members carries the others: every row of the chain
// and the group's row show the dates they ended on.
TEST_F(TableCoupling, AMovedChainShowsItsFinalDatesInEveryRow)
{
    TKX_BarNode *group = Activity(1, QStringLiteral("Rohbau"), Day(3, 4), 5);
    group->Kind = bkGroup;
    std::vector<TKX_BarNode *> chain;
    for (int row = 2; row <= 4; ++row) {
        chain.push_back(Activity(row, QStringLiteral("Teil"), Day(3, 4), 3));
        ASSERT_TRUE(chain.back()->SetParentBar(group));
        if (chain.size() > 1)
            m_document.Links().CreateLink(chain[chain.size() - 2], chain.back(), ltEndStart, 0);
    }
    Rebuild();
    Layer(0).SetActive(true);
    chain.front()->SetSelected(true);
    ASSERT_TRUE(plan_commands::MoveDates(m_document, Day(3, 18)).Changed);
    const std::vector<QString> starts{QStringLiteral("18.03.2024"), QStringLiteral("21.03.2024"),
                                      QStringLiteral("26.03.2024")};
    for (size_t i = 0; i < chain.size(); ++i) {
        SCOPED_TRACE(i);
        const int t = m_chart.Rows().GridRowOf(chain[i]->Row, 0);
        EXPECT_EQ(DateToStr(chain[i]->StartDate), starts[i]);
        EXPECT_EQ(Cell("Beginn", t), starts[i]);
        EXPECT_EQ(Cell("Ende", t), DateToStr(chain[i]->EndDate));
    }
    const int g = m_chart.Rows().GridRowOf(group->Row, 0);
    EXPECT_EQ(Cell("Beginn", g), starts.front());
    EXPECT_EQ(Cell("Ende", g), DateToStr(chain.back()->EndDate));
}

TEST_F(TableCoupling, APendingRowRangeRebuildsOnlyItsRows)
{
    m_document.SetRowCount(30);
    Rebuild();
    for (int r : {11, 12, 22, 23})
        m_grid.SetAllCells(Col("Vorgang"), m_chart.Rows().GridRowOf(r, 0), QStringLiteral("alt"));
    Coupling().PendingRowRange = {QStringLiteral("12"), QStringLiteral("22")};
    Coupling().UpdateGridRows();
    EXPECT_EQ(Cell("Vorgang", m_chart.Rows().GridRowOf(11, 0)), QStringLiteral("alt"));
    EXPECT_EQ(Cell("Vorgang", m_chart.Rows().GridRowOf(12, 0)), QString());
    EXPECT_EQ(Cell("Vorgang", m_chart.Rows().GridRowOf(22, 0)), QString());
    EXPECT_EQ(Cell("Vorgang", m_chart.Rows().GridRowOf(23, 0)), QStringLiteral("alt"));
    // A last entry beyond the rows is cut to the last row.
    Coupling().PendingRowRange = {QStringLiteral("25"), QStringLiteral("99")};
    Coupling().UpdateGridRows();
    EXPECT_EQ(m_grid.RowCount(), 30 * m_document.Layers().GetVisibleCount() + 1);
}

TEST_F(TableCoupling, LockedRowsAndTheUpdateBracket)
{
    Activity(1, QStringLiteral("Aushub"), Day(3, 4), 5);
    Rebuild();
    m_grid.SetAllCells(Col("Vorgang"), 1, QStringLiteral("alt"));
    Coupling().SetGridRowsLocked(true);
    Coupling().UpdateGridRows();
    EXPECT_EQ(Cell("Vorgang", 1), QStringLiteral("alt"));
    Coupling().SetGridRowsLocked(false);
    Coupling().UpdateGridRows();
    EXPECT_EQ(Cell("Vorgang", 1), QStringLiteral("Aushub"));

    Coupling().EndUpdate(); // without a begin: nothing
    EXPECT_FALSE(m_chart.PaintSuspended());
    Coupling().BeginUpdate();
    Coupling().BeginUpdate();
    EXPECT_TRUE(m_grid.Updating());
    EXPECT_TRUE(m_chart.PaintSuspended());
    Coupling().EndUpdate();
    EXPECT_FALSE(m_grid.Updating()) << "a second begin did not nest";
    EXPECT_FALSE(m_chart.PaintSuspended());
}

// ---- cells ---------------------------------------------------------------------------------------

TEST_F(TableCoupling, TypedCellsReachTheBarAndShowFormatted)
{
    TKX_BarNode *bar = Activity(1, QStringLiteral("Aushub"), Day(3, 4), 5);
    Rebuild();
    const int t = m_chart.Rows().GridRowOf(1, 0);
    EXPECT_EQ(Cell("Dauer", t), QStringLiteral("5 at"));
    EXPECT_EQ(Cell("Kosten", t), QStringLiteral("0,00 EUR"));

    Type(Col("Beginn"), t, QStringLiteral("11.3."));
    EXPECT_EQ(bar->StartDate, Day(3, 11, 8));
    EXPECT_EQ(Cell("Beginn", t), QStringLiteral("11.03.2024"));
    EXPECT_EQ(Cell("Ende", t), DateToStr(bar->EndDate)) << "the whole row follows the bar";

    Type(Col("Dauer"), t, QStringLiteral("8"));
    EXPECT_EQ(bar->Duration, 8);
    EXPECT_EQ(Cell("Dauer", t), QStringLiteral("8 at"));

    Type(Col("Kosten"), t, QStringLiteral("1234,5"));
    EXPECT_DOUBLE_EQ(bar->Costs, 1234.5);
    EXPECT_EQ(Cell("Kosten", t), QStringLiteral("1.234,50 EUR"));

    Type(Col("Vorgang"), t, QStringLiteral("Baugrube ausheben"));
    EXPECT_EQ(bar->GetActivityPlainText(), QStringLiteral("Baugrube ausheben"));
    EXPECT_TRUE(m_document.IsModified());
}

TEST_F(TableCoupling, ARefusedEditRestoresTheCell)
{
    TKX_BarNode *bar = Activity(1, QStringLiteral("Aushub"), Day(3, 4), 5);
    Rebuild();
    const int t = m_chart.Rows().GridRowOf(1, 0);
    // The date picker takes no such text; pasted it reaches the cell.
    for (const char *typed : {"31.2.", "morgen"}) {
        QApplication::clipboard()->setText(QString::fromLatin1(typed));
        Focus(Col("Beginn"), t);
        Press(Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(bar->StartDate, Day(3, 4, 8)) << typed;
        EXPECT_EQ(Cell("Beginn", t), QStringLiteral("04.03.2024")) << typed;
    }
    // A text longer than its column's display length is cut.
    TKX_ProfilField *activity = m_document.Profile().FindByName(QStringLiteral("Vorgang"));
    activity->SetDisplayLength(10);
    Type(Col("Vorgang"), t, QStringLiteral("Baugrube ausheben"));
    EXPECT_EQ(bar->GetActivityPlainText(), QStringLiteral("Baugrube a"));
}

TEST_F(TableCoupling, AFormattedTextGrowsTheRowInTableAndChartAlike)
{
    m_document.Layers().AddLayer(
        {.Caption = QStringLiteral("Dritte"), .Color = 0xFFFFFF, .ParentId = 0, .Category = latMainLayer});
    Layer(1).SetVisible(false);
    for (int r = 1; r <= 6; ++r)
        Activity(r, QStringLiteral("Vorgang %1").arg(r), Day(3, 4), 2);
    NewBar(2, 3, Day(3, 6), 1);
    TKX_BarNode *bar = Layer(0).GetRow(2)->GetMainBar();
    Rebuild();
    const int t = m_chart.Rows().GridRowOf(2, 0);
    const int before = m_grid.RowHeights(t);
    ExpectRowsLineUp();

    // A plain formatted text with a font tag becomes rich text in that font.
    TKX_CalendarField *note = bar->FieldValues().FindByDisplayName(QStringLiteral("Notiz"));
    ASSERT_NE(note, nullptr);
    note->SetValue(MakeFontTag(QStringLiteral("Bewehrung\r\nSchalung\r\nBeton"), QStringLiteral("Arial"), 10, 0x0000FF, 1));
    Coupling().UpdateBarCells(bar, false);
    EXPECT_TRUE(TKX_BarDocument::IsRtfText(note->GetText()));
    EXPECT_TRUE(TKX_BarDocument::IsRtfText(Cell("Notiz", t)));
    EXPECT_GT(m_grid.RowHeights(t), before + 20) << "three lines of 10 point text";
    EXPECT_EQ(m_grid.RowHeights(t), Coupling().RichTextHeight(Cell("Notiz", t), m_grid.ColWidths(m_grid.DisplColIndex(Col("Notiz"))) - 1) + 8);
    ExpectRowsLineUp();

    // Typing in the rich editor grows the row while it grows.
    Coupling().GridRTFResize(t, m_grid.RowHeights(t) + 30);
    ExpectRowsLineUp();
}

TEST_F(TableCoupling, RowHeightsOfPassiveLayersAndPlainTexts)
{
    TKX_BarNode *bar = Activity(1, QStringLiteral("Aushub"), Day(3, 4), 5);
    NewBar(1, 1, Day(3, 4), 5);
    Rebuild();
    EXPECT_EQ(Coupling().MeasureRowHeight(Layer(1).GetRow(1), false), Layer(1).PasRowHeight());
    // One line of Arial 8 measures as the larger of the layer's height and the text + 4.
    const QFont arial(QStringLiteral("Arial"), 8);
    EXPECT_EQ(Coupling().MeasureRowHeight(Layer(0).GetRow(1), false),
              std::max(Layer(0).ActRowHeight(), m_chart.Measuring().CanvasTextHeight(QStringLiteral("Aushub"), arial) + 4));
    // A row measured as 0 keeps its height; rows with their own settings keep theirs on reset.
    TKX_CalendarRow *row = Layer(0).GetRow(1);
    row->SetOwnSettings(true);
    m_grid.SetRowHeights(1, 55);
    Coupling().ResetRowHeight(1);
    EXPECT_EQ(m_grid.RowHeights(1), 55);
    (void)bar;
}

TEST_F(TableCoupling, DraggedValuesShowInTheRow)
{
    TKX_BarNode *bar = Activity(1, QStringLiteral("Aushub"), Day(3, 4), 5);
    Rebuild();
    TKX_CalendarRow *row = Layer(0).GetRow(1);
    Coupling().ShowDragValue(QVariant(Day(3, 6)), blkStartDate, row);
    Coupling().ShowDragValue(QVariant(7), blkDuration, row);
    Coupling().ShowDragValue(QVariant(0), blkEndDate, row);
    EXPECT_EQ(Cell("Beginn", 1), QStringLiteral("06.03.2024"));
    EXPECT_EQ(Cell("Dauer", 1), QStringLiteral("7"));
    EXPECT_EQ(Cell("Ende", 1), DateToStr(bar->EndDate)) << "0 shows nothing";
    EXPECT_TRUE(m_grid.RowSelect(1));

    // Monday to Friday of the fixture's first week: 5 working days; a group sums its children.
    EXPECT_EQ(Coupling().DragDurationDays(TKX_DurationType::WorkingDays, bar, Day(3, 4), Day(3, 8, 23)), 4)
        << "Friday 8 March is a bank holiday";
    TKX_BarNode *group = Activity(2, QStringLiteral("Rohbau"), Day(3, 4), 1);
    group->Kind = bkGroup;
    ASSERT_TRUE(Activity(3, QStringLiteral("Aushub"), Day(3, 4), 5)->SetParentBar(group));
    ASSERT_TRUE(Activity(4, QStringLiteral("Decke"), Day(3, 11), 3)->SetParentBar(group));
    EXPECT_EQ(Coupling().DragDurationDays(TKX_DurationType::WorkingDays, group, Day(3, 4), Day(3, 4)), 8);
    bar->Kind = bkMilestone;
    EXPECT_EQ(Coupling().DragDurationDays(TKX_DurationType::WorkingDays, bar, Day(3, 4), Day(3, 20)), 1);
}

TEST_F(TableCoupling, AChosenFontReachesTheValues)
{
    TKX_BarNode *bar = Activity(1, QStringLiteral("Aushub"), Day(3, 4), 5);
    Rebuild();
    const TKX_Font red{QStringLiteral("Arial"), 10, 0x0000FF, fsBold};
    // Rows selected as bars: every value of their bars; a row without a bar gets an entry.
    m_grid.SetRowSelect(1, true);
    m_grid.SetRowSelect(m_chart.Rows().GridRowOf(2, 0), true);
    Coupling().ApplyCellFont(red);
    const TKX_CalendarField *activity = bar->FieldValues().FindByDisplayName(QStringLiteral("Vorgang"));
    EXPECT_EQ(activity->FontSize(), 10);
    EXPECT_EQ(activity->FontStyle(), fsBold);
    EXPECT_EQ(activity->FontColor(), TColor(0x0000FF));
    EXPECT_EQ(bar->GetActivityPlainText(), QStringLiteral("Aushub"));
    TKX_BarNode *entry = Layer(0).GetRow(2)->GetMainBar();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Kind, bkUndated);
    EXPECT_EQ(entry->FieldValues().FindByDisplayName(QStringLiteral("Notiz"))->FontSize(), 10);

    // One current cell: only its value, its font fields too.
    m_grid.ClearRowSelect();
    m_grid.SetSelectionColor(QColor(0xff, 0xff, 0xe1));
    ASSERT_TRUE(m_grid.FocusCell(m_grid.DisplColIndex(Col("Kosten")), 1));
    const TKX_Font blue{QStringLiteral("Arial"), 12, 0xFF0000, 0};
    Coupling().ApplyCellFont(blue);
    const TKX_CalendarField *costs = bar->FieldValues().FindByDisplayName(QStringLiteral("Kosten"));
    EXPECT_EQ(costs->FontSize(), 12);
    EXPECT_EQ(costs->FontColor(), TColor(0xFF0000));
    EXPECT_EQ(activity->FontSize(), 10) << "the other values keep their font";
}

// ---- optimal widths ------------------------------------------------------------------------------

TEST_F(TableCoupling, OptimalWidthsFitTheLongestText)
{
    Activity(1, QStringLiteral("Aushub"), Day(3, 4), 5);
    Activity(2, QStringLiteral("Fundamente und Bodenplatte betonieren"), Day(3, 11), 5);
    TKX_ProfilField *hidden = AddColumn(QStringLiteral("Gedruckt"), 0, kText);
    hidden->SetVisible(false);
    TKX_ProfilField *fixed = m_document.Profile().FindByName(QStringLiteral("Kosten"));
    fixed->SetAutoSize(false);
    // The stored length caps the width: 60 characters hold the longer name.
    m_document.Profile().FindByName(QStringLiteral("Vorgang"))->SetLength(60);
    Rebuild();
    const int fixedWidth = m_grid.ColWidths(m_grid.DisplColIndex(Col("Kosten")));
    const int col0 = [&] {
        m_grid.AutoSizeCol(0);
        return m_grid.ColWidths(0);
    }();
    Coupling().RefreshFieldCells();
    Coupling().AutoSizeColumns();
    const int activity = m_grid.DisplColIndex(Col("Vorgang"));
    EXPECT_GE(m_grid.ColWidths(activity), m_grid.CellNeededWidth(activity, m_chart.Rows().GridRowOf(2, 0)));
    EXPECT_GE(m_grid.ColWidths(m_grid.DisplColIndex(Col("Beginn"))), 80) << "a date column";
    EXPECT_EQ(m_grid.ColWidths(m_grid.DisplColIndex(Col("Kosten"))), fixedWidth) << "no automatic size";
    EXPECT_EQ(m_grid.ColWidths(0), col0 + 30);
}

TEST_F(TableCoupling, FittedCellWidths)
{
    TKX_BarNode *bar = Activity(1, QStringLiteral("A"), Day(3, 4), 5);
    Rebuild();
    TKX_ProfilField &start = *m_document.Profile().FindByName(QStringLiteral("Beginn"));
    EXPECT_GE(Coupling().FitFieldCell(Col("Beginn"), *bar, start), 80);
    TKX_ProfilField &activity = *m_document.Profile().FindByName(QStringLiteral("Vorgang"));
    activity.SetDisplayLength(0);
    m_grid.SetAllCells(Col("Vorgang"), 1, QString(200, u'W'));
    EXPECT_EQ(Coupling().FitFieldCell(Col("Vorgang"), *bar, activity), m_grid.CellNeededWidth(1, 1) + 8);
    activity.SetDisplayLength(5);
    EXPECT_EQ(Coupling().FitFieldCell(Col("Vorgang"), *bar, activity), 450) << "wider than 600 pixels";
    EXPECT_EQ(bar->FieldValues().FindByName(activity.IntName())->CellHeight(), 450);
}

// Fitting every cell of the plan in one pass gives each value the width and each column the
// display length that fitting the cells one by one gives, each value found by its column's name.
TEST_F(TableCoupling, AllCellsFitAsWhenFittedOneByOne)
{
    AddColumn(QStringLiteral("Erledigt"), blkDonePercent, kNumber);
    AddColumn(QStringLiteral("Ist-Start"), blkActualStart, kText);
    Activity(1, QStringLiteral("Aushub"), Day(3, 4), 5)->Costs = 1234.5;
    Activity(2, QStringLiteral("Fundamente und Bodenplatte betonieren"), Day(3, 11), 5)->Costs = 99;
    TKX_BarNode *milestone = Activity(3, QStringLiteral("Abnahme"), Day(3, 18), 0);
    milestone->Kind = bkMilestone;
    TKX_BarNode *last = Activity(4, QString(), Day(3, 18), 2);
    Rebuild();
    last->FieldByLink(blkDonePercent)->SetPlainText(QStringLiteral("12,5"));
    last->FieldByLink(blkActualStart)->SetPlainText(QStringLiteral("04.03.2024"));
    milestone->FieldByLink(blkDonePercent)->SetPlainText(QStringLiteral("12,5"));

    TKX_ProfilDef &profile = m_document.Profile();
    std::vector<int> displayLengths;
    for (int i = 0; i < profile.Count(); ++i)
        displayLengths.push_back(profile.GetField(i)->DisplayLength());
    auto state = [&] {
        QStringList lines;
        for (const auto &bar : m_document.Layers().GetItem(0)->Bars()) {
            const TKX_CalendarFieldList &values = bar->FieldValues();
            for (int i = 0; i < values.Count(); ++i) {
                lines << QStringLiteral("%1 %2 %3").arg(bar->Row).arg(values.At(i)->DisplayName()).arg(values.At(i)->CellHeight());
                values.At(i)->SetCellHeight(0);
            }
        }
        for (int i = 0; i < profile.Count(); ++i) {
            lines << QStringLiteral("%1 %2").arg(profile.GetField(i)->Name()).arg(profile.GetField(i)->DisplayLength());
            profile.GetField(i)->SetDisplayLength(displayLengths[size_t(i)]);
        }
        return lines;
    };
    for (const auto &bar : m_document.Layers().GetItem(0)->Bars()) {
        const TKX_CalendarFieldList &values = bar->FieldValues();
        for (int i = 0; i < values.Count(); ++i)
            if (TKX_ProfilField *column = profile.FindByIntName(values.At(i)->IntName()))
                Coupling().FitFieldCell(Coupling().ColumnOfCaption(values.At(i)->DisplayName()), *bar, *column);
    }
    const QStringList oneByOne = state();
    ASSERT_EQ(oneByOne.size(), 4 * profile.Count() + profile.Count());
    EXPECT_TRUE(oneByOne.contains(QStringLiteral("Erledigt %1").arg(QStringLiteral("12,50 %").length() + 10)));
    Coupling().RefreshFieldCells();
    EXPECT_EQ(state(), oneByOne);
}

// ---- chart operations for the table --------------------------------------------------------------

TEST_F(TableCoupling, RememberedCellText)
{
    Rebuild();
    m_grid.SetCells(3, 7, QStringLiteral("a;b;c"));
    Coupling().RememberCellText(3, 7);
    m_grid.SetCells(3, 7, QStringLiteral("neu"));
    Coupling().RememberCellText(3, 7);
    EXPECT_EQ(Coupling().CellMemo(), QStringLiteral("3;7;a;b;c")) << "the first text stays";
    m_grid.CellEditing = false;
    Coupling().RestoreCellText();
    EXPECT_EQ(m_grid.Cells(3, 7), QStringLiteral("a;b;c"));
    EXPECT_EQ(Coupling().CellMemo(), QString());
    int col = -1;
    int row = -1;
    QString text;
    Coupling().RememberCellText(0, 7);
    EXPECT_FALSE(Coupling().ReadCellMemo(col, row, text));
    EXPECT_EQ(col, 0);
    EXPECT_EQ(text, QString());
}

TEST_F(TableCoupling, BookmarksMergesAndMovedRows)
{
    m_document.Layers().AddLayer(
        {.Caption = QStringLiteral("Dritte"), .Color = 0xFFFFFF, .ParentId = 0, .Category = latMainLayer});
    m_document.Profile().FindByName(QStringLiteral("Notiz"))->SetMergeCol(true);
    m_chart.MergeRows = true;
    Rebuild();
    const int notes = m_grid.DisplColIndex(Col("Notiz"));
    EXPECT_EQ(m_grid.CellSpan(notes, 1), QSize(1, 3));
    EXPECT_EQ(m_grid.CellSpan(notes, 4), QSize(1, 3));
    EXPECT_EQ(m_grid.BaseCell(notes, 6), QPoint(notes, 4));

    Coupling().AddRowBookmarkAtGridRow(4);
    Coupling().AddRowBookmarkAtGridRow(5);
    EXPECT_EQ(m_document.RowBookMarks().Count(), 1) << "row 2 has its bookmark already";
    EXPECT_EQ(m_document.RowBookMarks().GetItem(0)->RowFrom(), 2);

    std::vector<TKX_BarNode *> bars;
    TKX_BarNode *bar = Activity(3, QStringLiteral("Dach"), Day(3, 4), 1);
    Coupling().AddBarsOfGridRow(m_chart.Rows().GridRowOf(3, 0), &bars);
    Coupling().AddBarsOfGridRow(m_chart.Rows().GridRowOf(3, 0), nullptr);
    EXPECT_EQ(bars, std::vector<TKX_BarNode *>{bar});
}

TEST_F(TableCoupling, CellEditingState)
{
    Activity(1, QStringLiteral("Aushub"), Day(3, 4), 5);
    Rebuild();
    EXPECT_FALSE(Coupling().IsCellTextEditing());
    m_grid.setFocus();
    ASSERT_TRUE(m_grid.FocusCell(m_grid.DisplColIndex(Col("Vorgang")), 1));
    ASSERT_TRUE(m_grid.ShowInplaceEdit(QStringLiteral("Grube")));
    EXPECT_FALSE(Coupling().IsCellTextEditing()) << "the plain editor holds the focus";
    EXPECT_TRUE(Coupling().IsEditingCell());
    // The chart takes the focus; committing takes the editor's text into the bar.
    m_chart.PaintBox()->setFocus();
    Coupling().CommitCellEditor();
    EXPECT_FALSE(m_grid.EditorMode());
    EXPECT_EQ(Layer(0).GetRow(1)->GetMainBar()->GetActivityPlainText(), QStringLiteral("Grube"));
}

TEST(TableCouplingLifetime, TableAndChartMayGoInEitherOrder)
{
    TKX_BarDocument document;
    {
        TKX_BarCalendar chart;
        chart.SetBarDocument(&document);
        auto grid = std::make_unique<TKX_AdvStringGrid>();
        chart.SetAdvStringGrid(grid.get());
        grid.reset();
        EXPECT_EQ(chart.AdvStringGrid(), nullptr);
        EXPECT_FALSE(chart.Table().HasTable());
        chart.TableCoupling().UpdateGridRows();
    }
    TKX_AdvStringGrid grid;
    {
        TKX_BarCalendar chart;
        chart.SetBarDocument(&document);
        chart.SetAdvStringGrid(&grid);
        EXPECT_TRUE(grid.OnCellValidate != nullptr);
    }
    EXPECT_TRUE(grid.OnCellValidate == nullptr) << "no handler of the chart is left behind";
    EXPECT_EQ(grid.Document, nullptr);
}

} // namespace
