#include "shell/ui/start_jobs.h"

#include "document/plan/bar_document.h"
#include "document/plan/plan_header.h"
#include "foundation/path_macros.h"
#include "foundation/prompt.h"
#include "foundation/temp_files.h"
#include "foundation/ui/info_dialog.h"
#include "foundation/ui/tip_of_day_dlg.h"
#include "shell/program_state.h"
#include "shell/start_log.h"
#include "shell/ui/frm_haupt.h"
#include "shell/ui/frm_plan.h"
#include "shell/ui/frm_temp_files.h"
#include "shell/ui/main_actions.h"

#include <QAction>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

void WaitForStartDialog(TInfoDialog *startDialog)
{
    if (!startDialog)
        return;
    // The window stays alive meanwhile: events go on being handled, the start dialog closes
    // itself by its timer.
    const QDeadlineTimer deadline(2 * 60 * 1000);
    while (!deadline.hasExpired() && startDialog->IsVisible()) {
        QEventLoop pause;
        QTimer::singleShot(200, &pause, &QEventLoop::quit);
        pause.exec();
    }
    QCoreApplication::processEvents();
}

void RunStartJobs(TfrmHaupt &window, TInfoDialog *startDialog)
{
    const QString plan = window.State().CommandLine.PlanFile;
    if (!plan.isEmpty())
        window.OpenDocumentFile(QFileInfo(plan).absoluteFilePath());
    ShowTipOfDay(window, false, startDialog);
    RecoverTempFiles(window, startDialog);
    window.SetStartActionsEnabled(true);
}

QString TipsFileOf(const QString &sysDataFolder, const QString &programFile)
{
    return ExpandPathMacros(sysDataFolder,
                            QFileInfo(programFile).completeBaseName() + QStringLiteral(".tip"));
}

void ShowTipOfDay(TfrmHaupt &window, bool forced, TInfoDialog *startDialog)
{
    TKX_ProgramState &state = window.State();
    state.Debug(QStringLiteral("Show Tip Of The Day - Start"));
    if (!forced) {
        WaitForStartDialog(startDialog);
        if (window.IsOpening() || !window.PlanWindows().isEmpty() || window.isMinimized())
            return;
    }
    if (state.SysDataReadOnly) {
        if (forced)
            CurrentPrompt().Tell(pkWarning, start_log::ReadOnlyWarning(state.Folders().SysData));
        return;
    }
    TKX_TipOfDayDlg tips;
    if (QAction *action = window.findChild<QAction *>(QStringLiteral("acHelpTipOfDay")))
        tips.Caption = action->text().remove(QLatin1Char('&'));
    tips.TipsFile = TipsFileOf(state.Folders().SysData, ProgramFilePath());
    tips.ForceShow = forced;
    tips.Execute(&window);
    state.Debug(QStringLiteral("Show Tip Of The Day - End"));
}

void RecoverTempFiles(TfrmHaupt &window, TInfoDialog *startDialog)
{
    TKX_ProgramState &state = window.State();
    state.Debug(QStringLiteral("Show TempFiles - Start"));
    TKX_TempFileList &list = state.TempFiles;
    if (list.Count() > 0) {
        WaitForStartDialog(startDialog);
        TfrmTempFiles form(&window);
        form.SetTempFileList(&list);
        const TKX_TempFileParent *group =
            form.exec() == QDialog::Accepted ? list.GetParent(form.ChosenGroup) : nullptr;
        TfrmPlan *plan =
            group ? window.OpenPlan(QDir(group->Folder()).filePath(form.ChosenFile), nullptr) : nullptr;
        if (plan && plan->LoadResult() == 0) {
            const QString name =
                QStringLiteral("%1 %2.kvd")
                    .arg(QFileInfo(form.ChosenFile).completeBaseName(), QStringLiteral("(Kopie)"));
            // The group's snapshots before the chosen one are its undo steps.
            QStringList earlier;
            for (int i = 0; i < form.ChosenIndex && i < group->Count(); ++i)
                earlier.append(group->GetItem(i)->FullPath);
            plan->BarDocument().TakeOverUndoSnapshots(earlier);
            // The lock written beside the snapshot would stay behind in the temporary folder.
            plan->BarDocument().DeleteLockFile();
            plan->PlanHeader().SetFileName(ExpandPathMacros(state.Folders().StdProject, name));
            plan->BarDocument().DocumentChanged();
            plan->ApplyPlanHeader();
            window.Actions().UpdateMainActions();
        }
    }
    state.Debug(QStringLiteral("Show TempFiles - End"));
}
