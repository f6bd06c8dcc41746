/*
 * Checks two small modal dialogs: one that asks for the variable values of a filter, one that
 * moves a date. The filter tests hand a three-condition filter to the dialog, read the grid it
 * fills, type into a cell and look at what came back into the filter. The date tests play the two
 * inputs, date and number of days, against each other, because the one changed last decides the
 * result. Where Execute is run, the handler that clicks a button is registered first.
 */
#include "shell/ui/frm_filter_value.h"
#include "shell/ui/frm_termin_move.h"

#include "dialog_test_support.h"
#include "document/styles/filter_field.h"
#include "document/styles/filter_file.h"
#include "foundation/date_helpers.h"

#include <gtest/gtest.h>

#include "foundation/ui/typed_date_edit.h"
#include <QDateEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

namespace {

// Midnight of a day in 2024, without a time part, so a result taken from the date input can be
// compared exactly.
TDateTime MoveDialogDay(int month, int day)
{
    return QDateToDateTime(QDate(2024, month, day));
}

// A filter whose conditions stand in the list in another order than their positions; only the
// condition at position 2 asks its value.
class FilterValueDialogTest : public ::testing::Test
{
protected:
    FilterValueDialogTest()
    {
        // List indexes 0, 1, 2 carry positions 1, 2, 0, so the grid should read index 2, 0, 1. The
        // connector -1 of the last one is out of range on purpose; a later test expects it as
        // fcAnd.
        m_filter.AddField(QStringLiteral("Menge"), 1, false, fcAnd, QStringLiteral("5"), foGreater);
        m_filter.AddField(QStringLiteral("Firma"), 2, true, fcOr, QStringLiteral("Bau"), foContains);
        m_filter.AddField(QStringLiteral("Gewerk"), 0, false, -1, QStringLiteral("Maurer"), foEqual);
    }

    TKX_FilterFile m_filter;
};

TEST_F(FilterValueDialogTest, ListsTheConditionsInPositionOrderWithOnlyVariableValuesEditable)
{
    TfrmFilterValue dialog;
    dialog.SetFilter(&m_filter);
    QTableWidget &grid = *dialog.Grid();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Filterwerte erfassen"));
    // Stops here on a wrong count, since the loop below dereferences the items of three rows.
    ASSERT_EQ(grid.rowCount(), 3);
    const QStringList expected[] = {
        {QStringLiteral("Gewerk"), QStringLiteral("ist gleich"), QStringLiteral("Maurer"), QStringLiteral("UND")},
        {QStringLiteral("Menge"), QStringLiteral("größer als"), QStringLiteral("5"), QStringLiteral("UND")},
        {QStringLiteral("Firma"), QStringLiteral("beinhaltet"), QStringLiteral("Bau"), QStringLiteral("ODER")},
    };
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        for (int col = 0; col < 4; ++col)
            EXPECT_EQ(grid.item(row, col)->text(), expected[row][col]);
        // Row 2 is Firma, the condition added with true for a variable value; its value cell alone
        // is white and editable, the rest is grey and locked.
        const bool variable = row == 2;
        EXPECT_EQ(bool(grid.item(row, 2)->flags() & Qt::ItemIsEditable), variable);
        EXPECT_EQ(grid.item(row, 2)->background().color(), variable ? QColor(Qt::white) : QColor(0xDD, 0xDD, 0xDD));
        for (int col : {0, 1, 3}) {
            EXPECT_FALSE(grid.item(row, col)->flags() & Qt::ItemIsEditable);
            EXPECT_EQ(grid.item(row, col)->background().color(), QColor(0xDD, 0xDD, 0xDD));
        }
    }
    EXPECT_EQ(grid.currentRow(), 0);
    EXPECT_EQ(m_filter.GetField(2)->UndOder, fcAnd) << "a connector below 0 becomes UND in the condition";
    EXPECT_EQ(dialog.Conditions().RecordCount(), 3);
}

TEST_F(FilterValueDialogTest, OkWritesTheTypedValueAndCancelWritesNothing)
{
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok);
        // Puts the start value back so that neither pass depends on what the other wrote.
        m_filter.GetField(1)->Value = QStringLiteral("Bau");
        // Registered before Execute, which does not return until the dialog is closed; a handler
        // set afterwards would come too late.
        OnNextDialog<TfrmFilterValue>([ok](TfrmFilterValue &dialog) {
            // What the cell editor hands to the grid when the user confirms the typed value.
            dialog.Grid()->item(2, 2)->setText(QStringLiteral("Zimmerei Holz"));
            QTest::mouseClick(ok ? dialog.OkButton() : dialog.CancelButton(), Qt::LeftButton);
        });
        EXPECT_EQ(TfrmFilterValue::Execute(m_filter), ok);
        EXPECT_EQ(m_filter.GetField(1)->Value, ok ? QStringLiteral("Zimmerei Holz") : QStringLiteral("Bau"));
        EXPECT_EQ(m_filter.GetField(0)->Value, QStringLiteral("5")) << "fixed values stay";
    }
}

TEST_F(FilterValueDialogTest, NoFilterGivesAnEmptyList)
{
    TfrmFilterValue dialog;
    dialog.SetFilter(&m_filter);
    // A filter is set first, so the empty grid shows that null clears the earlier rows.
    dialog.SetFilter(nullptr);
    EXPECT_EQ(dialog.Grid()->rowCount(), 0);
    // With no filter set, writing must not reach the one that was set before.
    dialog.WriteValues();
    EXPECT_EQ(m_filter.GetField(0)->Value, QStringLiteral("5"));
}

TEST(DateMoveDialogTest, TheDecidingInputGivesTheNewDate)
{
    TfrmTerminMove dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Termin verschieben"));
    // Noon on 4 March. The half day tells the two ways apart: the date input gives midnight of
    // that day, the days input keeps the time, so 5 days give 9 March at noon.
    const TDateTime given = MoveDialogDay(3, 4) + 0.5;
    dialog.SetGivenDate(given);
    EXPECT_EQ(dialog.DateEdit()->date(), QDate(2024, 3, 4));
    EXPECT_EQ(dialog.DaysEdit()->value(), 0);
    EXPECT_FALSE(dialog.DaysDecide());
    EXPECT_EQ(dialog.DateEdit()->palette().color(QPalette::Text), QColor(Qt::blue));
    EXPECT_EQ(dialog.NewDate(), MoveDialogDay(3, 4));

    // Days and then nothing else: the given date plus the days, the number shown in blue.
    dialog.DaysEdit()->setValue(5);
    EXPECT_TRUE(dialog.DaysDecide());
    EXPECT_EQ(dialog.DaysEdit()->palette().color(QPalette::Text), QColor(Qt::blue));
    EXPECT_NE(dialog.DateEdit()->palette().color(QPalette::Text), QColor(Qt::blue));
    EXPECT_EQ(dialog.NewDate(), given + 5);
    dialog.DaysEdit()->setValue(-3);
    EXPECT_EQ(dialog.NewDate(), given - 3) << "a negative number moves earlier";

    // A date set afterwards resets the days: the date decides.
    dialog.DateEdit()->setDate(QDate(2024, 4, 15));
    EXPECT_EQ(dialog.DaysEdit()->value(), 0);
    EXPECT_FALSE(dialog.DaysDecide());
    EXPECT_EQ(dialog.NewDate(), MoveDialogDay(4, 15));
}

TEST(DateMoveDialogTest, CancelAnswersFalseAndOkTheDate)
{
    for (const bool ok : {false, true}) {
        OnNextDialog<TfrmTerminMove>([ok](TfrmTerminMove &dialog) {
            dialog.DaysEdit()->setValue(7);
            QTest::mouseClick(ok ? dialog.OkButton() : dialog.CancelButton(), Qt::LeftButton);
        });
        // A mark no real answer gives: on Cancel it must still be -1, on OK it becomes 4 March
        // plus 7 days, 11 March.
        TDateTime result = -1;
        EXPECT_EQ(TfrmTerminMove::Execute(MoveDialogDay(3, 4), result), ok);
        EXPECT_EQ(result, ok ? MoveDialogDay(3, 11) : -1.0);
    }
}

} // namespace
