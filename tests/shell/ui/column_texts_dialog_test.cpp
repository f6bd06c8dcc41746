/*
 * Runs the dialog that rewrites a column's texts between line breaks and commas, on the bars of
 * the example plan. The first test goes the user's way, from a double-click on the table header to
 * the start button, and then undoes the change; the second builds the dialog directly on the
 * document. Both put a known text into a bar first, inside a SetUpdating pair, and read the result
 * back from the bar's field values. The answer to a modal dialog has to be queued before the
 * action that opens it.
 */
#include "shell/ui/frm_opt_col.h"

#include "dialog_test_support.h"
#include "document/bars/calendar_field.h"
#include "document/bars/calendar_field_list.h"
#include "document/plan/calendar_row.h"
#include "foundation/rtf_writer.h"
#include "plan_window_fixture.h"
#include "views/ui/adv_string_grid.h"
#include "views/ui/bar_calendar.h"
#include "views/ui/table_coupling.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTextDocument>

namespace
{

class ColumnTextsDialogTest : public PlanWindowFixture
{
protected:
    // Double-clicks the header of the table column that shows the caption.
    static void DoubleClickHeader(TfrmPlan &plan, const QString &caption)
    {
        TKX_AdvStringGrid &table = plan.Table();
        const int col = plan.Chart().TableCoupling().VisibleColumnOfCaption(caption);
        // A failing ASSERT leaves only this helper: the calling test goes on and then fails where
        // it waits for the dialog.
        ASSERT_GE(col, table.FixedCols()) << caption.toStdString();
        const QRect cell = table.CellRect(col, 0);
        // Row 0 is the header, and the viewport is the widget that takes a scroll area's mouse
        // events.
        QTest::mouseDClick(table.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    }

};

} // namespace

TEST_F(ColumnTextsDialogTest, TheHeaderDoubleClickTurnsTheColumnsLineBreaksIntoCommasInOneUndoStep)
{
    TfrmPlan &plan = OpenExamplePlan();
    TKX_BarDocument &document = plan.BarDocument();
    // The activities' texts: one of two lines.
    document.SetUpdating(true);
    TKX_BarNode *bar = document.GetActiveLayer()->GetRow(2)->GetMainBar();
    bar->SetActivityText(QStringLiteral("Baustrom\r\nund Bauwasser"));
    document.SetUpdating(false);
    document.DocumentChanged();
    const QString before = bar->FieldValues().At(bar->FieldValues().IndexOfName(QStringLiteral("Vorgang")))->RichText();
    ASSERT_EQ(before, QStringLiteral("Baustrom\r\nund Bauwasser"));
    // Read after the preparation, so that only what the dialog adds is counted.
    const int steps = document.UndoPosition();
    bool shown = false;
    OnNextDialog<TfrmOptCol>([&shown](TfrmOptCol &dialog) {
        shown = true;
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Spaltenoptimierung"));
        EXPECT_EQ(dialog.ColumnName(), QStringLiteral("Vorgang"));
        EXPECT_EQ(dialog.pcOptCol()->currentWidget(), dialog.tsInfo());
        EXPECT_TRUE(dialog.lblMessage()->text().startsWith(
            QStringLiteral("Sie haben die Spalte <Vorgang> zur Optimierung ausgewählt.\n\nUm eine Optimierung")));
        EXPECT_TRUE(dialog.rbCRLFtoKomma()->isChecked());
        EXPECT_TRUE(dialog.StartButton()->isVisible());
        SaveScreenshot(dialog, QStringLiteral("column_texts"));
        QTest::mouseClick(dialog.StartButton(), Qt::LeftButton);
    });
    DoubleClickHeader(plan, QStringLiteral("Vorgang"));
    // The wait also covers a dialog that opens on a later turn of the event loop.
    EXPECT_TRUE(QTest::qWaitFor([&shown] { return shown; }, 5000));
    QTest::qWait(50);
    // The two characters \r\n together become a comma and a blank.
    EXPECT_EQ(bar->FieldValues().At(bar->FieldValues().IndexOfName(QStringLiteral("Vorgang")))->RichText(),
              QStringLiteral("Baustrom, und Bauwasser"));
    EXPECT_EQ(document.UndoPosition(), steps + 1) << "one undo step";
    ASSERT_EQ(document.Undo(), 0);
    // The bar is fetched again, so the check does not depend on the undo keeping the node object
    // behind `bar`.
    TKX_BarNode *undone = document.GetActiveLayer()->GetRow(2)->GetMainBar();
    EXPECT_EQ(undone->FieldValues().At(undone->FieldValues().IndexOfName(QStringLiteral("Vorgang")))->RichText(), before);
}

TEST_F(ColumnTextsDialogTest, CommasBecomeLineBreaksAndAnEmptyLayerShowsTheErrorPage)
{
    TfrmPlan &plan = OpenExamplePlan();
    TKX_BarDocument &document = plan.BarDocument();
    // The field found as "Spalte2" is the one the dialog changes for the column "Vorgang".
    TKX_CalendarField &activity = *document.GetActiveLayer()->GetRow(2)->GetMainBar()->FieldValues().FindByName(
        QStringLiteral("Spalte2"));
    QTextDocument text;
    text.setPlainText(QStringLiteral("Bauzaun, stellen, Tor,einbauen"));
    document.SetUpdating(true);
    activity.SetValue(WriteRtfDocument(text));
    document.SetUpdating(false);
    {
        // The name is given in lower case and comes back as "Vorgang", so the column is found
        // whatever the case.
        TfrmOptCol dialog(document, QStringLiteral("vorgang"), &plan);
        dialog.show();
        EXPECT_EQ(dialog.ColumnName(), QStringLiteral("Vorgang"));
        dialog.rbKommaToCRLF()->setChecked(true);
        // The dialog was opened with show() and runs no loop of its own, so result and message can
        // be read right after the click.
        QTest::mouseClick(dialog.StartButton(), Qt::LeftButton);
        EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
        EXPECT_EQ(dialog.lblExecute()->text(),
                  QStringLiteral("Die Spalte <Vorgang> wird von Komma nach <RETURN> umgewandelt ..."));
    }
    // A comma without a blank stays.
    EXPECT_EQ(activity.RichText(), QStringLiteral("Bauzaun\r\nstellen\r\nTor,einbauen"));

    // A layer without bars: only the error page and Abbrechen.
    TKX_CalendarLayer *empty = document.Layers().AddItem();
    empty->SetActive(true);
    ASSERT_EQ(document.GetActiveLayer(), empty);
    TfrmOptCol dialog(document, QStringLiteral("Firma"), &plan);
    // isVisible() is false for the children of a window that is not shown, so show() must come
    // before the checks of the buttons.
    dialog.show();
    EXPECT_EQ(dialog.pcOptCol()->currentWidget(), dialog.tsError());
    EXPECT_FALSE(dialog.StartButton()->isVisible());
    EXPECT_TRUE(dialog.CancelButton()->isVisible());
}
