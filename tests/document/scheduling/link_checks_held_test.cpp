#include "document/support/link_test_fixture.h"

#include "document/scheduling/bar_links.h"
#include "document/scheduling/link_checks_held.h"

#include <stdexcept>

namespace
{

class LinkChecksHeldTest : public LinkFixture
{
protected:
    void SetUp() override
    {
        first = NewBar(Start(3, 4), 3); // Monday to Wednesday
        second = NewBar(Start(3, 7), 2); // Thursday and Friday, right behind it
        ASSERT_NE(Settled(first, second), nullptr);
    }

    // The successor follows a move of its predecessor made while nothing holds the checks.
    void ExpectSuccessorFollows()
    {
        ASSERT_TRUE(m_document.LinkValidation());
        ASSERT_TRUE(first->MoveWithSuccessors({.Date = Start(3, 18)}).Result.IsDone());
        EXPECT_DOUBLE_EQ(second->StartDate, Start(3, 21));
        EXPECT_DOUBLE_EQ(second->EndDate, End(3, 22));
    }

    TKX_BarNode *first = nullptr;
    TKX_BarNode *second = nullptr;
};

enum class Exit { AtTheEnd, Early, ByException };

// An operation that moves the bar while holding the checks and leaves as the case says.
void MoveHeld(TKX_BarDocument &document, TKX_BarNode &bar, TDateTime date, Exit exit)
{
    TKX_LinkChecksHeld held(document);
    bar.MoveWithSuccessors({.Date = date});
    held.Moved(bar);
    if (exit == Exit::ByException)
        throw std::runtime_error("failed half way");
    if (exit == Exit::Early)
        return;
    held.Release();
}

} // namespace

// However the operation ends, the checks count again afterwards; a hold that ends normally or by
// an early return checks its moved bar, one ended by an exception leaves the successor where the
// failure found it.
TEST_F(LinkChecksHeldTest, EveryWayOutOfAnOperationGivesTheChecksBack)
{
    const struct {
        Exit exit;
        TDateTime successorStart;
    } cases[] = {
        {Exit::AtTheEnd, Start(3, 14)},
        {Exit::Early, Start(3, 14)},
        {Exit::ByException, Start(3, 7)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.exit));
        StartAfresh();
        SetUp();
        if (c.exit == Exit::ByException)
            EXPECT_THROW(MoveHeld(m_document, *first, Start(3, 11), c.exit), std::runtime_error);
        else
            MoveHeld(m_document, *first, Start(3, 11), c.exit);
        EXPECT_DOUBLE_EQ(first->StartDate, Start(3, 11));
        EXPECT_DOUBLE_EQ(second->StartDate, c.successorStart);
        ExpectSuccessorFollows();
    }
}

// An inner hold ends without giving the checks back while the outer one holds them; the outer
// one's end checks the bars it moved. A hold released early is not released twice.
TEST_F(LinkChecksHeldTest, HoldsNest)
{
    {
        TKX_LinkChecksHeld outer(m_document);
        {
            TKX_LinkChecksHeld inner(m_document);
            first->MoveWithSuccessors({.Date = Start(3, 11)});
            inner.Moved(*first);
        }
        EXPECT_FALSE(m_document.LinkValidation());
        EXPECT_DOUBLE_EQ(second->StartDate, Start(3, 7));
        outer.Moved(*first);
        outer.Release();
        EXPECT_TRUE(m_document.LinkValidation());
        EXPECT_DOUBLE_EQ(second->StartDate, Start(3, 14));
    }
    ExpectSuccessorFollows();
}

// Chaining bars inside an operation that holds the checks leaves them held to its end (each
// new link places its successor as it is made); chaining alone gives them back.
TEST_F(LinkChecksHeldTest, ChainingKeepsAnOuterHold)
{
    TKX_BarNode *third = NewBar(Start(3, 4), 1);
    {
        const TKX_LinkChecksHeld held(m_document);
        ChainBars(m_document, {second, third}, ltEndStart, true);
        EXPECT_FALSE(m_document.LinkValidation());
        EXPECT_DOUBLE_EQ(third->StartDate, Start(3, 11));
    }
    EXPECT_TRUE(m_document.LinkValidation());
    TKX_BarNode *fourth = NewBar(Start(3, 4), 1);
    ChainBars(m_document, {third, fourth}, ltEndStart, true);
    EXPECT_TRUE(m_document.LinkValidation());
    EXPECT_DOUBLE_EQ(fourth->StartDate, Start(3, 12));
    ExpectSuccessorFollows();
}
