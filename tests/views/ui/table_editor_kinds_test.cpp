// The editor a cell of the activity table opens in follows its column, on the program's own
// project profile: the activity column is formatted text, durations are integers, dates are
// dates. Typed with real keys into a real table beside a real chart.

#include "table_fixture.h"

#include "document/bars/bar_node.h"
#include "document/plan/calendar_row.h"
#include "document/planfile/plan_file_reader.h"
#include "document/planfile/plan_file_writer.h"
#include "document/scheduling/link_node_list.h"
#include "foundation/date_format.h"
#include "platform/ui/grid_rich_edit.h"
#include "views/rtf_cell_codec.h"
#include "views/ui/chart_zoom.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include "foundation/ui/typed_date_edit.h"
#include <QDateEdit>
#include <QDir>
#include <QTemporaryDir>
#include <QTimeEdit>

namespace
{

// Runs the real editing path on the columns of the project profile: a test puts the focus on a
// cell, sends keys, and then compares the bar in the document with the text the cell shows. The
// constructor loads the profile before a test adds activities, so captions such as Dauer or Kosten
// are found in that profile. Helpers take document rows of layer 0 and turn them into table rows.
class TableEditorKinds : public TableCoupling
{
protected:
    TableEditorKinds()
    {
        Coupling().LoadProfile(QStringLiteral(KORVINA_SOURCE_DIR "/data/SysData/PROJEKT.KVF"));
        Coupling().SetCalendarFont(m_chart.CalendarFontText);
    }

    // Gives null for a missing row and for a row without bars, so a test can ask about a row that
    // nothing has been typed into. Tests assert on the result before using a bar that typing
    // should have made.
    TKX_BarNode *MainOf(int row) const
    {
        const TKX_CalendarRow *object = Layer(0).GetRow(row);
        return object && object->HasBars() ? object->GetMainBar() : nullptr;
    }

    int GridRow(int row) const { return m_chart.Rows().GridRowOf(row, 0); }

    // Hides the fixture's Focus, which takes a column index, so the call has to name the base
    // class to reach it.
    void Focus(const char *caption, int gridRow) { TableCoupling::Focus(Col(caption), gridRow); }

    // A formatted cell holds rich text; the codec reduces it to the words, so formatted and plain
    // columns can be compared with the same kind of string.
    QString PlainCell(const char *caption, int gridRow) { return TKX_RtfCellCodec().PlainText(Cell(caption, gridRow)); }
};

} // namespace

TEST_F(TableEditorKinds, AnActivityTypedIntoTheFormattedActivityColumnMakesItsBarAndShowsIt)
{
    ASSERT_EQ(m_document.Profile().FindByName(QStringLiteral("Vorgang"))->DataType(), kFormatted);
    Activity(1, QStringLiteral("Aushub"), Day(3, 4), 5);
    Rebuild();
    // Row 2 has no bar yet: the typed text has to create one.
    const int t = GridRow(2);

    Focus("Vorgang", t);
    // The first key both opens the editor and is kept as its first letter: F and then undamente
    // give Fundamente.
    Keys(QStringLiteral("F"));
    ASSERT_TRUE(m_grid.InplaceRichEditor()->isVisible()) << "a formatted column edits in the rich editor";
    Keys(QStringLiteral("undamente"));
    Press(Qt::Key_Return);

    EXPECT_FALSE(m_grid.EditorMode());
    ASSERT_NE(MainOf(2), nullptr) << "the typed activity is kept in a bar of the row";
    // With no date typed yet the new bar is of the undated kind; the start typed below turns the
    // same entry into a standard bar.
    EXPECT_EQ(MainOf(2)->Kind, bkUndated);
    EXPECT_EQ(MainOf(2)->GetActivityPlainText(), QStringLiteral("Fundamente"));
    EXPECT_EQ(PlainCell("Vorgang", t), QStringLiteral("Fundamente"));
    EXPECT_EQ(m_grid.Row(), GridRow(3)) << "Enter goes on to the next activity's row";

    // A start makes the entry a bar; its activity stays in the cell.
    Focus("Start", t);
    // The year is left out and filled in as 2024; the start falls on 8 o'clock and the duration
    // becomes one working day.
    Keys(QStringLiteral("7.3."));
    Press(Qt::Key_Return);
    ASSERT_NE(MainOf(2), nullptr);
    EXPECT_EQ(MainOf(2)->Kind, bkStandard);
    EXPECT_EQ(MainOf(2)->StartDate, Day(3, 7, 8));
    EXPECT_EQ(PlainCell("Vorgang", t), QStringLiteral("Fundamente"));
    EXPECT_EQ(Cell("Dauer", t), QStringLiteral("1 at"));

    // Shift+Enter breaks the line inside the cell; the text goes in with the next Enter.
    Focus("Vorgang", GridRow(1));
    // F2 opens the editor on the text that is there, with the caret behind it, so Baugrube lands
    // in a second line below Aushub.
    Press(Qt::Key_F2);
    ASSERT_TRUE(m_grid.InplaceRichEditor()->isVisible());
    Press(Qt::Key_Return, Qt::ShiftModifier);
    Keys(QStringLiteral("Baugrube"));
    // Shift+Enter must not have closed the editor; without this check the word could have gone
    // into a newly opened one.
    ASSERT_TRUE(m_grid.EditorMode());
    Press(Qt::Key_Return);
    EXPECT_FALSE(m_grid.EditorMode());
    EXPECT_EQ(MainOf(1)->GetActivityPlainText().split(QRegularExpression(QStringLiteral("[\\r\\n\\x2028]+"))),
              QStringList({QStringLiteral("Aushub"), QStringLiteral("Baugrube")}));
}

TEST_F(TableEditorKinds, EachColumnOpensTheEditorOfItsKindAndEscPutsTheCellBack)
{
    // Comes before the columns are looked up, since Startzeit has to be among those shown.
    m_chart.Zoom().ZoomHours(); // the time columns show
    TKX_BarNode *bar = Activity(1, QStringLiteral("Aushub"), Day(3, 4), 5);
    bar->SetTotalAmount(2500);
    Rebuild();
    const int t = GridRow(1);
    ASSERT_GE(Col("Startzeit"), 1);
    enum Editor { Text, Digits, Decimal, Rich, Date, Time };
    struct Case {
        const char *caption;
        Editor editor;
        QString shown;     // the cell before and after
        QString startText; // what the editor starts with
    };
    // Shown is the cell's text, startText what the editor opens with: 5 at is edited as 5, and
    // 2.500,00 EUR as 2500,00. The end for 5 working days from Monday 4 March is Monday 11 March,
    // because a weekend and a holiday lie between.
    const Case cases[] = {
        {"Vorgang", Rich, QStringLiteral("Aushub"), QStringLiteral("Aushub")},
        {"Dauer", Digits, QStringLiteral("5 at"), QStringLiteral("5")},
        {"Start", Date, QStringLiteral("04.03.2024"), QStringLiteral("04.03.2024")},
        {"Ende", Date, QStringLiteral("11.03.2024"), QStringLiteral("11.03.2024")},
        {"Kosten", Decimal, QStringLiteral("2.500,00 EUR"), QStringLiteral("2500,00")},
        {"Erledigt %", Decimal, QStringLiteral("0,00 %"), QStringLiteral("0,00")},
        {"Verantwortlich", Text, QString(), QString()},
        // An empty date cell takes a date typed in any of the forms the plan reads.
        {"Ist-Start", Text, QString(), QString()},
        // The profile gives the time columns the date type: they edit as times all the same.
        {"Startzeit", Time, QStringLiteral("08:00"), QStringLiteral("08:00")},
    };
    for (const Case &c : cases) {
        ASSERT_EQ(PlainCell(c.caption, t), c.shown) << c.caption;
        // Keeps the raw cell text, not the plain one, so Esc has to bring back the formatting of
        // the activity column too.
        const QString before = Cell(c.caption, t);
        Focus(c.caption, t);
        Press(Qt::Key_F2);
        ASSERT_TRUE(m_grid.EditorMode()) << c.caption;
        QString started;
        switch (c.editor) {
        case Rich:
            ASSERT_TRUE(m_grid.InplaceRichEditor()->isVisible()) << c.caption;
            started = m_grid.InplaceRichEditor()->toPlainText();
            break;
        case Date:
            ASSERT_TRUE(m_grid.DateEditor()->isVisible()) << c.caption;
            EXPECT_TRUE(m_grid.DateEditor()->calendarPopup()) << c.caption;
            // The picker's date is written out in the cell's form, so it can be compared with the
            // same strings as the text editors.
            started = m_grid.DateEditor()->date().toString(QStringLiteral("dd.MM.yyyy"));
            break;
        case Time:
            ASSERT_TRUE(m_grid.TimeEditor()->isVisible()) << c.caption;
            started = m_grid.TimeEditor()->time().toString(QStringLiteral("HH:mm"));
            break;
        // Text, Digits and Decimal share one in-place editor and differ in what it accepts, so
        // that is checked besides its being visible.
        default: {
            TKX_GridInplaceEdit *editor = m_grid.InplaceEditor();
            ASSERT_TRUE(editor->isVisible()) << c.caption;
            const auto accepts = c.editor == Digits    ? TKX_GridInplaceEdit::Input::Digits
                                 : c.editor == Decimal ? TKX_GridInplaceEdit::Input::Decimal
                                                       : TKX_GridInplaceEdit::Input::Text;
            EXPECT_EQ(editor->Accepts(), accepts) << c.caption;
            started = editor->text();
        }
        }
        EXPECT_EQ(started, c.startText) << c.caption;
        Press(Qt::Key_Escape);
        EXPECT_FALSE(m_grid.EditorMode()) << c.caption;
        EXPECT_EQ(Cell(c.caption, t), before) << c.caption;
    }
    // The cells could look right while the bar had changed, so the bar's own values are checked
    // after the last Esc.
    EXPECT_EQ(bar->StartDate, Day(3, 4, 8));
    EXPECT_EQ(bar->Duration, 5);
    EXPECT_DOUBLE_EQ(bar->Costs, 2500);
    EXPECT_EQ(bar->GetActivityPlainText(), QStringLiteral("Aushub"));
}

TEST_F(TableEditorKinds, ADurationIsTypedAsItsNumberAndShowsWithTheBarsUnit)
{
    TKX_BarNode *bar = Activity(1, QStringLiteral("Aushub"), Day(3, 4), 5);
    // The unit is set before the number, so the 5 is given as calendar days.
    bar->SetDurationType(TKX_DurationType::CalendarDays);
    bar->SetDuration(5);
    Rebuild();
    const int t = GridRow(1);
    ASSERT_EQ(Cell("Dauer", t), QStringLiteral("5 kt"));

    // Letters do not go in; digits replace the number.
    Focus("Dauer", t);
    // The letter opens the editor but is not taken in, so the old number is still there; a digit
    // would have replaced it.
    Keys(QStringLiteral("x"));
    ASSERT_TRUE(m_grid.EditorMode());
    EXPECT_EQ(m_grid.InplaceEditor()->text(), QStringLiteral("5"));
    Keys(QStringLiteral("a"));
    EXPECT_EQ(m_grid.InplaceEditor()->text(), QStringLiteral("5"));
    // With the editor already open, digits are inserted at the caret; selecting the 5 first makes
    // 12 replace it.
    m_grid.InplaceEditor()->selectAll();
    Keys(QStringLiteral("12"));
    Press(Qt::Key_Return);
    EXPECT_EQ(bar->Duration, 12);
    EXPECT_EQ(bar->DurationType, TKX_DurationType::CalendarDays);
    // The start day counts as the first: 4 + 12 - 1 is 15, with weekends included.
    EXPECT_EQ(bar->EndDate, Day(3, 15, 17)) << "twelve calendar days from Monday 4 March";
    EXPECT_EQ(Cell("Dauer", t), QStringLiteral("12 kt"));
    EXPECT_EQ(Cell("Ende", t), QStringLiteral("15.03.2024"));

    // A digit typed on the cell starts a new number.
    Type(Col("Dauer"), t, QStringLiteral("3"));
    EXPECT_EQ(bar->Duration, 3);
    EXPECT_EQ(Cell("Dauer", t), QStringLiteral("3 kt"));
}

TEST_F(TableEditorKinds, AnAmountIsEditedWithoutItsCurrencyAndGrouping)
{
    TKX_BarNode *bar = Activity(1, QStringLiteral("Aushub"), Day(3, 4), 5);
    // Gives the bar costs of 2500, shown in the cell with grouping and currency.
    bar->SetTotalAmount(2500);
    Rebuild();
    const int t = GridRow(1);
    Focus("Kosten", t);
    Press(Qt::Key_F2);
    ASSERT_EQ(m_grid.InplaceEditor()->text(), QStringLiteral("2500,00"));
    // The caret goes to the front, so the 1 makes 12500,00. The comma typed after it is refused
    // because the text already holds one.
    Press(Qt::Key_Home);
    Keys(QStringLiteral("1"));
    Keys(QStringLiteral(",")); // a second decimal separator does not go in
    EXPECT_EQ(m_grid.InplaceEditor()->text(), QStringLiteral("12500,00"));
    Press(Qt::Key_Return);
    EXPECT_DOUBLE_EQ(bar->Costs, 12500);
    EXPECT_EQ(Cell("Kosten", t), QStringLiteral("12.500,00 EUR"));
}

TEST_F(TableEditorKinds, AnEndChosenInTheDatePickersCalendarMovesTheSuccessorsAsOneUndoStep)
{
    // Row 1 runs from 4 to 6 March and row 2 follows on 7 March; undo is already recording.
    LinkedPairWithUndo();
    // Read after the setup, so the difference counted later comes from the edit alone.
    const int steps = m_document.UndoPosition();

    Focus("Ende", GridRow(1));
    Press(Qt::Key_F2);
    TKX_TypedDateEdit *picker = m_grid.DateEditor();
    ASSERT_TRUE(picker->isVisible());
    ASSERT_EQ(picker->date(), QDate(2024, 3, 6));
    QDir().mkpath(QStringLiteral(KORVINA_SCREENS_DIR));
    EXPECT_TRUE(m_grid.grab().save(QStringLiteral(KORVINA_SCREENS_DIR "/table_date_picker.png")));
    // The button at the picker's right edge drops the calendar down.
    QTest::mouseClick(picker, Qt::LeftButton, Qt::NoModifier, QPoint(picker->width() - 4, picker->height() / 2));
    ASSERT_TRUE(picker->calendarWidget()->isVisible());
    // The days of a QCalendarWidget sit in an inner item view, which takes the arrow keys, so it
    // is looked up as a child.
    QAbstractItemView *days = picker->calendarWidget()->findChild<QAbstractItemView *>();
    ASSERT_NE(days, nullptr);
    // Seven steps to the right move one week on, from 6 to 13 March.
    for (int day = 0; day < 7; ++day)
        QTest::keyClick(days, Qt::Key_Right);
    QTest::keyClick(days, Qt::Key_Return); // takes the day and closes the calendar
    EXPECT_FALSE(picker->calendarWidget()->isVisible());
    ASSERT_TRUE(m_grid.EditorMode()) << "the picker stays open until Enter";
    EXPECT_EQ(picker->date(), QDate(2024, 3, 13));
    Press(Qt::Key_Return);
    EXPECT_FALSE(m_grid.EditorMode());

    // Wednesday 13 March: seven working days over the holiday; the successor follows on Thursday.
    EXPECT_EQ(MainOf(1)->StartDate, Day(3, 4, 8));
    EXPECT_EQ(MainOf(1)->EndDate, Day(3, 13, 17));
    EXPECT_EQ(Cell("Dauer", GridRow(1)), QStringLiteral("7 at"));
    EXPECT_EQ(MainOf(2)->StartDate, Day(3, 14, 8));
    EXPECT_EQ(Cell("Start", GridRow(2)), QStringLiteral("14.03.2024"));
    EXPECT_EQ(Cell("Ende", GridRow(2)), QStringLiteral("15.03.2024"));
    // The new end, the new duration and the shifted successor together count as one step, so a
    // single Undo takes them all back.
    EXPECT_EQ(m_document.UndoPosition(), steps + 1);

    ASSERT_EQ(m_document.Undo(), 0);
    // Undo changes the document; the chart and the table have to be told before their cells are
    // read. MainOf looks the bars up again, so no check rests on a bar pointer from before the
    // undo.
    m_chart.ShowPlanReadAgain();
    EXPECT_EQ(MainOf(1)->EndDate, Day(3, 6, 17));
    EXPECT_EQ(MainOf(2)->StartDate, Day(3, 7, 8));
    EXPECT_EQ(Cell("Ende", GridRow(1)), QStringLiteral("06.03.2024"));
    EXPECT_EQ(Cell("Start", GridRow(2)), QStringLiteral("07.03.2024"));
    ASSERT_EQ(m_document.Redo(), 0);
    m_chart.ShowPlanReadAgain();
    EXPECT_EQ(MainOf(1)->EndDate, Day(3, 13, 17));
    EXPECT_EQ(Cell("Start", GridRow(2)), QStringLiteral("14.03.2024"));
}

TEST_F(TableEditorKinds, EveryTypedEditOfARowIsOneStepThatUndoesAndRedoes)
{
    QTemporaryDir undo;
    Activity(1, QStringLiteral("Aushub"), Day(3, 4), 5);
    // The folder is set before undo is enabled. It is a temporary one that is deleted when the
    // test ends.
    m_document.SetUndoFolder(undo.path());
    m_document.EnableUndo();
    Rebuild();
    const int t = GridRow(1);
    struct Case {
        const char *caption;
        QString typed;
        QString before;
        QString after;
    };
    // The cases build on each other: each ends with its edit redone, so Dauer is typed into a row
    // whose activity already reads Baugrube. 1234,5 comes back as 1.234,50 EUR, and 5.3. as
    // 05.03.2024.
    const Case cases[] = {
        {"Vorgang", QStringLiteral("Baugrube"), QStringLiteral("Aushub"), QStringLiteral("Baugrube")},
        {"Dauer", QStringLiteral("8"), QStringLiteral("5 at"), QStringLiteral("8 at")},
        {"Kosten", QStringLiteral("1234,5"), QStringLiteral("0,00 EUR"), QStringLiteral("1.234,50 EUR")},
        {"Ist-Start", QStringLiteral("5.3."), QString(), QStringLiteral("05.03.2024")},
        {"Verantwortlich", QStringLiteral("Meier"), QString(), QStringLiteral("Meier")},
    };
    for (const Case &c : cases) {
        // Taken anew for each case, because the redone edits before it have moved the position on.
        const int steps = m_document.UndoPosition();
        ASSERT_EQ(PlainCell(c.caption, t), c.before) << c.caption;
        Type(Col(c.caption), t, c.typed);
        EXPECT_EQ(PlainCell(c.caption, t), c.after) << c.caption;
        EXPECT_EQ(m_document.UndoPosition(), steps + 1) << c.caption;
        ASSERT_EQ(m_document.Undo(), 0) << c.caption;
        m_chart.ShowPlanReadAgain();
        EXPECT_EQ(PlainCell(c.caption, t), c.before) << c.caption;
        ASSERT_EQ(m_document.Redo(), 0) << c.caption;
        m_chart.ShowPlanReadAgain();
        EXPECT_EQ(PlainCell(c.caption, t), c.after) << c.caption;
    }
    // After five rounds of undo and redo the bar must hold the edits side by side, so no step may
    // have put back an older value of another column.
    EXPECT_EQ(MainOf(1)->GetActivityPlainText(), QStringLiteral("Baugrube"));
    EXPECT_EQ(MainOf(1)->Duration, 8);
    EXPECT_DOUBLE_EQ(MainOf(1)->Costs, 1234.5);
    EXPECT_EQ(MainOf(1)->ActualStart, Day(3, 5, 8));
}

TEST_F(TableEditorKinds, AnActivityTypedIntoAnEmptyRowComesBackFromTheSavedPlan)
{
    // Data folder and profile name are set on the document itself; loading the profile through the
    // coupling in the constructor is a separate matter.
    m_document.SetDataFolder(QStringLiteral(KORVINA_SOURCE_DIR "/data/SysData"));
    m_document.ProfileFile = QStringLiteral("PROJEKT.KVF");
    Activity(1, QStringLiteral("Aushub"), Day(3, 4), 5);
    Rebuild();
    Type(Col("Vorgang"), GridRow(3), QStringLiteral("Fundamente"));
    // A cost alone, without an activity, is enough to make a bar in the empty row 4.
    Type(Col("Kosten"), GridRow(4), QStringLiteral("2500"));
    ASSERT_NE(MainOf(3), nullptr);

    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("plan.kvd"));
    QString error;
    ASSERT_TRUE(TKX_PlanFileWriter(m_document).SaveToFile(file, &error)) << error.toStdString();
    // A fresh document is read into, so the values below can come only from the file. It gets the
    // same data folder before loading.
    TKX_BarDocument reread;
    reread.SetDataFolder(QStringLiteral(KORVINA_SOURCE_DIR "/data/SysData"));
    ASSERT_TRUE(TKX_PlanFileReader(reread).LoadFromFile(file));
    const TKX_CalendarLayer &layer = *reread.Layers().GetItem(0);
    EXPECT_EQ(layer.GetRow(1)->GetMainBar()->GetActivityPlainText(), QStringLiteral("Aushub"));
    // Asserted before the main bar is used, since a row without bars would have none to ask.
    ASSERT_TRUE(layer.GetRow(3)->HasBars());
    EXPECT_EQ(layer.GetRow(3)->GetMainBar()->GetActivityPlainText(), QStringLiteral("Fundamente"));
    // The kind is checked too: the entry typed without a date must still be undated after reading.
    EXPECT_EQ(layer.GetRow(3)->GetMainBar()->Kind, bkUndated);
    ASSERT_TRUE(layer.GetRow(4)->HasBars());
    EXPECT_DOUBLE_EQ(layer.GetRow(4)->GetMainBar()->Costs, 2500);
}
