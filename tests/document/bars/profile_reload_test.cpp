/*
 * Checks that reading an edited profile file again rebuilds the bars' values and texts without
 * losing what was entered on them. WriteProfile puts a file into a temporary folder, the document
 * loads it, bars are filled and changed, then the file is overwritten and ReloadProfile called.
 * Columns are found as Spalte1, Spalte2 and so on by their order in the file, so the tests add new
 * columns at the end.
 */
#include "document/support/bar_test_fixture.h"

#include "document/bars/bar_text_list.h"
#include "document/bars/calendar_field_list.h"
#include "document/bars/profile_reload.h"
#include "document/profiles/profil_field.h"
#include "document/support/fake_chart_host.h"

#include <QTemporaryDir>

namespace
{

class ReloadProfileTest : public BarFixture
{
protected:
    // The link becomes the field type of the bar's value. A barTextPosition of 0 means the column
    // shows no text at the bar.
    struct Column {
        const char *name;
        int link;
        int barTextPosition;
    };

    // Writes the profile file "P.KVF" with the columns, in their order.
    void WriteProfile(std::initializer_list<Column> columns)
    {
        TKX_ProfilDef profile;
        profile.SetFolder(m_folder.path() + QLatin1Char('/'));
        profile.SetFileName(QStringLiteral("P.KVF"));
        profile.SetProfilName(QStringLiteral("Test"));
        for (const Column &c : columns) {
            TKX_ProfilField *column = profile.AddField(
                {.Name = QString::fromLatin1(c.name), .Position = -1, .Length = 10, .Link = c.link});
            column->BarText().SetPosition(c.barTextPosition);
        }
        // A failed ASSERT leaves only this helper; the calling test runs on and fails later at its
        // own checks.
        ASSERT_TRUE(profile.SaveToFile());
    }

    static QString FieldAt(const TKX_BarNode &bar, int position)
    {
        const TKX_BarText *text = bar.BarTexts().FindByPosition(position);
        return text ? text->FieldName() : QStringLiteral("<none>");
    }

    QTemporaryDir m_folder;
};

TEST_F(ReloadProfileTest, BarsKeepTheirValuesAndOwnTextSettingsAndTakeTheNewDefaults)
{
    ASSERT_TRUE(m_folder.isValid());
    WriteProfile({{"Vorgang", 13, 2}, {"Notiz", 0, 0}, {"Kosten", 5, 0}});
    m_document.SetDataFolder(m_folder.path());
    m_document.LoadProfile(QStringLiteral("P.KVF"));
    ASSERT_EQ(m_document.Profile().Count(), 3);
    FakeChartHost chart;
    m_document.SetChart(&chart);

    TKX_BarNode *bar = Bars().AddBar();
    bar->FieldValues().FindByName(QStringLiteral("Spalte1"))->SetValue(QStringLiteral("Aushub"));
    bar->FieldValues().FindByName(QStringLiteral("Spalte2"))->SetValue(QStringLiteral("Notiz 1"));
    ASSERT_EQ(FieldAt(*bar, 2), QStringLiteral("Spalte1"));
    // What the user set on the bar: a colour on the profile's text, a column chosen in the plan.
    bar->BarTexts().FindByPosition(2)->SetFontColor(255);
    // Position 4 belongs to no column of the profile, so what is set here is the bar's own choice,
    // and the plan field flag marks it as such.
    TKX_BarText *chosen = bar->BarTexts().FindByPosition(4);
    chosen->SetFieldName(QStringLiteral("Spalte2"));
    chosen->SetPlanField(true);
    chosen->SetValue(QStringLiteral("fest"));
    // A bar of another layer is rebuilt too.
    TKX_CalendarLayer *second = m_document.Layers().AddItem();
    TKX_BarNode *other = second->Bars().AddBar();
    other->FieldValues().FindByName(QStringLiteral("Spalte3"))->SetValue(QStringLiteral("12"));
    // Hidden in the loaded profile only: the file written next knows nothing of it, so the reload
    // has to carry the setting over.
    m_document.Profile().FindByIntName(QStringLiteral("Spalte3"))->SetVisible(false);

    // The file is edited: the activity moves below the bar, a new column shows right of it.
    WriteProfile({{"Vorgang", 13, 5}, {"Notiz", 0, 0}, {"Kosten", 5, 0}, {"Neu", 0, 3}});
    // Both counters are taken after the setup, so that the checks below see one change and one
    // rebuild of the rows for the whole reload, however many bars it touches.
    const int changes = m_document.ChangeCount();
    const int rowRebuilds = chart.updateGridRows;
    ReloadProfile(m_document);

    EXPECT_EQ(m_document.ChangeCount(), changes + 1);
    EXPECT_EQ(chart.updateGridRows, rowRebuilds + 1);
    ASSERT_EQ(m_document.Profile().Count(), 4);
    EXPECT_FALSE(m_document.Profile().FindByIntName(QStringLiteral("Spalte3"))->Visible());
    // Of the four columns only Vorgang at 5 and Neu at 3 have a position other than 0.
    ASSERT_EQ(m_document.Profile().BarTexts().size(), 2u);

    for (TKX_BarNode *b : {bar, other}) {
        ASSERT_EQ(b->FieldValues().Count(), 4);
        EXPECT_NE(b->FieldValues().FindByName(QStringLiteral("Spalte4")), nullptr);
    }
    EXPECT_EQ(bar->FieldValues().FindByName(QStringLiteral("Spalte1"))->PlainText(), QStringLiteral("Aushub"));
    EXPECT_EQ(bar->FieldValues().FindByName(QStringLiteral("Spalte2"))->PlainText(), QStringLiteral("Notiz 1"));
    EXPECT_EQ(other->FieldValues().FindByName(QStringLiteral("Spalte3"))->PlainText(), QStringLiteral("12"));
    EXPECT_EQ(other->FieldValues().FindByName(QStringLiteral("Spalte3"))->GetFieldType(), 5);

    // Spalte1 leaves position 2 and shows at 5, the new Spalte4 takes 3, and the choice made on
    // the bar stays at 4. Position 2 keeps its text with an empty field name.
    struct Expected {
        int position;
        const char *field;
    } expected[] = {{1, ""}, {2, ""}, {3, "Spalte4"}, {4, "Spalte2"}, {5, "Spalte1"}};
    EXPECT_EQ(bar->BarTexts().Count(), 5);
    for (const Expected &e : expected)
        EXPECT_EQ(FieldAt(*bar, e.position), QString::fromLatin1(e.field)) << e.position;
    // The colour belongs to the position and does not move to 5 with the column.
    EXPECT_EQ(bar->BarTexts().FindByPosition(2)->FontColor(), 255);
    EXPECT_TRUE(bar->BarTexts().FindByPosition(4)->PlanField());
    EXPECT_EQ(bar->BarTexts().FindByPosition(4)->Value(), QStringLiteral("fest"));
    EXPECT_FALSE(bar->BarTexts().FindByPosition(5)->PlanField());

    // The bar's texts are its own: changing one leaves the profile's default as it is.
    bar->BarTexts().FindByPosition(5)->SetFieldName(QStringLiteral("Spalte2"));
    EXPECT_EQ(m_document.Profile().FindByIntName(QStringLiteral("Spalte1"))->BarText().FieldName(),
              QStringLiteral("Spalte1"));
    // The chart is a local of this test while the document belongs to the fixture and outlives it,
    // so it has to be detached before the test ends.
    m_document.SetChart(nullptr);
}

// With no chart set and no bars added, the reload must still pick up the second column from the
// overwritten file.
TEST_F(ReloadProfileTest, WithoutAChartAndWithoutBarsOnlyTheProfileIsRead)
{
    ASSERT_TRUE(m_folder.isValid());
    WriteProfile({{"Vorgang", 13, 0}});
    m_document.SetDataFolder(m_folder.path());
    m_document.LoadProfile(QStringLiteral("P.KVF"));
    WriteProfile({{"Vorgang", 13, 0}, {"Dauer", 3, 0}});
    ReloadProfile(m_document);
    ASSERT_EQ(m_document.Profile().Count(), 2);
    EXPECT_EQ(m_document.Profile().GetField(1)->Name(), QStringLiteral("Dauer"));
}

} // namespace
