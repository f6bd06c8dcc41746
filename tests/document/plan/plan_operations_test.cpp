/*
 * Runs operations on a whole plan against a small document from the link fixture: recalculating,
 * moving a selection, splitting, tying counterpart bars, transferring actual values, grouping and
 * reloading the calendar. Bars are built through NewBar, or added to a layer by hand, and many
 * tests then write fields directly to produce a state the setters would not leave behind. The
 * operation under test must bring dates, kinds, rows and column texts back into agreement. Where
 * an operation asks the user something, the answer is queued in the scripted prompt beforehand and
 * the question is read from its log.
 */
#include "document/support/link_test_fixture.h"

#include "document/bars/bar_node_segment.h"
#include "document/bars/calendar_field.h"
#include "document/bars/calendar_field_list.h"
#include "document/planfile/plan_file_reader.h"
#include "document/planfile/plan_file_writer.h"
#include "document/profiles/profil_def.h"
#include "document/scheduling/bar_moves.h"
#include "document/scheduling/selection_move.h"
#include "foundation/date_format.h"

namespace
{

// Adds access to the second layer, which these tests use for target/actual bars; the fixture's own
// helpers work on the main one.
class PlanOperationsTest : public LinkFixture
{
protected:
    // Looks the layer up by position at each call, so it relies on the document keeping it at
    // index 1.
    TKX_CalendarLayer &SollIst() const { return *m_document.Layers().GetItem(1); }
};

TEST_F(PlanOperationsTest, RecalculateLeavesAPlanWithTargetActualBarsOnlyAlone)
{
    TKX_BarNode *bar = SollIst().Bars().AddBar();
    bar->SetRow(1);
    bar->StartDate = Day(3, 4, 10);
    bar->EndDate = Day(3, 4, 14);
    // A group without children would normally turn back into a standard bar, as the lonely bar in
    // the next test does. It stays a group here because the main layer holds no bars and the
    // recalculation leaves the plan as it is.
    bar->Kind = bkGroup;
    m_document.Recalculate(false);
    EXPECT_EQ(bar->Kind, bkGroup);
    EXPECT_DOUBLE_EQ(bar->StartDate, Day(3, 4, 10));
}

TEST_F(PlanOperationsTest, RecalculateFitsKindsToChildren)
{
    // The second argument of NewBar is the duration in working days. The children cover 5 to 6
    // March and 11 to 13 March, while the parent starts out on 4 March, outside their span.
    TKX_BarNode *parent = NewBar(Start(3, 4), 1);
    TKX_BarNode *first = NewBar(Start(3, 5), 2);
    TKX_BarNode *second = NewBar(Start(3, 11), 3);
    // As a file gives them: the parent is a standard bar that has children.
    first->ParentBar = parent;
    second->ParentBar = parent;
    // The opposite case: marked as a group but without children, so it must become a standard bar.
    TKX_BarNode *lonely = NewBar(Start(3, 4), 2);
    lonely->Kind = bkGroup;
    m_document.Recalculate(true);
    EXPECT_EQ(parent->Kind, bkGroup);
    EXPECT_DOUBLE_EQ(parent->StartDate, Start(3, 5));
    EXPECT_DOUBLE_EQ(parent->EndDate, End(3, 13));
    EXPECT_TRUE(parent->Expand);
    EXPECT_EQ(lonely->Kind, bkStandard);
    // The recalculation must leave the document as it found it for later edits: no update still
    // open, and link validation switched on.
    EXPECT_FALSE(m_document.IsUpdating());
    EXPECT_TRUE(m_document.LinkValidation());
}

// A standard bar that turns out to have children becomes a group through the date setters: it
// counts its duration over its children's span and writes it into its columns.
TEST_F(PlanOperationsTest, RecalculateGivesANewGroupItsRealDuration)
{
    // The columns go into the profile before the bars are made, so that the parent has fields for
    // its duration to be written to.
    m_document.Profile().AddField(
        {.Name = QStringLiteral("Dauer"), .Position = -1, .Length = 10, .Link = blkDuration, .AutoSize = true});
    m_document.Profile().AddField({.Name = QStringLiteral("Minuten"),
                                   .Position = -1,
                                   .Length = 10,
                                   .Link = blkDurationMinutes,
                                   .AutoSize = true});
    TKX_BarNode *parent = NewBar(Start(3, 4), 1);
    TKX_BarNode *first = NewBar(Start(3, 5), 2);
    TKX_BarNode *second = NewBar(Start(3, 11), 3);
    first->ParentBar = parent;
    second->ParentBar = parent;
    // The parent was made with one day, so the seven days checked below can only come from
    // counting its children's span.
    m_document.Recalculate(true);
    ASSERT_EQ(parent->Kind, bkGroup);
    EXPECT_DOUBLE_EQ(parent->StartDate, Start(3, 5));
    EXPECT_DOUBLE_EQ(parent->EndDate, End(3, 13));
    // Tuesday 5 to Wednesday 13 March: seven working days.
    EXPECT_EQ(parent->Duration, 7);
    // A working day counts 480 minutes, so seven give 3360, and the column shows that plain
    // number.
    EXPECT_EQ(parent->DurationMinutes, 7 * 480);
    EXPECT_EQ(parent->FieldByLink(blkDuration)->PlainText(), QStringLiteral("7"));
    EXPECT_EQ(parent->FieldByLink(blkDurationMinutes)->PlainText(), QStringLiteral("3360"));
    // The children stay where they were.
    EXPECT_DOUBLE_EQ(first->StartDate, Start(3, 5));
    EXPECT_DOUBLE_EQ(second->EndDate, End(3, 13));
}

// A group whose values were brought up to date and shown before shows the span it takes from
// its children in the next recalculation.
TEST_F(PlanOperationsTest, RecalculateShowsTheSpanAGroupTakesFromItsChildren)
{
    m_document.Profile().AddField(
        {.Name = QStringLiteral("von"), .Position = -1, .Length = 10, .Link = blkStartDate, .AutoSize = true});
    m_document.Profile().AddField(
        {.Name = QStringLiteral("bis"), .Position = -1, .Length = 10, .Link = blkEndDate, .AutoSize = true});
    TKX_BarNode *parent = NewBar(Start(3, 4), 1);
    TKX_BarNode *child = NewBar(Start(3, 5), 2);
    child->ParentBar = parent;
    // Written to the field directly, so the bar's start and end still are those of 4 March until
    // the recalculation takes the child's span.
    parent->Kind = bkGroup;
    // The first pass brings the column texts up to date. Without it the second pass would have no
    // earlier texts to replace, and a stale one would go unnoticed.
    m_document.Recalculate(false);
    ASSERT_DOUBLE_EQ(parent->StartDate, Start(3, 5));
    EXPECT_EQ(parent->FieldByLink(blkStartDate)->PlainText(), DateToStr(Start(3, 5)));
    // The child moves past its setters; the group's texts are known to be made already.
    child->StartDate = Start(3, 11);
    child->EndDate = End(3, 12);
    m_document.Recalculate(false);
    EXPECT_DOUBLE_EQ(parent->StartDate, Start(3, 11));
    EXPECT_EQ(parent->FieldByLink(blkStartDate)->PlainText(), DateToStr(Start(3, 11)));
    EXPECT_EQ(parent->FieldByLink(blkEndDate)->PlainText(), DateToStr(End(3, 12)));
}

TEST_F(PlanOperationsTest, RecalculateStretchesBarsToWholeDaysOnlyWithLinks)
{
    TKX_BarNode *bar = NewBar(Start(3, 4), 1);
    // Ten to two o'clock, so less than a working day. These times must survive as long as the plan
    // has no link.
    bar->StartDate = Day(3, 4, 10);
    bar->EndDate = Day(3, 4, 14);
    m_document.Recalculate(false);
    EXPECT_DOUBLE_EQ(bar->StartDate, Day(3, 4, 10));
    EXPECT_DOUBLE_EQ(bar->EndDate, Day(3, 4, 14));

    TKX_BarNode *a = NewBar(Start(3, 11), 1);
    TKX_BarNode *b = NewBar(Start(3, 12), 1);
    // The link joins two other bars. That one link in the plan is enough for the next
    // recalculation to stretch the first bar to its whole day too, though it has no link itself.
    ASSERT_TRUE(Settled(a, b));
    m_document.Recalculate(false);
    EXPECT_DOUBLE_EQ(bar->StartDate, Start(3, 4));
    EXPECT_DOUBLE_EQ(bar->EndDate, End(3, 4));
}

TEST_F(PlanOperationsTest, RecalculateFromFileMovesASecondBarOfARowInsteadOfFreeingIt)
{
    TKX_BarNode *first = NewBar(Start(3, 4), 1);
    TKX_BarNode *second = Bars().AddBar();
    // The bar is placed in an occupied row by hand: its Row field and the row's list of bars are
    // set separately, and both have to agree for the row to hold two bars.
    second->Row = first->Row;
    second->Duration = 1;
    second->SetStartDate(Start(3, 6));
    Layer().GetRow(first->Row)->AddBar(second);
    ASSERT_EQ(Layer().GetRow(first->Row)->BarCount(), 2);
    // Taken before the recalculation, since a bar that was freed would also leave the row with one
    // bar; the count tells moving from deleting.
    const int count = Bars().Count();
    m_document.Recalculate(true);
    EXPECT_EQ(Bars().Count(), count);
    EXPECT_NE(second->Row, first->Row);
    EXPECT_EQ(Layer().GetRow(first->Row)->BarCount(), 1);
    EXPECT_DOUBLE_EQ(second->StartDate, Start(3, 6));
}

TEST_F(PlanOperationsTest, MoveSelectionBeyondTheEndStopsAtTheFrameEnd)
{
    // The selection cannot follow to Monday 24 June: the last bar would pass the frame end.
    struct Case {
        TKX_PromptResult answer;
        TDateTime wantFirst;
        TDateTime wantLastEnd;
        int wantShift;
    } cases[] = {{prNo, Start(6, 10), End(6, 21), 0}, {prYes, Start(6, 17), End(6, 28), 7}};
    for (const Case &c : cases) {
        // Both cases start from an empty layer, and the fixture's row count is set back along with
        // it so that the bars get the same rows again.
        Bars().ClearBars();
        m_rows = 0;
        TKX_BarNode *first = NewBar(Start(6, 10), 5);
        TKX_BarNode *last = NewBar(Start(6, 17), 5);
        first->Selected = true;
        last->Selected = true;
        m_prompt.ClearLog();
        // The question comes up inside the move, so its answer has to be waiting before the call.
        m_prompt.Queue(c.answer);
        EXPECT_EQ(MoveSelectionTo(Layer(), Day(6, 24)), c.wantShift);
        // Must stop the test on failure, as the next line takes the front of the log.
        ASSERT_EQ(QuestionsAsked(), 1);
        const QString text = m_prompt.Log().front().text;
        EXPECT_TRUE(
            text.contains(QString::fromUtf8("weil dadurch der Projektzeitrahmen überschritten würde!")));
        EXPECT_TRUE(text.contains(QStringLiteral("<17.06.2024>"))) << text.toStdString();
        EXPECT_DOUBLE_EQ(first->StartDate, c.wantFirst);
        EXPECT_DOUBLE_EQ(last->EndDate, c.wantLastEnd);
        // The flag must be down again whichever answer was given.
        EXPECT_FALSE(Layer().PlanShift);
    }
}

TEST_F(PlanOperationsTest, MoveSelectionBeforeTheStartAsksForTheFrame)
{
    // The shift is counted in calendar days. Moving to 26 February would need -7; the offer stops
    // at Friday 1 March, which is -3 from Monday 4 March although just one working day lies
    // between.
    struct Case {
        TKX_PromptResult answer;
        TDateTime wantFirst;
        int wantShift;
    } cases[] = {{prNo, Start(3, 4), 0}, {prYes, Start(3, 1), -3}};
    for (const Case &c : cases) {
        Bars().ClearBars();
        m_rows = 0;
        TKX_BarNode *first = NewBar(Start(3, 4), 5);
        TKX_BarNode *second = NewBar(Start(3, 11), 5);
        first->Selected = true;
        second->Selected = true;
        m_prompt.ClearLog();
        m_prompt.Queue(c.answer);
        EXPECT_EQ(MoveSelectionTo(Layer(), Day(2, 26)), c.wantShift);
        ASSERT_EQ(QuestionsAsked(), 1);
        EXPECT_TRUE(m_prompt.Log().front().text.startsWith(
            QString::fromUtf8("Das Verschieben auf den gewünschten Zeitpunkt ist nicht\r\nmöglich")));
        EXPECT_DOUBLE_EQ(first->StartDate, c.wantFirst);
    }
}

TEST_F(PlanOperationsTest, MoveSelectionLimitedByAFixedMilestone)
{
    TKX_BarNode *a = NewBar(Start(3, 4), 1);
    // With the milestone fixed on Thursday 7 March, the one-day bar before it can start on
    // Wednesday 6 March at the latest. That is the date named in the question and the reason for
    // the shift of 2 below.
    TKX_BarNode *milestone = NewMilestone(Start(3, 7), true); // float 2
    ASSERT_TRUE(Settled(a, milestone));
    a->Selected = true;
    m_prompt.ClearLog();
    m_prompt.Queue(prNo);
    EXPECT_EQ(MoveSelectionTo(Layer(), Day(3, 11)), 0);
    ASSERT_EQ(QuestionsAsked(), 1);
    const QString text = m_prompt.Log().front().text;
    EXPECT_TRUE(text.contains(QString::fromUtf8("weil ein fixierter Meilenstein")));
    EXPECT_TRUE(text.contains(QStringLiteral("<06.03.2024>"))) << text.toStdString();
    EXPECT_DOUBLE_EQ(a->StartDate, Start(3, 4));

    m_prompt.Queue(prYes);
    EXPECT_EQ(MoveSelectionTo(Layer(), Day(3, 11)), 2);
    EXPECT_DOUBLE_EQ(a->StartDate, Start(3, 6));
    // The fixed milestone must not be pushed along; the bar uses up its float and stops there.
    EXPECT_DOUBLE_EQ(milestone->StartDate, Start(3, 7));
}

TEST_F(PlanOperationsTest, SplitABarAtADay)
{
    TKX_BarNode *bar = NewBar(Start(3, 4), 10); // to Friday 15 March
    ASSERT_DOUBLE_EQ(bar->EndDate, End(3, 15));
    // The day of the split becomes the gap. The first part keeps 4 and 5 March, the second begins
    // on 7 March with the remaining eight days: 7 and 8, then 11 to 15, then Monday 18. Two and
    // eight still make ten working days, so the end moves from the 15th to the 18th.
    bar->Segments().SplitAt(Day(3, 6));
    EXPECT_EQ(bar->Kind, bkTimeSpace);
    ASSERT_EQ(bar->Segments().Count(), 2);
    TKX_BarNode *first = bar->Segments().GetItem(0)->Bar;
    TKX_BarNode *second = bar->Segments().GetItem(1)->Bar;
    EXPECT_DOUBLE_EQ(first->StartDate, Start(3, 4));
    EXPECT_DOUBLE_EQ(first->EndDate, End(3, 5));
    EXPECT_EQ(first->Duration, 2);
    EXPECT_DOUBLE_EQ(second->StartDate, Start(3, 7));
    EXPECT_EQ(second->Duration, 8);
    EXPECT_DOUBLE_EQ(second->EndDate, End(3, 18));
    EXPECT_EQ(first->ParentBar, bar);
    EXPECT_EQ(second->ParentBar, bar);
    EXPECT_TRUE(first->IsTimeSpaceSegment());
    // The parts are bars of their own below the split bar but stay in its row, so the plan gains
    // no rows.
    EXPECT_EQ(first->Row, bar->Row);
    EXPECT_EQ(second->DisplayRow, bar->Row);
    // Splitting makes several changes in one go; change notices must not stay suspended
    // afterwards.
    EXPECT_FALSE(m_document.IsChangeSuspended());

    // Splitting on the start day does nothing.
    TKX_BarNode *other = NewBar(Start(3, 4), 3);
    // The hour does not matter: 15:00 on the start day still is the start day, and a split there
    // would leave nothing for the first part.
    other->Segments().SplitAt(Day(3, 4, 15));
    EXPECT_EQ(other->Segments().Count(), 0);
    EXPECT_EQ(other->Kind, bkStandard);
}

TEST_F(PlanOperationsTest, CounterpartsAreTiedOnceAndBothWays)
{
    TKX_BarNode *working = NewBar(Start(3, 4), 2);
    TKX_BarNode *target = SollIst().Bars().AddBar();
    // Counterparts are found by their row, so the target has to share it before they are linked.
    target->SetRow(working->Row);
    m_document.LinkCounterparts(working);
    // The second call is deliberate: linking again must not enter the same pair twice.
    m_document.LinkCounterparts(working);
    EXPECT_EQ(working->Counterparts(), std::vector<TKX_BarNode *>{target});
    EXPECT_EQ(target->Counterparts(), std::vector<TKX_BarNode *>{working});

    // This also takes the bar out of the target/actual layer, so target must not be used from here
    // on.
    m_document.RemoveSollIstCounterpart(working);
    EXPECT_TRUE(working->Counterparts().empty());
    EXPECT_EQ(SollIst().Bars().Count(), 0);
}

TEST_F(PlanOperationsTest, CounterpartsFollowTheRowOfAMovedBar)
{
    TKX_BarNode *working = NewBar(Start(3, 4), 2);
    TKX_BarNode *target = SollIst().Bars().AddBar();
    target->SetRow(working->Row);
    m_document.LinkCounterparts(working);
    ASSERT_EQ(working->Counterparts(), std::vector<TKX_BarNode *>{target});
    // Puts the target out of step after linking. The sync has to bring it back to the working
    // bar's row, not move the working bar to the target's.
    target->SetRow(working->Row + 5);
    SyncCounterpartRows(*working);
    EXPECT_EQ(target->Row, working->Row);
    EXPECT_FALSE(working->RowConflict);
}

// After a move that was not interactive, the counterparts follow every bar without parent
// except a group bar: a multi bar takes its counterpart along too.
TEST_F(PlanOperationsTest, CounterpartsFollowAMovedBarThatIsNoGroup)
{
    struct Case {
        const char *what;
        TKX_BarKind kind;
        bool wantFollows;
    } cases[] = {
        {"standard bar", bkStandard, true},
        {"multi bar", bkMulti, true},
        {"group bar", bkGroup, false},
    };
    for (const Case &c : cases) {
        TKX_BarNode *bar = NewBar(Start(3, 4), 2);
        // Only the kind is changed, without giving the bar children or parts, so the kind alone
        // decides the result.
        bar->Kind = c.kind;
        TKX_BarNode *target = SollIst().Bars().AddBar();
        target->SetRow(bar->Row);
        m_document.LinkCounterparts(bar);
        ASSERT_EQ(bar->Counterparts(), std::vector<TKX_BarNode *>{target}) << c.what;
        // Far enough away that a target left alone cannot be mistaken for one that followed.
        const int away = bar->Row + 20;
        target->SetRow(away);
        // Only the date is given; the other options keep their defaults, which stand for a move
        // that is not interactive.
        bar->MoveWithSuccessors({.Date = Start(3, 6)});
        EXPECT_EQ(target->Row, c.wantFollows ? bar->Row : away) << c.what;
    }
}

TEST_F(PlanOperationsTest, ALayerAddedLaterSchedulesItsLinks)
{
    // Added after the fixture has set up its document, so this layer's bars must be connected to
    // the link scheduler on their own.
    const int index = m_document.Layers().AddLayer(
        {.Caption = QStringLiteral("Layer"), .ParentId = 0, .Category = latMainLayer});
    ASSERT_GE(index, 0);
    TKX_CalendarLayer &layer = *m_document.Layers().GetItem(index);
    TKX_BarNode *a = layer.Bars().AddBar();
    a->SetRow(1);
    a->Duration = 3;
    a->SetStartDate(Start(3, 4));
    TKX_BarNode *b = layer.Bars().AddBar();
    b->SetRow(2);
    b->Duration = 2;
    b->SetStartDate(Start(3, 5));
    ASSERT_TRUE(TKX_LinkNode::Create(a, b, ltEndStart, 0, false));
    // The scheduler is converted to the interface type first, because the address of a base part
    // can differ from that of the whole object.
    EXPECT_EQ(&b->Links(), static_cast<TKX_LinkServices *>(&m_document.LinkScheduler()));
    // Bar a covers 4 to 6 March, so the end-to-start link pushes b from the 5th to the 7th. Once a
    // starts on the 5th it ends on the 7th, and b goes on to the 8th.
    EXPECT_DOUBLE_EQ(b->StartDate, Start(3, 7));
    a->MoveWithSuccessors({.Date = Start(3, 5)});
    EXPECT_DOUBLE_EQ(b->StartDate, Start(3, 8));
}

TEST_F(PlanOperationsTest, ActualValuesGoToTheTargetActualLayer)
{
    SollIst().ParentID = 0;
    TKX_BarNode *bar = NewBar(Start(3, 4), 5);
    bar->ActualStart = Start(3, 4);
    bar->ReportDate = Start(3, 6);
    bar->ForecastEnd = End(3, 8);
    // Above the valid range on purpose: the transfer cuts it to 100 in the bar itself as well as
    // in the counterpart.
    bar->DonePercent = 120;
    m_document.TransferActualToSollIst(bar);
    ASSERT_EQ(SollIst().Bars().Count(), 1);
    TKX_BarNode *counterpart = SollIst().Bars().GetItem(0);
    EXPECT_EQ(counterpart->Row, bar->Row);
    EXPECT_EQ(bar->DonePercent, 100);
    EXPECT_EQ(counterpart->DonePercent, 100);
    EXPECT_DOUBLE_EQ(counterpart->StartDate, Start(3, 4));
    EXPECT_EQ(bar->Counterparts(), std::vector<TKX_BarNode *>{counterpart});
    // The chart lets the new target/actual bar change its row when it is dragged.
    EXPECT_TRUE(counterpart->RowDrag);
    EXPECT_FALSE(bar->RowDrag);

    // A forecast end before the counterpart's report date becomes that date, with 100 percent.
    bar->DonePercent = 40;
    // The report date now lies after the forecast end, 12 against 8 March. The later date wins in
    // both bars, and the 40 percent set above becomes 100.
    bar->ReportDate = Start(3, 12);
    bar->ForecastEnd = End(3, 8);
    m_document.TransferActualToSollIst(bar);
    EXPECT_DOUBLE_EQ(bar->ForecastEnd, Start(3, 12));
    EXPECT_EQ(bar->DonePercent, 100);
    EXPECT_DOUBLE_EQ(counterpart->ForecastEnd, Start(3, 12));
    EXPECT_EQ(counterpart->DonePercent, 100);

    // Nothing while transfers are suppressed.
    TKX_BarNode *other = NewBar(Start(3, 4), 2);
    // The bar gets actual values so that a transfer would have something to carry over; the
    // unchanged count then comes from the flag and not from an empty bar.
    other->ActualStart = Start(3, 4);
    other->ReportDate = Start(3, 5);
    other->DonePercent = 50;
    m_document.SuppressActualTransfer = true;
    m_document.TransferActualToSollIst(other);
    EXPECT_EQ(SollIst().Bars().Count(), 1);
    m_document.SuppressActualTransfer = false;
}

TEST_F(PlanOperationsTest, PlanTypeOfTheProfile)
{
    // An empty type gives 5, the same as PT_ZIVIZAV, so a profile without a type is treated as
    // that kind of plan.
    struct Case {
        const char *type;
        int planType;
    } cases[] = {{"PT_ZIVIZAV", 5}, {"PT_SIGE", 1}, {"PT_UNTER", 2}, {"PT_TIMESPACE", 6}, {"", 5}};
    for (const Case &c : cases) {
        m_document.Profile().SetProfilType(QString::fromLatin1(c.type));
        EXPECT_EQ(m_document.GetPlanType(), c.planType) << c.type;
    }
}

// The transfer of a child's actual values builds the group's counterpart as well; both are
// bars the chart lets change row.
TEST_F(PlanOperationsTest, ActualTransferMarksTheGroupCounterpartForRowDrags)
{
    SollIst().ParentID = 0;
    TKX_BarNode *group = NewBar(Start(3, 4), 1);
    TKX_BarNode *child = NewBar(Start(3, 4), 3);
    child->SetParentBar(group);
    group->SetBarStyle(bkGroup);
    child->ActualStart = Start(3, 4);
    child->ReportDate = Start(3, 5);
    child->DonePercent = 50;
    m_document.TransferActualToSollIst(child);
    // Searches by layer instead of taking the first entry, so the check does not depend on the
    // order or number of the child's counterparts.
    TKX_BarNode *counterpart = nullptr;
    for (TKX_BarNode *candidate : child->Counterparts())
        if (candidate->GetLayer() == &SollIst())
            counterpart = candidate;
    ASSERT_NE(counterpart, nullptr);
    // The transfer was called for the child alone, so the group's counterpart must have been built
    // along the way, and in the group's row.
    ASSERT_NE(counterpart->ParentBar, nullptr);
    EXPECT_EQ(counterpart->ParentBar->Row, group->Row);
    EXPECT_TRUE(counterpart->RowDrag);
    EXPECT_TRUE(counterpart->ParentBar->RowDrag);
}

// A SiGe plan read without a chart to show it has its bars grouped all the same.
TEST_F(PlanOperationsTest, ASiGePlanIsGroupedWhenItIsRead)
{
    m_document.Profile().SetProfilType(QStringLiteral("PT_SIGE"));
    // The grouping compares fields found by their link numbers, so the profile needs these columns
    // before any bar creates its fields from it.
    for (int kind : {14, 15, 16, 17, 18})
        m_document.Profile().AddField(
            {.Name = QStringLiteral("K%1").arg(kind), .Position = -1, .Length = 10, .Link = kind, .AutoSize = true});
    for (int i = 0; i < 2; ++i) {
        TKX_BarNode *bar = NewBar(Start(3, 4 + i), 1);
        bar->FieldValues().CreateFromProfile(&m_document.Profile());
        bar->SetValueByLink(14, QStringLiteral("Maurer"));
        bar->SetValueByLink(15, QStringLiteral("Mauern"));
        bar->SetValueByLink(16, QStringLiteral("Absturz"));
    }
    const QByteArray bytes =
        TKX_PlanFileWriter(m_document).WritePlanBytes(QString::fromLatin1(kPlanType), false);
    // Makes sure the grouping seen after reading was made by the reader and did not come in with
    // the bytes.
    ASSERT_FALSE(bytes.contains("BalkenSIGEParent=1")) << "not grouped when written";
    // Reads back into the same document. Two bars afterwards, not four, show that the old ones
    // were replaced, so bar pointers from before this call are no longer used.
    TKX_PlanFileReader(m_document).ReadPlanBytes(bytes);
    const TKX_BarNodeItems &bars = m_document.Layers().GetItem(0)->Bars();
    ASSERT_EQ(bars.Count(), 2);
    EXPECT_EQ(bars.GetItem(0)->SiGeParent(), nullptr);
    // Both bars hold the same three values, so the second goes under the first, and the first has
    // no bar to go under.
    EXPECT_EQ(bars.GetItem(1)->SiGeParent(), bars.GetItem(0));
}

// With every level continuing but no level holding a value, the SiGe grouping ties the bar at
// the level above the deepest one.
TEST_F(PlanOperationsTest, SiGeGroupingFallsThroughToTheSecondLevel)
{
    m_document.Profile().SetProfilType(QStringLiteral("PT_SIGE"));
    for (int kind : {14, 15, 16, 17, 18})
        m_document.Profile().AddField({.Name = QStringLiteral("K%1").arg(kind),
                                       .Position = -1,
                                       .Length = 10,
                                       .Link = kind,
                                       .AutoSize = true});
    // Creates the fields from the profile before setting values, since a value set by link needs
    // the field to exist.
    auto make = [&](const char *trade, const char *activity, const char *hazard, const char *other) {
        TKX_BarNode *bar = NewBar(Start(3, 4), 1);
        bar->FieldValues().CreateFromProfile(&m_document.Profile());
        bar->SetValueByLink(14, QString::fromLatin1(trade));
        bar->SetValueByLink(15, QString::fromLatin1(activity));
        bar->SetValueByLink(16, QString::fromLatin1(hazard));
        bar->SetValueByLink(17, QString::fromLatin1(other));
        return bar;
    };
    // Two runs of two bars. The first pair leaves the upper three levels empty and differs in the
    // fourth; the second pair agrees in the upper three and leaves the fourth empty.
    TKX_BarNode *first = make("", "", "", "Maßnahme 1");
    TKX_BarNode *second = make("", "", "", "Maßnahme 2");
    TKX_BarNode *third = make("Maurer", "Mauern", "Absturz", "");
    TKX_BarNode *fourth = make("Maurer", "Mauern", "Absturz", "");
    EXPECT_TRUE(m_document.UpdateSiGeGrouping());
    EXPECT_EQ(first->SiGeParent(), nullptr);
    EXPECT_EQ(second->SiGeParent(), first);
    // For the empty pair, the two upper columns are hidden as repeats while the third stays
    // visible.
    EXPECT_FALSE(second->FieldByLink(14)->Shown());
    EXPECT_FALSE(second->FieldByLink(15)->Shown());
    EXPECT_TRUE(second->FieldByLink(16)->Shown());
    // Its values differ from those of the bar before, so a new run starts here and it has no
    // parent.
    EXPECT_EQ(third->SiGeParent(), nullptr);
    EXPECT_EQ(fourth->SiGeParent(), third);
    // For the pair with equal values, the third level is hidden too, and with it the column with
    // link 18. Link 17 is left out of this check.
    for (int kind : {14, 15, 16, 18})
        EXPECT_FALSE(fourth->FieldByLink(kind)->Shown()) << kind;
}

// Reloading the calendar applies each bar's noted duration again; a group keeps its counted
// durations (its children's re-applied durations roll up into it).
TEST_F(PlanOperationsTest, ReloadCalendarKeepsDurations)
{
    TKX_BarNode *group = NewBar(Start(3, 4), 1);
    TKX_BarNode *child = NewBar(Start(3, 4), 3);
    child->SetParentBar(group);
    group->SetBarStyle(bkGroup);
    TKX_BarNode *partial = NewBar(Start(3, 11), 1);
    // Ends the bar at ten on the second day, so its length is no whole number of days. A reload
    // that applied whole days would move this end.
    partial->SetEndDate(Day(3, 12, 10));
    const int groupMinutes = group->DurationMinutes;
    const int partialMinutes = partial->DurationMinutes;
    // The group was made with one day; 3 times 480 minutes shows that it has counted its child's
    // span before the reload begins.
    ASSERT_EQ(groupMinutes, 1440); // the child's three days
    m_document.ReloadCalendar();
    EXPECT_DOUBLE_EQ(child->StartDate, Start(3, 4));
    EXPECT_DOUBLE_EQ(child->EndDate, End(3, 6));
    EXPECT_EQ(child->Duration, 3);
    EXPECT_EQ(group->DurationMinutes, groupMinutes);
    EXPECT_DOUBLE_EQ(partial->EndDate, Day(3, 12, 10));
    EXPECT_EQ(partial->DurationMinutes, partialMinutes);
    // A day that has begun counts as a full one here: Monday 11 March and the part of Tuesday give
    // 2, while the minutes keep the exact length.
    EXPECT_EQ(partial->Duration, 2);
}

TEST_F(PlanOperationsTest, UnterlageGroupingTiesRunsAndHidesRepeats)
{
    m_document.Profile().SetProfilType(QStringLiteral("PT_UNTER"));
    for (int kind : {24, 25, 26, 27})
        m_document.Profile().AddField({.Name = QStringLiteral("K%1").arg(kind),
                                       .Position = -1,
                                       .Length = 10,
                                       .Link = kind,
                                       .AutoSize = true});
    auto make = [&](const char *plant, const char *component, const char *work) {
        TKX_BarNode *bar = NewBar(Start(3, 4), 1);
        bar->FieldValues().CreateFromProfile(&m_document.Profile());
        bar->SetValueByLink(24, QString::fromLatin1(plant));
        bar->SetValueByLink(25, QString::fromLatin1(component));
        bar->SetValueByLink(26, QString::fromLatin1(work));
        return bar;
    };
    // The two bars agree in the first two columns and differ in the third, so they form one run,
    // and hiding has to stop where the difference begins.
    TKX_BarNode *first = make("Anlage", "Bauteil", "Arbeit 1");
    TKX_BarNode *second = make("Anlage", "Bauteil", "Arbeit 2");
    EXPECT_TRUE(m_document.UpdateUnterGrouping());
    EXPECT_EQ(second->UnterlageParent(), first);
    EXPECT_FALSE(second->FieldByLink(24)->Shown());
    EXPECT_FALSE(second->FieldByLink(25)->Shown());
    EXPECT_TRUE(second->FieldByLink(26)->Shown());
    // This column was never given a value. Being empty in both bars does not hide it, because it
    // comes after the level at which they differ.
    EXPECT_TRUE(second->FieldByLink(27)->Shown());
    EXPECT_TRUE(first->FieldByLink(24)->Shown());

    // The bars and their values stay as they are; the profile type alone now makes the grouping
    // return false.
    m_document.Profile().SetProfilType(QStringLiteral("PT_SIGE"));
    EXPECT_FALSE(m_document.UpdateUnterGrouping());
}

} // namespace
