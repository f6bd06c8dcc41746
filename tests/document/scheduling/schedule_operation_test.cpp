/*
 * Checks the per-operation marks and counters for bars and links, and the queue of bars waiting
 * for a check. Two tests build operations directly, with the numbers 1 and 2 telling them apart
 * where one follows another; the last goes through the document's scheduler and reads the state of
 * its scoped operation. The bars and links outlive the operations, so a mark must count only for
 * the operation that set it.
 */
#include "document/scheduling/schedule_operation.h"

#include "document/scheduling/link_scheduler.h"
#include "document/support/link_test_fixture.h"

namespace
{

class ScheduleOperationTest : public LinkFixture
{
};

TEST_F(ScheduleOperationTest, MarksCountOnlyInTheOperationThatSetThem)
{
    TKX_BarNode *bar = NewBar(Start(3, 4), 1);
    TKX_BarNode *other = NewBar(Start(3, 5), 1);
    TKX_LinkNode link;
    {
        // The inner scope ends this operation before the next one begins, while the bars and the
        // link live on with what it left on them.
        TKX_ScheduleOperation first(1);
        EXPECT_EQ(first.LinkVisits(link), 0);
        EXPECT_EQ(first.VisitLink(link), 1);
        EXPECT_EQ(first.VisitLink(link), 2);
        EXPECT_EQ(first.LinkVisits(link), 2);
        EXPECT_EQ(first.PassBar(*bar), 1);
        EXPECT_EQ(first.PassBar(*bar), 2);
        // Link visits and bar passes do not count as record marks: after two of each, there is
        // still none.
        EXPECT_FALSE(first.AnyRecordMarks());
        first.SetRecordMark(*bar, true);
        first.BeginGroupEvaluation(*bar);
        EXPECT_TRUE(first.IsRecordMarked(*bar));
        EXPECT_TRUE(first.IsEvaluatingGroup(*bar));
        EXPECT_FALSE(first.IsRecordMarked(*other));
        EXPECT_FALSE(first.IsEvaluatingGroup(*other));
        EXPECT_TRUE(first.AnyRecordMarks());
        // Taking a mark off keeps the others.
        first.SetRecordMark(*bar, false);
        first.ResetLinkVisits(link);
        EXPECT_FALSE(first.IsRecordMarked(*bar));
        EXPECT_TRUE(first.IsEvaluatingGroup(*bar));
        EXPECT_EQ(first.LinkVisits(link), 0);
        // The third pass gives 3, because neither taking off the record mark nor resetting the
        // link's visits touches the bar's pass count.
        EXPECT_EQ(first.PassBar(*bar), 3);
        // The scope is left with a link visit, a record mark and an unfinished group evaluation in
        // place, so the second operation has something to disregard.
        first.VisitLink(link);
        first.SetRecordMark(*bar, true);
    }
    // What the first operation left on the objects reads as never set.
    TKX_ScheduleOperation next(2);
    EXPECT_EQ(next.LinkVisits(link), 0);
    EXPECT_FALSE(next.IsRecordMarked(*bar));
    EXPECT_FALSE(next.IsEvaluatingGroup(*bar));
    EXPECT_FALSE(next.AnyRecordMarks());
    EXPECT_EQ(next.PassBar(*bar), 1);
    EXPECT_EQ(next.VisitLink(link), 1);
    // Taking off a mark that was never set changes nothing.
    next.SetRecordMark(*other, false);
    next.EndGroupEvaluation(*other);
    EXPECT_FALSE(next.IsRecordMarked(*other));
    EXPECT_EQ(next.PassBar(*other), 1);
}

TEST_F(ScheduleOperationTest, AForgottenBarLosesItsMarksAndItsQueuedCheck)
{
    TKX_BarNode *first = NewBar(Start(3, 4), 1);
    TKX_BarNode *second = NewBar(Start(3, 5), 1);
    TKX_LinkNode link;
    TKX_ScheduleOperation operation(1);
    operation.PassBar(*first);
    operation.SetRecordMark(*first, true);
    operation.SetRecordMark(*second, true);
    operation.VisitLink(link);
    operation.QueueCheck(*first);
    operation.QueueCheck(*second);
    // Queued a second time on purpose: the bar now stands before and after the other one, and
    // forgetting it must clear both entries.
    operation.QueueCheck(*first);
    operation.Forget(*first);
    operation.Forget(link);
    EXPECT_FALSE(operation.IsRecordMarked(*first));
    EXPECT_TRUE(operation.IsRecordMarked(*second));
    EXPECT_EQ(operation.PassBar(*first), 1);
    EXPECT_EQ(operation.LinkVisits(link), 0);
    std::vector<TKX_BarNode *> taken;
    while (operation.HasQueuedChecks())
        taken.push_back(operation.TakeQueuedCheck());
    // Forgotten entries keep their place as null, so a null taken from the queue does not mean
    // that it is empty. A caller has to loop on HasQueuedChecks and skip nulls.
    EXPECT_EQ(taken, (std::vector<TKX_BarNode *>{nullptr, second, nullptr}));
    EXPECT_EQ(operation.TakeQueuedCheck(), nullptr);
}

TEST_F(ScheduleOperationTest, EachOperationOfADocumentSeesNoMarksOfTheOnesBefore)
{
    TKX_BarNode *bar = NewBar(Start(3, 4), 1);
    TKX_LinkNode link;
    for (int run = 0; run < 3; ++run) {
        // Declared inside the loop, so each run ends its operation before the next starts; the
        // mark set last in run 0 must not show in run 1.
        TKX_LinkScheduler::Operation operation(m_document.LinkScheduler(), TKX_LinkScheduler::Operation::Afresh);
        TKX_ScheduleOperation &state = operation.State();
        EXPECT_FALSE(state.IsRecordMarked(*bar)) << run;
        EXPECT_EQ(state.PassBar(*bar), 1) << run;
        EXPECT_EQ(state.VisitLink(link), 1) << run;
        state.SetRecordMark(*bar, true);
    }
    EXPECT_EQ(m_document.LinkScheduler().RunningOperation(), nullptr);
}

} // namespace
