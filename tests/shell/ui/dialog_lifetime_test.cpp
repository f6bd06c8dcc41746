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

// The shapes window is closed (its action unchecked) while its colour dialog waits for a
// colour: the window goes once the dialog has closed, and the cancelled choice changes nothing.
TEST_F(DialogLifetimeTest, AToolWindowClosedWhileItsColourDialogRunsGoesAfterIt)
{
    TfrmHaupt &main = Start();
    InstallToolWindows(main);
    main.ExecuteToolWindowAction(TKX_ToolWindowKind::Shapes, true);
    const QPointer<TfrmShape> shapes = qobject_cast<TfrmShape *>(main.ToolWindow(TKX_ToolWindowKind::Shapes));
    ASSERT_FALSE(shapes.isNull());
    bool aliveWhileDialogRan = false;
    bool colourDialogShown = false;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QColorDialog *>(QApplication::activeModalWidget());
        colourDialogShown = dialog != nullptr;
        main.ExecuteToolWindowAction(TKX_ToolWindowKind::Shapes, false);
        AnswerLater<QColorDialog>([&](QColorDialog &open) {
            aliveWhileDialogRan = !shapes.isNull();
            open.reject();
        });
    });
    int chosen = 0;
    QObject::connect(shapes->ColorBox(), &TKX_ToolColorBox::ValueChosen, [&chosen] { ++chosen; });
    Q_EMIT shapes->ColorBox()->activated(0); // "(Auswahl Benutzerdefiniert)"
    EXPECT_TRUE(colourDialogShown);
    EXPECT_TRUE(aliveWhileDialogRan);
    EXPECT_EQ(chosen, 0);
    EXPECT_EQ(main.ToolWindow(TKX_ToolWindowKind::Shapes), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&shapes] { return shapes.isNull(); }, 2000));
}

// A plan whose load fails is opened while a dialog runs (as the start assistant used to do):
// its window does not go inside that dialog's loop but once the dialog has closed.
TEST_F(DialogLifetimeTest, AFailedPlanWindowGoesAfterTheDialogThatRuns)
{
    TfrmHaupt &main = Start();
    // A plan file that breaks off after its first line.
    const QString broken = m_plans + QStringLiteral("/kaputt.kvd");
    ASSERT_TRUE(WriteTextFileLines(broken, {QStringLiteral("[System]")}));
    int windowsWhileDialogRan = -1;
    WhileADialogRuns(main, [&] {
        main.OpenDocumentFile(broken);
        EXPECT_TRUE(main.PlanWindows().isEmpty()) << "no usable window came of it";
        QTimer::singleShot(50, [&] { windowsWhileDialogRan = WindowCount(); });
    });
    EXPECT_EQ(windowsWhileDialogRan, 1) << "the failed window stays while the dialog runs";
    EXPECT_TRUE(QTest::qWaitFor([this] { return WindowCount() == 0; }, 2000));
}

// A second start hands its plan over while a dialog waits for an answer: the plan opens after
// the dialog has closed, not inside its loop.
TEST_F(DialogLifetimeTest, AnOpenRequestWaitsForTheDialogThatRuns)
{
    TfrmHaupt &main = Start();
    const QString plan = Example(QStringLiteral("rohbau-lindenstrasse.kvd"));
    int windowsWhileDialogRan = -1;
    WhileADialogRuns(main, [&] {
        main.ExecuteOpenRequest(QStringLiteral("[FileOpen(\"%1\")]").arg(plan));
        QTimer::singleShot(50, [&] { windowsWhileDialogRan = WindowCount(); });
    });
    EXPECT_EQ(windowsWhileDialogRan, 0);
    ASSERT_TRUE(QTest::qWaitFor([&main] { return main.CurrentPlanForm() != nullptr; }, 5000));
    EXPECT_EQ(main.CurrentPlanForm()->FileName(), plan);
    // Without a dialog the request is run at once.
    qobject_cast<QMdiSubWindow *>(main.CurrentPlanForm()->parentWidget())->close();
    Settle();
    main.ExecuteOpenRequest(QStringLiteral("[FileOpen(\"%1\")]").arg(plan));
    ASSERT_NE(main.CurrentPlanForm(), nullptr);
}

// "Neue Datei" and "beliebige Datei öffnen" in the start assistant: the plan opens once the
// assistant has closed, not inside its event loop, where the plan's own dialogs and a window
// that fails to load would come and go under the assistant.
TEST_F(DialogLifetimeTest, TheStartAssistantsChoiceOpensAfterItHasClosed)
{
    TfrmHaupt &main = Start();
    const QString plan = Example(QStringLiteral("rohbau-lindenstrasse.kvd"));
    main.PlanDialogs.OpenFileNames = [plan](QWidget *, const QString &, const QString &, const QString &) {
        return QStringList{plan};
    };
    AnswerNewPlan(main, QDate(2026, 3, 2), QDate(2026, 6, 30));
    struct Case {
        const char *button;
        QString opened;
    };
    const Case cases[] = {{"bbFileOpen", plan}, {"bbNewFile", QStringLiteral("Noname1.kvd")}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button);
        int openedInsideADialog = -1;
        const QMetaObject::Connection watch = QObject::connect(
            main.MdiArea(), &QMdiArea::subWindowActivated, &main, [&openedInsideADialog](QMdiSubWindow *sub) {
                if (sub && openedInsideADialog < 0)
                    openedInsideADialog = QApplication::activeModalWidget() != nullptr;
            });
        OnNextDialog<TfrmStartAssistent>([&c](TfrmStartAssistent &assistant) {
            assistant.findChild<QToolButton *>(QString::fromLatin1(c.button))->click();
        });
        main.findChild<QAction *>(QStringLiteral("acFileStartAssist"))->trigger();
        QObject::disconnect(watch);
        EXPECT_EQ(openedInsideADialog, 0);
        ASSERT_NE(main.CurrentPlanForm(), nullptr);
        EXPECT_TRUE(main.CurrentPlanForm()->FileName().endsWith(c.opened))
            << main.CurrentPlanForm()->FileName().toStdString();
        qobject_cast<QMdiSubWindow *>(main.CurrentPlanForm()->parentWidget())->close();
        Settle();
    }
}

// The preview is closed (its plan went, a later preview began) while its page-range dialog
// runs: it goes once the dialog has closed, and nothing is printed.
TEST_F(DialogLifetimeTest, APreviewClosedWhileItsPageRangeDialogRunsGoesAfterIt)
{
    TKX_PreviewSource source;
    source.PlanFileName = m_plans + QStringLiteral("/vorschau.kvd");
    const QPointer<TfrmPrintout> preview =
        new TfrmPrintout(nullptr, std::make_unique<TKX_PageWriter>(), source);
    preview->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(preview.data()));
    bool aliveWhileDialogRan = false;
    bool rangeShown = false;
    QTimer::singleShot(0, [&] {
        rangeShown = qobject_cast<TfrmDruckSel *>(QApplication::activeModalWidget()) != nullptr;
        preview->close();
        AnswerLater<TfrmDruckSel>([&](TfrmDruckSel &range) {
            aliveWhileDialogRan = !preview.isNull();
            range.reject();
        });
    });
    preview->Action("smDrucken")->trigger();
    EXPECT_TRUE(rangeShown);
    EXPECT_TRUE(aliveWhileDialogRan);
    EXPECT_TRUE(QTest::qWaitFor([&preview] { return preview.isNull(); }, 2000));
}
