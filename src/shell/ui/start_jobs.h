#pragma once

#include <QString>

#include <functional>
#include <vector>

class QObject;
class QWidget;
class TfrmPlan;
class TInfoDialog;
class TKX_ProgramState;

// The one-time jobs the main window runs after it is shown, before New, Open and Exit are
// enabled; some of them the menus run again later.

// What the start-up jobs need of the program: its state, the window their dialogs belong to,
// and the roads that open plans. The main window makes one of itself.
struct TKX_StartContext {
    TKX_ProgramState *State = nullptr;
    QWidget *Owner = nullptr;
    // The tip form's caption (the Help menu's entry without its accelerator).
    QString TipCaption;
    // Opens a plan file (the command line's).
    std::function<void(const QString &fileName)> OpenDocumentFile;
    // Opens a plan file in a window of its own; null when no usable window came of it.
    std::function<TfrmPlan *(const QString &fileName)> OpenPlan;
    // A plan window is open or being made, or the main window is minimised: no tip at start.
    std::function<bool()> Busy;
    // The jobs are done: New, Open and Exit come on.
    std::function<void()> Finished;
    // A recovered plan changed the active window's state.
    std::function<void()> RefreshActions;
};

// One start-up job: its name (in the log and in the report of a failure) and the work, which
// answers an empty text when it is done and what went wrong when it failed.
struct TKX_StartJob {
    QString Name;
    std::function<QString()> Run;
};

// The start-up jobs in their order: crew-plan import from the command line, tip of the day,
// recovery of undo snapshots, standard currency, version check, start assistant, free space of
// the temporary folder.
std::vector<TKX_StartJob> StartJobList(const TKX_StartContext &context);

// Runs the jobs one after the other. A job that fails (answers a text or throws) is written to
// the debug log and told to the user once; the jobs after it run all the same.
void RunJobList(const std::vector<TKX_StartJob> &jobs, TKX_ProgramState &state);

// The start after the window is shown: the plan named on the command line opens, then, once the
// start dialog has closed, the start-up jobs run in their order; only then are New, Open and
// Exit enabled and done called. Without a start dialog shown everything runs before the call
// returns; with one, the jobs continue from the event loop when it closes.
void RunStartJobs(const TKX_StartContext &context, TInfoDialog *startDialog = nullptr,
                  std::function<void()> done = {});

// Calls next once the start dialog is no longer shown (at most two minutes after the call), so
// that no dialog of a start job hides behind it: at once without a shown start dialog, else
// from the event loop. The wait ends without calling next when receiver goes.
void AfterStartDialog(TInfoDialog *startDialog, QObject *receiver, std::function<void()> next);

// The tips file of the main window: the system data folder's file named like the program file,
// with the extension ".tip".
QString TipsFileOf(const QString &sysDataFolder, const QString &programFile);

// The tip of the day. At start (not forced) it is skipped while a plan window is being made or
// open, or when the main window is minimised; the tips file may have switched it off. From the
// Help menu (forced) it shows the tips also when they are switched off, and says that the
// system data folder cannot be written when that keeps the tips file from remembering the next
// tip.
void ShowTipOfDay(const TKX_StartContext &context, bool forced);

// The recovery of undo snapshots an earlier run left behind: when the start found any, the form
// that lists them shows. A recovered snapshot opens as a plan named "<plan> (Kopie).kvd" in the
// standard project folder and counts as changed, so that saving it never writes into the
// temporary folder.
void RecoverTempFiles(const TKX_StartContext &context);

// The start assistant. At start (not from the menu) it is skipped while a plan window is being
// made or open, when the main window is minimised, when the system data folder cannot be written
// or when the user switched it off. From the menu it shows always, after the rights warning when
// the system data folder cannot be written (and then not at all). Its result opens the chosen
// file or makes the new plan from the chosen template (through the new-plan dialog when the
// template asks for it), and starts the health-and-safety program when the template asks.
void ShowStartAssist(const TKX_StartContext &context, bool fromMenu);

// The free space of the temporary folder: below 50 MB the user is told (with the volume and the
// megabytes) and a line goes to ERROR.TXT of the temporary folder. freeBytes is -1 when the
// space could not be measured. True when the notice was given.
bool CheckTempDiskSpace(const QString &tempFolder, qint64 freeBytes);
