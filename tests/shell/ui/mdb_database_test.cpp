#include "dialog_test_support.h"
#include "plan_window_fixture.h"

#include "document/bars/calendar_field.h"
#include "document/bars/calendar_field_list.h"
#include "document/plan/calendar_row.h"
#include "document/profiles/profil_def.h"
#include "document/profiles/profil_field.h"
#include "document/scheduling/link_node.h"
#include "document/scheduling/link_node_list.h"
#include "platform/jet_database.h"
#include "shell/ui/frm_mdb_projects.h"

#include <QInputDialog>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTreeWidget>

namespace
{

class MdbDatabaseTest : public PlanWindowFixture
{
protected:
    // The plan as rows: per row of the active layer the first bar's activity, start and end
    // (day and hour) and kind; "-" for a row without bar.
    static QStringList PlanRows(const TKX_BarDocument &document)
    {
        QStringList rows;
        const TKX_CalendarLayer &layer = *document.GetActiveLayer();
        const int last = document.GetLastUsedRow(document.Layers().IndexOf(&layer));
        for (int row = 1; row <= last; ++row) {
            const TKX_CalendarRow *planRow = layer.GetRow(row);
            const TKX_BarNode *bar = planRow ? planRow->GetFirstBar() : nullptr;
            if (!bar) {
                rows << QStringLiteral("-");
                continue;
            }
            const auto day = [](TDateTime date) {
                return DateTimeToQDateTime(date).toString(QStringLiteral("dd.MM.yy hh:mm"));
            };
            rows << QStringLiteral("%1|%2|%3|%4").arg(bar->GetActivityPlainText(), day(bar->StartDate), day(bar->EndDate))
                        .arg(int(bar->Kind));
        }
        return rows;
    }

    static QStringList PlanLinks(const TKX_BarDocument &document)
    {
        QStringList links;
        for (const auto &link : document.Links())
            links << QStringLiteral("%1>%2 t%3 w%4")
                         .arg(link->FromBar->Row)
                         .arg(link->ToBar->Row)
                         .arg(int(link->LinkType))
                         .arg(link->WaitTime);
        return links;
    }

    // The rows of a table as mdb-export writes them (header line first).
    static QStringList Exported(const QString &file, const QString &table)
    {
        QProcess process;
        process.start(QStringLiteral("mdb-export"), {QStringLiteral("-D"), QStringLiteral("%d.%m.%Y %H:%M"), file, table});
        EXPECT_TRUE(process.waitForFinished(30000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        return QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    }

    // Saves the current plan as a database through "Speichern unter" with the third filter.
    void SaveAsDatabase(TfrmHaupt &main, const QString &file)
    {
        m_saveFilter = 3;
        m_saveName = file;
        main.acFileSaveAs->trigger();
        Settle();
    }

    QString DatabasePath() const { return m_plans + QStringLiteral("/Rohbau.mdb"); }
};

} // namespace

// The building-shell plan saved as a database, a second project added to the file, the file
// opened again with the project chooser: the plan comes back with its rows, dates and links,
// its profile columns as custom fields; mdbtools reads the file as a Jet 4 database.
TEST_F(MdbDatabaseTest, APlanSavedAsDatabaseComesBackFromIt)
{
    TfrmPlan &plan = OpenExamplePlan();
    TfrmHaupt &main = *m_window;
    const QStringList rows = PlanRows(plan.BarDocument());
    const QStringList links = PlanLinks(plan.BarDocument());
    ASSERT_GT(rows.size(), 20);
    ASSERT_FALSE(links.isEmpty());
    const QString planName = plan.BarDocument().FileName();

    // A new file: written without a question, the plan keeps its own name.
    SaveAsDatabase(main, DatabasePath());
    ASSERT_TRUE(QFileInfo::exists(DatabasePath()));
    EXPECT_EQ(plan.BarDocument().FileName(), planName);
    EXPECT_TRUE(m_prompt.Log().empty()) << m_prompt.Log().front().text.toStdString();
    const QStringList projects = Exported(DatabasePath(), QStringLiteral("MSP_PROJECTS"));
    ASSERT_EQ(projects.size(), 2);
    EXPECT_TRUE(projects.at(1).startsWith(QStringLiteral("1,\"rohbau-lindenstrasse.kvd\",\"korvina 3 Export Engine\"")))
        << projects.at(1).toStdString();

    // Saved again into the same file: the chooser in save mode, a project added under a name.
    bool chooserSeen = false;
    OnNextDialog<TfrmMDBProjects>([&chooserSeen](TfrmMDBProjects &dialog) {
        chooserSeen = true;
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Projekt auswählen"));
        EXPECT_TRUE(dialog.pnlSave->isVisible());
        EXPECT_FALSE(dialog.pnlLoad->isVisible());
        EXPECT_EQ(dialog.lvMDBProjects->topLevelItemCount(), 1);
        EXPECT_FALSE(dialog.btnOverwriteProject->isEnabled());
        SaveScreenshot(dialog, QStringLiteral("mdb_projects_save"));
        OnNextDialog<QInputDialog>([](QInputDialog &input) {
            EXPECT_EQ(input.windowTitle(), QStringLiteral("Projektname erfassen"));
            EXPECT_EQ(input.labelText(), QStringLiteral("Neuer Projektname"));
            input.setTextValue(QStringLiteral("Rohbau Haus B"));
            input.accept();
        });
        dialog.btnAddProject->click();
    });
    SaveAsDatabase(main, DatabasePath());
    EXPECT_TRUE(chooserSeen);
    TKX_JetDatabase db;
    QString error;
    ASSERT_TRUE(TKX_ReadJetDatabase(DatabasePath(), db, &error)) << error.toStdString();
    ASSERT_NE(db.Table(QStringLiteral("MSP_PROJECTS")), nullptr);
    EXPECT_EQ(db.Table(QStringLiteral("MSP_PROJECTS"))->Rows.size(), 2);

    // Opened: the chooser in load mode; the second project is taken.
    chooserSeen = false;
    OnNextDialog<TfrmMDBProjects>([&chooserSeen](TfrmMDBProjects &dialog) {
        chooserSeen = true;
        EXPECT_FALSE(dialog.pnlSave->isVisible());
        EXPECT_TRUE(dialog.pnlLoad->isVisible());
        EXPECT_EQ(dialog.lblInfo->text(), QStringLiteral("Die Microsoft Project Datenbank beinhaltet mehrere Projekte. "
                                                         "Bitte wählen Sie das von Ihnen gewünschte Projekt aus."));
        ASSERT_EQ(dialog.lvMDBProjects->topLevelItemCount(), 2);
        EXPECT_EQ(dialog.lvMDBProjects->topLevelItem(1)->text(1), QStringLiteral("Rohbau Haus B"));
        EXPECT_FALSE(dialog.btnOk->isEnabled());
        dialog.lvMDBProjects->setCurrentItem(dialog.lvMDBProjects->topLevelItem(1));
        EXPECT_TRUE(dialog.btnOk->isEnabled());
        SaveScreenshot(dialog, QStringLiteral("mdb_projects_load"));
        dialog.btnOk->click();
    });
    const int windows = WindowCount();
    main.OpenDocumentFile(DatabasePath());
    Settle();
    EXPECT_TRUE(chooserSeen);
    ASSERT_EQ(WindowCount(), windows + 1);
    TfrmPlan *imported = main.CurrentPlanForm();
    ASSERT_NE(imported, nullptr);
    ASSERT_NE(imported, &plan);
    const TKX_BarDocument &document = imported->BarDocument();
    EXPECT_EQ(PlanRows(document), rows);
    EXPECT_EQ(PlanLinks(document), links);
    EXPECT_EQ(document.Profile().ProfilName(), QStringLiteral("MSP Rohbau Haus B"));
    // Every shown column of the plan's profile came back as a column with its field.
    const TKX_ProfilDef &original = plan.BarDocument().Profile();
    for (int i = 0; i < original.Count(); ++i) {
        const TKX_ProfilField *column = original.GetField(i);
        if (!column->Visible() || column->MSPFieldID() == 0)
            continue;
        const TKX_ProfilField *back = document.Profile().FindByName(column->Name());
        ASSERT_NE(back, nullptr) << column->Name().toStdString();
        EXPECT_EQ(back->MSPFieldID(), column->MSPFieldID()) << column->Name().toStdString();
    }
    // A plan read from a database is saved under a name the user gives.
    EXPECT_EQ(QFileInfo(document.FileName()).suffix().toLower(), QStringLiteral("mdb"));
}
