#include "dialog_test_support.h"
#include "plan_window_fixture.h"

#include "calendar/day_list.h"
#include "document/bars/calendar_field.h"
#include "document/bars/calendar_field_list.h"
#include "document/plan/calendar_row.h"
#include "document/profiles/profil_def.h"
#include "document/profiles/profil_field.h"
#include "document/scheduling/link_node.h"
#include "document/scheduling/link_node_list.h"
#include "common/test_support.h"
#include "platform/jet_database.h"
#include "shell/ui/frm_mdb_projects.h"
#include "shell/ui/frm_new_doc.h"
#include "shell/ui/program_start.h"
#include "shell/kvt_file.h"
#include "shell/ui/frm_start_assistent.h"
#include "foundation/ui/flicker_free_paint_box.h"
#include "views/ui/adv_string_grid.h"
#include "views/ui/bar_calendar.h"

#include <QAction>
#include <QFileDialog>
#include <QInputDialog>
#include <QListWidget>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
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
    // A plan read from a database is saved under a name the user gives, also with "Speichern".
    EXPECT_EQ(QFileInfo(document.FileName()).suffix().toLower(), QStringLiteral("mdb"));
    m_saveFilter = 1;
    m_saveName = m_plans + QStringLiteral("/Haus B.kvd");
    main.acFileSave->trigger();
    Settle();
    EXPECT_TRUE(QFileInfo::exists(m_saveName));
    EXPECT_EQ(document.FileName(), m_saveName);
}

namespace
{

// The rows of every table that belong to one project, as texts.
QStringList MdbProjectRows(const TKX_JetDatabase &db, int projectId)
{
    QStringList lines;
    for (const TKX_JetTable &table : db.Tables) {
        const int column = table.ColumnIndex(QStringLiteral("PROJ_ID"));
        if (column < 0)
            continue;
        for (const QVariantList &row : table.Rows) {
            if (row.value(column).toInt() != projectId)
                continue;
            QStringList values;
            for (const QVariant &value : row)
                values << value.toString();
            lines << table.Name + u':' + values.join(u'|');
        }
    }
    return lines;
}

TKX_JetDatabase MdbRead(const QString &file)
{
    TKX_JetDatabase db;
    QString error;
    EXPECT_TRUE(TKX_ReadJetDatabase(file, db, &error)) << error.toStdString();
    return db;
}

} // namespace

// mdbtools reads the written file: the tables, the columns with their types, and the links as
// the plan has them (lag in tenths of minutes of eight-hour days).
TEST_F(MdbDatabaseTest, MdbtoolsReadTheTablesColumnsAndRowsWritten)
{
    TfrmPlan &plan = OpenExamplePlan();
    // The export's progress shows in the main window's progress bar, which is cleared after.
    std::vector<int> progress;
    QObject::connect(m_window->StatusProgress(), &QProgressBar::valueChanged,
                     [&progress](int value) { progress.push_back(value); });
    SaveAsDatabase(*m_window, DatabasePath());
    ASSERT_GT(progress.size(), 10u);
    EXPECT_GE(*std::max_element(progress.begin(), progress.end()), 90);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end() - 1));
    EXPECT_EQ(m_window->StatusProgress()->value(), 0);
    QProcess tables;
    tables.start(QStringLiteral("mdb-tables"), {QStringLiteral("-1"), DatabasePath()});
    ASSERT_TRUE(tables.waitForFinished(30000));
    QStringList names = QString::fromUtf8(tables.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    names.sort();
    EXPECT_EQ(names, (QStringList{"KX_EMPTYROWS", "MSP_ASSIGNMENTS", "MSP_ATTRIBUTE_STRINGS", "MSP_CALENDARS",
                                  "MSP_CALENDAR_DATA", "MSP_CONVERSIONS", "MSP_DATE_FIELDS", "MSP_DURATION_FIELDS",
                                  "MSP_FIELD_ATTRIBUTES", "MSP_LINKS", "MSP_NUMBER_FIELDS", "MSP_PROJECTS",
                                  "MSP_STRING_TYPES", "MSP_TASKS", "MSP_TEXT_FIELDS"}));
    QProcess schema;
    schema.start(QStringLiteral("mdb-schema"), {DatabasePath(), QStringLiteral("access"), QStringLiteral("-T"),
                                                QStringLiteral("MSP_TASKS")});
    ASSERT_TRUE(schema.waitForFinished(30000));
    const QString ddl = QString::fromUtf8(schema.readAllStandardOutput()).simplified();
    for (const char *column : {"[TASK_UID] Long Integer", "[TASK_NAME] Text (255)", "[TASK_START_DATE] DateTime",
                               "[TASK_IS_MILESTONE] Boolean", "[TASK_RTF_NOTES] Memo/Hyperlink",
                               "[TASK_ACWP] Double", "[kx_color] Long Integer", "[kx_lefttext] Text (255)"})
        EXPECT_TRUE(ddl.contains(QString::fromLatin1(column))) << column << "\n" << ddl.toStdString();

    QStringList expected{QStringLiteral("PROJ_ID,EXT_EDIT_REF_DATA,LINK_UID,LINK_PRED_UID,LINK_SUCC_UID,LINK_TYPE,LINK_LAG")};
    const int codes[] = {1, 3, 0, 2}; // end-start, start-start, end-end, start-end
    int uid = 0;
    for (const auto &link : plan.BarDocument().Links())
        expected << QStringLiteral("1,\"1\",%1,%2,%3,%4,%5")
                        .arg(++uid)
                        .arg(link->FromBar->Row)
                        .arg(link->ToBar->Row)
                        .arg(codes[int(link->LinkType)])
                        .arg(link->WaitTime * 4800);
    EXPECT_EQ(Exported(DatabasePath(), QStringLiteral("MSP_LINKS")), expected);
    const QStringList calendar = Exported(DatabasePath(), QStringLiteral("MSP_CALENDAR_DATA"));
    ASSERT_GE(calendar.size(), 8);
    EXPECT_EQ(calendar.at(0).section(u',', 0, 4), QStringLiteral("PROJ_ID,CD_UID,CAL_UID,CD_DAY_OR_EXCEPTION,CD_WORKING"));
    EXPECT_EQ(calendar.at(1).section(u',', 0, 4), QStringLiteral("1,1,1,1,0"));
    EXPECT_EQ(calendar.at(2).section(u',', 0, 4), QStringLiteral("1,2,1,2,1"));
}

// Overwriting one project of a file keeps every row of the other exactly; "Datei überschreiben"
// answered with No leaves the file as it was.
TEST_F(MdbDatabaseTest, OverwritingOneProjectKeepsTheOther)
{
    TfrmPlan &plan = OpenExamplePlan();
    SaveAsDatabase(*m_window, DatabasePath());
    OnNextDialog<TfrmMDBProjects>([](TfrmMDBProjects &dialog) {
        OnNextDialog<QInputDialog>([](QInputDialog &input) {
            input.setTextValue(QStringLiteral("Haus B"));
            input.accept();
        });
        dialog.btnAddProject->click();
    });
    SaveAsDatabase(*m_window, DatabasePath());
    const QStringList secondBefore = MdbProjectRows(MdbRead(DatabasePath()), 2);
    ASSERT_GT(secondBefore.size(), 40);

    // The first bar's activity changes; project 1 is overwritten.
    TKX_BarNode *first = plan.BarDocument().GetActiveLayer()->GetRow(1)->GetFirstBar();
    ASSERT_NE(first, nullptr);
    first->SetActivityText(QStringLiteral("Baustelle einrichten (geändert)"));
    OnNextDialog<TfrmMDBProjects>([](TfrmMDBProjects &dialog) {
        dialog.lvMDBProjects->setCurrentItem(dialog.lvMDBProjects->topLevelItem(0));
        ASSERT_TRUE(dialog.btnOverwriteProject->isEnabled());
        dialog.btnOverwriteProject->click();
    });
    SaveAsDatabase(*m_window, DatabasePath());
    const TKX_JetDatabase db = MdbRead(DatabasePath());
    EXPECT_EQ(MdbProjectRows(db, 2), secondBefore);
    // The activity goes as a custom text field of the task.
    QStringList changed;
    for (const QString &line : MdbProjectRows(db, 1) + MdbProjectRows(db, 2))
        if (line.contains(QStringLiteral("(geändert)")))
            changed << line.section(u'|', 0, 0);
    EXPECT_EQ(changed, QStringList{"MSP_TEXT_FIELDS:1"});
    EXPECT_EQ(db.Table(QStringLiteral("MSP_PROJECTS"))->Rows.size(), 2);

    // "Datei überschreiben", then No: nothing written.
    const QByteArray bytes = testsupport::readFileBytes(DatabasePath());
    m_prompt.Queue(prNo);
    OnNextDialog<TfrmMDBProjects>([](TfrmMDBProjects &dialog) { dialog.btnOverwriteFile->click(); });
    SaveAsDatabase(*m_window, DatabasePath());
    EXPECT_EQ(testsupport::readFileBytes(DatabasePath()), bytes);
    ASSERT_FALSE(m_prompt.Log().empty());
    EXPECT_EQ(m_prompt.Log().back().text,
              QStringLiteral("Es gehen dabei alle Projekte, die in dieser Datei gespeichert sind, verloren.\r\nWollen "
                             "Sie wirklich diese Datei überschreiben?"));
    // And Yes: the file holds the plan alone.
    m_prompt.Queue(prYes);
    OnNextDialog<TfrmMDBProjects>([](TfrmMDBProjects &dialog) { dialog.btnOverwriteFile->click(); });
    SaveAsDatabase(*m_window, DatabasePath());
    EXPECT_EQ(MdbRead(DatabasePath()).Table(QStringLiteral("MSP_PROJECTS"))->Rows.size(), 1);
}

// Damaged files and files without projects give a message and no window; cancel in the
// chooser opens nothing.
TEST_F(MdbDatabaseTest, DamagedFilesAndCancelOpenNothing)
{
    TfrmPlan &plan = OpenExamplePlan();
    SaveAsDatabase(*m_window, DatabasePath());
    const QByteArray good = testsupport::readFileBytes(DatabasePath());
    const int windows = WindowCount();
    const QString damaged = m_plans + QStringLiteral("/Kaputt.mdb");
    const QList<QByteArray> contents = {QByteArray("Dies ist keine Datenbank"), good.left(4096),
                                        good.left(good.size() / 2), QByteArray(8192, '\xff')};
    for (const QByteArray &content : contents) {
        QFile out(damaged);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(content);
        out.close();
        m_prompt.ClearLog();
        m_window->OpenDocumentFile(damaged);
        Settle();
        EXPECT_EQ(WindowCount(), windows);
        ASSERT_EQ(m_prompt.Log().size(), 1u) << content.size();
        EXPECT_TRUE(m_prompt.Log().front().text.startsWith(QStringLiteral("Diese Version von Microsoft Project wird "
                                                                          "nicht unterstützt!")))
            << m_prompt.Log().front().text.toStdString();
    }

    // Saving into a file that is no database refuses with a message and leaves the file alone.
    m_prompt.ClearLog();
    SaveAsDatabase(*m_window, damaged);
    EXPECT_EQ(testsupport::readFileBytes(damaged), contents.back());
    ASSERT_EQ(m_prompt.Log().size(), 1u);
    EXPECT_TRUE(m_prompt.Log().front().text.startsWith(
        QStringLiteral("Fehler beim Öffnen/Schreiben der Datei.\r\nMöglicherweise ist die Datei bereits geöffnet!")));

    // A second project, then Cancel in the chooser.
    OnNextDialog<TfrmMDBProjects>([](TfrmMDBProjects &dialog) {
        OnNextDialog<QInputDialog>([](QInputDialog &input) { input.accept(); });
        dialog.btnAddProject->click();
    });
    SaveAsDatabase(*m_window, DatabasePath());
    // Added without a name: under the plan's file name.
    EXPECT_EQ(MdbRead(DatabasePath()).Table(QStringLiteral("MSP_PROJECTS"))->Rows.size(), 2);
    const QStringList sysData = QDir(ProgramPath(QStringLiteral("SysData"))).entryList(QDir::Files);
    OnNextDialog<TfrmMDBProjects>([](TfrmMDBProjects &dialog) { dialog.btnLoadCancel->click(); });
    m_window->OpenDocumentFile(DatabasePath());
    Settle();
    EXPECT_EQ(WindowCount(), windows);
    EXPECT_EQ(QDir(ProgramPath(QStringLiteral("SysData"))).entryList(QDir::Files), sysData);
    EXPECT_EQ(m_window->CurrentPlanForm(), &plan);
}

// A plan template whose model is a scheduling database, naming one of its two projects: the
// start assistant makes the new plan from that project, as opening the database would, without
// asking which project; without a project named it asks, as opening the database does.
TEST_F(MdbDatabaseTest, ATemplateWithADatabaseModelMakesThePlanFromItsProject)
{
    TfrmPlan &plan = OpenExamplePlan();
    TfrmHaupt &main = *m_window;
    const QStringList rows = PlanRows(plan.BarDocument());
    ASSERT_GT(rows.size(), 20);
    SaveAsDatabase(main, DatabasePath());
    OnNextDialog<TfrmMDBProjects>([](TfrmMDBProjects &dialog) {
        OnNextDialog<QInputDialog>([](QInputDialog &input) {
            input.setTextValue(QStringLiteral("Rohbau Haus B"));
            input.accept();
        });
        dialog.btnAddProject->click();
    });
    SaveAsDatabase(main, DatabasePath());
    ASSERT_EQ(MdbRead(DatabasePath()).Table(QStringLiteral("MSP_PROJECTS"))->Rows.size(), 2);

    for (const QString &project : {QStringLiteral("rohbau haus b"), QString()}) {
        SCOPED_TRACE(project.toStdString());
        QStringList lines{QStringLiteral("[System]"), QStringLiteral("Type=Brentwick KVT File"),
                          QStringLiteral("Version=3.0"), QStringLiteral("[Body]"),
                          QStringLiteral("Title=Aus der Datenbank"), QStringLiteral("Calendar=D_BW.CAL"),
                          QStringLiteral("Profil=ZIVIZAV.KVF"), QStringLiteral("Setting="),
                          QStringLiteral("Template=") + DatabasePath(), QStringLiteral("Months=12")};
        if (!project.isEmpty())
            lines << QStringLiteral("Project=") + project;
        ASSERT_TRUE(WriteTextFileLines(ProgramPath(QStringLiteral("SysData/DATENBANK.kvt")), lines));
        bool chooserSeen = false;
        // The chooser does not come when the template names the project: its step must not wait
        // past this round.
        QObject round;
        OnNextDialog<TfrmStartAssistent>([&chooserSeen, &round](TfrmStartAssistent &assistant) {
            const QList<QListWidgetItem *> items =
                assistant.lvNewFile()->findItems(QStringLiteral("Aus der Datenbank"), Qt::MatchExactly);
            ASSERT_EQ(items.size(), 1);
            assistant.lvNewFile()->setCurrentItem(items.front());
            EXPECT_TRUE(assistant.SelectedTemplate()->Errors.isEmpty());
            OnNextDialog<TfrmMDBProjects>(&round, [&chooserSeen](TfrmMDBProjects &dialog) {
                chooserSeen = true;
                dialog.lvMDBProjects->setCurrentItem(dialog.lvMDBProjects->topLevelItem(1));
                dialog.btnOk->click();
            });
            QTest::mouseClick(assistant.btnOk(), Qt::LeftButton);
        });
        const int windows = WindowCount();
        QAction *assistant = main.findChild<QAction *>(QStringLiteral("acFileStartAssist"));
        ASSERT_NE(assistant, nullptr);
        assistant->trigger();
        Settle();
        EXPECT_EQ(chooserSeen, project.isEmpty());
        ASSERT_EQ(WindowCount(), windows + 1);
        TfrmPlan *made = main.CurrentPlanForm();
        ASSERT_NE(made, nullptr);
        ASSERT_NE(made, &plan);
        EXPECT_EQ(PlanRows(made->BarDocument()), rows);
        EXPECT_EQ(made->BarDocument().Profile().ProfilName(), QStringLiteral("MSP Rohbau Haus B"));
        // A new plan of its own: not the database, which stays the model.
        EXPECT_NE(QFileInfo(made->BarDocument().FileName()).absoluteFilePath(), QFileInfo(DatabasePath()).absoluteFilePath());
        qobject_cast<QMdiSubWindow *>(made->parentWidget())->close();
        Settle();
    }
}

// Datei > Neu with a database chosen as the model ("Vorlage Plandatei", *.mdb) makes the plan from
// the database's project as the start assistant does; a second new plan from the same model gets
// a window and a name of its own, and neither is named after the database.
TEST_F(MdbDatabaseTest, TheNewPlanDialogMakesAPlanFromADatabaseModelEachTime)
{
    TfrmPlan &plan = OpenExamplePlan();
    TfrmHaupt &main = *m_window;
    const QStringList rows = PlanRows(plan.BarDocument());
    ASSERT_GT(rows.size(), 20);
    SaveAsDatabase(main, DatabasePath());
    ASSERT_TRUE(QFileInfo::exists(DatabasePath()));
    // The program's own new-plan dialog, the rest of the scripted roads kept.
    const TKX_PlanDialogs scripted = main.PlanDialogs;
    InstallPlanDialogs(main);
    const auto newPlan = main.PlanDialogs.NewPlan;
    main.PlanDialogs = scripted;
    main.PlanDialogs.NewPlan = newPlan;

    QStringList names;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        QString shown;
        OnNextDialog<TfrmNewDoc>([this, &shown](TfrmNewDoc &dialog) {
            OnNextDialog<QFileDialog>([this](QFileDialog &files) {
                files.selectFile(DatabasePath());
                static_cast<QDialog &>(files).accept();
            });
            QToolButton *browse = dialog.findChild<QToolButton *>(QStringLiteral("bedVorlageButton"));
            ASSERT_NE(browse, nullptr);
            browse->click();
            shown = dialog.TemplateEdit()->text();
            QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        });
        const int windows = WindowCount();
        main.findChild<QAction *>(QStringLiteral("acFileNew"))->trigger();
        Settle();
        EXPECT_EQ(QFileInfo(shown).absoluteFilePath(), QFileInfo(DatabasePath()).absoluteFilePath());
        ASSERT_EQ(WindowCount(), windows + 1);
        TfrmPlan *made = main.CurrentPlanForm();
        ASSERT_NE(made, nullptr);
        ASSERT_NE(made, &plan);
        EXPECT_EQ(PlanRows(made->BarDocument()), rows);
        EXPECT_EQ(made->BarDocument().Profile().ProfilName(), QStringLiteral("MSP rohbau-lindenstrasse"));
        EXPECT_NE(QFileInfo(made->BarDocument().FileName()).absoluteFilePath(),
                  QFileInfo(DatabasePath()).absoluteFilePath());
        names << made->BarDocument().FileName();
    }
    ASSERT_EQ(names.size(), 2);
    EXPECT_NE(names[0], names[1]);
}

// A database opened (the first time, when the import makes its project's profile, and again) shows
// the chart with the first bar in view rather than the frame's start, four months before it.
TEST_F(MdbDatabaseTest, AFirstOpenedDatabaseShowsTheNamesAndTheBars)
{
    TfrmPlan &plan = OpenExamplePlan();
    TfrmHaupt &main = *m_window;
    const QStringList rows = PlanRows(plan.BarDocument());
    SaveAsDatabase(main, DatabasePath());
    ASSERT_TRUE(QFileInfo::exists(DatabasePath()));
    qobject_cast<QMdiSubWindow *>(plan.parentWidget())->close();
    Settle();

    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE(opening);
        // The first opening makes the project's profile; the second finds it.
        EXPECT_EQ(QFileInfo::exists(ProgramPath(QStringLiteral("SysData/MSP_rohbau-lindenstrasse.kvf"))), opening == 2);
        main.OpenDocumentFile(DatabasePath());
        Settle();
        TfrmPlan *opened = main.CurrentPlanForm();
        ASSERT_NE(opened, nullptr);
        EXPECT_EQ(PlanRows(opened->BarDocument()), rows);
        const TKX_CalendarLayer &layer = *opened->BarDocument().GetActiveLayer();
        // The first bar stands in the chart's view.
        const TKX_BarNode *earliest = layer.Bars().GetEarliestBar();
        ASSERT_NE(earliest, nullptr);
        const int left = opened->BarDocument().DayList()->DateToPixel(false, earliest->StartDate);
        const int scroll = opened->Chart().HorizontalScrollPosition();
        EXPECT_GE(left, scroll);
        EXPECT_LT(left, scroll + opened->Chart().PaintBox()->width());
        qobject_cast<QMdiSubWindow *>(opened->parentWidget())->close();
        Settle();
    }
}
