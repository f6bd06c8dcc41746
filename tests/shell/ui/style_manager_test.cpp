/*
 * Works the style manager through its actions, boxes and rename editor, on a main window with the
 * example plan open. What a test changes there is then looked for in the window's own table and
 * current style, in the plan document, or in the style file SysData/BRENT.STE. Closing the window,
 * changing the group and the save action are among the ways by which an edit is expected to reach
 * that file. Switching to another group and back therefore serves as a check that a change was
 * really stored.
 */
#include "plan_window_fixture.h"

#include "dialog_test_support.h"
#include "document/bars/calendar_field.h"
#include "document/bars/calendar_field_list.h"
#include "document/plan/calendar_row.h"
#include "document/styles/style.h"
#include "document/styles/style_list.h"
#include "foundation/ini_file.h"
#include "shell/ui/frm_style_manager.h"
#include "shell/ui/tool_windows.h"
#include "shell/ui/main_actions.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QTreeView>

namespace {

class StyleManagerTest : public PlanWindowFixture
{
protected:
    QString StyleFile() const { return ProgramPath(QStringLiteral("SysData/BRENT.STE")); }
    // Opens the style manager with its view action, as the user does.
    TfrmStyle *OpenStyleManager()
    {
        // The main window must exist by now, so a test opens its plan before it calls this helper.
        InstallToolWindows(*m_window);
        QAction *view = m_window->Actions().Action(QStringLiteral("acViewStyles"));
        EXPECT_TRUE(view->isEnabled());
        // The action toggles: triggered again while the window is open it closes it, as the first
        // test does near its end.
        view->trigger();
        // Null when no window of this type is there. The callers test for that with ASSERT_NE,
        // which cannot stand here because a function with an ASSERT must return void.
        return qobject_cast<TfrmStyle *>(m_window->ToolWindow(TKX_ToolWindowKind::Styles));
    }
    static QStringList Captions(TfrmStyle &tool)
    {
        QStringList captions;
        // The captions come in row order, so the tests can check moves with them. The column is
        // found by its name and not by a fixed position.
        for (int r = 0; r < tool.StyleTable().RecordCount(); ++r)
            captions << tool.StyleTable().ValueAt(r, tool.StyleTable().FieldIndex(QStringLiteral("Caption"))).toString();
        return captions;
    }
};

} // namespace

TEST_F(StyleManagerTest, AStyleMadeAndEditedInTheToolWindowIsAppliedToTheSelectedBarAsOneUndoStep)
{
    TfrmPlan &window = OpenExamplePlan();
    TKX_BarDocument &document = window.BarDocument();
    TfrmStyle *tool = OpenStyleManager();
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->windowTitle(), QStringLiteral("Stile"));
    // The plan was open before the tool window, which has taken it as its target by itself.
    EXPECT_EQ(tool->PlanForm(), &window);
    EXPECT_EQ(tool->GroupBox()->currentText(), QStringLiteral("000 Standard"));
    EXPECT_EQ(Captions(*tool), (QStringList{QStringLiteral("001 Rohbau"), QStringLiteral("002 Ausbau"),
                                            QStringLiteral("003 Haustechnik"), QStringLiteral("004 Außenanlagen")}));

    // The group has four styles, so the new one is the fifth: "005 Stil 5", at index 4 when
    // counted from 0.
    tool->CreateAction()->trigger();
    ASSERT_NE(tool->CurrentStyle(), nullptr);
    EXPECT_EQ(tool->CurrentStyle()->Caption, QStringLiteral("005 Stil 5"));
    EXPECT_EQ(tool->CurrentStyle()->Color(), 0xFF0000) << "new styles take the group's default colour";
    tool->RenameStyle(QStringLiteral("005 Abbruch"));
    EXPECT_EQ(tool->CurrentStyle()->Caption, QStringLiteral("005 Abbruch"));
    // findData answers -1 for a colour the box does not offer, hence the check before the index is
    // used.
    const int red = tool->ColorBox()->findData(0x0000FF);
    ASSERT_GE(red, 0);
    tool->ColorBox()->setCurrentIndex(red);
    // Qt emits activated only when a user picks an entry, not for setCurrentIndex, so the signal
    // is sent by hand.
    Q_EMIT tool->ColorBox()->activated(red);
    EXPECT_EQ(tool->CurrentStyle()->Color(), 0x0000FF);
    QTest::mouseClick(tool->MilestoneBox(), Qt::LeftButton);
    EXPECT_TRUE(tool->CurrentStyle()->Milestone());
    QTest::mouseClick(tool->FixedMilestoneBox(), Qt::LeftButton);
    EXPECT_FALSE(tool->MilestoneBox()->isChecked()) << "the two kinds exclude each other";
    EXPECT_FALSE(tool->CurrentStyle()->Milestone());
    EXPECT_TRUE(tool->CurrentStyle()->FixedMilestone());
    tool->SetPreset(0, QStringLiteral("Bemerkung"), QStringLiteral("Abbruch"));
    // A preset is kept as one text, column and value joined by "=".
    EXPECT_EQ(tool->CurrentStyle()->ColumnValues.value(0), QStringLiteral("Bemerkung=Abbruch"));
    SaveScreenshot(*tool, QStringLiteral("style_manager"));

    TKX_BarNode *bar = document.Layers().GetItem(0)->GetRow(3)->GetMainBar();
    ASSERT_NE(bar, nullptr);
    // The style goes to the selected bar, so the selection has to come before the apply action.
    bar->SetSelected(true);
    // Taken before applying: the position may grow by one only, although the bar's serial, kind
    // and fixed flag all change.
    const int steps = document.UndoPosition();
    const double serial = tool->CurrentStyle()->SerialNr;
    ASSERT_TRUE(tool->ApplyAction()->isEnabled());
    tool->ApplyAction()->trigger();
    EXPECT_EQ(bar->StyleSerial, serial);
    // A fixed milestone is no kind of its own for a bar: it is bkMilestone with FixedMilestone
    // set, even though the style's own Milestone() is false.
    EXPECT_EQ(bar->Kind, bkMilestone);
    EXPECT_TRUE(bar->FixedMilestone);
    // The document now has the style in its own list, under the serial that the bar refers to.
    EXPECT_NE(document.Styles().FindBySerial(serial), nullptr);
    EXPECT_EQ(document.UndoPosition(), steps + 1);
    m_window->Actions().Action(QStringLiteral("acEditUndo"))->trigger();
    // The bar is looked up again by its place in the plan; the pointer from before the undo is not
    // used any more.
    EXPECT_NE(document.Layers().GetItem(0)->GetRow(3)->GetMainBar()->Kind, bkMilestone) << "undo takes it back";

    // The style reaches the style file when the window closes.
    m_window->Actions().Action(QStringLiteral("acViewStyles"))->trigger();
    EXPECT_EQ(m_window->ToolWindow(TKX_ToolWindowKind::Styles), nullptr);
    TKX_IniFile ini;
    ASSERT_TRUE(ini.Load(StyleFile()));
    // The keys count from 0 while the captions count from 1, so the style numbered 005 is found
    // under the ending 4.
    EXPECT_EQ(ini.ReadString(QStringLiteral("000 Standard"), QStringLiteral("CAPTION4")), QStringLiteral("005 Abbruch"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("000 Standard"), QStringLiteral("FIXEDMILESTONE4")), QStringLiteral("1"));
    // The colour is written as a decimal number: 0x0000FF is 255.
    EXPECT_EQ(ini.ReadString(QStringLiteral("000 Standard"), QStringLiteral("COLOR4")), QStringLiteral("255"));
}

TEST_F(StyleManagerTest, GroupsAreProposedNumberedRefuseDuplicatesAndKeepTheStandardGroup)
{
    OpenExamplePlan();
    TfrmStyle *tool = OpenStyleManager();
    ASSERT_NE(tool, nullptr);
    // The proposal goes one above the number of "010 Meilensteine": 10 + 1 = 11, padded to three
    // digits.
    EXPECT_EQ(tool->ProposedGroupCaption(), QStringLiteral("011 neue Gruppe"));
    m_prompt.ClearLog();
    EXPECT_FALSE(tool->AddGroup(QStringLiteral("010 Meilensteine")));
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].text, QStringLiteral("Dieser Gruppenname existiert bereits! Bitte wählen Sie einen anderen Namen"));

    // The added group becomes the current one, as the captions below are read without a
    // SelectGroup in between.
    ASSERT_TRUE(tool->AddGroup(QStringLiteral("abc Sonstiges")));
    EXPECT_EQ(tool->ProposedGroupCaption(), QStringLiteral("011 neue Gruppe")) << "no number, no raise";
    EXPECT_EQ(Captions(*tool), QStringList{QStringLiteral("001 Stil 1")}) << "a new group gets its first style";
    tool->CreateStyle();
    EXPECT_EQ(Captions(*tool), (QStringList{QStringLiteral("001 Stil 1"), QStringLiteral("002 Stil 2")}));
    // Column 3 holds the serial. It has to differ between styles because bars and documents find a
    // style by it.
    EXPECT_NE(tool->StyleTable().ValueAt(0, 3), tool->StyleTable().ValueAt(1, 3)) << "serials differ";

    ASSERT_TRUE(tool->RenameGroup(QStringLiteral("020 Sonstiges")));
    ASSERT_TRUE(tool->RenameGroup(QStringLiteral("020 Sonstiges"))) << "its own caption is taken";
    // Leaving the group and coming back makes the window fill its table anew, so the captions
    // cannot just be left over from before the renaming.
    tool->SelectGroup(QStringLiteral("000 Standard"));
    tool->SelectGroup(QStringLiteral("020 Sonstiges"));
    EXPECT_EQ(Captions(*tool), (QStringList{QStringLiteral("001 Stil 1"), QStringLiteral("002 Stil 2")}))
        << "the renamed group keeps its styles";

    tool->SelectGroup(QStringLiteral("000 Standard"));
    m_prompt.ClearLog();
    // No answer has been queued, as the refusal comes with a message and not with a question.
    EXPECT_FALSE(tool->DeleteGroup());
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].text, QStringLiteral("Die Standard-Gruppe <000 Standard> kann nicht gelöscht werden"));

    tool->SelectGroup(QStringLiteral("020 Sonstiges"));
    // The answer has to wait in the queue beforehand, because DeleteGroup asks during the call.
    m_prompt.Queue(prOK);
    EXPECT_TRUE(tool->DeleteGroup());
    EXPECT_EQ(tool->GroupBox()->findText(QStringLiteral("020 Sonstiges")), -1);
    TKX_IniFile ini;
    ASSERT_TRUE(ini.Load(StyleFile()));
    // The section is gone from the file at once, without closing the window first.
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("020 Sonstiges")));
}

// The floating window stays on top, holds the edit keys while the focus is in it, and reads the
// group again from the style file ("L") or saves it ("S") through hidden actions.
TEST_F(StyleManagerTest, TheWindowStaysOnTopHoldsTheEditKeysWhileFocusedAndLoadsAndSavesTheGroup)
{
    // The user let the window float and left it there.
    Start({QStringLiteral("[frmStyle]"), QStringLiteral("Top=200"), QStringLiteral("Left=300"),
           QStringLiteral("Floating=1")})
        .OpenDocumentFile(Example(QStringLiteral("rohbau-lindenstrasse.kvd")));
    TfrmStyle *tool = OpenStyleManager();
    ASSERT_NE(tool, nullptr);
    ASSERT_TRUE(tool->isWindow()) << "floating as the user left it";
    EXPECT_TRUE(tool->windowFlags() & Qt::WindowStaysOnTopHint);

    QAction *cut = m_window->Actions().Action(QStringLiteral("acEditCut"));
    QAction *del = m_window->Actions().Action(QStringLiteral("acEditDelete"));
    // The focus in the main window, off the plan's own value fields (which hold the keys too).
    const auto focusMain = [this] {
        QApplication::setActiveWindow(m_window.get());
        m_window->MdiArea()->setFocus();
        // A failing ASSERT ends only this lambda; it is reported, but the test itself goes on.
        ASSERT_EQ(QApplication::focusWidget(), m_window->MdiArea());
    };
    focusMain();
    // Kept for the comparison further down, since the shortcut is emptied in between.
    const QKeySequence cutKeys = cut->shortcut();
    EXPECT_EQ(cutKeys, QKeySequence(QStringLiteral("Ctrl+X")));
    // The floating tool window made the active one, as a click into it makes it.
    QApplication::setActiveWindow(tool);
    tool->StyleList()->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), tool->StyleList());
    EXPECT_TRUE(cut->shortcut().isEmpty()) << "Ctrl+X reaches the value field";
    EXPECT_TRUE(del->shortcut().isEmpty());
    // With the focus out of the tool window the actions must get back the same keys, or cutting
    // and deleting in the plan would stay without them.
    focusMain();
    EXPECT_EQ(cut->shortcut(), cutKeys);
    EXPECT_EQ(del->shortcut(), QKeySequence(Qt::Key_Delete));

    EXPECT_FALSE(tool->LoadAction()->isVisible());
    EXPECT_FALSE(tool->SaveAction()->isVisible());
    EXPECT_EQ(tool->LoadAction()->text(), QStringLiteral("L"));
    EXPECT_EQ(tool->SaveAction()->text(), QStringLiteral("S"));
    tool->SelectStyleRow(0);
    tool->RenameStyle(QStringLiteral("001 Beton"));
    tool->SaveAction()->trigger();
    TKX_IniFile ini;
    ASSERT_TRUE(ini.Load(StyleFile()));
    EXPECT_EQ(ini.ReadString(QStringLiteral("000 Standard"), QStringLiteral("CAPTION0")), QStringLiteral("001 Beton"));
    // Changed in the file behind the window's back: "L" shows the file's group.
    ini.WriteString(QStringLiteral("000 Standard"), QStringLiteral("CAPTION0"), QStringLiteral("001 Stahlbeton"));
    // WriteString changes only the object in memory; Save() brings it to the file. The window
    // still has "001 Beton" until the load action reads the group again.
    ASSERT_TRUE(ini.Save());
    tool->LoadAction()->trigger();
    EXPECT_EQ(Captions(*tool).value(0), QStringLiteral("001 Stahlbeton"));
}

TEST_F(StyleManagerTest, StylesMoveInTheirGroupAndTheWindowLetsGoOfAClosedPlan)
{
    TfrmPlan &window = OpenExamplePlan();
    TfrmStyle *tool = OpenStyleManager();
    ASSERT_NE(tool, nullptr);
    tool->SelectStyleRow(0);
    // -1 moves towards the top, 1 towards the end. At row 0 the upward move has no effect and must
    // not wrap round.
    tool->MoveStyle(-1);
    EXPECT_EQ(Captions(*tool).value(0), QStringLiteral("001 Rohbau")) << "the first does not move up";
    tool->MoveStyle(1);
    // Only the order changes: the captions keep their numbers, so 002 now stands above 001.
    EXPECT_EQ(Captions(*tool).mid(0, 2), (QStringList{QStringLiteral("002 Ausbau"), QStringLiteral("001 Rohbau")}));
    // The selection goes along with the moved style, which is now in row 1.
    EXPECT_EQ(tool->CurrentStyle()->Caption, QStringLiteral("001 Rohbau"));

    EXPECT_TRUE(tool->ApplyAction()->isEnabled());
    // The plan form sits inside a QMdiSubWindow, its parent widget, and that is what gets closed.
    // The reference to the plan is not used after this.
    qobject_cast<QMdiSubWindow *>(window.parentWidget())->close();
    Settle();
    EXPECT_EQ(tool->PlanForm(), nullptr);
    EXPECT_FALSE(tool->ApplyAction()->isEnabled());
    tool->ApplyStyle(); // nothing to apply to: nothing happens
    // A change of group has to work without a plan too, and it brings the new order back from the
    // store.
    tool->SelectGroup(QStringLiteral("010 Meilensteine"));
    tool->SelectGroup(QStringLiteral("000 Standard"));
    EXPECT_EQ(Captions(*tool).mid(0, 2), (QStringList{QStringLiteral("002 Ausbau"), QStringLiteral("001 Rohbau")}))
        << "the order reaches the style file";
}

// "Stil umbenennen" lays an editor over the title panel with the text after the first blank
// selected; Enter stores the caption in the style and its row. A new style starts the same way.
TEST_F(StyleManagerTest, AStyleIsRenamedInAnEditorOverTheTitlePanel)
{
    OpenExamplePlan();
    TfrmStyle *tool = OpenStyleManager();
    ASSERT_NE(tool, nullptr);
    tool->show();
    tool->SelectStyleRow(1);
    ASSERT_NE(tool->CurrentStyle(), nullptr);
    ASSERT_EQ(tool->CurrentStyle()->Caption, QStringLiteral("002 Ausbau"));
    QLineEdit *editor = tool->RenameEditor();
    // isHidden() tells the editor's own state, whatever its parents are, so it can be checked for
    // both states.
    EXPECT_TRUE(editor->isHidden());
    tool->EditAction()->trigger();
    EXPECT_FALSE(editor->isHidden());
    EXPECT_EQ(editor->geometry(), tool->TitlePanel()->geometry());
    EXPECT_EQ(editor->text(), QStringLiteral("002 Ausbau"));
    // The number stays outside the selection, so typing replaces the name alone: "002 " is kept
    // and "Innenausbau" follows it.
    EXPECT_EQ(editor->selectedText(), QStringLiteral("Ausbau"));
    SaveScreenshot(*tool, QStringLiteral("style_manager_renaming"));
    QTest::keyClicks(editor, QStringLiteral("Innenausbau"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_TRUE(editor->isHidden());
    // The new caption has to arrive in three places: the style, the title panel and the table row.
    EXPECT_EQ(tool->CurrentStyle()->Caption, QStringLiteral("002 Innenausbau"));
    EXPECT_EQ(tool->TitlePanel()->text(), QStringLiteral("002 Innenausbau"));
    EXPECT_EQ(Captions(*tool).value(1), QStringLiteral("002 Innenausbau"));

    tool->CreateAction()->trigger();
    EXPECT_FALSE(editor->isHidden()) << "a new style is named at once";
    // Only the first blank divides: "005 Stil 5" leaves "005 " alone and selects "Stil 5" with its
    // own blank.
    EXPECT_EQ(editor->selectedText(), QStringLiteral("Stil 5"));
    // No Enter follows, so the name is still open in the editor when the group changes.
    QTest::keyClicks(editor, QStringLiteral("Abbruch"));
    // Leaving the window's group for another stores the name first.
    tool->SelectGroup(tool->GroupBox()->itemText(1));
    tool->SelectGroup(QStringLiteral("000 Standard"));
    // Row 4 is the fifth style; the typed text took the place of "Stil 5" behind the kept number.
    EXPECT_EQ(Captions(*tool).value(4), QStringLiteral("005 Abbruch"));
}
