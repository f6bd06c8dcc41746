#include "foundation/locale_settings.h"

#include <gtest/gtest.h>

TEST(LocaleSettings, GermanDefaults)
{
    const TKX_LocaleSettings &s = LocaleSettings();
    EXPECT_EQ(s.ShortDateFormat, QStringLiteral("dd.mm.yyyy"));
    EXPECT_EQ(s.DecimalSeparator, u',');
    EXPECT_EQ(s.ThousandSeparator, u'.');
    EXPECT_EQ(s.TimeSeparator, u':');
    EXPECT_EQ(s.DateSeparator, u'.');
    EXPECT_EQ(s.LongDayNames[0], QStringLiteral("Sonntag"));
    EXPECT_EQ(s.LongMonthNames[2], QString::fromUtf8("März"));
}

TEST(LocaleSettings, ScopeRestoresThePreviousSettings)
{
    {
        TKX_LocaleSettingsScope scope(TKX_LocaleSettings::EnglishUS());
        EXPECT_EQ(LocaleSettings().DecimalSeparator, u'.');
        LocaleSettings().ShortDateFormat = QStringLiteral("x");
    }
    EXPECT_EQ(LocaleSettings().DecimalSeparator, u',');
    EXPECT_EQ(LocaleSettings().ShortDateFormat, QStringLiteral("dd.mm.yyyy"));
}
