// Typing into the activity table beside a real chart: rows without a bar become bars, rows with
// one change it, and what cannot be read is refused.

#include "table_fixture.h"

#include "document/bars/bar_node.h"
#include "document/plan/calendar_row.h"
#include "foundation/date_format.h"
#include "document/scheduling/link_node_list.h"

#include <QClipboard>
#include <QTemporaryDir>

namespace
{

class TableRowEdit : public TableCoupling
{
protected:
    // Returns nullptr for a missing row and for a row without bars. The tests call it again after
    // an undo or redo to see what the row holds then.
    TKX_BarNode *MainOf(int row) const
    {
        const TKX_CalendarRow *object = Layer(0).GetRow(row);
        return object && object->HasBars() ? object->GetMainBar() : nullptr;
    }
};

} // namespace

// Follows one row through three stages: no bar, an undated entry that carries only text, then a
// dated bar. Each typed cell builds on what the one before left in the row.
TEST_F(TableRowEdit, ATextTypedIntoAnEmptyRowMakesAnEntryThatDatesTurnIntoABar)
{
    Activity(1, QStringLiteral("Aushub"), Day(3, 4), 5);
    Rebuild();
    const int t = m_chart.Rows().GridRowOf(3, 0);
    ASSERT_EQ(MainOf(3), nullptr);

    Type(Col("Vorgang"), t, QStringLiteral("Fundamente"));
    ASSERT_NE(MainOf(3), nullptr) << "the typed text is kept in a bar of the row";
    EXPECT_EQ(MainOf(3)->Kind, bkUndated);
    EXPECT_EQ(MainOf(3)->GetActivityPlainText(), QStringLiteral("Fundamente"));
    EXPECT_EQ(Cell("Vorgang", t), QStringLiteral("Fundamente"));
    EXPECT_EQ(Cell("Beginn", t), QString()) << "an entry shows no dates";

    // A start makes it a one-day bar; a duration then stretches it over the holiday of Friday
    // 8 March and the weekend.
    Type(Col("Beginn"), t, QStringLiteral("7.3."));
    TKX_BarNode *bar = MainOf(3);
    EXPECT_EQ(bar->Kind, bkStandard);
    // The typed date has neither year nor time: the bar gets the year 2024 and the working start
    // at 8 o'clock.
    EXPECT_EQ(bar->StartDate, Day(3, 7, 8));
    EXPECT_EQ(Cell("Beginn", t), QStringLiteral("07.03.2024"));
    EXPECT_EQ(Cell("Ende", t), QStringLiteral("07.03.2024"));
    EXPECT_EQ(Cell("Dauer", t), QStringLiteral("1 at"));
    Type(Col("Dauer"), t, QStringLiteral("3"));
    EXPECT_EQ(bar->Duration, 3);
    // Three working days from Thursday 7 March are the 7th, Monday the 11th and Tuesday the 12th.
    EXPECT_EQ(Cell("Ende", t), QStringLiteral("12.03.2024"));
    EXPECT_EQ(Cell("Dauer", t), QStringLiteral("3 at"));
    EXPECT_TRUE(m_document.IsModified());
}

TEST_F(TableRowEdit, DatesAndAmountsTypedIntoEmptyRowsMakeTheirBars)
{
    Activity(1, QStringLiteral("Aushub"), Day(3, 4), 5);
    m_document.Currency = QStringLiteral("EUR");
    Rebuild();
    // A start and end of 0 stand for a bar without dates, as the row with costs alone gets.
    struct Case {
        int row;
        const char *column;
        QString typed;
        TDateTime start;
        TDateTime end;
        double costs;
    };
    const Case cases[] = {
        // An end alone: one day, from its working start.
        {2, "Ende", QStringLiteral("13.3."), Day(3, 13, 8), Day(3, 13, 17), 0},
        // A duration alone: after the nearest dated bar above (the one just typed).
        {4, "Dauer", QStringLiteral("2"), Day(3, 14, 8), Day(3, 15, 17), 0},
        // Costs alone: an entry that carries them.
        {5, "Kosten", QStringLiteral("2500"), 0, 0, 2500},
    };
    // The order of the cases matters: the duration typed into row 4 starts on 14 March only
    // because the case before it put a bar on 13 March into row 2.
    for (const Case &c : cases) {
        const int t = m_chart.Rows().GridRowOf(c.row, 0);
        Type(Col(c.column), t, c.typed);
        TKX_BarNode *bar = MainOf(c.row);
        ASSERT_NE(bar, nullptr) << c.column;
        // Dates are compared as text, to the precision that DateTimeToStr prints.
        EXPECT_EQ(DateTimeToStr(bar->StartDate), DateTimeToStr(c.start)) << c.column;
        EXPECT_EQ(DateTimeToStr(bar->EndDate), DateTimeToStr(c.end)) << c.column;
        EXPECT_DOUBLE_EQ(bar->Costs, c.costs) << c.column;
    }
    // The amount is typed as plain digits and shown with the thousands point, two decimals and the
    // document's currency.
    EXPECT_EQ(Cell("Kosten", m_chart.Rows().GridRowOf(5, 0)), QStringLiteral("2.500,00 EUR"));
}

TEST_F(TableRowEdit, AnUnreadableValueIsRefusedAndTheCellShowsThePlanAgain)
{
    TKX_BarNode *bar = Activity(1, QStringLiteral("Aushub"), Day(3, 4), 5);
    Rebuild();
    const int t = m_chart.Rows().GridRowOf(1, 0);
    const int empty = m_chart.Rows().GridRowOf(2, 0);
    struct Case {
        int gridRow;
        const char *column;
        const char *typed;
        // What the cell must show after the refusal: the bar's value, or nothing in the row
        // without a bar.
        QString shown;
    };
    // The digit editors take no letters; pasted they reach the cells.
    const Case cases[] = {
        {t, "Dauer", "fünf", QStringLiteral("5 at")},
        {t, "Kosten", "viel", QStringLiteral("0,00 EUR")},
        {empty, "Beginn", "bald", QString()},
    };
    for (const Case &c : cases) {
        QApplication::clipboard()->setText(QString::fromUtf8(c.typed));
        Focus(Col(c.column), c.gridRow);
        // The paste goes to the focused cell, with no editor opened by the test.
        Press(Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(Cell(c.column, c.gridRow), c.shown) << c.typed;
    }
    QStringList told;
    for (const auto &entry : m_prompt.Log())
        told << entry.text;
    // One message per refused value, in the order of the cases, each quoting the text that was
    // pasted.
    EXPECT_EQ(told, QStringList({QString::fromUtf8("„fünf“ ist keine gültige Dauer."),
                                 QString::fromUtf8("„viel“ ist keine gültige Zahl."),
                                 QString::fromUtf8("„bald“ ist kein gültiges Datum.")}));
    EXPECT_EQ(bar->Duration, 5);
    EXPECT_EQ(bar->Costs, 0);
    // A refused value must not leave an entry behind in the empty row.
    EXPECT_EQ(MainOf(2), nullptr);
}

TEST_F(TableRowEdit, ARowOfALayerThatIsNotEnabledIsNotEditedAndShowsItsBarAgain)
{
    TKX_BarNode *bar = Activity(1, QStringLiteral("Aushub"), Day(3, 4), 5);
    Rebuild();
    Layer(0).Enabled = false;
    const int t = m_chart.Rows().GridRowOf(1, 0);
    m_grid.setFocus();
    // FocusCell takes the column as displayed, so the number from Col is converted first.
    ASSERT_TRUE(m_grid.FocusCell(m_grid.DisplColIndex(Col("Dauer")), t));
    EXPECT_FALSE(m_grid.ShowInplaceEdit(QStringLiteral("9"))) << "its cells cannot be edited";
    // A text that reached the row all the same (pasted) is taken back as the bar's value.
    m_grid.SetAllCells(Col("Dauer"), t, QStringLiteral("9"));
    Coupling().ApplyRowCells(t, true, Col("Dauer"));
    EXPECT_EQ(bar->Duration, 5);
    EXPECT_EQ(Cell("Dauer", t), QStringLiteral("5 at"));
    Layer(0).Enabled = true;
}

TEST_F(TableRowEdit, AHealthAndSafetyTradeTypedIntoAnEmptyRowMakesItsEntryAndUndoesAndRedoes)
{
    QTemporaryDir undo;
    AddColumn(QStringLiteral("Gewerk"), blkSiGeTrade, kText);
    Activity(1, QStringLiteral("Aushub"), Day(3, 4), 5);
    m_document.SetUndoFolder(undo.path());
    m_document.EnableUndo();
    Rebuild();
    const int t = m_chart.Rows().GridRowOf(2, 0);
    const int steps = m_document.UndoPosition();
    Type(Col("Gewerk"), t, QStringLiteral("Maurer"));
    ASSERT_NE(MainOf(2), nullptr);
    EXPECT_EQ(MainOf(2)->Kind, bkUndated);
    EXPECT_EQ(MainOf(2)->FieldByLink(blkSiGeTrade)->GetText(), QStringLiteral("Maurer"));
    EXPECT_EQ(Cell("Gewerk", t), QStringLiteral("Maurer"));
    EXPECT_EQ(m_document.UndoPosition(), steps + 1) << "one undo step";
    // Typed into the row with a bar: the value changes.
    Type(Col("Gewerk"), m_chart.Rows().GridRowOf(1, 0), QStringLiteral("Tiefbau"));
    EXPECT_EQ(MainOf(1)->FieldByLink(blkSiGeTrade)->GetText(), QStringLiteral("Tiefbau"));
    EXPECT_EQ(MainOf(1)->StartDate, Day(3, 4, 8)) << "the dates stay";

    // The first undo takes back Tiefbau in row 1, the second the entry in row 2.
    ASSERT_EQ(m_document.Undo(), 0);
    ASSERT_EQ(m_document.Undo(), 0);
    m_chart.ShowPlanReadAgain();
    EXPECT_EQ(MainOf(2), nullptr) << "the entry goes again";
    EXPECT_EQ(Cell("Gewerk", t), QString());
    // One redo repeats only the older step, the entry in row 2; the change to row 1 stays undone.
    ASSERT_EQ(m_document.Redo(), 0);
    m_chart.ShowPlanReadAgain();
    ASSERT_NE(MainOf(2), nullptr);
    EXPECT_EQ(MainOf(2)->FieldByLink(blkSiGeTrade)->GetText(), QStringLiteral("Maurer"));
    EXPECT_EQ(Cell("Gewerk", t), QStringLiteral("Maurer"));
}

// Row 1 begins with three working days from Monday 4 March, so its successor in row 2 starts on
// Thursday the 7th. Both bars move with the one typed date, and a single undo takes both back.
TEST_F(TableRowEdit, ANewStartTypedIntoARowMovesItsSuccessorsAndUndoesAndRedoes)
{
    LinkedPairWithUndo();
    // A week later: Monday 11 March to Wednesday 13 March; the successor follows on Thursday.
    Type(Col("Beginn"), m_chart.Rows().GridRowOf(1, 0), QStringLiteral("11.3."));
    EXPECT_EQ(MainOf(1)->StartDate, Day(3, 11, 8));
    EXPECT_EQ(MainOf(1)->Duration, 3);
    EXPECT_EQ(Cell("Beginn", m_chart.Rows().GridRowOf(2, 0)), QStringLiteral("14.03.2024"));
    EXPECT_EQ(MainOf(2)->StartDate, Day(3, 14, 8));
    ASSERT_EQ(m_document.Undo(), 0);
    m_chart.ShowPlanReadAgain();
    EXPECT_EQ(MainOf(1)->StartDate, Day(3, 4, 8));
    EXPECT_EQ(MainOf(2)->StartDate, Day(3, 7, 8));
    EXPECT_EQ(Cell("Beginn", m_chart.Rows().GridRowOf(2, 0)), QStringLiteral("07.03.2024"));
    ASSERT_EQ(m_document.Redo(), 0);
    m_chart.ShowPlanReadAgain();
    EXPECT_EQ(MainOf(2)->StartDate, Day(3, 14, 8));
}

TEST_F(TableRowEdit, ABlockOfCellsPastedAsTextGoesCellByCellAsOneUndoStep)
{
    LinkedPairWithUndo();
    const int steps = m_document.UndoPosition();
    // Three rows of "Vorgang", "Beginn", "Ende" and "Dauer" from the current cell on; the third
    // row's duration is refused with its message and its bar keeps one day.
    QApplication::clipboard()->setText(
        QStringLiteral("Schalung\t11.3.\t\t4\nBewehrung\t18.3.\t\t2\nBeton\t25.3.\t\t1,5\n"));
    // The current cell is the top left corner of the paste, so the three lines land in rows 3, 4
    // and 5.
    Focus(Col("Vorgang"), m_chart.Rows().GridRowOf(3, 0));
    m_chart.TableCoupling().PasteTextBlock(QApplication::clipboard()->text());
    ASSERT_NE(MainOf(3), nullptr);
    ASSERT_NE(MainOf(4), nullptr);
    ASSERT_NE(MainOf(5), nullptr);
    EXPECT_EQ(MainOf(3)->GetActivityPlainText(), QStringLiteral("Schalung"));
    EXPECT_EQ(MainOf(3)->Duration, 4);
    EXPECT_EQ(MainOf(4)->GetActivityPlainText(), QStringLiteral("Bewehrung"));
    EXPECT_EQ(MainOf(4)->Duration, 2);
    EXPECT_EQ(MainOf(3)->StartDate, Day(3, 11, 8));
    // The empty field in each line falls on Ende, and the end follows from start and duration
    // instead: four working days from Monday 11 March end on Thursday the 14th, two from the 18th
    // on the 19th.
    EXPECT_EQ(MainOf(3)->EndDate, Day(3, 14, 17));
    EXPECT_EQ(MainOf(4)->EndDate, Day(3, 19, 17));
    EXPECT_EQ(MainOf(5)->GetActivityPlainText(), QStringLiteral("Beton"));
    // The refused 1,5 costs only its own cell: the text and the bar of the row are kept.
    EXPECT_EQ(MainOf(5)->Duration, 1);
    EXPECT_EQ(Cell("Dauer", m_chart.Rows().GridRowOf(3, 0)), QStringLiteral("4 at"));
    EXPECT_EQ(Cell("Dauer", m_chart.Rows().GridRowOf(5, 0)), QStringLiteral("1 at"));
    EXPECT_EQ(m_document.UndoPosition(), steps + 1) << "one undo step";
    // All three bars go with one undo, though each was filled by several cells.
    ASSERT_EQ(m_document.Undo(), 0);
    m_chart.ShowPlanReadAgain();
    EXPECT_EQ(MainOf(3), nullptr);
    EXPECT_EQ(MainOf(4), nullptr);
    EXPECT_EQ(MainOf(5), nullptr);
}

// The clipboard text has tabs, so the paste closes the open editor and spreads over the cells from
// the current one on; taken as plain text it would have gone into Vorgang whole. The duration of 4
// shows that the fourth cell was reached.
TEST_F(TableRowEdit, CtrlVOfABlockInAnOpenEditorPastesTheCellsNotTheTabs)
{
    LinkedPairWithUndo();
    QApplication::clipboard()->setText(QStringLiteral("Schalung\t11.3.\t\t4\n"));
    Focus(Col("Vorgang"), m_chart.Rows().GridRowOf(3, 0));
    Press(Qt::Key_F2);
    ASSERT_TRUE(m_grid.EditorMode());
    Press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_FALSE(m_grid.EditorMode());
    ASSERT_NE(MainOf(3), nullptr);
    EXPECT_EQ(MainOf(3)->GetActivityPlainText(), QStringLiteral("Schalung"));
    EXPECT_EQ(MainOf(3)->Duration, 4);
}
