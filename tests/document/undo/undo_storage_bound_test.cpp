#include "../support/link_test_fixture.h"
#include "../support/test_columns.h"
#include "document/bars/calendar_field.h"
#include "document/bars/calendar_field_list.h"
#include "document/planfile/plan_file_writer.h"
#include "document/planfile/plan_storage.h"
#include "document/undo/snapshot_store.h"
#include "document/undo/undo_snapshots.h"
#include "foundation/temp_files.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>

#include <map>
#include <vector>

// The undo snapshots of a plan stay within their disk budget over many steps: the oldest go,
// each step writes what changed, every snapshot kept still gives the plan back exactly, and the
// user is told once that undo no longer reaches back to every change.
class UndoStorageBoundTest : public LinkFixture
{
protected:
    UndoStorageBoundTest()
    {
        AddTestColumns(m_document, {{"Vorgang", 13}, {"Firma", 0}});
        m_document.ComputerName = QStringLiteral("BAU-PC1");
        m_document.SetProjectStart(Day(3, 1));
        m_document.SetProjectEnd(Day(6, 28));
    }

    void BuildPlan(int bars)
    {
        for (int i = 0; i < bars; ++i) {
            TKX_BarNode *bar = NewBar(Start(3, 4 + i % 40), 1 + i % 4);
            bar->SetActivityText(QStringLiteral("Vorgang %1 mit einem Text von einiger Länge").arg(i));
            bar->FieldValues().FindByDisplayName(QStringLiteral("Firma"))->SetValue(QStringLiteral("Firma %1").arg(i % 17));
        }
        m_document.Recalculate(true);
    }

    QByteArray WholePlan()
    {
        return TKX_PlanFileWriter(m_document).WritePlanBytes(QString::fromLatin1(TKX_PlanStorage::kUndoType), false);
    }

    // Every file below the folder, with its size, together.
    static qint64 FolderBytes(const QString &folder)
    {
        qint64 bytes = 0;
        QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext())
            bytes += files.nextFileInfo().size();
        return bytes;
    }

    // One change of a bar's duration, announced as the program announces it.
    void ChangeDuration(TKX_BarNode &bar, int duration)
    {
        m_document.SetChangeSuspended(true);
        bar.SetDuration(duration);
        m_document.SetChangeSuspended(false);
        m_document.DocumentChanged();
    }

    int ToldShortened() const
    {
        int told = 0;
        for (const TKX_ScriptedPrompt::Entry &entry : m_prompt.Log())
            if (entry.text == TKX_UndoSnapshots::ShortenedMessage())
                ++told;
        return told;
    }

    QTemporaryDir m_dir;
};

TEST_F(UndoStorageBoundTest, ManyStepsStayWithinTheBudgetAndEveryKeptStepIsExact)
{
    ASSERT_TRUE(m_dir.isValid());
    constexpr int kBars = 1500;
    BuildPlan(kBars);
    TKX_BarDocument &d = m_document;
    d.SetUndoFolder(m_dir.filePath(QStringLiteral("undo")));
    const qint64 whole = WholePlan().size();
    // Room for about three plans: steps that change every bar fill it.
    const qint64 budget = 3 * whole;
    d.SetUndoStorageBudget(budget);
    d.EnableUndo();
    d.WaitForUndoFiles();
    EXPECT_EQ(ToldShortened(), 0);
    // The changes that built the plan were counted before (without snapshots).
    const int base = d.UndoSnapshots().Position();

    // Before change n (snapshot n): the plan written whole.
    std::map<int, QByteArray> before;
    constexpr int kSteps = 40;
    for (int step = 1; step <= kSteps; ++step) {
        before[step] = WholePlan();
        d.SetChangeSuspended(true);
        if (step % 8 == 0) {
            // Every bar changes.
            for (int i = 0; i < Bars().Count(); ++i)
                Bars().GetItem(i)->SetDuration(Bars().GetItem(i)->Duration % 4 + 1);
        } else {
            Bars().GetItem(step * 37 % kBars)->SetDuration(5 + step % 3);
        }
        d.SetChangeSuspended(false);
        d.DocumentChanged();
        d.WaitForUndoFiles();
        SCOPED_TRACE(testing::Message() << "step " << step);
        EXPECT_LE(FolderBytes(d.PrivateUndoFolder()), budget);
        EXPECT_EQ(d.UndoSnapshots().StoredBytes(), FolderBytes(d.PrivateUndoFolder()));
        if (step % 8 != 0) {
            // A one-bar step writes its block of bars, the plan's head and the list of slices.
            EXPECT_LT(d.UndoSnapshots().LastWrittenBytes(), whole / 10);
        }
    }
    EXPECT_EQ(ToldShortened(), 1);

    // The oldest went; every snapshot kept is the plan before its change, exactly.
    const TKX_UndoSnapshots &undo = d.UndoSnapshots();
    int firstKept = 0;
    for (int position = 1; position <= kSteps; ++position) {
        SCOPED_TRACE(testing::Message() << "snapshot " << position);
        if (undo.NameAt(base + position).isEmpty()) {
            EXPECT_EQ(firstKept, 0) << "a gap among the snapshots kept";
            continue;
        }
        if (firstKept == 0)
            firstKept = position;
        EXPECT_EQ(TKX_SnapshotStore::ReadSnapshot(undo.NameAt(base + position)), before[position]);
    }
    ASSERT_GT(firstKept, 1);
    ASSERT_LT(firstKept, kSteps - 1);

    // Undo takes the plan back through every kept step, and no further.
    for (int position = kSteps; position >= firstKept; --position) {
        SCOPED_TRACE(testing::Message() << "undo to " << position);
        ASSERT_EQ(d.Undo(), 0);
        EXPECT_EQ(WholePlan(), before[position]);
        d.WaitForUndoFiles();
        EXPECT_LE(FolderBytes(d.PrivateUndoFolder()), budget + whole);
    }
    const QByteArray oldest = WholePlan();
    EXPECT_EQ(d.Undo(), -2);
    EXPECT_EQ(WholePlan(), oldest);
    // Redo walks forward again.
    ASSERT_EQ(d.Redo(), 0);
    EXPECT_EQ(WholePlan(), before[firstKept + 1]);
    EXPECT_EQ(ToldShortened(), 1);
}

// A crash leaves snapshot files that list their slices: the recovery finds them by their type and
// plan header, a plan opened from one is the plan of that snapshot, and deleting the group takes
// the piece files with it.
TEST_F(UndoStorageBoundTest, SnapshotsLeftByACrashAreRecoveredWhole)
{
    ASSERT_TRUE(m_dir.isValid());
    BuildPlan(300);
    TKX_BarDocument &d = m_document;
    d.SetUndoFolder(m_dir.filePath(QStringLiteral("undo")));
    // The snapshots are named after the plan.
    d.SetFileName(m_dir.filePath(QStringLiteral("Rohbau.kvd")));
    d.EnableUndo();
    const int base = d.UndoSnapshots().Position();
    std::vector<QByteArray> before;
    for (int step = 1; step <= 3; ++step) {
        before.push_back(WholePlan());
        ChangeDuration(*Bars().GetItem(step * 10), 7);
    }
    d.WaitForUndoFiles();
    const QString folder = d.PrivateUndoFolder();
    const QString second = d.UndoSnapshots().NameAt(base + 2);
    ASSERT_TRUE(TKX_SnapshotStore::IsSliceList(second));

    TKX_TempFileList list;
    ASSERT_EQ(list.ScanFolder(QFileInfo(folder).absolutePath()), 1);
    const TKX_TempFileParent &group = *list.GetParent(0);
    EXPECT_EQ(group.Count(), 4);

    // The snapshot is the plan before change 2; a plan opened from it (as the recovery opens
    // it) has that plan's bars.
    EXPECT_EQ(TKX_SnapshotStore::ReadSnapshot(second), before[1]);
    TKX_BarDocument recovered;
    ASSERT_EQ(recovered.LoadFromFile(second), 0);
    const TKX_BarNodeItems &bars = recovered.Layers().GetItem(0)->Bars();
    ASSERT_EQ(bars.Count(), 300);
    std::map<int, int> durations;
    for (int i = 0; i < bars.Count(); ++i)
        durations[bars.GetItem(i)->Row] = bars.GetItem(i)->Duration;
    EXPECT_EQ(durations[11], 7);
    EXPECT_EQ(durations[21], 1);
    recovered.DeleteLockFile();

    list.GetParent(0)->DeleteFiles();
    EXPECT_EQ(FolderBytes(folder), 0);
    EXPECT_FALSE(QFileInfo::exists(folder));
}

// However small the budget, the last change can be undone: the snapshot the next undo reads and
// the pending one stay, only the ones before them go.
TEST_F(UndoStorageBoundTest, TheLastChangeCanBeUndoneWithinAnyBudget)
{
    ASSERT_TRUE(m_dir.isValid());
    BuildPlan(200);
    TKX_BarDocument &d = m_document;
    d.SetUndoFolder(m_dir.filePath(QStringLiteral("undo")));
    d.SetFileName(m_dir.filePath(QStringLiteral("Rohbau.kvd")));
    d.SetUndoStorageBudget(1);
    d.EnableUndo();
    QByteArray beforeLast;
    for (int step = 1; step <= 3; ++step) {
        beforeLast = WholePlan();
        ChangeDuration(*Bars().GetItem(step * 10), 7);
    }
    d.WaitForUndoFiles();
    EXPECT_EQ(ToldShortened(), 1);
    ASSERT_EQ(d.Undo(), 0);
    EXPECT_EQ(WholePlan(), beforeLast);
    EXPECT_EQ(d.Undo(), -2);
    EXPECT_EQ(WholePlan(), beforeLast);
}
