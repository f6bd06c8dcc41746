// The main window's plan roads: opening, creating, saving and closing plans, the recent-files
// list, the window list and the desktop's open request.
#include "shell/ui/frm_haupt.h"

#include "document/plan/bar_document.h"
#include "document/plan/plan_header.h"
#include "document/planfile/plan_storage.h"
#include "foundation/path_macros.h"
#include "foundation/prompt.h"
#include "foundation/ui/dialog_parent.h"
#include "shell/program_state.h"
#include "shell/ui/frm_new_doc.h"
#include "shell/ui/frm_plan.h"
#include "shell/ui/main_action_table.h"
#include "shell/ui/main_actions.h"
#include "shell/ui/path_favourites.h"
#include "views/ui/bar_calendar.h"
#include "views/ui/chart_zoom.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QUrl>

#include <algorithm>

namespace {

const QString kNoname = QStringLiteral("Noname");

// The header of a plan made from an outside file (a scheduling database, a crew planning): the
// new-plan dialog's defaults, named after the file, which the window reads.
void HauptImportHeader(TKX_PlanHeader &header, const TKX_ProgramFolders &folders, const TKX_UserSettings &settings,
                       QWidget *parent, const QString &file)
{
    TfrmNewDoc defaults(folders, settings, parent);
    defaults.StoreToHeader();
    header.GetPropFrom(defaults.PlanHeader());
    header.SetFileName(file);
}
constexpr int kMaxRecentFiles = 40;

const QString kUnknownError = QStringLiteral(
    "Beim Laden der Datei <%1> trat ein unbekannter Fehler auf!\r\nBitte senden Sie die Datei per eMail an den "
    "Hersteller, damit die Fehlerursache ermittelt werden kann.");

QString NonameFile(int number)
{
    return QStringLiteral("%1%2%3").arg(kNoname).arg(number).arg(QStringLiteral(".kvd"));
}

// The program's path favourites in the sidebar of the file dialogs: the folders of the recent
// folder's entries (the desktop has no redirectable recent folder).
QList<QUrl> SidebarUrls(const QString &recentFolder, const QString &projectFolder)
{
    QList<QUrl> urls;
    for (const QString &folder : {projectFolder, recentFolder})
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            urls << QUrl::fromLocalFile(folder);
    const QDir recent(recentFolder);
    if (!recentFolder.isEmpty())
        for (const QFileInfo &entry : recent.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
            urls << QUrl::fromLocalFile(entry.absoluteFilePath());
    // The path favourites: the folders the links of the Recent folder point to.
    for (const QUrl &url : FavoriteSidebarUrls(recentFolder))
        if (!urls.contains(url))
            urls << url;
    return urls;
}

} // namespace

void TfrmHaupt::CreateFileActions()
{
    acFileSave = MakeMainAction(TKX_MainActionId::FileSave, this);
    acFileSaveAs = MakeMainAction(TKX_MainActionId::FileSaveAs, this);
    acFileClose = MakeMainAction(TKX_MainActionId::FileClose, this);
    acFileProperties = MakeMainAction(TKX_MainActionId::FileProperties, this);

    connect(acFileNew, &QAction::triggered, this, [this] { NewPlan(nullptr, false); });
    connect(acFileOpen, &QAction::triggered, this, [this] {
        const TKX_ProgramFolders &folders = m_state.Folders();
        QStringList files;
        const QString filter =
            QStringLiteral("Korvina Datei (*.kvd);;Microsoft Project Datenbank (*.mdb)");
        if (PlanDialogs.OpenFileNames) {
            files = PlanDialogs.OpenFileNames(this, QStringLiteral("Datei öffnen"), folders.StdProject, filter);
        } else {
            QFileDialog dialog(this, QStringLiteral("Datei öffnen"), folders.StdProject, filter);
            dialog.setFileMode(QFileDialog::ExistingFiles);
            dialog.setDefaultSuffix(QStringLiteral("kvd"));
            dialog.setOption(QFileDialog::DontResolveSymlinks);
            dialog.setOption(QFileDialog::DontUseNativeDialog);
            dialog.setSidebarUrls(SidebarUrls(folders.Recent, folders.StdProject));
            if (dialog.exec() == QDialog::Accepted)
                files = dialog.selectedFiles();
        }
        std::sort(files.begin(), files.end(),
                  [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        for (const QString &name : files)
            OpenDocumentFile(name);
    });
    connect(acFileSave, &QAction::triggered, this, [this] { SavePlan(CurrentPlanForm()); });
    connect(acFileSaveAs, &QAction::triggered, this, [this] {
        m_saveAs = true;
        acFileSave->trigger();
    });
    connect(acFileClose, &QAction::triggered, this, [this] {
        if (QMdiSubWindow *sub = m_mdiArea->activeSubWindow())
            sub->close();
    });
    connect(acFileProperties, &QAction::triggered, this, &TfrmHaupt::EditPlanProperties);
}

// ---- Finding and opening ---------------------------------------------------------------------

TKX_StartContext TfrmHaupt::StartContext()
{
    TKX_StartContext context;
    context.State = &m_state;
    context.Owner = this;
    if (QAction *tip = m_actions->Action(QStringLiteral("acHelpTipOfDay")))
        context.TipCaption = tip->text().remove(QLatin1Char('&'));
    context.OpenDocumentFile = [this](const QString &fileName) { OpenDocumentFile(fileName); };
    context.OpenPlan = [this](const QString &fileName) { return OpenPlan(fileName, nullptr); };
    context.Busy = [this] { return IsOpening() || !PlanWindows().isEmpty() || isMinimized(); };
    context.Finished = [this] { SetStartActionsEnabled(true); };
    context.RefreshActions = [this] { RefreshActions(); };
    return context;
}

QList<TfrmPlan *> TfrmHaupt::PlanWindows() const
{
    QList<TfrmPlan *> windows;
    for (const QPointer<TfrmPlan> &window : m_planWindows)
        if (window)
            windows << window.data();
    return windows;
}

TfrmPlan *TfrmHaupt::CurrentPlanForm() const
{
    QMdiSubWindow *sub = m_mdiArea->activeSubWindow();
    if (!sub && !m_mdiArea->subWindowList().isEmpty())
        sub = m_mdiArea->currentSubWindow();
    return sub ? qobject_cast<TfrmPlan *>(sub->widget()) : nullptr;
}

QString TfrmHaupt::FindPlanWindow(const QString &fileName, TfrmPlan **open) const
{
    *open = nullptr;
    int number = 1;
    QString name = fileName.isEmpty() ? NonameFile(number) : fileName;
    const QList<TfrmPlan *> windows = PlanWindows();
    bool restart = true;
    while (restart) {
        restart = false;
        for (TfrmPlan *window : windows) {
            if (window->FileName().toUpper() != name.toUpper())
                continue;
            if (name.toUpper().contains(kNoname.toUpper())) {
                name = NonameFile(++number);
                restart = true;
                break;
            }
            *open = window;
            return name;
        }
    }
    return name;
}

void TfrmHaupt::OpenDocumentFile(const QString &fileName)
{
    if (fileName.isEmpty() || !QFileInfo::exists(fileName))
        return;
    if (QFileInfo(fileName).suffix().toUpper() == QLatin1String("MDB")) {
        // A scheduling database becomes a new plan with the new-plan dialog's defaults, named
        // after the database; the window reads one of its projects (and asks which).
        QApplication::setOverrideCursor(Qt::WaitCursor);
        SetStatusText(QStringLiteral("Microsoft Project Datei (%1) wird geladen ...").arg(fileName));
        const QString file = QFileInfo(fileName).absoluteFilePath();
        TKX_PlanHeader header;
        HauptImportHeader(header, m_state.Folders(), m_state.UserSettings, this, file);
        QApplication::restoreOverrideCursor();
        OpenPlan(file, &header);
        SetStatusText(QString());
        StatusProgress()->setValue(0);
        return;
    }
    if (QFileInfo(fileName).suffix().toUpper() == QLatin1String("XML")) {
        ImportCrewPlan(fileName);
        return;
    }
    OpenPlan(fileName, nullptr);
}

TfrmPlan *TfrmHaupt::ImportCrewPlan(const QString &fileName)
{
    // A crew planning becomes a new plan with the new-plan dialog's defaults, the crew-planning
    // profile and the crew-planning file's name, which the window reads it from.
    const QString file = QFileInfo(fileName).absoluteFilePath();
    TKX_PlanHeader header;
    HauptImportHeader(header, m_state.Folders(), m_state.UserSettings, this, file);
    header.SetProfileFile(QStringLiteral("Kolonn1.kvf"));
    TfrmPlan *window = OpenPlan(file, &header);
    SetStatusText(QString());
    return window;
}

TfrmPlan *TfrmHaupt::OpenPlan(const QString &fileName, const TKX_PlanHeader *header)
{
    // A header that names a scheduling database as its file opens that database, in the window
    // named after it. A new plan whose model is a database is a new plan like any other, with a
    // window and a name of its own; its window reads it from one of the model's projects.
    if (fileName.isEmpty() && header) {
        const QFileInfo info(header->FileName());
        const bool model = !header->TemplateFile.isEmpty() &&
                           QFileInfo(header->TemplateFile).absoluteFilePath() == info.absoluteFilePath();
        if (!model && info.suffix().compare(QLatin1String("mdb"), Qt::CaseInsensitive) == 0 && info.isFile()) {
            TKX_PlanHeader fromDatabase;
            fromDatabase.GetPropFrom(*header);
            fromDatabase.SetFileName(info.absoluteFilePath());
            return OpenPlan(info.absoluteFilePath(), &fromDatabase);
        }
    }
    m_opening = true;
    Actions().Opening = true;
    TfrmPlan *open = nullptr;
    const QString name = FindPlanWindow(fileName, &open);
    TfrmPlan *window = open;
    if (!open) {
        if (name.startsWith(kNoname) && !m_state.Folders().Temp.isEmpty()) {
            // A new unsaved plan must not take over the print definition of an old one. An
            // unsaved plan's side files live in the temporary folder, never in the working one.
            const QString definition =
                QDir(m_state.Folders().Temp).filePath(QFileInfo(name).completeBaseName() + QStringLiteral(".prd"));
            if (QFileInfo::exists(definition))
                QFile::remove(definition);
        }
        std::unique_ptr<TKX_PlanHeader> named;
        if (header) {
            named = std::make_unique<TKX_PlanHeader>();
            named->GetPropFrom(*header);
            named->SetFileName(name);
        }
        auto *created = new TfrmPlan(*this, named.get(), name);
        created->OnLoadFailed = [](TfrmPlan *failed) {
            // Not inside a dialog that runs (the start assistant, a message): the window goes
            // once that dialog has closed.
            QWidget *window = failed->parentWidget() ? failed->parentWidget() : failed;
            RunWhenNoModalDialog(window, [window] { window->close(); });
        };
        QMdiSubWindow *sub = m_mdiArea->addSubWindow(created);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->setWindowTitle(created->windowTitle().isEmpty() ? name : created->windowTitle());
        connect(created, &QWidget::windowTitleChanged, sub, &QWidget::setWindowTitle);
        connect(m_mdiArea, &QMdiArea::subWindowActivated, created, [created, sub](QMdiSubWindow *active) {
            if (active == sub)
                created->FormActivate();
        });
        if (created->LoadResult() == lrLoaded) {
            m_planWindows << created;
            Actions().BindPlan(created->PlanCommands());
            sub->showMaximized();
            if (header && !header->FileName().isEmpty() && !QFileInfo(header->FileName()).suffix().isEmpty() &&
                QFileInfo(header->FileName()).suffix().compare(QLatin1String("kvd"), Qt::CaseInsensitive) == 0 &&
                QFileInfo(header->FileName()).isFile()) {
                // A new plan from a model plan: the document reads the model, then the header
                // counts again.
                TKX_PlanStorage(created->BarDocument()).NewFromTemplate(header->FileName(), created->PlanHeader());
                created->ApplyPlanHeader();
                created->BarDocument().RebuildGrid();
                created->Chart().Zoom().ZoomDays();
                // The model's dates moved to the new frame: the view follows them.
                created->ShowFirstActivity();
            } else if (!created->DatabaseSource().isEmpty()) {
                // The frame runs months ahead of a database's first task: the view starts at it.
                created->ShowFirstActivity();
            }
            // A plan read from its file is one to come back to from now on, not only once
            // its window has closed.
            if (!header && QFileInfo(created->FileName()).isFile())
                AddRecentFile(created->FileName());
            window = created;
        } else {
            // Shown once so that it closes itself at its first activation.
            sub->show();
            window = nullptr;
        }
    } else if (auto *sub = qobject_cast<QMdiSubWindow *>(open->parentWidget())) {
        if (sub->isMinimized())
            sub->showNormal();
        m_mdiArea->setActiveSubWindow(sub);
    }
    QApplication::restoreOverrideCursor();
    m_opening = false;
    Actions().Opening = false;
    if (window && window->LoadResult() == lrLoaded)
        Actions().UpdateMainActions();
    return window;
}

void TfrmHaupt::NewPlan(const TKX_PlanHeader *header, bool templateFlag)
{
    if (!PlanDialogs.NewPlan)
        return;
    TKX_PlanHeader result;
    if (PlanDialogs.NewPlan(this, header, templateFlag, result))
        OpenPlan(QString(), &result);
}

void TfrmHaupt::EditPlanProperties()
{
    TfrmPlan *window = CurrentPlanForm();
    if (!window || !PlanDialogs.PlanProperties)
        return;
    QString caption = acFileProperties->text();
    caption.remove(QLatin1Char('&'));
    caption = QStringLiteral("%1 %2").arg(caption, QFileInfo(window->FileName()).fileName());
    // The dialog works on a header of its own and changes the plan's only on OK.
    if (!PlanDialogs.PlanProperties(this, caption, window->PlanHeader()))
        return;
    window->ApplyPlanHeader();
    window->LoadPlanSettingFile(window->PlanHeader().SettingFile());
}

// ---- Saving ----------------------------------------------------------------------------------

void TfrmHaupt::SavePlan(TfrmPlan *window)
{
    SaveDocument(window);
    m_saveAs = false;
}

void TfrmHaupt::SaveDocument(TfrmPlan *window)
{
    if (!window)
        return;
    TKX_BarDocument &document = window->BarDocument();
    const QString fileName = document.FileName();
    if (!m_saveAs)
        m_saveAs = !(QFileInfo(fileName).suffix().toUpper() == QLatin1String("KVD") &&
                     !fileName.contains(QStringLiteral("(Kopie)")));
    const QString title = m_saveAs ? QStringLiteral("Datei speichern unter") : QStringLiteral("Datei speichern");
    const bool ask = QFileInfo(fileName).fileName().toUpper().startsWith(kNoname.toUpper()) || fileName.isEmpty() ||
                     m_saveAs;
    if (ask) {
        const TKX_ProgramFolders &folders = m_state.Folders();
        // A plan that has its own place is saved anew beside it; a new one (kept in the
        // temporary folder until then) goes to the standard project folder.
        const QFileInfo file(fileName);
        const bool ownPlace = file.isAbsolute() && file.dir().exists() &&
                              !file.fileName().toUpper().startsWith(kNoname.toUpper());
        const QString folder = ownPlace ? file.path() : folders.StdProject;
        int filterIndex = 1;
        const QString baseName = QFileInfo(fileName).completeBaseName();
        QString chosen;
        if (PlanDialogs.SaveFileName) {
            chosen = PlanDialogs.SaveFileName(this, title, folder, baseName, filterIndex);
        } else {
            const QStringList filters = {QStringLiteral("Korvina 3 Datei (*.kvd)"),
                                         QStringLiteral("Korvina 2 Datei (*.kvd)"),
                                         QStringLiteral("Microsoft Project Datenbank (*.mdb)")};
            for (;;) {
                QFileDialog dialog(this, title, folder);
                dialog.setAcceptMode(QFileDialog::AcceptSave);
                dialog.setNameFilters(filters);
                dialog.setDefaultSuffix(QStringLiteral("kvd"));
                dialog.setOption(QFileDialog::DontUseNativeDialog);
                dialog.setOption(QFileDialog::DontConfirmOverwrite);
                dialog.setSidebarUrls(SidebarUrls(folders.Recent, folders.StdProject));
                dialog.selectFile(baseName);
                if (dialog.exec() != QDialog::Accepted)
                    break;
                const QString candidate = dialog.selectedFiles().value(0);
                filterIndex = int(filters.indexOf(dialog.selectedNameFilter())) + 1;
                if (filterIndex != 3 && QFileInfo::exists(candidate) &&
                    CurrentPrompt().Ask(pkWarning,
                                        QStringLiteral("%1 existiert bereits.\r\nMöchten Sie die Datei ersetzen?")
                                            .arg(candidate),
                                        pbYes | pbNo, prNo) != prYes)
                    continue;
                chosen = candidate;
                break;
            }
        }
        if (!chosen.isEmpty()) {
            StatusText()->setText(QStringLiteral("speichere Datei (%1)").arg(chosen));
            if (filterIndex == 2) {
                document.SetFileVersion(QStringLiteral("2.0"));
                document.SaveAs20 = true;
                window->Save(chosen);
                document.SetFileVersion(QStringLiteral("3.0"));
                document.SaveAs20 = false;
            } else if (filterIndex == 3) {
                // The plan goes as a project into the database; the plan itself keeps its name.
                window->ExportToDatabase(chosen, ExpandPathMacros(QStringLiteral("%APPL%"), QStringLiteral("templateMPP.bdm")));
            } else {
                window->Save(chosen);
            }
        }
    } else {
        window->Save(fileName);
    }
    window->PlanHeader().SetFileName(document.FileName());
    window->setWindowTitle(document.FileName());
    StatusProgress()->setValue(0);
    StatusText()->clear();
}

// ---- Closing, recent files and the window list ---------------------------------------------

void TfrmHaupt::PlanWindowClosed(TfrmPlan *window)
{
    m_planWindows.removeAll(QPointer<TfrmPlan>(window));
    m_planWindows.removeAll(QPointer<TfrmPlan>());
    if (window->LoadResult() == lrLoaded && !window->FileName().isEmpty())
        AddRecentFile(window->FileName());
}

void TfrmHaupt::AddRecentFile(const QString &fileName)
{
    // An unsaved plan has no file to come back to.
    if (!QFileInfo(fileName).isAbsolute())
        return;
    for (int i = int(m_recentFiles.size()) - 1; i >= 0; --i)
        if (m_recentFiles.at(i).compare(fileName, Qt::CaseSensitive) == 0)
            m_recentFiles.removeAt(i);
    m_recentFiles.prepend(fileName);
    while (m_recentFiles.size() > kMaxRecentFiles)
        m_recentFiles.removeLast();
    FillRecentMenu();
}

void TfrmHaupt::RemoveRecentFile(const QString &fileName)
{
    if (m_recentFiles.removeAll(fileName) > 0)
        FillRecentMenu();
}

void TfrmHaupt::LoadRecentFiles()
{
    m_recentFiles.clear();
    const QStringList stored = m_state.UserSettings.RecentFiles();
    for (auto name = stored.crbegin(); name != stored.crend(); ++name)
        if (QFileInfo(*name).isFile())
            AddRecentFile(*name);
    FillRecentMenu();
}

void TfrmHaupt::SaveRecentFiles()
{
    m_state.UserSettings.WriteRecentFiles(m_recentFiles);
}

void TfrmHaupt::FillRecentMenu()
{
    if (!m_mnuRecent)
        return;
    m_mnuRecent->clear();
    for (int i = 0; i < m_recentFiles.size(); ++i) {
        const QString name = m_recentFiles.at(i);
        QAction *action = m_mnuRecent->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(name));
        connect(action, &QAction::triggered, this, [this, name] { OpenDocumentFile(name); });
    }
    m_mnuRecent->setEnabled(!m_recentFiles.isEmpty());
}

void TfrmHaupt::FillWindowMenu()
{
    for (QAction *entry : m_windowEntries)
        delete entry;
    m_windowEntries.clear();
    if (!PlanWindows().isEmpty())
        m_windowEntries << m_mnuWindow->addSeparator();
    const TfrmPlan *active = CurrentPlanForm();
    for (TfrmPlan *window : PlanWindows()) {
        QAction *action = m_mnuWindow->addAction(window->FileName());
        m_windowEntries << action;
        action->setCheckable(true);
        action->setChecked(window == active);
        QPointer<TfrmPlan> target(window);
        connect(action, &QAction::triggered, this, [this, target] {
            if (!target) {
                m_planWindows.removeAll(QPointer<TfrmPlan>());
                return;
            }
            if (auto *sub = qobject_cast<QMdiSubWindow *>(target->parentWidget())) {
                if (sub->isMinimized())
                    sub->showNormal();
                m_mdiArea->setActiveSubWindow(sub);
            }
        });
    }
}

// ---- The desktop's open request --------------------------------------------------------------

QString TfrmHaupt::FileOfOpenRequest(const QString &request)
{
    const QString line = request.section(QLatin1Char('\n'), 0, 0);
    if (!line.contains(QStringLiteral("FileOpen")))
        return QString();
    const qsizetype open = line.indexOf(QLatin1Char('('));
    if (open < 0)
        return QString();
    // A quoted path runs to its closing quote, so that a folder or file name with parentheses
    // arrives whole; an unquoted one ends at the next ")".
    if (line.mid(open + 1).startsWith(QLatin1Char('"'))) {
        const qsizetype quote = line.indexOf(QLatin1Char('"'), open + 2);
        return quote < 0 ? line.mid(open + 2).section(QLatin1Char(')'), 0, 0) : line.mid(open + 2, quote - open - 2);
    }
    const qsizetype close = line.indexOf(QLatin1Char(')'), open + 1);
    QString path = close < 0 ? line.mid(open + 1) : line.mid(open + 1, close - open - 1);
    if (path.endsWith(QLatin1Char('"')))
        path.chop(1);
    return path;
}

void TfrmHaupt::ExecuteOpenRequest(const QString &request)
{
    const QString path = FileOfOpenRequest(request);
    if (path.isEmpty())
        return;
    // A request comes whenever the desktop sends it, also while a dialog waits for an answer. The
    // plan opens once no dialog runs, not inside that dialog's event loop, where its windows and
    // its own dialogs could come and go under the dialog.
    RunWhenNoModalDialog(this, [this, path] { OpenDocumentFile(path); });
}
