/*
 * Runs the plan commands on an example plan of 63 rows and on a small plan built in code, and
 * compares row texts, dates, links and parents with literal expectations. Most edits go through
 * ExpectOneUndoStep, which takes the command as a lambda and, in many tests, the undo caption; the
 * plan still holds the change afterwards, so the checks that follow read the edited state. Calls
 * that find nothing to do must report Changed as false and leave UndoPosition where it was. The
 * expectations are tied to the example's rows, so a change to that plan shifts many of them.
 */
#include "document/commands/plan_commands.h"
#include "document/support/plan_commands_fixture.h"

#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/calendar_row.h"
#include "document/plan/loading_error.h"
#include "document/plan/row_book_list.h"
#include "document/planfile/plan_file_reader.h"
#include "document/planfile/plan_file_writer.h"
#include "document/scheduling/link_node.h"
#include "foundation/date_helpers.h"
#include "foundation/prompt.h"
#include "platform/clipboard_port.h"

#include "common/test_support.h"
#include "document/support/bar_test_fixture.h"
#include "document/support/plan_consistency.h"
#include "document/support/test_columns.h"

#include <QDate>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using commandtest::Date;
using commandtest::PlanCommandsTest;
using commandtest::UndoFolder;

// The rows are passed as {3, 2} to show that their order does not matter. Deleting bars leaves the
// rows in place: rows 2 and 3 read "-", row 4 stays row 4 and the count stays 63. The last check
// passes a third argument to Texts to read another layer, whose bars in the same rows must
// survive.
TEST_F(PlanCommandsTest, DeleteBarsEmptiesTheRowsAndTheGroupShrinksToItsOtherChildren)
{
    ExpectOneUndoStep([&] { return plan_commands::DeleteBars(Document(), {3, 2}); }, "Löschen");
    EXPECT_EQ(Texts(1, 5), "Baustelleneinrichtung | - | - | Kran aufstellen | Container stellen");
    EXPECT_EQ(Row(1), "Baustelleneinrichtung 06.03.-24.03.");
    EXPECT_EQ(Document().RowCount(), 63);
    EXPECT_EQ(Texts(2, 3, 2), "Bauzaun stellen | Baustrom und Bauwasser");
}

// Both rows also hold bars on another layer, which is what triggers the question. It is asked once
// for the whole call and names the first row, 2, although two rows are passed.
TEST_F(PlanCommandsTest, DeleteRowsAsksForOtherLayersAndDoesWhatTheAnswerSays)
{
    struct Case {
        TKX_PromptResult answer;
        bool changed;
        const char *working;
        const char *actual;
        const char *end;
    };
    // prAll removes the rows on both layers, so rows 4 and 5 move up to 2 and 3 and the last two
    // rows become empty. prYes empties the rows on the working layer alone; nothing moves up,
    // because the other layer still needs them. prNo leaves everything as it is.
    const Case cases[] = {
        {prAll, true, "Baustelleneinrichtung | Kran aufstellen | Container stellen",
         "Kran aufstellen | Container stellen", "- | -"},
        {prYes, true, "Baustelleneinrichtung | - | -", "Bauzaun stellen | Baustrom und Bauwasser",
         "Mängel beseitigen | Rohbau fertig"},
        {prNo, false, "Baustelleneinrichtung | Bauzaun stellen | Baustrom und Bauwasser",
         "Bauzaun stellen | Baustrom und Bauwasser", "Mängel beseitigen | Rohbau fertig"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.answer));
        TKX_ScriptedPrompt prompt;
        // The scope keeps a pointer to the prompt, so the prompt is declared first and destroyed
        // last. The answer has to be queued before DeleteRows runs, since the question comes up
        // inside that call.
        TKX_PromptScope scope(&prompt);
        prompt.Queue(c.answer);
        const QByteArray before = Saved();
        const int steps = Document().UndoPosition();
        const plan_commands::Result result = plan_commands::DeleteRows(Document(), {2, 3});
        // This is an ASSERT because the next check indexes the first log entry.
        ASSERT_EQ(prompt.Log().size(), 1u);
        EXPECT_EQ(prompt.Log()[0].text,
                  QStringLiteral("Möchten Sie die Zeile nur in diesem Layer löschen ? \r\n"
                                 "Zeile Nr.  : 2\r\nLayer Name : Arbeitslayer"));
        EXPECT_EQ(result.Changed, c.changed);
        EXPECT_EQ(Document().UndoPosition(), steps + (c.changed ? 1 : 0));
        EXPECT_EQ(Texts(1, 3), c.working);
        EXPECT_EQ(Texts(2, 3, 2), c.actual);
        EXPECT_EQ(Texts(62, 63), c.end);
        EXPECT_EQ(Document().RowCount(), 63);
        // Undoing brings the next case back to the same starting plan. After prNo there is no step
        // of this case to take back, so Undo must not be called.
        if (c.changed) {
            ASSERT_EQ(Document().Undo(), 0);
            EXPECT_TRUE(Saved() == before);
        }
    }
}

// Every row after the deleted pair moves up by two: "Rohbau fertig" goes from row 63 to 61, and
// the two freed rows come back empty at 62 and 63, which keeps the count. The empty log proves
// that no question was put.
TEST_F(PlanCommandsTest, DeleteRowsWithoutBarsOnOtherLayersMovesTheRowsToTheEndWithoutAsking)
{
    TKX_ScriptedPrompt prompt;
    TKX_PromptScope scope(&prompt);
    ExpectOneUndoStep([&] { return plan_commands::DeleteRows(Document(), {30, 31}); }, "Zeile(n) löschen");
    EXPECT_TRUE(prompt.Log().empty());
    EXPECT_EQ(Texts(29, 31), "Erdgeschoss | Unterzüge EG | Decke EG schalen");
    EXPECT_EQ(Texts(61, 63), "Rohbau fertig | - | -");
    EXPECT_EQ(Row(29), "Erdgeschoss 11.03.-31.03.");
}

// Unlike DeleteBars, the bar object stays in its row and keeps its text; it loses its dates, its
// parent and its links in both directions. The group in row 8 is then dated from its other
// children, while the neighbour in row 11 keeps its own dates.
TEST_F(PlanCommandsTest, ClearBarsMakesABarWithTextsUndatedAndFreeOfItsGroupAndLinks)
{
    ExpectOneUndoStep([&] { return plan_commands::ClearBars(Document(), {RowObject(10)}); }, "nur Balken löschen");
    const TKX_BarNode *bar = MainBar(10);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetActivityPlainText(), "Baugrube ausheben");
    EXPECT_EQ(int(bar->Kind), int(bkUndated));
    EXPECT_EQ(bar->ParentBar, nullptr);
    EXPECT_TRUE(bar->InLinks.empty());
    EXPECT_TRUE(bar->OutLinks.empty());
    EXPECT_EQ(Row(8), "Erdarbeiten 05.03.-25.03.");
    EXPECT_EQ(Row(11), "Verbau einbringen 11.03.-17.03.");
    // Redo reads the cleared bar back as it was written: its emptied values are written empty.
    EXPECT_EQ(FirstDifference(Saved(), m_after), "");
}

TEST_F(PlanCommandsTest, InsertRowsPutsAsManyEmptyRowsAboveEachRunAsItHolds)
{
    struct Case {
        std::vector<int> rows;
        const char *texts;
    };
    // Neighbouring rows form one run. {2, 3} is a single run of two, so two empty rows open above
    // row 2. {4, 2} is two runs of one: one empty row above row 2 and one above the old row 4,
    // which ends up in row 6 after both insertions.
    const Case cases[] = {
        {{2, 3},
         "Baustelleneinrichtung | - | - | Bauzaun stellen | Baustrom und Bauwasser | Kran aufstellen"},
        {{4, 2},
         "Baustelleneinrichtung | - | Bauzaun stellen | Baustrom und Bauwasser | - | Kran aufstellen"},
    };
    for (const Case &c : cases) {
        // Undo keeps the empty rows below the last bar: the plan grows by the inserted rows.
        const int rows = Document().RowCount();
        ExpectOneUndoStep([&] { return plan_commands::InsertRows(Document(), c.rows); }, "Neue Zeile");
        EXPECT_EQ(Texts(1, 6), c.texts);
        EXPECT_EQ(Document().RowCount(), rows + 2);
        // The last two bars stood in rows 62 and 63 and move down by the two inserted rows. This
        // holds in the second case too, because Undo put the bars back even though the row count
        // stayed larger.
        EXPECT_EQ(Texts(64, 65), "Mängel beseitigen | Rohbau fertig");
        // Inserting shifts the other layer as well, so both layers must still show the same texts
        // side by side.
        EXPECT_EQ(Texts(2, 5, 2), Texts(2, 5));
        ASSERT_EQ(Document().Undo(), 0);
    }
}

// With 1 as the last argument two empty rows open under row 3, taking the count from 63 to 65.
TEST_F(PlanCommandsTest, InsertRowsBelowOpensRowsUnderTheRow)
{
    ExpectOneUndoStep([&] { return plan_commands::InsertRowsBelow(Document(), 3, 1); });
    EXPECT_EQ(Texts(3, 6), "Baustrom und Bauwasser | - | - | Kran aufstellen");
    EXPECT_EQ(Document().RowCount(), 65);
}

// The kind is a filter on the parent. Bars 2 and 3 sit in a group, so asking for bkMulti changes
// nothing and adds no undo step, while bkGroup frees both. Bar 4 was not passed and stays in the
// group, whose span shrinks to the same 06.03.-24.03. as when the two bars are deleted.
TEST_F(PlanCommandsTest, LeaveParentTakesOnlyBarsOutOfAParentOfTheKind)
{
    const int steps = Document().UndoPosition();
    EXPECT_FALSE(plan_commands::LeaveParent(Document(), {2, 3}, bkMulti).Changed);
    EXPECT_EQ(Document().UndoPosition(), steps);
    EXPECT_EQ(MainBar(2)->ParentBar, MainBar(1));
    ExpectOneUndoStep([&] { return plan_commands::LeaveParent(Document(), {2, 3}, bkGroup); },
                      "Aus Sammelvorgang ausgliedern");
    EXPECT_EQ(MainBar(2)->ParentBar, nullptr);
    EXPECT_EQ(MainBar(3)->ParentBar, nullptr);
    EXPECT_EQ(MainBar(4)->ParentBar, MainBar(1));
    EXPECT_EQ(Row(1), "Baustelleneinrichtung 06.03.-24.03.");
}

// The links are made with a waiting time of 0; once they are all made, their successors follow
// them.
TEST_F(PlanCommandsTest, ChainBarsLinksEachBarToTheNextOrToTheOneBefore)
{
    // Counts the matching links instead of looking for one, so a link made twice would fail the
    // test as well as a missing one.
    const auto linksTo = [](const TKX_BarNode *from, const TKX_BarNode *to) {
        return std::count_if(from->OutLinks.begin(), from->OutLinks.end(), [to](const TKX_LinkNode *link) {
            return link->ToBar == to && link->LinkType == TKX_LinkType::EndStart && link->WaitTime == 0;
        });
    };
    ExpectOneUndoStep([&] {
        return plan_commands::ChainBars(Document(), {MainBar(12), MainBar(14), MainBar(19)},
                                        TKX_LinkType::EndStart, true);
    });
    EXPECT_EQ(linksTo(MainBar(12), MainBar(14)), 1);
    EXPECT_EQ(linksTo(MainBar(14), MainBar(19)), 1);
    EXPECT_EQ(Row(12), "Wasserhaltung 19.03.-20.03.");
    EXPECT_EQ(Row(14), "Sauberkeitsschicht 25.03.-25.03.");
    EXPECT_EQ(Row(19), "Bodenplatte betonieren 25.03.-27.03.");
    // With false as the last argument the direction turns round: the list is 21, 28, but the link
    // runs from 28 to 21.
    ExpectOneUndoStep([&] {
        return plan_commands::ChainBars(Document(), {MainBar(21), MainBar(28)}, TKX_LinkType::EndStart,
                                        false);
    });
    EXPECT_EQ(linksTo(MainBar(28), MainBar(21)), 1);
    EXPECT_EQ(linksTo(MainBar(21), MainBar(28)), 0);
    const int steps = Document().UndoPosition();
    // A single bar has no partner to be linked to, so there is no change and no undo step.
    EXPECT_FALSE(plan_commands::ChainBars(Document(), {MainBar(2)}, TKX_LinkType::EndStart, true).Changed);
    EXPECT_EQ(Document().UndoPosition(), steps);
}

TEST_F(PlanCommandsTest, MoveDatesMovesTheSelectedBarsToTheNewStart)
{
    // MoveDates receives no bars; it works on those selected in the document, so the selection
    // must be set first.
    MainBar(2)->SetSelected(true);
    ExpectOneUndoStep([&] { return plan_commands::MoveDates(Document(), Date(10, 3)); }, "Termin verschieben");
    EXPECT_EQ(Row(2), "Bauzaun stellen 10.03.-11.03.");
    // Its successors follow (Baustrom und Bauwasser, linked start to start, and the rest of the
    // chain), so the group ends a week later too.
    EXPECT_EQ(Row(3), "Baustrom und Bauwasser 10.03.-12.03.");
    EXPECT_EQ(Row(1), "Baustelleneinrichtung 10.03.-31.03.");
}

TEST_F(PlanCommandsTest, SetBarColorChangesOnlyBarsOfAnotherColour)
{
    ExpectOneUndoStep([&] {
        return plan_commands::SetBarColor(Document(), {MainBar(2), MainBar(7)}, 0x00FF00);
    });
    EXPECT_EQ(MainBar(2)->Color, 0x00FF00);
    EXPECT_EQ(MainBar(7)->Color, 0x00FF00);
    EXPECT_EQ(MainBar(3)->Color, 16711680);
    const int steps = Document().UndoPosition();
    // The bar already has this colour, so the repeated call must not leave an empty undo step.
    EXPECT_FALSE(plan_commands::SetBarColor(Document(), {MainBar(2)}, 0x00FF00).Changed);
    EXPECT_EQ(Document().UndoPosition(), steps);
}

TEST_F(PlanCommandsTest, AddRowBookmarkMarksTheRowOnce)
{
    ExpectOneUndoStep([&] { return plan_commands::AddRowBookmark(Document(), 5); }, "Zeilen-Lesezeichen erstellen");
    ASSERT_NE(RowObject(5)->BookMark, nullptr);
    EXPECT_EQ(Document().RowBookMarks().Count(), 1);
    const int steps = Document().UndoPosition();
    // A second bookmark on row 5 and one on row 99, beyond the plan's 63 rows, are both ignored
    // without an undo step.
    EXPECT_FALSE(plan_commands::AddRowBookmark(Document(), 5).Changed);
    EXPECT_FALSE(plan_commands::AddRowBookmark(Document(), 99).Changed);
    EXPECT_EQ(Document().UndoPosition(), steps);
}

TEST_F(PlanCommandsTest, CutAndPasteMoveTheCurrentRowsBarsInTwoSteps)
{
    const int steps = Document().UndoPosition();
    // Bar 6 is not selected here; the row object passed in decides what is cut. The row itself
    // remains, so rows 5 and 7 keep their places and the paste can go back into row 6.
    const plan_commands::Result cut = plan_commands::CutBars(Document(), RowObject(6));
    EXPECT_TRUE(cut.Changed);
    EXPECT_EQ(Document().UndoPosition(), steps + 1);
    EXPECT_EQ(Texts(5, 7), "Container stellen | - | Baustelleneinrichtung abgenommen");
    const plan_commands::PasteResult pasted = plan_commands::PasteBars(Document(), 6);
    EXPECT_TRUE(pasted.Changed);
    EXPECT_EQ(Document().UndoPosition(), steps + 2);
    ASSERT_EQ(pasted.Pasted.size(), 1u);
    // Compares pointers: the result must name the bar that now stands in the plan, not a temporary
    // copy.
    EXPECT_EQ(pasted.Pasted[0], MainBar(6));
    EXPECT_EQ(Row(6), "Lagerflächen befestigen 20.03.-21.03.");
}

TEST_F(PlanCommandsTest, CopyLeavesThePlanAndItsUndoAsTheyWere)
{
    MainBar(2)->SetSelected(true);
    const int steps = Document().UndoPosition();
    const QByteArray before = Saved();
    EXPECT_TRUE(plan_commands::CopyBars(Document(), RowObject(5)));
    EXPECT_EQ(Document().UndoPosition(), steps);
    EXPECT_TRUE(Saved() == before);
    EXPECT_TRUE(m_clipboard.BarFilePath().has_value());
}

// A read-only plan refuses every edit with the message and stays as it was.
TEST_F(PlanCommandsTest, AReadOnlyPlanRefusesEveryEdit)
{
    MainBar(2)->SetSelected(true);
    Document().SetIsReadOnly(true);
    TKX_BarDocument &d = Document();
    // The edits are stored as lambdas so that none runs before the reference state below is taken.
    // Paste returns a type of its own and is converted to Result to fit the table. A new edit
    // command needs an entry here to be covered.
    const std::vector<std::pair<const char *, std::function<plan_commands::Result()>>> edits{
        {"cut", [&] { return plan_commands::CutBars(d, RowObject(2)); }},
        {"paste", [&] { return plan_commands::Result(plan_commands::PasteBars(d, 2)); }},
        {"delete bars", [&] { return plan_commands::DeleteBars(d, {2}); }},
        {"delete rows", [&] { return plan_commands::DeleteRows(d, {2}); }},
        {"clear bars", [&] { return plan_commands::ClearBars(d, {RowObject(2)}); }},
        {"insert rows", [&] { return plan_commands::InsertRows(d, {2}); }},
        {"insert below", [&] { return plan_commands::InsertRowsBelow(d, 2, 0); }},
        {"leave parent", [&] { return plan_commands::LeaveParent(d, {2}, bkGroup); }},
        {"leave health and safety parent", [&] { return plan_commands::LeaveSiGeParent(d, {RowObject(2)}); }},
        {"chain",
         [&] {
             return plan_commands::ChainBars(d, {MainBar(2), MainBar(3)}, TKX_LinkType::EndStart, true);
         }},
        {"move dates", [&] { return plan_commands::MoveDates(d, Date(10, 3)); }},
        {"colour", [&] { return plan_commands::SetBarColor(d, {MainBar(2)}, 0x00FF00); }},
        {"bookmark", [&] { return plan_commands::AddRowBookmark(d, 2); }},
    };
    // Taken after the selection and the read-only flag are set, so that neither counts as a
    // difference.
    const QByteArray before = Saved();
    const int steps = d.UndoPosition();
    for (const auto &[name, edit] : edits) {
        SCOPED_TRACE(name);
        const plan_commands::Result result = edit();
        // Refused and the message are checked besides Changed, because a call that merely finds
        // nothing to do also reports Changed as false.
        EXPECT_TRUE(result.Refused);
        EXPECT_FALSE(result.Changed);
        EXPECT_EQ(result.Message, plan_commands::ReadOnlyText());
    }
    EXPECT_EQ(d.UndoPosition(), steps);
    EXPECT_TRUE(Saved() == before);
}

// A small plan of three measures (the second without an activity text) with activity and trade
// columns, the third one below the second in the health-and-safety grouping, the second below
// the first.
class SiGeCommandsTest : protected UndoFolder, public BarFixture
{
protected:
    SiGeCommandsTest()
    {
        AddTestColumns(m_document, {{"Vorgang", blkActivity}, {"Gewerk", blkSiGeTrade}});
        // The undo folder is set before EnableUndo, which comes last, once the bars and their
        // parents are complete.
        m_document.SetUndoFolder(m_dir.filePath(QStringLiteral("temp")));
        const char *const activities[] = {"Baustelle absichern", "", "Gerüst prüfen"};
        // Day takes the month first, unlike Date, which takes the day first: the bars start on 4,
        // 11 and 18 March.
        for (int i = 0; i < 3; ++i)
            NewBar(Day(3, 4 + 7 * i), 2)->SetActivityText(QString::fromUtf8(activities[i]));
        Bar(2)->SetSiGeParent(Bar(1));
        Bar(3)->SetSiGeParent(Bar(2));
        m_document.EnableUndo();
    }
    // Does not check for a missing row, so it may be used for rows 1 to 3 alone.
    TKX_BarNode *Bar(int row) const { return Layer().GetRow(row)->GetMainBar(); }
    std::string Trade(int row) const
    {
        return Bar(row)->GetValueTextByLink(blkSiGeTrade, true).toStdString();
    }
};

// A bar with an activity text takes it as its trade and leaves its parent for the parent's
// parent; a bar without one stays as it is.
TEST_F(SiGeCommandsTest, LeaveSiGeParentGivesTheBarsTheirActivityAsTrade)
{
    const int steps = m_document.UndoPosition();
    // Both bars go in one call and make one undo step. Bar 2 has no activity text and is passed
    // over, so it is still below bar 1 and bar 3 moves up from bar 2 to bar 1.
    const plan_commands::Result result =
        plan_commands::LeaveSiGeParent(m_document, {Layer().GetRow(2), Layer().GetRow(3)});
    EXPECT_TRUE(result.Changed);
    EXPECT_EQ(m_document.UndoPosition(), steps + 1);
    EXPECT_EQ(Trade(1), "");
    EXPECT_EQ(Trade(2), "");
    EXPECT_EQ(Trade(3), "Gerüst prüfen");
    EXPECT_EQ(Bar(2)->SiGeParent(), Bar(1));
    EXPECT_EQ(Bar(3)->SiGeParent(), Bar(1));
    const int again = m_document.UndoPosition();
    // Bar 2 alone leaves nothing to do, although it does have a parent.
    EXPECT_FALSE(plan_commands::LeaveSiGeParent(m_document, {Layer().GetRow(2)}).Changed);
    EXPECT_EQ(m_document.UndoPosition(), again);
}
