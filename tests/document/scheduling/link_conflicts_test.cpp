#include "document/support/link_test_fixture.h"

#include "document/scheduling/link_checks_held.h"

namespace
{

QString ConflictText(const char *from, const char *to, int wait)
{
    return QStringLiteral("Die Verknüpfung von Vorgang <%1> nach <%2> mit Wartezeit <%3> kann nicht ausgeführt "
                          "werden. Bitte kontrollieren Sie Verknüpfungen die zu den beiden Vorgängen gehen. "
                          "Möglicherweise wird durch eine Verknüfung mit negativer Wartezeit der Konflikt "
                          "erzeugt. Änderung wird Rückgängig gemacht !")
        .arg(QString::fromLatin1(from), QString::fromLatin1(to))
        .arg(wait);
}

class LinkConflictsTest : public LinkFixture
{
protected:
    // Rows 1 to 5 in collection order; links 4 -> 1 and 2 -> 3 as a file brings them, 5 alone.
    void SetUp() override
    {
        first = NewBar(Start(3, 18), 2);
        second = NewBar(Start(3, 4), 2);
        third = NewBar(Start(3, 11), 2);
        fourth = NewBar(Start(3, 4), 2);
        NewBar(Start(3, 4), 2);
        intoFirst = Settled(fourth, first);
        intoThird = Settled(second, third);
        ASSERT_TRUE(m_document.LinkValidation());
    }

    TKX_LinkScheduler &Scheduler() { return m_document.LinkScheduler(); }

    TKX_BarNode *first = nullptr;
    TKX_BarNode *second = nullptr;
    TKX_BarNode *third = nullptr;
    TKX_BarNode *fourth = nullptr;
    TKX_LinkNode *intoFirst = nullptr;
    TKX_LinkNode *intoThird = nullptr;
};

} // namespace

TEST_F(LinkConflictsTest, WithoutConflictTheMessagesAreEmptied)
{
    Scheduler().LinkMessages = QStringList{QStringLiteral("old")};
    EXPECT_FALSE(Scheduler().CheckAllLinks(Layer()));
    EXPECT_TRUE(Scheduler().LinkMessages.isEmpty());
}

// The first bar of the layer with a conflicting link names it, even when the conflicting link is
// the outgoing one of a later bar and an earlier bar conflicts only on its own outgoing link.
TEST_F(LinkConflictsTest, TheFirstBarWithAConflictNamesItsLink)
{
    intoThird->WaitTime = 10; // the third bar starts five working days after the second ends
    EXPECT_TRUE(Scheduler().CheckAllLinks(Layer()));
    EXPECT_EQ(Scheduler().LinkMessages, QStringList{ConflictText("2", "3", 10)});

    intoFirst->WaitTime = 12; // the first bar is reached through an incoming link
    EXPECT_TRUE(Scheduler().CheckAllLinks(Layer()));
    EXPECT_EQ(Scheduler().LinkMessages, QStringList{ConflictText("4", "1", 12)});

    intoThird->WaitTime = 0;
    EXPECT_TRUE(Scheduler().CheckAllLinks(Layer()));
    EXPECT_EQ(Scheduler().LinkMessages, QStringList{ConflictText("4", "1", 12)});

    // A negative gap other than the waiting time conflicts too.
    intoFirst->WaitTime = 0;
    third->StartDate = Start(3, 4);
    EXPECT_TRUE(Scheduler().CheckAllLinks(Layer()));
    EXPECT_EQ(Scheduler().LinkMessages.size(), 1);
    EXPECT_TRUE(Scheduler().LinkMessages.front().startsWith(QStringLiteral("Die Verknüpfung von Vorgang <2> nach <3>")));
}

// The test for a caller that will not tell the message answers as the full test, with the
// messages left empty instead of worded; the full test words them again afterwards.
TEST_F(LinkConflictsTest, AConflictTestWithoutMessageAnswersAlike)
{
    struct Case {
        int waitIntoThird;
        int waitIntoFirst;
        bool conflict;
    };
    for (const Case c : {Case{0, 0, false}, Case{10, 0, true}, Case{0, 12, true}}) {
        SCOPED_TRACE(c.waitIntoThird * 100 + c.waitIntoFirst);
        intoThird->WaitTime = c.waitIntoThird;
        intoFirst->WaitTime = c.waitIntoFirst;
        Scheduler().LinkMessages = QStringList{QStringLiteral("old")};
        EXPECT_EQ(Scheduler().HasLinkConflict(Layer()), c.conflict);
        EXPECT_TRUE(Scheduler().LinkMessages.isEmpty());
        EXPECT_EQ(Scheduler().CheckAllLinks(Layer()), c.conflict);
        EXPECT_EQ(Scheduler().LinkMessages.size(), c.conflict ? 1 : 0);
    }
}

TEST_F(LinkConflictsTest, NoTestWhileUpdatingWithoutValidationOrRefused)
{
    intoThird->WaitTime = 10;
    const QStringList kept{QStringLiteral("kept")};
    Scheduler().LinkMessages = kept;
    m_document.SetUpdating(true);
    EXPECT_FALSE(Scheduler().CheckAllLinks(Layer()));
    m_document.SetUpdating(false);
    {
        const TKX_LinkChecksHeld held(m_document);
        EXPECT_FALSE(Scheduler().CheckAllLinks(Layer()));
    }
    Scheduler().Refuse(TKX_ScheduleRefusal::RecursiveLink);
    EXPECT_FALSE(Scheduler().CheckAllLinks(Layer()));
    EXPECT_EQ(Scheduler().LinkMessages, kept);
    Scheduler().ClearRefusal();
    EXPECT_TRUE(Scheduler().CheckAllLinks(Layer()));
}
