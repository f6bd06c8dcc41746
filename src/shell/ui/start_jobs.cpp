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
#include "shell/ui/frm_plan.h"
#include "shell/ui/frm_currency.h"
#include "shell/ui/path_favourites.h"
#include "shell/ui/version_check.h"
#include "shell/ui/frm_temp_files.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDialog>
#include <QFileInfo>
#include <QTimer>

void AfterStartDialog(TInfoDialog *startDialog, QObject *receiver, std::function<void()> next)
{
    auto shown = [startDialog] { return startDialog && startDialog->Form() && startDialog->Form()->isVisible(); };
    if (!shown()) {
        next();
        return;
    }
    // The start dialog closes itself by its timer; the window stays alive meanwhile. The poll
    // ends with the receiver.
    auto *poll = new QTimer(receiver);
    poll->setInterval(200);
    const QDeadlineTimer deadline(2 * 60 * 1000);
    QObject::connect(poll, &QTimer::timeout, receiver, [poll, shown, deadline, next = std::move(next)] {
        if (shown() && !deadline.hasExpired())
            return;
        poll->stop();
        poll->deleteLater();
        next();
    });
    poll->start();
}

void RunStartJobs(const TKX_StartContext &context, TInfoDialog *startDialog, std::function<void()> done)
{
    EnsureStandardProjectFavorite(context.State->Folders().Recent, context.State->Folders().StdProject);
    const QString plan = context.State->CommandLine.PlanFile;
    if (!plan.isEmpty())
        context.OpenDocumentFile(QFileInfo(plan).absoluteFilePath());
    AfterStartDialog(startDialog, context.Owner, [context, done = std::move(done)] {
        ShowTipOfDay(context, false);
        RecoverTempFiles(context);
        TfrmStdCurrSelect::ExecuteWhenNeeded(context.State->CountrySetting, context.Owner);
        context.Finished();
        // After the start has finished: the check only shows its dialog when it is due, and
        // reads nothing from the network until the user asks.
        RunUpdateCheck(*context.State, context.Owner, false);
        if (done)
            done();
    });
}

QString TipsFileOf(const QString &sysDataFolder, const QString &programFile)
{
    return ExpandPathMacros(sysDataFolder,
                            QFileInfo(programFile).completeBaseName() + QStringLiteral(".tip"));
}

void ShowTipOfDay(const TKX_StartContext &context, bool forced)
{
    TKX_ProgramState &state = *context.State;
    state.Debug(QStringLiteral("Show Tip Of The Day - Start"));
    if (!forced && context.Busy())
        return;
    if (state.SysDataReadOnly) {
        if (forced)
            CurrentPrompt().Tell(pkWarning, start_log::ReadOnlyWarning(state.Folders().SysData));
        return;
    }
    TKX_TipOfDayDlg tips;
    tips.Caption = context.TipCaption;
    tips.TipsFile = TipsFileOf(state.Folders().SysData, ProgramFilePath());
    tips.ForceShow = forced;
    tips.Execute(context.Owner);
    state.Debug(QStringLiteral("Show Tip Of The Day - End"));
}

void RecoverTempFiles(const TKX_StartContext &context)
{
    TKX_ProgramState &state = *context.State;
    state.Debug(QStringLiteral("Show TempFiles - Start"));
    TKX_TempFileList &list = state.TempFiles;
    if (list.Count() > 0) {
        TfrmTempFiles form(context.Owner);
        form.SetTempFileList(&list);
        const TKX_TempFileParent *group =
            form.exec() == QDialog::Accepted ? list.GetParent(form.ChosenGroup) : nullptr;
        TfrmPlan *plan =
            group ? context.OpenPlan(QDir(group->Folder()).filePath(form.ChosenFile)) : nullptr;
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
            context.RefreshActions();
        }
    }
    state.Debug(QStringLiteral("Show TempFiles - End"));
}
