/*
 * Checks the locale settings in force throughout the program: German by default and replaced while
 * a scope object lives. LocaleSettings returns a reference to the settings of the newest living
 * scope, also when called from other threads.
 */
#include "foundation/locale_settings.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

TEST(LocaleSettings, GermanDefaults)
{
    const TKX_LocaleSettings &s = LocaleSettings();
    EXPECT_EQ(s.ShortDateFormat, QStringLiteral("dd.mm.yyyy"));
    EXPECT_EQ(s.DecimalSeparator, u',');
    EXPECT_EQ(s.ThousandSeparator, u'.');
    EXPECT_EQ(s.TimeSeparator, u':');
    EXPECT_EQ(s.DateSeparator, u'.');
    // Day names start with Sunday at index 0 and month names with January, so index 2 is March.
    EXPECT_EQ(s.LongDayNames[0], QStringLiteral("Sonntag"));
    EXPECT_EQ(s.LongMonthNames[2], QString::fromUtf8("März"));
}

TEST(LocaleSettings, ScopeRestoresThePreviousSettings)
{
    {
        TKX_LocaleSettingsScope scope(TKX_LocaleSettings::EnglishUS());
        EXPECT_EQ(LocaleSettings().DecimalSeparator, u'.');
        // Comparing addresses shows that the scope's own object is handed out, not a copy, so a
        // reference taken here should not be kept beyond the scope.
        EXPECT_EQ(&LocaleSettings(), &scope.Settings());
    }
    EXPECT_EQ(LocaleSettings().DecimalSeparator, u',');
    EXPECT_EQ(LocaleSettings().ShortDateFormat, QStringLiteral("dd.mm.yyyy"));
}

// A scope that ends before a newer one leaves the newer one's settings in force; once both have
// ended the defaults are back.
TEST(LocaleSettings, ScopesEndingOutOfOrderLeaveTheNewestInForce)
{
    // dotted shares the decimal point with EnglishUS but keeps dd.mm.yyyy, so the date format
    // tells which of the two is in force.
    TKX_LocaleSettings dotted;
    dotted.DecimalSeparator = u'.';
    auto older = std::make_unique<TKX_LocaleSettingsScope>(TKX_LocaleSettings::EnglishUS());
    {
        TKX_LocaleSettingsScope newer(dotted);
        // Simply putting back what was in force before older would bring the defaults back here,
        // while newer still lives.
        older.reset();
        EXPECT_EQ(&LocaleSettings(), &newer.Settings());
        EXPECT_EQ(LocaleSettings().ShortDateFormat, QStringLiteral("dd.mm.yyyy"));
    }
    EXPECT_EQ(LocaleSettings().DecimalSeparator, u',');
    EXPECT_EQ(LocaleSettings().ShortDateFormat, QStringLiteral("dd.mm.yyyy"));
}

// Threads read the settings in force while the main thread keeps them.
TEST(LocaleSettings, EveryThreadSeesTheSettingsInForce)
{
    TKX_LocaleSettingsScope scope(TKX_LocaleSettings::EnglishUS());
    // The vector has its full size before the first thread starts: each thread writes through a
    // reference to its own element, so there must be no reallocation, and the texts are read only
    // after the joins.
    std::vector<QString> seen(4);
    std::vector<std::thread> threads;
    for (QString &text : seen)
        threads.emplace_back([&text] { text = LocaleSettings().ShortDateFormat + LocaleSettings().DecimalSeparator; });
    for (std::thread &thread : threads)
        thread.join();
    for (const QString &text : seen)
        EXPECT_EQ(text, QStringLiteral("M/d/yyyy."));
}
