/*
 * Opens the plan named on the command line, then runs a list of named one-time jobs once the start
 * dialog is out of the way. RunStartJobs drives this: AfterStartDialog delays the list, RunJobList
 * runs it, and Finished and done follow. The closures hold copies of the context but reach the
 * program state through its pointer, so the state must outlive them. The tip and the assistant
 * also take a flag for a call from the menu, which passes over the Busy check and turns the silent
 * return on a read-only folder into a warning.
 */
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
#include "shell/ui/frm_haupt.h"
#include "shell/ui/frm_start_assistent.h"
#include "shell/ui/main_actions.h"
#include "foundation/date_format.h"
#include "foundation/clock.h"
#include "foundation/text_codec.h"
#include "shell/kvt_file.h"

#include <QAction>
#include <QApplication>
#include <QStorageInfo>

#include <exception>

#include <QDeadlineTimer>
#include <QDir>
#include <QDialog>
#include <QFileInfo>
#include <QTimer>

void AfterStartDialog(TInfoDialog *startDialog, QObject *receiver, std::function<void()> next)
{
    // A missing dialog, or one without a form, counts as not shown, so next then runs at once.
    auto shown = [startDialog] { return startDialog && startDialog->Form() && startDialog->Form()->isVisible(); };
    if (!shown()) {
        next();
        return;
    }
    // The start dialog closes itself by its timer; the window stays alive meanwhile. The poll
    // ends with the receiver.
    auto *poll = new QTimer(receiver);
    poll->setInterval(200);
    // After 120 seconds next runs even if the dialog is still visible; otherwise a dialog that
    // stays open would hold back the jobs for good.
    const QDeadlineTimer deadline(2 * 60 * 1000);
    QObject::connect(poll, &QTimer::timeout, receiver, [poll, shown, deadline, next = std::move(next)] {
        if (shown() && !deadline.hasExpired())
            return;
        // The timer stops before next runs, because a job's dialog has its own event loop in which
        // another timeout would start the jobs a second time. Deletion is deferred since this code
        // runs inside the timer's own signal.
        poll->stop();
        poll->deleteLater();
        next();
    });
    poll->start();
}

// Nothing is done while the list is built; a job reads the state only when its Run is called. Each
// job here returns an empty text, so a failure shows itself only as an exception.
std::vector<TKX_StartJob> StartJobList(const TKX_StartContext &context)
{
    TKX_ProgramState &state = *context.State;
    return {
        {QStringLiteral("Kolonnenplan-Import"),
         [context, &state] {
             // A crew-planning file named on the command line becomes a plan.
             const QString crewPlan = state.CommandLine.CrewPlanFile;
             // A crew file that does not exist is passed over without a message.
             if (!crewPlan.isEmpty() && QFileInfo::exists(crewPlan))
                 context.OpenDocumentFile(QFileInfo(crewPlan).absoluteFilePath());
             return QString();
         }},
        {QStringLiteral("Tipp des Tages"),
         [context] {
             ShowTipOfDay(context, false);
             return QString();
         }},
        {QStringLiteral("Wiederherstellung"),
         [context] {
             RecoverTempFiles(context);
             return QString();
         }},
        {QStringLiteral("Standardwährung"),
         [context, &state] {
             state.Debug(QStringLiteral("ShowCurrencySelect - Start"));
             const bool asked = TfrmStdCurrSelect::ExecuteWhenNeeded(state.CountrySetting, context.Owner);
             state.Debug(asked ? QStringLiteral("ShowCurrencySelect - End (with Selection)")
                               : QStringLiteral("ShowCurrencySelect - End (without Selection)"));
             return QString();
         }},
        {QStringLiteral("Versionsprüfung"),
         [context, &state] {
             // The check only shows its dialog when it is due, and reads nothing from the
             // network until the user asks.
             RunUpdateCheck(state, context.Owner, false);
             return QString();
         }},
        {QStringLiteral("Startassistent"),
         [context] {
             ShowStartAssist(context, false);
             return QString();
         }},
        {QStringLiteral("Speicherplatzprüfung"),
         [&state] {
             const QString temp = state.Folders().Temp.isEmpty() ? QDir::tempPath() : state.Folders().Temp;
             const QStorageInfo volume(temp);
             CheckTempDiskSpace(temp, volume.isValid() && volume.isReady() ? volume.bytesAvailable() : -1);
             return QString();
         }},
    };
}

void RunJobList(const std::vector<TKX_StartJob> &jobs, TKX_ProgramState &state)
{
    for (const TKX_StartJob &job : jobs) {
        QString failure;
        try {
            failure = job.Run();
        } catch (const std::exception &error) {
            // An exception with an empty message would look like success below, so it gets a fixed
            // text.
            failure = QString::fromLocal8Bit(error.what());
            if (failure.isEmpty())
                failure = QStringLiteral("unbekannter Fehler");
        } catch (...) {
            failure = QStringLiteral("unbekannter Fehler");
        }
        if (failure.isEmpty())
            continue;
        // The start goes on: the other jobs do not depend on this one.
        state.Debug(QStringLiteral("start job failed: %1: %2").arg(job.Name, failure));
        // The two-argument arg fills both places in one pass, so a "%1" inside the failure text
        // stays as it is.
        CurrentPrompt().Tell(pkWarning, QStringLiteral("Beim Programmstart ist der Schritt <%1> fehlgeschlagen:\n%2")
                                            .arg(job.Name, failure));
    }
}

void RunStartJobs(const TKX_StartContext &context, TInfoDialog *startDialog, std::function<void()> done)
{
    EnsureStandardProjectFavorite(context.State->Folders().Recent, context.State->Folders().StdProject);
    const QString plan = context.State->CommandLine.PlanFile;
    // The plan opens before the wait and the jobs, so Busy can already see its window when the tip
    // and the assistant ask. A relative name is resolved against the current folder.
    if (!plan.isEmpty())
        context.OpenDocumentFile(QFileInfo(plan).absoluteFilePath());
    AfterStartDialog(startDialog, context.Owner, [context, done = std::move(done)] {
        RunJobList(StartJobList(context), *context.State);
        // Reached even when jobs failed, since RunJobList catches what they throw. Finished must
        // be set; done may be empty.
        context.Finished();
        if (done)
            done();
    });
}

void ShowStartAssist(const TKX_StartContext &context, bool fromMenu)
{
    TKX_ProgramState &state = *context.State;
    // An owner that is null or not a TfrmHaupt ends the call without a message or log line.
    auto *window = qobject_cast<TfrmHaupt *>(context.Owner);
    if (!window)
        return;
    state.Debug(QStringLiteral("Show StartAssist - Start"));
    if (!fromMenu && context.Busy())
        return;
    if (state.SysDataReadOnly) {
        if (fromMenu)
            CurrentPrompt().Tell(pkWarning, start_log::ReadOnlyWarning(state.Folders().SysData));
        return;
    }
    auto assistant = std::make_unique<TfrmStartAssistent>(*window);
    assistant->ForcedShow = fromMenu;
    if (!assistant->LoadFileLists())
        return;
    // The result matters only for the selection further down: files to open and a plan header
    // already made are handled even when the assistant was cancelled.
    const int result = assistant->exec();
    // What the user chose opens after the assistant has closed, outside its event loop.
    for (const QString &file : assistant->FilesToOpen())
        window->OpenDocumentFile(file);
    if (const TKX_PlanHeader *made = assistant->MadePlanHeader())
        window->OpenPlan(QString(), made);
    if (result == QDialog::Accepted) {
        const QString file = assistant->SelectedFileName();
        const TKX_KVTFile *chosen = assistant->SelectedTemplate();
        // A selected file wins over a template; the template counts only together with a new plan
        // header.
        if (!file.isEmpty()) {
            window->OpenDocumentFile(file);
        } else if (chosen && assistant->NewPlanHeader()) {
            TKX_PlanHeader header;
            header.GetPropFrom(*assistant->NewPlanHeader());
            const bool startSiGe = chosen->StartSiGe();
            if (chosen->OpenNewDlg())
                window->NewPlan(&header, false);
            else
                window->OpenPlan(QString(), &header);
            // Triggered after the new plan has been requested, through the same action the main
            // window offers; without that action nothing happens.
            if (startSiGe)
                if (QAction *sige = window->Actions().Action(QStringLiteral("acSiGeStart")))
                    sige->trigger();
        }
    }
    state.Debug(QStringLiteral("Show StartAssist - End"));
}

bool CheckTempDiskSpace(const QString &tempFolder, qint64 freeBytes)
{
    const double megabytes = double(freeBytes) / 1048576.0;
    // Exactly 52428800 bytes give 50.0 and no notice. One byte less gives the notice, although the
    // rounded amount in it reads "50,00".
    if (megabytes >= 50.0)
        return false;
    // The volume stands where the drive letter stood on the first system.
    const QStorageInfo volume(tempFolder);
    const QString root = volume.isValid() ? volume.rootPath() : tempFolder;
    // QString::number writes a point whatever the locale, so it is exchanged for the German comma:
    // 41943040 bytes become "40,00". The line in the error file uses the same text.
    const QString amount = QString::number(megabytes, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
    CurrentPrompt().Tell(pkInformation,
                         QStringLiteral("Sie haben in Laufwerk <%1> nur noch <%2 MByte> frei!\n\n"
                                        "Dieses Laufwerk wird benutzt um temporäre Daten zu speichern.\n"
                                        "Es kann dadurch zu Programmfehlern zum Beispiel beim drucken führen!\n"
                                        "Bitte versuchen Sie mehr Platz auf diesem Laufwerk zu schaffen.")
                             .arg(root, amount));
    // Failures while writing the error file are not reported.
    const QString errorFile = QDir(tempFolder).filePath(QStringLiteral("ERROR.TXT"));
    // The file is read whole and written back with one more line, so earlier notices are kept;
    // when no lines can be read, it starts again with just the new one.
    QStringList lines = ReadTextFileLines(errorFile).value_or(QStringList());
    lines << QStringLiteral("%1  TEMP DISK FULL  only %2 MB free").arg(DateTimeToStr(ClockNow()), amount);
    WriteTextFileLines(errorFile, lines);
    return true;
}

// Only the last extension is dropped: "plan.v2.exe" leads to "plan.v2.tip".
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
    // From the menu the warning appears in place of the tips, not before them.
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
        // Cancelling leaves the group null, which leaves the plan null too, so everything up to
        // the closing log line is skipped.
        const TKX_TempFileParent *group =
            form.exec() == QDialog::Accepted ? list.GetParent(form.ChosenGroup) : nullptr;
        TfrmPlan *plan =
            group ? context.OpenPlan(QDir(group->Folder()).filePath(form.ChosenFile)) : nullptr;
        if (plan && plan->LoadResult() == 0) {
            // A chosen file "Haus.kvd" gives "Haus (Kopie).kvd".
            const QString name =
                QStringLiteral("%1 %2.kvd")
                    .arg(QFileInfo(form.ChosenFile).completeBaseName(), QStringLiteral("(Kopie)"));
            // The group's snapshots before the chosen one are its undo steps.
            QStringList earlier;
            // With ChosenIndex 3 the items 0, 1 and 2 are taken, in list order; with 0 the undo
            // list is empty. Count limits the loop as well.
            for (int i = 0; i < form.ChosenIndex && i < group->Count(); ++i)
                earlier.append(group->GetItem(i)->FullPath);
            plan->BarDocument().TakeOverUndoSnapshots(earlier);
            // The lock written beside the snapshot would stay behind in the temporary folder.
            plan->BarDocument().DeleteLockFile();
            // The new name is set only after the lock file is deleted, because until here the plan
            // was still the one opened from the snapshot's path.
            plan->PlanHeader().SetFileName(ExpandPathMacros(state.Folders().StdProject, name));
            plan->BarDocument().DocumentChanged();
            plan->ApplyPlanHeader();
            context.RefreshActions();
        }
    }
    state.Debug(QStringLiteral("Show TempFiles - End"));
}
