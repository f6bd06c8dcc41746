#include "document/planfile/plan_storage.h"

#include "document/undo/kept_snapshots.h"

#include "../support/link_test_fixture.h"
#include "../support/test_columns.h"
#include "common/test_support.h"
#include "document/planfile/plan_file_reader.h"
#include "document/planfile/plan_writer_test_access.h"
#include "foundation/text_codec.h"
#include "platform/release_later.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <random>

// Undo and redo on the plan's snapshots: a plan is loaded, changed step by step and undone and
// redone, comparing the whole plan as the plan file writes it.
class UndoRedoTest : public LinkFixture
{
protected:
    UndoRedoTest()
    {
        AddTestColumns(m_document, {{"Vorgang", 13}});
        m_document.ComputerName = QStringLiteral("BAU-PC1");
        m_document.SetUndoFolder(m_dir.filePath(QStringLiteral("temp")));
        m_document.SetProjectStart(Day(3, 1));
        m_document.SetProjectEnd(Day(6, 28));
        TKX_BarNode *a = NewBar(Start(3, 4), 3);
        TKX_BarNode *b = NewBar(Start(3, 11), 2);
        a->SetActivityText(QStringLiteral("Erdarbeiten"));
        Settled(a, b);
        m_document.Recalculate(true);
        const QString path = m_dir.filePath(QStringLiteral("Plan.kvd"));
        EXPECT_EQ(m_document.SaveToFile(path), TKX_SaveResult::Saved);
        EXPECT_EQ(m_document.LoadFromFile(path), lrLoaded);
        m_rows = 2;
    }

    QString Text() { return JoinCrLf(WritePlan(m_document)); }

    // One change of the plan chosen by the generator, announced once, as a command announces it.
    void RandomChange(std::mt19937 &random)
    {
        m_document.SetChangeSuspended(true);
        TKX_BarNodeItems &bars = Bars();
        const auto pick = [&]() { return bars.GetItem(int(random() % unsigned(bars.Count()))); };
        switch (bars.Count() < 2 ? 0 : random() % 5) {
        case 0:
            NewBar(Start(3, 4 + int(random() % 40)), 1 + int(random() % 5));
            break;
        case 1:
            pick()->SetDuration(1 + int(random() % 8));
            break;
        case 2:
            pick()->SetActivityText(QStringLiteral("Vorgang %1").arg(random() % 1000));
            break;
        case 3:
            bars.DeleteBar(pick());
            break;
        default: {
            TKX_BarNode *from = pick();
            TKX_BarNode *to = pick();
            if (from != to && from->OutLinks.empty() && to->InLinks.empty())
                Settled(from, to);
            break;
        }
        }
        m_document.SetChangeSuspended(false);
        m_document.DocumentChanged();
    }

    QTemporaryDir m_dir{QDir::tempPath() + QStringLiteral("/undo-XXXXXX")};
};

// With the latest snapshots kept in memory (all of them, or only the last few), or every one
// read from its file.
TEST_F(UndoRedoTest, AnySequenceOfChangesUndoesStepByStepAndRedoesBack)
{
    const qsizetype snapshot = TKX_PlanFileWriter(m_document)
                                   .WritePlanBytes(QString::fromLatin1(TKX_PlanStorage::kUndoType), false)
                                   .size();
    for (const auto &[budget, seed] :
         {std::pair{TKX_KeptSnapshots::kBudgetBytes, 1u}, {qsizetype(0), 7u}, {snapshot * 3, 42u}}) {
        SCOPED_TRACE(testing::Message() << "kept bytes " << budget << ", seed " << seed);
        m_document.SetKeptSnapshotBudget(budget);
        std::mt19937 random(seed);
        while (m_document.Undo() == 0) {
        }
        std::vector<QString> states{Text()};
        const int start = m_document.UndoPosition();
        for (int i = 0; i < 12; ++i) {
            RandomChange(random);
            states.push_back(Text());
        }
        EXPECT_EQ(m_document.UndoPosition(), start + 12);
        for (int i = 11; i >= 0; --i) {
            ASSERT_EQ(m_document.Undo(), lrLoaded);
            ASSERT_EQ(Text(), states[size_t(i)]) << "after undoing change " << i + 1;
        }
        EXPECT_EQ(m_document.RedoCount(), 12);
        for (int i = 1; i <= 12; ++i) {
            ASSERT_EQ(m_document.Redo(), lrLoaded);
            ASSERT_EQ(Text(), states[size_t(i)]) << "after redoing change " << i;
        }
        EXPECT_EQ(m_document.Redo(), -2);
        EXPECT_EQ(Text(), states.back());
    }
}

// The snapshot of a recent change is read from memory: its file may be gone (or not written yet).
// Without memory for it, undo needs the file and changes nothing when it is missing.
TEST_F(UndoRedoTest, UndoOfARecentChangeReadsTheKeptBytesInPlaceOfTheFile)
{
    for (const qsizetype budget : {TKX_KeptSnapshots::kBudgetBytes, qsizetype(0)}) {
        SCOPED_TRACE(testing::Message() << "kept bytes " << budget);
        m_document.SetKeptSnapshotBudget(budget);
        Bars().GetItem(0)->SetDuration(5);
        m_document.DocumentChanged();
        const QString five = Text();
        Bars().GetItem(0)->SetDuration(7);
        m_document.DocumentChanged();
        const QString seven = Text();
        m_document.WaitForUndoFiles();
        const int position = m_document.UndoPosition();
        ASSERT_TRUE(QFile::remove(m_document.UndoFiles().at(position - 1)));
        if (budget == 0) {
            EXPECT_EQ(m_document.Undo(), -2);
            EXPECT_EQ(Text(), seven);
            EXPECT_EQ(m_document.UndoPosition(), position);
            continue;
        }
        ASSERT_EQ(m_document.Undo(), lrLoaded);
        EXPECT_EQ(Text(), five);
        ASSERT_EQ(m_document.Redo(), lrLoaded);
        EXPECT_EQ(Text(), seven);
    }
}

TEST_F(UndoRedoTest, UndoAfterUndoneChangesBranchesOff)
{
    const QString loaded = Text();
    Bars().GetItem(0)->SetDuration(5);
    m_document.DocumentChanged();
    const QString five = Text();
    Bars().GetItem(0)->SetDuration(7);
    m_document.DocumentChanged();
    ASSERT_EQ(m_document.Undo(), 0);
    EXPECT_EQ(Text(), five);
    // A new change after an undo drops the redo and is undone to the state before it.
    Bars().GetItem(1)->SetActivityText(QStringLiteral("neu"));
    m_document.DocumentChanged();
    EXPECT_EQ(m_document.RedoCount(), 0);
    EXPECT_EQ(m_document.Redo(), -2);
    ASSERT_EQ(m_document.Undo(), 0);
    EXPECT_EQ(Text(), five);
    ASSERT_EQ(m_document.Undo(), 0);
    EXPECT_EQ(Text(), loaded);
    EXPECT_EQ(m_document.Undo(), -2);
    EXPECT_EQ(Text(), loaded);
}

TEST_F(UndoRedoTest, DiscardingTheStepsAfterAMarkKeepsTheMarkedStateForUndo)
{
    const QString loaded = Text();
    Bars().GetItem(0)->SetDuration(5);
    m_document.DocumentChanged();
    const QString marked = Text();
    m_document.MarkUndoPosition();
    // A dialog changes the plan twice, is cancelled and puts the bars back without a change
    // of its own.
    Bars().GetItem(0)->SetDuration(7);
    m_document.DocumentChanged();
    Bars().GetItem(0)->SetDuration(9);
    m_document.DocumentChanged();
    m_document.SetChangeSuspended(true);
    Bars().GetItem(0)->SetDuration(5);
    m_document.SetChangeSuspended(false);
    ASSERT_EQ(Text(), marked);
    m_document.DiscardUndoBeyondSaved();
    EXPECT_EQ(m_document.UndoPosition(), 1);
    EXPECT_EQ(m_document.RedoCount(), 0);
    EXPECT_EQ(m_document.Redo(), -2);
    // The next change undoes to the marked state, and the one before it to the loaded plan.
    Bars().GetItem(1)->SetDuration(4);
    m_document.DocumentChanged();
    ASSERT_EQ(m_document.Undo(), 0);
    EXPECT_EQ(Text(), marked);
    ASSERT_EQ(m_document.Undo(), 0);
    EXPECT_EQ(Text(), loaded);
}

TEST_F(UndoRedoTest, UndoWithoutChangesAndTheFirstUndo)
{
    const QString loaded = Text();
    EXPECT_EQ(m_document.Undo(), -2);
    EXPECT_EQ(m_document.UndoPosition(), 0);
    Bars().GetItem(0)->SetDuration(4);
    m_document.DocumentChanged();
    const QString changed = Text();
    ASSERT_EQ(m_document.UndoPosition(), 1);
    ASSERT_EQ(m_document.Undo(), 0);
    EXPECT_EQ(m_document.UndoPosition(), 0);
    EXPECT_EQ(m_document.RedoCount(), 1);
    EXPECT_EQ(Text(), loaded);
    EXPECT_EQ(m_document.FileName(), m_dir.filePath(QStringLiteral("Plan.kvd")));
    EXPECT_TRUE(m_document.IsModified());
    ASSERT_EQ(m_document.Redo(), 0);
    EXPECT_EQ(Text(), changed);
    EXPECT_EQ(m_document.RedoCount(), 0);
}

TEST_F(UndoRedoTest, SnapshotsLieInAPrivateFolderOfEachDocumentThatGoesWithIt)
{
    const QString folder = m_document.PrivateUndoFolder();
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_TRUE(folder.startsWith(m_dir.filePath(QStringLiteral("temp/"))));
    const auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther |
                        QFile::ExeOther;
    EXPECT_FALSE(QFileInfo(folder).permissions() & others);
    EXPECT_EQ(QFileInfo(folder).permissions() & (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    Bars().GetItem(0)->SetDuration(4);
    m_document.DocumentChanged();
    m_document.WaitForUndoFiles();
    EXPECT_TRUE(QFileInfo(m_document.UndoFiles().at(0)).path() == folder);
    EXPECT_TRUE(testsupport::readFileBytes(m_document.UndoFiles().at(0)).contains("Type=Brentwick Korvina UNDO Datei\r\n"));

    QString otherFolder;
    {
        TKX_BarDocument other;
        other.SetUndoFolder(m_dir.filePath(QStringLiteral("temp")));
        other.EnableUndo();
        otherFolder = other.PrivateUndoFolder();
        EXPECT_NE(otherFolder, folder);
        EXPECT_TRUE(QFileInfo::exists(otherFolder));
    }
    // The folder goes once the closed plan's snapshots are done with the disk, on a pool thread.
    TKX_ReleaseLater::Wait();
    EXPECT_FALSE(QFileInfo::exists(otherFolder));
}

// The first snapshot after a load is the file just read, under the snapshot's type: the plan is
// not written anew for it, and the first undo returns exactly to the state after the load.
TEST_F(UndoRedoTest, TheLoadedFileIsTheFirstSnapshot)
{
    const QString path = m_dir.filePath(QStringLiteral("Plan.kvd"));
    const QString loaded = Text();
    m_document.WaitForUndoFiles();
    ASSERT_EQ(m_document.UndoFiles().size(), 1);
    QByteArray expected = testsupport::readFileBytes(path);
    expected.replace("Type=Brentwick Korvina\r\n", "Type=Brentwick Korvina UNDO Datei\r\n");
    EXPECT_EQ(testsupport::readFileBytes(m_document.UndoFiles().at(0)), expected);

    Bars().GetItem(0)->SetDuration(6);
    m_document.DocumentChanged();
    ASSERT_EQ(m_document.Undo(), lrLoaded);
    EXPECT_EQ(Text(), loaded);
}

// Saving over the file just loaded, before the first change, does not change what the first
// undo goes back to.
TEST_F(UndoRedoTest, SavingOverTheLoadedFileKeepsTheLoadedStateForUndo)
{
    const QString loaded = Text();
    Bars().GetItem(1)->SetActivityText(QStringLiteral("gespeichert"));
    ASSERT_EQ(m_document.SaveToFile(m_dir.filePath(QStringLiteral("Plan.kvd"))), TKX_SaveResult::Saved);
    m_document.DocumentChanged();
    ASSERT_EQ(m_document.Undo(), lrLoaded);
    EXPECT_EQ(Text(), loaded);
}

// A plan of an older version is no snapshot as it stands: its first snapshot is written in 3.0
// like every other.
TEST_F(UndoRedoTest, APlanOfVersion20GetsItsFirstSnapshotWritten)
{
    const QString path = m_dir.filePath(QStringLiteral("Alt.kvd"));
    m_document.SaveAs20 = true;
    ASSERT_EQ(m_document.SaveToFile(path), TKX_SaveResult::Saved);
    m_document.SaveAs20 = false;
    ASSERT_TRUE(testsupport::readFileBytes(path).contains("Version=2.0\r\n"));
    ASSERT_EQ(m_document.LoadFromFile(path), lrLoaded);
    const QString loaded = Text();
    m_document.WaitForUndoFiles();
    const QByteArray first = testsupport::readFileBytes(m_document.UndoFiles().at(0));
    EXPECT_TRUE(first.startsWith("[System]\r\nType=Brentwick Korvina UNDO Datei\r\nVersion=3.0\r\n"));

    Bars().GetItem(0)->SetDuration(6);
    m_document.DocumentChanged();
    ASSERT_EQ(m_document.Undo(), lrLoaded);
    EXPECT_EQ(Text(), loaded);
}

// Undo keeps the plan as it stands for Redo. When nothing changed since the last announced
// change, the snapshot taken then is that plan and is not encoded again; a change under a muted
// notification is encoded, so that Redo brings it back too.
TEST_F(UndoRedoTest, UndoEncodesThePlanOnlyWhenItChangedSinceTheLastSnapshot)
{
    int encoded = 0;
    m_document.SetSnapshotEncoder([&encoded](TKX_BarDocument &document) {
        ++encoded;
        return EncodeWindows1252Lines(
            WritePlan(document, QString::fromLatin1(TKX_PlanStorage::kUndoType), false));
    });
    ASSERT_EQ(encoded, 1);
    Bars().GetItem(0)->SetDuration(6);
    m_document.DocumentChanged();
    EXPECT_EQ(encoded, 2);
    const QString six = Text();
    ASSERT_EQ(m_document.Undo(), lrLoaded);
    EXPECT_EQ(encoded, 2);
    ASSERT_EQ(m_document.Redo(), lrLoaded);
    EXPECT_EQ(Text(), six);

    m_document.SetChangeSuspended(true);
    Bars().GetItem(1)->SetDuration(4);
    m_document.DocumentChanged();
    m_document.SetChangeSuspended(false);
    const QString muted = Text();
    ASSERT_EQ(m_document.Undo(), lrLoaded);
    EXPECT_EQ(encoded, 3);
    ASSERT_EQ(m_document.Redo(), lrLoaded);
    EXPECT_EQ(Text(), muted);
}

// The time of a layer's last edit is set before the edit's snapshot is kept, so that redoing the
// edit brings back its own time, not the one of the edit before it.
TEST_F(UndoRedoTest, RedoBringsBackTheTimeOfTheEditItRedoes)
{
    m_clock.Set(45700.25);
    Bars().GetItem(0)->SetDuration(5);
    m_document.DocumentChanged();
    EXPECT_EQ(Layer().LastEditDate, 45700.25);
    m_clock.Set(45701.5);
    Bars().GetItem(0)->SetDuration(7);
    m_document.DocumentChanged();
    EXPECT_EQ(Layer().LastEditDate, 45701.5);
    const QString seven = Text();
    ASSERT_EQ(m_document.Undo(), lrLoaded);
    EXPECT_EQ(Layer().LastEditDate, 45700.25);
    ASSERT_EQ(m_document.Redo(), lrLoaded);
    EXPECT_EQ(Layer().LastEditDate, 45701.5);
    EXPECT_EQ(Text().toStdString(), seven.toStdString());
}
