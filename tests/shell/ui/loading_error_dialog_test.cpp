/*
 * Exercises the dialog shown after a plan was loaded with errors. The errors go into the
 * document's LoadingErrors; ExecutePressing then hands OnNextDialog a handler, runs
 * TdlgLoadingError on that document and lets the handler note what the form offers before it
 * answers. The tests compare the returned answer, ModalResult and the noted buttons and heading.
 * Two tests go past the dialog object: one fills a TfrmLoadingError itself to look into its grid,
 * the other asks for solution texts without a form.
 */
#include "shell/ui/dlg_loading_error.h"
#include "shell/ui/frm_loading_error.h"

#include "dialog_test_support.h"
#include "document/plan/bar_document.h"
#include "document/plan/loading_error.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <optional>

namespace {

// The order of the members counts: expectations are written by position, so {false, true, true,
// true} means everything but Ok.
struct Buttons {
    bool Ok, Cancel, Free, ReadOnly;
    bool operator==(const Buttons &) const = default;
};

Buttons VisibleButtons(const TfrmLoadingError &form)
{
    // isVisibleTo asks whether the button would show if the form did, so the answer doesn't depend
    // on the form itself being on screen.
    const auto shown = [&](TfrmLoadingError::Result r) { return form.Button(r)->isVisibleTo(&form); };
    return {shown(TfrmLoadingError::mrOk), shown(TfrmLoadingError::mrCancel), shown(TfrmLoadingError::mrFree),
            shown(TfrmLoadingError::mrReadOnly)};
}

class LoadingErrorDialogTest : public ::testing::Test
{
protected:
    // Codes are added to those already in the list, and each must fit into a quint8 (0 to 255).
    void AddCodes(std::initializer_list<int> codes)
    {
        for (int code : codes)
            m_document.LoadingErrors().AddError(QStringLiteral("Hinweis %1").arg(code), quint8(code));
    }

    // Executes the dialog, pressing the button (or Escape when none is given); the buttons that
    // were offered are kept in m_offered.
    bool ExecutePressing(std::optional<TfrmLoadingError::Result> button)
    {
        // The handler has to be in place before Execute is called. It notes buttons and heading
        // first and presses last, as the press ends the dialog.
        OnNextDialog<TfrmLoadingError>([this, button](TfrmLoadingError &form) {
            m_offered = VisibleButtons(form);
            m_heading = form.Heading()->text();
            if (button)
                QTest::mouseClick(form.Button(*button), Qt::LeftButton);
            else
                QTest::keyClick(&form, Qt::Key_Escape);
        });
        return m_dialog.Execute(m_document);
    }

    TKX_BarDocument m_document;
    TdlgLoadingError m_dialog;
    // Holds what the latest dialog offered; a run that opens no dialog leaves the former values
    // standing.
    Buttons m_offered{};
    QString m_heading;
};

TEST_F(LoadingErrorDialogTest, NothingToShowAnswersFalseAndKeepsTheLastResult)
{
    // The 5 is a marker: with no errors in the document, Execute must leave it untouched.
    m_dialog.ModalResult = 5;
    EXPECT_FALSE(m_dialog.Execute(m_document));
    EXPECT_EQ(m_dialog.ModalResult, 5);
}

// Every code of the load decides, not only the lowest one.
struct Case {
    // Pressed serves twice, as the button to click and as the ModalResult expected afterwards;
    // GoesOn is the answer expected from Execute.
    std::vector<int> Codes;
    Buttons Offered;
    TfrmLoadingError::Result Pressed;
    bool GoesOn;
};

TEST_F(LoadingErrorDialogTest, ButtonsAndAnswerFollowAllCodes)
{
    using F = TfrmLoadingError;
    const Buttons okOnly{true, false, false, false};
    const Buttons okCancel{true, true, false, false};
    const Buttons lock{false, true, true, true};
    const std::vector<Case> cases = {
        {{13}, lock, F::mrFree, true},
        {{13}, lock, F::mrReadOnly, true},
        {{13}, lock, F::mrCancel, false},
        {{15}, okOnly, F::mrOk, false},
        // A file that could not be read stays a failed load, even beside milder hints.
        {{5, 12}, okOnly, F::mrOk, false},
        {{8, 14}, okOnly, F::mrOk, false},
        {{5, 16}, okOnly, F::mrOk, true},
        {{9, 16}, okCancel, F::mrOk, true},
        {{9, 16}, okCancel, F::mrCancel, false},
        // A lock among other hints is still offered to be released.
        {{2, 13}, lock, F::mrFree, true},
    };
    for (const Case &c : cases) {
        // All cases share one document. Without clearing, {15} would still carry the 13 of the
        // cases before it and be offered the lock's buttons.
        m_document.LoadingErrors().ClearErrors();
        for (int code : c.Codes)
            m_document.LoadingErrors().AddError(QStringLiteral("Hinweis"), quint8(code));
        SCOPED_TRACE(::testing::PrintToString(c.Codes) + " pressed " + std::to_string(c.Pressed));
        EXPECT_EQ(ExecutePressing(c.Pressed), c.GoesOn);
        EXPECT_EQ(m_offered, c.Offered);
        EXPECT_EQ(m_dialog.ModalResult, c.Pressed);
    }
}

// A plan the read itself made read-only (here: its profile missing) holds no lock of another
// computer: there is nothing to release, only to look at it or to stop.
TEST_F(LoadingErrorDialogTest, AReadOnlyVerdictWithoutALockOffersNoRelease)
{
    m_document.LoadingErrors().AddError(QStringLiteral("PROFILE;Die Profildatei fehlt"), lecProfileMissing);
    m_document.LoadingErrors().AddError(QStringLiteral("FILE;nur betrachten"), lecReadOnly);
    EXPECT_TRUE(ExecutePressing(TfrmLoadingError::mrReadOnly));
    EXPECT_EQ(m_offered, (Buttons{false, true, false, true}));
    // The list isn't cleared, so three errors stand together now. The new one has the same code as
    // the one before but another text, and Free appears: the code alone doesn't decide it.
    m_document.LoadingErrors().AddError(QStringLiteral("Datei in Benutzung auf Computer BAUBUERO-2"), lecReadOnly);
    ExecutePressing(TfrmLoadingError::mrCancel);
    EXPECT_EQ(m_offered, (Buttons{false, true, true, true})) << "a lock beside them may be released";
}

TEST_F(LoadingErrorDialogTest, EscapeStopsLoading)
{
    // With no button given, ExecutePressing sends Escape; that must leave 0 in ModalResult and not
    // go on with the load.
    AddCodes({9});
    EXPECT_FALSE(ExecutePressing(std::nullopt));
    EXPECT_EQ(m_dialog.ModalResult, 0);
}

TEST_F(LoadingErrorDialogTest, HeadingNamesTheFileInSingularOrPlural)
{
    m_document.SetFileName(QStringLiteral("/plans/Rohbau.kvd"));
    AddCodes({6});
    ExecutePressing(TfrmLoadingError::mrOk);
    EXPECT_EQ(m_heading, QStringLiteral("Beim laden der Datei </plans/Rohbau.kvd> wurde der folgende Hinweis erzeugt !!!"));
    // Code 6 is still in the list, so this second hint turns the heading from singular to plural.
    AddCodes({7});
    ExecutePressing(TfrmLoadingError::mrOk);
    EXPECT_EQ(m_heading, QStringLiteral("Beim laden der Datei </plans/Rohbau.kvd> wurden folgende Hinweise erzeugt !!!"));
}

TEST_F(LoadingErrorDialogTest, GridListsTheHintsAndTheCurrentRowShowsItsSolution)
{
    AddCodes({14, 17, 7});
    // A text of 300 characters in the fourth row, of which the grid is to show 250.
    m_document.LoadingErrors().AddError(QString(300, QLatin1Char('x')), 5);
    TfrmLoadingError form;
    form.Fill(m_document.LoadingErrors(), QStringLiteral("plan.kvd"));
    // The form must be shown, since isVisible() on the solution panel is false as long as its
    // window is hidden.
    form.show();
    // An assertion that stops the test, because item() gives null for a row that isn't there and
    // the lines below use it directly.
    ASSERT_EQ(form.Grid()->rowCount(), 4);
    EXPECT_EQ(form.Grid()->item(0, 1)->text(), QStringLiteral("14"));
    EXPECT_EQ(form.Grid()->item(0, 2)->text(), QStringLiteral("Hinweis 14"));
    EXPECT_TRUE(form.Grid()->item(0, 2)->font().bold());
    EXPECT_EQ(form.Grid()->item(3, 2)->text().size(), 250);
    // The first row is current after filling: its solution shows.
    EXPECT_TRUE(form.SolutionPanel()->isVisible());
    EXPECT_EQ(form.Solution()->text(), QStringLiteral("?????"));
    // Code 17 has the link solution and no picture.
    form.Grid()->setCurrentCell(1, 1);
    EXPECT_EQ(form.Solution()->text(), QStringLiteral("Verknüpfung wird nicht erstellt, bestätigen Sie mit Ok."));
    // Column 0 carries the picture as decoration data; without one, value<QPixmap>() yields a null
    // pixmap.
    EXPECT_TRUE(form.Grid()->item(1, 0)->data(Qt::DecorationRole).value<QPixmap>().isNull());
    EXPECT_FALSE(form.Grid()->item(2, 0)->data(Qt::DecorationRole).value<QPixmap>().isNull());
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Ladeinformation"));
    EXPECT_FALSE(SaveScreenshot(form, QStringLiteral("loading_error")).isEmpty());
}

TEST_F(LoadingErrorDialogTest, LockSolutionExplainsTheThreeWays)
{
    EXPECT_EQ(TfrmLoadingError::SolutionText(13),
              QStringLiteral("Freigeben - Gibt eine gesperrte Datei wieder frei.\r\nNur Lesen - Kein bearbeiten der "
                             "Datei möglich.\r\nAbbrechen - Ladevorgang wird abgebrochen."));
    EXPECT_TRUE(TfrmLoadingError::SolutionText(99).isEmpty());
}

} // namespace
