/*
 * Loads the style and filter files from the SysData folder of the program data and checks the
 * entries they are expected to hold. Changing those files means changing the counts, captions and
 * positions here.
 */
#include "document/styles/filter_file_list.h"
#include "document/styles/group_list.h"
#include "document/styles/style_list.h"
#include "common/test_support.h"

#include <QDir>

#include <gtest/gtest.h>

namespace
{

QString SysData()
{
    return QDir(testsupport::programDataDir()).filePath(QStringLiteral("SysData"));
}

TEST(DefaultSideFilesTest, ShippedStyleFileHoldsTwoGroupsOfStyles)
{
    TKX_GroupList groups;
    groups.Folder = SysData();
    // This first load gives the groups; the styles are read in a second step, by calling
    // LoadFromFile on each group with the same folder.
    groups.LoadFromFile();
    ASSERT_EQ(groups.Count(), 2);
    EXPECT_EQ(groups.GetGroup(0)->Caption, QStringLiteral("000 Standard"));
    TKX_StyleList &standard = *groups.GetGroup(0);
    standard.LoadFromFile(SysData());
    ASSERT_EQ(standard.Count(), 4);
    EXPECT_EQ(standard.GetStyle(3)->Caption, QStringLiteral("004 Außenanlagen"));
    // A column value is one text of the form name=value, so the comparison covers both parts.
    EXPECT_EQ(standard.GetStyle(3)->ColumnValues.value(0), QStringLiteral("Bemerkung=Außenanlagen"));
    EXPECT_EQ(standard.GetStyle(3)->ColumnValues.size(), 11);
    TKX_StyleList &milestones = *groups.GetGroup(1);
    milestones.LoadFromFile(SysData());
    ASSERT_EQ(milestones.Count(), 2);
    EXPECT_TRUE(milestones.GetStyle(0)->Milestone());
    EXPECT_TRUE(milestones.GetStyle(1)->FixedMilestone());
    EXPECT_NE(milestones.GetStyle(0)->SerialNr, milestones.GetStyle(1)->SerialNr);
}

TEST(DefaultSideFilesTest, ShippedFilterFileHoldsFiltersOfTheStandardProfile)
{
    TKX_FilterFileList filters;
    filters.Path = QDir(SysData()).filePath(QStringLiteral("BRENT.FLT"));
    filters.LoadFromFile();
    // An assertion rather than an expectation, because the lines below index into the list and
    // must not run when entries are missing.
    ASSERT_EQ(filters.Count(), 2);
    EXPECT_EQ(filters.GetItem(0)->Name, QStringLiteral("Nicht erledigt"));
    EXPECT_EQ(filters.GetItem(0)->GetField(0)->Spalte, QStringLiteral("Erledigt %"));
    EXPECT_EQ(filters.GetItem(0)->GetField(0)->Bedingung, foLess);
    EXPECT_EQ(filters.GetItem(1)->GetVarFieldCount(), 1);
}

} // namespace
