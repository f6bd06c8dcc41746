#pragma once

#include <QString>

class TfrmHaupt;
class TInfoDialog;

// The one-time jobs the main window runs after it is shown, before New, Open and Exit are
// enabled; some of them the menus run again later.

// The start after the window is shown: the plan named on the command line opens, the start-up
// jobs run in their order, and only then are New, Open and Exit enabled.
void RunStartJobs(TfrmHaupt &window, TInfoDialog *startDialog = nullptr);

// Waits while the start dialog is shown (at most two minutes), handling events meanwhile, so that
// no dialog of a start job hides behind it. Returns at once without a start dialog.
void WaitForStartDialog(TInfoDialog *startDialog);

// The tips file of the main window: the system data folder's file named like the program file,
// with the extension ".tip".
QString TipsFileOf(const QString &sysDataFolder, const QString &programFile);

// The tip of the day. At start (not forced) it waits for the start dialog and is skipped while a
// plan window is being made or open, or when the main window is minimised; the tips file may have
// switched it off. From the Help menu (forced) it shows the tips also when they are switched off,
// and says that the system data folder cannot be written when that keeps the tips file from
// remembering the next tip.
void ShowTipOfDay(TfrmHaupt &window, bool forced, TInfoDialog *startDialog = nullptr);

// The recovery of undo snapshots an earlier run left behind: when the start found any, the form
// that lists them shows (after the start dialog). A recovered snapshot opens as a plan named
// "<plan> (Kopie).kvd" in the standard project folder and counts as changed, so that saving it
// never writes into the temporary folder.
void RecoverTempFiles(TfrmHaupt &window, TInfoDialog *startDialog = nullptr);
