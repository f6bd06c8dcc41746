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
#include "document/plan/calendar_row.h"
#include "shell/ui/main_actions.h"
#include "views/ui/adv_string_grid.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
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

TDateTime BarPropsDay(int day, int month)
{
    return QDateToDateTime(QDate(2025, month, day));
}

class BarPropsDialogTest : public PlanWindowFixture
{
protected:
    void SetUp() override
    {
        PlanWindowFixture::SetUp();
        m_promptScope = std::make_unique<TKX_PromptScope>(&m_prompt);
    }
    void TearDown() override
    {
        m_promptScope.reset();
        PlanWindowFixture::TearDown();
    }

    TKX_BarDocument &Document() { return m_plan->BarDocument(); }
    TKX_BarNode *Bar(int row) { return Document().Layers().GetItem(0)->GetRow(row)->GetMainBar(); }
    QByteArray Comparable() { return BarDialogSavedPlan(Document()); }
    static std::string Difference(const QByteArray &a, const QByteArray &b) { return BarDialogDifference(a, b); }

    // Opens the dialog through the action and runs the step on it; the step closes it.
    void WithDialog(const char *action, const std::function<void(TfrmEigenschaften &)> &step)
    {
        QAction *trigger = m_window->Actions().Action(QLatin1String(action));
        ASSERT_NE(trigger, nullptr);
        ASSERT_TRUE(trigger->isEnabled()) << action;
        bool ran = false;
        OnNextDialog<TfrmEigenschaften>([&](TfrmEigenschaften &dialog) {
            ran = true;
            QApplication::setActiveWindow(&dialog);
            EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
            step(dialog);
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
        if (qobject_cast<QCheckBox *>(&button))
            QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(6, button.height() / 2));
        else
            QTest::mouseClick(&button, Qt::LeftButton);
    }
    // Picks the entry of a closed picker with the keyboard.
    static void Pick(QWidget &dialog, const char *name, int entry)
    {
        auto &picker = Field<QComboBox>(dialog, name);
        picker.setFocus();
        QTest::keyClick(&picker, Qt::Key_Home);
        for (int i = 0; i < entry; ++i)
            QTest::keyClick(&picker, Qt::Key_Down);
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
        TKX_AdvStringGrid &table = m_plan->Table();
        for (int row = 1; row < table.RowCount(); ++row)
            for (int col = 0; col < table.ColCount(); ++col)
                if (table.Cells(col, row).contains(activity))
                    return row;
        return -1;
    }
    bool TableRowShows(const QString &activity, const QString &text)
    {
        const int row = TableRowOf(activity);
        for (int col = 0; row > 0 && col < m_plan->Table().ColCount(); ++col)
            if (m_plan->Table().Cells(col, row) == text)
                return true;
        return false;
    }

    TKX_ScriptedPrompt m_prompt;
    std::unique_ptr<TKX_PromptScope> m_promptScope;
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
    const TDateTime successorStart = successor->StartDate;

    WithDialog("acAddBarProperties", [&](TfrmEigenschaften &dialog) {
        dialog.FocusBar(bar);
        EXPECT_EQ(dialog.CurrentBar(), bar);
        SaveScreenshot(dialog, QStringLiteral("bar_props_general"));
        Type(dialog, "dedDateFrom", QStringLiteral("05.03.2025"));
        EXPECT_EQ(std::floor(bar->StartDate), BarPropsDay(5, 3));
        // The successor follows the later start.
        EXPECT_GT(successor->StartDate, successorStart);
        Type(dialog, "sedDuration", QStringLiteral("4"));
        EXPECT_EQ(bar->Duration, 4);
        Pick(dialog, "iedBarColor", 9); // Rot
        EXPECT_EQ(bar->Color, TColor(0x0000FF));
        Pick(dialog, "iedBarBrush", 6);
        EXPECT_EQ(int(bar->BrushStyle), 6);
        Type(dialog, "dedIstDatumStart", QStringLiteral("06.03.2025"));
        EXPECT_EQ(std::floor(bar->ActualStart), BarPropsDay(6, 3));
        Type(dialog, "sedIstPrognose", QStringLiteral("37,5"));
        EXPECT_EQ(bar->DonePercent, 37.5);
        // Nothing is an undo step while the dialog is open.
        EXPECT_EQ(Document().UndoPosition(), steps);
        Click(dialog, "btnOk");
    });
    EXPECT_EQ(std::floor(bar->StartDate), BarPropsDay(5, 3));
    EXPECT_EQ(bar->Duration, 4);
    EXPECT_TRUE(TableRowShows(activity, QStringLiteral("05.03.2025")));
    EXPECT_TRUE(TableRowShows(activity, DateToStr(std::floor(bar->EndDate))));
    ASSERT_EQ(Document().UndoPosition(), steps + 1);
    const QByteArray after = Comparable();
    m_window->Actions().Action(QStringLiteral("acEditUndo"))->trigger();
    EXPECT_EQ(Difference(Comparable(), before), "");
    m_window->Actions().Action(QStringLiteral("acEditRedo"))->trigger();
    EXPECT_EQ(Difference(Comparable(), after), "");
}

TEST_F(BarPropsDialogTest, CancelPutsEveryPageBackAlsoAfterARefusedChange)
{
    m_plan = &OpenExamplePlan();
    TKX_BarNode *bar = Bar(3);
    const QByteArray before = Comparable();
    const int steps = Document().UndoPosition();
    m_prompt.Queue(prOK); // the question whether to throw the changes away

    WithDialog("acAddBarProperties", [&](TfrmEigenschaften &dialog) {
        dialog.FocusBar(bar);
        Type(dialog, "dedDateTo", QStringLiteral("12.03.2025"));
        EXPECT_EQ(std::floor(bar->EndDate), BarPropsDay(12, 3));
        Click(dialog, "cedMileStone");
        EXPECT_EQ(bar->Kind, bkMilestone);
        // A report date before the actual start is refused with its message; the dialog stays.
        Type(dialog, "dedIstDatumStart", QStringLiteral("10.03.2025"));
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
        Click(dialog, "acNoteNew");
        EXPECT_TRUE(Field<QPushButton>(dialog, "acNoteSave").isEnabled());
        EXPECT_EQ(Field<QTableWidget>(dialog, "dbgNotes").rowCount(), 2);
        Field<QTableWidget>(dialog, "dbgNotes").item(0, 0)->setText(QStringLiteral("Nur ein Versuch"));
        Click(dialog, "acNoteSave");
        EXPECT_EQ(bar->NoteList().Count(), 2);
        ShowPage(dialog, "tsBartext");
        ShowPage(dialog, "tsAllgemein");
        Click(dialog, "btnCancel");
    });
    EXPECT_EQ(Difference(Comparable(), before), "");
    EXPECT_EQ(Document().UndoPosition(), steps);
    EXPECT_EQ(bar->NoteList().Count(), 1);
}

TEST_F(BarPropsDialogTest, CancelWithoutChangeAsksNothingAndNeinKeepsTheChanges)
{
    m_plan = &OpenExamplePlan();
    TKX_BarNode *bar = Bar(2);
    const int steps = Document().UndoPosition();
    WithDialog("acAddBarProperties", [&](TfrmEigenschaften &dialog) { Click(dialog, "btnCancel"); });
    EXPECT_TRUE(m_prompt.Log().empty());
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
        partner->setCurrentIndex(partner->findData(QVariant::fromValue(quintptr(to))));
        links.item(links.rowCount() - 1, 2)->setText(QStringLiteral("3"));
        Click(dialog, "acLinkSave");
        const TKX_LinkNode *link = plan_commands::FindLink(*from, *to);
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(link->GetWaitTime(), 3);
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
        EXPECT_EQ(std::floor(to->StartDate), BarPropsDay(25, 3));
        // Removed after the question.
        m_prompt.Queue(prYes);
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
    const QString file = Document().FileName();
    WithDialog("bbNote", [&](TfrmEigenschaften &dialog) {
        dialog.FocusBar(bar);
        OnNextDialog<TfrmNoteEdit>([](TfrmNoteEdit &editor) {
            editor.Memo()->setFocus();
            QTest::keyClicks(editor.Memo(), QStringLiteral("Geruest pruefen"));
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
    TKX_BarNode *reread = Bar(4);
    ASSERT_EQ(reread->NoteList().Count(), 1);
    EXPECT_EQ(reread->NoteList().GetNote(0)->Text(), QStringLiteral("Geruest pruefen\r\nAbnahme Mittwoch"));
}

TEST_F(BarPropsDialogTest, BarTextAndCostPagesChangeTheBar)
{
    m_plan = &OpenExamplePlan();
    TKX_BarNode *bar = Bar(2);
    WithDialog("bbBarText", [&](TfrmEigenschaften &dialog) {
        dialog.FocusBar(bar);
        auto &texts = Field<QTableWidget>(dialog, "dbgBarText");
        ASSERT_GT(texts.rowCount(), 0);
        SaveScreenshot(dialog, QStringLiteral("bar_props_bartext"));
        texts.setCurrentCell(0, 0);
        const int position = texts.item(0, 0)->data(Qt::UserRole).toInt();
        Pick(dialog, "iedBarTextField", 0); // <nicht verbunden>
        EXPECT_EQ(bar->BarTexts().FindByPosition(position)->FieldName(), QString());
        Type(dialog, "edBTValue", QStringLiteral("Eigener Text"));
        EXPECT_EQ(bar->BarTexts().FindByPosition(position)->Value(), QStringLiteral("Eigener Text"));
        Click(dialog, "cedBarTextVisible");
        EXPECT_FALSE(bar->BarTexts().FindByPosition(position)->Visible());

        ShowPage(dialog, "tsKosten");
        SaveScreenshot(dialog, QStringLiteral("bar_props_costs"));
        Type(dialog, "cedKosten", QStringLiteral("4.000,50"));
        EXPECT_EQ(bar->Costs, 4000.5);
        Type(dialog, "cedKostenAbger", QStringLiteral("1000"));
        EXPECT_EQ(bar->SettledAmount, 1000.0);
        Click(dialog, "btnOk");
    });
    EXPECT_EQ(bar->Costs, 4000.5);
}

TEST_F(BarPropsDialogTest, APlanWithoutBarsIsRefusedWithTheMessage)
{
    TfrmHaupt &main = Start();
    AnswerNewPlan(main, QDate(2025, 1, 1), QDate(2025, 12, 31));
    main.acFileNew->trigger();
    ASSERT_NE(main.CurrentPlanForm(), nullptr);
    main.Actions().Action(QStringLiteral("acAddBarProperties"))->trigger();
    ASSERT_EQ(m_prompt.Log().size(), 1u);
    EXPECT_EQ(m_prompt.Log().front().text,
              QStringLiteral("Der Plan enthält noch keine Balken, deshalb kann die gewählte Option nicht ausgeführt "
                             "werden!"));
}

TEST_F(BarPropsDialogTest, NoteDueColoursFollowStateAndTargetDate)
{
    const TDateTime today = BarPropsDay(10, 3);
    struct Case {
        bool done;
        TDateTime target;
        TColor color;
    };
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

} // namespace
