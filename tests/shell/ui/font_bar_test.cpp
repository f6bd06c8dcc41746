#include "plan_window_fixture.h"

#include "document/bars/bar_node.h"
#include "document/bars/calendar_field.h"
#include "document/bars/calendar_field_list.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/calendar_row.h"
#include "views/ui/bar_calendar.h"

#include <QAction>
#include <QComboBox>
#include <QFontComboBox>

namespace {

class FontBarTest : public PlanWindowFixture
{
protected:
    static TKX_BarNode *MainBar(TfrmPlan &window, int row)
    {
        return window.BarDocument().Layers().GetItem(0)->GetRow(row)->GetMainBar();
    }

    static bool AllBold(TKX_BarNode &bar)
    {
        TKX_CalendarFieldList &values = bar.FieldValues();
        bool all = values.Count() > 0;
        for (int i = 0; i < values.Count(); ++i)
            all = all && (values.At(i)->FontStyle & fsBold);
        return all;
    }
};

} // namespace

TEST_F(FontBarTest, TheBarsFontGoesToTheSelectedRowsAsOneUndoStep)
{
    TfrmPlan &window = OpenExamplePlan();
    TKX_BarDocument &document = window.BarDocument();
    TKX_BarCalendar &chart = window.Chart();
    TKX_BarNode *bar = MainBar(window, 2);
    ASSERT_NE(bar, nullptr);
    ASSERT_FALSE(AllBold(*bar));
    chart.ClearGridSelection(-1, -1);
    chart.SelectGridRow(chart.GridRowOf(2, 0));
    const int undo = document.UndoPosition();

    m_window->bbFontBold->setChecked(true);
    m_window->bbFontBold->triggered(true);
    EXPECT_TRUE(AllBold(*bar));
    EXPECT_FALSE(AllBold(*MainBar(window, 3))) << "only the selected row";
    EXPECT_EQ(document.UndoPosition(), undo + 1);

    // A font name chosen by the user goes to the row too; one shown by the program does not.
    QFontComboBox &names = *m_window->FontNameBox();
    names.setCurrentFont(QFont(QStringLiteral("DejaVu Serif")));
    EXPECT_NE(bar->FieldValues().At(0)->FontName, names.currentFont().family()) << "not chosen by the user";
    emit names.activated(names.currentIndex());
    EXPECT_EQ(bar->FieldValues().At(0)->FontName, names.currentFont().family());
    EXPECT_EQ(document.UndoPosition(), undo + 2);

    m_window->acEditUndo->trigger();
    m_window->acEditUndo->trigger();
    bar = MainBar(window, 2);
    EXPECT_FALSE(AllBold(*bar));
}

TEST_F(FontBarTest, AReadOnlyPlanOrAlignmentOutsideARichCellChangesNothing)
{
    TfrmPlan &window = OpenExamplePlan();
    TKX_BarDocument &document = window.BarDocument();
    window.Chart().SelectGridRow(window.Chart().GridRowOf(2, 0));
    const int undo = document.UndoPosition();
    m_window->bbAlignCenter->trigger();
    EXPECT_EQ(document.UndoPosition(), undo);
    document.SetIsReadOnly(true);
    m_window->bbFontBold->setChecked(true);
    m_window->bbFontBold->triggered(true);
    EXPECT_FALSE(AllBold(*MainBar(window, 2)));
    EXPECT_EQ(document.UndoPosition(), undo);
}
