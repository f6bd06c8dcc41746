#include "document/undo/snapshot_store.h"

#include "common/test_support.h"
#include "foundation/background_file_writer.h"
#include "foundation/temp_files.h"
#include "platform/work_pool.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <vector>

// Snapshots are stored slice by slice: a slice is written once, and every snapshot file reads
// back as the slices it was given joined, whatever else was stored or removed since.
class SnapshotStoreTest : public testing::Test
{
protected:
    SnapshotStoreTest() : m_pool(0), m_writer(m_pool), m_store(m_writer) {}

    QString Name(int n) const { return m_dir.filePath(QStringLiteral("Plan.%1").arg(n, 3, 10, QLatin1Char('0'))); }
    // The head as a plan's head ends: with the header section's empty line.
    static QByteArray Head(int n)
    {
        return QByteArray("[System]\r\nType=Brentwick Korvina UNDO Datei\r\nVersion=3.0\r\n\r\n[Projektkopf]\r\nProjekt=") +
               QByteArray::number(n) + "\r\n\r\n";
    }
    static QByteArray Slice(char c, int size) { return QByteArray(size, c); }
    static QByteArray Joined(const QList<QByteArray> &slices)
    {
        QByteArray bytes;
        for (const QByteArray &slice : slices)
            bytes += slice;
        return bytes;
    }
    // Every file of the folder and its size together.
    qint64 FolderBytes() const
    {
        qint64 bytes = 0;
        for (const QFileInfo &file : QDir(m_dir.path()).entryInfoList(QDir::Files))
            bytes += file.size();
        return bytes;
    }
    QStringList PieceFiles() const
    {
        return QDir(m_dir.path()).entryList({QStringLiteral("Plan.slices*")}, QDir::Files, QDir::Name);
    }

    QTemporaryDir m_dir;
    TKX_WorkPool m_pool;
    TKX_BackgroundFileWriter m_writer;
    TKX_SnapshotStore m_store;
};

// A slice of the snapshot before (the same bytes, shared) is not written again: the second
// snapshot writes its new head and its list, and the one slice that changed.
TEST_F(SnapshotStoreTest, ASnapshotWritesOnlyItsNewSlices)
{
    const QList<QByteArray> first{Head(1), Slice('a', 1000), Slice('b', 2000), Slice('c', 3000)};
    m_store.Write(Name(1), first);
    QList<QByteArray> second = first;
    second[0] = Head(2);
    second[2] = Slice('B', 2500);
    m_store.Write(Name(2), second);
    m_writer.Wait();

    const qint64 listBytes = QFileInfo(Name(2)).size();
    EXPECT_EQ(m_store.LastWrittenBytes(), listBytes + 2500);
    EXPECT_LT(listBytes, Head(2).size() + 200);
    EXPECT_EQ(PieceFiles(), QStringList({QStringLiteral("Plan.slices1"), QStringLiteral("Plan.slices2")}));
    EXPECT_EQ(QFileInfo(m_dir.filePath(QStringLiteral("Plan.slices1"))).size(), 6000);
    EXPECT_EQ(QFileInfo(m_dir.filePath(QStringLiteral("Plan.slices2"))).size(), 2500);
    EXPECT_EQ(m_store.StoredBytes(), FolderBytes());

    EXPECT_EQ(TKX_SnapshotStore::ReadSnapshot(Name(1)), Joined(first));
    EXPECT_EQ(TKX_SnapshotStore::ReadSnapshot(Name(2)), Joined(second));
    EXPECT_TRUE(TKX_SnapshotStore::IsSliceList(Name(2)));
    // The file begins as a plan file: the recovery finds it by its type.
    EXPECT_TRUE(TKX_TempFileList::IsUndoSnapshot(Name(2)));
}

// Slices made anew with the same bytes as a stored one (as after an undo, when the plan is read
// anew) are not written again either.
TEST_F(SnapshotStoreTest, ASliceMadeAnewWithStoredBytesIsNotWrittenAgain)
{
    const QList<QByteArray> first{Head(1), Slice('a', 2000), Slice('b', 1000)};
    m_store.Write(Name(1), first);
    m_store.Write(Name(2), {Head(2), first[1], Slice('x', 700)});
    const QList<QByteArray> third{Head(3), QByteArray(2000, 'a'), QByteArray(700, 'x')};
    m_store.Write(Name(3), third);
    m_writer.Wait();
    EXPECT_EQ(m_store.LastWrittenBytes(), QFileInfo(Name(3)).size());
    EXPECT_EQ(TKX_SnapshotStore::ReadSnapshot(Name(3)), Joined(third));
}

// A piece file of which a snapshot uses less than half does not stay for it: the few slices it
// uses are written anew, so that the piece file goes with the older snapshots.
TEST_F(SnapshotStoreTest, APieceFileMostlyUnusedIsNotKeptForAFewSlices)
{
    const QList<QByteArray> first{Head(1), Slice('a', 3000), Slice('b', 100)};
    m_store.Write(Name(1), first);
    const QList<QByteArray> second{Head(2), Slice('A', 3000), first[2]};
    m_store.Write(Name(2), second);
    m_writer.Wait();
    EXPECT_EQ(m_store.LastWrittenBytes(), QFileInfo(Name(2)).size() + 3100);
    m_store.Remove(Name(1));
    m_writer.Wait();
    EXPECT_EQ(PieceFiles(), QStringList({QStringLiteral("Plan.slices2")}));
    EXPECT_EQ(TKX_SnapshotStore::ReadSnapshot(Name(2)), Joined(second));
}

// A piece file goes with the last snapshot that names it, not before; whatever is left on disk
// reads back whole.
TEST_F(SnapshotStoreTest, PiecesGoWithTheLastSnapshotNamingThem)
{
    const QList<QByteArray> first{Head(1), Slice('a', 1000), Slice('b', 2000)};
    QList<QByteArray> second = first;
    second[0] = Head(2);
    second[1] = Slice('A', 1100);
    QList<QByteArray> third = second;
    third[0] = Head(3);
    third[2] = Slice('B', 2100);
    m_store.Write(Name(1), first);
    m_store.Write(Name(2), second);
    m_store.Write(Name(3), third);
    m_store.Remove(Name(1));
    m_writer.Wait();
    // The first piece file still holds the second's 'b' slice.
    EXPECT_EQ(PieceFiles().size(), 3);
    EXPECT_EQ(TKX_SnapshotStore::ReadSnapshot(Name(2)), Joined(second));
    m_store.Remove(Name(2));
    m_writer.Wait();
    EXPECT_EQ(PieceFiles(), QStringList({QStringLiteral("Plan.slices2"), QStringLiteral("Plan.slices3")}));
    EXPECT_EQ(TKX_SnapshotStore::ReadSnapshot(Name(3)), Joined(third));
    EXPECT_EQ(m_store.StoredBytes(), FolderBytes());
    // A snapshot stored again under its name gives up what it named before.
    m_store.Write(Name(3), {Head(4), Slice('z', 10)});
    m_store.RemoveAll();
    m_store.Remove(Name(3));
    m_writer.Wait();
    EXPECT_EQ(FolderBytes(), 0);
}

// What cannot be read whole is not read: a missing piece file, or a list entry pointing outside
// its piece file or its folder.
TEST_F(SnapshotStoreTest, ASnapshotWithoutItsPiecesIsNotRead)
{
    m_store.Write(Name(1), {Head(1), Slice('a', 100)});
    m_writer.Wait();
    const QByteArray list = testsupport::readFileBytes(Name(1));
    struct Case {
        const char *what;
        QByteArray file;
    };
    const QByteArray head = list.left(list.indexOf(TKX_SnapshotStore::kSliceListHeader));
    const QByteArray header = QByteArray(TKX_SnapshotStore::kSliceListHeader) + "\r\n";
    const std::vector<Case> cases{
        {"missing piece file", head + header + "Plan.slices9;0;100\r\n"},
        {"beyond the piece file", head + header + "Plan.slices1;50;100\r\n"},
        {"another folder", head + header + "../Plan.slices1;0;100\r\n"},
        {"no numbers", head + header + "Plan.slices1;x;100\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(testsupport::writeFileBytes(Name(2), c.file));
        EXPECT_TRUE(TKX_SnapshotStore::IsSliceList(Name(2)));
        EXPECT_FALSE(TKX_SnapshotStore::ReadSnapshot(Name(2)).has_value());
    }
    // A plan file is read as it is.
    ASSERT_TRUE(testsupport::writeFileBytes(Name(3), Head(3) + "[Layer0]\r\n"));
    EXPECT_FALSE(TKX_SnapshotStore::IsSliceList(Name(3)));
    EXPECT_EQ(TKX_SnapshotStore::ReadSnapshot(Name(3)), Head(3) + "[Layer0]\r\n");
}
