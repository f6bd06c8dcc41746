/*
 * Checks the chooser for projects in an MDB database at three levels: parsing one
 * semicolon-separated project line, sorting the list in a dialog that is filled but not shown, and
 * the modal import and export functions. A modal call returns only after its dialog has closed, so
 * a test hands its handler to OnNextDialog first and then makes the call. The answers come back
 * through the reference arguments. A fixed clock and a scripted prompt are in place throughout,
 * which gives undated lines and the overwrite question known outcomes.
 */
#include "dialog_test_support.h"

#include "foundation/clock.h"
#include "foundation/date_helpers.h"
#include "foundation/prompt.h"
#include "shell/ui/frm_mdb_projects.h"

#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace
{

class MdbProjectsDialogTest : public ::testing::Test
{
protected:
    MdbProjectsDialogTest() : m_clockScope(&m_clock), m_promptScope(&m_prompt) {}

    // Reads column 1, the project name, from top to bottom; a test compares this list to see the
    // current row order.
    static QStringList Names(const TfrmMDBProjects &dialog)
    {
        QStringList names;
        for (int i = 0; i < dialog.lvMDBProjects->topLevelItemCount(); ++i)
            names << dialog.lvMDBProjects->topLevelItem(i)->text(1);
        return names;
    }

    // Each scope takes the address of the object declared just before it, so that object is built
    // earlier and destroyed later than its scope. Keep this order when adding members. The date is
    // also what a project line without a readable date falls back to.
    TKX_FixedClock m_clock{EncodeDateTime(2024, 3, 4, 10, 0, 0)};
    TKX_ClockScope m_clockScope;
    TKX_ScriptedPrompt m_prompt;
    TKX_PromptScope m_promptScope;
};

} // namespace

TEST_F(MdbProjectsDialogTest, ProjectLinesAreReadFieldByField)
{
    struct Case {
        const char *Line;
        int Id;
        const char *Name;
        TDateTime Saved;
        const char *Author;
    };
    // An unreadable or missing number gives 0, and a missing text gives an empty string. A missing
    // or unreadable date gives the clock's day without its 10:00, so "7" is saved on 4 March at
    // midnight. Fields after the fourth are ignored.
    const Case cases[] = {
        {"3;Rohbau;01.03.2024;Planer", 3, "Rohbau", EncodeDate(2024, 3, 1), "Planer"},
        {"4;Ausbau;01.03.2024 09:30;Planer;weiteres;Feld", 4, "Ausbau", EncodeDateTime(2024, 3, 1, 9, 30, 0), "Planer"},
        {";ohne Nummer;kein Datum;", 0, "ohne Nummer", EncodeDate(2024, 3, 4), ""},
        {"7", 7, "", EncodeDate(2024, 3, 4), ""},
        {"x;y", 0, "y", EncodeDate(2024, 3, 4), ""},
    };
    for (const Case &c : cases) {
        const TKX_MDBProjectInfo info = TKX_MDBProjectInfo::FromLine(QString::fromUtf8(c.Line));
        EXPECT_EQ(info.ProjectId, c.Id) << c.Line;
        EXPECT_EQ(info.Name, QString::fromUtf8(c.Name)) << c.Line;
        EXPECT_DOUBLE_EQ(info.LastSaved, c.Saved) << c.Line;
        EXPECT_EQ(info.Author, QString::fromUtf8(c.Author)) << c.Line;
    }
}

// Sorting by a header: names and authors without regard to case, dates by whole days (two
// projects of the same morning keep their order), the icon column not at all.
TEST_F(MdbProjectsDialogTest, HeadersSortTheProjects)
{
    TfrmMDBProjects dialog;
    dialog.SetProjects({QStringLiteral("1;beta;02.03.2024 08:00;Zeh"), QStringLiteral("2;Alpha;02.03.2024 11:00;adam"),
                        QStringLiteral("3;gamma;01.03.2024 09:00;Maier")});
    EXPECT_EQ(Names(dialog), (QStringList{"beta", "Alpha", "gamma"}));
    dialog.SortByColumn(0);
    EXPECT_EQ(Names(dialog), (QStringList{"beta", "Alpha", "gamma"}));
    dialog.SortByColumn(1);
    EXPECT_EQ(Names(dialog), (QStringList{"Alpha", "beta", "gamma"}));
    // The authors are Zeh, adam and Maier. Ignoring case, adam comes first; comparing by character
    // code would put the lower-case name last.
    dialog.SortByColumn(3);
    EXPECT_EQ(Names(dialog), (QStringList{"Alpha", "gamma", "beta"}));
    // gamma leads with 1 March. beta (08:00) and Alpha (11:00) share 2 March, so they keep the
    // order left by the author sort, Alpha first, although beta was saved earlier.
    dialog.SortByColumn(2);
    EXPECT_EQ(Names(dialog), (QStringList{"gamma", "Alpha", "beta"}));
    EXPECT_EQ(dialog.SortColumn(), 2);
}

// One project or none: the import takes it without asking.
TEST_F(MdbProjectsDialogTest, ASingleProjectIsTakenWithoutTheDialog)
{
    int id = 5;
    MDBProjectsChoice(nullptr, id, {QStringLiteral("5;Einzig;01.03.2024;Planer")});
    EXPECT_EQ(id, 5);
    // With an empty list the id passed in stays as it was.
    MDBProjectsChoice(nullptr, id, {});
    EXPECT_EQ(id, 5);
}

// The export's answers by button: add with an empty name, file overwrite refused, cancel.
TEST_F(MdbProjectsDialogTest, TheExportsButtonsGiveTheirAnswers)
{
    const QStringList projects{QStringLiteral("1;A;01.03.2024;x"), QStringLiteral("2;B;01.03.2024;y")};
    // The start values differ from the expected answers 2, 0 and empty, so the checks show that
    // the call wrote all three.
    int type = 1;
    int id = 1;
    QString name = QStringLiteral("vorher");
    OnNextDialog<TfrmMDBProjects>([](TfrmMDBProjects &dialog) {
        EXPECT_EQ(dialog.lblInfo->text(),
                  QStringLiteral("Die Microsoft Project Datenbank beinhaltet mehrere Projekte. Bitte wählen Sie das von "
                                 "Ihnen gewünschte Projekt aus, oder fügen Sie ein neues hinzu."));
        // This handler must be registered before the click, because the click opens the input
        // dialog and returns only once that is closed.
        OnNextDialog<QInputDialog>([](QInputDialog &input) {
            EXPECT_EQ(input.textValue(), QString());
            input.accept();
        });
        dialog.btnAddProject->click();
    });
    MDBOverChoice(nullptr, type, projects, id, name);
    EXPECT_EQ(type, 2);
    EXPECT_EQ(id, 0);
    EXPECT_EQ(name, QString());

    // The answer is queued ahead because the question comes up while MDBOverChoice is still
    // running. A refusal ends as a cancel, which the id reports as -1.
    m_prompt.Queue(prNo);
    type = 1;
    id = 1;
    OnNextDialog<TfrmMDBProjects>([](TfrmMDBProjects &dialog) { dialog.btnOverwriteFile->click(); });
    MDBOverChoice(nullptr, type, projects, id, name);
    EXPECT_EQ(id, -1);

    m_prompt.Queue(prYes);
    OnNextDialog<TfrmMDBProjects>([](TfrmMDBProjects &dialog) { dialog.btnOverwriteFile->click(); });
    MDBOverChoice(nullptr, type, projects, id, name);
    EXPECT_EQ(type, 0);
    EXPECT_EQ(id, 0);

    OnNextDialog<TfrmMDBProjects>([](TfrmMDBProjects &dialog) {
        // In save mode a double click closes the dialog as "&Ok" would, which is no answer of
        // the export: it is cancelled.
        dialog.lvMDBProjects->setCurrentItem(dialog.lvMDBProjects->topLevelItem(1));
        Q_EMIT dialog.lvMDBProjects->itemDoubleClicked(dialog.lvMDBProjects->topLevelItem(1), 1);
        // A dialog still open would keep the modal call waiting, so the failure is recorded and
        // the dialog is closed by its cancel button.
        if (dialog.isVisible()) {
            ADD_FAILURE() << "the double click did not close the dialog";
            dialog.btnSaveCancel->click();
        }
    });
    MDBOverChoice(nullptr, type, projects, id, name);
    EXPECT_EQ(id, -1);
}

// The import's double click on a row takes that project.
TEST_F(MdbProjectsDialogTest, ADoubleClickTakesTheProject)
{
    int id = 1;
    OnNextDialog<TfrmMDBProjects>([](TfrmMDBProjects &dialog) {
        // The second row holds project 9, so the result cannot be mistaken for the row number 1 or
        // for the id passed in, also 1.
        QTreeWidgetItem *item = dialog.lvMDBProjects->topLevelItem(1);
        dialog.lvMDBProjects->setCurrentItem(item);
        Q_EMIT dialog.lvMDBProjects->itemDoubleClicked(item, 1);
        if (dialog.isVisible()) {
            ADD_FAILURE() << "the double click did not close the dialog";
            dialog.btnLoadCancel->click();
        }
    });
    MDBProjectsChoice(nullptr, id, {QStringLiteral("1;A;01.03.2024;x"), QStringLiteral("9;B;01.03.2024;y")});
    EXPECT_EQ(id, 9);
}
