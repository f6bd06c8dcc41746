/*
 * Drives the bar properties dialog through the real main window: a test opens an example plan,
 * triggers an action, and works the fields with simulated keys and clicks. The dialog writes each
 * accepted change into the open document at once, so bars, links, notes and time-space items are
 * checked while it is still open. OK turns all changes into one undo step, and Cancel puts the
 * plan back after a question. Whole plans are compared as saved text. Steps for a dialog and
 * answers to questions must be registered before the action that needs them, because the dialog
 * runs inside that call.
 */
#include "bar_dialog_test_support.h"
#include "dialog_test_support.h"
#include "document/bars/note_list.h"
#include "document/scheduling/link_node.h"
#include "foundation/clock.h"
#include "foundation/date_format.h"
#include "foundation/prompt.h"
#include "plan_window_fixture.h"
#include "shell/ui/frm_bar_props.h"
#include "shell/ui/frm_note_edit.h"
#include "shell/ui/bar_dialog_parts.h"
#include "shell/ui/frm_settings_pickers.h"
#include "shell/ui/notes_report.h"
#include "printing/pdf_probe.h"
#include "printing/ui/frm_printout.h"
#include "platform/page_writer.h"
#include "foundation/color_table.h"
#include "document/plan/calendar_row.h"
#include "shell/ui/main_actions.h"
#include "views/ui/adv_string_grid.h"
#include "document/timespace/time_space_item.h"
#include "document/timespace/time_space_list.h"
#include "foundation/font.h"
#include "foundation/conversion_helpers.h"

#include <QAction>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QSpinBox>
#include <QComboBox>
#include <QAbstractItemView>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QToolButton>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>

#include <cmath>

namespace
{

// Takes the day first, then the month, in 2025: (5, 3) is 5 March. The result has no time of day,
// so bar dates are cut with floor before they are compared with it.
TDateTime BarPropsDay(int day, int month)
{
    return QDateToDateTime(QDate(2025, month, day));
}

// Puts a scripted prompt and a scripted colour chooser in place of the real questions. Opening a
// plan is left to each test, which must set m_plan before it uses Document, Bar or the table
// helpers.
class BarPropsDialogTest : public PlanWindowFixture
{
protected:
    void SetUp() override
    {
        PlanWindowFixture::SetUp();
        // Installed after the base has set up and dropped before the base tears down, so the two
        // nest properly.
        m_promptScope = std::make_unique<TKX_PromptScope>(&m_prompt);
        // The custom colour entries ask here; a test sets the colour chosen.
        m_savedChooser = ColorChooser();
        // Counts each question and answers with m_chosenColor; an empty value stands for a
        // cancelled choice.
        ColorChooser() = [this](const QColor &) {
            ++m_colorQuestions;
            return m_chosenColor;
        };
    }
    void TearDown() override
    {
        // The chooser holds a pointer to this fixture, so it has to be replaced before the fixture
        // is gone.
        ColorChooser() = m_savedChooser;
        m_promptScope.reset();
        PlanWindowFixture::TearDown();
    }

    TKX_BarDocument &Document() { return m_plan->BarDocument(); }
    // Looks only in the first layer and checks nothing on the way: the row must exist. Loops over
    // unknown rows test GetRow first.
    TKX_BarNode *Bar(int row) { return Document().Layers().GetItem(0)->GetRow(row)->GetMainBar(); }
    QByteArray Comparable() { return BarDialogSavedPlan(Document()); }
    static std::string Difference(const QByteArray &a, const QByteArray &b) { return BarDialogDifference(a, b); }
    // Undo gives the plan as it was before; redo the plan as it is now.
    void ExpectUndoAndRedo(const QByteArray &before)
    {
        // Kept before the undo, since redo is measured against it. One undo must lead back to the
        // given plan, so exactly one step may lie between the two.
        const QByteArray after = Comparable();
        m_window->Actions().Action(QStringLiteral("acEditUndo"))->trigger();
        EXPECT_EQ(Difference(Comparable(), before), "");
        m_window->Actions().Action(QStringLiteral("acEditRedo"))->trigger();
        EXPECT_EQ(Difference(Comparable(), after), "");
    }

    // Opens the dialog through the action and runs the step on it; the step closes it.
    void WithDialog(const char *action, const std::function<void(TfrmEigenschaften &)> &step)
    {
        QAction *trigger = m_window->Actions().Action(QLatin1String(action));
        ASSERT_NE(trigger, nullptr);
        ASSERT_TRUE(trigger->isEnabled()) << action;
        // Shows that the dialog really opened. If the action opened none, the step with all its
        // checks would be skipped and the test would pass without having tested anything.
        bool ran = false;
        // Registered before the trigger, because the dialog is worked from inside that call. The
        // lambda refers to local variables, which is sound only as long as it runs before this
        // method returns.
        OnNextDialog<TfrmEigenschaften>([&](TfrmEigenschaften &dialog) {
            ran = true;
            // Keyboard focus belongs to the active window, and the typing helpers rely on
            // setFocus.
            QApplication::setActiveWindow(&dialog);
            EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
            step(dialog);
            // A step that stopped at a failed assertion leaves the dialog open: it goes.
            if (dialog.isVisible()) {
                ADD_FAILURE() << "the dialog was left open";
                dialog.done(TfrmEigenschaften::mrCancel);
            }
        });
        trigger->trigger();
        EXPECT_TRUE(ran);
    }

    template <class Widget> static Widget &Field(QWidget &dialog, const char *name)
    {
        return BarDialogField<Widget>(dialog, name);
    }
    static void Type(QWidget &dialog, const char *name, const QString &text) { BarDialogType(dialog, name, text); }
    static void Click(QWidget &dialog, const char *name)
    {
        // On the box itself: a check box takes clicks on its box and caption only.
        QAbstractButton &button = Field<QAbstractButton>(dialog, name);
        // A click without a position goes to the middle of the widget, which in a wide check box
        // can lie beyond a short caption. Six pixels from the left edge is on the box.
        if (qobject_cast<QCheckBox *>(&button))
            QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(6, button.height() / 2));
        else
            QTest::mouseClick(&button, Qt::LeftButton);
    }
    // Picks an entry as a user does: opens the list, goes to the entry and closes it with Enter.
    static void Pick(QWidget &dialog, const char *name, int entry)
    {
        auto &picker = Field<QComboBox>(dialog, name);
        picker.setFocus();
        picker.showPopup();
        QAbstractItemView *list = picker.view();
        // The entry is its index in the list, counted from 0. Going through the list matters:
        // setting the index on the combo box alone would not send the signal that tells of a
        // user's choice.
        list->setCurrentIndex(picker.model()->index(entry, 0));
        QTest::keyClick(list, Qt::Key_Return);
    }
    static void ShowPage(TfrmEigenschaften &dialog, const char *page)
    {
        auto &tabs = Field<QTabWidget>(dialog, "pcEigenschaften");
        tabs.setCurrentWidget(dialog.findChild<QWidget *>(QLatin1String(page)));
        // The page's buttons get their places before they are clicked.
        QCoreApplication::processEvents();
    }
    // The table row that shows the activity, -1 when none does.
    int TableRowOf(const QString &activity)
    {
        // Skips row 0 and returns the first row with a cell that contains the activity, so an
        // activity whose text is part of another one can match a row further up.
        TKX_AdvStringGrid &table = m_plan->Table();
        for (int row = 1; row < table.RowCount(); ++row)
            for (int col = 0; col < table.ColCount(); ++col)
                if (table.Cells(col, row).contains(activity))
                    return row;
        return -1;
    }
    bool TableRowShows(const QString &activity, const QString &text)
    {
        // The condition row > 0 turns the -1 of an activity that was not found into false before a
        // cell is read. Unlike the search for the row, the text must match the whole cell.
        const int row = TableRowOf(activity);
        for (int col = 0; row > 0 && col < m_plan->Table().ColCount(); ++col)
            if (m_plan->Table().Cells(col, row) == text)
                return true;
        return false;
    }

    // The texts of a grid's column, top to bottom.
    static QStringList ColumnTexts(QTableWidget &grid, int column)
    {
        // A cell without an item gives an empty text, so positions in the list stay equal to row
        // numbers.
        QStringList texts;
        for (int row = 0; row < grid.rowCount(); ++row)
            texts << (grid.item(row, column) ? grid.item(row, column)->text() : QString());
        return texts;
    }
    // Clicks a grid's column header as a user does.
    static void ClickHeader(QTableWidget &grid, int column)
    {
        QHeaderView *header = grid.horizontalHeader();
        // The middle of the column's heading: one that starts at 100 and is 80 wide is clicked at
        // 140. That keeps clear of the edges, where a drag would change the width.
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }
    void AddNote(TKX_BarNode &bar, TDateTime created, const QString &text, TDateTime target)
    {
        // Writes the note straight into the document with a chosen creation time, which the
        // dialog's order of notes depends on. The last argument is the target date.
        plan_commands::NoteValues values;
        values.Text = text;
        values.TargetDate = target;
        ASSERT_FALSE(plan_commands::AddNote(Document(), bar, created, values).Refused) << text.toStdString();
    }

    TKX_ScriptedPrompt m_prompt;
    std::unique_ptr<TKX_PromptScope> m_promptScope;
    TKX_ColorChooser m_savedChooser;
    // Empty at the start, so a question nobody expected counts as cancelled and changes no colour.
    std::optional<QColor> m_chosenColor;
    int m_colorQuestions = 0;
    TfrmPlan *m_plan = nullptr;
};

TEST_F(BarPropsDialogTest, GeneralPageChangesTheBarAndOkIsOneUndoStep)
{
    m_plan = &OpenExamplePlan();
    TKX_BarNode *bar = Bar(2);
    TKX_BarNode *successor = Bar(3);
    ASSERT_NE(bar, nullptr);
    const QString activity = bar->GetActivityPlainText();
    const QByteArray before = Comparable();
    const int steps = Document().UndoPosition();
    // Copied now, because the dialog moves the successor while it is open.
    const TDateTime successorStart = successor->StartDate;

    WithDialog("acAddBarProperties", [&](TfrmEigenschaften &dialog) {
        dialog.FocusBar(bar);
        EXPECT_EQ(dialog.CurrentBar(), bar);
        SaveScreenshot(dialog, QStringLiteral("bar_props_general"));
        Type(dialog, "dedDateFrom", QStringLiteral("05.03.2025"));
        // The bar already carries the new date while the dialog is open; Enter in the field is
        // enough to apply it.
        EXPECT_EQ(std::floor(bar->StartDate), BarPropsDay(5, 3));
        // The successor follows the later start.
        EXPECT_GT(successor->StartDate, successorStart);
        Type(dialog, "sedDuration", QStringLiteral("4"));
        EXPECT_EQ(bar->Duration, 4);
        Pick(dialog, "iedBarColor", 10); // Rot, after the custom entry
        // The red part of a TColor is its lowest byte, so plain red reads 0x0000FF.
        EXPECT_EQ(bar->Color, TColor(0x0000FF));
        Pick(dialog, "iedBarBrush", 6);
        EXPECT_EQ(int(bar->BrushStyle), 6);
        Type(dialog, "dedIstDatumStart", QStringLiteral("06.03.2025"));
        EXPECT_EQ(std::floor(bar->ActualStart), BarPropsDay(6, 3));
        // Numbers are typed with a decimal comma: 37,5 is stored as 37.5.
        Type(dialog, "sedIstPrognose", QStringLiteral("37,5"));
        EXPECT_EQ(bar->DonePercent, 37.5);
        // Nothing is an undo step while the dialog is open.
        EXPECT_EQ(Document().UndoPosition(), steps);
        Click(dialog, "btnOk");
    });
    // Checked again after the dialog is gone, to show that OK keeps the values it had already
    // applied.
    EXPECT_EQ(std::floor(bar->StartDate), BarPropsDay(5, 3));
    EXPECT_EQ(bar->Duration, 4);
    EXPECT_TRUE(TableRowShows(activity, QStringLiteral("05.03.2025")));
    // The end follows from the new start and duration, so the text expected in the table is taken
    // from the bar.
    EXPECT_TRUE(TableRowShows(activity, DateToStr(std::floor(bar->EndDate))));
    ASSERT_EQ(Document().UndoPosition(), steps + 1);
    ExpectUndoAndRedo(before);
}

TEST_F(BarPropsDialogTest, CancelPutsEveryPageBackAlsoAfterARefusedChange)
{
    m_plan = &OpenExamplePlan();
    TKX_BarNode *bar = Bar(3);
    const QByteArray before = Comparable();
    const int steps = Document().UndoPosition();
    // Queued before the dialog opens because the question comes up inside the step, when Cancel is
    // clicked.
    m_prompt.Queue(prOK); // the question whether to throw the changes away

    WithDialog("acAddBarProperties", [&](TfrmEigenschaften &dialog) {
        dialog.FocusBar(bar);
        Type(dialog, "dedDateTo", QStringLiteral("12.03.2025"));
        EXPECT_EQ(std::floor(bar->EndDate), BarPropsDay(12, 3));
        Click(dialog, "cedMileStone");
        EXPECT_EQ(bar->Kind, bkMilestone);
        // A report date before the actual start is refused with its message; the dialog stays.
        Type(dialog, "dedIstDatumStart", QStringLiteral("10.03.2025"));
        // The report date, 7 March, lies before the actual start of 10 March just entered. The bar
        // keeps its empty report date of 0, and the reason appears in the label instead of a
        // message box.
        Type(dialog, "dedIstDatumRueck", QStringLiteral("07.03.2025"));
        EXPECT_EQ(bar->ReportDate, 0.0);
        EXPECT_EQ(Field<QLabel>(dialog, "lblMessage").text(),
                  QStringLiteral("Das Rückmeldedatum kann nicht vor dem Ist-Startdatum liegen!"));
        EXPECT_EQ(std::floor(bar->ActualStart), BarPropsDay(10, 3)) << "the change before the refused one stays";
        // An unreadable date is refused too.
        Type(dialog, "dedDateFrom", QStringLiteral("32.13.2025"));
        EXPECT_EQ(Field<QLabel>(dialog, "lblMessage").text(), QStringLiteral("\"32.13.2025\" ist kein gültiges Datum!"));
        ShowPage(dialog, "tsNote");
        EXPECT_TRUE(Field<QPushButton>(dialog, "acNoteNew").isEnabled());
        // The bar has one note, and the new one is at first only a second row in the grid. It
        // takes effect in the document with acNoteSave, after which the bar counts two.
        Click(dialog, "acNoteNew");
        EXPECT_TRUE(Field<QPushButton>(dialog, "acNoteSave").isEnabled());
        EXPECT_EQ(Field<QTableWidget>(dialog, "dbgNotes").rowCount(), 2);
        Field<QTableWidget>(dialog, "dbgNotes").item(0, 0)->setText(QStringLiteral("Nur ein Versuch"));
        Click(dialog, "acNoteSave");
        EXPECT_EQ(bar->NoteList().Count(), 2);
        // Leaves the page with the changed note and goes through others, so that Cancel has to put
        // back changes from pages no longer shown.
        ShowPage(dialog, "tsBartext");
        ShowPage(dialog, "tsAllgemein");
        Click(dialog, "btnCancel");
    });
    // Compares the whole plan as text, which would also show a trace left in another bar, such as
    // a successor that had moved.
    EXPECT_EQ(Difference(Comparable(), before), "");
    EXPECT_EQ(Document().UndoPosition(), steps);
    EXPECT_EQ(bar->NoteList().Count(), 1);
}

TEST_F(BarPropsDialogTest, CancelWithoutChangeAsksNothingAndNeinKeepsTheChanges)
{
    m_plan = &OpenExamplePlan();
    TKX_BarNode *bar = Bar(2);
    const int steps = Document().UndoPosition();
    // Nothing was changed, so Cancel must close the dialog without a question; none is queued for
    // it either.
    WithDialog("acAddBarProperties", [&](TfrmEigenschaften &dialog) { Click(dialog, "btnCancel"); });
    EXPECT_TRUE(m_prompt.Log().empty());
    // Answers the question whether to throw the changes away with No: the dialog then closes as if
    // OK had been clicked, with the changed bar and one undo step.
    m_prompt.Queue(prNo);
    WithDialog("acAddBarProperties", [&](TfrmEigenschaften &dialog) {
        dialog.FocusBar(bar);
        Click(dialog, "cedSiGePos");
        Click(dialog, "btnCancel");
    });
    ASSERT_EQ(m_prompt.Log().size(), 1u);
    EXPECT_EQ(m_prompt.Log().front().buttons, pbNo | pbOK);
    EXPECT_TRUE(bar->SiGeRelevant);
    EXPECT_EQ(Document().UndoPosition(), steps + 1);
}

TEST_F(BarPropsDialogTest, LinksPageAddsChangesAndRemovesALinkAndTheSuccessorMoves)
{
    m_plan = &OpenExamplePlan();
    TKX_BarNode *from = Bar(11); // ends Monday 17 March
    TKX_BarNode *to = Bar(5);    // starts 13 March
    // The test needs two bars that are not linked yet; otherwise the new link would not be the one
    // it finds later.
    ASSERT_EQ(plan_commands::FindLink(*from, *to), nullptr);

    WithDialog("bbLinks", [&](TfrmEigenschaften &dialog) {
        dialog.FocusBar(from);
        EXPECT_EQ(Field<QTabWidget>(dialog, "pcEigenschaften").currentWidget()->objectName(), QStringLiteral("tsLinks"));
        auto &links = Field<QTableWidget>(dialog, "dbgLinks");
        const int listed = links.rowCount();
        SaveScreenshot(dialog, QStringLiteral("bar_props_links"));
        Click(dialog, "acLinkNew");
        auto *partner = links.findChild<QComboBox *>(QStringLiteral("cbLinkPartner"));
        ASSERT_NE(partner, nullptr);
        // The partner list carries the address of each bar as its data, which finds the entry even
        // if two bars share a caption.
        partner->setCurrentIndex(partner->findData(QVariant::fromValue(quintptr(to))));
        // The new link is the last row, and column 2 holds its waiting time. Like a new note it
        // reaches the plan only when it is saved.
        links.item(links.rowCount() - 1, 2)->setText(QStringLiteral("3"));
        Click(dialog, "acLinkSave");
        const TKX_LinkNode *link = plan_commands::FindLink(*from, *to);
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(link->GetWaitTime(), 3);
        // The predecessor ends on Monday 17 March. Three working days, the 18th, 19th and 20th,
        // pass, and the successor starts on Friday 21 March.
        EXPECT_EQ(links.rowCount(), listed + 1);
        // Three working days after the predecessor's end.
        EXPECT_EQ(std::floor(to->StartDate), BarPropsDay(21, 3));
        // A longer waiting time moves the successor on.
        for (int row = 0; row < links.rowCount(); ++row) {
            if (links.item(row, 0)->text().contains(to->GetActivityPlainText()))
                links.item(row, 2)->setText(QStringLiteral("5"));
        }
        Click(dialog, "acLinkSave");
        EXPECT_EQ(plan_commands::FindLink(*from, *to)->GetWaitTime(), 5);
        // Five working days are the 18th to the 21st and Monday the 24th, with the weekend left
        // out, so the start moves to Tuesday 25 March.
        EXPECT_EQ(std::floor(to->StartDate), BarPropsDay(25, 3));
        // Removed after the question.
        m_prompt.Queue(prYes);
        // Deleting works on the current row, so the link's row is made current first.
        for (int row = 0; row < links.rowCount(); ++row)
            if (links.item(row, 0)->text().contains(to->GetActivityPlainText()))
                links.setCurrentCell(row, 0);
        Click(dialog, "acLinkDelete");
        EXPECT_EQ(plan_commands::FindLink(*from, *to), nullptr);
        EXPECT_EQ(links.rowCount(), listed);
        Click(dialog, "btnOk");
    });
}

TEST_F(BarPropsDialogTest, ANoteEditedInTheEditorSurvivesSaveAndReload)
{
    m_plan = &OpenExamplePlan();
    TKX_BarNode *bar = Bar(4);
    // Read now, because the document goes away with its window further down.
    const QString file = Document().FileName();
    WithDialog("bbNote", [&](TfrmEigenschaften &dialog) {
        dialog.FocusBar(bar);
        // A second dialog inside the first: its step is registered before the click on acNoteEdit
        // that opens it.
        OnNextDialog<TfrmNoteEdit>([](TfrmNoteEdit &editor) {
            editor.Memo()->setFocus();
            QTest::keyClicks(editor.Memo(), QStringLiteral("Geruest pruefen"));
            // Enter makes a new line in the memo and does not close the editor; the stored text
            // has a carriage return and a line feed there.
            QTest::keyClick(editor.Memo(), Qt::Key_Return);
            QTest::keyClicks(editor.Memo(), QStringLiteral("Abnahme Mittwoch"));
            SaveScreenshot(editor, QStringLiteral("note_editor"));
            QTest::mouseClick(editor.findChild<QPushButton *>(QStringLiteral("btnOk")), Qt::LeftButton);
        });
        Click(dialog, "acNoteEdit");
        ASSERT_EQ(bar->NoteList().Count(), 1);
        SaveScreenshot(dialog, QStringLiteral("bar_props_notes"));
        EXPECT_EQ(Field<QLabel>(dialog, "bsCounter").text(), QStringLiteral("1 von 1"));
        Click(dialog, "btnOk");
    });
    ASSERT_EQ(bar->NoteList().Count(), 1);
    EXPECT_EQ(bar->NoteList().GetNote(0)->Text(), QStringLiteral("Geruest pruefen\r\nAbnahme Mittwoch"));
    m_window->Actions().Action(QStringLiteral("acFileSave"))->trigger();
    qobject_cast<QMdiSubWindow *>(m_plan->parentWidget())->close();
    Settle();
    m_window->OpenDocumentFile(file);
    m_plan = m_window->CurrentPlanForm();
    ASSERT_NE(m_plan, nullptr);
    // The bar is looked up again, since the earlier pointer belongs to the document that was
    // closed.
    TKX_BarNode *reread = Bar(4);
    ASSERT_EQ(reread->NoteList().Count(), 1);
    EXPECT_EQ(reread->NoteList().GetNote(0)->Text(), QStringLiteral("Geruest pruefen\r\nAbnahme Mittwoch"));
}

TEST_F(BarPropsDialogTest, BarTextAndCostPagesChangeTheBar)
{
    m_plan = &OpenExamplePlan();
    TKX_BarNode *bar = Bar(2);
    const QByteArray before = Comparable();
    const int steps = Document().UndoPosition();
    WithDialog("bbBarText", [&](TfrmEigenschaften &dialog) {
        dialog.FocusBar(bar);
        auto &texts = Field<QTableWidget>(dialog, "dbgBarText");
        ASSERT_GT(texts.rowCount(), 0);
        SaveScreenshot(dialog, QStringLiteral("bar_props_bartext"));
        texts.setCurrentCell(0, 0);
        // The first cell carries the position that identifies the text within the bar. The checks
        // look the text up by it each time instead of holding a pointer across the changes.
        const int position = texts.item(0, 0)->data(Qt::UserRole).toInt();
        // Entry 0 cuts the tie to a data field, leaving the field name empty, before a text of the
        // bar's own is typed.
        Pick(dialog, "iedBarTextField", 0); // <nicht verbunden>
        EXPECT_EQ(bar->BarTexts().FindByPosition(position)->FieldName(), QString());
        Type(dialog, "edBTValue", QStringLiteral("Eigener Text"));
        EXPECT_EQ(bar->BarTexts().FindByPosition(position)->Value(), QStringLiteral("Eigener Text"));
        Click(dialog, "cedBarTextVisible");
        EXPECT_FALSE(bar->BarTexts().FindByPosition(position)->Visible());

        ShowPage(dialog, "tsKosten");
        SaveScreenshot(dialog, QStringLiteral("bar_props_costs"));
        // Amounts may be typed with dots between thousands and a decimal comma, 4.000,50 for
        // 4000.5, or as plain digits like the 1000 below.
        Type(dialog, "cedKosten", QStringLiteral("4.000,50"));
        EXPECT_EQ(bar->Costs, 4000.5);
        Type(dialog, "cedKostenAbger", QStringLiteral("1000"));
        EXPECT_EQ(bar->SettledAmount, 1000.0);
        Click(dialog, "btnOk");
    });
    EXPECT_EQ(bar->Costs, 4000.5);
    // Both pages' changes are one undo step.
    ASSERT_EQ(Document().UndoPosition(), steps + 1);
    ExpectUndoAndRedo(before);
}

TEST_F(BarPropsDialogTest, APlanWithoutBarsIsRefusedWithTheMessage)
{
    TfrmHaupt &main = Start();
    // Prepared before acFileNew is triggered, since creating a plan asks for its first and last
    // day.
    AnswerNewPlan(main, QDate(2025, 1, 1), QDate(2025, 12, 31));
    main.acFileNew->trigger();
    ASSERT_NE(main.CurrentPlanForm(), nullptr);
    // Triggered directly and not through WithDialog, which would report a failure when no dialog
    // opens; here a message must come instead.
    main.Actions().Action(QStringLiteral("acAddBarProperties"))->trigger();
    ASSERT_EQ(m_prompt.Log().size(), 1u);
    EXPECT_EQ(m_prompt.Log().front().text,
              QStringLiteral("Der Plan enthält noch keine Balken, deshalb kann die gewählte Option nicht ausgeführt "
                             "werden!"));
}

// The colour pickers list the custom entry first, then the 20 standard colours and the colours
// the layer's bars use; showing a bar never asks for a colour, choosing the custom entry does.
TEST_F(BarPropsDialogTest, TheCustomColourEntryIsFirstAndAsksOnlyWhenChosen)
{
    m_plan = &OpenExamplePlan();
    TKX_BarNode *bar = Bar(3);
    // Set on the bar itself with a colour that the standard list lacks, so the picker has to show
    // it as a custom one.
    bar->Color = RGBColor(0x12, 0x34, 0x56);
    m_chosenColor = QColor(10, 20, 30);
    WithDialog("acAddBarProperties", [&](TfrmEigenschaften &dialog) {
        dialog.FocusBar(bar);
        auto &picker = Field<QComboBox>(dialog, "iedBarColor");
        EXPECT_EQ(picker.itemText(0), QStringLiteral("(Auswahl Benutzerdefiniert)"));
        // The entry that asks is marked by -1 in place of a colour.
        EXPECT_EQ(picker.itemData(0).toLongLong(), -1);
        EXPECT_EQ(picker.itemText(1), QStringLiteral("Schwarz"));
        EXPECT_EQ(picker.itemText(10), QStringLiteral("Rot"));
        EXPECT_EQ(picker.itemText(20), QStringLiteral("Mittelgrau"));
        // The bar's colour is shown by an entry with a different caption from the asking one, and
        // its data is the colour itself. Showing it therefore need not select the entry that asks.
        EXPECT_EQ(picker.currentText(), QStringLiteral("(Benutzerdefiniert)"));
        EXPECT_EQ(TColor(picker.currentData().toLongLong()), RGBColor(0x12, 0x34, 0x56));
        EXPECT_EQ(m_colorQuestions, 0) << "showing a bar asks nothing";
        // Going to another bar and back fills the picker again, and that must not raise the
        // question either.
        dialog.FocusBar(Bar(2));
        dialog.FocusBar(bar);
        EXPECT_EQ(m_colorQuestions, 0);
        // The custom entry: the colour question, and the chosen colour on the bar.
        Pick(dialog, "iedBarColor", 0);
        // Exactly one question for one choice; the total goes on to 2 when the entry is picked a
        // second time.
        EXPECT_EQ(m_colorQuestions, 1);
        EXPECT_EQ(bar->Color, RGBColor(10, 20, 30));
        EXPECT_EQ(TColor(picker.currentData().toLongLong()), RGBColor(10, 20, 30));
        // A cancelled question changes nothing.
        m_chosenColor.reset();
        Pick(dialog, "iedBarColor", 0);
        EXPECT_EQ(m_colorQuestions, 2);
        // After the cancelled question the bar keeps the colour chosen before, not the one it had
        // when the dialog opened.
        EXPECT_EQ(bar->Color, RGBColor(10, 20, 30));
        Click(dialog, "btnOk");
    });
    EXPECT_EQ(bar->Color, RGBColor(10, 20, 30));
}

// Clicking a column header sorts the links and notes grids by that column's values (dates and
// numbers as such, not as texts); a second click turns the order; the note text is not sorted.
TEST_F(BarPropsDialogTest, LinksAndNotesGridsSortByTheClickedColumn)
{
    m_plan = &OpenExamplePlan();
    TKX_BarNode *bar = Bar(2);
    // Created at noon on 1, 2 and 3 March, while the target dates run in another order, so sorting
    // by creation and by target give different results.
    AddNote(*bar, BarPropsDay(1, 3) + 0.5, QStringLiteral("Erste"), BarPropsDay(5, 4));
    AddNote(*bar, BarPropsDay(2, 3) + 0.5, QStringLiteral("Zweite"), BarPropsDay(10, 3));
    AddNote(*bar, BarPropsDay(3, 3) + 0.5, QStringLiteral("Dritte"), BarPropsDay(20, 3));
    WithDialog("bbNote", [&](TfrmEigenschaften &dialog) {
        dialog.FocusBar(bar);
        auto &notes = Field<QTableWidget>(dialog, "dbgNotes");
        // Newest first.
        EXPECT_EQ(ColumnTexts(notes, 0), QStringList({"Dritte", "Zweite", "Erste"}));
        // By date, 5 April comes last. Compared as text, 05.04.2025 would stand before 10.03.2025,
        // so this order proves that dates are compared.
        ClickHeader(notes, 2); // Termin am
        EXPECT_EQ(ColumnTexts(notes, 0), QStringList({"Zweite", "Dritte", "Erste"}));
        EXPECT_EQ(ColumnTexts(notes, 2), QStringList({"10.03.2025", "20.03.2025", "05.04.2025"}));
        ClickHeader(notes, 2);
        EXPECT_EQ(ColumnTexts(notes, 0), QStringList({"Erste", "Dritte", "Zweite"}));
        // A click on the note text leaves the rows as they are, and the sort mark stays on column
        // 2.
        ClickHeader(notes, 0); // Notiz: no sort
        EXPECT_EQ(ColumnTexts(notes, 0), QStringList({"Erste", "Dritte", "Zweite"}));
        EXPECT_EQ(notes.horizontalHeader()->sortIndicatorSection(), 2);
        // The report of the bar's notes follows the grid's order.
        const TKX_NotesReportData report = dialog.NotesReport(TKX_NotesReportKind::BarNotes);
        ASSERT_EQ(report.Groups.size(), 1u);
        ASSERT_EQ(report.Groups[0].Notes.size(), 3u);
        EXPECT_EQ(report.Groups[0].Notes[0].Text, QStringLiteral("Erste"));
        EXPECT_EQ(report.Groups[0].Notes[2].Text, QStringLiteral("Zweite"));
        Click(dialog, "btnOk");
    });

    // Three links of waiting times 10, 2 and 3 calendar days to the first bars that take them.
    TKX_BarNode *from = Bar(11);
    // Sorted as texts these would stay 10, 2, 3; as numbers they become 2, 3, 10.
    const int waitsToAdd[] = {10, 2, 3};
    std::vector<TKX_BarNode *> partners;
    // Looks for partners instead of naming rows: an empty row, the bar itself and bars already
    // linked in either direction are skipped, and a refused link does not count. The number of
    // partners found so far picks the next waiting time, so the first accepted partner gets 10.
    for (int row = 1; row <= 40 && partners.size() < 3; ++row) {
        TKX_BarNode *to = Document().Layers().GetItem(0)->GetRow(row) ? Bar(row) : nullptr;
        if (!to || to == from || plan_commands::FindLink(*from, *to) || plan_commands::FindLink(*to, *from))
            continue;
        if (!plan_commands::AddLink(Document(), *from, *to, TKX_LinkType(0), waitsToAdd[partners.size()],
                                    TKX_DurationType::CalendarDays)
                 .Refused)
            partners.push_back(to);
    }
    // The dialog step reads partners[0], so the test must stop here if too few links were
    // accepted.
    ASSERT_EQ(partners.size(), 3u);
    WithDialog("bbLinks", [&](TfrmEigenschaften &dialog) {
        dialog.FocusBar(from);
        auto &links = Field<QTableWidget>(dialog, "dbgLinks");
        ClickHeader(links, 2); // Wartezeit
        QStringList waits = ColumnTexts(links, 2);
        ASSERT_GE(waits.size(), 3);
        // Equal neighbours are allowed, since the plan may bring links of its own with the same
        // waiting time.
        for (int i = 1; i < waits.size(); ++i)
            EXPECT_LE(waits[i - 1].toInt(), waits[i].toInt()) << waits.join(u',').toStdString();
        EXPECT_LT(waits.indexOf(QStringLiteral("2")), waits.indexOf(QStringLiteral("10")));
        ClickHeader(links, 2);
        waits = ColumnTexts(links, 2);
        EXPECT_LT(waits.indexOf(QStringLiteral("10")), waits.indexOf(QStringLiteral("3")));
        EXPECT_LT(waits.indexOf(QStringLiteral("3")), waits.indexOf(QStringLiteral("2")));
        // The pickers moved with their rows: the row of wait 10 still names its partner's type.
        const int row = int(waits.indexOf(QStringLiteral("10")));
        // The first partner got the link of 10 days, so its name must stand in that row once the
        // grid has been turned.
        EXPECT_TRUE(links.item(row, 0)->text().contains(partners[0]->GetActivityPlainText()));
        // The picker is a widget laid over the cell and not the cell's own text, so it needs its
        // own check that it moved with the row.
        EXPECT_EQ(qobject_cast<QComboBox *>(links.cellWidget(row, 4))->currentText(), QStringLiteral("kt"));
        Click(dialog, "btnOk");
    });
}

// In a layer that is disabled every link and note action stays off.
TEST_F(BarPropsDialogTest, ADisabledLayerLocksEveryLinkAndNoteAction)
{
    m_plan = &OpenExamplePlan();
    TKX_BarNode *bar = Bar(2);
    AddNote(*bar, BarPropsDay(1, 3), QStringLiteral("Mit Termin"), BarPropsDay(5, 4));
    // Switched directly on the layer; the dialog takes the state up when it opens next.
    Document().Layers().GetItem(0)->Enabled = false;
    const char *actions[] = {"acLinkNew",   "acLinkSave",   "acLinkDelete", "acLinkShowOutLinks",
                             "acLinkShowInLinks", "acNoteNew", "acNoteCalNew", "acNoteEdit",
                             "acNoteSave",  "acNoteDelete", "acNotePrint", "acNoteFinish"};
    for (const char *page : {"tsLinks", "tsNote"}) {
        WithDialog("acAddBarProperties", [&](TfrmEigenschaften &dialog) {
            dialog.FocusBar(bar);
            ShowPage(dialog, page);
            // Widgets are found by name on hidden pages too, so all twelve actions are checked
            // whichever of the two pages is shown.
            for (const char *action : actions)
                EXPECT_FALSE(Field<QWidget>(dialog, action).isEnabled()) << page << " " << action;
            Click(dialog, "btnOk");
        });
    }
    // The counter-check with the same bar and note: with the layer enabled the note actions are
    // on, so it was the layer that had locked them.
    Document().Layers().GetItem(0)->Enabled = true;
    WithDialog("bbNote", [&](TfrmEigenschaften &dialog) {
        dialog.FocusBar(bar);
        for (const char *action : {"acNoteNew", "acNoteEdit", "acNoteDelete", "acNotePrint", "acNoteFinish"})
            EXPECT_TRUE(Field<QWidget>(dialog, action).isEnabled()) << action;
        Click(dialog, "btnOk");
    });
}

// The print button's menu offers the current note, the bar's notes and the notes of the whole
// layer; each prints what it names, with the plan's title and the user's address.
TEST_F(BarPropsDialogTest, TheNotesReportsPrintTheCurrentNoteTheBarOrTheLayer)
{
    m_plan = &OpenExamplePlan();
    m_window->UserAddress[TKX_UserAddress::Name] = QStringLiteral("Bau GmbH");
    m_window->UserAddress[TKX_UserAddress::Ort] = QStringLiteral("12345 Lindenstadt");
    TKX_BarNode *first = Bar(2);
    TKX_BarNode *second = Bar(4);
    AddNote(*first, BarPropsDay(1, 3), QStringLiteral("Gerüst prüfen"), 0);
    AddNote(*first, BarPropsDay(2, 3), QStringLiteral("Kran bestellen"), BarPropsDay(6, 3));
    AddNote(*second, BarPropsDay(3, 3), QStringLiteral("Beton abnehmen"), 0);
    QTemporaryDir dir;
    WithDialog("bbNote", [&](TfrmEigenschaften &dialog) {
        dialog.FocusBar(first);
        auto &notes = Field<QTableWidget>(dialog, "dbgNotes");
        // Newest first puts the note of 2 March in row 0 and that of 1 March in row 1.
        notes.setCurrentCell(1, 0); // the older note
        const TKX_NotesReportData current = dialog.NotesReport(TKX_NotesReportKind::CurrentNote);
        ASSERT_EQ(current.Groups.size(), 1u);
        ASSERT_EQ(current.Groups[0].Notes.size(), 1u);
        EXPECT_EQ(current.Groups[0].Notes[0].Text, QStringLiteral("Gerüst prüfen"));
        EXPECT_FALSE(current.Grouped);
        // Only the two address fields filled above appear; fields left empty give no blank lines.
        EXPECT_EQ(current.Address, QStringList({"Bau GmbH", "12345 Lindenstadt"}));
        // Every bar of the layer with notes, in row order, each with all its notes.
        const TKX_NotesReportData layer = dialog.NotesReport(TKX_NotesReportKind::LayerNotes);
        EXPECT_TRUE(layer.Grouped);
        // The expected groups are gathered from the plan, because the example brings notes of its
        // own besides the three added here.
        std::vector<const TKX_BarNode *> withNotes;
        for (int row = 1; row <= Document().RowCount(); ++row)
            if (const TKX_BarNode *bar = Document().Layers().GetItem(0)->GetRow(row) ? Bar(row) : nullptr;
                bar && bar->NoteList().Count() > 0)
                withNotes.push_back(bar);
        ASSERT_EQ(layer.Groups.size(), withNotes.size());
        for (size_t i = 0; i < withNotes.size(); ++i) {
            EXPECT_EQ(layer.Groups[i].Activity, bar_dialog_parts::OneLine(withNotes[i]->GetCaption())) << i;
            EXPECT_EQ(int(layer.Groups[i].Notes.size()), withNotes[i]->NoteList().Count()) << i;
        }
        const auto groupOf = [&](const TKX_BarNode *bar) {
            // Gives the place of the bar's group, or the number of groups if the bar is missing;
            // the ASSERT below rules that out before the place is used as an index.
            return std::find(withNotes.begin(), withNotes.end(), bar) - withNotes.begin();
        };
        ASSERT_LT(groupOf(second), std::ptrdiff_t(withNotes.size()));
        EXPECT_LT(groupOf(first), groupOf(second));
        EXPECT_EQ(layer.Groups[size_t(groupOf(second))].Notes.back().Text, QStringLiteral("Beton abnehmen"));

        // The menu's entries, and the layer report shown in the preview.
        auto &print = Field<QToolButton>(dialog, "acNotePrint");
        ASSERT_NE(print.menu(), nullptr);
        const QList<QAction *> entries = print.menu()->actions();
        ASSERT_EQ(entries.size(), 3);
        EXPECT_EQ(entries[0]->text(), QStringLiteral("Aktuelle Notiz"));
        EXPECT_EQ(entries[1]->text(), QStringLiteral("Notizen des Vorgangs"));
        EXPECT_EQ(entries[2]->text(), QStringLiteral("Notizen aller Vorgänge der Ebene"));
        // The preview does not hold up the dialog: the call returns, and the preview is found as a
        // child of the dialog while both are open.
        entries[2]->trigger();
        TfrmPrintout *preview = dialog.findChild<TfrmPrintout *>();
        ASSERT_NE(preview, nullptr);
        ASSERT_GE(preview->Pages().PageCount(), 1);
        const QString pdf = dir.filePath(QStringLiteral("notes.pdf"));
        ASSERT_EQ(WritePagesToPdf(preview->Pages(), pdf, QStringLiteral("t"), 0, 0).Result, TKX_OutputResult::Done);
        const QString text = PdfText(pdf);
        const QString firstHead = QStringLiteral("Vorgang: ") + bar_dialog_parts::OneLine(first->GetCaption());
        const QString secondHead = QStringLiteral("Vorgang: ") + bar_dialog_parts::OneLine(second->GetCaption());
        EXPECT_TRUE(text.contains(QStringLiteral("Bau GmbH"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("12345 Lindenstadt")));
        // Only the first 30 characters are searched for, so the check does not depend on how the
        // rest of a long heading is set on the page.
        EXPECT_GE(text.indexOf(firstHead.left(30)), 0) << text.toStdString();
        EXPECT_GT(text.indexOf(secondHead.left(30)), text.indexOf(firstHead.left(30)));
        EXPECT_GT(text.indexOf(QStringLiteral("Beton abnehmen")), text.indexOf(QStringLiteral("Gerüst prüfen")));
        preview->close();
        // The button itself prints the bar's notes.
        QTest::mouseClick(&print, Qt::LeftButton, {}, QPoint(8, print.height() / 2));
        // The first preview may still be among the children after it was closed, so the one added
        // last is taken.
        const QList<TfrmPrintout *> previews = dialog.findChildren<TfrmPrintout *>();
        ASSERT_FALSE(previews.isEmpty());
        EXPECT_EQ(previews.back()->Pages().PageCount(), 1);
        for (TfrmPrintout *shown : previews)
            shown->close();
        Click(dialog, "btnOk");
    });
}

TEST_F(BarPropsDialogTest, NoteDueColoursFollowStateAndTargetDate)
{
    const TDateTime today = BarPropsDay(10, 3);
    struct Case {
        bool done;
        TDateTime target;
        TColor color;
    };
    // Today is passed in as 10 March, so the clock plays no part. Open notes are tried one day
    // overdue, due today, 21 days ahead and 61 days ahead; finished ones due today, 22 and 61 days
    // ahead, with a paler colour each.
    const Case cases[] = {
        {false, BarPropsDay(9, 3), 0x5555FF},  {false, BarPropsDay(10, 3), 0x40A0FF},
        {false, BarPropsDay(31, 3), 0x00FFFF}, {false, BarPropsDay(10, 5), 0x00FF00},
        {true, BarPropsDay(10, 3), 0xB9B9FF},  {true, BarPropsDay(1, 4), 0xAAFFFF},
        {true, BarPropsDay(10, 5), 0xBFFFBF},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TfrmEigenschaften::NoteDueColor(c.done, c.target, today), c.color)
            << DateToStr(c.target).toStdString() << " done " << c.done;
}

// ---- the time-space page --------------------------------------------------------------------

class BarPropsTimeSpaceTest : public BarPropsDialogTest
{
protected:
    // An ASSERT here ends only this helper, not the test that called it.
    void OpenRoadPlan()
    {
        TfrmHaupt &main = Start();
        main.OpenDocumentFile(Example(QStringLiteral("zeitwege-ortsumgehung.kvd")));
        m_plan = main.CurrentPlanForm();
        ASSERT_NE(m_plan, nullptr);
    }
    // Takes the first item with exactly this text. A reference must refer to something, so after
    // reporting the failure it returns the first item, which needs a list that is not empty. Tests
    // that rename an item keep the reference from before.
    TKX_TimeSpaceItem &Item(const QString &text)
    {
        TKX_TimeSpaceList &list = Document().TimeSpaceItems();
        for (int i = 0; i < list.Count(); ++i)
            if (list.GetItem(i)->Text() == text)
                return *list.GetItem(i);
        ADD_FAILURE() << text.toStdString();
        return *list.GetItem(0);
    }
    // Types a number into a spin box as a user does and leaves it with Enter.
    static void TypeNumber(QWidget &dialog, const char *name, const QString &text)
    {
        BarDialogType<QAbstractSpinBox>(dialog, name, text);
    }
};

// Every field of the page changes the focused bar's item; the performance sets the bar's
// duration; nothing is an undo step until OK makes all of it one, which undo and redo take.
TEST_F(BarPropsTimeSpaceTest, TheFieldsChangeTheItemAndOkIsOneUndoStep)
{
    OpenRoadPlan();
    TKX_TimeSpaceItem &item = Item(QStringLiteral("Durchlass DN 1200 bei km 1,850"));
    TKX_BarNode *bar = item.Bar();
    ASSERT_NE(bar, nullptr);
    const QByteArray before = Comparable();
    const int steps = Document().UndoPosition();

    WithDialog("acAddBarProperties", [&](TfrmEigenschaften &dialog) {
        dialog.FocusBar(bar);
        ShowPage(dialog, "tsTimeSpace");
        EXPECT_EQ(dialog.CurrentTimeSpaceItem(), &item);
        // The item runs from km 1.8 to km 1.9, which the length field shows as 0,100 with three
        // decimals.
        EXPECT_DOUBLE_EQ(Field<QDoubleSpinBox>(dialog, "sedWayStart").value(), 1.8);
        EXPECT_DOUBLE_EQ(Field<QDoubleSpinBox>(dialog, "sedWayEnd").value(), 1.9);
        EXPECT_EQ(Field<QDoubleSpinBox>(dialog, "sedWay").text(), QStringLiteral("0,100"));
        EXPECT_EQ(Field<QLabel>(dialog, "lblMeasurement").text(), QStringLiteral("km"));
        EXPECT_EQ(Field<QLabel>(dialog, "lblTimeFactor").text(), QStringLiteral("km / Tag"));
        EXPECT_EQ(Field<QComboBox>(dialog, "pedTSShape").currentText(), QStringLiteral("Rechteck (Vollsperrung)"));
        // The ends stay on the route.
        EXPECT_EQ(Field<QDoubleSpinBox>(dialog, "sedWayEnd").maximum(), 6.4);
        SaveScreenshot(dialog, QStringLiteral("bar_props_time_space"));

        // A new end keeps the start and gives the length; a new length moves the end.
        TypeNumber(dialog, "sedWayEnd", QStringLiteral("2,3"));
        // The start stays at 1.8, so the length becomes 2.3 - 1.8 = 0.5.
        EXPECT_DOUBLE_EQ(item.WayStart(), 1.8);
        EXPECT_DOUBLE_EQ(item.WayEnd(), 2.3);
        EXPECT_NEAR(item.Way(), 0.5, 1e-12);
        EXPECT_EQ(Field<QDoubleSpinBox>(dialog, "sedWay").text(), QStringLiteral("0,500"));
        TypeNumber(dialog, "sedWay", QStringLiteral("0,6"));
        // A new length moves the end and not the start: 1.8 + 0.6 = 2.4.
        EXPECT_DOUBLE_EQ(item.WayStart(), 1.8);
        EXPECT_NEAR(item.WayEnd(), 2.4, 1e-12);
        TypeNumber(dialog, "sedWayStart", QStringLiteral("1,5"));
        // A new start leaves the end at 2.4, so the length becomes 0.9. Computed values are
        // compared with a tolerance because such differences are not exact in binary.
        EXPECT_DOUBLE_EQ(item.WayStart(), 1.5);
        EXPECT_NEAR(item.Way(), 0.9, 1e-12);
        // 0.9 km at 0.1 km a day: nine days.
        TypeNumber(dialog, "sedTimeFactor", QStringLiteral("0,1"));
        EXPECT_DOUBLE_EQ(item.Performance(), 0.1);
        EXPECT_NEAR(item.Duration(), 9, 1e-9);
        // The item and its bar must agree: the bar ends on the item's last day and takes the nine
        // days as its own duration.
        EXPECT_EQ(std::floor(bar->EndDate), std::floor(item.EndDate()));
        EXPECT_EQ(bar->Duration, 9);

        Pick(dialog, "pedTSShape", 0);
        EXPECT_EQ(item.Shape(), int(tssLine));
        Pick(dialog, "iedPenStyle", 2);
        EXPECT_EQ(item.PenStyle, 2);
        TypeNumber(dialog, "sedPenWidth", QStringLiteral("5"));
        EXPECT_EQ(item.PenWidth, 5);
        Type(dialog, "bedText", QStringLiteral("Durchlass km 1,5"));
        EXPECT_EQ(item.Text(), QStringLiteral("Durchlass km 1,5"));
        Click(dialog, "cedTextVisible");
        EXPECT_FALSE(item.TextVisible());
        // Stands in for the font question, which would otherwise open a dialog of its own;
        // returning true accepts the font. Bold is added to the styles the font already has.
        dialog.AskFont = [](TKX_Font &font) {
            font.Size = 12;
            font.Style |= fsBold;
            return true;
        };
        Click(dialog, "bedFontStrButton");
        TKX_Font font;
        // The item keeps its font as text, so the text is turned back into a font to check size
        // and style.
        TextToFont(font, item.FontText());
        EXPECT_EQ(font.Size, 12);
        EXPECT_TRUE(font.IsBold());
        EXPECT_EQ(Field<QLineEdit>(dialog, "bedFontStr").text(), item.FontText());
        EXPECT_EQ(Document().UndoPosition(), steps);
        Click(dialog, "btnOk");
    });
    ASSERT_EQ(Document().UndoPosition(), steps + 1);
    // The item found before the dialog opened is still the live one after OK, so its values can be
    // read directly.
    EXPECT_DOUBLE_EQ(item.WayStart(), 1.5);
    EXPECT_EQ(item.PenWidth, 5);
    ExpectUndoAndRedo(before);
}

// Cancel gives the item and its bar back exactly, also after the pages were switched.
TEST_F(BarPropsTimeSpaceTest, CancelPutsTheItemBack)
{
    OpenRoadPlan();
    TKX_TimeSpaceItem &item = Item(QStringLiteral("Oberboden abtragen"));
    const QByteArray before = Comparable();
    const int steps = Document().UndoPosition();
    m_prompt.Queue(prOK); // the question whether to throw the changes away

    WithDialog("acAddBarProperties", [&](TfrmEigenschaften &dialog) {
        dialog.FocusBar(item.Bar());
        ShowPage(dialog, "tsTimeSpace");
        TypeNumber(dialog, "sedWayEnd", QStringLiteral("5"));
        TypeNumber(dialog, "sedTimeFactor", QStringLiteral("0,5"));
        // The item starts at km 0, so an end at km 5 and 0.5 km a day give 5 / 0.5 = 10 days.
        EXPECT_NEAR(item.Duration(), 10, 1e-9);
        Pick(dialog, "pedTSShape", 3);
        Click(dialog, "cedTextVisible");
        Type(dialog, "bedText", QStringLiteral("anders"));
        // Going away and back fills the page again; the changed text must come from the item and
        // not from the plan as it was opened.
        ShowPage(dialog, "tsAllgemein");
        ShowPage(dialog, "tsTimeSpace");
        EXPECT_EQ(Field<QLineEdit>(dialog, "bedText").text(), QStringLiteral("anders"));
        Click(dialog, "btnCancel");
    });
    EXPECT_EQ(Difference(Comparable(), before), "");
    EXPECT_EQ(Document().UndoPosition(), steps);
    // The end is back at km 6.4, the value before the 5 typed above.
    EXPECT_DOUBLE_EQ(item.WayEnd(), 6.4);
    EXPECT_TRUE(item.TextVisible());
}

// The opener's page argument: the time-space page in a time-space plan; a plan of another
// profile has no such page and opens on the general page.
TEST_F(BarPropsTimeSpaceTest, OpensOnTheTimeSpacePageOnlyInTimeSpacePlans)
{
    OpenRoadPlan();
    TKX_BarNode *bar = Item(QStringLiteral("Oberboden abtragen")).Bar();
    QString shown;
    OnNextDialog<TfrmEigenschaften>([&](TfrmEigenschaften &dialog) {
        // Noted inside the dialog and checked outside, since the page is gone once the dialog has
        // closed.
        shown = Field<QTabWidget>(dialog, "pcEigenschaften").currentWidget()->objectName();
        EXPECT_EQ(dialog.CurrentBar(), bar);
        dialog.done(TfrmEigenschaften::mrCancel);
    });
    // Open returns true although the dialog ends with mrCancel, so its result does not tell
    // whether OK was clicked.
    EXPECT_TRUE(TfrmEigenschaften::Open({Document(), m_plan->Chart()}, TfrmEigenschaften::Page::TimeSpace, bar, m_window.get()));
    EXPECT_EQ(shown, QStringLiteral("tsTimeSpace"));

    m_window->OpenDocumentFile(Example(QStringLiteral("rohbau-lindenstrasse.kvd")));
    // Document and Chart are reached through m_plan, so it has to point to the plan opened last.
    m_plan = m_window->CurrentPlanForm();
    ASSERT_NE(m_plan, nullptr);
    // Starts as true so that the check for false also fails if the dialog never opened.
    bool hasPage = true;
    OnNextDialog<TfrmEigenschaften>([&](TfrmEigenschaften &dialog) {
        auto &tabs = Field<QTabWidget>(dialog, "pcEigenschaften");
        shown = tabs.currentWidget()->objectName();
        // A widget that is not among the tabs has the index -1, so the check fits a page that was
        // taken out of the tabs as well as one that does not exist.
        hasPage = tabs.indexOf(dialog.findChild<QWidget *>(QStringLiteral("tsTimeSpace"))) >= 0;
        dialog.done(TfrmEigenschaften::mrCancel);
    });
    EXPECT_TRUE(TfrmEigenschaften::Open({Document(), m_plan->Chart()}, TfrmEigenschaften::Page::TimeSpace, Bar(2),
                                        m_window.get()));
    EXPECT_EQ(shown, QStringLiteral("tsAllgemein"));
    EXPECT_FALSE(hasPage);
}

} // namespace
