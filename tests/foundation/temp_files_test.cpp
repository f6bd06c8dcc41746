/*
 * Writes small files into a temporary folder and lets the list sort out which of them are undo
 * snapshots. A file needs both a numeric extension and the signature in its first bytes to be
 * taken. Scanning groups the snapshots by folder and base name, an optional reader then describes
 * each group, and a rescan goes through the remembered folders again. Deleting works on the group
 * found earlier but looks at the file contents once more.
 */
#include "foundation/temp_files.h"

#include "common/test_support.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

// The two contents differ just in the end of the Type line, so a check that compared no more than
// its beginning would take a plan for a snapshot.
const QByteArray kSnapshot = "[System]\r\nType=Brentwick Korvina UNDO Datei\r\nVersion=3.0\r\n";
const QByteArray kPlan = "[System]\r\nType=Brentwick Korvina\r\nVersion=3.0\r\n";

class TempFilesTest : public ::testing::Test
{
protected:
    // ASSERT leaves this function but not the test that called it. The name may contain a
    // subfolder, as in the test of the documents' own folders.
    void Write(const QString &name, const QByteArray &bytes) const
    {
        ASSERT_TRUE(testsupport::writeFileBytes(m_dir.filePath(name), bytes));
    }
    QStringList ItemNames(const TKX_TempFileParent &group) const
    {
        QStringList names;
        for (int i = 0; i < group.Count(); ++i)
            names << group.GetItem(i)->FileName;
        return names;
    }
    QTemporaryDir m_dir;
};

} // namespace

// One group remains out of nine files. The others fail by a plan's signature, an extension that is
// not purely digits, foreign content, or a signature that stands too far back or behind a zero
// byte.
TEST_F(TempFilesTest, GroupsTheSnapshotsOfEachPlanThatCarryTheSignature)
{
    Write(QStringLiteral("Plan.1"), kSnapshot);
    Write(QStringLiteral("Plan.2"), kSnapshot);
    // Sorted as text, Plan.10 would come before Plan.2, so this file shows that the extensions are
    // compared as numbers.
    Write(QStringLiteral("Plan.10"), kSnapshot);
    Write(QStringLiteral("Other.3"), kPlan);
    Write(QStringLiteral("Plan.bak"), kSnapshot);
    Write(QStringLiteral("Plan.12a"), kSnapshot);
    Write(QStringLiteral("plan.4"), "fremde Datei mit gleichem Namen");
    Write(QStringLiteral("Leer.1"), QByteArray(300, 'x') + kSnapshot); // signature beyond 257 bytes
    // The explicit length of 11 is needed to keep the zero byte; without it the array would end
    // just before that byte.
    Write(QStringLiteral("Null.1"), QByteArray("[System]\r\n\0", 11) + kSnapshot); // behind a zero byte

    TKX_TempFileList list;
    ASSERT_EQ(list.ScanFolder(m_dir.path()), 1);
    // The path went in without a slash at the end, and the list adds one.
    EXPECT_EQ(list.Folder(), m_dir.path() + QLatin1Char('/'));
    const TKX_TempFileParent *group = list.GetParent(0);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->BaseName(), QStringLiteral("Plan"));
    // In the order of their numbers; the stranger of the same name is no item.
    EXPECT_EQ(ItemNames(*group), (QStringList{QStringLiteral("Plan.1"), QStringLiteral("Plan.2"), QStringLiteral("Plan.10")}));
    EXPECT_EQ(group->LastFilePath(), m_dir.filePath(QStringLiteral("Plan.10")));
    EXPECT_EQ(group->GetItem(0)->Size, kSnapshot.size());
    EXPECT_GT(group->GetItem(0)->Date, 0);
    EXPECT_EQ(list.GetParent(1), nullptr);
}

TEST_F(TempFilesTest, TheOwnersReaderDescribesEachGroupFromItsNewestSnapshot)
{
    // The reader stands in for the plan and profile headers, which lie above this library.
    struct Read : TKX_TempFileHeaders {
        QString file;
        QString profileFolder;
    };
    Write(QStringLiteral("Bau.001"), kSnapshot);
    Write(QStringLiteral("Bau.002"), kSnapshot);
    Write(QStringLiteral("Dach.7"), kSnapshot);
    TKX_TempFileList list;
    // Set before scanning, because the reader fetches it through the group's list while the scan
    // is running.
    list.ProfileFolder = QStringLiteral("/profile/");
    ASSERT_EQ(list.ScanFolder(m_dir.path()), 2);
    EXPECT_EQ(list.GetParent(0)->Headers(), nullptr) << "no reader: no headers";
    EXPECT_TRUE(list.GetParent(0)->Icon.isNull());

    QStringList calls;
    // Called with the group already filled, so LastFilePath gives the snapshot with the highest
    // number: Bau.002 and not Bau.001.
    list.ReadHeaders = [&calls](TKX_TempFileParent &group) {
        auto read = std::make_unique<Read>();
        read->file = QFileInfo(group.LastFilePath()).fileName();
        read->profileFolder = group.List()->ProfileFolder;
        // Must come before SetHeaders, since the pointer is empty once it has been moved into the
        // group.
        calls << read->file;
        group.SetHeaders(std::move(read));
        group.Icon = QImage(16, 16, QImage::Format_ARGB32);
    };
    // The first scan ran without a reader, so the folder has to be read again before the groups
    // get headers and icons.
    ASSERT_EQ(list.Rescan(), 2);
    EXPECT_EQ(calls, (QStringList{QStringLiteral("Bau.002"), QStringLiteral("Dach.7")})) << "once per group";
    // The cast is valid because the reader above stores nothing but Read objects.
    const auto *read = static_cast<const Read *>(list.GetParent(0)->Headers());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->file, QStringLiteral("Bau.002"));
    EXPECT_EQ(read->profileFolder, QStringLiteral("/profile/"));
    EXPECT_EQ(list.GetParent(1)->Icon.size(), QSize(16, 16));
}

// Between scan and deletion a file may have been replaced, so the signature is checked again for
// each file. The plan itself, Bau.kvd, was never part of the group.
TEST_F(TempFilesTest, DeletingAGroupDeletesOnlyFilesThatStillCarryTheSignature)
{
    Write(QStringLiteral("Bau.001"), kSnapshot);
    Write(QStringLiteral("Bau.002"), kSnapshot);
    Write(QStringLiteral("Bau.kvd"), kPlan);
    TKX_TempFileList list;
    ASSERT_EQ(list.ScanFolder(m_dir.path()), 1);
    // Replaced by something else after the scan: kept.
    Write(QStringLiteral("Bau.002"), "neue Daten");
    list.GetParent(0)->DeleteFiles();
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(QStringLiteral("Bau.001"))));
    EXPECT_TRUE(QFileInfo::exists(m_dir.filePath(QStringLiteral("Bau.002"))));
    EXPECT_TRUE(QFileInfo::exists(m_dir.filePath(QStringLiteral("Bau.kvd"))));
    // Bau.002 still exists but has lost its signature, so no group is left.
    EXPECT_EQ(list.Rescan(), 0);
}

// The scan covers the folder itself and subfolders named like korvina-undo-abc123, but not
// "anderes". Equal base names in different folders stay apart: Rohbau gives one group with 1 file
// and another with 2.
TEST_F(TempFilesTest, FindsTheSnapshotsInTheDocumentsOwnFolders)
{
    Write(QStringLiteral("korvina-undo-abc123/Rohbau.001"), kSnapshot);
    Write(QStringLiteral("korvina-undo-abc123/Rohbau.002"), kSnapshot);
    Write(QStringLiteral("anderes/Rohbau.001"), kSnapshot);
    Write(QStringLiteral("Rohbau.005"), kSnapshot);
    TKX_TempFileList list;
    ASSERT_EQ(list.ScanFolder(m_dir.path()), 2);
    EXPECT_EQ(list.GetParent(0)->Count(), 1);
    EXPECT_EQ(list.GetParent(1)->Count(), 2);
    EXPECT_EQ(list.GetParent(1)->Folder(), m_dir.filePath(QStringLiteral("korvina-undo-abc123")));
    list.GetParent(1)->DeleteFiles();
    // With its last snapshot gone, the document's own folder is removed too.
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(QStringLiteral("korvina-undo-abc123"))));
}

// The extension must consist of digits and have at least one; the length is free, so "1000" passes
// while "-1" fails on its sign.
TEST_F(TempFilesTest, SignatureAndExtensionRules)
{
    const struct {
        const char *suffix;
        bool snapshot;
    } cases[] = {{"1", true}, {"001", true}, {"1000", true}, {"", false}, {"12a", false}, {"bak", false}, {"-1", false}};
    for (const auto &c : cases)
        EXPECT_EQ(TKX_TempFileList::IsSnapshotExtension(QString::fromLatin1(c.suffix)), c.snapshot) << c.suffix;
    // Case does not matter for the signature, and the file may end right behind it, without a line
    // break or a version. A file that does not exist is simply no snapshot.
    Write(QStringLiteral("klein.1"), "[system]\r\ntype=brentwick korvina undo datei");
    EXPECT_TRUE(TKX_TempFileList::IsUndoSnapshot(m_dir.filePath(QStringLiteral("klein.1"))));
    EXPECT_FALSE(TKX_TempFileList::IsUndoSnapshot(m_dir.filePath(QStringLiteral("fehlt.1"))));
}

// Groups follow the order of the folders given, so Bau comes before Dach. The list remembers both
// folders: after Keller.001 is added, a rescan finds Bau, Keller and Dach.
TEST_F(TempFilesTest, SeveralFoldersMakeOneListAndARescanReadsThemAllAgain)
{
    QTemporaryDir other;
    ASSERT_TRUE(other.isValid());
    Write(QStringLiteral("Bau.001"), kSnapshot);
    QDir(other.path()).mkpath(QStringLiteral("korvina-undo-x1"));
    // Written by hand, since Write reaches just the fixture's own folder.
    QFile dach(other.filePath(QStringLiteral("korvina-undo-x1/Dach.001")));
    ASSERT_TRUE(dach.open(QIODevice::WriteOnly));
    dach.write(kSnapshot);
    // Closing flushes the buffered bytes, so the scan finds the signature on disk.
    dach.close();
    TKX_TempFileList list;
    ASSERT_EQ(list.ScanFolders({m_dir.path(), other.path()}), 2);
    EXPECT_EQ(list.GetParent(0)->BaseName(), QStringLiteral("Bau"));
    EXPECT_EQ(list.GetParent(1)->BaseName(), QStringLiteral("Dach"));
    Write(QStringLiteral("Keller.001"), kSnapshot);
    EXPECT_EQ(list.Rescan(), 3);
}
