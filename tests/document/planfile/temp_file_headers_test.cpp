/*
 * Checks what a scan of a folder with undo files attaches to each group it finds: the header of
 * the newest plan, the header of the profile that plan names, and an icon for the profile's type.
 * The fixture keeps profiles in SysData and snapshots in Temp, both inside one temporary folder. A
 * test writes its files first, then scans, and fetches the headers from the group through
 * TKX_TempFilePlanHeaders::Of.
 */
#include "document/planfile/temp_file_headers.h"

#include "common/test_support.h"
#include "document/profiles/profil_types.h"
#include "document/support/undo_snapshot.h"
#include "foundation/text_codec.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

class TempFileHeadersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_list.ProfileFolder = m_dir.filePath(QStringLiteral("SysData"));
        // Has to be set before a scan, which reads the headers through this function.
        m_list.ReadHeaders = &TKX_TempFilePlanHeaders::Read;
    }
    void Write(const QString &name, const QString &text) const
    {
        // A failed ASSERT leaves just this helper; the test itself runs on and fails later at the
        // scan.
        ASSERT_TRUE(testsupport::writeFileBytes(m_dir.filePath(name), EncodeWindows1252(text)));
    }
    int Scan() { return m_list.ScanFolder(m_dir.filePath(QStringLiteral("Temp"))); }

    QTemporaryDir m_dir;
    TKX_TempFileList m_list;
};

} // namespace

TEST_F(TempFileHeadersTest, AGroupCarriesItsNewestPlanHeaderAndItsProfilesHeaderAndIcon)
{
    Write(QStringLiteral("SysData/Eigen.kvf"),
          QStringLiteral("[System]\r\nTyp=PT_SIGE\r\n[Profil]\r\nProfil=Eigenes\r\n"));
    Write(QStringLiteral("Temp/Bau.001"),
          UndoSnapshotText(QStringLiteral("Alter Stand"), QStringLiteral("Eigen.kvf")));
    // A stored path from another computer names the profile in the profile folder.
    Write(QStringLiteral("Temp/Bau.002"),
          UndoSnapshotText(QStringLiteral("Neubau Halle 3"), QStringLiteral("C:\\Fremd\\EIGEN.KVF")));
    // Bau.001 and Bau.002 differ in their extension alone and form one group, whose title must
    // come from 002.
    ASSERT_EQ(Scan(), 1);
    const TKX_TempFileParent &group = *m_list.GetParent(0);
    const TKX_TempFilePlanHeaders *headers = TKX_TempFilePlanHeaders::Of(group);
    ASSERT_NE(headers, nullptr);
    EXPECT_TRUE(headers->HeaderRead);
    EXPECT_EQ(headers->PlanHeader.Title(), QStringLiteral("Neubau Halle 3"));
    EXPECT_DOUBLE_EQ(headers->PlanHeader.StartDate(), 45292);
    EXPECT_DOUBLE_EQ(headers->PlanHeader.EndDate(), 45657);
    EXPECT_EQ(headers->ProfilHeader.ProfilName(), QStringLiteral("Eigenes"));
    EXPECT_EQ(headers->ProfilHeader.ProfilType(), QStringLiteral("PT_SIGE"));
    EXPECT_EQ(group.Icon.size(), QSize(16, 16));
    EXPECT_EQ(group.Icon, ProfilTypeIcon(QStringLiteral("PT_SIGE")));
}

TEST_F(TempFileHeadersTest, AGroupWhosePlanHeaderCannotBeReadKeepsDefaultsAndNoIcon)
{
    // The signature stands in the first bytes, but the file is no plan the header can read.
    Write(QStringLiteral("Temp/Rest.1"),
          QStringLiteral("Type=Brentwick Korvina UNDO Datei\r\nabgeschnitten"));
    // The unreadable file still counts as a group; it merely lacks header data and icon.
    ASSERT_EQ(Scan(), 1);
    const TKX_TempFilePlanHeaders *headers = TKX_TempFilePlanHeaders::Of(*m_list.GetParent(0));
    ASSERT_NE(headers, nullptr);
    EXPECT_FALSE(headers->HeaderRead);
    EXPECT_TRUE(headers->PlanHeader.Title().isEmpty());
    EXPECT_TRUE(headers->ProfilHeader.ProfilType().isEmpty()) << "the profile is not read";
    EXPECT_TRUE(m_list.GetParent(0)->Icon.isNull());
}
