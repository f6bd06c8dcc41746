/*
 * Checks the font bar of the main window against an open example plan, in both directions. A
 * button or box used by the user sends its font to the values of the selected rows, as one undo
 * step for each change that really alters something. The other way round, moving to a cell shows
 * the font of that cell's value in the bar, which must not write anything back. Undo position and
 * change count of the document serve as the witnesses for both.
 */
#include "plan_window_fixture.h"

#include "document/bars/bar_node.h"
#include "document/bars/calendar_field.h"
#include "document/bars/calendar_field_list.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/calendar_row.h"
#include "views/ui/adv_string_grid.h"
#include "views/ui/bar_calendar.h"
#include "views/ui/chart_roles.h"
#include "views/ui/chart_row_map.h"

#include <QAction>
#include <QComboBox>
#include <QFontComboBox>

namespace {

class FontBarTest : public PlanWindowFixture
{
protected:
    // Takes the bar from the first layer. Rows count from 1 here, as the search for an empty row
    // in the last test does; the result can be null, so the first test checks it before use.
    static TKX_BarNode *MainBar(TfrmPlan &window, int row)
    {
        return window.BarDocument().Layers().GetItem(0)->GetRow(row)->GetMainBar();
    }

    // A bar without values answers false, so an empty bar cannot pass for a bold one.
    static bool AllBold(TKX_BarNode &bar)
    {
        TKX_CalendarFieldList &values = bar.FieldValues();
        bool all = values.Count() > 0;
        for (int i = 0; i < values.Count(); ++i)
            all = all && (values.At(i)->FontStyle() & fsBold);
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
    // Drops any selection the opened plan brings along; otherwise the check that row 3 stays
    // unchanged could fail for a row selected earlier.
    chart.OwnRows().ClearGridSelection(-1, -1);
    // The plan's row number is not the grid's row number, so it is translated before the grid is
    // told to select.
    chart.SelectGridRow(chart.Rows().GridRowOf(2, 0));
    const int undo = document.UndoPosition();

    // setChecked changes the state of the button but does not emit triggered, so the signal is
    // sent by hand, as a click would do after toggling.
    m_window->bbFontBold->setChecked(true);
    m_window->bbFontBold->triggered(true);
    EXPECT_TRUE(AllBold(*bar));
    EXPECT_FALSE(AllBold(*MainBar(window, 3))) << "only the selected row";
    EXPECT_EQ(document.UndoPosition(), undo + 1);

    // A font name chosen by the user goes to the row too; one shown by the program does not.
    QFontComboBox &names = *m_window->FontNameBox();
    // Setting the font in code emits no activated signal, which Qt keeps for a choice by the user;
    // that difference is what separates the two cases here.
    names.setCurrentFont(QFont(QStringLiteral("DejaVu Serif")));
    EXPECT_NE(bar->FieldValues().At(0)->FontName(), names.currentFont().family()) << "not chosen by the user";
    Q_EMIT names.activated(names.currentIndex());
    EXPECT_EQ(bar->FieldValues().At(0)->FontName(), names.currentFont().family());
    EXPECT_EQ(document.UndoPosition(), undo + 2);

    // Two steps back: first the font name, then bold.
    m_window->acEditUndo->trigger();
    m_window->acEditUndo->trigger();
    // Fetched again instead of relying on the pointer from before the undo.
    bar = MainBar(window, 2);
    EXPECT_FALSE(AllBold(*bar));
}

TEST_F(FontBarTest, AReadOnlyPlanOrAlignmentOutsideARichCellChangesNothing)
{
    TfrmPlan &window = OpenExamplePlan();
    TKX_BarDocument &document = window.BarDocument();
    window.Chart().SelectGridRow(window.Chart().Rows().GridRowOf(2, 0));
    const int undo = document.UndoPosition();
    // Tried while the plan can still be written, so the unchanged undo position comes from the
    // cell and not from the read-only state set afterwards.
    m_window->bbAlignCenter->trigger();
    EXPECT_EQ(document.UndoPosition(), undo);
    document.SetIsReadOnly(true);
    m_window->bbFontBold->setChecked(true);
    m_window->bbFontBold->triggered(true);
    EXPECT_FALSE(AllBold(*MainBar(window, 2)));
    EXPECT_EQ(document.UndoPosition(), undo);
}

TEST_F(FontBarTest, AFontTheRowsAlreadyHaveIsNoChange)
{
    TfrmPlan &window = OpenExamplePlan();
    TKX_BarDocument &document = window.BarDocument();
    TKX_BarCalendar &chart = window.Chart();
    chart.OwnRows().ClearGridSelection(-1, -1);
    chart.SelectGridRow(chart.Rows().GridRowOf(2, 0));
    const int undo = document.UndoPosition();
    // The undo position alone would miss a change announced without an undo step, so the change
    // count is watched as well.
    const int changes = document.ChangeCount();

    m_window->bbFontBold->setChecked(true);
    m_window->bbFontBold->triggered(true);
    ASSERT_TRUE(AllBold(*MainBar(window, 2)));
    EXPECT_EQ(document.UndoPosition(), undo + 1);
    const int afterFirst = document.ChangeCount();
    EXPECT_GT(afterFirst, changes);
    // The same font once more: nothing took it, so nothing is announced.
    m_window->bbFontBold->triggered(true);
    // Sends the entry the box already shows, as if the user had picked the same name again.
    Q_EMIT m_window->FontNameBox()->activated(m_window->FontNameBox()->currentIndex());
    EXPECT_EQ(document.UndoPosition(), undo + 1);
    EXPECT_EQ(document.ChangeCount(), afterFirst);
}

TEST_F(FontBarTest, TheBarShowsTheFontOfTheCurrentCellsValue)
{
    TfrmPlan &window = OpenExamplePlan();
    TKX_AdvStringGrid &table = window.Table();
    TKX_BarCalendar &chart = window.Chart();
    QFontComboBox &names = *m_window->FontNameBox();
    // A listed family the box shows under its own name (not an alias of another).
    QString listedName;
    // Searches from the end of the list and stops at the first hit. Arial is left out because it
    // is also what the box falls back to, so finding it would prove nothing.
    for (int i = names.count() - 1; i >= 0 && listedName.isEmpty(); --i) {
        names.setCurrentFont(QFont(names.itemText(i)));
        if (names.currentText() == names.itemText(i) && names.itemText(i) != QLatin1String("Arial"))
            listedName = names.itemText(i);
    }
    ASSERT_FALSE(listedName.isEmpty());
    // The search moved the name box about; the default font puts the bar into a known state,
    // different from the value set below.
    m_window->ShowFontInBar(TKX_Font{});

    // The value shown in the first data column of row 2.
    const int col = table.FixedCols();
    // The header text in row 0 of that column is the display name, which leads to the field of the
    // bar that the cell shows.
    TKX_CalendarField *value = MainBar(window, 2)->FieldValues().FindByDisplayName(table.Cells(col, 0));
    ASSERT_NE(value, nullptr);
    value->SetFont(listedName, 14, 0x0000FF, fsItalic | fsUnderline);
    // Read after SetFont, so that only changes caused by the move to the cell could raise it.
    const int changes = window.BarDocument().ChangeCount();
    table.FocusCell(col, chart.Rows().GridRowOf(2, 0));
    EXPECT_EQ(names.currentText(), listedName);
    EXPECT_EQ(m_window->FontSizeBox()->currentText(), QStringLiteral("14"));
    EXPECT_EQ(TColor(m_window->FontColorBox()->currentData().toLongLong()), TColor(0x0000FF));
    EXPECT_FALSE(m_window->bbFontBold->isChecked());
    EXPECT_TRUE(m_window->bbFontItalic->isChecked());
    EXPECT_TRUE(m_window->bbFontUnderline->isChecked());
    EXPECT_EQ(window.BarDocument().ChangeCount(), changes) << "a mirrored font flows back to no value";

    // A font the name box does not list shows as Arial.
    m_window->ShowFontInBar(TKX_Font{});
    // Remembers how this machine's box shows the default font, so the comparison below does not
    // depend on which fonts are installed.
    const QString arial = names.currentText();
    value->SetFont(QStringLiteral("Keine Schrift 123"), value->FontSize(), value->FontColor(), value->FontStyle());
    // The cell of row 2 is already the current one; going to row 3 and back makes a real change of
    // cell, after which the bar shows the new font name.
    table.FocusCell(col, chart.Rows().GridRowOf(3, 0));
    table.FocusCell(col, chart.Rows().GridRowOf(2, 0));
    EXPECT_EQ(names.currentText(), arial);

    // A row without bars: the standard font.
    const TKX_CalendarLayer &layer = *window.BarDocument().Layers().GetItem(0);
    // Rows start at 1, so 0 stands for none found. The row must also be visible, since the table
    // is to put its focus on it.
    int empty = 0;
    for (int row = 1; row <= layer.GetRowCount() && empty == 0; ++row)
        if (!layer.GetRow(row)->HasBars() && layer.GetRow(row)->Visible())
            empty = row;
    ASSERT_GT(empty, 0);
    table.FocusCell(col, chart.Rows().GridRowOf(empty, 0));
    EXPECT_EQ(m_window->FontSizeBox()->currentText(), QString::number(m_state->StandardFont.Size));
    EXPECT_EQ(m_window->bbFontItalic->isChecked(), m_state->StandardFont.IsItalic());
    EXPECT_EQ(m_window->bbFontUnderline->isChecked(), m_state->StandardFont.IsUnderline());
}
