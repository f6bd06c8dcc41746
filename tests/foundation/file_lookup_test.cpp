/*
 * Checks that stored paths with either kind of slash are split into parts and matched to real
 * files regardless of case, with an empty result for no match.
 */
#include "foundation/file_lookup.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "common/test_support.h"

TEST(FileLookup, SplitsBothSeparators)
{
    // Doubled separators yield no empty part.
    EXPECT_EQ(SplitStoredPath(QStringLiteral("C:\\Plans/sub\\\\x.kvd")), (QStringList{"C:", "Plans", "sub", "x.kvd"}));
    EXPECT_EQ(StoredFileName(QStringLiteral("..\\Kalender\\D_BW.CAL")), QStringLiteral("D_BW.CAL"));
}

TEST(FileLookup, FindsFilesWhateverTheirCase)
{
    QTemporaryDir dir;
    ASSERT_TRUE(testsupport::writeFileBytes(dir.filePath("Kalender/d_bw.cal"), "x"));
    // The result carries the spelling found on disk, not the requested one.
    EXPECT_EQ(FindInFolder(dir.filePath("Kalender"), "D_BW.CAL"), dir.filePath("Kalender/d_bw.cal"));
    EXPECT_EQ(ResolveStoredPath("KALENDER\\D_bw.Cal", dir.path()), dir.filePath("Kalender/d_bw.cal"));
    EXPECT_TRUE(ResolveStoredPath("Kalender\\none.cal", dir.path()).isEmpty());
    EXPECT_TRUE(FindInFolder(dir.path(), "").isEmpty());
}
