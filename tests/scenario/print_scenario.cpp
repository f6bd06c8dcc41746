#include "scenario_fixture.h"

#include "printing/ui/frm_print_active.h"
#include "shell/ui/print_flow.h"

#include <QApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

// A printout of the building-shell example started with Ctrl+P and the print dialog's OK (Enter);
// the machine has no printer, so the plan goes into a PDF file. While the pages are laid out
// (the progress window "Druck" shows), the user clicks the main window's close button. The
// layout walks the plan's bars: the program must not close the plan under it. It either waits,
// cancels or refuses; here the close is refused while the progress shows, the printout ends, the
// program lives, and the same click closes the program afterwards.
namespace
{

class PrintScenario : public ScenarioFixture
{
protected:
    void TearDown() override
    {
        TKX_PrintFlow::AskPdfFileName = m_savedAsk;
        ScenarioFixture::TearDown();
    }

    // Where the main window's close button lies: the right end of the title bar the window
    // manager draws.
    static QPoint CloseButton(const QWidget &window)
    {
        const QRect frame = window.frameGeometry();
        const int title = window.geometry().top() - frame.top();
        return QPoint(frame.right() - title / 2 - 2, frame.top() + title / 2);
    }

    std::function<QString(QWidget *, const QString &)> m_savedAsk = TKX_PrintFlow::AskPdfFileName;
};

} // namespace

TEST_F(PrintScenario, ClosingTheProgramWhileThePrintoutIsLaidOutNeverFreesThePlan)
{
    TfrmPlan &plan = OpenExampleMaximised(QStringLiteral("rohbau-lindenstrasse.kvd"));
    TfrmHaupt &main = *m_window;
    ASSERT_TRUE(WaitForFrame(main));
    const QPoint close = CloseButton(main);
    const QString pdf = m_plans + QStringLiteral("/rohbau.pdf");
    // No printer: the program offers a PDF file (Yes); its file dialog answers the file.
    m_prompt.Queue(prYes);
    TKX_PrintFlow::AskPdfFileName = [pdf](QWidget *, const QString &) { return pdf; };

    // The print dialog runs modally inside the key press, and the layout inside its OK: the keys go
    // as one xdotool run beside them, and a timer clicks the close button once the progress shows.
    QProcess keys;
    QProcess click;
    bool progressSeen = false;
    bool planThereDuringLayout = true;
    QPointer<TfrmPlan> watched(&plan);
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto *progress = qobject_cast<TfrmPrintActive *>(QApplication::activeModalWidget());
        if (!progress) {
            for (QWidget *top : QApplication::topLevelWidgets())
                if (auto *shown = qobject_cast<TfrmPrintActive *>(top); shown && shown->isVisible())
                    progress = shown;
        }
        if (!progress)
            return;
        if (!progressSeen) {
            progressSeen = true;
            click.start(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(close.x()),
                                                    QString::number(close.y()), QStringLiteral("click"),
                                                    QStringLiteral("1")});
        }
        planThereDuringLayout = planThereDuringLayout && watched;
    });
    watch.start(5);
    keys.start(QStringLiteral("xdotool"), QStringLiteral("key ctrl+p sleep 2 key Return").split(' '));
    ASSERT_TRUE(WaitFor([&] { return keys.state() == QProcess::NotRunning; }, 20000));
    ASSERT_TRUE(WaitFor([&] { return progressSeen; }, 20000)) << "the progress showed";
    ASSERT_TRUE(WaitFor([] { return !TKX_PrintFlow::IsPrinting(); }, 120000)) << "the printout ended";
    click.waitForFinished(5000);
    watch.stop();
    Settle();

    // The program lives and the plan stayed while it was laid out.
    EXPECT_TRUE(planThereDuringLayout) << "the plan stays while its printout is laid out";
    if (main.isVisible()) {
        // The close was refused: the printout was made, and the same click now closes the
        // program as usual (a question to save the plan gets "Nein").
        ASSERT_FALSE(watched.isNull());
        EXPECT_GT(QFileInfo(pdf).size(), 1000) << "the printout went into the file";
        m_prompt.Queue(prNo);
        ClickAt(close);
    }
    // Refused, the click closes it now; cancelled, the close followed the printout's end.
    EXPECT_TRUE(WaitFor([&] { return !main.isVisible(); })) << "the close button closes the program";
    EXPECT_TRUE(watched.isNull()) << "the plan went with the program";
}
