/*
 * Runs the chart's numbered edit commands and its navigation against a five-row plan and checks
 * the rows, the links and the undo position afterwards. Rows() turns the working layer into one
 * line such as "A - C D E - - -", so a test can compare the whole layout at once. A test first
 * marks its targets, by chosen grid rows, selected bars or the current row, then calls Run with
 * the command's number. Questions and messages go through a prompt that answers from a queue and
 * logs its texts, while dates and colours come from callbacks on the chart.
 */
#include "chart_fixture.h"

#include "document/bars/bar_node_items.h"
#include "document/bars/note_list.h"
#include "document/plan/row_book_list.h"
#include "document/scheduling/link_node.h"
#include "document/scheduling/link_node_list.h"
#include "document/support/test_columns.h"
#include "platform/clipboard_port.h"
#include "views/ui/chart_commands.h"
#include "views/ui/chart_input_state.h"
#include "views/ui/chart_mouse.h"
#include "views/ui/chart_roles.h"
#include "views/ui/chart_row_map.h"

#include <QTemporaryDir>

#include <cmath>

namespace
{
// A chart over a plan of five rows "A" to "E" (one working-day bar each, a week apart) with
// undo snapshots and an in-memory clipboard.
class ChartCommandsTest : public ChartFixture
{
protected:
    // The clipboard has to be declared above its scope: it is built before the scope takes its
    // address and destroyed after it.
    ChartCommandsTest() : m_clipboardScope(&m_clipboard)
    {
        AddTestColumns(m_document, {{"Vorgang", 13}});
        m_document.ComputerName = QStringLiteral("BAU-PC1");
        m_document.ClipboardFolder = m_dir.path();
        m_document.SetUndoFolder(m_dir.filePath(QStringLiteral("temp")));
        // Rows start seven days apart from 4 March: "B" on 11 March, "C" on 18 March, "E" on 1
        // April. EnableUndo follows the loop, so this finished plan is the state that undo leads
        // back to.
        for (int row = 1; row <= 5; ++row)
            NewBar(0, row, Day(3, 4) + 7 * (row - 1), 3)->SetActivityText(QString(QChar('A' + row - 1)));
        m_document.EnableUndo();
    }

    // Gives null for a row without a main bar, so callers check it or know that the row is filled.
    TKX_BarNode *MainBar(int row, int layer = 0) const { return Layer(layer).GetRow(row)->GetMainBar(); }

    // The activity texts of rows 1 to 8 of the working layer, "-" for a row without a bar.
    QString Rows() const
    {
        QStringList texts;
        // Looks three rows past the five filled ones, so bars pushed down by inserted rows still
        // show up.
        for (int row = 1; row <= 8; ++row) {
            const TKX_BarNode *bar = MainBar(row);
            texts << (bar ? bar->GetActivityPlainText() : QStringLiteral("-"));
        }
        return texts.join(QLatin1Char(' '));
    }

    // Replaces the earlier choice instead of adding to it. Plan rows are translated to grid rows
    // for the given layer, because the two numberings differ once several layers share the table.
    void Choose(std::initializer_list<int> rows, int layer = 0)
    {
        m_chart.OwnRows().ClearGridSelection(-1, -1);
        for (int row : rows)
            m_chart.SelectGridRow(m_chart.Rows().GridRowOf(row, layer));
    }

    TKX_ChartCommands &Commands() { return m_chart.Commands(); }

    // Runs the edit table's entry of the command with the number.
    void Run(int code, const TKX_ChartCommandParameters &parameters = {})
    {
        TKX_PopupCaptionObject *entry = Commands().EditCommands().FindByCode(TKX_ChartCommand(code));
        // Inside a helper, ASSERT leaves only Run and not the calling test; it keeps a missing
        // entry from being dereferenced.
        ASSERT_NE(entry, nullptr) << code;
        entry->Execute(parameters);
    }

    QTemporaryDir m_dir;
    TKX_MemoryClipboard m_clipboard;
    TKX_ClipboardScope m_clipboardScope;
};
} // namespace

TEST_F(ChartCommandsTest, TheTablesHoldTheirCodesAndCodeFourteenHasNoEntry)
{
    // The order counts as well as the content, since entries are compared by position: 6 stands
    // before 5. The number 14 is left out, and looking up Note gives null.
    const std::vector<int> editCodes{1, 2, 3, 4, 6, 5, 7, 8, 9, 10, 11, 12, 13, 15, 16, 25, 26, 27};
    ASSERT_EQ(Commands().EditCommands().Count(), int(editCodes.size()));
    for (int i = 0; i < int(editCodes.size()); ++i)
        EXPECT_EQ(int(Commands().EditCommands().Item(i)->Code()), editCodes[size_t(i)]);
    EXPECT_EQ(Commands().EditCommands().FindByCode(TKX_ChartCommand::Note), nullptr);
    EXPECT_EQ(Commands().ChartCommands().Count(), 9);
    EXPECT_EQ(Commands().RowCommands().Count(), 3);
    EXPECT_EQ(Commands().GroupCommands().Count(), 2);
    EXPECT_EQ(Commands().RulerCommands().Count(), 1);
    // Entries without effect run nothing.
    Commands().RowCommands().FindByCode(TKX_ChartCommand::RowEntry18)->Execute();
    EXPECT_EQ(Rows(), "A B C D E - - -");
}

// Each command changes the rows as it should, is one undo step, and undo brings the plan back.
TEST_F(ChartCommandsTest, EveryChangingCommandIsOneUndoStep)
{
    struct Case {
        int code;
        std::vector<int> chosen;
        const char *after;
    };
    // Command 4 empties rows and keeps them, 6 removes them so that "D" and "E" move up, and 5
    // inserts empty rows. Neighbouring rows 2 and 3 get both empty rows as a block above "B"; rows
    // 2 and 4 get one above "B" and one above "D", counted by the row numbers before the
    // insertion.
    const std::vector<Case> cases{
        {4, {2, 3}, "A - - D E - - -"},
        {6, {2, 3}, "A D E - - - - -"},
        {5, {2, 3}, "A - - B C D E -"},
        {5, {2, 4}, "A - B C - D E -"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        const QString before = Rows();
        const int steps = m_document.UndoPosition();
        m_chart.OwnRows().ClearGridSelection(-1, -1);
        for (int row : c.chosen)
            m_chart.SelectGridRow(m_chart.Rows().GridRowOf(row, 0));
        Run(c.code);
        EXPECT_EQ(Rows(), QString::fromLatin1(c.after));
        // Two chosen rows still make a single step, so one undo, which returns 0 when it worked,
        // restores the plan.
        EXPECT_EQ(m_document.UndoPosition(), steps + 1);
        ASSERT_EQ(m_document.Undo(), 0);
        EXPECT_EQ(Rows(), before);
    }
}

TEST_F(ChartCommandsTest, CutAndPasteMoveABarThroughTheClipboardInTwoSteps)
{
    // Cutting works on the selected bar and leaves its row behind empty; pasting goes by the
    // table's current row instead, which is why row 7 is set before it.
    MainBar(2)->SetSelected(true);
    const int steps = m_document.UndoPosition();
    Run(1);
    EXPECT_EQ(Rows(), "A - C D E - - -");
    m_chart.OwnRows().SetTableCurrentRow(m_chart.Rows().GridRowOf(7, 0));
    Run(3);
    EXPECT_EQ(Rows(), "A - C D E - B -");
    EXPECT_EQ(m_document.UndoPosition(), steps + 2);
    ASSERT_EQ(m_document.Undo(), 0);
    ASSERT_EQ(m_document.Undo(), 0);
    EXPECT_EQ(Rows(), "A B C D E - - -");
}

TEST_F(ChartCommandsTest, DeletingOnlyBarsFreesEmptyBarsAndKeepsTextsAsUndatedEntries)
{
    // Given no activity text, which is what lets the command free this bar while the one in row 2
    // stays for its "B".
    TKX_BarNode *empty = NewBar(0, 6, Day(5, 6), 2);
    ASSERT_NE(m_document.Links().CreateLink(MainBar(2), MainBar(3), TKX_LinkType::EndStart, 0), nullptr);
    MainBar(2)->NoteList().AddNote(std::make_unique<TKX_Note>());
    (void)empty;
    Choose({2, 6});
    Run(7);
    ASSERT_NE(MainBar(2), nullptr);
    EXPECT_EQ(MainBar(2)->Kind, bkUndated);
    EXPECT_EQ(MainBar(2)->GetActivityPlainText(), "B");
    EXPECT_EQ(MainBar(2)->StartDate, 0);
    // The link is removed at both ends; a pointer left in row 3's InLinks would refer to a link
    // that is gone.
    EXPECT_TRUE(MainBar(2)->OutLinks.empty());
    EXPECT_EQ(MainBar(2)->NoteList().Count(), 0);
    EXPECT_TRUE(MainBar(3)->InLinks.empty());
    EXPECT_EQ(MainBar(6), nullptr);
}

TEST_F(ChartCommandsTest, DeletingRowsAsksWhenAnotherLayerHasBarsThere)
{
    const int main = m_document.Layers().AddLayer({.Caption = QStringLiteral("Hauptlayer"), .Category = latMainLayer});
    NewBar(main, 2, Day(3, 11), 3);
    // The layer and its bar were added outside any command. The new baseline includes them, so the
    // undo after each case brings this bar back too.
    m_document.TakeUndoBaseline();
    struct Case {
        TKX_PromptResult answer;
        const char *layer0;
        bool layer1Bar;
    };
    // No changes nothing; Yes empties the row in the active layer alone, and the row stays because
    // the other layer needs it; All removes the row from both, so "C" moves up to row 2.
    const std::vector<Case> cases{
        {prNo, "A B C D E - - -", true},
        {prYes, "A - C D E - - -", true},
        {prAll, "A C D E - - - -", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.answer));
        m_prompt.ClearLog();
        // Queued before the command runs, since the question is asked and answered inside Run.
        m_prompt.Queue(c.answer);
        Choose({2});
        Run(6);
        ASSERT_EQ(m_prompt.Log().size(), 1u);
        EXPECT_EQ(m_prompt.Log()[0].text,
                  "Möchten Sie die Zeile nur in diesem Layer löschen ? \r\nZeile Nr.  : 2\r\nLayer Name : " +
                      Layer(0).Caption);
        EXPECT_EQ(Rows(), QString::fromUtf8(c.layer0));
        EXPECT_EQ(MainBar(2, main) != nullptr, c.layer1Bar);
        // The choice is cleared; only the current row is chosen again.
        EXPECT_EQ(m_chart.ChosenGridRows(), std::set<int>{m_chart.OwnRows().TableCurrentRow()});
        // After No there is no step to take back, so an undo there would not belong to this case.
        if (c.answer != prNo) {
            ASSERT_EQ(m_document.Undo(), 0);
        }
    }
}

TEST_F(ChartCommandsTest, ARowOnlyTheActiveLayerFillsIsDeletedWithoutAsking)
{
    // Row 4 is filled in one layer only, so there is nothing to ask about and the row goes at
    // once.
    Choose({4});
    Run(6);
    EXPECT_TRUE(m_prompt.Log().empty());
    EXPECT_EQ(Rows(), "A B C E - - - -");
}

TEST_F(ChartCommandsTest, AReadOnlyPlanChangesNothingAndSaysWhyOnce)
{
    m_document.SetIsReadOnly(true);
    // Bar selection, current row and chosen rows are set together, so that the commands have
    // something to work on and are stopped by the read-only state, not by a missing target.
    MainBar(2)->SetSelected(true);
    m_chart.OwnRows().SetTableCurrentRow(m_chart.Rows().GridRowOf(4, 0));
    for (int code : {1, 3, 4, 5, 6, 7, 8, 9, 10, 12, 15, 16, 25, 26, 27}) {
        SCOPED_TRACE(code);
        m_prompt.ClearLog();
        const int steps = m_document.UndoPosition();
        const int changes = m_document.ChangeCount();
        Choose({2, 3});
        Run(code);
        EXPECT_EQ(Rows(), "A B C D E - - -");
        EXPECT_EQ(m_document.UndoPosition(), steps);
        EXPECT_EQ(m_document.ChangeCount(), changes);
        // One message per command, although two rows are chosen.
        ASSERT_EQ(m_prompt.Log().size(), 1u);
        EXPECT_EQ(m_prompt.Log()[0].text, "Der Plan ist schreibgeschützt. Die Änderung wurde nicht ausgeführt.");
    }
    // Copying and jumping change nothing and run.
    m_prompt.ClearLog();
    Run(2);
    Run(13);
    EXPECT_TRUE(m_prompt.Log().empty());
}

TEST_F(ChartCommandsTest, UngroupingLeavesOnlyParentsOfTheKindTheCommandNames)
{
    // "B" in the group "A", "E" in the multi bar "D".
    TKX_BarNode *group = MainBar(1);
    // The parent's style is set before bars are attached to it; that style alone decides below
    // which command releases them.
    group->SetBarStyle(bkGroup);
    TKX_BarNode *multi = MainBar(4);
    multi->SetBarStyle(bkMulti);
    ASSERT_TRUE(MainBar(2)->SetParentBar(group));
    ASSERT_TRUE(MainBar(5)->SetParentBar(multi));

    Choose({2, 5});
    // Both children are chosen, but 11 releases only the one under a group, and 9 further down
    // only the one under a multi bar.
    Run(11);
    EXPECT_EQ(MainBar(2)->ParentBar, nullptr);
    EXPECT_EQ(MainBar(5)->ParentBar, multi);

    ASSERT_TRUE(MainBar(2)->SetParentBar(group));
    Choose({2, 5});
    Run(9);
    EXPECT_EQ(MainBar(2)->ParentBar, group);
    EXPECT_EQ(MainBar(5)->ParentBar, nullptr);
}

TEST_F(ChartCommandsTest, JoinsStartOnlyWithABarToJoin)
{
    // An undated bar cannot be joined, so with nothing else chosen the chart stays idle. Chosen
    // together with row 3 it is passed over, and only the bar in row 3 becomes selected.
    MainBar(2)->SetBarStyle(bkUndated);
    Choose({2});
    Run(8);
    EXPECT_EQ(m_chart.Input().EditMode(), TKX_ChartEditMode::Idle);
    EXPECT_FALSE(m_chart.JoinPending());

    Choose({2, 3});
    Run(10);
    EXPECT_EQ(m_chart.Input().EditMode(), TKX_ChartEditMode::JoinGroup);
    EXPECT_TRUE(m_chart.JoinPending());
    EXPECT_TRUE(MainBar(3)->Selected);
    EXPECT_FALSE(MainBar(2)->Selected);
    // A join waits for further mouse input; cancelling the mouse action also ends the pending
    // state.
    m_chart.Mouse().CancelMouseAction();
    EXPECT_FALSE(m_chart.JoinPending());
}

TEST_F(ChartCommandsTest, MovingDatesAsksForTheDateAndACancelMovesNothing)
{
    MainBar(2)->SetSelected(true);
    bool cancel = true;
    TDateTime asked = 0;
    // Gets the present start and hands back a new one. The new date is filled in even when
    // cancelling, to show that the cancel flag outranks it.
    m_chart.OnTerminChange = [&](TDateTime start, TDateTime &newStart, bool &cancelled) {
        asked = start;
        newStart = Day(4, 8);
        cancelled = cancel;
    };
    // Bars start at the working day's first hour.
    auto startDay = [this] { return std::floor(MainBar(2)->StartDate); };
    Run(12);
    EXPECT_EQ(std::floor(asked), Day(3, 11));
    EXPECT_EQ(startDay(), Day(3, 11));
    // The callback holds this variable by reference, so the second run goes through with the same
    // handler.
    cancel = false;
    Run(12);
    EXPECT_EQ(startDay(), Day(4, 8));
    ASSERT_EQ(m_document.Undo(), 0);
    EXPECT_EQ(startDay(), Day(3, 11));
}

TEST_F(ChartCommandsTest, ColourBookmarkAndChainAreOneStepEach)
{
    const int steps = m_document.UndoPosition();
    MainBar(2)->SetSelected(true);
    MainBar(3)->SetSelected(true);
    m_chart.OnColorChange = [](TColor &color) { color = 0x00FF00; };
    Run(15);
    EXPECT_EQ(MainBar(2)->Color, 0x00FF00);
    EXPECT_EQ(MainBar(3)->Color, 0x00FF00);

    // The bookmark goes to the current row and not to the selected bars, which are still rows 2
    // and 3.
    m_chart.OwnRows().SetTableCurrentRow(m_chart.Rows().GridRowOf(4, 0));
    Run(16);
    ASSERT_EQ(m_document.RowBookMarks().Count(), 1);
    EXPECT_EQ(m_document.RowBookMarks().GetItem(0)->RowFrom(), 4);

    Choose({1, 2});
    // Chains the chosen rows from the upper to the lower one; two rows give exactly one link, from
    // bar 1 to bar 2.
    Run(25, {.LinkType = TKX_LinkType::StartStart, .Forward = true});
    ASSERT_EQ(MainBar(1)->OutLinks.size(), 1u);
    EXPECT_EQ(MainBar(1)->OutLinks[0]->ToBar, MainBar(2));
    EXPECT_EQ(MainBar(1)->OutLinks[0]->LinkType, TKX_LinkType::StartStart);

    // Colouring two bars counts once, so the three commands add 3, and three undos clear the
    // links, the bookmark and the colour.
    EXPECT_EQ(m_document.UndoPosition(), steps + 3);
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(m_document.Undo(), 0);
    EXPECT_EQ(m_document.Links().Count(), 0);
    EXPECT_EQ(m_document.RowBookMarks().Count(), 0);
    EXPECT_NE(MainBar(2)->Color, 0x00FF00);
}

TEST_F(ChartCommandsTest, NavigationMovesTheFirstVisibleDay)
{
    m_chart.SetZoomFactor(20);
    auto firstDay = [this] {
        const TKX_DayList &days = *m_document.DayList();
        // Turns the scroll position back into a day, so the checks read as dates and do not depend
        // on the pixel width of a day.
        return days.GetDay(days.IndexOfPixel(m_chart.HorizontalScrollPosition()))->Date;
    };
    m_chart.SetHorizontalScrollPosition(m_document.DayList()->DateToPixel(false, Day(3, 31)));
    // April has no 31st, so a month after 31 March is 30 April; a week back from there is 23
    // April.
    m_chart.NavMonths(1);
    EXPECT_EQ(firstDay(), Day(4, 30));
    m_chart.NavWeeks(-1);
    EXPECT_EQ(firstDay(), Day(4, 23));
    m_chart.NavYears(-1);
    // A year back lies before the plan, so the position stops at its left edge, 0.
    EXPECT_EQ(m_chart.HorizontalScrollPosition(), 0);
    // Today (4 March) lies in the plan: the chart shows it with five days before it.
    m_chart.SetHorizontalScrollPosition(m_document.DayList()->DateToPixel(false, Day(6, 3)));
    m_chart.NavToday(0);
    EXPECT_EQ(m_chart.HorizontalScrollPosition(), 0);
    // Outside the plan period NavToday (0) does nothing.
    m_clock.Set(EncodeDateTime(2025, 2, 1, 9, 0, 0));
    // With the clock in February 2025 today lies outside the plan, so the view has to stay where
    // this line puts it.
    m_chart.SetHorizontalScrollPosition(m_document.DayList()->DateToPixel(false, Day(6, 3)));
    m_chart.NavToday(0);
    EXPECT_EQ(firstDay(), Day(6, 3));
}

TEST_F(ChartCommandsTest, TheSnapshotRestoresBarsAndLinksBySerial)
{
    // "D" in the group "C".
    TKX_BarNode *group = MainBar(3);
    group->SetBarStyle(bkGroup);
    ASSERT_TRUE(MainBar(4)->SetParentBar(group));
    ASSERT_NE(m_document.Links().CreateLink(MainBar(1), MainBar(2), TKX_LinkType::EndStart, 0), nullptr);
    // Kept as numbers because the bar objects do not last: "D" is deleted below, and its pointer
    // must not be used after that.
    const double serialB = MainBar(2)->Serial();
    const double serialD = MainBar(4)->Serial();
    m_chart.SaveSnapshot();

    // Without a change nothing is restored.
    MainBar(3)->SetActivityText(QStringLiteral("C neu"));
    // The snapshot has not been marked stale, so this call leaves the new text alone.
    m_chart.RestoreSnapshot();
    EXPECT_EQ(MainBar(3)->GetActivityPlainText(), "C neu");
    MainBar(3)->SetActivityText(QStringLiteral("C"));

    // A bar moved to another row, one deleted, one added, the link gone.
    m_chart.SaveSnapshot();
    MainBar(2)->SetRow(8);
    Layer(0).Bars().DeleteBar(MainBar(4));
    NewBar(0, 7, Day(5, 6), 2)->SetActivityText(QStringLiteral("neu"));
    // Without this mark RestoreSnapshot would do nothing, as shown above, and the three changes
    // would stay.
    m_chart.MarkSnapshotStale();
    m_chart.RestoreSnapshot();

    // "B" is back from row 8 and the added bar in row 7 is gone, which the count of 5 below
    // confirms.
    EXPECT_EQ(Rows(), "A B C D E - - -");
    EXPECT_EQ(MainBar(2)->Serial(), serialB);
    EXPECT_EQ(MainBar(4)->Serial(), serialD);
    // Parent and link ends have to point at the bars now in the plan, so they are compared with
    // freshly looked-up pointers.
    EXPECT_EQ(MainBar(4)->ParentBar, MainBar(3));
    EXPECT_EQ(Layer(0).Bars().Count(), 5);
    ASSERT_EQ(m_document.Links().Count(), 1);
    const TKX_LinkNode *link = m_document.Links().GetItem(0);
    EXPECT_EQ(link->FromBar, MainBar(1));
    EXPECT_EQ(link->ToBar, MainBar(2));
    ASSERT_EQ(MainBar(2)->InLinks.size(), 1u);
    EXPECT_EQ(MainBar(2)->InLinks[0], link);
}

TEST_F(ChartCommandsTest, AfterRowsAreDeletedOrInsertedTheCurrentRowIsChosen)
{
    // Taken before the deletion. "E" moves up into this same grid row, so the number remains right
    // although the row's content changes.
    const int fourth = m_chart.Rows().GridRowOf(4, 0);
    m_chart.OwnRows().SetTableCurrentRow(fourth);
    Choose({4});
    Run(6);
    EXPECT_EQ(Rows(), "A B C E - - - -");
    // Row "E" stands at the current row now, chosen for the next command.
    EXPECT_EQ(m_chart.ChosenGridRows(), std::set<int>{fourth});

    const int second = m_chart.Rows().GridRowOf(2, 0);
    m_chart.OwnRows().SetTableCurrentRow(second);
    Choose({2});
    Run(5);
    EXPECT_EQ(Rows(), "A - B C E - - -");
    // After an insertion the choice falls on the new empty row at this position, not on "B", which
    // moved down to row 3.
    EXPECT_EQ(m_chart.ChosenGridRows(), std::set<int>{second});
}
