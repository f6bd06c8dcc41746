/*
 * Checks how a style is put on bars and kept with the plan. ApplyStyleToBars writes the style's
 * presets and serial to the given bars and stores one copy of the style per serial in the plan,
 * all as one undo step. The serial then has to survive saving and reading, and a read-only plan
 * has to stay as it was. SplitStylePreset, tested on its own at the end, takes the "column=value"
 * presets apart.
 */
#include "document/styles/style_apply.h"

#include "document/bars/calendar_field.h"
#include "document/bars/calendar_field_list.h"
#include "document/profiles/profil_field.h"
#include "document/styles/style.h"
#include "document/styles/style_list.h"
#include "document/support/plan_commands_fixture.h"

namespace
{

class StyleApplyTest : public commandtest::PlanCommandsTest
{
protected:
    StyleApplyTest()
    {
        m_style.Caption = QStringLiteral("001 Stil 1");
        m_style.SerialNr = 46000.5;
        m_style.SetColor(0x00FF00);
        // Ten empty presets are there from the start, so that a test can overwrite ColumnValues[0]
        // without going out of range.
        m_style.ColumnValues = QStringList(10, QString());
    }
    // The display name of the bar's column of the role; empty when none.
    static QString ColumnOfRole(const TKX_BarNode &bar, int link)
    {
        // A field may have no profile column, hence the null check. The first column with the role
        // wins.
        const TKX_CalendarFieldList &fields = bar.FieldValues();
        for (int i = 0; i < fields.Count(); ++i) {
            const TKX_ProfilField *column = fields.GetItem(i)->GetProfileField();
            if (column && column->Link() == link)
                return fields.GetItem(i)->DisplayName();
        }
        return {};
    }
    TKX_Style m_style;
};

TEST_F(StyleApplyTest, RecordsTheStyleKeepsACopyAndIsOneUndoStep)
{
    TKX_BarNode *bar = MainBar(2);
    ASSERT_NE(bar, nullptr);
    const int before = Document().Styles().Count();
    ApplyStyleToBars(Document(), m_style, {bar}, {});
    EXPECT_EQ(bar->StyleSerial, m_style.SerialNr);
    // The first application is taken back so that the undo check starts from an untouched plan.
    // The bar is then looked up again, so nothing depends on the old pointer outliving the undo.
    ASSERT_EQ(Document().Undo(), 0);
    ExpectOneUndoStep([&] { return ApplyStyleToBars(Document(), m_style, {MainBar(2)}, {}); });
    ASSERT_EQ(Document().Styles().Count(), before + 1);
    const TKX_Style *kept = Document().Styles().FindBySerial(m_style.SerialNr);
    ASSERT_NE(kept, nullptr);
    EXPECT_NE(kept, &m_style) << "the plan keeps a copy, not the group's style";
    EXPECT_EQ(kept->Caption, m_style.Caption);
    EXPECT_EQ(kept->Color(), m_style.Color());
    ApplyStyleToBars(Document(), m_style, {MainBar(3)}, {});
    EXPECT_EQ(Document().Styles().Count(), before + 1) << "one copy per serial";
}

// The style a bar follows is kept in the plan file and read back with it; undo and redo bring
// it back too.
TEST_F(StyleApplyTest, TheStyleABarFollowsIsSavedAndReadBack)
{
    // The helper ends with the change applied, which the checks below need.
    ExpectOneUndoStep([&] { return ApplyStyleToBars(Document(), m_style, {MainBar(2)}, {}); });
    EXPECT_EQ(MainBar(2)->StyleSerial, 46000.5);
    EXPECT_EQ(FirstDifference(Saved(), m_after), "");
    const QByteArray saved = Saved();
    const qsizetype section = saved.indexOf("[Item2_0]\r\n");
    ASSERT_GE(section, 0);
    // The serial is written with a decimal comma and directly after the milestone key. The search
    // starts at the bar's own section, so the same key of an earlier bar cannot match.
    const QByteArray keys("\r\nBalkenFixedMileStone=0\r\nBalkenStilSerial=46000,5\r\n");
    EXPECT_EQ(saved.mid(saved.indexOf("\r\nBalkenFixedMileStone=", section), keys.size()), keys);
    EXPECT_EQ(saved.count("BalkenStilSerial="), 1) << "bars without style write no serial";

    planconsistency::PlanWithHeader read(QStringLiteral(KORVINA_SOURCE_DIR "/data/SysData"));
    read.document.ComputerName = Document().ComputerName;
    TKX_PlanFileReader(read.document).ReadPlanBytes(saved);
    const TKX_BarNode *bar = read.document.Layers().GetItem(0)->GetRow(2)->GetMainBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->StyleSerial, 46000.5);
    // Writing the plan that was just read must give the same bytes, so neither the serial nor
    // anything else may get lost on the way.
    EXPECT_EQ(FirstDifference(TKX_PlanFileWriter(read.document).WritePlanBytes(QString::fromLatin1(kPlanType), false),
                              saved),
              "");
}

TEST_F(StyleApplyTest, DurationPresetsAreWrittenAsTextAndAsDurationOnlyWhenWhole)
{
    TKX_BarNode *bar = MainBar(2);
    const QString duration = ColumnOfRole(*bar, blkDuration);
    ASSERT_FALSE(duration.isEmpty());
    struct Case {
        const char *value;
        int days; // -1: unchanged
    };
    const Case cases[] = {{"4", 4}, {"vier", -1}, {"2,5", -1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        bar = MainBar(2);
        // The duration is taken anew in each round: the first sets it to 4, and the next two must
        // leave that 4 alone.
        const int was = bar->Duration;
        m_style.ColumnValues[0] = duration + u'=' + QString::fromUtf8(c.value);
        // Changed is true even for "vier" and "2,5", because their text goes into the column
        // although the duration stays.
        EXPECT_TRUE(ApplyStyleToBars(Document(), m_style, {bar}, {}).Changed);
        EXPECT_EQ(bar->Duration, c.days < 0 ? was : c.days);
    }
}

TEST_F(StyleApplyTest, MilestoneStylesMakeMilestonesAndUndatedBarsBecomeOneDayBars)
{
    TKX_BarNode *bar = MainBar(4);
    // The fixed flag alone is enough to turn the bar into a milestone.
    m_style.SetFixedMilestone(true);
    ApplyStyleToBars(Document(), m_style, {bar}, {});
    EXPECT_EQ(bar->Kind, bkMilestone);
    EXPECT_TRUE(bar->FixedMilestone);
    EXPECT_EQ(bar->StyleSerial, m_style.SerialNr) << "the change of kind keeps the style";

    TKX_Style plain;
    plain.SerialNr = 46001;
    TKX_BarNode *undated = MainBar(5);
    undated->Kind = bkUndated;
    const TDateTime start = commandtest::Date(3, 3);
    // An undated bar needs a date to become a standard bar, and the callback supplies it. The
    // other tests pass an empty callback.
    ApplyStyleToBars(Document(), plain, {undated}, [start](TKX_BarNode &) { return start; });
    EXPECT_EQ(undated->Kind, bkStandard);
    EXPECT_EQ(undated->Duration, 1);
    EXPECT_GE(undated->StartDate, start) << "its links may push it later";
}

TEST_F(StyleApplyTest, AReadOnlyPlanIsRefusedAndLeftAsItWas)
{
    Document().SetIsReadOnly(true);
    // Saved after the switch to read-only, so that only the refused call could cause a difference.
    const QByteArray before = Saved();
    const plan_commands::Result result = ApplyStyleToBars(Document(), m_style, {MainBar(2)}, {});
    EXPECT_TRUE(result.Refused);
    EXPECT_EQ(FirstDifference(Saved(), before), "");
}

TEST(StylePresetTest, SplitsColumnAndValueAtTheFirstEqualsSign)
{
    struct Case {
        const char *preset, *column, *value;
        bool ok;
    };
    // The result is false when the column is empty, even if there is a value, as in "=5". Without
    // an equals sign the whole text is the column and the value stays empty.
    const Case cases[] = {{"Dauer=4", "Dauer", "4", true}, {"Text=a=b", "Text", "a=b", true},
                          {"", "", "", false}, {"=5", "", "5", false}, {"Firma", "Firma", "", true}};
    for (const Case &c : cases) {
        QString column, value;
        EXPECT_EQ(SplitStylePreset(QString::fromUtf8(c.preset), column, value), c.ok) << c.preset;
        EXPECT_EQ(column, QString::fromUtf8(c.column)) << c.preset;
        EXPECT_EQ(value, QString::fromUtf8(c.value)) << c.preset;
    }
}

} // namespace
