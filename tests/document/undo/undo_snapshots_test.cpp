#include "document/undo/undo_snapshots.h"

#include "common/test_support.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <vector>

namespace
{

// Snapshots of a "plan" that is one number, in a folder of the test's own.
class UndoSnapshotsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        m_snapshots.SetFolder(m_folder.path());
        m_snapshots.SetPlanFileName(QStringLiteral("Plan.KVD"));
        m_snapshots.SetEncoder([this] { return m_failing ? QByteArray() : QByteArray::number(m_plan); });
    }

    QTemporaryDir m_folder;
    TKX_UndoSnapshots m_snapshots;
    int m_plan = 50;
    bool m_failing = false;
};

} // namespace

// Undo and redo read the latest snapshots from memory when the budget holds them, else from their
// files; either way the snapshot is there and holds the plan before the change.
TEST_F(UndoSnapshotsTest, SnapshotsAreReadFromMemoryWithinTheBudgetElseFromTheirFiles)
{
    struct Case {
        const char *what;
        qsizetype budget;
        bool kept;
    };
    const std::vector<Case> cases{{"within the budget", 1024, true}, {"no budget", 0, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TKX_UndoSnapshots snapshots;
        snapshots.SetFolder(m_folder.path());
        snapshots.SetPlanFileName(QStringLiteral("Budget.KVD"));
        snapshots.SetKeptBudget(c.budget);
        int plan = 50;
        snapshots.SetEncoder([&plan] { return QByteArray::number(plan); });
        snapshots.TakeBaseline();
        plan = 40;
        EXPECT_EQ(snapshots.Commit(), 0);
        EXPECT_EQ(snapshots.Position(), 1);
        ASSERT_TRUE(snapshots.HasAt(1));
        const QByteArray *kept = snapshots.KeptAt(1);
        EXPECT_EQ(kept != nullptr, c.kept);
        if (kept) {
            EXPECT_EQ(*kept, QByteArray("50"));
        }
        snapshots.Wait();
        EXPECT_EQ(testsupport::readFileBytes(snapshots.NameAt(1)), QByteArray("50"));
        EXPECT_EQ(testsupport::readFileBytes(snapshots.NameAt(2)), QByteArray("40"));
        snapshots.RemoveFiles(false);
    }
}

// A plan that cannot be encoded leaves no snapshot: an older file of that number must not pass
// for it, and the change after it has none to commit.
TEST_F(UndoSnapshotsTest, ASnapshotThatCannotBeEncodedIsMissingNotStale)
{
    const QString stale = m_snapshots.FileName(1);
    ASSERT_TRUE(testsupport::writeFileBytes(stale, QByteArray("old")));
    m_failing = true;
    m_snapshots.TakeBaseline();
    EXPECT_FALSE(m_snapshots.HasAt(1));
    m_failing = false;
    EXPECT_EQ(m_snapshots.Commit(), 1);
    m_snapshots.Wait();
    EXPECT_FALSE(QFile::exists(stale));
    EXPECT_EQ(testsupport::readFileBytes(m_snapshots.NameAt(2)), QByteArray("50"));
}

// Going back to the saved position drops the snapshots after it and the redo steps, and takes
// the plan as it now stands for that position.
TEST_F(UndoSnapshotsTest, DiscardingBeyondTheSavedPositionDropsTheLaterSnapshots)
{
    m_snapshots.TakeBaseline();
    m_snapshots.MarkPosition();
    m_plan = 40;
    m_snapshots.Commit();
    m_plan = 30;
    m_snapshots.Commit();
    ASSERT_EQ(m_snapshots.Position(), 2);
    const QString later = m_snapshots.NameAt(3);
    m_plan = 45;
    m_snapshots.DiscardBeyondSaved();
    m_snapshots.Wait();

    EXPECT_EQ(m_snapshots.Position(), 0);
    EXPECT_EQ(m_snapshots.RedoCount(), 0);
    EXPECT_EQ(m_snapshots.Files().size(), 1);
    EXPECT_EQ(testsupport::readFileBytes(m_snapshots.NameAt(1)), QByteArray("45"));
    EXPECT_FALSE(QFile::exists(later));
}

// Each step keeps the name it was committed with: undo and redo name the steps they would take,
// a new change drops the names of the steps it replaces, and steps taken over from an earlier
// session have none.
TEST_F(UndoSnapshotsTest, EveryStepKeepsItsNameThroughUndoAndRedo)
{
    auto names = [this] {
        return (m_snapshots.UndoName() + QLatin1Char('|') + m_snapshots.RedoName()).toStdString();
    };
    auto undo = [this] {
        m_snapshots.KeepPendingForRedo();
        m_snapshots.SteppedBack();
    };
    m_snapshots.TakeBaseline();
    EXPECT_EQ(names(), "|");
    for (const char *name : {"Balken verschieben", "Einfügen", "Balken kopieren"})
        m_snapshots.Commit(QString::fromUtf8(name));
    EXPECT_EQ(names(), "Balken kopieren|");
    undo();
    EXPECT_EQ(names(), "Einfügen|Balken kopieren");
    undo();
    EXPECT_EQ(names(), "Balken verschieben|Einfügen");
    m_snapshots.SteppedForward();
    EXPECT_EQ(names(), "Einfügen|Balken kopieren");
    undo();

    // A new change in place of the two undone steps; an unnamed one after it.
    m_snapshots.Commit(QStringLiteral("Löschen"));
    m_snapshots.SetRedoCount(0);
    EXPECT_EQ(names(), "Löschen|");
    EXPECT_EQ(m_snapshots.StepName(3), QString());
    m_snapshots.MarkPosition();
    m_snapshots.Commit();
    EXPECT_EQ(names(), "|");
    m_snapshots.DiscardBeyondSaved();
    EXPECT_EQ(names(), "Löschen|");
    EXPECT_EQ(m_snapshots.StepName(3), QString());

    m_snapshots.TakeOver({m_snapshots.FileName(90), m_snapshots.FileName(91)});
    EXPECT_EQ(m_snapshots.Position(), 4);
    EXPECT_EQ(names(), "Löschen|");
    EXPECT_EQ(m_snapshots.StepName(1), QString());
    EXPECT_EQ(m_snapshots.StepName(3), QStringLiteral("Balken verschieben"));
    m_snapshots.Restart();
    EXPECT_EQ(names(), "|");
}
