/*
 * Checks how counts stored in the settings are bounded when they are read back: the recent files
 * by the entries present and by their count, the rows of new plans by a fixed range. The tests
 * feed lines straight into the ini object and never call Open.
 */
#include "shell/user_settings.h"

#include <gtest/gtest.h>

TEST(UserSettingsCounts, DamagedCountReadsOnlyTheEntriesThatAreThere)
{
    TKX_UserSettings settings;
    // The empty entry 1 is skipped without ending the list, so entry 2 is still read.
    settings.Ini().LoadFromLines({"[Standard]", "Kalender=D_BW.CAL", "[MRUFiles]", "Count=2000000000",
                                  "0=/plaene/neubau.kvd", "1=", "2=/plaene/umbau.kvd"});
    EXPECT_EQ(settings.RecentFiles(),
              QStringList({QStringLiteral("/plaene/neubau.kvd"), QStringLiteral("/plaene/umbau.kvd")}));
}

TEST(UserSettingsCounts, CountBelowTheEntriesReadsOnlyTheCountedOnes)
{
    TKX_UserSettings settings;
    settings.Ini().LoadFromLines({"[MRUFiles]", "Count=1", "0=/a.kvd", "1=/b.kvd"});
    EXPECT_EQ(settings.RecentFiles(), QStringList({QStringLiteral("/a.kvd")}));
}

TEST(UserSettingsCounts, WrittenListReadsBackInOrder)
{
    TKX_UserSettings settings;
    settings.Ini().LoadFromLines({"[MRUFiles]", "Count=3", "0=/alt1.kvd", "1=/alt2.kvd", "2=/alt3.kvd"});
    const QStringList names = {QStringLiteral("/neu.kvd"), QStringLiteral("/alt1.kvd")};
    settings.WriteRecentFiles(names);
    EXPECT_EQ(settings.RecentFiles(), names);
    // Key 2 of the longer old list has to be gone, not merely hidden behind Count=2.
    EXPECT_EQ(settings.Ini().ToLines(), QStringList({"[MRUFiles]", "Count=2", "0=/neu.kvd", "1=/alt1.kvd"}));
}

TEST(UserSettingsCounts, RowCountOfNewPlansStaysInTheDialogsRange)
{
    // Numbers outside 5 to 50000 go to the nearer limit (50001 gives 50000, -7 gives 5), while
    // text that is no number gives the default 500.
    const struct {
        const char *value;
        int rows;
    } cases[] = {
        {"2000000000", 50000}, {"50001", 50000}, {"800", 800}, {"5", 5}, {"0", 5}, {"-7", 5}, {"x", 500}};
    for (const auto &c : cases) {
        TKX_UserSettings settings;
        settings.Ini().LoadFromLines(
            {"[Grundeinstellungen]", QStringLiteral("AnzahlZeilen=") + QLatin1String(c.value)});
        EXPECT_EQ(settings.Basic().AnzahlZeilen, c.rows) << c.value;
    }
}
