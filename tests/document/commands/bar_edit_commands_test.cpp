/*
 * Runs the commands that edit bars, links, notes, actual values and currency on an example plan,
 * and judges them by the bars' values and by comparing the saved plan before and after. Edits go
 * either straight to the functions in plan_commands or through a TKX_BarEditSession, whose Run
 * passes on the edit's Result and which ends with Cancel or Commit. Bars are addressed by row
 * number and looked up when needed, since references to them do not outlast an undo or redo. The
 * state shared within a test is the document of the fixture and one snapshot that is handed to its
 * sessions.
 */
#include "document/commands/bar_edit_commands.h"
#include "document/bars/bar_text_list.h"
#include "document/bars/note_list.h"
#include "document/scheduling/link_node.h"
#include "document/undo/bar_snapshot.h"
#include "foundation/currency_list.h"
#include "document/support/plan_commands_fixture.h"

#include <cmath>

namespace
{
using namespace commandtest;
using plan_commands::Result;

class BarEditCommandsTest : public PlanCommandsTest
{
protected:
    // The first difference of two saved plans, row heights aside: a plan without a chart
    // measures them anew when a bar returns to its row.
    static std::string Difference(const QByteArray &a, const QByteArray &b)
    {
        // Works on the saved text line by line: "A\nZeileHoch=20\nB" becomes "A\nB". The lines are
        // dropped from both sides, so a height that was only measured again cannot count as a
        // difference, while the order and content of the other lines still do.
        const auto withoutHeights = [](const QByteArray &bytes) {
            QList<QByteArray> kept;
            for (const QByteArray &line : bytes.split('\n'))
                if (!line.startsWith("ZeileHoch="))
                    kept << line;
            return kept.join('\n');
        };
        // An empty result means that the plans are equal, which is why the tests compare it with
        // "". Otherwise the text shows up in the failure message.
        return FirstDifference(withoutHeights(a), withoutHeights(b));
    }
    // The row must hold a bar, because the pointer is dereferenced unchecked. Where a row may be
    // empty, call MainBar and compare with nullptr, as the feedback test does for the second
    // layer.
    TKX_BarNode &BarAt(int row) { return *MainBar(row); }
    std::vector<TKX_BarNode *> Bars(std::initializer_list<int> rows)
    {
        // Keeps the order of the given rows. The pointers are meant for immediate use in one
        // command call, so the callers build the list anew inside each edit.
        std::vector<TKX_BarNode *> bars;
        for (int row : rows)
            bars.push_back(MainBar(row));
        return bars;
    }
    // Lives in the fixture, so it outlasts the sessions that are given it. Tests that open several
    // sessions in a loop end one before the next takes the same snapshot.
    TKX_BarSnapshot m_snapshot;
};

// Edits of every kind the dialogs make, on the example plan.
std::vector<TKX_BarEditSession::Edit> BarEditEveryKind(TKX_BarDocument &document, TKX_BarNode &two, TKX_BarNode &three,
                                                        TKX_BarNode &five, TKX_BarNode &eleven)
{
    using namespace plan_commands;
    // The edits run later than they are listed, and their order matters: the note is added to
    // three before the first one is deleted. The lambdas capture by reference, so the document and
    // the four bars must stay alive until the last edit has run.
    std::vector<TKX_BarEditSession::Edit> edits;
    edits.push_back([&] { return ApplyBarProperty(document, {&two}, QStringLiteral("DateFrom"), QStringLiteral("10.03.2025")); });
    edits.push_back([&] { return ApplyBarProperty(document, {&two, &three}, QStringLiteral("Color"), QStringLiteral("255")); });
    edits.push_back([&] { return ApplyBarProperty(document, {&three}, QStringLiteral("Milestone"), QStringLiteral("1")); });
    edits.push_back([&] {
        NoteValues values;
        values.Text = QStringLiteral("Neue Notiz");
        return AddNote(document, three, 45730.5, values);
    });
    // The serial is read when the edit runs, not when the list is built. By then three has its old
    // note and the new one; the old one is first and goes, so "Neue Notiz" is the one left, as the
    // commit test checks.
    edits.push_back([&] { return DeleteNote(document, three, three.NoteList().GetNote(0)->Serial()); });
    edits.push_back([&] { return AddLink(document, eleven, five, TKX_LinkType::EndStart, 0, TKX_DurationType::WorkingDays); });
    edits.push_back([&] {
        return ApplyBarTextProperty(document, {&two}, 2, QStringLiteral("Value"), QStringLiteral("Eigener Text"));
    });
    edits.push_back([&] { return ApplyBarProperty(document, {&two}, QStringLiteral("IstDatumStart"), QStringLiteral("11.03.2025")); });
    return edits;
}

TEST_F(BarEditCommandsTest, CancelPutsThePlanBackExactlyWithoutAStep)
{
    const QByteArray before = Saved();
    const int steps = Document().UndoPosition();
    {
        // The inner block ends the session before the final checks, so they also cover what its
        // destructor does, above all that the document's changes are no longer suspended.
        TKX_BarEditSession session(Document(), m_snapshot);
        for (const auto &edit : BarEditEveryKind(Document(), BarAt(2), BarAt(3), BarAt(5), BarAt(11))) {
            const Result result = session.Run(edit);
            // An edit that did nothing would leave Cancel nothing to take back for its kind, so
            // each one must report a change.
            EXPECT_TRUE(result.Changed);
            EXPECT_FALSE(result.Refused) << result.Message.toStdString();
        }
        // Guards the comparison after Cancel: if the edits had left the saved plan as it was, that
        // comparison would hold even with a Cancel that does nothing.
        EXPECT_NE(Difference(Saved(), before), "");
        // While the session is open, its edits must not show up as undo steps of their own.
        EXPECT_EQ(Document().UndoPosition(), steps);
        session.Cancel();
    }
    EXPECT_EQ(Difference(Saved(), before), "");
    EXPECT_EQ(Document().UndoPosition(), steps);
    EXPECT_FALSE(Document().IsChangeSuspended());
}

TEST_F(BarEditCommandsTest, CommitIsOneUndoStep)
{
    // The whole session, from opening to Commit, lies inside the function that is measured. Eight
    // edits therefore have to count as a single step.
    ExpectOneUndoStep([this] {
        TKX_BarEditSession session(Document(), m_snapshot);
        for (const auto &edit : BarEditEveryKind(Document(), BarAt(2), BarAt(3), BarAt(5), BarAt(11)))
            session.Run(edit);
        session.Commit();
        // The results of the single edits are dropped here, so the Result for ExpectOneUndoStep is
        // made by hand and says that the plan changed.
        Result result;
        result.Changed = true;
        return result;
    });
    // Dates are day numbers with the time of day as fraction, so floor leaves the day alone and
    // the check does not depend on the starting hour.
    EXPECT_EQ(std::floor(BarAt(2).StartDate), Date(10, 3));
    EXPECT_EQ(BarAt(3).Kind, bkMilestone);
    ASSERT_EQ(BarAt(3).NoteList().Count(), 1);
    EXPECT_EQ(BarAt(3).NoteList().GetNote(0)->Text(), QStringLiteral("Neue Notiz"));
    EXPECT_NE(plan_commands::FindLink(BarAt(11), BarAt(5)), nullptr);
}

TEST_F(BarEditCommandsTest, ARefusedEditIsTakenBackAndTheEditsBeforeItStay)
{
    const QByteArray before = Saved();
    TKX_BarEditSession session(Document(), m_snapshot);
    ASSERT_FALSE(session.Run([this] {
                            return plan_commands::ApplyBarProperty(Document(), {&BarAt(4)}, QStringLiteral("Duration"),
                                                                   QStringLiteral("6"));
                        }).Refused);
    // Taken after the accepted edit and before the refused one. This is the state the refusal has
    // to return to, whereas Cancel at the end has to go back further, to the plan saved as before.
    const QByteArray accepted = Saved();
    // 12 follows 2 through 9, 10 and 11: a link back from 12 to 2 closes a circle.
    const Result refused = session.Run([this] {
        return plan_commands::AddLink(Document(), BarAt(12), BarAt(2), TKX_LinkType::EndStart, 0,
                                      TKX_DurationType::WorkingDays);
    });
    EXPECT_TRUE(refused.Refused);
    // Tells the caller that the refusal put the plan back, so that whatever it shows of the plan
    // can be read again.
    EXPECT_TRUE(session.TakeRestored());
    EXPECT_EQ(Difference(Saved(), accepted), "");
    EXPECT_EQ(BarAt(4).Duration, 6);
    // Having restored the plan once for the refusal must not cost the session its starting point:
    // the accepted duration of 6 goes too.
    session.Cancel();
    EXPECT_EQ(Difference(Saved(), before), "");
}

TEST_F(BarEditCommandsTest, EachPropertyKeyChangesItsValueOnEverySelectedBar)
{
    struct Case {
        const char *key;
        const char *value;
        // Looks at the bar itself instead of the Result, so a command that reports a change
        // without storing the value fails.
        std::function<bool(const TKX_BarNode &)> holds;
    };
    // "COLOR" here and "Color" in the list of edits reach the same value, so the spelling of the
    // key may differ in case. Milestone and FixedMilestone both turn the bar into bkMilestone, and
    // only the FixedMilestone flag tells them apart.
    const Case cases[] = {
        {"COLOR", "255", [](const TKX_BarNode &b) { return b.Color == 255; }},
        {"barbrush", "3", [](const TKX_BarNode &b) { return b.BrushStyle == bsVertical; }},
        {"Duration", "7", [](const TKX_BarNode &b) { return b.Duration == 7; }},
        {"DurationType", "1", [](const TKX_BarNode &b) { return b.DurationType == TKX_DurationType::CalendarDays; }},
        {"DurationType", "2", [](const TKX_BarNode &b) { return b.DurationType == TKX_DurationType::ActualWorkingDays; }},
        {"IstDatumStart", "12.03.2025", [](const TKX_BarNode &b) { return std::floor(b.ActualStart) == Date(12, 3); }},
        {"Milestone", "1", [](const TKX_BarNode &b) { return b.Kind == bkMilestone && !b.FixedMilestone; }},
        {"FixedMilestone", "1", [](const TKX_BarNode &b) { return b.Kind == bkMilestone && b.FixedMilestone; }},
        {"SiGePos", "1", [](const TKX_BarNode &b) { return b.SiGeRelevant; }},
    };
    for (const Case &c : cases) {
        // Each case has its own session and cancels it, so it starts from the unchanged plan.
        // Without that, the second milestone case would meet bars that are milestones already.
        TKX_BarEditSession session(Document(), m_snapshot);
        const Result result = session.Run([&] {
            return plan_commands::ApplyBarProperty(Document(), Bars({10, 11}), QLatin1String(c.key),
                                                   QString::fromUtf8(c.value));
        });
        EXPECT_TRUE(result.Changed) << c.key;
        EXPECT_FALSE(result.Refused) << c.key << " " << result.Message.toStdString();
        EXPECT_TRUE(c.holds(BarAt(10))) << c.key;
        EXPECT_TRUE(c.holds(BarAt(11))) << c.key;
        session.Cancel();
    }
}

TEST_F(BarEditCommandsTest, AStartDateMovesTheSuccessorsAndAReportDateMakesAMilestoneDone)
{
    // Copied as a value before the edit, because the bar's own StartDate is about to move.
    const TDateTime successor = BarAt(5).StartDate;
    TKX_BarEditSession session(Document(), m_snapshot);
    session.Run([this] {
        return plan_commands::ApplyBarProperty(Document(), {&BarAt(4)}, QStringLiteral("DateFrom"), QStringLiteral("10.03.2025"));
    });
    // The text names only a day, yet the bar starts at 8:00: 8.0 / 24 is a third of a day added to
    // 10 March. Entering the same day again below must keep that time as well.
    EXPECT_EQ(BarAt(4).StartDate, Date(10, 3) + 8.0 / 24);
    EXPECT_GT(BarAt(5).StartDate, successor);
    // The same day again moves nothing.
    const Result same = session.Run([this] {
        return plan_commands::ApplyBarProperty(Document(), {&BarAt(4)}, QStringLiteral("DateFrom"), QStringLiteral("10.03.2025"));
    });
    EXPECT_FALSE(same.Refused);
    EXPECT_EQ(BarAt(4).StartDate, Date(10, 3) + 8.0 / 24);
    session.Run([this] {
        return plan_commands::ApplyBarProperty(Document(), {&BarAt(7)}, QStringLiteral("IstDatumRueck"), QStringLiteral("24.03.2025"));
    });
    // Only the report date was entered for row 7. The 100 percent follows from it.
    EXPECT_EQ(BarAt(7).DonePercent, 100.0);
    session.Commit();
}

TEST_F(BarEditCommandsTest, UnreadableValuesAreRefusedWithTheirMessageAndChangeNothing)
{
    const QByteArray before = Saved();
    struct Case {
        const char *key;
        const char *value;
        const char *message;
    };
    // The values fail in different ways: a day and month out of range, a word in place of a date,
    // an impossible time, a word in place of a number, and a number with two commas. Each message
    // quotes the rejected text in full.
    const Case cases[] = {
        {"DateFrom", "32.13.2025", "\"32.13.2025\" ist kein gültiges Datum!"},
        {"IstDatumRueck", "gestern", "\"gestern\" ist kein gültiges Datum!"},
        {"TimeTo", "25:99", "\"25:99\" ist keine gültige Uhrzeit!"},
        {"Duration", "vier", "\"vier\" ist keine gültige Zahl!"},
        {"IstPrognose", "1,2,3", "\"1,2,3\" ist keine gültige Zahl!"},
    };
    for (const Case &c : cases) {
        // Called without a session, so nothing would take back a half-made change. The command has
        // to read the value completely before it touches the bar.
        const Result result =
            plan_commands::ApplyBarProperty(Document(), Bars({4}), QLatin1String(c.key), QString::fromUtf8(c.value));
        EXPECT_TRUE(result.Refused) << c.key;
        // The expected text goes through fromUtf8 because the messages contain umlauts, which
        // would be garbled if their bytes were read as Latin-1.
        EXPECT_EQ(result.Message, QString::fromUtf8(c.message));
    }
    EXPECT_EQ(Difference(Saved(), before), "");
}

TEST_F(BarEditCommandsTest, ActualValuesReachTheTargetActualLayerAndCancelTakesThemBack)
{
    const QByteArray before = Saved();
    TKX_CalendarLayer *sollIst = nullptr;
    // Finds the layer by its category, so the test does not depend on its position among the
    // layers.
    for (const auto &layer : Document().Layers())
        if (layer->Category == latSollIstLayer)
            sollIst = layer.get();
    ASSERT_NE(sollIst, nullptr);
    // The number of bars before the session. The new actual bar must raise it, and Cancel must
    // bring it back to exactly this.
    const int listed = sollIst->Bars().Count();
    {
        TKX_BarEditSession session(Document(), m_snapshot);
        // Row 20 has no actual values yet: its actual bar is made, and it goes with Cancel.
        session.Run([this] {
            // The arguments are actual start, report date and percent done. With 12.5 given, the
            // report date does not push the bar to 100 percent.
            return plan_commands::SetActualValues(Document(), BarAt(20), Date(17, 3), Date(19, 3), 12.5);
        });
        EXPECT_EQ(BarAt(20).DonePercent, 12.5);
        EXPECT_GT(sollIst->Bars().Count(), listed);
        // Row 2 has them: cleared, its actual bar goes, and comes back with Cancel.
        session.Run([this] {
            // The text "0" is no date but clears the value: it is accepted, and ActualStart
            // becomes 0.0, which stands for no actual start.
            return plan_commands::ApplyBarProperty(Document(), {&BarAt(2)}, QStringLiteral("IstDatumStart"),
                                                   QStringLiteral("0"));
        });
        EXPECT_EQ(BarAt(2).ActualStart, 0.0);
        session.Cancel();
    }
    // The layer pointer was taken before the session and is still used here, so Cancel has to
    // restore the bars within the same layer object.
    EXPECT_EQ(sollIst->Bars().Count(), listed);
    EXPECT_EQ(Difference(Saved(), before), "");
}

TEST_F(BarEditCommandsTest, AnActualStartAfterTheReportDateIsRefused)
{
    // Set on the bar directly, past the commands, to have a known start: begun on 6 March,
    // reported on 8 March. The 9 March entered next lies one day behind the report date.
    BarAt(4).SetActualStart(Date(6, 3));
    BarAt(4).SetReportDate(Date(8, 3));
    const Result late = plan_commands::ApplyBarProperty(Document(), Bars({4}), QStringLiteral("IstDatumStart"),
                                                        QStringLiteral("09.03.2025"));
    EXPECT_TRUE(late.Refused);
    EXPECT_EQ(late.Message, QStringLiteral("Das Ist-Startdatum kann nicht nach dem Rückmeldedatum liegen!"));
    EXPECT_EQ(std::floor(BarAt(4).ActualStart), Date(6, 3));
    // The same rule from the other side: here both dates come in one call, 5 March is before 6
    // March, and the message names the report date as the wrong one.
    const Result early = plan_commands::SetActualValues(Document(), BarAt(4), Date(6, 3), Date(5, 3), 0);
    EXPECT_EQ(early.Message, QStringLiteral("Das Rückmeldedatum kann nicht vor dem Ist-Startdatum liegen!"));
}

TEST_F(BarEditCommandsTest, LinksAreAddedChangedAndDeletedAndTheSuccessorFollows)
{
    // Undo and redo read the plan anew: the bars are looked up again after each step.
    // 11 ends on Monday 17 March, 5 starts on 13 March.
    ExpectOneUndoStep([&] {
        return plan_commands::AddLink(Document(), BarAt(11), BarAt(5), TKX_LinkType::EndStart, 0,
                                      TKX_DurationType::WorkingDays);
    });
    // Without waiting time the successor starts on the day after its predecessor's end: from
    // Monday 17 March to Tuesday 18 March.
    EXPECT_EQ(std::floor(BarAt(5).StartDate), Date(18, 3));
    ExpectOneUndoStep([&] {
        return plan_commands::ChangeLink(Document(), BarAt(11), BarAt(5), TKX_LinkType::EndStart, 2,
                                         TKX_DurationType::WorkingDays);
    });
    // Two working days of waiting are counted on top of that: 18 March becomes Thursday 20 March,
    // with no weekend in between.
    EXPECT_EQ(std::floor(BarAt(5).StartDate), Date(20, 3));
    // Another type is a new link between the same bars, with the waiting time kept.
    plan_commands::ChangeLink(Document(), BarAt(11), BarAt(5), TKX_LinkType::StartStart, 2,
                              TKX_DurationType::WorkingDays);
    // FindLink is given only the two bars, so it finds the link whatever its type. The type is
    // therefore checked separately.
    const TKX_LinkNode *link = plan_commands::FindLink(BarAt(11), BarAt(5));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->LinkType, TKX_LinkType::StartStart);
    EXPECT_EQ(link->GetWaitTime(), 2);
    ExpectOneUndoStep([&] { return plan_commands::DeleteLink(Document(), BarAt(11), BarAt(5)); });
    EXPECT_EQ(plan_commands::FindLink(BarAt(11), BarAt(5)), nullptr);
}

TEST_F(BarEditCommandsTest, NotesAreAddedChangedAndDeletedAndAnEmptyOneIsDropped)
{
    plan_commands::NoteValues values;
    // The values have neither text nor target yet. Such a note is not an error: the command just
    // reports no change and the list stays empty.
    const Result empty = plan_commands::AddNote(Document(), BarAt(4), 45730.25, values);
    EXPECT_FALSE(empty.Changed);
    EXPECT_EQ(BarAt(4).NoteList().Count(), 0);
    values.Text = QStringLiteral("Kran prüfen");
    values.TargetDate = Date(7, 3) + 9.0 / 24;
    values.TargetName = QStringLiteral("Bauleitung");
    ExpectOneUndoStep([&] { return plan_commands::AddNote(Document(), BarAt(4), 45730.25, values); });
    ASSERT_EQ(BarAt(4).NoteList().Count(), 1);
    // Valid only until the next ExpectOneUndoStep, which reads the plan anew. The checks after it
    // therefore fetch the note from the list again.
    const TKX_Note &note = *BarAt(4).NoteList().GetNote(0);
    // The serial given to AddNote is the key by which ChangeNote and DeleteNote find the note. It
    // is compared exactly, which works because .25 has an exact binary form.
    EXPECT_EQ(note.Serial(), 45730.25);
    EXPECT_EQ(note.TargetName(), QStringLiteral("Bauleitung"));
    // Builds on the values used for adding, so ChangeNote receives the text and target again
    // together with the new done fields.
    values.Done = true;
    values.DoneDate = Date(7, 3) + 16.0 / 24;
    values.DoneName = QStringLiteral("KORVINA");
    ExpectOneUndoStep([&] { return plan_commands::ChangeNote(Document(), BarAt(4), 45730.25, values); });
    EXPECT_TRUE(BarAt(4).NoteList().GetNote(0)->Status());
    EXPECT_EQ(BarAt(4).NoteList().GetNote(0)->DoneDate(), Date(7, 3) + 16.0 / 24);
    ExpectOneUndoStep([&] { return plan_commands::DeleteNote(Document(), BarAt(4), 45730.25); });
    EXPECT_EQ(BarAt(4).NoteList().Count(), 0);
}

TEST_F(BarEditCommandsTest, ACurrencyChangeConvertsTheAmountsByTheRates)
{
    TKX_SysCountrySetting setting;
    // An ASSERT, because the lines below dereference entries of the loaded list and must not run
    // if it could not be read.
    ASSERT_TRUE(setting.LoadFromFile(QStringLiteral(KORVINA_SOURCE_DIR "/data/SysData/country.cnt"), QStringLiteral("DEU")));
    TKX_CurrList &list = setting.CurrList();
    ASSERT_NE(list.FindByShort(QStringLiteral("CHF")), nullptr);
    // A fixed rate makes the expected factor 2, whatever rate the data file holds for CHF.
    list.FindByShort(QStringLiteral("CHF"))->ExcValue = 2.0;
    BarAt(2).Currency = QStringLiteral("EUR");
    BarAt(2).SetSettledAmount(1000);
    // Read after the settled amount is set and before the conversion, so that it is the amount in
    // EUR to compare with.
    const double total = BarAt(2).Costs;
    plan_commands::ChangeCurrency(Document(), Bars({2}), list, QStringLiteral("CHF"));
    EXPECT_EQ(BarAt(2).Currency, QStringLiteral("CHF"));
    EXPECT_EQ(BarAt(2).Costs, total * 2);
    EXPECT_EQ(BarAt(2).SettledAmount, 2000.0);
}

} // namespace

// 1.5 (row 6) gets the successors 2.4 (row 12, end-start +3) and 3.4 (row 19, start-start 0)
// in one dialog; a third link to 3.5 (row 20) or to 4.4 (row 26) conflicts with 3.5's own
// predecessor 2.5 (row 13, end-end +1). The warning names the link being made, and every change
// since the dialog opened goes back, as it says: the plan is as before, and the dialog goes on.
// Switched off until it has a case that still conflicts: a bar now stands at the latest date
// any of its links demands, so neither link below conflicts any more.
TEST_F(BarEditCommandsTest, DISABLED_ALinkConflictTakesBackEveryChangeSinceTheDialogOpened)
{
    // The link is joined without waiting time first, and meets the conflict then: the warning
    // names it as it stood (the start-end link to 4.4 conflicts with 4.3 -> 4.4, end-start +1).
    struct Case {
        // One third link per case: its target row, type and waiting time, then the two parts the
        // warning has to contain, the link being made and the existing link it meets.
        int to;
        TKX_LinkType type;
        int wait;
        const char *named;
        const char *met;
    } cases[] = {
        {20, TKX_LinkType::EndEnd, -2, "<6> nach Vorgang <20> mit Wartezeit <0>", "<13> nach Vorgang <20> mit Wartezeit <1>"},
        {26, TKX_LinkType::StartEnd, 3, "<6> nach Vorgang <26> mit Wartezeit <0>", "<25> nach Vorgang <26> mit Wartezeit <1>"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.to);
        TKX_ScriptedPrompt prompt;
        TKX_PromptScope scope(&prompt);
        const QByteArray before = Saved();
        TKX_BarEditSession session(Document(), m_snapshot);
        // Returns the edit for Run to call later. It captures by value because from, to, type and
        // wait are gone once add has returned; references to them would dangle.
        const auto add = [this](int from, int to, TKX_LinkType type, int wait) {
            return [this, from, to, type, wait] {
                return plan_commands::AddLink(Document(), BarAt(from), BarAt(to), type, wait,
                                              TKX_DurationType::WorkingDays);
            };
        };
        EXPECT_FALSE(session.Run(add(6, 12, TKX_LinkType::EndStart, 3)).Refused);
        EXPECT_FALSE(session.Run(add(6, 19, TKX_LinkType::StartStart, 0)).Refused);
        // The first two links must pass without a prompt, so that the single entry expected later
        // belongs to the third. Calling front() is fine here, as the message is only evaluated
        // when the log is not empty.
        ASSERT_TRUE(prompt.Log().empty()) << prompt.Log().front().text.toStdString();
        const Result conflict = session.Run(add(6, c.to, c.type, c.wait));
        EXPECT_TRUE(conflict.Refused);
        EXPECT_TRUE(session.TakeRestored());
        ASSERT_EQ(prompt.Log().size(), 1u);
        const QString told = prompt.Log().front().text;
        EXPECT_TRUE(told.contains(QString::fromLatin1(c.named))) << told.toStdString();
        EXPECT_TRUE(told.contains(QString::fromLatin1(c.met))) << told.toStdString();
        EXPECT_FALSE(Document().LinkConflict);
        for (const int to : {12, 19, c.to})
            EXPECT_EQ(plan_commands::FindLink(BarAt(6), BarAt(to)), nullptr) << to;
        // The links 13 to 20 and 25 to 26 were in the plan before the dialog. Taking back the new
        // links must leave them in place.
        EXPECT_NE(plan_commands::FindLink(BarAt(13), BarAt(20)), nullptr);
        EXPECT_NE(plan_commands::FindLink(BarAt(25), BarAt(26)), nullptr);
        EXPECT_EQ(Difference(Saved(), before), "");
        // The dialog goes on from the plan as it was opened: a refused edit after it puts back
        // only what was accepted since.
        EXPECT_FALSE(session.Run(add(6, 12, TKX_LinkType::EndStart, 3)).Refused);
        // A link from a bar to itself serves as the refused edit. Afterwards 6 to 12, accepted
        // since the conflict, is expected to stay, while 6 to 19 from before the conflict must not
        // reappear.
        EXPECT_TRUE(session.Run(add(6, 6, TKX_LinkType::EndStart, 0)).Refused);
        EXPECT_NE(plan_commands::FindLink(BarAt(6), BarAt(12)), nullptr);
        EXPECT_EQ(plan_commands::FindLink(BarAt(6), BarAt(19)), nullptr);
        session.Cancel();
        EXPECT_EQ(Difference(Saved(), before), "");
    }
}

// Feedback for 1.1 "Bauzaun stellen" (row 2): actual start 4 March, report date 5 March, 100 %.
// Its target/actual counterpart is made on the hidden target/actual layer, under a counterpart
// of its group; no row of any layer is hidden or marked as filtered out, and the plan keeps its
// 63 rows.
TEST_F(BarEditCommandsTest, FeedbackWithAReportDateHidesNoRow)
{
    TKX_CalendarLayer &sollIst = Layer(1);
    ASSERT_EQ(sollIst.Category, latSollIstLayer);
    // With the layer empty at the start, the counterparts found below can only have been made by
    // the feedback.
    ASSERT_EQ(sollIst.Bars().Count(), 0);
    {
        TKX_BarEditSession session(Document(), m_snapshot);
        const Result result = session.Run(
            [this] { return plan_commands::SetActualValues(Document(), BarAt(2), Date(4, 3), Date(5, 3), 100); });
        EXPECT_FALSE(result.Refused);
        session.Commit();
    }
    EXPECT_EQ(BarAt(2).DonePercent, 100.0);
    ASSERT_NE(MainBar(2, 1), nullptr);
    EXPECT_EQ(std::floor(MainBar(2, 1)->StartDate), Date(4, 3));
    // Row 1 is the group of row 2. Its counterpart has to exist as well, since the new bar hangs
    // under it and not under the group bar of the main layer.
    ASSERT_NE(MainBar(1, 1), nullptr);
    EXPECT_EQ(MainBar(2, 1)->ParentBar, MainBar(1, 1));
    EXPECT_EQ(Document().RowCount(), 63);
    // Collects the offending rows as layer:row, for example " 1:2" for row 2 of layer 1, so that
    // one failure lists them together. Layers count from 0, rows from 1.
    std::string hidden;
    for (int layer = 0; layer < Document().Layers().Count(); ++layer)
        for (int row = 1; row <= 63; ++row)
            if (!RowObject(row, layer)->Visible() || RowObject(row, layer)->Filtered)
                hidden += " " + std::to_string(layer) + ":" + std::to_string(row);
    EXPECT_EQ(hidden, "");
}
