#include "document/commands/drag_commands.h"
#include "document/support/plan_commands_fixture.h"

#include "document/core/link_type.h"
#include "document/scheduling/link_scheduler.h"

using commandtest::Date;
using commandtest::PlanCommandsTest;

namespace
{
class DragCommandsTest : public PlanCommandsTest
{
protected:
    DragCommandsTest() { Document().SetRowCount(66); }

    // "from -> to type wait" of the bar's outgoing links.
    std::string LinksOf(int row)
    {
        std::string text;
        for (const TKX_LinkNode *link : MainBar(row)->OutLinks)
            text += std::to_string(row) + "->" + std::to_string(link->ToBar->Row) + " t" +
                    std::to_string(int(link->LinkType)) + " w" + std::to_string(link->WaitTime) + ";";
        return text;
    }
};
} // namespace

TEST_F(DragCommandsTest, AMovedBarTakesItsSuccessorsAlong)
{
    // Kran abbauen a week later: Baustelle räumen follows at once, Rohbauabnahme a day after.
    ExpectOneUndoStep([&] {
        return plan_commands::MoveBar(Document(), *MainBar(59), {.Start = MainBar(59)->StartDate + 7});
    }, "Balken verschieben");
    EXPECT_EQ(Row(59), "Kran abbauen 01.04.-03.04.");
    EXPECT_EQ(Row(60), "Baustelle räumen 04.04.-09.04.");
    EXPECT_EQ(Row(61), "Rohbauabnahme 11.04.-17.04.");
    EXPECT_EQ(Row(58), "Gerüst abbauen 25.03.-26.03.");
}

TEST_F(DragCommandsTest, AMovedBarTakesAFreeRowAndRefusesAnOccupiedOne)
{
    ExpectOneUndoStep(
        [&] { return plan_commands::MoveBar(Document(), *MainBar(61), {.Start = 0, .Row = 65}); });
    EXPECT_EQ(Row(61), "-");
    EXPECT_EQ(Row(65), "Rohbauabnahme 04.04.-10.04.");
    EXPECT_EQ(MainBar(65)->ParentBar, MainBar(57));
    // Onto a row with a bar, or above its parent: the row stays, nothing changes.
    const int steps = Document().UndoPosition();
    for (int row : {63, 50}) {
        const plan_commands::Result result = plan_commands::MoveBar(Document(), *MainBar(65), {.Row = row});
        EXPECT_FALSE(result.Changed) << row;
        EXPECT_EQ(Row(65), "Rohbauabnahme 04.04.-10.04.") << row;
    }
    EXPECT_EQ(Document().UndoPosition(), steps);
}

TEST_F(DragCommandsTest, ACopiedBarIsCopiedOnceIntoAFreeRow)
{
    const int bars = Layer().Bars().Count();
    plan_commands::PasteResult pasted;
    ExpectOneUndoStep([&] {
        pasted = plan_commands::CopyBar(Document(), *MainBar(61), {.Start = Date(14, 4), .Row = 65});
        return pasted;
    }, "Balken kopieren");
    EXPECT_EQ(Layer().Bars().Count(), bars + 1);
    EXPECT_EQ(Row(61), "Rohbauabnahme 04.04.-10.04.");
    EXPECT_EQ(Texts(64, 67), "- | Rohbauabnahme | - | -");
    // Five working days around Easter.
    EXPECT_EQ(Row(65), "Rohbauabnahme 14.04.-22.04.");
    // A copy onto a row that holds another bar copies nothing.
    const plan_commands::PasteResult taken = plan_commands::CopyBar(Document(), *MainBar(61), {.Row = 60});
    EXPECT_FALSE(taken.Changed);
    EXPECT_TRUE(taken.Refused);
    EXPECT_TRUE(taken.Pasted.empty());
    EXPECT_EQ(Layer().Bars().Count(), bars + 1);
}

TEST_F(DragCommandsTest, StretchingMovesOneEndAndCountsTheWorkingDays)
{
    struct Case {
        int row;
        TDateTime start, end;
        const char *expected;
        int duration;
    };
    // Blitzschutz 31.03.-03.04., Rohbauabnahme 04.04.-10.04.
    const Case cases[] = {
        {54, Date(31, 3), Date(7, 4), "Blitzschutz 31.03.-07.04.", 6},
        {54, Date(2, 4), Date(3, 4), "Blitzschutz 02.04.-03.04.", 2},
        // The start dragged past the end: the old end is the new start.
        {54, Date(8, 4), Date(3, 4), "Blitzschutz 03.04.-08.04.", 4},
        {61, Date(8, 4), Date(10, 4), "Rohbauabnahme 08.04.-10.04.", 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        ExpectOneUndoStep(
            [&] { return plan_commands::StretchBar(Document(), *MainBar(c.row), c.start, c.end, false); },
            "Balkenlänge ändern");
        EXPECT_EQ(Row(c.row), c.expected);
        EXPECT_EQ(MainBar(c.row)->Duration, c.duration);
        ASSERT_EQ(Document().Undo(), 0);
    }
}

TEST_F(DragCommandsTest, LinksDrawnBetweenHalvesHaveTheirTypes)
{
    struct Case {
        TDateTime from, to;
        TKX_LinkType type;
    };
    // Blitzschutz 31.03.-03.04. to Rohbauabnahme 04.04.-10.04.: the halves hit decide the type.
    const Case cases[] = {
        {Date(3, 4), Date(4, 4), ltEndStart},
        {Date(31, 3), Date(4, 4), ltStartStart},
        {Date(3, 4), Date(10, 4), TKX_LinkType::EndEnd},
        {Date(31, 3), Date(10, 4), TKX_LinkType::StartEnd},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.type));
        ExpectOneUndoStep(
            [&] { return plan_commands::LinkBars(Document(), *MainBar(54), *MainBar(61), c.from, c.to); },
            "Verknüpfung erstellen");
        ASSERT_EQ(MainBar(54)->OutLinks.size(), 1u);
        EXPECT_EQ(MainBar(54)->OutLinks.front()->ToBar, MainBar(61));
        EXPECT_EQ(MainBar(54)->OutLinks.front()->LinkType, c.type);
        ASSERT_EQ(Document().Undo(), 0);
    }
}

TEST_F(DragCommandsTest, ARefusedLinkLeavesThePlanAndTheHistoryAsTheyWere)
{
    // Rohbauabnahme back to Kran abbauen closes a circle.
    TKX_ScriptedPrompt prompt;
    TKX_PromptScope scope(&prompt);
    const QByteArray before = Saved();
    const int steps = Document().UndoPosition();
    const plan_commands::Result result =
        plan_commands::LinkBars(Document(), *MainBar(61), *MainBar(59), Date(10, 4), Date(25, 3));
    EXPECT_TRUE(result.Refused);
    EXPECT_FALSE(result.Changed);
    ASSERT_EQ(prompt.Log().size(), 1u);
    EXPECT_EQ(prompt.Log()[0].text.toStdString(),
              "Rekursive Verknüpfung nicht möglich !!! <von Pos. 61 nach 59>");
    EXPECT_EQ(FirstDifference(Saved(), before), "");
    EXPECT_EQ(Document().UndoPosition(), steps);
    EXPECT_EQ(Document().RedoCount(), 0);
    EXPECT_EQ(LinksOf(61), "");
}

TEST_F(DragCommandsTest, TheSelectionMovesAndIsCopiedAsAWhole)
{
    MainBar(12)->SetSelected(true);
    MainBar(54)->SetSelected(true);
    ExpectOneUndoStep([&] { return plan_commands::MoveSelection(Document(), 0, 7); }, "Auswahl verschieben");
    EXPECT_EQ(Row(12), "Wasserhaltung 26.03.-27.03.");
    EXPECT_EQ(Row(54), "Blitzschutz 07.04.-10.04.");
    ASSERT_EQ(Document().Undo(), 0);

    MainBar(12)->SetSelected(true);
    MainBar(54)->SetSelected(true);
    const int bars = Layer().Bars().Count();
    ExpectOneUndoStep([&] { return plan_commands::CopySelection(Document(), 1, 0); }, "Auswahl kopieren");
    EXPECT_EQ(Layer().Bars().Count(), bars + 2);
}

TEST_F(DragCommandsTest, AMovedSelectionTakesTheSuccessorsOfItsBarsAlong)
{
    // Kran aufstellen (row 4) two weeks later, its successor Container stellen (row 5) not
    // selected: it follows as it does when Kran aufstellen is dragged alone. Wasserhaltung
    // (row 12) has no successor; Container stellen selected too moves by the same days, once.
    struct Case {
        const char *what;
        std::vector<int> selected;
        const char *kran, *container, *wasserhaltung;
    } cases[] = {
        {"one bar", {4}, "Kran aufstellen 20.03.-25.03.", "Container stellen 27.03.-02.04.",
         "Wasserhaltung 19.03.-20.03."},
        {"two bars", {4, 12}, "Kran aufstellen 20.03.-25.03.", "Container stellen 27.03.-02.04.",
         "Wasserhaltung 02.04.-03.04."},
        {"the successor among them", {4, 5}, "Kran aufstellen 20.03.-25.03.", "Container stellen 27.03.-02.04.",
         "Wasserhaltung 19.03.-20.03."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (int row : c.selected)
            MainBar(row)->SetSelected(true);
        ExpectOneUndoStep([&] { return plan_commands::MoveSelection(Document(), 0, 14); }, "Auswahl verschieben");
        EXPECT_EQ(Row(4), c.kran);
        EXPECT_EQ(Row(5), c.container);
        EXPECT_EQ(Row(12), c.wasserhaltung);
        ASSERT_EQ(Document().Undo(), 0);
        EXPECT_EQ(Row(5), "Container stellen 13.03.-19.03.");
    }
}

TEST_F(DragCommandsTest, ADraggedBarOrSelectionIsCommittedByOneCommandThatAloneRefuses)
{
    using plan_commands::DragKind;
    using plan_commands::DragProposal;
    // Kran aufstellen (row 4, 06.03.-11.03.) dragged alone or with Wasserhaltung (row 12).
    const char *const asBefore =
        "Baustrom und Bauwasser | Kran aufstellen | Container stellen | Lagerflächen befestigen | "
        "Baustelleneinrichtung abgenommen";
    const char *const copyAbove =
        "Baustrom und Bauwasser | Kran aufstellen | Kran aufstellen | Container stellen | Lagerflächen befestigen";
    struct Case {
        const char *what;
        DragKind kind;
        std::vector<int> bars;
        int days, rowDelta;
        const char *refusal;
        const char *rows3to7; // activity texts of rows 3 to 7 after the commit
        const char *row4;
    } cases[] = {
        {"a move a week later", DragKind::Move, {4}, 7, 0, "", asBefore, "Kran aufstellen 13.03.-18.03."},
        {"a copy in its own row: put in there, with the new dates", DragKind::Copy, {4}, 7, 0, "",
         copyAbove, "Kran aufstellen 13.03.-18.03."},
        {"a copy in its own row with its dates", DragKind::Copy, {4}, 0, 0, "",
         copyAbove, "Kran aufstellen 06.03.-11.03."},
        {"a copy onto a row that holds a bar", DragKind::Copy, {4}, 0, 1, "Die Zielzeile ist bereits belegt.",
         asBefore, "Kran aufstellen 06.03.-11.03."},
        {"a move above the first row", DragKind::Move, {4}, 0, -4,
         "Die Vorgänge würden über die erste Zeile hinaus gezogen.", asBefore, "Kran aufstellen 06.03.-11.03."},
        // The copies come in as one block from the pressed row on, rows 4 to 12, above the bars.
        {"a selection copied in its rows", DragKind::Copy, {4, 12}, 7, 0, "",
         "Baustrom und Bauwasser | Kran aufstellen | - | - | -", "Kran aufstellen 13.03.-18.03."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        DragProposal proposal;
        proposal.Kind = c.kind;
        for (int row : c.bars) {
            proposal.Bars.push_back(MainBar(row));
            if (c.bars.size() > 1)
                MainBar(row)->SetSelected(true);
        }
        proposal.Start = c.days ? MainBar(4)->StartDate + c.days : 0;
        proposal.RowDelta = c.rowDelta;
        plan_commands::WeighDrag(proposal);
        EXPECT_EQ(proposal.Refusal.toStdString(), c.refusal);
        const int steps = Document().UndoPosition();
        const plan_commands::PasteResult done = plan_commands::CommitDrag(Document(), proposal);
        EXPECT_EQ(done.Refused, *c.refusal != 0);
        EXPECT_EQ(done.Message.toStdString(), c.refusal);
        EXPECT_EQ(Document().UndoPosition(), steps + (*c.refusal ? 0 : 1));
        EXPECT_EQ(Texts(3, 7), c.rows3to7);
        EXPECT_EQ(Row(4), c.row4);
        if (c.kind == DragKind::Copy && !*c.refusal && c.bars.size() == 1) {
            ASSERT_FALSE(done.Pasted.empty());
            EXPECT_EQ(done.Pasted.front(), MainBar(4));
            // The bar copied keeps its dates and its successor.
            EXPECT_EQ(Row(5), "Kran aufstellen 06.03.-11.03.");
            ASSERT_EQ(MainBar(5)->OutLinks.size(), 1u);
            EXPECT_TRUE(MainBar(4)->OutLinks.empty());
        }
        if (!*c.refusal) {
            ASSERT_EQ(Document().Undo(), 0);
        }
        Layer().Bars().DeselectAll();
    }
}

TEST_F(DragCommandsTest, JoiningTheSelectionMakesTheRowsBarItsParent)
{
    struct Case {
        TKX_BarKind kind;
    };
    for (const TKX_BarKind kind : {bkMulti, bkGroup}) {
        SCOPED_TRACE(int(kind));
        MainBar(61)->SetSelected(true);
        MainBar(62)->SetSelected(true);
        // At or below the first selected row: refused, nothing changes.
        const int steps = Document().UndoPosition();
        EXPECT_TRUE(plan_commands::JoinSelection(Document(), 61, kind).Refused);
        EXPECT_EQ(Document().UndoPosition(), steps);
        ExpectOneUndoStep([&] { return plan_commands::JoinSelection(Document(), 58, kind); },
                          kind == bkMulti ? "In Multivorgang eingliedern" : "In Sammelvorgang eingliedern");
        EXPECT_EQ(MainBar(58)->Kind, kind);
        EXPECT_EQ(MainBar(61)->ParentBar, MainBar(58));
        EXPECT_EQ(MainBar(62)->ParentBar, MainBar(58));
        EXPECT_FALSE(MainBar(61)->Selected);
        ASSERT_EQ(Document().Undo(), 0);
    }
}

TEST_F(DragCommandsTest, AMoveBeyondTheProjectFrameStopsAtTheLatestStartWhenTheUserAgrees)
{
    struct Case {
        TKX_PromptResult answer;
        bool changed;
        const char *row59;
        const char *row61;
    };
    for (const Case &c : {Case{prYes, true, "Kran abbauen 08.12.-10.12.", "Rohbauabnahme 18.12.-24.12."},
                          Case{prNo, false, "Kran abbauen 25.03.-27.03.", "Rohbauabnahme 04.04.-10.04."}}) {
        SCOPED_TRACE(int(c.answer));
        TKX_ScriptedPrompt prompt;
        TKX_PromptScope scope(&prompt);
        prompt.Queue(c.answer);
        const int steps = Document().UndoPosition();
        const plan_commands::Result result =
            plan_commands::MoveBar(Document(), *MainBar(59), {.Start = Date(22, 12)});
        EXPECT_FALSE(result.Refused);
        EXPECT_EQ(result.Changed, c.changed);
        ASSERT_EQ(prompt.Log().size(), 1u);
        EXPECT_TRUE(prompt.Log()[0].text.contains(QStringLiteral("<08.12.2025>")));
        EXPECT_EQ(Document().UndoPosition(), steps + (c.changed ? 1 : 0));
        EXPECT_EQ(Row(59), c.row59);
        EXPECT_EQ(Row(61), c.row61);
        if (c.changed) {
            ASSERT_EQ(Document().Undo(), 0);
        }
    }
}

TEST_F(DragCommandsTest, ALinkWhoseSuccessorWouldLeaveTheFrameLeavesPlanAndHistoryAsTheyWere)
{
    TKX_ScriptedPrompt prompt;
    TKX_PromptScope scope(&prompt);
    // Kran abbauen goes to the end of the project with its successors.
    prompt.Queue(prYes);
    ASSERT_TRUE(plan_commands::MoveBar(Document(), *MainBar(59), {.Start = Date(22, 12)}).Changed);
    ASSERT_EQ(Row(61), "Rohbauabnahme 18.12.-24.12.");
    prompt.ClearLog();
    // Blitzschutz after Rohbauabnahme would pass the last day of the project with its four days.
    const QByteArray before = Saved();
    const int steps = Document().UndoPosition();
    const plan_commands::Result result =
        plan_commands::LinkBars(Document(), *MainBar(61), *MainBar(54), Date(24, 12), Date(31, 3));
    // The document refuses the link and says why itself, once.
    EXPECT_TRUE(result.Refused);
    EXPECT_FALSE(result.Changed);
    EXPECT_EQ(result.Message, QString());
    ASSERT_EQ(prompt.Log().size(), 1u);
    EXPECT_EQ(prompt.Log()[0].text.toStdString(),
              "Verknüpfung von Vorgang Nr. : 61\r\nnach Zielvorgang Nr. : 54 \r\nnicht möglich, da der Zielvorgang "
              "die Projektzeitgrenzen \r\nüberschreiten würde. Verknüpfung wird gelöscht !!!!");
    EXPECT_EQ(FirstDifference(Saved(), before), "");
    EXPECT_EQ(Document().UndoPosition(), steps);
    EXPECT_EQ(Document().RedoCount(), 0);
    EXPECT_EQ(Document().UndoSnapshots().UndoName(), QStringLiteral("Balken verschieben"));
    EXPECT_EQ(Row(54), "Blitzschutz 31.03.-03.04.");
    EXPECT_EQ(LinksOf(61), "");
}

TEST_F(DragCommandsTest, AMoveTheScheduleRefusesAfterMovingBarsPutsEveryBarBackAndLeavesNoStep)
{
    // Kran abbauen a week later moves Baustelle räumen and Rohbauabnahme with it; the schedule
    // is made to refuse the move once the last of them has moved (as a frame it runs into would),
    // so that the edit has to be taken back after three bars moved.
    TKX_BarNode &kran = *MainBar(59);
    TKX_BarNode &abnahme = *MainBar(61);
    const TDateTime abnahmeStart = abnahme.StartDate;
    int refusals = 0;
    Document().OnBarChange = [&](TKX_BarNode *bar, TBarChangeType) {
        if (bar == &abnahme && abnahme.StartDate != abnahmeStart && refusals++ == 0)
            Document().LinkScheduler().Refuse(TKX_ScheduleRefusal::FrameExceeded);
    };
    TKX_ScriptedPrompt prompt;
    TKX_PromptScope scope(&prompt);
    const QByteArray before = Saved();
    const int steps = Document().UndoPosition();
    const QString lastStep = Document().UndoSnapshots().UndoName();

    const plan_commands::Result result = plan_commands::MoveBar(Document(), kran, {.Start = kran.StartDate + 7});
    Document().OnBarChange = nullptr;
    ASSERT_EQ(refusals, 1);
    EXPECT_TRUE(result.Refused);
    EXPECT_FALSE(result.Changed);
    EXPECT_EQ(result.Message.toStdString(),
              "Der Projektzeitrahmen wird überschritten, die Aktion wird Rückgängig gemacht !!!");
    // The user is told once, by the schedule.
    ASSERT_EQ(prompt.Log().size(), 1u);
    EXPECT_EQ(prompt.Log()[0].text, result.Message);
    // Every bar stands where it stood, the plan saves as before, and the history holds neither
    // the move nor a step to redo it.
    EXPECT_EQ(Row(59), "Kran abbauen 25.03.-27.03.");
    EXPECT_EQ(Row(60), "Baustelle räumen 28.03.-02.04.");
    EXPECT_EQ(Row(61), "Rohbauabnahme 04.04.-10.04.");
    EXPECT_EQ(FirstDifference(Saved(), before), "");
    EXPECT_EQ(Document().UndoPosition(), steps);
    EXPECT_EQ(Document().RedoCount(), 0);
    EXPECT_EQ(Document().UndoSnapshots().UndoName(), lastStep);
    EXPECT_FALSE(Document().LinkScheduler().IsRefused());
    // The next move is not refused: nothing of the refusal stays behind. (Taking the edit back
    // read the plan anew: the bars are new objects.)
    ExpectOneUndoStep([&] {
        return plan_commands::MoveBar(Document(), *MainBar(59), {.Start = MainBar(59)->StartDate + 7});
    }, "Balken verschieben");
    EXPECT_EQ(Row(61), "Rohbauabnahme 11.04.-17.04.");
}
