#include "document/styles/group_list.h"
#include "document/styles/style_list.h"
#include "foundation/clock.h"
#include "foundation/ini_file.h"
#include "foundation/prompt.h"

#include <gtest/gtest.h>

// A damaged count in the style file must not make styles or groups the file does not hold:
// every loop over numbered keys ends with the keys the section has.
namespace
{

class StyleCountTest : public ::testing::Test
{
protected:
    TKX_ScriptedPrompt m_prompt;
    TKX_PromptScope m_promptScope{&m_prompt};
    TKX_FixedClock m_clock{45000.5};
    TKX_ClockScope m_clockScope{&m_clock};
};

} // namespace

TEST_F(StyleCountTest, HugeStyleCountReadsNoMoreStylesThanTheSectionHasLines)
{
    TKX_IniFile ini;
    ini.LoadFromLines(
        {"[000 Standard]", "STYLESCOUNT=300000", "CAPTION0=Rohbau", "COLOR0=255", "CAPTION1=Ausbau"});
    TKX_StyleList styles;
    styles.Caption = QStringLiteral("000 Standard");
    styles.ReadFrom(ini);
    ASSERT_LE(styles.Count(), 4);
    ASSERT_GE(styles.Count(), 2);
    EXPECT_EQ(styles.GetStyle(0)->Caption, QStringLiteral("Rohbau"));
    EXPECT_EQ(styles.GetStyle(0)->Color(), 255);
    EXPECT_EQ(styles.GetStyle(1)->Caption, QStringLiteral("Ausbau"));
}

TEST_F(StyleCountTest, HugeStyleCountWithoutStyleKeysReadsAtMostOneStyle)
{
    TKX_IniFile ini;
    ini.LoadFromLines({"[STYLES]", "STYLESCOUNT=300000"});
    TKX_StyleList styles;
    styles.Caption = QStringLiteral("000 Standard");
    styles.ReadFrom(ini);
    EXPECT_LE(styles.Count(), 1);
}

TEST_F(StyleCountTest, HugeGroupCountReadsOnlyTheGroupsThatAreThere)
{
    TKX_IniFile ini;
    ini.LoadFromLines({"[GROUPS]", "GROUPCOUNT=300000", "CAPTION0=000 Standard", "CAPTION1=010 Rohbau"});
    TKX_GroupList groups;
    groups.ReadFrom(ini);
    ASSERT_EQ(groups.Count(), 2);
    EXPECT_EQ(groups.GetGroup(0)->Caption, QStringLiteral("000 Standard"));
    EXPECT_EQ(groups.GetGroup(1)->Caption, QStringLiteral("010 Rohbau"));
    // The one numbered key the count line leaves room for is empty and refused once.
    EXPECT_LE(m_prompt.Log().size(), 1u);
}
