/*
 * Tests the info box editor from the chart down to the stored label. The fixture plugs the real
 * editor into the main window's dialog hook and draws boxes with mouse events, and the release of
 * the button brings up the editor. Handlers registered beforehand fill in the open dialog and
 * close it, after which the tests compare the document's label list and undo position with the
 * values taken before. The last test skips the chart and the hook and works on a dialog it builds
 * itself.
 */
#include "plan_window_fixture.h"

#include "dialog_test_support.h"
#include "document/annotations/label.h"
#include "document/annotations/label_list.h"
#include "document/annotations/plan_annotations.h"
#include "shell/ui/frm_info_box.h"
#include "shell/ui/main_actions.h"
#include "views/ui/bar_calendar.h"
#include "views/ui/chart_input_state.h"

#include <QAction>
#include <QTreeView>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTextBlock>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// Opens the example plan with the editor plugged in and places boxes on its chart the way a user
// does.
class InfoBoxEditorTest : public PlanWindowFixture
{
protected:
    TfrmPlan &OpenPlanWithEditor()
    {
        // Has to come first, as the hook below is set on m_window. The hook takes the owner as its
        // first argument, while Execute wants it last.
        TfrmPlan &window = OpenExamplePlan();
        // The program plugs in the real editor at its start.
        m_window->PlanDialogs.InfoBox = [](QWidget *owner, TfrmPlan &plan, TKX_Label *label, bool isNew) {
            return TfrmLabels::Execute(plan, label, isNew, owner);
        };
        return window;
    }
    // Draws a frame on the chart with "Infobox hinzufügen", as the user places a box.
    void PlaceInfoBox(TfrmPlan &window)
    {
        // Arms the label tool. The mode is checked before any mouse event, since without the tool
        // the drag would not draw a box. Each new box needs the action again.
        m_window->Actions().Action(QStringLiteral("acEditLabelAdd"))->trigger();
        ASSERT_EQ(window.Chart().Input().Mode, TKX_ChartEditMode::LabelTool);
        QWidget *box = window.Chart().PaintBox();
        const QPoint from(120, 40);
        const QPoint to(240, 90);
        // Builds the move event by hand so that it can carry the pressed button, which makes it a
        // drag and not a hover. sendEvent delivers it at once, so an event on the stack is enough.
        auto move = [box](QPoint pos, Qt::MouseButtons buttons) {
            QMouseEvent event(QEvent::MouseMove, pos, box->mapToGlobal(pos), Qt::NoButton, buttons, Qt::NoModifier);
            QApplication::sendEvent(box, &event);
        };
        // Hover to the start, press, drag, release: the frame is 240 - 120 = 120 pixels wide and
        // 90 - 40 = 50 high. The editor opens and closes within this sequence, so a caller must
        // register its dialog handler first and can check the result right afterwards.
        move(from, Qt::NoButton);
        QTest::mousePress(box, Qt::LeftButton, Qt::NoModifier, from);
        move(to, Qt::LeftButton);
        QTest::mouseRelease(box, Qt::LeftButton, Qt::NoModifier, to);
    }
    static TKX_LabelList &Labels(TfrmPlan &window) { return window.BarDocument().Annotations().Labels(); }
};

} // namespace

TEST_F(InfoBoxEditorTest, ABoxPlacedOnTheChartIsWrittenInTheEditorAsOneUndoStep)
{
    TfrmPlan &window = OpenPlanWithEditor();
    TKX_BarDocument &document = window.BarDocument();
    // Serves as the index of the new box too, because boxes are added at the end: with 3 boxes
    // before, the new one is item 3.
    const int before = Labels(window).Count();
    const int steps = document.UndoPosition();
    OnNextDialog<TfrmLabels>([](TfrmLabels &dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Infobox"));
        EXPECT_FALSE(dialog.VisibleBox()->isEnabled()) << "a new box is shown";
        QTest::keyClicks(dialog.SubjectEdit(), QStringLiteral("Abnahme"));
        dialog.TextEdit()->setPlainText(QStringLiteral("Termin mit dem Bauherrn"));
        // The row in the tree follows the subject while it is typed, before OK.
        EXPECT_EQ(dialog.CurrentRowText(), QStringLiteral("Abnahme"));
        SaveScreenshot(dialog, QStringLiteral("info_box_editor"));
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    });
    PlaceInfoBox(window);
    ASSERT_EQ(Labels(window).Count(), before + 1);
    // Refers to an object in the list and is not used after the undo below, which takes the box
    // out again.
    const TKX_Label &made = *Labels(window).GetItem(before);
    EXPECT_EQ(made.Subject(), QStringLiteral("Abnahme"));
    EXPECT_TRUE(made.Caption().contains(QStringLiteral("Termin mit dem Bauherrn")));
    EXPECT_FALSE(made.Modified) << "sized from its text";
    // Drawing the frame and writing its text count as one step, so a single undo removes the whole
    // box.
    EXPECT_EQ(document.UndoPosition(), steps + 1);
    m_window->Actions().Action(QStringLiteral("acEditUndo"))->trigger();
    EXPECT_EQ(Labels(window).Count(), before);
}

TEST_F(InfoBoxEditorTest, ABoxLeftEmptyOrCancelledIsNotMade)
{
    TfrmPlan &window = OpenPlanWithEditor();
    const int before = Labels(window).Count();
    // Covers both ways out: OK with nothing typed and Cancel must each remove the box that was
    // drawn.
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok);
        OnNextDialog<TfrmLabels>([ok](TfrmLabels &dialog) {
            QTest::mouseClick(ok ? dialog.OkButton() : dialog.CancelButton(), Qt::LeftButton);
        });
        PlaceInfoBox(window);
        EXPECT_EQ(Labels(window).Count(), before);
    }
}

TEST_F(InfoBoxEditorTest, AnOpenedBoxIsEditedAndCancelPutsTheBoxesBack)
{
    TfrmPlan &window = OpenPlanWithEditor();
    OnNextDialog<TfrmLabels>([](TfrmLabels &dialog) {
        QTest::keyClicks(dialog.SubjectEdit(), QStringLiteral("Erste"));
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    });
    PlaceInfoBox(window);
    OnNextDialog<TfrmLabels>([](TfrmLabels &dialog) {
        QTest::keyClicks(dialog.SubjectEdit(), QStringLiteral("Zweite"));
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    });
    PlaceInfoBox(window);
    // The two boxes were added last, so "Erste" is at count - 2 and "Zweite" at count - 1.
    const int count = Labels(window).Count();
    TKX_BarDocument &document = window.BarDocument();
    // Taken after both boxes are placed, so only the steps of the edits below are counted.
    const int steps = document.UndoPosition();

    // Cancel goes first because it must leave both boxes as they were, and the OK round starts
    // from the same state. The other way round "Zweite" would already be gone.
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok);
        OnNextDialog<TfrmLabels>([ok](TfrmLabels &dialog) {
            EXPECT_TRUE(dialog.VisibleBox()->isEnabled());
            EXPECT_EQ(dialog.SubjectEdit()->text(), QStringLiteral("Erste"));
            // Selects the old subject so that typing replaces it instead of adding to it.
            dialog.SubjectEdit()->selectAll();
            QTest::keyClicks(dialog.SubjectEdit(), QStringLiteral("Umbenannt"));
            // The other box is deleted too.
            QAbstractItemModel &tree = *dialog.Tree()->model();
            // Moves from the renamed box to the last row, which is "Zweite". The new name has to
            // survive this change of row.
            dialog.Tree()->setCurrentIndex(tree.index(tree.rowCount() - 1, 0));
            EXPECT_EQ(dialog.CurrentLabel()->Subject(), QStringLiteral("Zweite"));
            dialog.DeleteSelected();
            QTest::mouseClick(ok ? dialog.OkButton() : dialog.CancelButton(), Qt::LeftButton);
        });
        // The answer is queued before the editor opens, because the question comes while the
        // dialog is still running.
        m_prompt.Queue(prYes);
        // Fetched anew in each round instead of being kept across a Cancel that restores the
        // boxes.
        TKX_Label *open = Labels(window).GetItem(count - 2);
        window.Chart().OnModifyLabel(open);
        if (!ok) {
            ASSERT_EQ(Labels(window).Count(), count) << "Cancel puts the deleted box back";
            EXPECT_EQ(Labels(window).GetItem(count - 2)->Subject(), QStringLiteral("Erste"));
            EXPECT_EQ(document.UndoPosition(), steps);
        } else {
            // With "Zweite" deleted, the renamed box is the last one: of 5 boxes 4 are left, and
            // it is item 3. Renaming and deleting together make one undo step.
            ASSERT_EQ(Labels(window).Count(), count - 1);
            EXPECT_EQ(Labels(window).GetItem(count - 2)->Subject(), QStringLiteral("Umbenannt"));
            EXPECT_EQ(document.UndoPosition(), steps + 1);
        }
    }
}

TEST_F(InfoBoxEditorTest, TheFontBarChangesOnlyASelectionAndFollowsTheParagraphAlignment)
{
    TfrmPlan &window = OpenPlanWithEditor();
    Labels(window).Quiet = true; // placed without asking for its text
    TKX_Label *label = Labels(window).AddLabel(120, 2, window.BarDocument().ProjectStart() + 3, 40, 0);
    Labels(window).Quiet = false;
    ASSERT_NE(label, nullptr);
    TfrmLabels dialog(m_window.get());
    dialog.LoadLabels(&window, label);
    dialog.TextEdit()->setPlainText(QStringLiteral("Zeile eins"));
    // textCursor() returns a copy, so a move takes effect in the editor only through
    // setTextCursor.
    QTextCursor cursor = dialog.TextEdit()->textCursor();
    cursor.movePosition(QTextCursor::End);
    dialog.TextEdit()->setTextCursor(cursor);
    QTest::mouseClick(dialog.BoldButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.TextEdit()->document()->firstBlock().charFormat().fontWeight(), QFont::Normal)
        << "nothing selected: nothing changes";
    QTest::mouseClick(dialog.CenterButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.TextEdit()->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
    // Goes to the start and back to the end so that the cursor really moves and the bar reads the
    // paragraph's alignment again.
    cursor.movePosition(QTextCursor::Start);
    dialog.TextEdit()->setTextCursor(cursor);
    cursor.movePosition(QTextCursor::End);
    dialog.TextEdit()->setTextCursor(cursor);
    EXPECT_TRUE(dialog.CenterButton()->isChecked()) << "the bar follows the paragraph";
    // Selects "eins" first, which puts the anchor at position 6. Moving to the start with the
    // anchor kept then leaves positions 0 to 6 selected, that is "Zeile ".
    cursor.select(QTextCursor::WordUnderCursor);
    cursor.movePosition(QTextCursor::Start, QTextCursor::KeepAnchor);
    dialog.TextEdit()->setTextCursor(cursor);
    QTest::mouseClick(dialog.BoldButton(), Qt::LeftButton);
    QTextCursor probe(dialog.TextEdit()->document());
    // A cursor's charFormat describes the character before it, so position 2 reads the "e" of
    // "Zeile", inside the bold part.
    probe.setPosition(2);
    EXPECT_EQ(probe.charFormat().fontWeight(), QFont::Bold);
    // The dialog was never closed with OK, so the editor writes to the label while the text is
    // being edited.
    EXPECT_TRUE(label->Caption().startsWith(QStringLiteral("{\\rtf"))) << "the box keeps formatted text";
}
