// A modal dialog runs its own event loop, and what is delivered there (a timer, a deferred
// deletion, a request of a second start) may close windows. No window may be deleted from under a
// dialog that runs: not the start dialog under a message box, not a tool window under its colour
// dialog, not a preview under its page range, and a plan's window neither opens nor goes inside
// another dialog's loop.

#include "dialog_test_support.h"
#include "plan_window_fixture.h"

#include "foundation/ui/dialog_parent.h"
#include "platform/page_writer.h"
#include "printing/ui/frm_druck_sel.h"
#include "printing/ui/frm_printout.h"
#include "shell/ui/frm_shapes.h"
#include "shell/ui/frm_start_assistent.h"
#include "shell/ui/message_box_prompt.h"
#include "shell/ui/tool_color_box.h"
#include "shell/ui/tool_windows.h"

#include <QAbstractButton>
#include <QAction>
#include <QColorDialog>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QToolButton>

namespace
{

class DialogLifetimeTest : public PlanWindowFixture
{
protected:
    // Runs a modal dialog of the main window; `inside` runs once it shows, and the dialog closes
    // a moment later.
    static void WhileADialogRuns(QWidget &owner, const std::function<void()> &inside)
    {
        TKX_GuardedDialog<QDialog> dialog(&owner);
        dialog->setWindowTitle(QStringLiteral("Läuft"));
        QTimer::singleShot(0, &*dialog, [&dialog, inside] {
            inside();
            QTimer::singleShot(100, &*dialog, [&dialog] { dialog->accept(); });
        });
        dialog.Exec();
    }

    // Answers the modal dialog that runs (of the class) after a moment.
    template <class Dialog> static void AnswerLater(std::function<void(Dialog &)> answer)
    {
        QTimer::singleShot(100, [answer] {
            if (auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget()))
                answer(*dialog);
        });
    }
};

} // namespace

// The start dialog closes itself by its timer while a message box waits for its answer, and it
// deletes itself on closing: the box stands over the main window and survives it. Before, the
// box stood over the window that was active (the start dialog) and was freed from under its own
// event loop.
TEST_F(DialogLifetimeTest, AMessageBoxOutlivesTheStartDialogThatWasActive)
{
    struct Case {
        const char *name;
        bool question;
        TKX_PromptResult expected;
    };
    const Case cases[] = {{"message", false, prOK}, {"question", true, prYes}};
    TfrmHaupt &main = Start();
    TKX_DialogParentScope parent(&main);
    TKX_MessageBoxPrompt prompt;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto *start = new QDialog(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint);
        start->setAttribute(Qt::WA_DeleteOnClose);
        start->setWindowTitle(QStringLiteral(" Start"));
        start->show();
        start->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(start));
        ASSERT_EQ(QApplication::activeWindow(), start);
        const QPointer<QDialog> startAlive(start);
        QWidget *boxParent = nullptr;
        bool startGoneWhileBoxRan = false;
        OnNextDialog<QMessageBox>([&](QMessageBox &box) {
            boxParent = box.parentWidget();
            // The start dialog's timer: it closes and its deletion is delivered inside the box's
            // loop; the user answers afterwards.
            start->accept();
            QTimer::singleShot(50, [&startGoneWhileBoxRan, &startAlive] {
                startGoneWhileBoxRan = startAlive.isNull();
                if (auto *open = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                    QAbstractButton *yes = open->button(QMessageBox::Yes);
                    (yes ? yes : open->button(QMessageBox::Ok))->click();
                }
            });
        });
        TKX_PromptResult answer = prOK;
        if (c.question)
            answer = prompt.Ask(pkConfirmation, QStringLiteral("Plan speichern?"), pbYes | pbNo, prNo);
        else
            prompt.Tell(pkInformation, QStringLiteral("Es ist kein Standarddrucker eingestellt."));
        EXPECT_EQ(boxParent, &main);
        EXPECT_TRUE(startGoneWhileBoxRan);
        EXPECT_EQ(answer, c.expected);
    }
}
